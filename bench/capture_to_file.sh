#!/bin/bash
# Key press to closed JPEG file: Velkaro in mode "Bildschirm" at quality 100 against ImageMagick's
# `import -window root -quality 100` and against `scrot -q 100`, all writing the same 1920 x 1080
# screen.
#
#   bench/capture_to_file.sh [WIN_BUILD_DIR] [RUNS]     (default build/win, 15 runs)
#
# Runs itself inside tools/session.sh (own Xvfb display and Wine prefix). A full-screen backdrop
# with gradients, panels and text stands for a desktop. Velkaro runs hidden in the notification
# area with the file output alone; a probe under Wine presses Print Screen through the input queue
# and times until the new .jpg exists (Velkaro renames a file into place only once it is complete).
# import and scrot are timed from their start to their exit. The three alternate run by run.
# After them, a probe inside Velkaro's own code (capture_stages.exe) times each stage of the path.
# Before all that, in a session of its own on a 3840 x 2160 screen, Velkaro saves PNG files
# (format 2) against `scrot` writing PNG, the two alternating in the same way.
# The last three lines are
#   capture_to_file_png 3840x2160 ratio=P    P = Velkaro's median / scrot's median, PNG at 4K
#   capture_to_file ratio=R          R = Velkaro's median / import's median
#   capture_to_file_scrot ratio=S    S = Velkaro's median / scrot's median
# A benchmark that cannot run says why on its last line and ends with a non-zero code.
set -euo pipefail
cannot() { echo "capture_to_file: cannot run: $*"; exit 2; }
trap 'echo "capture_to_file: cannot run: failed at line $LINENO"; [ -n "${DISPLAY:-}" ] && { import -window root /tmp/capture_to_file_failure.png; xwininfo -root -tree > /tmp/capture_to_file_failure.txt; }' ERR
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/win}")
runs=${2:-15}

if [ -z "${VELKARO_BENCH_IN_SESSION:-}" ]; then
    export VELKARO_BENCH_IN_SESSION=1
    # The PNG run first; its last line is printed again before the JPEG run's last two.
    png_line=$(VELKARO_SCREEN=3840x2160 VELKARO_BENCH_PHASE=png \
        "$root/tools/session.sh" "$build/../bench-png-prefix" "$0" "$build" "$runs" | tee /dev/stderr | tail -1) || true
    export VELKARO_BENCH_PNG_LINE=${png_line:-capture_to_file_png: cannot run}
    exec "$root/tools/session.sh" "$build/../bench-prefix" "$0" "$build" "$runs"
fi
png=${VELKARO_BENCH_PHASE:-}  # non-empty in the PNG run
ext=jpg
[ -n "$png" ] && ext=png

for tool in import scrot bc xdpyinfo identify compare wine x86_64-w64-mingw32-g++-posix; do
    command -v "$tool" >/dev/null 2>&1 || cannot "$tool is missing (make bench installs it)"
done
exe=$build/bin/Velkaro.exe
[ -f "$exe" ] || cannot "no $exe (make bench builds it)"
work=$(mktemp -d /tmp/velkaro_bench.XXXXXX)
probe=$work/probe.exe
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -municode -static -o "$probe" "$root/bench/capture_to_file_probe.cpp" -lgdi32 -luser32

out=$work/out
mkdir -p "$out"
winpath() { echo "Z:${1//\//\\}"; }

. "$root/bench/quiet_start.sh"
store_quiet_start
set_value SaveIndividual Val 0
set_value CapMode Mode 2
set_value Ausgabe File 1
for output in Word Clipboard Email Anwendung; do set_value Ausgabe $output 0; done
set_value Formats Folder "$(winpath "$out")"
set_value Formats Format "$([ -n "$png" ] && echo 2 || echo 0)"
set_value Formats Quality 100
set_value Formats Filename Bildschirm
set_value Formats Numbering 1
set_value Formats Zeros 3
set_value Formats Number 1
set_value Formats AddDate 0

wine "$probe" backdrop >/dev/null 2>&1 &
backdrop=$!
wine "$exe" >/dev/null 2>&1 &
velkaro=$!
trap 'kill $velkaro $backdrop 2>/dev/null || true' EXIT
sleep 2  # the backdrop painted; the probe waits for Velkaro itself

geometry=$(xdpyinfo | awk '/dimensions:/ {print $2}')
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
echo "screen $geometry, $runs runs each"

# One run of each first, not counted: libraries loaded, caches warm.
wine "$probe" measure "$(winpath "$out")" 1 "$ext" 2>&1 >/dev/null | grep -v "^ALSA" || true
if [ -n "$png" ]; then
    scrot -o "$work/warm_scrot.png"
else
    import -window root -quality 100 "$work/warm.jpg"
    scrot -o -q 100 "$work/warm_scrot.jpg"
fi

timed() {  # command... : milliseconds from start to exit
    local start end
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    echo "scale=1; ($end - $start) / 1000000" | bc
}

median() { sort -n "$1" | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ratio() { echo "scale=3; $1 / $2" | bc | sed 's/^\./0./'; }

# The three alternate run by run, so that the load of a shared machine falls on all alike.
: >"$work/velkaro.txt"
: >"$work/import.txt"
: >"$work/scrot.txt"
if [ -n "$png" ]; then
    for i in $(seq "$runs"); do
        wine "$probe" measure "$(winpath "$out")" 1 png 2> >(grep -v "^ALSA" >&2) | tr -d '\r' >>"$work/velkaro.txt"
        timed scrot -o "$work/scrot_$i.png" >>"$work/scrot.txt"
    done
    [ "$(wc -l <"$work/velkaro.txt")" -eq "$runs" ] || cannot "Velkaro did not finish every run ($(wc -l <"$work/velkaro.txt") of $runs)"
    velkaro_ms=$(median "$work/velkaro.txt")
    scrot_ms=$(median "$work/scrot.txt")
    last=$(ls -t "$out"/*.png | head -1)
    echo "load before: $load_before; after: $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "Velkaro ms: $(tr '\n' ' ' <"$work/velkaro.txt")"
    echo "scrot   ms: $(tr '\n' ' ' <"$work/scrot.txt")"
    echo "Velkaro median ${velkaro_ms} ms, $(identify -format '%wx%h %b' "$last"), file $(basename "$last")"
    echo "scrot   median ${scrot_ms} ms, $(identify -format '%wx%h %b' "$work/scrot_$runs.png")"
    echo "same screen: $(compare -metric AE "$last" "$work/scrot_$runs.png" null: 2>&1 || true) pixels differ"
    [ -n "${VELKARO_BENCH_KEEP:-}" ] && echo "files kept in $work" || rm -rf "$work"
    echo "capture_to_file_png ${geometry} ratio=$(ratio "$velkaro_ms" "$scrot_ms")"
    exit 0
fi
for i in $(seq "$runs"); do
    wine "$probe" measure "$(winpath "$out")" 1 2> >(grep -v "^ALSA" >&2) | tr -d '\r' >>"$work/velkaro.txt"
    timed import -window root -quality 100 "$work/import_$i.jpg" >>"$work/import.txt"
    timed scrot -o -q 100 "$work/scrot_$i.jpg" >>"$work/scrot.txt"
done

[ "$(wc -l <"$work/velkaro.txt")" -eq "$runs" ] || cannot "Velkaro did not finish every run ($(wc -l <"$work/velkaro.txt") of $runs)"
velkaro_ms=$(median "$work/velkaro.txt")
import_ms=$(median "$work/import.txt")
scrot_ms=$(median "$work/scrot.txt")

files=$(ls "$out"/*.jpg | wc -l)
[ "$files" -eq $((runs + 1)) ] || echo "warning: $files files for $((runs + 1)) key presses" >&2
last=$(ls -t "$out"/*.jpg | head -1)
echo "load before: $load_before; after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Velkaro ms: $(tr '\n' ' ' <"$work/velkaro.txt")"
echo "import  ms: $(tr '\n' ' ' <"$work/import.txt")"
echo "scrot   ms: $(tr '\n' ' ' <"$work/scrot.txt")"
echo "Velkaro median ${velkaro_ms} ms, $(identify -format '%wx%h %b' "$last"), file $(basename "$last")"
echo "import  median ${import_ms} ms, $(identify -format '%wx%h %b' "$work/import_$runs.jpg")"
echo "scrot   median ${scrot_ms} ms, $(identify -format '%wx%h %b' "$work/scrot_$runs.jpg")"
echo "same screen: PSNR against import $(compare -metric PSNR "$last" "$work/import_$runs.jpg" null: 2>&1 || true) dB"

# The stages inside Velkaro's capture path, timed by its own code on the same screen.
stages=$build/bin/capture_stages.exe
if [ -f "$stages" ]; then
    wine "$stages" "$(winpath "$work")" 2> >(grep -v "^ALSA" >&2) | tr -d '\r' || echo "capture_stages failed"
else
    echo "no $stages: stage times not measured"
fi

[ -n "${VELKARO_BENCH_KEEP:-}" ] && echo "files kept in $work" || rm -rf "$work"
echo "${VELKARO_BENCH_PNG_LINE:-}"
echo "capture_to_file ratio=$(ratio "$velkaro_ms" "$import_ms")"
echo "capture_to_file_scrot ratio=$(ratio "$velkaro_ms" "$scrot_ms")"
