#!/usr/bin/env bash
# Console capture of `seq` into the message list beside `seq > /dev/null`,
# the CPU this process uses while a child sleeps, and the explorer's file
# list on a folder of many files beside `ls -f`; full size and a quarter.
# Usage: bench/workspace/run_console.sh [build-dir]
set -euo pipefail
build=${1:-build}
bin="$build/bench/bench_ConsoleCapture"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() { # label command...
    local out
    out=$( { /usr/bin/time -f "__time %e s, peak %M KB" "${@:2}" >"$work/stdout"; } 2>&1 )
    printf "%-28s %s\n" "$1" "$(grep -o "__time.*" <<<"$out" | sed "s/__time //")"
    grep -v "^$" "$work/stdout" | sed 's/^/    /' || true
}

for n in 500000 2000000; do
    echo "== seq 1 $n ($(seq 1 "$n" | wc -c) bytes)"
    measure "seq > /dev/null" sh -c "seq 1 $n > /dev/null"
    measure "captured into the list" "$bin" capture "$n"
done

echo "== idle: a child sleeping 2 s"
measure "capture of sleep 2" "$bin" idle 2

for n in 25000 100000; do
    folder="$work/files-$n"
    mkdir "$folder"
    (cd "$folder" && seq -f "file-%06g.txt" 1 "$n" | xargs touch)
    sync
    echo "== folder of $n files"
    measure "ls -f | wc -l" sh -c "ls -f '$folder' | wc -l"
    measure "file list" "$bin" listing "$folder"
done
