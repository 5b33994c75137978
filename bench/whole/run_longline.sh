#!/usr/bin/env bash
# A key typed in the middle of one long line of words, and its Undo, each
# timed to the end of its repaint by a fresh qxmemo-demo process (word wrap
# off, the default: the long-line wrap holds the line as rows), at 5, 10 and
# 20 MB. The goal: at 20 MB a key and its Undo under 16 ms each, the times
# growing no faster than the line from 5 to 20 MB.
#
# Then one line of HTML (coloured) at 5 and 20 MB: a key typed at its start
# and a screen of rows halfway through the line painted right after, timed
# to the end of its paint and of the states computed meanwhile: "deep_ms"
# when the screen was not painted before, "again_ms" when it was (opened,
# shown halfway, then the key at the start).
#
#   bench/whole/run_longline.sh [DATA_DIR] [BUILD_DIR] [RUNS]
#
# DATA_DIR (default /tmp/qx-whole) gets line5m.txt, line10m.txt,
# line20m.txt, line5m.html and line20m.html from gen.py. Each row is the median of RUNS processes
# (default 5); "rows" is how many rows the line takes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
data="${1:-/tmp/qx-whole}"
build="$(realpath "${2:-$root/build}")"
runs="${3:-5}"
demo="$build/bin/qxmemo-demo"
[[ -x "$demo" ]] || { echo "missing $demo (build qxmemo-demo)" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen
/usr/bin/python3 "$here/gen.py" "$data" line5m.txt line10m.txt line20m.txt line5m.html line20m.html
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# step NAME: the settled milliseconds of that step in the last run.
step() { awk -v w="$1" '$1 == w { for (i = 2; i < NF; i++) if ($i == "settled") print $(i + 1) }' "$work/out"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-12s %8s %9s %9s\n' file rows key_ms undo_ms
for mb in 5 10 20; do
    file="$data/line${mb}m.txt"
    keys=()
    undos=()
    rows=0
    for run in $(seq "$runs"); do
        "$demo" "$file" --script "open;middle;type;undo" --timings --rows >"$work/out" 2>/dev/null
        keys+=("$(step type)")
        undos+=("$(step undo)")
        rows=$(awk '$1 == "rows" { print $2 }' "$work/out")
    done
    printf '%-12s %8s %9s %9s\n' "line${mb}m.txt" "$rows" \
        "$(printf '%s\n' "${keys[@]}" | median)" "$(printf '%s\n' "${undos[@]}" | median)"
done

printf '\n%-12s %8s %9s %9s %9s\n' file rows key_ms deep_ms again_ms
for mb in 5 20; do
    file="$data/line${mb}m.html"
    keys=()
    deeps=()
    agains=()
    rows=0
    for run in $(seq "$runs"); do
        "$demo" "$file" --syntax "$root/data/Syntax/HTML.syx" --script "open;ctrl-home;type;middle" \
            --timings --rows >"$work/out" 2>/dev/null
        keys+=("$(step type)")
        deeps+=("$(step middle)")
        rows=$(awk '$1 == "rows" { print $2 }' "$work/out")
        "$demo" "$file" --syntax "$root/data/Syntax/HTML.syx" --script "open;middle;ctrl-home;type;middle" \
            --timings >"$work/out" 2>/dev/null
        agains+=("$(step middle | tail -n 1)")
    done
    printf '%-12s %8s %9s %9s %9s\n' "line${mb}m.html" "$rows" \
        "$(printf '%s\n' "${keys[@]}" | median)" "$(printf '%s\n' "${deeps[@]}" | median)" \
        "$(printf '%s\n' "${agains[@]}" | median)"
done
