#!/usr/bin/env bash
# Configures (once) and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
# QX_WERROR=ON (as CI sets it) makes compiler warnings errors; when it is set
# it is passed on to an existing build folder too.
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQX_WERROR="${QX_WERROR:-OFF}" >/dev/null
elif [ -n "${QX_WERROR:-}" ]; then
    cmake -S . -B build -DQX_WERROR="$QX_WERROR" >/dev/null
fi
cmake --build build --parallel "$(nproc)"
