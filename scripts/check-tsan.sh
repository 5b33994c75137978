#!/usr/bin/env bash
# Builds the tests whose code runs on more than one thread with
# ThreadSanitizer into build-tsan/ and runs them there, so a data race in our
# code stops the test that shows it. Qt itself is not built with the
# sanitizer: reports from inside Qt's own libraries are suppressed
# (scripts/tsan.supp), a report whose racing access is in our code fails.
# Not part of ./test.sh or CI (it takes too long there).
# Usage: scripts/check-tsan.sh [ctest arguments, e.g. -R SpellChecker]
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
# The tests that start threads: the parallel HTML export and fold shifts, the
# search in files, the spell checker's engine thread, the update check, the
# remote session's connect thread, the FTP client against a server thread
# and Zip, which deflates small files ahead on worker threads.
tests=(tst_QxHtmlExport tst_QxMemoExport tst_QxMemoFold tst_QxMemoFoldRows
       tst_SearchInFiles tst_AdvancedSearch tst_SearchInMainWindow
       tst_SpellChecker tst_SpellInMainWindow tst_WebForm
       tst_FtpClient tst_FtpFaults tst_RemoteSites tst_ZipPacker)
if [ ! -f build-tsan/CMakeCache.txt ]; then
    flags="-fsanitize=thread -fno-omit-frame-pointer"
    cmake -S . -B build-tsan "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQX_BUILD_BENCHMARKS=OFF \
        -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
        -DCMAKE_MODULE_LINKER_FLAGS="$flags" >/dev/null
fi
cmake --build build-tsan --parallel "${QX_JOBS:-$(nproc)}" --target "${tests[@]}"
# halt_on_error: the first report ends the test, so ctest shows it failed.
# ignore_noninstrumented_modules: a memmove, realloc or pthread call made from
# inside Qt or glib (not built with the sanitizer) is not checked, as their
# own accesses are not; the locks and waits they take still order ours.
# die_after_fork=0: QProcess forks while Qt's threads run; the child only
# execs, yet the sanitizer would end the test at the next thread it starts.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:die_after_fork=0:suppressions=$PWD/scripts/tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
export QT_QPA_PLATFORM=offscreen
cd build-tsan
regex="^($(IFS='|'; echo "${tests[*]}"))\$"
status=0
ctest --output-on-failure --parallel "${QX_JOBS:-$(nproc)}" -R "$regex" "$@" || status=$?
exit "$status"
