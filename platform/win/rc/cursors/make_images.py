#!/usr/bin/env python3
"""Draws the system's cursors and icons and writes them as .cur and .ico files.

Run it from anywhere; it writes beside itself. Every image is 32 x 32:
cursors are monochrome (black, white, transparent and inverted pixels),
icons use the sixteen standard colours.
"""
import math
import os
import struct

SIZE = 32

# Cursor pixels.
T, K, W, I = ".", "K", "W", "I"  # transparent, black, white, inverted

# The sixteen colours of a four-bit DIB, in their usual order.
VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, GREY, SILVER, RED, YELLOW, BLUE, WHITE, TEAL = 0, 4, 8, 7, 9, 11, 12, 15, 6


def blank(fill=T):
    return [[fill] * SIZE for _ in range(SIZE)]


def inside(poly, x, y):
    """Even-odd test of the point (x, y) against a polygon."""
    hit = False
    n = len(poly)
    for i in range(n):
        (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % n]
        if (y1 > y) != (y2 > y):
            cx = x1 + (y - y1) * (x2 - x1) / (y2 - y1)
            if x < cx:
                hit = not hit
    return hit


def polygon_mask(polys):
    m = [[False] * SIZE for _ in range(SIZE)]
    for poly in polys:
        for y in range(SIZE):
            for x in range(SIZE):
                if inside(poly, x + 0.5, y + 0.5):
                    m[y][x] = True
    return m


def rimmed(mask, body=K, rim=W, img=None):
    """Paints the mask in `body` with a one-pixel `rim` around it."""
    img = img or blank()
    for y in range(SIZE):
        for x in range(SIZE):
            if mask[y][x]:
                img[y][x] = body
            elif any(0 <= y + dy < SIZE and 0 <= x + dx < SIZE and mask[y + dy][x + dx]
                     for dy in (-1, 0, 1) for dx in (-1, 0, 1)):
                if img[y][x] == T:
                    img[y][x] = rim
    return img


def rotate(poly, degrees, cx=16, cy=16):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in poly]


def double_arrow_we():
    # A shaft two pixels thick with a head at each end, centred on (16, 16).
    return [(4, 16), (10, 10), (10, 14), (22, 14), (22, 10), (28, 16),
            (22, 22), (22, 18), (10, 18), (10, 22)]


def from_rows(rows, at=(0, 0), img=None):
    img = img or blank()
    ox, oy = at
    for dy, row in enumerate(rows):
        for dx, ch in enumerate(row):
            if ch != " ":
                img[oy + dy][ox + dx] = ch
    return img


# --- cursors ---------------------------------------------------------------

def arrow():
    body = [(1, 1), (1, 21), (6, 16), (10, 25), (13, 24), (9, 15), (16, 15)]
    return rimmed(polygon_mask([body])), (1, 1)


def ibeam():
    img = blank()
    for y in range(8, 25):
        img[y][15] = I
    for x in (12, 13, 14, 16, 17, 18):
        img[8][x] = I
        img[24][x] = I
    return img, (15, 16)


def hourglass():
    img = blank()
    glass = [(9, 5), (23, 5), (23, 8), (17, 16), (23, 24), (23, 27), (9, 27), (9, 24),
             (15, 16), (9, 8)]
    img = rimmed(polygon_mask([glass]), body=W, rim=K, img=img)
    sand = polygon_mask([[(12, 26), (20, 26), (16, 19)], [(12, 8), (20, 8), (16, 13)]])
    for y in range(SIZE):
        for x in range(SIZE):
            if sand[y][x]:
                img[y][x] = K
    for y in (3, 4, 28, 29):
        for x in range(7, 26):
            img[y][x] = K
    return img, (16, 16)


def cross():
    bars = [[(15, 3), (17, 3), (17, 29), (15, 29)], [(3, 15), (29, 15), (29, 17), (3, 17)]]
    return rimmed(polygon_mask(bars)), (16, 16)


def uparrow():
    shape = [(16, 2), (25, 12), (19, 12), (19, 28), (13, 28), (13, 12), (7, 12)]
    return rimmed(polygon_mask([shape])), (16, 2)


def size_all():
    we = double_arrow_we()
    return rimmed(polygon_mask([we, rotate(we, 90)])), (16, 16)


def size_we():
    return rimmed(polygon_mask([double_arrow_we()])), (16, 16)


def size_ns():
    return rimmed(polygon_mask([rotate(double_arrow_we(), 90)])), (16, 16)


def size_nwse():
    return rimmed(polygon_mask([rotate(double_arrow_we(), 45)])), (16, 16)


def size_nesw():
    return rimmed(polygon_mask([rotate(double_arrow_we(), -45)])), (16, 16)


def icon_cursor():
    # A dragged icon: a square outline.
    img = blank()
    for i in range(4, 28):
        for j in (4, 27):
            img[j][i] = K
            img[i][j] = K
    return img, (16, 16)


# --- icons -----------------------------------------------------------------

def disc(cx, cy, r, colour, img, outline=BLACK):
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if d <= r:
                img[y][x] = outline if d > r - 1.2 else colour


def glyph(rows, at, colour, img, scale=2):
    ox, oy = at
    for dy, row in enumerate(rows):
        for dx, ch in enumerate(row):
            if ch == "#":
                for sy in range(scale):
                    for sx in range(scale):
                        img[oy + dy * scale + sy][ox + dx * scale + sx] = colour


def application():
    img = [[None] * SIZE for _ in range(SIZE)]
    for y in range(4, 28):
        for x in range(2, 30):
            img[y][x] = WHITE
    for y in range(5, 10):
        for x in range(3, 29):
            img[y][x] = NAVY
    for x in range(2, 30):
        img[4][x] = img[27][x] = img[10][x] = BLACK
    for y in range(4, 28):
        img[y][2] = img[y][29] = BLACK
    for y in range(13, 25, 3):  # lines of text in the window
        for x in range(6, 26 if y != 22 else 18):
            img[y][x] = GREY
    return img


def hand():
    img = [[None] * SIZE for _ in range(SIZE)]
    disc(16, 16, 15, RED, img)
    for y in range(13, 19):
        for x in range(7, 25):
            img[y][x] = WHITE
    return img


QUESTION = [" #### ", "##  ##", "    ##", "   ## ", "  ##  ", "  ##  ", "      ", "  ##  ",
            "  ##  "]
BANG = ["##", "##", "##", "##", "##", "##", "  ", "##", "##"]
INFO = ["##", "##", "  ", "##", "##", "##", "##", "##", "##"]


def question():
    img = [[None] * SIZE for _ in range(SIZE)]
    disc(16, 16, 15, WHITE, img)
    glyph(QUESTION, (10, 7), BLUE, img)
    return img


def exclamation():
    img = [[None] * SIZE for _ in range(SIZE)]
    tri = polygon_mask([[(16, 1), (31, 29), (1, 29)]])
    edge = polygon_mask([[(16, 4), (28, 27), (4, 27)]])
    for y in range(SIZE):
        for x in range(SIZE):
            if tri[y][x]:
                img[y][x] = YELLOW if edge[y][x] else BLACK
    glyph(BANG, (14, 11), BLACK, img)
    return img


def asterisk():
    img = [[None] * SIZE for _ in range(SIZE)]
    disc(16, 16, 15, BLUE, img)
    glyph(INFO, (14, 7), WHITE, img)
    return img


# --- files -----------------------------------------------------------------

def rows_bottom_up(bits_of_row):
    return b"".join(bits_of_row(y) for y in reversed(range(SIZE)))


def pack_1bit(flags):
    out = bytearray(4)
    for x, on in enumerate(flags):
        if on:
            out[x // 8] |= 0x80 >> (x % 8)
    return bytes(out)


def info_header(bits, colours):
    xor_size = SIZE * SIZE * bits // 8
    and_size = SIZE * 4
    return struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, bits, 0, xor_size + and_size,
                       0, 0, colours, 0)


def cursor_file(img, hot):
    table = struct.pack("<II", 0x000000, 0xFFFFFF)
    xor = rows_bottom_up(lambda y: pack_1bit([img[y][x] in (W, I) for x in range(SIZE)]))
    andm = rows_bottom_up(lambda y: pack_1bit([img[y][x] in (T, I) for x in range(SIZE)]))
    image = info_header(1, 2) + table + xor + andm
    head = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, hot[0], hot[1], len(image), 6 + 16)
    return head + entry + image


def icon_file(img):
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in VGA)

    def xor_row(y):
        out = bytearray(16)
        for x in range(SIZE):
            v = img[y][x] or 0
            out[x // 2] |= v << (4 if x % 2 == 0 else 0)
        return bytes(out)

    xor = rows_bottom_up(xor_row)
    andm = rows_bottom_up(lambda y: pack_1bit([img[y][x] is None for x in range(SIZE)]))
    image = info_header(4, 16) + table + xor + andm
    head = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return head + entry + image


CURSORS = {
    "arrow": arrow, "ibeam": ibeam, "wait": hourglass, "cross": cross, "uparrow": uparrow,
    "size": size_all, "icon": icon_cursor, "sizenwse": size_nwse, "sizenesw": size_nesw,
    "sizewe": size_we, "sizens": size_ns,
}
ICONS = {
    "application": application, "hand": hand, "question": question,
    "exclamation": exclamation, "asterisk": asterisk,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, draw in CURSORS.items():
        img, hot = draw()
        with open(os.path.join(here, name + ".cur"), "wb") as f:
            f.write(cursor_file(img, hot))
    for name, draw in ICONS.items():
        with open(os.path.join(here, name + ".ico"), "wb") as f:
            f.write(icon_file(draw()))


if __name__ == "__main__":
    main()
