#!/bin/bash
# Key press to selection overlay on the display: Velkaro in mode "Auswahl" against Flameshot's
# `flameshot gui`, on a 1920 x 1080 screen of their own.
#
#   bench/overlay_open.sh [WIN_BUILD_DIR] [RUNS]     (default build/win, 10 later runs)
#
# Runs itself inside tools/session.sh (own Xvfb display and Wine prefix). A full-screen backdrop
# stands for a desktop. Both programs are timed from outside by one X client
# (overlay_open_watch.c): for Velkaro from a Print Screen press sent through XTest to the
# MapNotify of its screen-sized overlay, for Flameshot (its daemon running under dbus-launch)
# from the start of `flameshot gui` to the MapNotify of its screen-sized window. Each overlay is
# closed with Escape, and the next run waits until it has left the display.
# Velkaro's first capture after its start is timed on its own; the later ones and Flameshot's
# alternate run by run. The last line is
#   overlay_open 1920x1080 first_ms=A later_ms=B flameshot_ms=C ratio=R     R = B / C (medians)
# A benchmark that cannot run says why on its last line and ends with a non-zero code.
set -euo pipefail
cannot() { [ -n "${DISPLAY:-}" ] && import -window root /tmp/overlay_open_failure.png; echo "overlay_open: cannot run: $*"; exit 2; }
trap 'echo "overlay_open: cannot run: failed at line $LINENO"; [ -n "${DISPLAY:-}" ] && { import -window root /tmp/overlay_open_failure.png; xwininfo -root -tree > /tmp/overlay_open_failure.txt; } || true' ERR
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/win}")
runs=${2:-10}

if [ -z "${VELKARO_BENCH_IN_SESSION:-}" ]; then
    export VELKARO_BENCH_IN_SESSION=1 VELKARO_SCREEN=1920x1080
    exec "$root/tools/session.sh" "$build/../bench-overlay-prefix" "$0" "$build" "$runs"
fi

for tool in flameshot dbus-launch gcc bc xdpyinfo wine x86_64-w64-mingw32-g++-posix; do
    command -v "$tool" >/dev/null 2>&1 || cannot "$tool is missing (make bench installs it)"
done
exe=$build/bin/Velkaro.exe
[ -f "$exe" ] || cannot "no $exe (make bench builds it)"
work=$(mktemp -d /tmp/velkaro_overlay_open.XXXXXX)
watch=$work/watch
gcc -O2 -o "$watch" "$root/bench/overlay_open_watch.c" -lX11 -lXtst -lXdamage ||
    cannot "the X watcher does not build (libx11-dev, libxtst-dev, libxdamage-dev)"
probe=$work/probe.exe
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -municode -static -o "$probe" "$root/bench/capture_to_file_probe.cpp" -lgdi32 -luser32

. "$root/bench/quiet_start.sh"
store_quiet_start
set_value CapMode Mode 4
for output in File Word Clipboard Email Anwendung; do set_value Ausgabe $output 0; done

# Flameshot's own settings: no greeting, no tray icon (there is no tray on this display).
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/flameshot"
printf '[General]\nshowStartupLaunchMessage=false\ndisabledTrayIcon=true\nshowHelp=false\nshowDesktopNotification=false\n' \
    >"$XDG_CONFIG_HOME/flameshot/flameshot.ini"
eval "$(dbus-launch --sh-syntax)"
flameshot >/dev/null 2>&1 &
flameshot_daemon=$!

wine "$probe" backdrop >/dev/null 2>&1 &
backdrop=$!
trap 'kill $flameshot_daemon $backdrop ${velkaro:-} 2>/dev/null || true; kill $DBUS_SESSION_BUS_PID 2>/dev/null || true' EXIT
for _ in $(seq 200); do [ "$("$watch" count)" -ge 1 ] && break; sleep 0.05; done
base=$("$watch" count)
[ "$base" -ge 1 ] || cannot "the backdrop did not appear"
# The pointer over the backdrop, a Wine window: the keys typed go to Wine.
xdotool mousemove 960 540

wine "$exe" >/dev/null 2>&1 &
velkaro=$!
# It starts hidden in the notification area; once its tray window exists, its start is given a
# moment to end.
for _ in $(seq 600); do
    xwininfo -root -tree 2>/dev/null | grep -q '"PicTray": ("velkaro.exe"' && break
    sleep 0.05
done
sleep 2

geometry=$(xdpyinfo | awk '/dimensions:/ {print $2}')
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
echo "screen $geometry, first capture and $runs later runs each"

close_overlay() {  # Escape (held: Velkaro polls its keys) until only the backdrop is left
    for _ in 1 2 3; do
        xdotool keydown Escape
        sleep 0.1
        xdotool keyup Escape
        "$watch" down-to "$base" 5000 >/dev/null && return 0
    done
    cannot "the overlay did not close"
}
# Without a window manager the keyboard focus may be left nowhere when a window closes; the
# backdrop, a Wine window, takes it before each press.
focus_backdrop() { xdotool search --name '^Backdrop$' windowfocus 2>/dev/null || true; }

focus_backdrop
first=$("$watch" key Print 60000) || cannot "Velkaro's overlay did not open"
close_overlay
sleep 0.3

# Flameshot's first screen is not counted: libraries loaded, caches warm.
"$watch" run 30000 flameshot gui >/dev/null || cannot "Flameshot's overlay did not open"
close_overlay

: >"$work/velkaro.txt"
: >"$work/flameshot.txt"
for i in $(seq "$runs"); do
    sleep 0.3
    focus_backdrop
    "$watch" key Print 30000 >>"$work/velkaro.txt" || cannot "Velkaro's overlay did not open in run $i"
    close_overlay
    sleep 0.3
    "$watch" run 30000 flameshot gui >>"$work/flameshot.txt" || cannot "Flameshot's overlay did not open in run $i"
    close_overlay
done

median() { sort -n "$1" | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
later=$(median "$work/velkaro.txt")
flameshot_ms=$(median "$work/flameshot.txt")
echo "load before: $load_before; after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Velkaro first ms: $first"
echo "Velkaro later ms: $(tr '\n' ' ' <"$work/velkaro.txt")"
echo "Flameshot ms:     $(tr '\n' ' ' <"$work/flameshot.txt")"
rm -rf "$work"
ratio() { echo "scale=3; $1 / $2" | bc | sed 's/^\./0./'; }
echo "overlay_open ${geometry} first_ms=${first} later_ms=${later} flameshot_ms=${flameshot_ms} ratio=$(ratio "$later" "$flameshot_ms")"
