#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmark use, if any is missing.
# apt's own output is shown only when it fails.
set -euo pipefail
packages=(cmake ninja-build g++ clang clang-format libclang-rt-14-dev libgtest-dev libgmock-dev
          qt6-base-dev libvterm-dev util-linux xdg-utils xvfb xauth nasm dosbox gzip python3 procps time desktop-file-utils
          openbox xdotool x11-utils x11-xserver-utils ccache lintian man-db dpkg-dev file)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  log=$(mktemp)
  if ! { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log"
    rm -f "$log"
    echo "Installing the packages failed." >&2
    exit 1
  fi
  rm -f "$log"
fi
