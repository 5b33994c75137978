#!/usr/bin/env bash
# Installs the build (build/, built already) into a scratch prefix and starts
# the installed Scrivo offscreen with an empty home: it must find its shipped
# data beside itself (share/scrivo/data) and make the user's data folder from
# it, and load its browser module (lib/scrivo) for the start page. The desktop
# entries are validated too. Not part of ./test.sh.
# Usage: scripts/check-install.sh [prefix]   (default: a fresh temporary folder)
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=${1:-$scratch/prefix}
cmake --install build --prefix "$prefix" >/dev/null
programs=(scrivo ruleforge homeshift scrivo-tidy)
# The second browser control's helper, when the build made it.
[ -x build/bin/scrivo-webkit ] && programs+=(scrivo-webkit)
for program in "${programs[@]}"; do
    [ -x "$prefix/bin/$program" ] || { echo "missing: $prefix/bin/$program" >&2; exit 1; }
done
module="$prefix/lib/scrivo/scrivo-browser.so"
[ -f "$module" ] || { echo "missing: $module" >&2; exit 1; }
desktop-file-validate "$prefix"/share/applications/scrivo.desktop \
    "$prefix"/share/applications/ruleforge.desktop
for icon in scrivo ruleforge; do
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || { echo "missing icon: $icon" >&2; exit 1; }
done

# A fresh home, away from the source tree: only the installed data can serve.
home=$scratch/home
mkdir -p "$home" "$scratch/run"
chmod 700 "$scratch/run"
settings="$home/.config/Qx Scrivo/Scrivo.ini"
(cd "$scratch" && exec env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$scratch/run" \
    QT_QPA_PLATFORM=offscreen "$prefix/bin/scrivo" >"$scratch/log" 2>&1) &
pid=$!
for _ in $(seq 1 300); do
    [ -f "$settings" ] && [ -d "$home/.config/Qx Scrivo/Language" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
status=0
if [ -f "$settings" ] && [ -d "$home/.config/Qx Scrivo/Language" ]; then
    echo "installed Scrivo made its user data folder from $prefix/share/scrivo/data"
else
    echo "installed Scrivo did not make its user data folder; its output:" >&2
    cat "$scratch/log" >&2
    status=1
fi
# A first start shows the start page: the program loads its browser module
# from the installation once the window is painted.
for _ in $(seq 1 300); do
    grep -qF "$module" "/proc/$pid/maps" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if grep -qF "$module" "/proc/$pid/maps" 2>/dev/null; then
    echo "installed Scrivo loaded its browser module from $module"
else
    echo "installed Scrivo did not load its browser module $module; its output:" >&2
    cat "$scratch/log" >&2
    status=1
fi
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
exit "$status"
