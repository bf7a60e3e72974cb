#!/usr/bin/env bash
# Installs the build into a scratch prefix (with a blank in its name) and uses what was
# installed as a user would: the programs from there, their --help and --version, the
# manual pages, the menu entry, icons and metainfo, zok's bash completion and the documents.
# Usage: install_test.sh BUILD_DIR VERSION RELEASE_DATE
set -uo pipefail
build=$1 version=$2 release_date=$3
scratch=$(mktemp -d)
alrm_pid=
cleanup() {
  [ -n "$alrm_pid" ] && kill "$alrm_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

prefix="$scratch/the prefix"
if ! cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi
bin=$prefix/bin share=$prefix/share
desktop=no
[ -e "$bin/alrm" ] && desktop=yes

# Only the programs a user runs are installed.
expected="zok zok-trailer"
[ $desktop = yes ] && expected="alrm inskit j8feed zok zok-trailer"
installed=$(cd "$bin" && ls | sort | xargs)
[ "$installed" = "$(echo $expected | tr ' ' '\n' | sort | xargs)" ] \
  && pass "bin/ holds $installed" || fail "bin/ holds '$installed', expected '$expected'"

# zok from the prefix: its help without a command, its version, and a whole round.
"$bin/zok" >"$scratch/help" 2>&1
status=$?
[ $status = 2 ] && grep -q "Usage: zok <command> \[-option" "$scratch/help" \
  && pass "zok with no command prints its help, status 2" || fail "zok with no command: status $status"
[ "$("$bin/zok" --version)" = "ZOK archiver  version $version  ($(sed -n 's/.*(\(.*\)).*/\1/p;q' "$scratch/help"))" ] \
  && pass "zok --version" || fail "zok --version prints '$("$bin/zok" --version)'"
mkdir "$scratch/work"
printf 'Termine\n' >"$scratch/work/heute.txt"
(
  cd "$scratch/work" &&
  "$bin/zok" a ARC heute.txt </dev/null >/dev/null 2>&1 &&
  "$bin/zok-trailer" ARC.LZH &&
  "$bin/zok" t ARC "*.*" </dev/null >"$scratch/test.log" 2>&1 &&
  grep -q "Authentic archive" "$scratch/test.log"
) && pass "zok a, zok-trailer, zok t: authentic" || fail "an archive made and signed from the prefix does not test authentic"

# Every program answers --help and --version without a display (a window would fail) and
# without reading a file of that name.
version_line() {
  case $1 in
    zok) echo "ZOK archiver  version $version  ($release_date)" ;;
    *) echo "$1 $version (J8 calendar package, $release_date)" ;;
  esac
}
mkdir "$scratch/empty"
for program in $installed; do
  for option in --help --version; do
    (cd "$scratch/empty" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/$program" $option) \
      >"$scratch/out" 2>"$scratch/err"
    status=$?
    case $option in
      --help) grep -q "^ *Usage: " "$scratch/out" ;;
      --version) [ "$(cat "$scratch/out")" = "$(version_line "$program")" ] ;;
    esac
    good=$?
    if [ $status = 0 ] && [ $good = 0 ] && [ ! -s "$scratch/err" ]; then
      pass "$program $option"
    else
      fail "$program $option: status $status:"; cat "$scratch/out" "$scratch/err"
    fi
  done
done
# An answer that cannot be written is a failure (zok's own answers are the archiver's).
for program in $installed; do
  [ "$program" = zok ] && continue
  for option in --help --version; do
    env -u DISPLAY "$bin/$program" $option >/dev/full 2>/dev/null \
      && fail "$program $option >/dev/full: status 0" || pass "$program $option >/dev/full fails"
  done
done

# Every installed program has its manual page, and every page renders without a warning.
for program in $installed; do
  [ -e "$share/man/man1/$program.1.gz" ] || fail "no manual page for $program"
done
for page in "$share"/man/man1/*; do
  name=$(basename "$page")
  MANWIDTH=80 man --warnings -l "$page" >"$scratch/page" 2>"$scratch/warnings"
  status=$?
  if [ $status = 0 ] && [ ! -s "$scratch/warnings" ] && grep -q "^NAME" "$scratch/page"; then
    pass "man $name"
  else
    fail "man $name (status $status):"; cat "$scratch/warnings"
  fi
done

# zok's completion, where bash-completion looks for it: commands, switches, archives.
completion=$share/bash-completion/completions/zok
mkdir -p "$scratch/complete/sub"
touch "$scratch/complete/"{docs.lzh,OLD.LZH,notes.txt}
complete_line() {
  (cd "$scratch/complete" && bash --norc --noprofile -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _zok
    printf "%s\n" "${COMPREPLY[@]}" | sort | xargs' complete "$completion" "$@")
}
[ "$(bash --norc --noprofile -c 'source "$1"; complete -p zok' complete "$completion")" = "complete -F _zok zok" ] \
  && pass "completion registered for zok" || fail "sourcing $completion registers no completion for zok"
while IFS='|' read -r words wanted; do
  read -ra line <<<"$words"
  [ "${words: -1}" = " " ] && line+=("")
  got=$(complete_line "${line[@]}")
  [ "$got" = "$wanted" ] && pass "complete '$words'" || fail "complete '$words': '$got', expected '$wanted'"
done <<'CASES'
zok |a d e f l m p s t u v x
zok -|-- --help --version -a -c -h0 -h1 -h2 -i -l -l2 -m -m2 -n -n2 -o -p -r -r2 -t -w -x -z -z2
zok a -r|-r -r2
zok x |OLD.LZH docs.lzh sub
zok -x e d|docs.lzh
zok a docs |OLD.LZH docs.lzh notes.txt sub
zok a -- docs -|
CASES

# The same, typed with Tab into an interactive bash.
typed() { python3 "$(dirname "$0")/complete_in_terminal.py" "$completion" "$scratch/complete" "$1" | tr -d '\a'; }
got=$(typed "zok x d" | head -1)
[ "$got" = "zok x docs.lzh " ] && pass "Tab completes an archive" || fail "Tab after 'zok x d' shows '$got'"
got=$(typed "zok x s" | head -1)
[ "$got" = "zok x sub/" ] && pass "Tab completes a directory" || fail "Tab after 'zok x s' shows '$got'"
got=$(typed "zok x " | sed -n 2p | xargs -n1 | sort | xargs)
[ "$got" = "OLD.LZH docs.lzh sub/" ] && pass "Tab Tab lists archives" || fail "Tab Tab after 'zok x ' lists '$got'"

# The menu entry: valid, its icon installed under its name, its window class the program's.
if [ $desktop = yes ]; then
  for entry in "$share"/applications/*.desktop; do
    desktop-file-validate "$entry" >"$scratch/validate" 2>&1 && [ ! -s "$scratch/validate" ] \
      && pass "desktop-file-validate $(basename "$entry")" || { fail "$(basename "$entry")"; cat "$scratch/validate"; }
  done
  entry=$share/applications/alrm.desktop
  icon=$(sed -n 's/^Icon=//p' "$entry")
  for size in 16 24 32 48 64 128 256; do
    file "$share/icons/hicolor/${size}x$size/apps/$icon.png" 2>&1 | grep -q "PNG image data, $size x $size," \
      && pass "icon $icon at ${size}x$size" || fail "no $icon.png of ${size}x$size in hicolor"
  done
  grep -qx "StartupWMClass=alrm" "$entry" && grep -qx "Exec=alrm" "$entry" \
    && pass "alrm.desktop starts alrm, window class alrm" || fail "alrm.desktop: Exec or StartupWMClass"

  # The metainfo lists the alarm clock in software centres through its menu entry.
  metainfo=$(ls "$share"/metainfo/*.metainfo.xml)
  appstreamcli validate --no-net --pedantic "$metainfo" >"$scratch/validate" 2>&1 \
    && pass "appstreamcli validate $(basename "$metainfo")" || { fail "$(basename "$metainfo")"; cat "$scratch/validate"; }
  grep -q "<launchable type=\"desktop-id\">alrm.desktop</launchable>" "$metainfo" \
    && grep -q "<release version=\"$version\"" "$metainfo" \
    && pass "metainfo names alrm.desktop and version $version" || fail "metainfo: launchable or release"

  # alrm and j8feed from the prefix: an appointment already due fires and the alarm
  # clock, its list empty, ends by itself.
  export XDG_RUNTIME_DIR=$scratch/runtime QT_QPA_PLATFORM=offscreen
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  ALRM_BOX_TRANSCRIPT=$scratch/boxes "$bin/alrm" >"$scratch/alrm.log" 2>&1 &
  alrm_pid=$!
  for _ in $(seq 200); do [ -S "$XDG_RUNTIME_DIR/ZIMTWECKER" ] && break; sleep 0.1; done
  printf '00:00 - Mitternacht\n' >"$scratch/heute.txt"
  if "$bin/j8feed" "$scratch/heute.txt" >"$scratch/feed.log" 2>&1; then
    for _ in $(seq 300); do kill -0 "$alrm_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$alrm_pid" 2>/dev/null; then
      fail "alrm still runs after its last appointment fired"
    else
      wait "$alrm_pid"
      status=$?
      alrm_pid=
      [ $status = 0 ] && pass "alrm and j8feed run from the prefix" || { fail "alrm ended with $status"; cat "$scratch/alrm.log"; }
    fi
  else
    fail "j8feed:"; cat "$scratch/feed.log" "$scratch/alrm.log"
  fi

  # inskit needs a disk to install from; here: every library it needs is found.
  missing=$(ldd "$bin/inskit" | grep "not found")
  [ -z "$missing" ] && pass "inskit's libraries found" || fail "inskit misses libraries: $missing"
fi

# Each package's documents: the copyright in the machine-readable format, the changelog
# and the README.
packages=zok
[ $desktop = yes ] && packages="zok j8"
for package in $packages; do
  doc=$share/doc/$package
  head -1 "$doc/copyright" | grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
    && zcat "$doc/changelog.gz" | head -1 | grep -q "^j8 ($version)" \
    && zcat "$doc/README.md.gz" | grep -q "^# J8 calendar package" \
    && pass "share/doc/$package" || fail "share/doc/$package: copyright, changelog.gz or README.md.gz"
done

echo "install test: $failures failure(s)"
[ $failures = 0 ]
