#!/bin/bash
# Opening large white PNG files in the editor (time, peak and held memory, memory after the
# close), inside tools/session.sh. The files are written here; they compress to a few hundred
# kilobytes however many pixels they have.
#
#   bench/editor_large_picture.sh [WIN_BUILD_DIR] [WxH ...]   (default build/win; 11520x2160 and 16000x16000)
#
# One line per size:   open WxH ms=T peak_mb=P open_mb=O after_close_mb=C
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/win}")
if [ -z "${VELKARO_BENCH_IN_SESSION:-}" ]; then
    export VELKARO_BENCH_IN_SESSION=1
    exec "$root/tools/session.sh" "$build/../bench-prefix" "$0" "$@"
fi
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(11520x2160 16000x16000)
cmake --build "$build" --target editor_large_picture >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in "${sizes[@]}"; do
    w=${size%x*} h=${size#*x}
    python3 - "$work/white.png" "$w" "$h" <<'PY'
import struct, sys, zlib
path, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
row = b"\0" + b"\xff" * (3 * w)
z = zlib.compressobj(9)
parts = [z.compress(row) for _ in range(h)] + [z.flush()]
with open(path, "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)))
    f.write(chunk(b"IDAT", b"".join(parts)) + chunk(b"IEND", b""))
PY
    wine "$build/bench/editor/editor_large_picture.exe" "$(winepath -w "$work/white.png")" 2>&1 | grep -av -e ALSA -e fixme | tr -d '\r' | tail -4
done
