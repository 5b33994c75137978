#!/bin/sh
# Regenerates the scanner and token golden dumps on purpose.
# Usage: tests/editor/regen-scan-golden.sh [BUILD_DIR]   (default: build)
# Each reference/scan-golden/NAME.txt dumps the sample text of data/Syntax/NAME.syx
# (the first line names the file). Review the diff before keeping it.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build"}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
cmake --build "$build" --target qxmemo-export >/dev/null 2>&1 || cmake --build "$build" --target qxmemo-export
tool="$build/bin/qxmemo-export"
refs="$root/tests/editor/reference/scan-golden"
mkdir -p "$refs"
for name in HTML CPP Pascal; do
    src="data/Syntax/$name.syx"
    if [ ! -f "$root/$src" ]; then
        echo "skipped $name: no $src" >&2
        continue
    fi
    out="$refs/$name.txt"
    { echo "# syntax: $src"; "$tool" --sample --dump --syntax "$root/$src"; } > "$out.tmp"
    mv "$out.tmp" "$out"
    echo "wrote $out"
done
