#!/usr/bin/env python3
"""Draws the image cursors of the program and writes them as .cur files.

Run it from anywhere; it writes beside itself. Every cursor is 32 x 32 with
its hot spot on the centre pixel (15, 15). The cursor-window outlines frame
exactly the pixels that the status bar averages at zoom 1: "c<k>" the square
of 2k + 1 pixels, "cr<k>" the round window taken from the round cursor mask.
The file layout is the platform's own (platform/win/rc/cursors).
"""
import os
import sys

sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "platform", "win", "rc", "cursors"))
from make_images import SIZE, T, K, W, I, blank, cursor_file  # noqa: E402

CENTRE = 15
HOT = (CENTRE, CENTRE)

# Bit k of [|dx|][|dy|]: the offset lies in the round window of half-size k.
ROUND_MASK = [
    [1023, 1022, 1020, 1016, 1008, 992, 960, 896, 768, 256],
    [1022, 1022, 1020, 1016, 1008, 992, 960, 896, 768, 256],
    [1020, 1020, 1016, 1008, 992, 992, 960, 896, 768, 256],
    [1016, 1016, 1008, 1008, 992, 960, 896, 768, 256, 0],
    [1008, 1008, 992, 992, 960, 960, 896, 768, 256, 0],
    [992, 992, 992, 960, 960, 896, 768, 256, 256, 0],
    [960, 960, 960, 896, 896, 768, 768, 256, 0, 0],
    [896, 896, 896, 768, 768, 256, 256, 0, 0, 0],
    [768, 768, 768, 256, 256, 256, 0, 0, 0, 0],
    [256, 256, 256, 0, 0, 0, 0, 0, 0, 0],
]


def in_window(k, dx, dy, round_shape):
    if abs(dx) > k or abs(dy) > k:
        return False
    return not round_shape or bool(ROUND_MASK[abs(dx)][abs(dy)] & (1 << k))


def window_outline(k, round_shape):
    """Inverted pixels around the window, so it shows on any image, and the
    centre pixel marked."""
    img = blank()
    for y in range(SIZE):
        for x in range(SIZE):
            dx, dy = x - CENTRE, y - CENTRE
            if in_window(k, dx, dy, round_shape):
                continue
            if any(in_window(k, dx + ax, dy + ay, round_shape)
                   for ax, ay in ((1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (-1, -1), (1, -1), (-1, 1))):
                img[y][x] = I
    # Ticks that lead the eye to a small window.
    for d in range(k + 3, k + 6):
        for x, y in ((CENTRE - d, CENTRE), (CENTRE + d, CENTRE), (CENTRE, CENTRE - d), (CENTRE, CENTRE + d)):
            if 0 <= x < SIZE and 0 <= y < SIZE:
                img[y][x] = I
    return img


def crosshair(gap=2, arm=9):
    img = blank()
    for d in range(gap, arm + 1):
        for x, y in ((CENTRE - d, CENTRE), (CENTRE + d, CENTRE), (CENTRE, CENTRE - d), (CENTRE, CENTRE + d)):
            img[y][x] = K
            # A white rim keeps the lines visible on dark images.
            for rx, ry in ((x, y - 1), (x, y + 1)) if y == CENTRE else ((x - 1, y), (x + 1, y)):
                if img[ry][rx] == T:
                    img[ry][rx] = W
    img[CENTRE][CENTRE] = I
    return img


def stamp(img, rows, at):
    ox, oy = at
    for j, row in enumerate(rows):
        for i, c in enumerate(row):
            if c != ".":
                img[oy + j][ox + i] = c


def edit():
    return crosshair()


def flood():
    """A crosshair with a paint drop beside it."""
    img = crosshair(arm=7)
    stamp(img, [
        "...WW...",
        "..WKKW..",
        ".WKKKKW.",
        "WKKKKKKW",
        "WKKKKKKW",
        "WKKKKKKW",
        ".WKKKKW.",
        "..WWWW..",
    ], (22, 1))
    return img


def auto():
    """A crosshair with an "A" beside it."""
    img = crosshair(arm=7)
    stamp(img, [
        "..WWW..",
        ".WKKKW.",
        "WKWWWKW",
        "WKWWWKW",
        "WKKKKKW",
        "WKWWWKW",
        "WKW.WKW",
        "WWW.WWW",
    ], (23, 1))
    return img


def annotate(pen):
    """A pencil whose point is the hot spot, with a dot of the pen size."""
    img = blank()
    # The pencil runs up and to the right from the point.
    for i in range(1, 12):
        for w in range(-1, 2):
            x, y = CENTRE + i + w, CENTRE - i + w
            if 0 <= x < SIZE and 0 <= y < SIZE:
                img[y][x] = K if w == 0 else W
    img[CENTRE][CENTRE] = I
    size = 2 * pen + 1
    for j in range(size):
        for i in range(size):
            img[24 + j][4 + i] = K
    return img


def cursors():
    out = {"edit": edit(), "flood": flood(), "auto": auto()}
    for pen in range(3):
        out["annotate%d" % pen] = annotate(pen)
    for k in range(10):
        out["c%d" % k] = window_outline(k, False)
    for k in range(1, 10):
        out["cr%d" % k] = window_outline(k, True)
    return out


def main():
    for name, img in cursors().items():
        with open(os.path.join(HERE, name + ".cur"), "wb") as f:
            f.write(cursor_file(img, HOT))


if __name__ == "__main__":
    main()
