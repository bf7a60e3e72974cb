#!/usr/bin/env bash
# Checks the layout of the C++ files, builds and runs every test in the release tree that
# run.sh also uses, then again in a build with AddressSanitizer and UndefinedBehaviorSanitizer,
# then gives each fuzz target a short run. Prints the time each stage took.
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

build() {
  local dir=$1; shift
  "$top/scripts/configure.sh" "$dir" "$@"
  cmake --build "$dir"
}

suite() {
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$1" --output-on-failure -j "$jobs"
}

stage "install" "$top/scripts/setup.sh"
stage "layout" "$top/scripts/check_format.sh"
stage "release build" build "$top/build/release" -DCMAKE_BUILD_TYPE=Release
stage "release tests" suite "$top/build/release"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$top/scripts/lsan.supp
stage "sanitizer build" build "$top/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DJ8_SANITIZE=ON
stage "sanitizer tests" suite "$top/build/sanitize"
stage "fuzzing" "$top/scripts/fuzz.sh"
echo "== all stages: $((SECONDS - started)) s"
