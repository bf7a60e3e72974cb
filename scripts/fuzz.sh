#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each briefly on its seed corpus.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-30}
dir="$top/build/fuzz"
CC=clang CXX=clang++ cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DJ8_FUZZ=ON -DJ8_DESKTOP=OFF >/dev/null
cmake --build "$dir" --target fuzz_targets
for target in "$dir"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$dir/corpus/$name"
  mkdir -p "$corpus"
  cp -n "$top/fuzz/seeds/$name"/* "$corpus"/ 2>/dev/null || true
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$corpus" 2>"$dir/$name.log" \
    || { tail -n 40 "$dir/$name.log"; exit 1; }
done
