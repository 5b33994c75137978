#!/usr/bin/env bash
# Search in files on real and generated trees, each run a fresh process of
# bench_SearchInFiles (the results tree offscreen, the search started as the
# Find button starts it, timed to the last hit row in the tree) paired run by
# run with ripgrep on the same tree, at full size and at a quarter:
#   /usr/include and the project's own sources (its tracked files), each
#   with a rare and a common word, and the generated tree of 5,000 files of
#   53 KB with a rare and a frequent word.
# The quarters of the real trees are copies of every fourth file.
#
# What each side writes: rg writes every hit line (name:line:text) to a file
# (never /dev/null, where rg stops at a file's first hit); ours puts a file
# row and a row per hit into the results tree, then (outside the timing) the
# per-file counts, which are checked against rg --count-matches.
#
# Columns: "click" is our search from the worker's start to the last hit row
# in the tree (for "ours" the process and window already up), click_cpu the process's CPU time in that
# span, "whole" and cpu our whole process; rg is always the whole process.
# CPU is user + system, memory the peak resident set, "first" the first hit
# row after the start (ms), "outside" the process's start before its main
# plus its end after the counts (ms). Ratios are medians of the run-by-run
# pairs; whole/rg sets the whole processes side by side.
# With QX_SIF_BEFORE=path/to/an/older/bench_SearchInFiles that build runs
# in the same pairs too, as "before", started with the window up (its
# find-ready; QX_SIF_BEFORE_MODE=find for a build older than that mode).
#
# Usage: bench/workspace/run_searchtrees.sh [build-dir] [data-dir] [runs]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(realpath "${1:-$root/build}")"
data="${2:-/tmp/qx-searchtrees}"
runs="${3:-5}"
sif="$build/bench/bench_SearchInFiles"
[[ -x "$sif" ]] || { echo "missing $sif (build bench_SearchInFiles)" >&2; exit 1; }
command -v rg >/dev/null || { echo "needs ripgrep (scripts/install-deps.sh)" >&2; exit 1; }
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time" >&2; exit 1; }
export LC_ALL=C QT_QPA_PLATFORM=offscreen
mkdir -p "$data"
work=$(mktemp -d "$data/run.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Cores 0 and 1 may be taken by a timing run of their own: both sides get the same others.
cores=${QX_BENCH_CORES:-2-$(($(nproc) - 1))}
pin() { if [[ $(nproc) -gt 2 ]]; then taskset -c "$cores" "$@"; else "$@"; fi; }

# quarter SRC DEST: every fourth file of SRC, in its folders, under DEST.
quarter() {
    [[ -d "$2" ]] && return
    mkdir -p "$2"
    (cd "$1" && find . -type f | sort | awk 'NR % 4 == 1' | tar -cf - --no-recursion -T - | tar -xf - -C "$2")
}

# The trees: name path word, full size then a quarter.
sources="$data/sources"
if [[ ! -d "$sources" ]]; then
    mkdir -p "$sources"
    git -C "$root" archive HEAD | tar -x -C "$sources"
fi
quarter /usr/include "$data/include-quarter"
quarter "$sources" "$data/sources-quarter"
for files in 1250 5000; do
    if [[ "$(find "$data/gen$files" -type f 2>/dev/null | wc -l)" != "$files" ]]; then
        rm -rf "$data/gen$files"
        "$sif" gen "$data/gen$files" "$files" 53 5
    fi
done
# Each real tree with a rare and a common word: /usr/include holds
# static_cast in one file in twenty and return in most; the project's own
# sources hold static_cast a few hundred times and QString everywhere.
trees=(
    "/usr/include static_cast"
    "$data/include-quarter static_cast"
    "/usr/include return"
    "$data/include-quarter return"
    "$sources static_cast"
    "$data/sources-quarter static_cast"
    "$sources QString"
    "$data/sources-quarter QString"
    "$data/gen5000 needle_hit"
    "$data/gen1250 needle_hit"
    "$data/gen5000 needle_not"
    "$data/gen1250 needle_not"
)

median() { printf "%s\n" "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ms() { awk -v a="$1" -v b="${2:-0}" 'BEGIN { printf "%d", (a + b) * 1000 }'; }

# ours BIN MODE: one fresh process of our search; sets CLICK WHOLE CPU SCPU FIRST HITS KB.
# Also OUTSIDE: the process's start before its main plus its end after the
# counts (ms; "-" for a build that does not tell).
ours() {
    local inside
    QX_SIF_CLOCK=1 pin /usr/bin/time -f "%e %U %S %M" -o "$work/ours.time" "$1" "$2" "$tree" "$word" \
        "$work/ours.counts" >"$work/ours.out" 2>"$work/ours.err"
    read -r e u s KB <"$work/ours.time"
    WHOLE=$(ms "$e")
    inside=$(awk '/^main / { m = $2 } /^counted / { c = $2 } END { if (m && c) print c - m }' "$work/ours.err")
    OUTSIDE=-
    [[ -n $inside ]] && OUTSIDE=$((WHOLE - inside))
    CPU=$(ms "$u" "$s")
    CLICK=$(awk '/^find:/ { printf "%d", $2 * 1000 + 0.5 }' "$work/ours.out")
    FIRST=$(awk '/^find:/ { for (i = 1; i < NF; i++) if ($i == "after") { print $(i + 1); exit } }' "$work/ours.out")
    SCPU=$(awk '/^find:/ { for (i = 1; i < NF; i++) if ($i == "cpu") { print $(i + 1); exit } }' "$work/ours.out")
    HITS=$(awk '/^find:/ { for (i = 2; i <= NF; i++) if ($i == "hits,") { print $(i - 1); exit } }' "$work/ours.out")
}

# QX_SIF_BEFORE names an earlier build of bench_SearchInFiles to run in the same pairs
# (by default as "ours" runs). "ours" starts the search with the window up
# and drawn, as the Find button does; "early" starts it as soon as the process can
# and makes the window while it runs (the shortest whole process).
sides=(ours early)
[[ -n "${QX_SIF_BEFORE:-}" ]] && sides=(before ours early)
printf '%-26s %-6s %6s %5s %8s | %8s %8s %8s %7s %6s %6s %7s | %7s %7s %6s | %8s %8s %8s\n' \
    tree side files MB hits click_ms click_cpu whole_ms cpu_ms mem_MB first outside rg_ms rg_cpu rg_MB click/rg \
    whole/rg cpu/rgcpu
for entry in "${trees[@]}"; do
    tree=${entry% *}
    word=${entry##* }
    nfiles=$(find "$tree" -type f | wc -l)
    mb=$(du -sm "$tree" | cut -f1)
    find "$tree" -type f -print0 | xargs -0 cat >/dev/null 2>&1 || true # the page cache holds the tree
    declare -A clicks=() scpus=() wholes=() cpus=() firsts=() outsides=() ratios=() wratios=() cratios=() kbs=() hitss=()
    rgs=() rgcpus=() rgkb=0
    for run in $(seq "$runs"); do
        # rg: the whole process, its hit lines to a file.
        pin /usr/bin/time -f "%e %U %S %M" -o "$work/rg.time" rg -j8 -n -F "$word" "$tree" >"$work/rg.out" || true
        read -r e u s rgkb <"$work/rg.time"
        rg_ms=$(ms "$e")
        rg_cpu=$(ms "$u" "$s")
        rgs+=("$rg_ms")
        rgcpus+=("$rg_cpu")
        for side in "${sides[@]}"; do
            case $side in
            before) ours "$QX_SIF_BEFORE" "${QX_SIF_BEFORE_MODE:-find-ready}" ;;
            ours) ours "$sif" find-ready ;;
            early) ours "$sif" find ;;
            esac
            clicks[$side]+=" $CLICK"
            scpus[$side]+=" $SCPU"
            wholes[$side]+=" $WHOLE"
            cpus[$side]+=" $CPU"
            firsts[$side]+=" $FIRST"
            outsides[$side]+=" $OUTSIDE"
            kbs[$side]=$KB
            hitss[$side]=$HITS
            ratios[$side]+=" $(awk -v a="$CLICK" -v b="$rg_ms" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
            wratios[$side]+=" $(awk -v a="$WHOLE" -v b="$rg_ms" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
            cratios[$side]+=" $(awk -v a="$SCPU" -v b="$rg_cpu" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
        done
    done
    # Exact: per-file hit counts (of the last side run) against rg's.
    rg --count-matches -F --no-ignore --hidden -a "$word" "$tree" | sort >"$work/rg.counts" || true
    sort -o "$work/ours.counts" "$work/ours.counts"
    same="hit counts per file equal rg --count-matches"
    cmp -s "$work/rg.counts" "$work/ours.counts" || same="HIT COUNTS DIFFER FROM rg --count-matches"
    for side in "${sides[@]}"; do
        # shellcheck disable=SC2086
        printf '%-26s %-6s %6s %5s %8s | %8s %8s %8s %7s %6s %6s %7s | %7s %7s %6s | %8s %8s %8s\n' \
            "$(basename "$tree") $word" "$side" "$nfiles" "$mb" "${hitss[$side]}" "$(median ${clicks[$side]})" \
            "$(median ${scpus[$side]})" "$(median ${wholes[$side]})" "$(median ${cpus[$side]})" \
            "$((kbs[$side] / 1024))" "$(median ${firsts[$side]})" "$(median ${outsides[$side]})" \
            "$(median "${rgs[@]}")" "$(median "${rgcpus[@]}")" \
            "$((rgkb / 1024))" "$(median ${ratios[$side]})" "$(median ${wratios[$side]})" "$(median ${cratios[$side]})"
        echo "    $side per run: click/rg${ratios[$side]}; whole/rg${wratios[$side]}; first hit ms${firsts[$side]}"
    done
    echo "    rg wrote $(stat -c %s "$work/rg.out") bytes; $same"
    unset clicks scpus wholes cpus firsts outsides ratios wratios cratios kbs hitss
done
