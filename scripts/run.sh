#!/usr/bin/env bash
# Builds the programs in release mode, makes the distribution disks and shows zok at work.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
dir="$top/build/release"
"$top/scripts/configure.sh" "$dir" -DCMAKE_BUILD_TYPE=Release
echo "== building zok, alrm, inskit, j8feed and the distribution disks"
cmake --build "$dir" --target j8disks >/dev/null
echo "== the disks are in $dir/disks"
"$top/scripts/demo.sh" "$dir/archiver/zok"
