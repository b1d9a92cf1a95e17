#!/usr/bin/env python3
"""Sets the time stamp in the PE header of a Windows program file (or of NSIS's setup header):

    pe-timestamp.py FILE SECONDS
"""
import struct
import sys

path, stamp = sys.argv[1], int(sys.argv[2])
with open(path, "r+b") as f:
    f.seek(0x3C)
    pe = struct.unpack("<I", f.read(4))[0]
    f.seek(pe)
    if f.read(4) != b"PE\0\0":
        sys.exit(path + ": not a PE file")
    f.seek(pe + 8)
    f.write(struct.pack("<I", stamp & 0xFFFFFFFF))
