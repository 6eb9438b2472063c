#!/usr/bin/env python3
"""Draws the button panel's and the list view's small pictures as PNG files beside this script.

Run it again after changing a picture; the PNGs are kept in the repository so a build needs no Python.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

CLEAR = (192, 192, 192, 255)  # the button face: the pictures are copied, not masked
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
GREY = (128, 128, 128, 255)
LIGHT = (192, 192, 192, 255)
RED = (192, 0, 0, 255)
GREEN = (0, 128, 0, 255)
BLUE = (0, 0, 160, 255)
YELLOW = (255, 255, 0, 255)
PINK = (255, 160, 192, 255)
SKIN = (240, 200, 160, 255)
CYAN = (0, 160, 192, 255)


class Picture:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[CLEAR] * w for _ in range(h)]

    def dot(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def box(self, x0, y0, x1, y1, c):  # filled, inclusive
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.dot(x, y0, c)
            self.dot(x, y1, c)
        for y in range(y0, y1 + 1):
            self.dot(x0, y, c)
            self.dot(x1, y, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            x = round(x0 + (x1 - x0) * i / n)
            y = round(y0 + (y1 - y0) * i / n)
            self.box(x, y, x + width - 1, y + width - 1, c)

    def disc(self, cx, cy, r, c):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.dot(x, y, c)

    def greyed(self):
        g = Picture(self.w, self.h)
        for y in range(self.h):
            for x in range(self.w):
                r, gg, b, a = self.px[y][x]
                v = 128 if (r, gg, b, a) == CLEAR else 96 + (r + gg + b) // 12
                g.px[y][x] = (v, v, v, 255)
        return g

    def save(self, name):
        raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(os.path.join(HERE, name + ".png"), "wb") as f:
            f.write(png)


def calendar(columns, rows, lit=False):
    p = Picture(32, 32)
    p.box(3, 4, 28, 28, YELLOW if lit else WHITE)
    p.box(3, 4, 28, 9, RED)
    p.frame(3, 4, 28, 28, BLACK)
    for i in range(1, columns):
        x = 3 + i * 25 // columns
        p.line(x, 10, x, 27, GREY)
    for i in range(1, rows):
        y = 10 + i * 18 // rows
        p.line(4, y, 27, y, GREY)
    for x in (8, 23):
        p.box(x, 2, x + 1, 6, BLACK)
    return p


def tasks(lit=False):
    p = Picture(32, 32)
    p.box(5, 3, 26, 29, YELLOW if lit else WHITE)
    p.frame(5, 3, 26, 29, BLACK)
    for y in (8, 15, 22):
        p.frame(8, y, 11, y + 3, BLACK)
        p.line(14, y + 2, 23, y + 2, BLUE)
    p.line(8, 9, 10, 12, GREEN, 2)
    p.line(10, 12, 14, 6, GREEN, 2)
    p.line(8, 16, 10, 19, GREEN, 2)
    p.line(10, 19, 14, 13, GREEN, 2)
    return p


def note(lit=False):
    p = Picture(32, 32)
    p.box(3, 8, 28, 25, YELLOW if lit else WHITE)
    p.frame(3, 8, 28, 25, BLACK)
    p.line(3, 8, 15, 18, BLACK)
    p.line(28, 8, 16, 18, BLACK)
    return p


def card_file():
    p = Picture(32, 32)
    p.box(4, 20, 27, 27, GREY)
    p.box(6, 6, 25, 21, WHITE)
    p.frame(6, 6, 25, 21, BLACK)
    p.box(12, 3, 19, 6, WHITE)
    p.frame(12, 3, 19, 6, BLACK)
    for y in (10, 13, 16):
        p.line(9, y, 22, y, BLUE)
    return p


def phone_pad():
    p = Picture(32, 32)
    p.box(6, 4, 25, 28, PINK)
    p.frame(6, 4, 25, 28, BLACK)
    p.box(6, 4, 25, 7, RED)
    for y in (12, 16, 20, 24):
        p.line(9, y, 22, y, GREY)
    return p


def chat():
    p = Picture(32, 32)
    p.box(2, 4, 19, 15, WHITE)
    p.frame(2, 4, 19, 15, BLACK)
    p.line(6, 16, 4, 20, BLACK)
    p.box(12, 14, 29, 25, CYAN)
    p.frame(12, 14, 29, 25, BLACK)
    p.line(25, 26, 27, 30, BLACK)
    return p


def person(p, cx, top, body):
    p.disc(cx, top + 4, 4, SKIN)
    p.box(cx - 6, top + 10, cx + 6, top + 20, body)


def user():
    p = Picture(32, 32)
    person(p, 16, 3, BLUE)
    return p


def in_out(out):
    p = Picture(32, 32)
    p.box(4, 3, 18, 29, (160, 96, 48, 255))
    p.frame(4, 3, 18, 29, BLACK)
    p.disc(15, 17, 1, YELLOW)
    if out:
        person(p, 24, 6, RED)
        p.line(21, 27, 19, 31, BLACK, 2)
        p.line(26, 27, 29, 31, BLACK, 2)
    else:
        p.box(6, 5, 16, 27, (96, 48, 16, 255))
        person(p, 11, 6, GREEN)
    return p


def star(p, cx, cy, r, c):
    for dx, dy in ((1, 0), (0, 1), (1, 1), (1, -1)):
        p.line(cx - dx * r, cy - dy * r, cx + dx * r, cy + dy * r, c, 2)


def new_items(frame):
    p = Picture(32, 32)
    lit = frame > 0
    p.box(3, 12, 24, 27, WHITE if lit else LIGHT)
    p.frame(3, 12, 24, 27, BLACK)
    p.line(3, 12, 13, 20, BLACK)
    p.line(24, 12, 14, 20, BLACK)
    if lit:
        star(p, 24, 8, 2 + 2 * frame, RED if frame != 2 else YELLOW)
    return p


def printer():
    p = Picture(32, 32)
    p.box(8, 4, 23, 12, WHITE)
    p.frame(8, 4, 23, 12, BLACK)
    p.box(3, 12, 28, 23, LIGHT)
    p.frame(3, 12, 28, 23, BLACK)
    p.box(8, 20, 23, 28, WHITE)
    p.frame(8, 20, 23, 28, BLACK)
    return p


def small(draw):
    p = Picture(24, 24)
    draw(p)
    return p


def plus(p):
    p.box(10, 3, 13, 20, GREEN)
    p.box(3, 10, 20, 13, GREEN)


def bin_(p):
    p.box(5, 5, 18, 7, GREY)
    p.box(7, 8, 16, 21, LIGHT)
    p.frame(7, 8, 16, 21, BLACK)
    for x in (10, 13):
        p.line(x, 10, x, 19, GREY)


def done(p):
    p.line(3, 12, 9, 18, BLUE, 3)
    p.line(9, 18, 20, 5, BLUE, 3)


def guests(p):
    person(p, 8, 2, BLUE)
    person(p, 16, 2, GREEN)


def no(p):
    p.line(4, 4, 19, 19, RED, 3)
    p.line(19, 4, 4, 19, RED, 3)


def yes(p):
    p.line(3, 12, 9, 18, GREEN, 3)
    p.line(9, 18, 20, 5, GREEN, 3)


def main():
    panel = {
        "ApptsBMP": calendar(5, 4), "Appts1BMP": calendar(5, 4, True),
        "TasksBMP": tasks(), "Tasks1BMP": tasks(True),
        "ENotesBMP": note(), "ENotes1BMP": note(True),
        "NamboxBMP": card_file(), "PinkpadBMP": phone_pad(), "ZapchatBMP": chat(),
        "DailyBMP": calendar(1, 6), "WeeklyBMP": calendar(7, 1), "MonthlyBMP": calendar(7, 5),
        "InBMP": in_out(False), "OutBMP": in_out(True), "UserBMP": user(), "PrintBMP": printer(),
        "NewBMP": new_items(0), "New1BMP": new_items(1), "New2BMP": new_items(2), "New3BMP": new_items(3),
    }
    for name, picture in panel.items():
        picture.save(name)
    for name, draw in (("Add", plus), ("Del", bin_), ("Done", done), ("Guests", guests), ("No", no), ("Yes", yes)):
        picture = small(draw)
        picture.save(name + "BMP")
        picture.greyed().save(name + "DisabledBMP")


if __name__ == "__main__":
    main()
