#!/usr/bin/env python3
"""Draws the common dialogs' pictures: the folder glyphs of the file
dialog's folder list (16 x 12 bitmaps) and the page of the print set-up's
orientation (32 x 32 icons, upright and on its side).

Run it from anywhere; it writes beside itself.
"""
import os
import struct

# The sixteen colours of a four-bit DIB, in their usual order.
VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
PALETTE = {".": 15, "K": 0, "Y": 11, "O": 3, "W": 15, "G": 8, "S": 7, " ": None}

# Folders on the list's white: K outline, Y face, O shade.
FOLDER_CLOSED = [
    "................",
    "..KKKKK.........",
    ".KYYYYYK........",
    ".KKKKKKKKKKKKK..",
    ".KYYYYYYYYYYYK..",
    ".KYYYYYYYYYYYK..",
    ".KYYYYYYYYYYYK..",
    ".KYYYYYYYYYYYK..",
    ".KYYYYYYYYYYYK..",
    ".KOOOOOOOOOOOK..",
    ".KKKKKKKKKKKKK..",
    "................",
]
FOLDER_OPEN = [
    "................",
    "..KKKKK.........",
    ".KOOOOOK........",
    ".KOOOOOKKKKKK...",
    ".KOOKKKKKKKKKKKK",
    ".KOKYYYYYYYYYYK.",
    ".KOKYYYYYYYYYYK.",
    ".KKYYYYYYYYYYK..",
    ".KKYYYYYYYYYYK..",
    ".KYYYYYYYYYYK...",
    ".KKKKKKKKKKKK...",
    "................",
]

LETTER_A = [
    "    #    ",
    "   ###   ",
    "   # #   ",
    "  ## ##  ",
    "  #   #  ",
    " ####### ",
    " #     # ",
    "##     ##",
]


def page(width, height):
    """A sheet with a folded corner and a large letter, centred in 32 x 32."""
    img = [[None] * 32 for _ in range(32)]
    x0, y0 = (32 - width) // 2, (32 - height) // 2
    fold = 6
    for y in range(height):
        for x in range(width):
            if x >= width - fold and y < fold - (width - 1 - x):
                continue  # cut off by the fold
            edge = x == 0 or y == height - 1 or y == 0 or x == width - 1 \
                or (x >= width - fold and y == fold - (width - 1 - x))
            img[y0 + y][x0 + x] = 0 if edge else 15
    for i in range(fold):  # the folded-down corner
        for j in range(i + 1):
            x, y = x0 + width - fold + j, y0 + i
            img[y][x] = 0 if j == 0 or i == fold - 1 or j == i else 7
    ax = x0 + (width - 2 * len(LETTER_A[0])) // 2
    ay = y0 + (height - 2 * len(LETTER_A)) // 2 + 1
    for dy, row in enumerate(LETTER_A):
        for dx, c in enumerate(row):
            if c == "#":
                for sy in range(2):
                    for sx in range(2):
                        img[ay + dy * 2 + sy][ax + dx * 2 + sx] = 0
    return img


def pack4(values, width):
    row_bytes = (width * 4 + 31) // 32 * 4
    out = bytearray(row_bytes)
    for x, v in enumerate(values):
        out[x // 2] |= (v or 0) << (4 if x % 2 == 0 else 0)
    return bytes(out)


def pack1(flags, width):
    row_bytes = (width + 31) // 32 * 4
    out = bytearray(row_bytes)
    for x, on in enumerate(flags):
        if on:
            out[x // 8] |= 0x80 >> (x % 8)
    return bytes(out)


def colour_table():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in VGA)


def bitmap_file(rows):
    height, width = len(rows), len(rows[0])
    bits = b"".join(pack4([PALETTE[c] for c in rows[y]], width) for y in reversed(range(height)))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(bits), 0, 0, 16, 0)
    offset = 14 + len(info) + 64
    head = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    return head + info + colour_table() + bits


def icon_file(img):
    size = 32
    xor = b"".join(pack4(img[y], size) for y in reversed(range(size)))
    andm = b"".join(pack1([v is None for v in img[y]], size) for y in reversed(range(size)))
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(xor) + len(andm),
                       0, 0, 16, 0)
    image = info + colour_table() + xor + andm
    head = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), 6 + 16)
    return head + entry + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    outputs = {
        "folder_closed.bmp": bitmap_file(FOLDER_CLOSED),
        "folder_open.bmp": bitmap_file(FOLDER_OPEN),
        "portrait.ico": icon_file(page(22, 28)),
        "landscape.ico": icon_file(page(28, 22)),
    }
    for name, data in outputs.items():
        with open(os.path.join(here, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
