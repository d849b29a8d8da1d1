#!/usr/bin/env python3
"""Draws the splice registration-point cursor, "SplicePt": a crosshair with a
pair of overlapping squares beside it, the two images meeting at a point.
Its hot spot is the crosshair's centre (15, 15). Writes splicept.cur beside
itself."""
import os
import sys

sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "platform", "win", "rc", "cursors"))
from make_cursors import HOT, crosshair, stamp  # noqa: E402
from make_images import cursor_file  # noqa: E402


def splice_point():
    img = crosshair(arm=7)
    stamp(img, [
        "WWWWWW...",
        "WKKKKW...",
        "WK..KWWWW",
        "WK..KKKKW",
        "WKKKKK..W",
        "WWWWK...W",
        "...WK...W",
        "...WKKKKW",
        "...WWWWWW",
    ], (22, 1))
    return img


def main():
    with open(os.path.join(HERE, "splicept.cur"), "wb") as f:
        f.write(cursor_file(splice_point(), HOT))


if __name__ == "__main__":
    main()
