#!/usr/bin/env bash
# A compiler launcher for the second compiler's check: every source file is
# parsed and checked (-fsyntax-only), with no code made, and an empty object
# file stands in so the build moves on. Precompiled headers are still made for
# real, since the checked files read them. Nothing is linked: the check builds
# object files only (scripts/check-clang.sh).
set -euo pipefail
out=""
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
    case "${args[i]}" in
        -emit-pch) exec "$@" ;;
        -o) out=${args[i + 1]} ;;
    esac
done
"$@" -fsyntax-only
[ -z "$out" ] || : >"$out"
