#!/usr/bin/env bash
# Installs what is missing, builds, and starts Scrivo with the given files.
# The build's progress shows on the terminal (the first build takes several
# minutes). The web engine's start-up report shows with SCRIVO_DEBUG=1.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
echo "Building Scrivo..."
scripts/build.sh
if [ -x build/bin/scrivo ]; then
    exec build/bin/scrivo "$@"
fi
echo "Scrivo has no main window yet: the build succeeded, but there is nothing to start."
exit 0
