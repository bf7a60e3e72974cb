#!/usr/bin/env bash
# Checks the layout of the C++ files; in the release tree that run.sh also uses, builds what
# run.sh builds and installs and packages it from there, then builds and runs every other
# test; then again in a build with AddressSanitizer and UndefinedBehaviorSanitizer, then gives
# each fuzz target a short run. Prints the time each stage took.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
started=$SECONDS

stage() {
  local name=$1; shift
  local begin=$SECONDS
  echo "== $name"
  "$@"
  echo "== $name: $((SECONDS - begin)) s"
}

# build DIR "CMAKE_OPTIONS" [--target TARGETS...]
build() {
  local dir=$1 options=$2; shift 2
  # shellcheck disable=SC2086 # the options are words
  "$top/scripts/configure.sh" "$dir" $options
  cmake --build "$dir" "$@"
}

suite() {
  local dir=$1; shift
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
}

release=$top/build/release
packaging='^(install|package)$'

stage "install" "$top/scripts/setup.sh"
stage "layout" "$top/scripts/check_format.sh"
stage "release build as run.sh makes it" build "$release" -DCMAKE_BUILD_TYPE=Release --target installable j8disks
stage "install and package tests" suite "$release" -L "$packaging"
stage "release build" build "$release" -DCMAKE_BUILD_TYPE=Release
stage "release tests" suite "$release" -LE "$packaging"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS="suppressions='$top/scripts/lsan.supp'"
stage "sanitizer build" build "$top/build/sanitize" "-DCMAKE_BUILD_TYPE=Debug -DJ8_SANITIZE=ON"
stage "sanitizer tests" suite "$top/build/sanitize"
stage "fuzzing" "$top/scripts/fuzz.sh"
echo "== all stages: $((SECONDS - started)) s"
