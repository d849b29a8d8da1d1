#!/usr/bin/env python3
"""Draws the page window's cursors and its icon and writes them beside itself.

Run it by hand after changing a picture. Every image is 32 x 32: cursors are
monochrome (black, white, transparent and inverted pixels), the icon uses
the sixteen standard colours.
"""
import math
import os
import sys

# The file layouts and pixel codes are the platform's own cursor script's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "platform", "win", "rc", "cursors"))
from make_images import SIZE, T, K, W, I, cursor_file, icon_file  # noqa: E402

BLACK, TEAL, RED, BLUE, WHITE = 0, 6, 9, 12, 15


def blank(fill=T):
    return [[fill] * SIZE for _ in range(SIZE)]


def covered(polys, x, y):
    hit = False
    for poly in polys:
        n = len(poly)
        inside = False
        for i in range(n):
            (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % n]
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                inside = not inside
        hit = hit or inside
    return hit


def outlined(polys):
    """Black shapes with a white rim one pixel wide, so they show on any page."""
    mask = [[covered(polys, x + 0.5, y + 0.5) for x in range(SIZE)] for y in range(SIZE)]
    img = blank()
    for y in range(SIZE):
        for x in range(SIZE):
            if mask[y][x]:
                img[y][x] = K
            elif any(0 <= y + dy < SIZE and 0 <= x + dx < SIZE and mask[y + dy][x + dx]
                     for dy in (-1, 0, 1) for dx in (-1, 0, 1)):
                img[y][x] = W
    return img


def turned(poly, degrees, cx=16, cy=16):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in poly]


def short_double_arrow():
    # The handle indicators: a small two-headed arrow over a hollow square.
    return [(6, 16), (11, 11), (11, 14), (21, 14), (21, 11), (26, 16),
            (21, 21), (21, 18), (11, 18), (11, 21)]


def with_handle(img):
    for i in range(12, 21):
        for x, y in ((i, 12), (i, 20), (12, i), (20, i)):
            if img[y][x] == T:
                img[y][x] = I
    return img


def moveind():
    bar = short_double_arrow()
    return with_handle(outlined([bar, turned(bar, 90)])), (16, 16)


def nsind():
    return with_handle(outlined([turned(short_double_arrow(), 90)])), (16, 16)


def ewind():
    return with_handle(outlined([short_double_arrow()])), (16, 16)


def nwseind():
    return with_handle(outlined([turned(short_double_arrow(), 45)])), (16, 16)


def neswind():
    return with_handle(outlined([turned(short_double_arrow(), -45)])), (16, 16)


def moveline():
    # A slanted line with a dot at its end point.
    line = [(5, 25), (7, 27), (26, 8), (24, 6)]
    dot = [(22, 4), (28, 4), (28, 10), (22, 10)]
    return outlined([line, dot]), (25, 7)


def move():
    # Four arrow heads around a cross.
    arms = [[(15, 4), (17, 4), (17, 28), (15, 28)], [(4, 15), (28, 15), (28, 17), (4, 17)]]
    head = [(16, 1), (21, 7), (11, 7)]
    heads = [turned(head, a) for a in (0, 90, 180, 270)]
    return outlined(arms + heads), (16, 16)


def page_icon():
    # A white sheet with a folded corner holding a small bar chart.
    img = [[None] * SIZE for _ in range(SIZE)]
    for y in range(2, 30):
        for x in range(5, 27):
            img[y][x] = WHITE
    for y in range(2, 30):
        img[y][5] = img[y][26] = BLACK
    for x in range(5, 27):
        img[2][x] = img[29][x] = BLACK
    for i in range(6):
        for x in range(21 + i, 27):
            img[2 + i][x] = None
        img[2 + i][20 + i] = BLACK
        img[7][21 + i] = BLACK
    for x in range(8, 24):
        img[26][x] = BLACK
    for left, top, colour in ((9, 17, BLUE), (13, 12, RED), (17, 20, TEAL)):
        for y in range(top, 26):
            for x in range(left, left + 3):
                img[y][x] = colour
    return img


CURSORS = {"moveind": moveind, "nsind": nsind, "ewind": ewind, "nwseind": nwseind,
           "neswind": neswind, "moveline": moveline, "move": move}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, draw in CURSORS.items():
        img, hot = draw()
        with open(os.path.join(here, name + ".cur"), "wb") as f:
            f.write(cursor_file(img, hot))
    with open(os.path.join(here, "pageicon.ico"), "wb") as f:
        f.write(icon_file(page_icon()))


if __name__ == "__main__":
    main()
