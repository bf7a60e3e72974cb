#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmark use, if any is missing.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev
          qt6-base-dev libvterm-dev xdg-utils xvfb xauth nasm dosbox gzip python3 procps time desktop-file-utils
          openbox xdotool x11-utils x11-xserver-utils ccache)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
