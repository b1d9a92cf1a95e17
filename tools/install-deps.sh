#!/bin/sh
# Installs what building, running and testing Velkaro needs on Debian, and only what is missing
# ("fuzz": also what the fuzz targets need; "bench": also what the benchmarks need). nsis and zip
# make the release files of `make dist`; unzip unpacks the portable zip for its test; osslsigncode
# and openssl sign a release (and make the signing test's certificate); python3-yaml reads the
# winget manifest in its test.
set -e
need=""
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "ok installed"; }

for p in cmake ninja-build g++ make pkg-config googletest \
         g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64 \
         wine wine64 xvfb xdotool x11-utils imagemagick libjpeg-turbo-progs libjpeg62-turbo-dev libpng-dev zlib1g-dev \
         fonts-liberation fontconfig procps scrot bc python3 python3-yaml nsis zip unzip osslsigncode openssl; do
    have_pkg "$p" || need="$need $p"
done
# The fuzz targets of the portable core are built with clang and its libFuzzer runtime.
if [ "${1:-}" = fuzz ]; then
    for p in clang libclang-rt-14-dev; do have_pkg "$p" || need="$need $p"; done
fi

# The benchmarks' peer programs and the X client that times them from outside.
if [ "${1:-}" = bench ]; then
    for p in flameshot dbus-x11 libx11-dev libxtst-dev libxdamage-dev gcc; do have_pkg "$p" || need="$need $p"; done
fi

if [ -n "$need" ]; then
    echo "Installing:$need"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO=sudo
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q --no-install-recommends $need
fi
