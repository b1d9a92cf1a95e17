#!/bin/bash
# The editor's undo memory on a 3840 x 2160 picture, in its own headless Wine session.
#   bench/editor_memory.sh [WIN_BUILD_DIR]      (default build/win; builds the target first)
# Last line: editor 3840x2160 undo_ratio=R
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/win}")
cmake --build "$build" --target editor_memory >/dev/null
exe=$(find "$build" -name editor_memory.exe | head -1)
"$root/tools/session.sh" "$build/../bench-prefix" wine "$exe" 2>/dev/null | tr -d '\r' | grep -E '^editor ' | tail -1
