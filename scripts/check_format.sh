#!/usr/bin/env bash
# Checks that the tracked C++ files follow .clang-format and names the places that do not.
# Changes nothing; `git ls-files '*.cpp' '*.h' | xargs clang-format -i` applies the layout.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror; then
  echo "Files above do not follow .clang-format." >&2
  exit 1
fi
