#!/bin/bash
# Key press to closed JPEG file: Velkaro in mode "Bildschirm" at quality 100 against ImageMagick's
# `import -window root -quality 100` writing the same 1920 x 1080 screen.
#
#   bench/capture_to_file.sh [WIN_BUILD_DIR] [RUNS]     (default build/win, 15 runs)
#
# Runs itself inside tools/session.sh (own Xvfb display and Wine prefix). A full-screen backdrop
# with gradients, panels and text stands for a desktop. Velkaro runs hidden in the notification
# area with the file output alone; a probe under Wine presses Print Screen through the input queue
# and times until the new .jpg exists (Velkaro renames a file into place only once it is complete).
# import is timed from its start to its exit. The last line is
#   capture_to_file ratio=R      R = Velkaro's median / import's median
set -euo pipefail
trap 'echo "capture_to_file.sh: failed at line $LINENO" >&2; [ -n "${DISPLAY:-}" ] && { import -window root /tmp/capture_to_file_failure.png; xwininfo -root -tree > /tmp/capture_to_file_failure.txt; }' ERR
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/win}")
runs=${2:-15}

if [ -z "${VELKARO_BENCH_IN_SESSION:-}" ]; then
    export VELKARO_BENCH_IN_SESSION=1
    exec "$root/tools/session.sh" "$build/../bench-prefix" "$0" "$build" "$runs"
fi

exe=$build/bin/Velkaro.exe
[ -f "$exe" ] || { echo "no $exe: build the target Velkaro first" >&2; exit 1; }
work=$(mktemp -d /tmp/velkaro_bench.XXXXXX)
probe=$work/probe.exe
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -municode -static -o "$probe" "$root/bench/capture_to_file_probe.cpp" -lgdi32 -luser32

out=$work/out
mkdir -p "$out"
winpath() { echo "Z:${1//\//\\}"; }

set_value() { wine reg add "HKCU\\Software\\Velkaro\\$1" /v "$2" /d "$3" /f >/dev/null 2>&1; }
set_value WindowPos ShowSplash 0
set_value WindowPos ShowWelcome 1
set_value WindowPos ShowTips 0
set_value WindowPos StartMinimized 1
set_value WindowPos Hide 0
set_value WindowPos Show 0
set_value Aktivierung Mode 0
set_value Preview Show 0
set_value SaveIndividual Val 0
set_value CapMode Mode 2
set_value CapMode MouseCap 0
set_value Ausgabe File 1
for output in Word Clipboard Email Anwendung; do set_value Ausgabe $output 0; done
set_value Formats Folder "$(winpath "$out")"
set_value Formats Format 0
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
echo "screen $geometry, $runs runs each"

# One run of each first, not counted: libraries loaded, caches warm.
wine "$probe" measure "$(winpath "$out")" 1 2>&1 >/dev/null | grep -v "^ALSA" || true
import -window root -quality 100 "$work/warm.jpg"

# The two sides alternate run by run, so that the load of a shared machine falls on both alike.
: >"$work/velkaro.txt"
: >"$work/import.txt"
for i in $(seq "$runs"); do
    wine "$probe" measure "$(winpath "$out")" 1 2> >(grep -v "^ALSA" >&2) | tr -d '\r' >>"$work/velkaro.txt"
    start=$(date +%s%N)
    import -window root -quality 100 "$work/import_$i.jpg"
    end=$(date +%s%N)
    echo "scale=1; ($end - $start) / 1000000" | bc >>"$work/import.txt"
done

median() { sort -n "$1" | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
velkaro_ms=$(median "$work/velkaro.txt")
import_ms=$(median "$work/import.txt")
[ "$(wc -l <"$work/velkaro.txt")" -eq "$runs" ] || { echo "Velkaro did not finish every run" >&2; exit 1; }

files=$(ls "$out"/*.jpg | wc -l)
[ "$files" -eq $((runs + 1)) ] || echo "warning: $files files for $((runs + 1)) key presses" >&2
last=$(ls -t "$out"/*.jpg | head -1)
echo "Velkaro ms: $(tr '\n' ' ' <"$work/velkaro.txt")"
echo "import  ms: $(tr '\n' ' ' <"$work/import.txt")"
echo "Velkaro median ${velkaro_ms} ms, $(identify -format '%wx%h %b' "$last"), file $(basename "$last")"
echo "import  median ${import_ms} ms, $(identify -format '%wx%h %b' "$work/import_$runs.jpg")"
echo "same screen: PSNR $(compare -metric PSNR "$last" "$work/import_$runs.jpg" null: 2>&1 || true) dB"
[ -n "${VELKARO_BENCH_KEEP:-}" ] && echo "files kept in $work" || rm -rf "$work"
echo "capture_to_file ratio=$(echo "scale=3; $velkaro_ms / $import_ms" | bc | sed 's/^\./0./')"
