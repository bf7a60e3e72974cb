#!/usr/bin/env bash
# Builds the programs in release mode, makes the distribution disks and shows zok at work.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
dir="$top/build/release"
"$top/scripts/configure.sh" "$dir" -DCMAKE_BUILD_TYPE=Release
# Everything the install step takes (the programs, their pages and documents) and the
# disks; test.sh runs the install tests on a tree built just so.
echo "== building zok, alrm, inskit, j8feed, their manual pages and the distribution disks"
log="$dir/build.log"
if ! cmake --build "$dir" --target installable j8disks >"$log" 2>&1; then
  tail -n 40 "$log"
  echo "== the build failed; its whole output is in $log" >&2
  exit 1
fi
echo "== the disks are in $dir/disks"
"$top/scripts/demo.sh" "$dir/archiver/zok"
