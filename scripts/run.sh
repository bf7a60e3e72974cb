#!/usr/bin/env bash
# Builds zok in release mode and shows it at work.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build/release"
"$top/scripts/demo.sh" "$top/build/release/archiver/zok"
