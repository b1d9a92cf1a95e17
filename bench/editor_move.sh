#!/bin/bash
# Pointer moves in the editor on a 3840 x 2160 picture against a 960 x 540 picture (pen stroke
# and rectangle rubber band through the input queue), inside tools/session.sh.
#
#   bench/editor_move.sh [WIN_BUILD_DIR]      (default build/win)
#
# The last line is   editor_move 3840x2160 ratio=R   (median time per move, large / small).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/win}")
if [ -z "${VELKARO_BENCH_IN_SESSION:-}" ]; then
    export VELKARO_BENCH_IN_SESSION=1
    exec "$root/tools/session.sh" "$build/../bench-prefix" "$0" "$build"
fi
cmake --build "$build" --target editor_move >/dev/null
wine "$build/bench/editor/editor_move.exe" 2>/dev/null | tr -d '\r'
