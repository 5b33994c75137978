#!/usr/bin/env bash
# Configures (once) and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
# QX_WERROR=ON (as CI sets it) makes compiler warnings errors.
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQX_WERROR="${QX_WERROR:-OFF}" >/dev/null
fi
cmake --build build --parallel "$(nproc)"
