#!/usr/bin/env bash
# zok against gzip on the same corpus in the same run: compress (zok a with -qz5-, gzip -6),
# extract and test (zok e / zok t, gzip -d). Prints throughput, the ratio to gzip and the
# peak memory of each. Usage: bench/run.sh [path/to/zok] [megabytes per corpus file]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
zok=$(realpath "${1:-$top/build/release/archiver/zok}")
megabytes=${2:-16}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$top/bench/make_corpus.py" "$work/corpus" "$megabytes"
cd "$work/corpus"
bytes=$(cat ./* | wc -c)

# Best of three: wall seconds and peak resident kilobytes of one command.
measure() {
  local best="" peak=0 line wall kb
  for _ in 1 2 3; do
    /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" >/dev/null 2>&1
    line=$(tail -n 1 "$work/time.txt")
    wall=${line% *}; kb=${line#* }
    if [ -z "$best" ] || awk "BEGIN{exit !($wall < $best)}"; then best=$wall; fi
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  echo "$best $peak"
}

report() {
  local what=$1 zok_result=$2 gzip_result=$3
  local zt=${zok_result% *} zm=${zok_result#* } gt=${gzip_result% *} gm=${gzip_result#* }
  awk -v w="$what" -v b="$bytes" -v zt="$zt" -v gt="$gt" -v zm="$zm" -v gm="$gm" 'BEGIN {
    zt = zt < 0.01 ? 0.01 : zt; gt = gt < 0.01 ? 0.01 : gt
    printf "%-10s zok %7.1f MB/s  gzip %7.1f MB/s  time zok/gzip %5.2f  peak memory zok %6d KiB, gzip %6d KiB\n",
           w, b / zt / 1e6, b / gt / 1e6, zt / gt, zm, gm }'
}

gzip -6 -c text.txt records.bin > all.gz
"$zok" a -n2 all.lzh text.txt records.bin </dev/null
echo "corpus: $bytes bytes; zok -qz5- $(stat -c %s all.lzh) bytes, gzip -6 $(stat -c %s all.gz) bytes"

report compress "$(measure sh -c "rm -f a.lzh && exec '$zok' a -n2 a.lzh text.txt records.bin </dev/null")" \
                "$(measure sh -c 'exec gzip -6 -c text.txt records.bin > b.gz')"
report extract "$(measure sh -c "rm -rf out && mkdir out && exec '$zok' e -n2 all.lzh out/ '*.*' </dev/null")" \
               "$(measure sh -c 'exec gzip -d -c all.gz > out.raw')"
report test "$(measure sh -c "exec '$zok' t -n2 all.lzh '*.*' </dev/null")" \
            "$(measure sh -c 'exec gzip -d -c all.gz > /dev/null')"

# Collecting files: 65,536 empty files added in one run, so that collection dominates.
mkdir many && (cd many && python3 -c "
for i in range(65536): open('F%05d.TXT' % i, 'w').close()")
collect=$(measure sh -c "rm -f many.lzh && exec '$zok' a -n2 many.lzh many/ '*.*' </dev/null")
echo "collect    65536 files: zok a ${collect% *} s, peak memory ${collect#* } KiB"
