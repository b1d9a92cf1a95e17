#!/bin/bash
# The preview editor as a user sees it, from two builds of the program, compared pixel for
# pixel at 96 and at 144 DPI:
#
#   tests/editor/editor_look_compare.sh OLD_EXE NEW_EXE [OUT_DIR]     (OUT_DIR default /tmp/editor_look)
#
# Each DPI runs inside tools/session.sh (own Xvfb display and Wine prefix, LogPixels set). On a
# fixed full-screen backdrop each program in turn starts into the notification area with the
# preview as its only output, captures the whole screen with Print Screen and shows it in the
# editor; once the editor's pixels have rested for 3 s (a loaded machine may pause a drawing window for a moment) its window is written to
# OUT_DIR/editor-DPI-old.png and -new.png, the editor is closed and the program ended. The
# pixels differing between the two are counted (ImageMagick compare, AE); the last line is
#   editor_look 96dpi differing=N 144dpi differing=M
# and the exit code is 0 only when both are 0.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
old=$(realpath "$1")
new=$(realpath "$2")
out=$(realpath -m "${3:-/tmp/editor_look}")

if [ -z "${VELKARO_LOOK_IN_SESSION:-}" ]; then
    mkdir -p "$out"
    result="editor_look"
    status=0
    for dpi in 96 144; do
        VELKARO_LOOK_IN_SESSION=$dpi "$root/tools/session.sh" "$root/build/look-compare-prefix" "$0" "$old" "$new" "$out" |
            grep -v '^Preparing a fresh Wine prefix' || true
        for side in old new; do
            [ -f "$out/editor-$dpi-$side.png" ] || { echo "editor_look: no picture of the $side editor at $dpi DPI"; exit 2; }
        done
        differing=$(compare -metric AE "$out/editor-$dpi-old.png" "$out/editor-$dpi-new.png" "$out/editor-$dpi-diff.png" 2>&1 || true)
        result="$result ${dpi}dpi differing=$differing"
        [ "$differing" = 0 ] || status=1
    done
    echo "$result"
    exit $status
fi

dpi=$VELKARO_LOOK_IN_SESSION
work=$(mktemp -d /tmp/velkaro_look.XXXXXX)
trap 'kill ${backdrop:-} ${velkaro:-} 2>/dev/null || true; rm -rf "$work"' EXIT
gcc -O2 -o "$work/watch" "$root/bench/overlay_open_watch.c" -lX11 -lXtst -lXdamage
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -municode -static -o "$work/probe.exe" "$root/bench/capture_to_file_probe.cpp" -lgdi32 -luser32

wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
. "$root/bench/quiet_start.sh"
store_quiet_start
set_value CapMode Mode 2
set_value Preview Show 1
for output in File Word Clipboard Email Anwendung; do set_value Ausgabe $output 0; done

wine "$work/probe.exe" backdrop >/dev/null 2>&1 &
backdrop=$!
for _ in $(seq 400); do [ "$("$work/watch" count)" -ge 1 ] && break; sleep 0.05; done
xdotool mousemove 5 1070

for side in old new; do
    exe=$old
    [ $side = new ] && exe=$new
    # The editor opens where the previous one was closed: both at the same place.
    wine reg delete 'HKCU\Software\Velkaro\WindowPos' /v PreviewTop /f >/dev/null 2>&1 || true
    wine "$exe" >/dev/null 2>&1 &
    velkaro=$!
    for _ in $(seq 600); do
        xwininfo -root -tree 2>/dev/null | grep -q '"PicTray": ("velkaro.exe"' && break
        sleep 0.05
    done
    sleep 2
    xdotool search --name '^Backdrop$' windowfocus 2>/dev/null || true
    "$work/watch" settle Print window 3000 90000 >/dev/null
    editor=$(xdotool search --onlyvisible --name '^Vorschau$' | head -n 1)
    import -window "$editor" "$out/editor-$dpi-$side.png"
    xdotool windowfocus "$editor" 2>/dev/null || true
    xdotool key --window "$editor" alt+F4
    for _ in $(seq 100); do
        [ -z "$(xdotool search --onlyvisible --name '^Vorschau$' 2>/dev/null)" ] && break
        sleep 0.05
    done
    kill $velkaro 2>/dev/null || true
    wait $velkaro 2>/dev/null || true
    velkaro=
    sleep 2
done
