#!/bin/bash
# Runs a Windows program under Wine inside the test session that tools/session.sh prepared
# (its Xvfb display, its own Wine prefix and a running wineserver).
#
# Now and then Wine ends at once without starting the program at all (no output, exit after a
# few milliseconds). Programs that report their start (the test programs write the file named
# by VELKARO_STARTED_FILE first thing) are then started once more, and the log says so. A
# program that started and failed is never run again: its failure stands.
if [ -z "$WINEPREFIX" ] || [ -z "$DISPLAY" ]; then
    echo "wine-run.sh: no test session (WINEPREFIX/DISPLAY unset); run through 'make test'" >&2
    exit 1
fi
export WINEDEBUG=${WINEDEBUG:--all}
marker=$(mktemp -u "${TMPDIR:-/tmp}/velkaro_started.XXXXXXXX")
export VELKARO_STARTED_FILE="Z:${marker//\//\\}"
trap 'rm -f "$marker"' EXIT

wine "$@"
rc=$?
if [ "$rc" -ne 0 ] && [ ! -e "$marker" ] && grep -qa VELKARO_STARTED_FILE "$1" 2>/dev/null; then
    echo "wine-run.sh: Wine did not start $(basename "$1") (exit code $rc); starting it once more" >&2
    wine "$@"
    rc=$?
fi
exit $rc
