#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless under CTest.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
# glibc fills freed blocks with this byte, so a read after free gives garbage
# every run instead of only when the block happens to be reused.
export MALLOC_PERTURB_=${MALLOC_PERTURB_:-165}
cd build
ctest --output-on-failure --parallel "$(nproc)" "$@"
