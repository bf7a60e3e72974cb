#!/usr/bin/env bash
# Builds and runs every test, then again in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, then gives each fuzz target a short run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir"
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite "$top/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$top/scripts/lsan.supp
run_suite "$top/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DJ8_SANITIZE=ON
"$top/scripts/fuzz.sh"
