#!/bin/bash
# Starts Velkaro under Wine. Without a display it starts a virtual one (Xvfb) and says so.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix-run} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
    . "$root/tools/xvfb.sh"
    start_xvfb 70
    echo "No display found: started a virtual one (Xvfb) on $DISPLAY."
    echo "Velkaro runs there. Take a screenshot of it with:"
    echo "    import -display $DISPLAY -window root velkaro.png"
fi
trap '[ -n "$xvfb_pid" ] && kill $xvfb_pid 2>/dev/null' EXIT
if [ ! -d "$WINEPREFIX" ]; then
    echo "Preparing the Wine prefix $WINEPREFIX ..."
    wineboot -i >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d 'Liberation Sans' /f >/dev/null 2>&1
fi
echo "Starting Velkaro (Ctrl+C ends it)."
wine "$root/build/win/bin/Velkaro.exe" 2>/dev/null
