#!/usr/bin/env bash
# Find and replace in files beside grep, rg (when installed) and sed, on a
# generated tree under /tmp that is deleted afterwards: the full size (20,000
# files, about 1 GB, 5 % with hits) and a quarter of it.
# Usage: bench/workspace/run_searchinfiles.sh [build-dir] [files]
set -euo pipefail
build=${1:-build}
full=${2:-20000}
bin="$(realpath "$build")/bench/bench_SearchInFiles"
work=$(mktemp -d /tmp/qx-sif.XXXXXX)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

seconds() { # command... : wall seconds of one run, output dropped
    local s e
    s=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; e=$(date +%s.%N)
    echo "$e - $s" | bc
}
median3() { printf "%s\n" "$@" | sort -g | sed -n 2p; }

for files in $((full / 4)) "$full"; do
    tree="$work/tree-$files"
    "$bin" gen "$tree" "$files" 50 5
    size=$(du -sm "$tree" | cut -f1)
    echo "== $files files, $size MB"
    cat $(find "$tree" -type f) >/dev/null # warm the page cache
    g=(); o=()
    for run in 1 2 3; do
        g+=("$(seconds grep -rF -c needle_hit "$tree")")
    done
    echo "grep -rF -c:       median $(median3 "${g[@]}") s (${g[*]})"
    if command -v rg >/dev/null; then
        r=(); for run in 1 2 3; do r+=("$(seconds rg -F -c needle_hit "$tree")"); done
        echo "rg -F -c:          median $(median3 "${r[@]}") s (${r[*]}) [multi-threaded, apart]"
    else
        echo "rg -F -c:          not installed"
    fi
    for run in 1 2 3; do
        /usr/bin/time -f "   %e s elapsed, peak %M KB" "$bin" find "$tree" needle_hit "$work/ours.txt" 2>&1 | sed 's/^/   /'
    done
    grep -rF -c needle_hit "$tree" | grep -v ':0$' | sort > "$work/grep.txt"
    sort -o "$work/ours.txt" "$work/ours.txt"
    if cmp -s "$work/grep.txt" "$work/ours.txt"; then
        echo "   per-file hit counts equal grep's ($(wc -l < "$work/grep.txt") files)"
    else
        echo "   PER-FILE COUNTS DIFFER FROM grep"; diff "$work/grep.txt" "$work/ours.txt" | head
    fi

    # Many hits: a word on about every second line of every file.
    if [ "$files" -lt "$full" ]; then
        echo "   many hits (\"needle_not\"):"
        "$bin" find "$tree" needle_not "$work/many.txt" 2>&1 | grep -v QStandardPaths | sed 's/^/   /'
        echo "   grep -rF -c needle_not: $(seconds grep -rF -c needle_not "$tree") s"
    fi

    # Replace on two copies: sed -i on every file, ours through the editor's writer.
    with_hits=$(wc -l < "$work/grep.txt")
    for who in sed ours; do
        rm -rf "$work/copy"; cp -a "$tree" "$work/copy"; sync
        touch "$work/marker"; sleep 1.1
        if [ $who = sed ]; then
            /usr/bin/time -f "sed -i (every file): %e s elapsed, peak %M KB" \
                find "$work/copy" -type f -exec sed -i 's/needle_hit/pin_hit/g' {} +
        else
            /usr/bin/time -f "   %e s elapsed, peak %M KB" "$bin" replace "$work/copy" needle_hit pin_hit 2>&1 | sed 's/^/   /'
            rewritten=$(find "$work/copy" -type f -newer "$work/marker" | wc -l)
            temps=$(find "$work/copy" -name '*.tmp' | wc -l)
            left=$(grep -rlF needle_hit "$work/copy" | wc -l || true)
            echo "   files rewritten $rewritten (files with hits $with_hits), temporary files left $temps, files still holding the text $left"
        fi
    done
    rm -rf "$work/copy" "$tree"
done
