#!/usr/bin/env bash
# zok against gzip on the same corpus in the same run: compress (zok a with -qz5-, gzip -6),
# extract (zok e and zok x, gzip -d), test (zok t, gzip -t), each beside the same for the
# corpus's text file alone as one large member. Each command runs several times in turn with
# its gzip counterpart; the line gives the medians, the speed ratio gzip time / zok time
# (above 1: zok is faster) and the peak memory of each.
# Usage: bench/run.sh [path/to/zok] [megabytes per corpus file] [runs]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
zok=$(realpath "${1:-$top/build/release/archiver/zok}")
megabytes=${2:-24}
runs=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$top/bench/make_corpus.py" "$work/corpus" "$megabytes" >/dev/null
cd "$work/corpus"
files=(text.txt records.bin source.h)
bytes=$(cat "${files[@]}" | wc -c)
single_bytes=$(wc -c < text.txt)

# One run of a command: wall seconds and peak resident kilobytes.
timed() {
  /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" >/dev/null 2>&1
  tail -n 1 "$work/time.txt"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# compare WHAT BYTES 'ZOK COMMAND' 'GZIP COMMAND': runs them in turn, prints one line.
compare() {
  local what=$1 size=$2 zok_command=$3 gzip_command=$4 line
  : > "$work/zok.txt"; : > "$work/gzip.txt"
  for _ in $(seq "$runs"); do
    timed sh -c "$zok_command" >> "$work/zok.txt"
    timed sh -c "$gzip_command" >> "$work/gzip.txt"
  done
  local zt gt zm gm
  zt=$(cut -d' ' -f1 "$work/zok.txt" | median); gt=$(cut -d' ' -f1 "$work/gzip.txt" | median)
  zm=$(cut -d' ' -f2 "$work/zok.txt" | sort -n | tail -n 1); gm=$(cut -d' ' -f2 "$work/gzip.txt" | sort -n | tail -n 1)
  awk -v w="$what" -v b="$size" -v zt="$zt" -v gt="$gt" -v zm="$zm" -v gm="$gm" 'BEGIN {
    zt = zt < 0.01 ? 0.01 : zt; gt = gt < 0.01 ? 0.01 : gt
    printf "%-16s zok %7.1f MB/s  gzip %7.1f MB/s  speed zok/gzip %5.2f  peak memory zok %6d KiB, gzip %6d KiB\n",
           w, b / zt / 1e6, b / gt / 1e6, gt / zt, zm, gm }'
}

gzip -6 -c "${files[@]}" > all.gz
gzip -6 -c text.txt > one.gz
"$zok" a -n2 all.lzh "${files[@]}" </dev/null >/dev/null 2>&1
"$zok" a -n2 one.lzh text.txt </dev/null >/dev/null 2>&1
echo "corpus: ${files[*]}, $bytes bytes; zok -qz5- $(stat -c %s all.lzh) bytes, gzip -6 $(stat -c %s all.gz) bytes;" \
     "one member: text.txt, $single_bytes bytes; zok $(stat -c %s one.lzh) bytes, gzip -6 $(stat -c %s one.gz) bytes;" \
     "medians of $runs runs on $(nproc) cores"

compare "a vs gzip -6" "$bytes" "rm -f a.lzh && exec '$zok' a -n2 a.lzh ${files[*]} </dev/null" \
        "exec gzip -6 -c ${files[*]} > b.gz"
compare "one a vs gzip -6" "$single_bytes" "rm -f a.lzh && exec '$zok' a -n2 a.lzh text.txt </dev/null" \
        "exec gzip -6 -c text.txt > b.gz"
compare "e vs gzip -d" "$bytes" "rm -rf out && mkdir out && exec '$zok' e -n2 all.lzh out/ '*.*' </dev/null" \
        "exec gzip -d -c all.gz > out.raw"
compare "one e vs gzip -d" "$single_bytes" "rm -rf out && mkdir out && exec '$zok' e -n2 one.lzh out/ '*.*' </dev/null" \
        "exec gzip -d -c one.gz > out.raw"
compare "x vs gzip -d" "$bytes" "rm -rf out && mkdir out && exec '$zok' x -n2 all.lzh out/ '*.*' </dev/null" \
        "exec gzip -d -c all.gz > out.raw"
compare "t vs gzip -t" "$bytes" "exec '$zok' t -n2 all.lzh '*.*' </dev/null" "exec gzip -t all.gz"
compare "one t vs gzip -t" "$single_bytes" "exec '$zok' t -n2 one.lzh '*.*' </dev/null" "exec gzip -t one.gz"

# Collecting files: 65,536 empty files added in one run, so that collection dominates.
mkdir many && (cd many && python3 -c "
for i in range(65536): open('F%05d.TXT' % i, 'w').close()")
collect=$(timed sh -c "rm -f many.lzh && exec '$zok' a -n2 many.lzh many/ '*.*' </dev/null")
echo "collect 65536 files: zok a ${collect% *} s, peak memory ${collect#* } KiB"
