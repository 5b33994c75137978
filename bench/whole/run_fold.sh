#!/usr/bin/env bash
# The fold data of a whole C file beside the colour-only pass over it, each a
# fresh qxmemo-demo process that opens the file and goes to its end (Ctrl+End),
# at 101 MB and at a quarter of it, run by run in turns.
#
#   bench/whole/run_fold.sh [DATA_DIR] [BUILD_DIR] [RUNS] [BEFORE_BUILD_DIR]
#
# Without folding, the step's settled time is the colouring pass alone
# ("colour"); with folding, the screen is coloured first and the fold data
# follows, its time the settled time less the coloured one ("fold"). The
# goal is fold / colour at most 2.0 in every run. "cpu" is each whole
# process's CPU time (user + system), opening included, for a loaded machine.
# The two processes of a run share one core, the next run takes the next core
# of the set: on a virtual machine the same process is up to twice as fast on
# one core as on another, so a colour pass and a fold pass timed on different
# cores compare the cores, not the passes. With BEFORE_BUILD_DIR an older
# build runs its pair on the same core right after each run, in the same
# table. Needs /usr/bin/time and taskset; DATA_DIR (default /tmp/qx-whole)
# gets c100.c and c100q.c from gen.py.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
data="${1:-/tmp/qx-whole}"
build="$(realpath "${2:-$root/build}")"
runs="${3:-5}"
before="${4:-}"
[[ -z "$before" ]] || before="$(realpath "$before")"
syx="$root/data/Syntax/CPP.syx"
for b in "$build" ${before:+"$before"}; do
    [[ -x "$b/bin/qxmemo-demo" ]] || { echo "missing $b/bin/qxmemo-demo (build qxmemo-demo)" >&2; exit 1; }
done
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time" >&2; exit 1; }
command -v taskset >/dev/null || { echo "needs taskset (util-linux)" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen
/usr/bin/python3 "$here/gen.py" "$data" c100.c c100q.c
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Cores 0 and 1 may be taken by a timing run of their own.
cores=${QX_BENCH_CORES:-2-$(($(nproc) - 1))}
mapfile -t coreList < <(python3 -c '
import sys
out = []
for part in sys.argv[1].split(","):
    a, _, b = part.partition("-")
    out += range(int(a), int(b or a) + 1)
print("\n".join(map(str, out)))' "$cores")

# step WORD: the number after WORD on the ctrl-end line of the last run.
step() { awk -v w="$1" '$1 == "ctrl-end" { for (i = 2; i < NF; i++) if ($i == w) printf "%d", $(i + 1) + 0.5 }' "$work/out"; }
cpu() { awk '{ printf "%d", ($1 + $2) * 1000 }' "$work/time"; }
demo() { # BUILD [--folding]: one fresh process on the run's core
    local b=$1; shift
    taskset -c "$core" /usr/bin/time -f "%U %S" -o "$work/time" \
        "$b/bin/qxmemo-demo" "$file" --syntax "$syx" "$@" --script "open;ctrl-end" --timings >"$work/out" 2>/dev/null
}
# pair SIDE BUILD: the colour run and the fold run of one build, one row.
pair() {
    local side=$1 b=$2 colour colour_cpu fold fold_cpu ratio
    demo "$b"
    colour=$(step settled)
    colour_cpu=$(cpu)
    demo "$b" --folding
    fold=$(($(step settled) - $(step coloured)))
    fold_cpu=$(cpu)
    ratio=$(awk -v a="$fold" -v b="$colour" 'BEGIN { printf "%.2f", a / b }')
    ratios[$side]+="$ratio "
    printf '%-8s %-6s %4s %4s %9s %9s %6s %9s %9s\n' "$name" "$side" "$run" "$core" "$colour" "$fold" "$ratio" "$colour_cpu" "$fold_cpu"
}
summary() { # SIDE: the side's ratios, median and highest
    local list=${ratios[$1]}
    printf '%-8s %-6s %s MB: ratios %s; median %s, highest %s\n' "$name" "$1" "$(($(stat -c %s "$file") / 1000000))" \
        "$list" "$(printf '%s\n' $list | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')" \
        "$(printf '%s\n' $list | sort -g | tail -n 1)"
}

printf '%-8s %-6s %4s %4s %9s %9s %6s %9s %9s\n' file side run core colour_ms fold_ms ratio cpu_col cpu_fold
for name in c100q.c c100.c; do
    file="$data/$name"
    declare -A ratios=()
    for run in $(seq "$runs"); do
        core=${coreList[$(((run - 1) % ${#coreList[@]}))]}
        pair this "$build"
        [[ -z "$before" ]] || pair before "$before"
    done
    summary this
    [[ -z "$before" ]] || summary before
    unset ratios
done
