#!/bin/sh
# Runs a test program on a virtual X server; without xvfb-run the program
# runs as it is and skips what needs a screen.
if command -v xvfb-run >/dev/null 2>&1; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb "$@"
fi
exec "$@"
