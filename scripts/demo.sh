#!/usr/bin/env bash
# zok at work on files of this repository: add, list, test, extract into a scratch
# directory, and compare what came back.
set -euo pipefail
zok=$(realpath "$1")
top=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$top"
files=(README.md archiver/main.cpp archiver/data/help.txt archiver/cli/driver.cpp archiver/codec/codec.cpp)
# Stored directories are upper-cased; the names fit DOS's 8.3 as they are.
extracted() {
  local dir; dir=$(dirname "$1")
  if [ "$dir" = . ]; then echo "$1"; else echo "${dir^^}/$(basename "$1")"; fi
}

echo "== zok a: pack ${#files[@]} files of the repository, keeping their paths"
"$zok" a -x "$scratch/demo" "${files[@]}" </dev/null
echo "== zok l"
"$zok" l "$scratch/demo" "*.*" </dev/null
echo "== zok t"
"$zok" t "$scratch/demo" "*.*" </dev/null
echo "== zok x: extract into a scratch directory"
mkdir "$scratch/out"
"$zok" x "$scratch/demo" "$scratch/out/" "*.*" </dev/null
for f in "${files[@]}"; do cmp "$f" "$scratch/out/$(extracted "$f")"; done
echo "== every file came back byte for byte"
