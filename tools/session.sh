#!/bin/bash
# Runs a command inside a headless Windows test session: its own Xvfb display, a fresh Wine
# prefix and one wineserver kept alive for the whole run. Everything is stopped afterwards.
#   tools/session.sh PREFIX_DIR command args...
set -u
prefix_dir=$(realpath -m "$1"); shift

# A free display number: no lock file and no socket.
display=90
while [ -e /tmp/.X$display-lock ] || [ -e /tmp/.X11-unix/X$display ]; do display=$((display + 1)); done

Xvfb :$display -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=:$display
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$display ] && break; sleep 0.1; done

export WINEPREFIX=$prefix_dir WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
cleanup() {
    wineserver -k >/dev/null 2>&1
    kill $xvfb_pid 2>/dev/null
    wait $xvfb_pid 2>/dev/null
}
trap cleanup EXIT INT TERM

rm -rf "$WINEPREFIX"
mkdir -p "$(dirname "$WINEPREFIX")"
wineserver -p >/dev/null 2>&1 &
echo "Preparing a fresh Wine prefix in $WINEPREFIX on display $DISPLAY ..."
wineboot -i >/dev/null 2>&1
# Wine has no Arial; GDI and GDI+ find it through this replacement.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d 'Liberation Sans' /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' /d 'Liberation Serif' /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Courier New' /d 'Liberation Mono' /f >/dev/null 2>&1
# No crash dialogs waiting for a click in a headless run.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1

"$@"
