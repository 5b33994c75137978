#!/usr/bin/env bash
# The folder synchronisation scan beside lftp's mirror dry runs over the
# same pair of trees (5,000 files in 200 folders, a tenth differing, and a
# quarter of that), each a fresh process, best of 3; then a run of the
# upload actions and a rescan, which must find nothing to do.
# Target: each scan within 2x lftp's time.
# Usage: bench/remote/run_sync.sh [build-dir] [--files N] [--runs N]
set -euo pipefail
build=${1:-build}
shift || true
command -v lftp >/dev/null || { echo "needs lftp (scripts/install-deps.sh)" >&2; exit 1; }
command -v proftpd >/dev/null || { echo "needs proftpd (scripts/install-deps.sh)" >&2; exit 1; }
exec "$build/bench/bench_SyncScan" "$@"
