#!/usr/bin/env python3
"""Draws the monthly view's "You & Others" pattern (8 x 8: navy and cyan stripes) as a PNG beside this script.

Run it again after changing the picture; the PNG is kept in the repository so a build needs no Python.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
NAVY = (0, 0, 128, 255)
CYAN = (0, 255, 255, 255)

px = [[NAVY if (x + y) % 4 < 2 else CYAN for x in range(8)] for y in range(8)]
raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in px)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 8, 8, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
with open(os.path.join(HERE, "MnthBrush.png"), "wb") as f:
    f.write(png)
