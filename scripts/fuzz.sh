#!/usr/bin/env bash
# Runs the fuzz targets of tests/fuzz/ (fuzz_<Reader>.cpp, seeds in
# corpus/<Reader>/) for longer than CTest does.
#
# When clang++ can build with -fsanitize=fuzzer, the targets are built with
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer into build-fuzz/
# and each runs with coverage feedback; what it finds that is new goes to
# build-fuzz/tests/fuzz/corpus/<Reader>/. Otherwise (or when clang cannot
# build the project) the targets of build/ run with their seeded mutation
# runner. Inputs that crash, hang or take too much memory are written to
# build-fuzz/artifacts/ (or build/fuzz-artifacts/) as fuzz_<Reader>-crash-*,
# -timeout-* or -oom-*; keep one as a regression case in
# tests/fuzz/corpus/<Reader>/ once its fault is mended.
#
# Usage: scripts/fuzz.sh [-t SECONDS] [-e libfuzzer|mutation] [READER...]
#   -t  seconds per target (default 60)
#   -e  the engine (default: libfuzzer when clang builds it, else mutation)
#   READER: MacroHolder, SyntaxFile, FtpReplyReader, ... (default: every target)
# A target replays an input given as a file: build-fuzz/tests/fuzz_<Reader> FILE
# Exit status 1 when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=60
engine=
while getopts "t:e:" opt; do
    case $opt in
    t) seconds=$OPTARG ;;
    e) engine=$OPTARG ;;
    *) sed -n '2,20p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))

readers=("$@")
if [ ${#readers[@]} -eq 0 ]; then
    for src in tests/fuzz/fuzz_*.cpp; do
        name=$(basename "$src" .cpp)
        readers+=("${name#fuzz_}")
    done
fi
targets=()
for r in "${readers[@]}"; do targets+=("fuzz_$r"); done
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

libfuzzer_works() {
    command -v clang++ >/dev/null || return 1
    local dir status=0
    dir=$(mktemp -d)
    printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }\n' \
        >"$dir/probe.cpp"
    { clang++ -fsanitize=fuzzer,address,undefined "$dir/probe.cpp" -o "$dir/probe" \
        && "$dir/probe" -runs=1; } >/dev/null 2>&1 || status=1
    rm -rf "$dir"
    return $status
}

# Configures and builds the targets for an engine; sets build and artifacts.
build_for() {
    case $1 in
    libfuzzer)
        build=build-fuzz
        artifacts=$root/build-fuzz/artifacts
        if [ ! -f $build/CMakeCache.txt ]; then
            local flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
            cmake -S . -B $build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
                -DCMAKE_CXX_COMPILER=clang++ -DQX_BUILD_BENCHMARKS=OFF -DQX_LIBFUZZER=ON \
                -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
                >/dev/null || return 1
        fi
        ;;
    mutation)
        build=build
        artifacts=$root/build/fuzz-artifacts
        if [ ! -f $build/CMakeCache.txt ]; then
            cmake -S . -B $build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || return 1
        fi
        ;;
    *)
        echo "unknown engine $1 (libfuzzer or mutation)" >&2
        exit 2
        ;;
    esac
    cmake --build $build --parallel "${QX_JOBS:-$(nproc)}" --target "${targets[@]}"
}

if [ -n "$engine" ]; then
    build_for "$engine"
elif libfuzzer_works && build_for libfuzzer; then
    engine=libfuzzer
else
    echo "== no libFuzzer build here; the seeded mutation runner runs instead" >&2
    engine=mutation
    build_for mutation
fi

mkdir -p "$artifacts"
# Qt keeps some allocations until exit on purpose; ubsan.supp holds Qt's own reports.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/scripts/ubsan.supp${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export QT_QPA_PLATFORM=offscreen
failed=()
for r in "${readers[@]}"; do
    args=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -artifact_prefix="$artifacts/fuzz_$r-")
    [ -f "tests/fuzz/dicts/$r.dict" ] && args+=(-dict="$root/tests/fuzz/dicts/$r.dict")
    corpus=()
    if [ $engine = libfuzzer ]; then
        mkdir -p "$build/tests/fuzz/corpus/$r"
        corpus+=("$build/tests/fuzz/corpus/$r")
    fi
    corpus+=("tests/fuzz/corpus/$r")
    echo "== fuzz_$r: $engine, $seconds s"
    if ! "$build/tests/fuzz_$r" "${args[@]}" "${corpus[@]}" 2>"$artifacts/fuzz_$r.log"; then
        tail -n 40 "$artifacts/fuzz_$r.log"
        failed+=("$r")
    else
        tail -n 2 "$artifacts/fuzz_$r.log"
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "Found faults in: ${failed[*]} (inputs and logs in $artifacts)"
    exit 1
fi
echo "Nothing found."
