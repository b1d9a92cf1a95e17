#!/bin/sh
# Runs a Windows program under Wine inside the test session that tools/session.sh prepared
# (its Xvfb display, its own Wine prefix and a running wineserver).
if [ -z "$WINEPREFIX" ] || [ -z "$DISPLAY" ]; then
    echo "wine-run.sh: no test session (WINEPREFIX/DISPLAY unset); run through 'make test'" >&2
    exit 1
fi
export WINEDEBUG=${WINEDEBUG:--all}
exec wine "$@"
