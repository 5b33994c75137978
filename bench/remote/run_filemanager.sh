#!/usr/bin/env bash
# A file manager pane listing a folder of 20,000 files and a quarter of that,
# each a fresh process (best of 5), beside `ls -l` on the same folder; wall
# time, the pane's own figure with its longest stall, and peak memory.
# Targets: the pane lists 20,000 files in under 300 ms with no stall over 100 ms.
# Usage: bench/remote/run_filemanager.sh [build-dir]
set -euo pipefail
build=${1:-build}
bin="$build/bench/bench_FileManagerListing"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

best_of() { # label runs command...
    local label=$1 runs=$2 best="" line=""
    shift 2
    for _ in $(seq "$runs"); do
        out=$( { /usr/bin/time -f "__time %e %M" "$@" >"$work/stdout"; } 2>&1 )
        t=$(grep -o "__time.*" <<<"$out" | awk '{print $2}')
        kb=$(grep -o "__time.*" <<<"$out" | awk '{print $3}')
        if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then
            best=$t
            line="$(head -1 "$work/stdout")"
            peak=$kb
        fi
    done
    printf "%-22s %6s s  peak %7s KB  %s\n" "$label" "$best" "$peak" "$line"
}

for n in 5000 20000; do
    folder="$work/files-$n"
    mkdir "$folder"
    (cd "$folder" && seq -f "file-%06g.txt" 1 "$n" | xargs touch)
    sync
    echo "== folder of $n files"
    best_of "ls -l" 5 sh -c "ls -l '$folder' | wc -l"
    best_of "file manager pane" 5 "$bin" "$folder"
done
