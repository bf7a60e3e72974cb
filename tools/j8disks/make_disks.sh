#!/bin/sh
# Builds the distribution disks of the J8 package as directories:
#   OUT/single   everything on one disk
#   OUT/program  the program disk: DOKU!.LZH and PROGRAMM.LZH (with VIVIZE3.EXE)
#   OUT/install  the installation disk: the installer and WECKER.LZH (with ALRM.EXE)
# Every disk carries the archiver, since each run starts it from the disk in the drive.
# Every archive gets the distribution trailer and must pass "zok t".
set -eu
if [ $# -ne 7 ]; then
    echo "usage: $0 OUT ZOK TRAILER INSKIT ALRM ALRM_ICON J8FEED" >&2
    exit 2
fi
out=$1 zok=$2 trailer=$3 inskit=$4 alrm=$5 icon=$6 j8feed=$7
package=$(cd "$(dirname "$0")/package" && pwd)

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/files" "$stage/archives"
cp "$package"/* "$stage/files/"
cp "$alrm" "$stage/files/ALRM.EXE"
cp "$icon" "$stage/files/ALRM.PNG"
cp "$j8feed" "$stage/files/J8FEED.EXE"

# The marker file the installer waits for comes last in its archive.
pack() {
    archive=$stage/archives/$1
    shift
    (cd "$stage/files" && "$zok" a "$archive" "$@" </dev/null)
    "$trailer" "$archive"
    report=$("$zok" t "$archive" '*' </dev/null 2>&1) || { echo "$report" >&2; exit 1; }
    case $report in
        *"Authentic archive"*) ;;
        *) echo "$report" >&2; echo "$archive: no valid distribution trailer" >&2; exit 1 ;;
    esac
}
pack 'DOKU!.LZH' bestell.txt REKLAME.TXT share.txt was_ist.neu HANDBUCH.WRI
pack PROGRAMM.LZH J8W.EXE J8FEED.EXE HEUTE.TXT G_BRDKAL.GK3 G_AKAL.GK3 G_CHKAL.GK3 COMMDLG.DLL VIVIZE3.EXE
pack WECKER.LZH ALRM.PNG ALRM.EXE

disk() {
    dir=$out/$1
    shift
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$zok" "$dir/ZOK.EXE"
    for archive in "$@"; do
        cp "$stage/archives/$archive" "$dir/"
    done
}
disk single 'DOKU!.LZH' PROGRAMM.LZH WECKER.LZH
cp "$inskit" "$out/single/INSKIT.EXE"
disk program 'DOKU!.LZH' PROGRAMM.LZH
disk install WECKER.LZH
cp "$inskit" "$out/install/INSKIT.EXE"
echo "Disks in $out: single, program, install"
