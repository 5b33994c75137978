#!/usr/bin/env bash
# Regex Replace All on a generated document beside sed -E on the same file,
# each a fresh process with its peak memory; full size and a quarter of it.
# Usage: bench/workspace/run.sh [build-dir]
set -euo pipefail
build=${1:-build}
bin="$build/bench/bench_ReplaceAll"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_doc() { # lines file
    awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) printf "id=%d name=item_%d value=3.14 ok\n", i, i }' > "$2"
}

measure() { # label command...
    local out
    out=$( { /usr/bin/time -f "__time %e s, peak %M KB" "${@:2}" >"$work/stdout"; } 2>&1 )
    printf "%-22s %s %s\n" "$1" "$(grep -o "__time.*" <<<"$out" | sed "s/__time //")" "$(head -c 200 "$work/stdout" | grep "^hits" || true)"
}

for lines in 150000 600000; do
    doc="$work/doc-$lines.txt"
    make_doc "$lines" "$doc"
    echo "== $lines lines, $(du -m "$doc" | cut -f1) MB (UTF-8), one hit per line"
    measure "sed -E" sed -E 's/name=([a-z]+)_([0-9]+)/\2:\1/g' "$doc"
    sed -E 's/name=([a-z]+)_([0-9]+)/\2:\1/g' "$doc" > "$work/sed.txt"
    measure "scrivo engine" "$bin" text "$doc" "$work/ours.txt" 'name=([a-z]+)_([0-9]+)' '$2:$1'
    cmp -s "$work/sed.txt" "$work/ours.txt" && echo "   same output as sed" || echo "   OUTPUT DIFFERS FROM sed"
    measure "scrivo editor" "$bin" memo "$doc" 'name=([a-z]+)_([0-9]+)' '$2:$1'
done
