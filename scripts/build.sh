#!/usr/bin/env bash
# Configures (once) and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
# With no variables set this is the build CI makes (./test.sh and ./run.sh
# call it as they are). QX_WERROR=OFF keeps compiler warnings from being errors,
# QX_BUILD_BENCHMARKS=OFF leaves the benchmarks out, QX_UNITY=OFF compiles file
# by file instead of in batches; when set, they are passed on to an existing
# build folder too. QX_JOBS sets how many compiles run at once (all cores).
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQX_WERROR="${QX_WERROR:-ON}" -DQX_BUILD_BENCHMARKS="${QX_BUILD_BENCHMARKS:-ON}" \
        -DQX_UNITY="${QX_UNITY:-ON}" >/dev/null
else
    options=()
    [ -n "${QX_WERROR:-}" ] && options+=(-DQX_WERROR="$QX_WERROR")
    [ -n "${QX_BUILD_BENCHMARKS:-}" ] && options+=(-DQX_BUILD_BENCHMARKS="$QX_BUILD_BENCHMARKS")
    [ -n "${QX_UNITY:-}" ] && options+=(-DQX_UNITY="$QX_UNITY")
    [ ${#options[@]} -eq 0 ] || cmake -S . -B build "${options[@]}" >/dev/null
fi
cmake --build build --parallel "${QX_JOBS:-$(nproc)}"
