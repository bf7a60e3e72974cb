#!/bin/sh
# The desktop programs without a display, or with a word they do not take, say so
# in one line of their own and end with status 1, before Qt could abort.
# Usage: start_refusal_test.sh PROGRAM...
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check WHAT EXPECTED-LINE COMMAND...
  what=$1 expected=$2; shift 2
  status=0
  "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
  if [ "$status" -eq 1 ] && [ ! -s "$work/out" ] && [ "$(cat "$work/err")" = "$expected" ]; then
    echo "ok: $what"
  else
    echo "FAIL: $what: status $status, out '$(cat "$work/out")', err '$(cat "$work/err")', expected '$expected'"
    failures=$((failures + 1))
  fi
}
for program in "$@"; do
  name=$(basename "$program")
  check "$name without DISPLAY" "$name: cannot open display: DISPLAY is not set" \
    env -u DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "$program"
  check "$name with a display nobody serves" "$name: cannot open display :2147483" \
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY=:2147483 "$program"
  check "$name with an unknown option" "$name: unknown option '--frob' (see $name --help)" \
    env -u DISPLAY -u QT_QPA_PLATFORM "$program" --frob
  check "$name with a word beside --help" "$name: unexpected argument 'heute' (see $name --help)" \
    env -u DISPLAY "$program" --help heute
  check "$name with a control byte in a word" "$name: unexpected argument 'a\\033b' (see $name --help)" \
    env -u DISPLAY "$program" "$(printf 'a\033b')"
done
[ "$failures" -eq 0 ]
