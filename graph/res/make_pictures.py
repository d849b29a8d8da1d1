#!/usr/bin/env python3
"""Draws the graph page library's one-bit pictures (line styles, line ends,
fills, plot types and line types, patterns, symbols and their overlays, bar
alignments, axis breaks, graph families and plot formats) and writes them as
BMP files beside this script, one file per resource number. Run by hand
after changing a picture; the files are committed."""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


class Picture:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.ink = [[False] * w for _ in range(h)]

    def dot(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.ink[y][x] = True

    def line(self, x0, y0, x1, y1):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.dot(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n))

    def rect(self, x0, y0, x1, y1, fill=False):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if fill or x in (x0, x1) or y in (y0, y1):
                    self.dot(x, y)

    def polygon(self, pts, fill=False):
        if fill:
            for y in range(self.h):
                for x in range(self.w):
                    if inside(pts, x + 0.5, y + 0.5):
                        self.dot(x, y)
        for a, b in zip(pts, pts[1:] + pts[:1]):
            self.line(round(a[0]), round(a[1]), round(b[0]), round(b[1]))

    def dashes(self, y, pattern):
        x, i = 2, 0
        while x < self.w - 2:
            on, off = pattern[i % len(pattern)]
            for k in range(on):
                if x + k < self.w - 2:
                    self.dot(x + k, y)
                    self.dot(x + k, y + 1)
            x += on + off
            i += 1

    def save(self, number):
        row = ((self.w + 31) // 32) * 4
        bits = bytearray()
        for y in reversed(range(self.h)):
            line = bytearray(row)
            for x in range(self.w):
                if not self.ink[y][x]:  # white is colour 1
                    line[x // 8] |= 0x80 >> (x % 8)
            bits += line
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 1, 0, len(bits), 0, 0, 2, 2)
        palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
        offset = 14 + len(info) + len(palette)
        head = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
        with open(os.path.join(HERE, "pic%d.bmp" % number), "wb") as f:
            f.write(head + info + palette + bits)


def inside(pts, x, y):
    c = False
    for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            c = not c
    return c


def wide():
    return Picture(32, 16)


def line_styles():
    styles = {1: None, 2: [(28, 0)], 3: [(8, 3)], 4: [(5, 3)], 5: [(2, 2)], 6: [(1, 2)],
              7: [(6, 2), (1, 2)], 8: [(6, 2), (1, 2), (1, 2)]}
    for k, pattern in styles.items():
        p = wide()
        if pattern:
            p.dashes(7, pattern)
        p.save(2000 + k)


def line_ends(base):
    # 1 plain, 2 open arrow, 3 filled arrow, 4 round; the end at the right.
    for k in range(1, 5):
        p = wide()
        p.rect(2, 7, 24, 8, fill=True)
        if k == 2:
            p.line(29, 8, 23, 3)
            p.line(29, 8, 23, 13)
            p.line(29, 7, 23, 2)
            p.line(29, 7, 23, 12)
        elif k == 3:
            p.polygon([(30, 7.5), (22, 2), (22, 13)], fill=True)
        elif k == 4:
            for y in range(16):
                for x in range(32):
                    if (x - 26) ** 2 + (y - 7.5) ** 2 <= 14:
                        p.dot(x, y)
        p.save(base + k)


def fills():
    # Solid fill kinds: none, solid, hatched, to the axis.
    for k in range(1, 5):
        p = wide()
        pts = [(2, 13), (9, 5), (16, 9), (23, 3), (29, 7), (29, 13)]
        p.polygon(pts, fill=(k == 2))
        if k == 3:
            for x in range(2, 30, 3):
                p.line(x, 13, x + 3, 5)
        if k == 4:
            p.rect(2, 14, 29, 14, fill=True)
        p.save(2015 + k)


def plot_types():
    p = wide()  # line/scatter
    p.line(2, 12, 10, 4); p.line(10, 4, 18, 10); p.line(18, 10, 29, 3)
    for x, y in ((10, 4), (18, 10)):
        p.rect(x - 1, y - 1, x + 1, y + 1, fill=True)
    p.save(2021)
    p = wide()  # bar
    for i, h in enumerate((6, 10, 4, 12)):
        p.rect(3 + i * 7, 14 - h, 7 + i * 7, 14, fill=True)
    p.save(2022)
    p = wide()  # stacked bar
    for i, (a, b) in enumerate(((4, 5), (6, 6), (3, 4), (7, 5))):
        p.rect(3 + i * 7, 14 - a, 7 + i * 7, 14, fill=True)
        p.rect(3 + i * 7, 14 - a - b, 7 + i * 7, 14 - a)
    p.save(2023)
    p = wide()  # box plot
    for i, (lo, q1, q3, hi) in enumerate(((13, 10, 5, 2), (12, 9, 6, 4), (14, 11, 7, 3))):
        x = 4 + i * 10
        p.line(x + 2, hi, x + 2, lo)
        p.rect(x, q3, x + 4, q1, fill=False)
        p.line(x, (q1 + q3) // 2, x + 4, (q1 + q3) // 2)
    p.save(2024)


def plot_line_types():
    pts = [(2, 12), (9, 4), (16, 10), (23, 5), (29, 9)]
    for k in range(1, 7):
        p = wide()
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            if k == 1:
                p.line(x0, y0, x1, y1)
            elif k == 2:  # steps, level first
                p.line(x0, y0, x1, y0); p.line(x1, y0, x1, y1)
            elif k == 3:  # steps, rise first
                p.line(x0, y0, x0, y1); p.line(x0, y1, x1, y1)
            elif k == 4:  # steps centred
                m = (x0 + x1) // 2
                p.line(x0, y0, m, y0); p.line(m, y0, m, y1); p.line(m, y1, x1, y1)
            elif k == 5:  # smooth
                for i in range(8):
                    t0, t1 = i / 8, (i + 1) / 8
                    f = lambda t: y0 + (y1 - y0) * (1 - math.cos(math.pi * t)) / 2
                    p.line(round(x0 + (x1 - x0) * t0), round(f(t0)),
                           round(x0 + (x1 - x0) * t1), round(f(t1)))
            elif k == 6:  # spikes from the base
                p.line(x0, 14, x0, y0)
        if k == 6:
            p.line(29, 14, 29, 9)
            p.line(2, 14, 29, 14)
        p.save(2030 + k)


def patterns():
    for k in range(1, 9):
        p = wide()
        p.rect(0, 0, 31, 15)
        for y in range(1, 15):
            for x in range(1, 31):
                on = {1: False, 2: True, 3: (x + y) % 4 == 0, 4: (x - y) % 4 == 0,
                      5: (x + y) % 4 == 0 or (x - y) % 4 == 0, 6: y % 3 == 0,
                      7: x % 3 == 0, 8: y % 3 == 0 or x % 3 == 0}[k]
                if on:
                    p.dot(x, y)
        p.save(2040 + k)


def symbol_outline(k):
    c = 7.5
    if k == 2:
        return "circle"
    return {3: [(2, 2), (13, 2), (13, 13), (2, 13)],
            4: [(7.5, 1), (14, 13), (1, 13)],
            5: [(1, 2), (14, 2), (7.5, 14)],
            6: [(7.5, 1), (14, 7.5), (7.5, 14), (1, 7.5)],
            7: [(c + 6.5 * math.cos(a), c + 6.5 * math.sin(a))
                for a in [math.pi / 3 * i for i in range(6)]]}.get(k)


def symbols():
    for k in range(1, 8):
        for solid, base in ((False, 2060), (True, 2080)):
            p = Picture(16, 16)
            shape = symbol_outline(k)
            if shape == "circle":
                for y in range(16):
                    for x in range(16):
                        d = (x - 7.5) ** 2 + (y - 7.5) ** 2
                        if d <= 42 and (solid or d >= 25):
                            p.dot(x, y)
            elif shape:
                p.polygon(shape, fill=solid)
            p.save(base + k)
    p = Picture(16, 16)  # dotted overlay
    for y in range(4, 12, 2):
        for x in range(4, 12, 2):
            p.dot(x, y)
    p.save(2058)
    p = Picture(16, 16)  # crosshair overlay
    p.line(7, 3, 7, 12); p.line(8, 3, 8, 12)
    p.line(3, 7, 12, 7); p.line(3, 8, 12, 8)
    p.save(2059)


def bar_alignments():
    for k in range(1, 4):
        p = wide()
        for i in range(3):
            x = 5 + i * 9
            p.dot(x + 2, 15); p.dot(x + 2, 14)  # the data position
            off = {1: 0, 2: -2, 3: -4}[k]
            p.rect(x + 2 + off, 4 + i * 2, x + 6 + off, 12, fill=True)
        p.save(2100 + k)


def axis_breaks():
    for k in range(1, 5):
        p = wide()
        p.rect(1, 7, 12, 8, fill=True)
        p.rect(19, 7, 30, 8, fill=True)
        if k == 1:
            p.line(12, 12, 15, 3); p.line(16, 12, 19, 3)
        elif k == 2:
            p.line(13, 7, 15, 4); p.line(15, 4, 16, 11); p.line(16, 11, 18, 8)
        elif k == 3:
            p.rect(14, 3, 17, 12)
        elif k == 4:
            p.line(14, 3, 14, 12); p.line(17, 3, 17, 12)
        p.save(1024 + k)


def framed(draw, number):
    p = Picture(64, 40)
    p.line(6, 34, 60, 34)
    p.line(6, 34, 6, 4)
    draw(p)
    p.save(number)


def graph_families():
    def cartesian(kind):
        def draw(p):
            if kind == "line":
                p.line(8, 30, 22, 14); p.line(22, 14, 36, 22); p.line(36, 22, 58, 6)
            elif kind == "bar":
                for i, h in enumerate((12, 20, 9, 26)):
                    p.rect(10 + i * 12, 34 - h, 17 + i * 12, 34, fill=True)
            elif kind == "stack":
                for i, (a, b) in enumerate(((8, 10), (12, 8), (6, 12), (10, 14))):
                    p.rect(10 + i * 12, 34 - a, 17 + i * 12, 34, fill=True)
                    p.rect(10 + i * 12, 34 - a - b, 17 + i * 12, 34 - a)
            elif kind == "box":
                for i, (lo, q1, q3, hi) in enumerate(((32, 26, 16, 8), (30, 22, 14, 6))):
                    x = 14 + i * 22
                    p.line(x + 4, hi, x + 4, lo)
                    p.rect(x, q3, x + 8, q1)
        return draw

    framed(cartesian("line"), 3007)
    framed(cartesian("bar"), 3006)
    framed(cartesian("stack"), 3005)
    framed(cartesian("box"), 3004)

    def scatter3d(p):
        p.line(6, 34, 20, 24)
        for x, y in ((20, 12), (30, 20), (40, 10), (50, 18), (26, 28)):
            p.rect(x - 1, y - 1, x + 1, y + 1, fill=True)
    framed(scatter3d, 3002)

    def mesh(p):
        p.line(6, 34, 20, 24)
        for i in range(5):
            p.line(12 + i * 9, 28 - i * 2, 22 + i * 9, 12 - i * 2)
            p.line(12, 28 - i * 4, 50, 20 - i * 4)
    framed(mesh, 3003)

    p = Picture(64, 40)  # pie
    for y in range(40):
        for x in range(64):
            d = (x - 32) ** 2 + (y - 20) ** 2
            if 290 <= d <= 340:
                p.dot(x, y)
    p.line(32, 20, 32, 2); p.line(32, 20, 48, 28); p.line(32, 20, 16, 30)
    p.save(3001)


def plot_formats():
    # (plot type, data format) pictures: a frame and marks that differ by
    # format: standard, vertical, horizontal, column averages, frequencies.
    def marks(kind, fmt):
        def draw(p):
            seed = kind * 7 + fmt * 3
            heights = [(seed * (i + 3)) % 22 + 4 for i in range(4)]
            if kind == 1:
                pts = [(10 + i * 15, 34 - h) for i, h in enumerate(heights)]
                for a, b in zip(pts, pts[1:]):
                    p.line(a[0], a[1], b[0], b[1])
                if fmt >= 4:
                    for x, y in pts:
                        p.line(x - 2, y, x + 2, y)
                        p.line(x, y - 3, x, y + 3)
            elif kind in (2, 3):
                for i, h in enumerate(heights):
                    if fmt in (3, 5):  # horizontal bars
                        p.rect(6, 6 + i * 7, 6 + h * 2, 10 + i * 7, fill=(kind == 2))
                    else:
                        p.rect(10 + i * 12, 34 - h, 17 + i * 12, 34, fill=(kind == 2))
            elif kind == 4:
                for i in range(2):
                    if fmt == 5:
                        p.rect(14 + i * 20, 10, 30 + i * 20, 18)
                    else:
                        p.rect(14 + i * 22, 12, 22 + i * 22, 26)
                        p.line(18 + i * 22, 6, 18 + i * 22, 32)
            elif kind == 5:
                for i, h in enumerate(heights):
                    p.rect(10 + i * 13, 33 - h, 12 + i * 13, 35 - h, fill=True)
            elif kind == 6:
                for i in range(5):
                    p.line(10 + i * 10, 30, 20 + i * 10, 8)
            elif kind == 7:
                p.line(8, 8, 58, 30)
                p.line(8, 30, 58, 8)
        return draw

    table = {(1, 1): 3117, (1, 4): 3116, (1, 5): 3115, (1, 6): 3114, (1, 7): 3113,
             (1, 8): 3112, (2, 2): 3110, (2, 3): 3111, (2, 4): 3109, (2, 5): 3108,
             (3, 3): 3107, (3, 2): 3106, (4, 4): 3105, (4, 5): 3104, (5, 1): 3103,
             (6, 1): 3102, (7, 1): 3101}
    for (kind, fmt), number in table.items():
        framed(marks(kind, fmt), number)


if __name__ == "__main__":
    line_styles()
    line_ends(2010)
    fills()
    plot_types()
    plot_line_types()
    patterns()
    symbols()
    bar_alignments()
    axis_breaks()
    graph_families()
    plot_formats()
