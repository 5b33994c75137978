#!/bin/sh
# Times qxmemo-export as a fresh process on generated C files of 10 MB and a
# quarter of that (so anything worse than linear shows), coloured and plain,
# with peak memory. Run by hand from the source tree after a build:
#   bench/export/run.sh [BUILD_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
build=${1:-$src/build}
tool=$build/bin/qxmemo-export
syntax=$src/data/Syntax/CPP.syx
runs=${RUNS:-5}
[ -x "$tool" ] || { echo "no $tool: build the qxmemo-export target first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/gen_c.py" "$work/c10.c" 10000000
python3 "$here/gen_c.py" "$work/c2_5.c" 2500000

# One run: wall seconds and peak resident kilobytes, output thrown away.
measure() {
    /usr/bin/time -f "%e %M" -o "$work/t" "$tool" "$@" > /dev/null
    cat "$work/t"
}

printf '%-10s %-9s %10s %10s %12s %10s\n' work size "best s" MB/s "peak MB" "x file"
for flavour in coloured plain; do
    for f in c2_5.c c10.c; do
        file=$work/$f
        bytes=$(stat -c %s "$file")
        extra=""
        [ "$flavour" = plain ] && extra="--plain"
        best=""
        peak=0
        i=0
        while [ $i -lt "$runs" ]; do
            set -- $(measure "$file" --syntax "$syntax" $extra)
            best=$(awk -v a="$1" -v b="$best" 'BEGIN { print (b == "" || a + 0 < b + 0) ? a : b }')
            [ "$2" -gt "$peak" ] && peak=$2
            i=$((i + 1))
        done
        awk -v w="$flavour" -v s="$f" -v t="$best" -v b="$bytes" -v p="$peak" 'BEGIN {
            mbs = (t > 0) ? b / 1e6 / t : 0
            printf "%-10s %-9s %10.2f %10.1f %12.1f %10.1f\n", w, s, t, mbs, p / 1024, p * 1024 / b }'
    done
done
