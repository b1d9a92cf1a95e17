#!/bin/bash
# Runs a command in a Windows session of its own, as a user's fresh machine: its own Xvfb
# display, a new Wine prefix with its own wineserver, and the release's portable zip unpacked
# into a folder whose path has a blank and an umlaut. So the release tests run beside the other
# Windows tests without sharing a desktop, a registry or installed files with them.
#   fresh_session.sh DIST_DIR command args...
set -u
dist=$1; shift
tools=$(cd "$(dirname "$0")/../../tools" && pwd)

. "$tools/xvfb.sh"
start_xvfb 140

export WINEPREFIX=$PWD/wineprefix-release WINEDEBUG=-all WINEARCH=win64
# No .desktop files in the build machine's menus for the shortcuts the installer makes, and no
# sound driver (there is no sound card to complain about).
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe,winealsa.drv="
cleanup() {
    wineserver -k >/dev/null 2>&1
    kill $xvfb_pid 2>/dev/null
    wait $xvfb_pid 2>/dev/null
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT INT TERM

rm -rf "$WINEPREFIX"
wineserver -p >/dev/null 2>&1 &
wineboot -i >/dev/null 2>&1
# No crash dialogs waiting for a click; Wine's windows unmanaged, as in the other test sessions
# (there is no window manager to wait for).
cat >"$WINEPREFIX/drive_c/session.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
REG
wine regedit /S 'C:\session.reg' </dev/null >/dev/null 2>&1
rm -f "$WINEPREFIX/drive_c/session.reg"

portable="$WINEPREFIX/drive_c/Werkzeuge für unterwegs"
mkdir -p "$portable"
unzip -q "$dist"/Velkaro-*-portable.zip -d "$portable" || exit 1

"$@"
