#!/usr/bin/env bash
# The embedded default run of zok.
set -uo pipefail
zok=$1
"$zok"
status=$?
echo
echo "zok ended with status $status"
