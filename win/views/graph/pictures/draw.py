#!/usr/bin/env python3
"""Draws the group graph's drag cursor as a PNG file beside this script.

Run it again after changing the picture; the PNG is kept in the repository so a build needs no Python.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CLEAR = (0, 0, 0, 0)
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)


def save(name, px):
    h, w = len(px), len(px[0])
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name + ".png"), "wb") as f:
        f.write(png)


def drag_cursor():
    """A vertical bar with arrows to both sides: the hot spot (7, 7) is on the bar."""
    px = [[CLEAR] * 16 for _ in range(16)]
    for y in range(1, 14):
        for x in (6, 7, 8):
            px[y][x] = BLACK if x == 7 else WHITE
    for i in range(4):
        for x, dx in ((5 - i, 1), (9 + i, -1)):
            for y in range(7 - i, 8 + i):
                px[y][x] = BLACK
    return px


save("DragCUR", drag_cursor())
