#!/usr/bin/env python3
"""Draws the tool windows' 24 x 24 button bitmaps and the tool box icon and
writes them beside itself as .bmp files (and tbxicon.ico).

Each picture is drawn on the button face (light grey) from a few simple
shapes; the overlay and pen-size pictures show the plane's colour and the
pen's width.
"""
import os
import struct
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "platform", "win", "rc", "cursors"))
from make_images import icon_file  # noqa: E402

S = 24
FACE = (192, 192, 192)
K, W, G, D = (0, 0, 0), (255, 255, 255), (128, 128, 128), (64, 64, 64)
RED, GREEN, BLUE, YELLOW = (255, 0, 0), (0, 160, 0), (0, 0, 255), (255, 255, 0)
NAVY, TEAL, BROWN = (0, 0, 128), (0, 128, 128), (128, 64, 0)


class Pic:
    def __init__(self):
        self.p = [[FACE] * S for _ in range(S)]

    def px(self, x, y, c):
        if 0 <= x < S and 0 <= y < S:
            self.p[y][x] = c

    def rect(self, x0, y0, x1, y1, c, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge:
                    self.px(x, y, c)
                elif fill:
                    self.px(x, y, fill)

    def line(self, x0, y0, x1, y1, c, w=1):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            x = round(x0 + (x1 - x0) * i / n)
            y = round(y0 + (y1 - y0) * i / n)
            for dx in range(w):
                for dy in range(w):
                    self.px(x + dx, y + dy, c)

    def ellipse(self, cx, cy, rx, ry, c, fill=None):
        for y in range(S):
            for x in range(S):
                v = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
                if fill and v < 0.8:
                    self.px(x, y, fill)
                if 0.8 <= v <= 1.2:
                    self.px(x, y, c)

    def text(self, rows, at, c):
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch == "#":
                    self.px(at[0] + i, at[1] + j, c)

    def bmp(self):
        rows = []
        for y in reversed(range(S)):
            rows.append(b"".join(struct.pack("<BBB", b, g, r) for r, g, b in self.p[y]))
        bits = b"".join(rows)
        info = struct.pack("<IiiHHIIiiII", 40, S, S, 1, 24, 0, len(bits), 0, 0, 0, 0)
        return struct.pack("<2sIHHI", b"BM", 54 + len(bits), 0, 0, 54) + info + bits


def magnifier(sign):
    p = Pic()
    p.ellipse(9, 9, 6, 6, K, W)
    p.line(13, 13, 20, 20, K, 2)
    p.line(6, 9, 12, 9, K)
    if sign == "+":
        p.line(9, 6, 9, 12, K)
    return p


def folder():
    p = Pic()
    p.rect(2, 7, 20, 19, K, YELLOW)
    p.rect(2, 5, 9, 7, K, YELLOW)
    return p


def disk():
    p = Pic()
    p.rect(3, 3, 20, 20, K, NAVY)
    p.rect(7, 3, 16, 9, K, W)
    p.rect(6, 13, 17, 20, K, G)
    return p


def grid_sheet():
    p = Pic()
    p.rect(2, 3, 21, 20, K, W)
    for x in (8, 14):
        p.line(x, 3, x, 20, G)
    for y in (8, 13):
        p.line(2, y, 21, y, G)
    return p


def plot():
    p = Pic()
    p.line(3, 3, 3, 20, K)
    p.line(3, 20, 21, 20, K)
    for x, y in ((6, 16), (9, 12), (12, 14), (15, 8), (18, 5)):
        p.rect(x - 1, y - 1, x + 1, y + 1, RED, RED)
    return p


def tools():
    p = Pic()
    p.line(4, 19, 15, 8, BROWN, 2)
    p.rect(14, 3, 20, 9, K, G)
    return p


def stretch():
    p = Pic()
    for i, h in enumerate((3, 6, 10, 14, 16, 12, 7, 4)):
        p.line(3 + 2 * i, 20, 3 + 2 * i, 20 - h, K)
    p.line(2, 22, 21, 22, BLUE)
    p.line(2, 22, 4, 21, BLUE)
    p.line(21, 22, 19, 21, BLUE)
    return p


def info():
    p = Pic()
    p.ellipse(11.5, 11.5, 9, 9, NAVY, W)
    p.rect(11, 6, 12, 7, NAVY, NAVY)
    p.rect(11, 10, 12, 17, NAVY, NAVY)
    return p


def measure():
    p = Pic()
    p.rect(2, 8, 21, 15, K, YELLOW)
    for x in range(4, 21, 3):
        p.line(x, 8, x, 11, K)
    return p


def annote():
    p = Pic()
    p.line(5, 19, 17, 7, K, 2)
    p.line(17, 7, 20, 4, RED, 2)
    p.line(3, 21, 5, 19, K)
    return p


def selmode():
    p = Pic()
    for i in range(3, 21, 2):
        for x, y in ((i, 3), (i, 20), (3, i), (20, i)):
            p.px(x, y, K)
    p.line(9, 9, 9, 18, K)
    p.line(9, 9, 16, 15, K)
    return p


def lut():
    p = Pic()
    for i in range(18):
        c = (i * 14, 255 - i * 14, (i * 28) % 256)
        p.line(3 + i, 4, 3 + i, 19, c)
    p.rect(2, 3, 21, 20, K)
    return p


def overlay_pic(colour=None):
    p = Pic()
    p.rect(2, 6, 15, 19, K, W)
    p.rect(8, 2, 21, 15, K, colour or TEAL)
    return p


def restore():
    p = Pic()
    p.ellipse(11.5, 11.5, 7, 7, K)
    p.line(16, 3, 19, 6, K)
    p.line(19, 6, 15, 7, K)
    for y in range(10, 14):
        for x in range(10, 14):
            p.px(x, y, BLUE)
    return p


def dupimage():
    p = Pic()
    p.rect(2, 2, 14, 14, K, GREEN)
    p.rect(9, 9, 21, 21, K, BLUE)
    return p


def scissors():
    p = Pic()
    p.line(5, 3, 15, 15, K)
    p.line(18, 3, 8, 15, K)
    p.ellipse(6, 18, 3, 3, K)
    p.ellipse(17, 18, 3, 3, K)
    return p


def crop():
    p = Pic()
    p.line(6, 2, 6, 17, K, 2)
    p.line(6, 17, 21, 17, K, 2)
    p.line(2, 6, 17, 6, K, 2)
    p.line(17, 6, 17, 21, K, 2)
    return p


def copy():
    p = Pic()
    p.rect(2, 2, 13, 15, K, W)
    p.rect(9, 8, 20, 21, K, W)
    for y in (11, 14, 17):
        p.line(11, y, 18, y, G)
    return p


def paste():
    p = Pic()
    p.rect(3, 4, 16, 20, K, BROWN)
    p.rect(7, 2, 12, 5, K, G)
    p.rect(10, 9, 20, 21, K, W)
    return p


def pensize(n):
    p = Pic()
    w = (1, 3, 5)[n]
    p.line(4, 12 - w // 2, 19, 12 - w // 2, K, w)
    return p


def freehand():
    p = Pic()
    pts = [(3, 15), (6, 8), (9, 14), (12, 7), (15, 16), (18, 9), (20, 12)]
    for a, b in zip(pts, pts[1:]):
        p.line(a[0], a[1], b[0], b[1], K)
    return p


def eraser():
    p = Pic()
    p.rect(4, 9, 19, 16, K, W)
    p.rect(4, 9, 9, 16, K, RED)
    return p


def text_tool():
    p = Pic()
    p.text(["  ##  ", " #  # ", "#    #", "######", "#    #", "#    #"], (5, 5), K)
    p.text(["#####", "#    ", "###  ", "#    ", "#####"], (13, 12), K)
    return p


def arrow():
    p = Pic()
    p.line(4, 19, 18, 5, K)
    p.line(18, 5, 12, 6, K)
    p.line(18, 5, 17, 11, K)
    return p


def hvline():
    p = Pic()
    p.line(3, 12, 20, 12, K)
    p.line(12, 3, 12, 20, K)
    return p


def grid():
    p = Pic()
    for v in range(3, 22, 6):
        p.line(v, 3, v, 21, K)
        p.line(3, v, 21, v, K)
    return p


def rectangle():
    p = Pic()
    p.rect(3, 6, 20, 17, K)
    return p


def ellipse():
    p = Pic()
    p.ellipse(11.5, 11.5, 9, 6, K)
    return p


def fill(erase=False):
    p = Pic()
    p.rect(5, 7, 15, 17, K, W if erase else BLUE)
    p.line(15, 7, 19, 11, K)
    p.line(19, 11, 19, 19, BLUE if not erase else G, 2)
    if erase:
        p.line(3, 20, 20, 3, RED)
    return p


def pictures():
    out = {
        "open": folder(), "save": disk(), "zoomin": magnifier("+"), "zoomout": magnifier("-"),
        "workshet": grid_sheet(), "plot": plot(), "tools": tools(), "stretch": stretch(),
        "imaginfo": info(), "measure": measure(), "annote": annote(), "selmode": selmode(),
        "lut": lut(), "overlay": overlay_pic(), "restore": restore(), "dupimage": dupimage(),
        "cut": scissors(), "crop": crop(), "copy": copy(), "paste": paste(),
        "freehand": freehand(), "erase": eraser(), "text": text_tool(),
        "arrow": arrow(), "hvline": hvline(), "grid": grid(), "rectangl": rectangle(),
        "ellipse": ellipse(), "fill": fill(), "erasfill": fill(True),
    }
    for i, c in enumerate((RED, GREEN, BLUE, YELLOW)):
        out["Overlay%d" % (i + 1)] = overlay_pic(c)
    # Resource names ignore case: "pensize1" of the table is "PenSize1".
    for n in range(3):
        out["PenSize%d" % n] = pensize(n)
    return out


def tool_icon():
    """The tool box's 32 x 32 icon: a spanner over a grey box, in the
    sixteen standard colours (None is transparent)."""
    img = [[None] * 32 for _ in range(32)]
    for y in range(6, 28):
        for x in range(4, 28):
            img[y][x] = 0 if x in (4, 27) or y in (6, 27) else 7
    for i in range(16):
        for w in range(3):
            img[24 - i][8 + i + w] = 3
    return img


def main():
    for name, pic in pictures().items():
        with open(os.path.join(HERE, name + ".bmp"), "wb") as f:
            f.write(pic.bmp())
    with open(os.path.join(HERE, "tbxicon.ico"), "wb") as f:
        f.write(icon_file(tool_icon()))


if __name__ == "__main__":
    main()
