#!/bin/sh
# Regenerates the syntax-model golden dumps in tests/editor/reference/ on purpose.
# Usage: tests/editor/regen-syntax-golden.sh [BUILD_DIR]   (default: build)
# A reference NAME.txt dumps tests/editor/data/NAME.syx when that exists, else
# data/Syntax/NAME.syx; synfile.txt dumps the built-in model. Other files in
# the folder are left alone. Review the diff before committing it.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build"}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
cmake --build "$build" --target qxsyx >/dev/null 2>&1 || cmake --build "$build" --target qxsyx
tool="$build/bin/qxsyx"
refs="$root/tests/editor/reference"
mkdir -p "$refs"

source_of() {
    if [ -f "$root/tests/editor/data/$1.syx" ]; then
        echo "$root/tests/editor/data/$1.syx"
    elif [ -f "$root/data/Syntax/$1.syx" ]; then
        echo "$root/data/Syntax/$1.syx"
    fi
}

# The default set (the built-in model, our quirks fixture and three shipped
# files), then every further NAME.txt that has a NAME.syx.
names="synfile quirks HTML CPP Pascal"
for ref in "$refs"/*.txt; do
    [ -f "$ref" ] && names="$names $(basename "$ref" .txt)"
done
done_names=" "
for name in $names; do
    case "$done_names" in *" $name "*) continue ;; esac
    done_names="$done_names$name "
    if [ "$name" = synfile ]; then
        "$tool" dump --synfile > "$refs/synfile.txt"
        echo "wrote $refs/synfile.txt"
        continue
    fi
    src=$(source_of "$name")
    if [ -z "$src" ]; then
        echo "skipped $name: no $name.syx" >&2
        continue
    fi
    "$tool" dump "$src" > "$refs/$name.txt"
    echo "wrote $refs/$name.txt"
done
