#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, installs it into this machine with
# dpkg, uses it, removes it and finds nothing of it left. Needs root: skipped otherwise.
# Usage: deb_test.sh BUILD_DIR
set -uo pipefail
skip=77
build=$1
if [ "$(id -u)" != 0 ]; then
  echo "skipped: installing a package needs root"
  exit $skip
fi
scratch=$(mktemp -d)
installed=no
cleanup() {
  [ $installed = yes ] && dpkg -r j8 >/dev/null 2>&1
  rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

if ! (cd "$scratch" && cpack -G DEB -B "$scratch/out" --config "$build/CPackConfig.cmake") >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  echo "FAIL: cpack -G DEB"
  exit 1
fi
deb=$(ls "$scratch"/out/j8_*.deb)
pass "cpack made $(basename "$deb")"

lintian --fail-on error "$deb" >"$scratch/lintian.log" 2>&1 \
  && pass "lintian reports no error" || fail "lintian:"
grep -v "running with root privileges" "$scratch/lintian.log"

# Refuse to overwrite what another package or a user put there.
package_status() { dpkg-query -W -f='${Status}' j8 2>/dev/null; }
case $(package_status) in
  "" | *not-installed) ;;
  *) echo "FAIL: dpkg knows j8 already ($(package_status)); remove it first"; exit 1 ;;
esac
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' >"$scratch/files"
while read -r file; do
  [ -e "$file" ] && { echo "FAIL: $file exists already; the package would replace it"; exit 1; }
done <"$scratch/files"

if dpkg -i "$deb" >"$scratch/dpkg.log" 2>&1; then
  installed=yes
  pass "dpkg -i"
else
  cat "$scratch/dpkg.log"
  echo "FAIL: dpkg -i"
  exit 1
fi

mkdir "$scratch/work"
printf 'Termine\n' >"$scratch/work/heute.txt"
(cd "$scratch/work" && zok a ARC heute.txt </dev/null >/dev/null 2>&1)
(cd "$scratch/work" && zok t ARC "*.*" </dev/null >"$scratch/t.log" 2>&1) && grep -q "Testing" "$scratch/t.log" \
  && pass "zok t from /usr/bin" || { fail "zok t:"; cat "$scratch/t.log"; }
[ "$(command -v zok)" = /usr/bin/zok ] || fail "zok is $(command -v zok), not /usr/bin/zok"
MANWIDTH=80 man zok >"$scratch/man.log" 2>&1
[ "$(man -w zok)" = /usr/share/man/man1/zok.1.gz ] && grep -q "zok - create" "$scratch/man.log" \
  && pass "man zok" || fail "man zok"

if dpkg -r j8 >"$scratch/dpkg.log" 2>&1; then
  installed=no
  pass "dpkg -r"
else
  cat "$scratch/dpkg.log"
  fail "dpkg -r"
fi
case $(package_status) in
  "" | *not-installed) ;;
  *) fail "dpkg still knows j8: $(package_status)" ;;
esac
left=0
while read -r file; do
  [ -e "$file" ] && { fail "$file is left"; left=1; }
done <"$scratch/files"
[ -e /usr/share/doc/j8 ] && { fail "/usr/share/doc/j8 is left"; left=1; }
[ $left = 0 ] && pass "nothing left of the package"

echo "package test: $failures failure(s)"
[ $failures = 0 ]
