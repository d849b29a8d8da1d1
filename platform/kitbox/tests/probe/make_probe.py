#!/usr/bin/env python3
"""Writes the probe module's 24 x 24 bitmaps beside itself: a grey face
with a coloured square, one colour per bitmap."""
import os
import struct

SIZE = 24
HERE = os.path.dirname(os.path.abspath(__file__))
COLOURS = {"red": (255, 0, 0), "green": (0, 128, 0), "blue": (0, 0, 255), "black": (0, 0, 0)}


def bmp(colour):
    rows = []
    for y in range(SIZE):
        row = b""
        for x in range(SIZE):
            inside = 6 <= x < 18 and 6 <= y < 18
            r, g, b = colour if inside else (192, 192, 192)
            row += struct.pack("<BBB", b, g, r)
        rows.append(row)
    bits = b"".join(rows)  # symmetric picture: row order does not matter
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(bits), 0, 0, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(bits), 0, 0, 14 + 40)
    return head + header + bits


for name, colour in COLOURS.items():
    with open(os.path.join(HERE, name + ".bmp"), "wb") as f:
        f.write(bmp(colour))
