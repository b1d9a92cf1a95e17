#!/bin/bash
# Key press to the preview editor at rest on the display, against the selection overlay of the
# same program in the same run: at 1920 x 1080 and at 3840 x 2160, each on a screen of its own.
#
#   bench/editor_open.sh [WIN_BUILD_DIR] [RUNS]     (default build/win, 10 later runs)
#
# Each size runs inside tools/session.sh (own Xvfb display and Wine prefix); a full-screen
# backdrop stands for a desktop. Velkaro starts into the notification area with the preview as
# its only output and one hotkey per mode: Print Screen captures the whole screen
# ("Bildschirm") into the editor, Ctrl+Print Screen opens the selection overlay ("Auswahl").
# Both are timed from outside by one X client (overlay_open_watch.c settle): from the key press
# sent through XTest to the moment the editor's window (the overlay's screen-sized window) is
# mapped and its pixels have stopped changing, once they have not changed for 150 ms (the 150 ms
# not counted). The editor is closed with Alt+F4 (its close box: the capture is dropped), the
# overlay with Escape; the next run waits until the window has left the display.
# The editor's first opening after the start is timed on its own; the later ones and the
# overlay's alternate run by run. One line per size,
#   editor_open WxH first_ms=A later_ms=B overlay_ms=C ratio=R     R = B / C (medians)
# the 3840 x 2160 line first and the 1920 x 1080 line last.
# A benchmark that cannot run says why on its last line and ends with a non-zero code.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/win}")
runs=${2:-10}
quiet_ms=150

if [ -z "${VELKARO_BENCH_IN_SESSION:-}" ]; then
    export VELKARO_BENCH_IN_SESSION=1
    lines=()
    for screen in 1920x1080 3840x2160; do
        out=$(mktemp /tmp/velkaro_editor_open.XXXXXX)
        VELKARO_SCREEN=$screen "$root/tools/session.sh" "$build/../bench-editor-prefix" "$0" "$build" "$runs" \
            2>&1 | grep -v '^Preparing a fresh Wine prefix' | tee "$out"
        last=$(tail -n 1 "$out")
        rm -f "$out"
        case $last in
        "editor_open $screen "*) lines+=("$last") ;;
        *) echo "editor_open: cannot run at $screen: ${last:-no output}"; exit 2 ;;
        esac
    done
    printf '%s\n' "${lines[1]}" "${lines[0]}"
    exit 0
fi

cannot() { [ -n "${DISPLAY:-}" ] && import -window root /tmp/editor_open_failure.png; echo "editor_open: cannot run: $*"; exit 2; }
trap 'echo "editor_open: cannot run: failed at line $LINENO"; [ -n "${DISPLAY:-}" ] && { import -window root /tmp/editor_open_failure.png; xwininfo -root -tree > /tmp/editor_open_failure.txt; } || true' ERR

for tool in gcc bc xdpyinfo xdotool wine x86_64-w64-mingw32-g++-posix; do
    command -v "$tool" >/dev/null 2>&1 || cannot "$tool is missing (make bench installs it)"
done
exe=$build/bin/Velkaro.exe
[ -f "$exe" ] || cannot "no $exe (make bench builds it)"
work=$(mktemp -d /tmp/velkaro_editor_open.XXXXXX)
watch=$work/watch
gcc -O2 -o "$watch" "$root/bench/overlay_open_watch.c" -lX11 -lXtst -lXdamage ||
    cannot "the X watcher does not build (libx11-dev, libxtst-dev, libxdamage-dev)"
probe=$work/probe.exe
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -municode -static -o "$probe" "$root/bench/capture_to_file_probe.cpp" -lgdi32 -luser32

. "$root/bench/quiet_start.sh"
store_quiet_start
set_value Preview Show 1
for output in File Word Clipboard Email Anwendung; do set_value Ausgabe $output 0; done
# One hotkey per mode: Print Screen alone for "Bildschirm" (row 3), with Ctrl for "Auswahl"
# (row 5); the other rows keep their digits, which nobody types here.
set_value Aktivierung Mode 2
set_value 3Key Key Druck
set_value 5Key Key Druck
set_value 5Key Ctrl 1

wine "$probe" backdrop >/dev/null 2>&1 &
backdrop=$!
trap 'kill $backdrop ${velkaro:-} 2>/dev/null || true' EXIT
for _ in $(seq 200); do [ "$("$watch" count)" -ge 1 ] && break; sleep 0.05; done
base=$("$watch" count)
[ "$base" -ge 1 ] || cannot "the backdrop did not appear"
geometry=$(xdpyinfo | awk '/dimensions:/ {print $2}')
# The pointer over the backdrop, a Wine window: the keys typed go to Wine.
xdotool mousemove $(( ${geometry%x*} / 8 )) $(( ${geometry#*x} / 8 ))

wine "$exe" >/dev/null 2>&1 &
velkaro=$!
# It starts hidden in the notification area; once its tray window exists, its start is given a
# moment to end.
for _ in $(seq 600); do
    xwininfo -root -tree 2>/dev/null | grep -q '"PicTray": ("velkaro.exe"' && break
    sleep 0.05
done
sleep 2

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
echo "screen $geometry, first capture and $runs later runs each"

# Without a window manager the keyboard focus may be left nowhere when a window closes; the
# backdrop, a Wine window, takes it before each press.
focus_backdrop() { xdotool search --name '^Backdrop$' windowfocus 2>/dev/null || true; }
editor_shown() { xdotool search --onlyvisible --name '^Vorschau$' 2>/dev/null | head -n 1; }
close_editor() {  # Alt+F4 on the editor until it has left the display
    for _ in 1 2 3; do
        local editor
        editor=$(editor_shown)
        [ -z "$editor" ] && return 0
        xdotool windowfocus "$editor" 2>/dev/null || true
        xdotool key --window "$editor" alt+F4
        for _ in $(seq 100); do
            [ -z "$(editor_shown)" ] && return 0
            sleep 0.05
        done
    done
    cannot "the editor did not close"
}
close_overlay() {  # Escape (held: Velkaro polls its keys) until only the backdrop is left
    for _ in 1 2 3; do
        xdotool keydown Escape
        sleep 0.1
        xdotool keyup Escape
        "$watch" down-to "$base" 5000 >/dev/null && return 0
    done
    cannot "the overlay did not close"
}
# A press that opened nothing in 30 s (its key lost on a busy machine) is pressed once more and
# timed from the second press.
press() {
    for _ in 1 2; do
        focus_backdrop
        "$watch" settle "$@" "$quiet_ms" 30000 && return 0
    done
    return 1
}
open_editor() { press Print window; }
open_overlay() { press Control_L+Print screen; }

first=$(open_editor) || cannot "the editor did not open"
close_editor
sleep 0.3
# The overlay's first opening is not counted: it is not what this compares.
open_overlay >/dev/null || cannot "the overlay did not open"
close_overlay

: >"$work/editor.txt"
: >"$work/overlay.txt"
for i in $(seq "$runs"); do
    sleep 0.3
    open_editor >>"$work/editor.txt" || cannot "the editor did not open in run $i"
    close_editor
    sleep 0.3
    open_overlay >>"$work/overlay.txt" || cannot "the overlay did not open in run $i"
    close_overlay
    echo "run $i: editor $(tail -n 1 "$work/editor.txt") ms, overlay $(tail -n 1 "$work/overlay.txt") ms"
done

median() { sort -n "$1" | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
later=$(median "$work/editor.txt")
overlay_ms=$(median "$work/overlay.txt")
echo "load before: $load_before; after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "editor first ms:  $first"
echo "editor later ms:  $(tr '\n' ' ' <"$work/editor.txt")"
echo "overlay ms:       $(tr '\n' ' ' <"$work/overlay.txt")"
rm -rf "$work"
ratio() { echo "scale=3; $1 / $2" | bc | sed 's/^\./0./'; }
echo "editor_open ${geometry} first_ms=${first} later_ms=${later} overlay_ms=${overlay_ms} ratio=$(ratio "$later" "$overlay_ms")"
