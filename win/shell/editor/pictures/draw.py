#!/usr/bin/env python3
"""Draws the Select Time dialog's pictures as PNG files beside this script: the hour scale (36 pixels an hour
from 10 pixels in, 70 high: the hours' numbers and ticks above, the arrows' row, the white row of the busy blocks
below), the two arrows (9 x 20) and a piece of the line between them (9 x 20).

Run it again after changing a picture; the PNGs are kept in the repository so a build needs no Python.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
GREY = (192, 192, 192, 255)
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
NAVY = (0, 0, 128, 255)
DARK = (128, 128, 128, 255)

DIGITS = {  # 3 x 5
    "0": ["###", "#.#", "#.#", "#.#", "###"], "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["###", "..#", "###", "#..", "###"], "3": ["###", "..#", "###", "..#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"], "5": ["###", "#..", "###", "..#", "###"],
    "6": ["###", "#..", "###", "#.#", "###"], "7": ["###", "..#", "..#", "..#", "..#"],
    "8": ["###", "#.#", "###", "#.#", "###"], "9": ["###", "#.#", "###", "..#", "###"],
}


class Picture:
    def __init__(self, w, h, c):
        self.w, self.h = w, h
        self.px = [[c] * w for _ in range(h)]

    def dot(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def box(self, x0, y0, x1, y1, c):  # inclusive
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def number(self, text, cx, top):
        width = len(text) * 8 - 2
        x = cx - width // 2
        for ch in text:
            for row, bits in enumerate(DIGITS[ch]):
                for col, bit in enumerate(bits):
                    if bit == "#":
                        self.box(x + col * 2, top + row * 2, x + col * 2 + 1, top + row * 2 + 1, BLACK)
            x += 8

    def save(self, name):
        raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(os.path.join(HERE, name + ".png"), "wb") as f:
            f.write(png)


def scale():
    p = Picture(10 + 24 * 36 + 450, 70, GREY)
    p.box(0, 50, p.w - 1, 69, WHITE)
    p.box(0, 29, p.w - 1, 29, BLACK)
    for h in range(25):
        x = 10 + 36 * h
        p.box(x, 14, x, 29, BLACK)
        p.box(x, 50, x, 69, DARK)
        for q in (1, 2, 3):
            if h < 24:
                p.box(x + 9 * q, 24, x + 9 * q, 29, BLACK)
        p.number(str(h), x, 2)
    return p


def arrow(right):
    p = Picture(9, 20, GREY)
    for i in range(9):
        half = (i if right else 8 - i) // 2 + 1
        p.box(i, 10 - half, i, 9 + half, NAVY)
    return p


def line():
    p = Picture(9, 20, GREY)
    p.box(0, 8, 8, 11, NAVY)
    return p


scale().save("SELTIMEBMP")
arrow(True).save("SELLEFTARROW")
arrow(False).save("SELRIGHTARROW")
line().save("SELLINE")
