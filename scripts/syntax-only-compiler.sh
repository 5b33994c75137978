#!/usr/bin/env bash
# The compiler and linker launcher of the second compiler's check
# (scripts/check-clang.sh): every source file is parsed and checked
# (-fsyntax-only) with the build's own flags and warnings, but no code is made;
# an empty file stands in for each object and program so the build moves on.
# Precompiled headers are still made for real, since the checked files read them.
# With QX_CHECK_STAMPS set, files that passed before are skipped
# (scripts/check-stamps.py).
set -euo pipefail
out=""
compile=false
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
    case "${args[i]}" in
        -emit-pch) exec "$@" ;;
        -c) compile=true ;;
        -o) out=${args[i + 1]} ;;
    esac
done
here=$(cd "$(dirname "$0")" && pwd)
if $compile && [ -n "${QX_CHECK_STAMPS:-}" ]; then
    # The system's interpreter: a version manager's shim costs more than a check.
    python=/usr/bin/python3
    [ -x "$python" ] || python=python3
    "$python" "$here/check-stamps.py" "$QX_CHECK_STAMPS" "${here%/scripts}" "$@"
elif $compile; then
    "$@" -fsyntax-only
fi
[ -z "$out" ] || : >"$out"
