#!/usr/bin/env bash
# Installs what is missing, builds, and starts Scrivo with the given files.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh >/dev/null
if [ -x build/bin/scrivo ]; then
    exec build/bin/scrivo "$@"
fi
echo "Scrivo has no main window yet: the build succeeded, but there is nothing to start."
exit 0
