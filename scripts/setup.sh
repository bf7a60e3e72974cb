#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmark use, if any is missing;
# those in `bare` without the packages they recommend (devscripts: only hardening-check is
# used). apt's own output is shown only when it fails.
set -euo pipefail
packages=(cmake ninja-build g++ clang clang-format libclang-rt-14-dev libgtest-dev libgmock-dev
          qt6-base-dev libvterm-dev libxcb1-dev util-linux xdg-utils xvfb xauth nasm dosbox gzip python3 procps time desktop-file-utils
          openbox xdotool x11-utils x11-xserver-utils python3-xdg ccache lintian man-db dpkg-dev file appstream)
bare=(devscripts)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
missing=() missing_bare=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
for p in "${bare[@]}"; do installed "$p" || missing_bare+=("$p"); done
# apt_install OPTION PACKAGES...: nothing when no package is named.
apt_install() {
  local option=$1; shift
  [ $# -eq 0 ] || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$option" "$@"
}
if [ $((${#missing[@]} + ${#missing_bare[@]})) -gt 0 ]; then
  echo "Installing: ${missing[*]} ${missing_bare[*]}"
  log=$(mktemp)
  if ! { apt-get update -qq && apt_install --install-recommends "${missing[@]}" &&
         apt_install --no-install-recommends "${missing_bare[@]}"; } \
      >"$log" 2>&1; then
    cat "$log"
    rm -f "$log"
    echo "Installing the packages failed." >&2
    exit 1
  fi
  rm -f "$log"
fi
