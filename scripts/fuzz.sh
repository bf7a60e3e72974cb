#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each briefly on its seed corpus.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-30}
dir="$top/build/fuzz"
CC=clang CXX=clang++ "$top/scripts/configure.sh" "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJ8_FUZZ=ON
cmake --build "$dir" --target fuzz_targets
# Names are read whole, so a checkout whose path holds a blank fuzzes too.
mapfile -d '' targets < <(find "$dir" -name 'fuzz_*' -type f -executable -print0 | sort -z)
for target in "${targets[@]}"; do
  name=$(basename "$target")
  corpus="$dir/corpus/$name"
  mkdir -p "$corpus"
  mapfile -d '' seed_dirs < <(find "$top" -path "$top/build" -prune -o -type d -path "*/seeds/$name" -print0)
  for seeds in "${seed_dirs[@]}"; do
    cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  done
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$corpus" 2>"$dir/$name.log" \
    || { tail -n 40 "$dir/$name.log"; exit 1; }
done
