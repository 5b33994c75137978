#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs the whole test suite there, so memory faults and undefined
# behaviour that pass unnoticed in a normal build stop the test that hits them.
# Not part of ./test.sh. Exit code is CTest's.
# Usage: scripts/check-sanitize.sh [ctest arguments, e.g. -R QxMemo]
# QX_TARGETS="tst_FMBar tst_FileManager" builds only those targets (and what they
# need), for a check of one area on a shared machine; pass a matching -R then.
# QX_JOBS sets the build's and the tests' parallel jobs (default: every core);
# QX_UNITY=OFF compiles file by file instead of in batches (every build's default).
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
# Code under the sanitizers runs several times slower: each test gets four
# times its time limit.
options=(-DQX_TEST_TIMEOUT_SCALE=4)
[ -n "${QX_UNITY:-}" ] && options+=(-DQX_UNITY="$QX_UNITY")
if [ ! -f build-asan/CMakeCache.txt ]; then
    flags="-fsanitize=address,undefined -fno-omit-frame-pointer"
    cmake -S . -B build-asan "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQX_BUILD_BENCHMARKS=OFF \
        -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
        -DCMAKE_MODULE_LINKER_FLAGS="$flags" >/dev/null
fi
cmake -S . -B build-asan "${options[@]}" >/dev/null
targets=()
[ -n "${QX_TARGETS:-}" ] && targets=(--target ${QX_TARGETS})
cmake --build build-asan --parallel "${QX_JOBS:-$(nproc)}" "${targets[@]}"
# Qt keeps some allocations until process exit on purpose, so leak reports are off.
# QtWebEngine's own sized-delete mismatch is let through for calls from that
# library only (cmake/AsanQtWebEngine.cpp, compiled into this build).
# The first-paint test preloads a probe library ahead of the sanitizer's runtime,
# which asks to come first; the probe replaces no allocator, so the order is let be.
export ASAN_OPTIONS="detect_leaks=0:verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# ubsan.supp holds the reports that come from inside Qt's headers.
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$PWD/scripts/ubsan.supp${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export QT_QPA_PLATFORM=offscreen
# QtTest's own limit on one test function (five minutes) grows the same way.
export QTEST_FUNCTION_TIMEOUT=$((4 * 300 * 1000))
cd build-asan
status=0
ctest --output-on-failure --parallel "${QX_JOBS:-$(nproc)}" "$@" || status=$?
exit "$status"
