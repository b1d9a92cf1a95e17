#!/bin/bash
# Runs a command inside a headless Windows test session: its own Xvfb display, a fresh Wine
# prefix and one wineserver kept alive for the whole run. Everything is stopped afterwards.
#   tools/session.sh PREFIX_DIR command args...
set -u
prefix_dir=$(realpath -m "$1"); shift

. "$(dirname "$0")/xvfb.sh"
start_xvfb 90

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
# There is no window manager on this display. Wine hands its top-level windows to one all the
# same and then waits 2 s, on every hide and every close, for an answer that never comes; with
# unmanaged windows it places, stacks and activates them itself, and a window goes at once.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

# Start the RPC service (COM's running-object table) and then the desktop process, both
# detached from every output: started on demand by a test, they would inherit that test's
# output pipe and keep ctest waiting. The service first: a desktop started while the service
# manager is still busy leaves the RPC service stuck in its start.
wine net start rpcss </dev/null >/dev/null 2>&1
(wine explorer.exe /desktop </dev/null >/dev/null 2>&1 &)
sleep 1

"$@"
