#!/usr/bin/env bash
# Long soak of the editor control's random editing sessions
# (tests/editorwidget/tst_QxMemoSessions): runs the sessions of one seed
# stream in batches until the time is up, on one core. A fault is shrunk to
# a short script printed as a test-table row; a crash or a hang is noted with
# its session and the soak goes on from the next one. Not part of ./test.sh.
#
# Usage: scripts/soak-editor.sh STREAM [MINUTES] [FIRST]
#   STREAM   seed stream (a number; sessions are stream:1, stream:2, ...)
#   MINUTES  how long to run (default 10)
#   FIRST    first session of the stream (default 1)
# QX_SESSION_SHRINK_MS bounds the shrinking of each fault (default 20000);
# QX_SESSION_ASTRAL=0 types no characters outside the Basic Multilingual Plane.
# The log goes to build/soak-editor-STREAM.log; the exit code is 0 when
# nothing was found.
set -uo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
    sed -n '2,17p' "$0" >&2
    exit 2
fi
stream=$1
minutes=${2:-10}
next=${3:-1}
binary=build/tests/tst_QxMemoSessions
if [ ! -x "$binary" ]; then
    cmake --build build --parallel 1 --target tst_QxMemoSessions >/dev/null || exit 2
fi
log=build/soak-editor-$stream.log
: >"$log"
batch=200
deadline=$(( $(date +%s) + minutes * 60 ))
sessions=0
faults=0
crashes=0
out=$(mktemp)
trap 'rm -f "$out"' EXIT
while [ "$(date +%s)" -lt "$deadline" ]; do
    status=0
    # A batch may run longer than the test library's five minutes per test
    # function on a busy machine; the watchdog and `timeout` bound it instead.
    QT_QPA_PLATFORM=offscreen QTEST_FUNCTION_TIMEOUT=1800000 QX_SESSION_STREAM=$stream QX_SESSION_FIRST=$next \
        QX_SESSION_COUNT=$batch QX_SESSION_KEEP_GOING=1 QX_SESSION_SHRINK_MS=${QX_SESSION_SHRINK_MS:-20000} \
        timeout --kill-after=10 1800 "$binary" randomSessions >"$out" 2>&1 || status=$?
    started=$(grep -c '^SESSION ' "$out")
    found=$(grep -c '^FAULT ' "$out")
    grep -v '^SESSION \|^PASS \|^Totals\|^\*\*\*\|^Config\|^QStandardPaths' "$out" >>"$log"
    faults=$((faults + found))
    if grep -q '^SESSIONS RUN' "$out"; then
        sessions=$((sessions + started))
        next=$((next + batch))
    else
        # A crash or a hang ended the batch: the last session started is the culprit.
        last=$(grep '^SESSION ' "$out" | tail -n 1 | awk '{print $3}')
        last=${last:-$next}
        echo "CRASH OR HANG in session $stream:$last (exit $status)" | tee -a "$log"
        crashes=$((crashes + 1))
        sessions=$((sessions + started))
        next=$((last + 1))
    fi
    echo "$(date +%T) stream $stream: $sessions sessions, $faults faults, $crashes crashes or hangs" >&2
done
echo "stream $stream: $sessions sessions run, $faults faults, $crashes crashes or hangs (log: $log)"
[ "$faults" -eq 0 ] && [ "$crashes" -eq 0 ]
