#!/usr/bin/env bash
# Checks every source file and every header of the tree on its own with clang++ (into
# build-clang/): one file at a time, with no batches and no precompiled
# headers, so a file that uses what it does not include fails here whatever
# batching a build uses, and code that only one compiler accepts shows up too.
# Each file is parsed and checked with the same flags as a build and warnings
# as errors, but no code is made and nothing is linked
# (scripts/syntax-only-compiler.sh): the programs it leaves are empty files.
# Not part of ./test.sh; CI runs it.
# Usage: scripts/check-clang.sh [-- ninja arguments, e.g. -- -k 0]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang++ >/dev/null || { echo "clang++ is not installed (apt-get install clang)" >&2; exit 1; }
command -v ninja >/dev/null || { echo "ninja is not installed (apt-get install ninja-build)" >&2; exit 1; }
# Set on every run, so an older build-clang/ made with other choices is put right.
options=(-DQX_UNITY=OFF -DQX_PCH=OFF -DQX_WERROR=ON)
if [ ! -f build-clang/CMakeCache.txt ]; then
    cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DQX_CCACHE=OFF \
        -DCMAKE_CXX_COMPILER_LAUNCHER="$PWD/scripts/syntax-only-compiler.sh" \
        -DCMAKE_CXX_LINKER_LAUNCHER="$PWD/scripts/syntax-only-compiler.sh" \
        "${options[@]}" >/dev/null
else
    cmake -S . -B build-clang "${options[@]}" >/dev/null
fi
# Files that passed are remembered beside the compiler cache (see
# scripts/syntax-only-compiler.sh); QX_CHECK_STAMPS= (empty) checks everything.
export QX_CHECK_STAMPS=${QX_CHECK_STAMPS-${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}/clang-check}
if [ -n "$QX_CHECK_STAMPS" ]; then
    mkdir -p "$QX_CHECK_STAMPS"
    find "$QX_CHECK_STAMPS" -type f -mtime +30 -delete
fi
[ "${1:-}" = "--" ] && shift
ninja -C build-clang -j "${QX_JOBS:-$(nproc)}" "$@"
# Headers on their own as well: a header that leans on what its includers
# happened to include before it fails here.
/usr/bin/env python3 scripts/check-headers.py build-clang "${QX_JOBS:-$(nproc)}"
