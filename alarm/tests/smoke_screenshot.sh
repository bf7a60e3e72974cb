#!/bin/sh
# Opens the real alarm clock on a virtual X display, hands it two appointments
# and saves a screenshot. Exits 77 (skipped) when xvfb-run is not installed.
set -eu
alrm=$1 feed=$2 grab=$3 out=$4
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed: skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" ALRM_BOX_TRANSCRIPT="$work/boxes.txt"
unset QT_QPA_PLATFORM
printf '23:58 W Zahnarzt anrufen\n23:59 WA xclock -digital\n23:59 - Kaffee\n' > "$work/heute.txt"
rm -f "$out"
xvfb-run -a -s '-screen 0 640x480x24' sh -c '
  "$1" & pid=$!
  tries=0
  until "$2" "$3" >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ $tries -ge 200 ]; then kill $pid; echo "alrm never answered"; exit 1; fi
    sleep 0.1
  done
  status=0
  "$4" "$5" || status=$?
  kill $pid
  wait $pid 2>/dev/null || true
  exit $status' sh "$alrm" "$feed" "$work/heute.txt" "$grab" "$out"
test -s "$out"
echo "screenshot: $out"
