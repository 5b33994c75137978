#!/usr/bin/env bash
# Builds everything a second time with clang++ into build-clang/, so code that
# only one compiler accepts shows up. Not part of ./test.sh.
# Usage: scripts/check-clang.sh [-- ninja arguments, e.g. -- -k 0]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang++ >/dev/null || { echo "clang++ is not installed (apt-get install clang)" >&2; exit 1; }
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
# QX_WERROR=ON (as CI sets it) makes compiler warnings errors here too.
if [ ! -f build-clang/CMakeCache.txt ]; then
    cmake -S . -B build-clang "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DQX_WERROR="${QX_WERROR:-OFF}" >/dev/null
elif [ -n "${QX_WERROR:-}" ]; then
    cmake -S . -B build-clang -DQX_WERROR="$QX_WERROR" >/dev/null
fi
cmake --build build-clang --parallel "${QX_JOBS:-$(nproc)}" "$@"
