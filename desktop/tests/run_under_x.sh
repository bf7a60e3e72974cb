#!/usr/bin/env bash
# Runs a command on a private X server with a window manager, the way a user's desktop
# is: windows get frames, focus and real input events (xdotool).
# Usage: run_under_x.sh [--dpi N] command [args...]
set -euo pipefail
dpi=96
if [ "${1:-}" = --dpi ]; then dpi=$2; shift 2; fi
inner=$(cat <<'INNER'
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
# Toolkits take their resolution from Xft.dpi, not from the server's -dpi; set
# while the window manager holds the server, which resets when its last client goes.
echo "Xft.dpi: $RUN_UNDER_X_DPI" | xrdb -merge
status=0
"$@" || status=$?
kill "$wm" 2>/dev/null || true
wait "$wm" 2>/dev/null || true
exit "$status"
INNER
)
export RUN_UNDER_X_DPI=$dpi
exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi $dpi -nolisten tcp" bash -c "$inner" run_under_x "$@"
