#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Scrivo need.
# Quiet and quick when everything is there; runs apt-get update only when
# something is missing.
set -euo pipefail

packages=(
    # build
    g++ cmake ninja-build ccache pkg-config lld
    # the second compiler CI builds with (scripts/check-clang.sh)
    clang
    # libraries
    qt6-base-dev libqt6svg6 libicu-dev libbenchmark-dev libpcre2-dev
    # HTML clean-up and validation; the program is the reference in its tests
    libtidy-dev tidy
    # headless tests and rendering
    fonts-dejavu-core
    # print output checked through rendered PDF pages
    poppler-utils
    # window placement checked on a virtual display with a window manager
    xvfb openbox xdotool x11-utils
    # FTP client and stored passwords; the FTP tests' server and the benchmark's anchor
    libssl-dev libgcrypt20-dev openssl proftpd-core proftpd-mod-crypto curl lftp
    # zip archives (add-ons, the file manager's Zip and Unzip); Debian's zip
    # and unzip write and check archives in the tests and are the benchmark's
    # peers; 7-Zip reads the AES archives back
    libzip-dev zlib1g-dev libdeflate-dev zip unzip p7zip-full
    # previews, start page and the browser tab
    qt6-webengine-dev
    # the second preview's engine, run by the helper program scrivo-webkit
    libwebkit2gtk-4.1-dev
    # the start page's update check over HTTP
    libcurl4-openssl-dev
    # spell checking through an ispell-protocol child
    hunspell hunspell-en-us
    # the in-process speller engine (its hunspell back-end reads hunspell-en-us)
    libenchant-2-dev
    # local web-server folder in the preview tests
    python3
    # the whole-program benchmark's peers: search in files, peak memory
    ripgrep time
    # the desktop entries' check (desktop-file-validate)
    desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
# Another package manager may hold the lock (an unattended upgrade, a second
# build): wait for it rather than fail.
apt_wait=(-o DPkg::Lock::Timeout=600)
$sudo apt-get "${apt_wait[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get "${apt_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
