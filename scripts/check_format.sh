#!/usr/bin/env bash
# Checks that the C++ files of the tree follow .clang-format and names the places that do not.
# Changes nothing; `scripts/check_format.sh --apply` lays the files out.
set -euo pipefail
cd "$(dirname "$0")/.."
list_sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.h'
  else
    find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0
  fi
}
if [ "${1:-}" = --apply ]; then
  list_sources | xargs -0 clang-format -i
  exit 0
fi
if ! list_sources | xargs -0 clang-format --dry-run --Werror; then
  echo "Files above do not follow .clang-format; scripts/check_format.sh --apply lays them out." >&2
  exit 1
fi
