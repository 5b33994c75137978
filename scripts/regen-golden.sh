#!/usr/bin/env bash
# Rewrites the golden references under tests/ on purpose, after a change
# that alters them. The tests compare only; when an output differs from its
# reference they fail and leave the output in BUILD/golden-actual/. This
# script runs those tests and copies what they left over the references.
# Review `git diff tests/` before committing: the tests pass again only on the
# next run, against the references you kept.
# Usage: scripts/regen-golden.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rm -rf "$build/golden-actual"
cmake --build "$build" --parallel "${QX_JOBS:-4}" >/dev/null
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest -R 'tst_QxScanner|tst_SyntaxReader|tst_QxMemoFold' >/dev/null) || true
if [ ! -d "$build/golden-actual" ]; then
    echo "Every reference matches its test's output."
    exit 0
fi
cp -rv "$build/golden-actual/." .
git status --short -- tests
