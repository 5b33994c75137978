#!/usr/bin/env bash
# Runs every fuzz target of tests/fuzz (each fuzz_*.cpp) for longer than the
# CTest runs do. Where clang builds libFuzzer programs: a clang build in
# build-fuzz/ with AddressSanitizer and UBSan, each target fuzzed for the
# given time from its seeds (what it finds goes to build-fuzz/corpus/<target>/,
# failing inputs to build-fuzz/crashes/<target>/). Elsewhere: the seeded
# mutation programs of build/, with as many runs as the time allows.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target ...]
#   e.g. scripts/fuzz.sh 600 fuzz_FtpReplyReader
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for src in tests/fuzz/fuzz_*.cpp; do
        targets+=("$(basename "$src" .cpp)")
    done
fi
jobs=${QX_JOBS:-3}
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

libfuzzer_builds() {
    command -v clang++ >/dev/null || return 1
    local dir rc=0
    dir=$(mktemp -d)
    printf 'extern "C" int LLVMFuzzerTestOneInput(const char *, unsigned long) { return 0; }\n' >"$dir/probe.cpp"
    clang++ -fsanitize=fuzzer "$dir/probe.cpp" -o "$dir/probe" 2>/dev/null || rc=1
    rm -rf "$dir"
    return $rc
}

failed=()
if libfuzzer_builds; then
    if [ ! -f build-fuzz/CMakeCache.txt ]; then
        cmake -S . -B build-fuzz "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_CXX_COMPILER=clang++ -DQX_FUZZ=ON -DQX_BUILD_BENCHMARKS=OFF \
            -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
            >/dev/null
    fi
    cmake --build build-fuzz --parallel "$jobs" --target "${targets[@]}"
    for target in "${targets[@]}"; do
        echo "== $target: libFuzzer for ${seconds} s"
        mkdir -p "build-fuzz/corpus/$target" "build-fuzz/crashes/$target"
        options=(-max_total_time="$seconds" -max_len=65536 -timeout=20
                 -artifact_prefix="build-fuzz/crashes/$target/")
        [ -f "tests/fuzz/$target.dict" ] && options+=(-dict="tests/fuzz/$target.dict")
        "build-fuzz/fuzz/$target" "${options[@]}" "build-fuzz/corpus/$target" \
            "tests/fuzz/corpus/$target" || failed+=("$target")
    done
else
    echo "clang++ -fsanitize=fuzzer does not build here: running the seeded mutation programs" >&2
    if [ ! -f build/CMakeCache.txt ]; then
        cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    mutation_targets=()
    for target in "${targets[@]}"; do
        mutation_targets+=("${target}_mutation")
    done
    cmake --build build --parallel "$jobs" --target "${mutation_targets[@]}"
    for target in "${targets[@]}"; do
        echo "== $target: seeded mutations for ${seconds} s"
        (cd build && "tests/${target}_mutation" --runs 2000000000 --max-seconds "$seconds" \
            --seed "${QX_FUZZ_SEED:-$RANDOM}") || failed+=("$target")
    done
fi
if [ ${#failed[@]} -gt 0 ]; then
    echo "failed: ${failed[*]}" >&2
    exit 1
fi
