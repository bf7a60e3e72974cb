#!/usr/bin/env bash
# Runs a command on a private X server with a window manager, the way a user's desktop
# is: windows get frames, focus and real input events (xdotool).
# Usage: run_under_x.sh [--dpi N] command [args...]
set -euo pipefail
dpi=96
if [ "${1:-}" = --dpi ]; then dpi=$2; shift 2; fi
inner=$(cat <<'INNER'
wm_log=$(mktemp)
openbox --sm-disable >"$wm_log" 2>&1 &
wm=$!
# A busy machine may take its time; a run without the window manager would only fail later
# for reasons that are not the program's.
for _ in $(seq 600); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  echo "run_under_x: the window manager did not come up:" >&2
  cat "$wm_log" >&2
  rm -f "$wm_log"
  exit 1
fi
rm -f "$wm_log"
# Toolkits take their resolution from Xft.dpi, not from the server's -dpi.
echo "Xft.dpi: $RUN_UNDER_X_DPI" | xrdb -merge
status=0
"$@" || status=$?
kill "$wm" 2>/dev/null || true
wait "$wm" 2>/dev/null || true
exit "$status"
INNER
)
export RUN_UNDER_X_DPI=$dpi
# The server chooses a free display itself and names it once it takes connections:
# servers started side by side never meet on one number, as with `xvfb-run -a`, which
# can hand two runs the same display and one of them the other's server.
display_file=$(mktemp)
server_log=$(mktemp)
# Without -noreset the server resets whenever its last client goes: the probes above would
# make it reset under a window manager still connecting, and take Xft.dpi with it.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi "$dpi" -nolisten tcp -noreset 3>"$display_file" >"$server_log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$display_file" "$server_log"' EXIT
for _ in $(seq 600); do
  [ -s "$display_file" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$display_file" ]; then
  echo "run_under_x: the X server did not come up:" >&2
  cat "$server_log" >&2
  exit 1
fi
export DISPLAY=":$(tr -d '[:space:]' <"$display_file")"
status=0
bash -c "$inner" run_under_x "$@" || status=$?
exit "$status"
