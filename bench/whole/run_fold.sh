#!/usr/bin/env bash
# The fold data of a whole C file beside the colour-only pass over it, each a
# fresh qxmemo-demo process that opens the file and goes to its end (Ctrl+End),
# at 101 MB and at a quarter of it, run by run in turns on the same cores.
#
#   bench/whole/run_fold.sh [DATA_DIR] [BUILD_DIR] [RUNS]
#
# Without folding, the step's settled time is the colouring pass alone
# ("colour"); with folding, the screen is coloured first and the fold data
# follows, its time the settled time less the coloured one ("fold"). The
# goal is fold / colour at most 2.0 in every run. "cpu" is each whole
# process's CPU time (user + system), opening included, for a loaded machine.
# Needs /usr/bin/time and taskset; DATA_DIR (default /tmp/qx-whole) gets
# c100.c and c100q.c from gen.py.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
data="${1:-/tmp/qx-whole}"
build="$(realpath "${2:-$root/build}")"
runs="${3:-5}"
demo="$build/bin/qxmemo-demo"
syx="$root/data/Syntax/CPP.syx"
[[ -x "$demo" ]] || { echo "missing $demo (build qxmemo-demo)" >&2; exit 1; }
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time" >&2; exit 1; }
command -v taskset >/dev/null || { echo "needs taskset (util-linux)" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen
/usr/bin/python3 "$here/gen.py" "$data" c100.c c100q.c
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Both sides on the same cores; cores 0 and 1 may be taken by a timing run of their own.
cores=${QX_BENCH_CORES:-2-$(($(nproc) - 1))}

# step WORD: the number after WORD on the ctrl-end line of the last run.
step() { awk -v w="$1" '$1 == "ctrl-end" { for (i = 2; i < NF; i++) if ($i == w) printf "%d", $(i + 1) + 0.5 }' "$work/out"; }
cpu() { awk '{ printf "%d", ($1 + $2) * 1000 }' "$work/time"; }
demo() { # [--folding]: one fresh process
    taskset -c "$cores" /usr/bin/time -f "%U %S" -o "$work/time" \
        "$demo" "$file" --syntax "$syx" "$@" --script "open;ctrl-end" --timings >"$work/out" 2>/dev/null
}

printf '%-8s %4s %9s %9s %6s %9s %9s\n' file run colour_ms fold_ms ratio cpu_col cpu_fold
for name in c100q.c c100.c; do
    file="$data/$name"
    ratios=()
    for run in $(seq "$runs"); do
        demo
        colour=$(step settled)
        colour_cpu=$(cpu)
        demo --folding
        fold=$(($(step settled) - $(step coloured)))
        fold_cpu=$(cpu)
        ratio=$(awk -v a="$fold" -v b="$colour" 'BEGIN { printf "%.2f", a / b }')
        ratios+=("$ratio")
        printf '%-8s %4s %9s %9s %6s %9s %9s\n' "$name" "$run" "$colour" "$fold" "$ratio" "$colour_cpu" "$fold_cpu"
    done
    printf '%-8s %s MB: ratios %s; median %s, highest %s\n' "$name" "$(($(stat -c %s "$file") / 1000000))" \
        "${ratios[*]}" "$(printf '%s\n' "${ratios[@]}" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')" \
        "$(printf '%s\n' "${ratios[@]}" | sort -g | tail -n 1)"
done
