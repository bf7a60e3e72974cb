#!/bin/sh
# Opens the real alarm clock on the X display it is given, hands it two appointments
# and saves a screenshot.
set -eu
alrm=$1 feed=$2 grab=$3 out=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" ALRM_BOX_TRANSCRIPT="$work/boxes.txt"
unset QT_QPA_PLATFORM
printf '23:58 W Zahnarzt anrufen\n23:59 WA xclock -digital\n23:59 - Kaffee\n' > "$work/heute.txt"
rm -f "$out"
"$alrm" & pid=$!
tries=0
until "$feed" "$work/heute.txt" >/dev/null 2>&1; do
  tries=$((tries + 1))
  if [ $tries -ge 200 ]; then kill $pid; echo "alrm never answered"; exit 1; fi
  sleep 0.1
done
status=0
"$grab" "$out" || status=$?
kill $pid
wait $pid 2>/dev/null || true
[ $status -eq 0 ] || exit $status
test -s "$out"
echo "screenshot: $out"
