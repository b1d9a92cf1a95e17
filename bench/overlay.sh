#!/bin/bash
# Frame cost of the selection overlay on a 3840 x 2160 screen (see bench/overlay_bench.cpp).
#
#   bench/overlay.sh [WIN_BUILD_DIR]     (default build/win)
#
# Builds the benchmark in the Windows build, runs it inside tools/session.sh on its own display
# of that size and prints its lines; the last is  overlay 3840x2160 frame_ratio=R idle_frames=N
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/win}")

if [ -z "${VELKARO_BENCH_IN_SESSION:-}" ]; then
    cmake --build "$build" --target overlay_bench >/dev/null
    export VELKARO_BENCH_IN_SESSION=1 VELKARO_SCREEN=3840x2160
    exec "$root/tools/session.sh" "$build/../bench-prefix" "$0" "$build"
fi

cd "$build/bench"
wine ./overlay_bench.exe 2> >(grep -v "^ALSA" >&2) | tr -d '\r'
