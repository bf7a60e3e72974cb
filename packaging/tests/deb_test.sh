#!/usr/bin/env bash
# Builds the Debian packages zok and j8 twice and finds the same bytes, checks them with
# lintian, checks that zok needs nothing of the desktop, installs zok alone and then j8 into
# this machine with dpkg, uses them, checks every program's hardening, removes both and finds
# nothing of them left. Needs root: skipped otherwise.
# Usage: deb_test.sh BUILD_DIR VERSION RELEASE_DATE
set -uo pipefail
skip=77
build=$1 version=$2 release_date=$3
if [ "$(id -u)" != 0 ]; then
  echo "skipped: installing a package needs root"
  exit $skip
fi
scratch=$(mktemp -d)
packages="zok j8"
installed=
cleanup() {
  [ -n "$installed" ] && dpkg -r $installed >/dev/null 2>&1
  rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# Two runs, each from a directory of its own, give the same packages byte for byte.
for run in 1 2; do
  mkdir "$scratch/run$run"
  if ! (cd "$scratch/run$run" && cpack -G DEB -B "$scratch/out$run" --config "$build/CPackConfig.cmake") \
      >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    echo "FAIL: cpack -G DEB"
    exit 1
  fi
done
for package in $packages; do
  deb=$(ls "$scratch"/out1/${package}_"$version"_*.deb 2>/dev/null)
  if [ -z "$deb" ]; then
    echo "FAIL: cpack made no package $package: $(ls "$scratch/out1")"
    exit 1
  fi
  cmp "$deb" "$scratch/out2/$(basename "$deb")" && pass "cpack made $(basename "$deb") twice alike" \
    || fail "two runs of cpack give different $(basename "$deb")"
  declare "deb_$package=$deb"
done

for deb in "$deb_zok" "$deb_j8"; do
  name=$(basename "$deb")
  dpkg-deb -f "$deb" Package Version Architecture Depends | sed "s/^/$name: /"
  lintian -EvIL +pedantic --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 \
    && pass "lintian reports no error and no warning on $name" || fail "lintian $name:"
  grep -E "^[EWIPX]: " "$scratch/lintian.log"
done

# zok needs only the C and C++ libraries; j8 needs zok of its own version.
depends=$(dpkg-deb -f "$deb_zok" Depends)
others=$(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -vxE 'libc6|libgcc-s1|libstdc\+\+6')
[ -z "$others" ] && pass "zok depends on $depends" || fail "zok depends on $others"
dpkg-deb -x "$deb_zok" "$scratch/zok_files"
for program in "$scratch"/zok_files/usr/bin/*; do
  needed=$(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }' | xargs)
  extra=$(echo "$needed" | tr ' ' '\n' | grep -vxE 'libc\.so\.6|libm\.so\.6|libstdc\+\+\.so\.6|libgcc_s\.so\.1')
  [ -z "$extra" ] && pass "$(basename "$program") needs $needed" || fail "$(basename "$program") needs $extra"
done
dpkg-deb -f "$deb_j8" Depends | tr ',' '\n' | grep -qx " *zok (= $version)" \
  && pass "j8 depends on zok (= $version)" || fail "j8: $(dpkg-deb -f "$deb_j8" Depends)"

# Refuse to overwrite what another package or a user put there.
package_status() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null; }
for package in $packages; do
  case $(package_status $package) in
    "" | *not-installed) ;;
    *) echo "FAIL: dpkg knows $package already ($(package_status $package)); remove it first"; exit 1 ;;
  esac
done
for deb in "$deb_zok" "$deb_j8"; do
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }'
done >"$scratch/files"
while read -r file; do
  [ -e "$file" ] && { echo "FAIL: $file exists already; a package would replace it"; exit 1; }
done <"$scratch/files"

install_package() {
  if dpkg -i "$1" >"$scratch/dpkg.log" 2>&1; then
    installed="$(dpkg-deb -f "$1" Package) $installed"
    pass "dpkg -i $(basename "$1")"
  else
    cat "$scratch/dpkg.log"
    echo "FAIL: dpkg -i $(basename "$1")"
    exit 1
  fi
}

# zok alone: the archiver works from /usr/bin.
install_package "$deb_zok"
mkdir "$scratch/work"
printf 'Termine\n' >"$scratch/work/heute.txt"
(cd "$scratch/work" && zok a ARC heute.txt </dev/null >/dev/null 2>&1 && zok-trailer ARC.LZH)
(cd "$scratch/work" && zok t ARC "*.*" </dev/null >"$scratch/t.log" 2>&1) && grep -q "Authentic archive" "$scratch/t.log" \
  && pass "zok t from /usr/bin" || { fail "zok t:"; cat "$scratch/t.log"; }
[ "$(command -v zok)" = /usr/bin/zok ] || fail "zok is $(command -v zok), not /usr/bin/zok"
MANWIDTH=80 man zok >"$scratch/man.log" 2>&1
[ "$(man -w zok)" = /usr/share/man/man1/zok.1.gz ] && grep -q "zok - create" "$scratch/man.log" \
  && pass "man zok" || fail "man zok"

# Then j8 beside it.
install_package "$deb_j8"
got=$(env -u DISPLAY /usr/bin/alrm --version 2>&1)
[ "$got" = "alrm $version (J8 calendar package, $release_date)" ] && pass "alrm --version from /usr/bin: $got" || fail "alrm --version: $got"

# Every program in both packages is hardened as Debian builds it. Control-flow protection
# is left out of the check: Debian 12's C start files carry no CET marking, so no program
# linked there has it, Debian's own neither.
for program in $(grep "^/usr/bin/" "$scratch/files"); do
  hardening-check --nocfprotection "$program" >"$scratch/hardening.log" 2>&1 \
    && pass "hardening-check $program" || { fail "hardening-check $program:"; cat "$scratch/hardening.log"; }
done

if dpkg -r j8 zok >"$scratch/dpkg.log" 2>&1; then
  installed=
  pass "dpkg -r j8 zok"
else
  cat "$scratch/dpkg.log"
  fail "dpkg -r j8 zok"
fi
for package in $packages; do
  case $(package_status $package) in
    "" | *not-installed) ;;
    *) fail "dpkg still knows $package: $(package_status $package)" ;;
  esac
done
left=0
while read -r file; do
  [ -e "$file" ] && { fail "$file is left"; left=1; }
done <"$scratch/files"
for package in $packages; do
  [ -e /usr/share/doc/$package ] && { fail "/usr/share/doc/$package is left"; left=1; }
done
[ $left = 0 ] && pass "nothing left of the packages"

echo "package test: $failures failure(s)"
[ $failures = 0 ]
