#!/usr/bin/env python3
"""Writes the web build's font: the game's font cut down to the characters the game can show.

usage: font_subset.py ROOT FONT OUT

Outlines, advances and vertical metrics are kept as they are, so the cut font draws exactly as
the whole one; hinting is dropped (the game rasterises outlines itself and never hints).
"""

import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_text  # noqa: E402


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root, font_path, out = argv[1:]
    chars = game_text.characters(root)
    options = subset.Options()
    options.hinting = False
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True  # a character that slips through still shows as a box
    options.drop_tables += ["mort"]  # the old layout table nothing here reads
    options.recalc_bounds = False
    options.recalc_timestamp = False
    font = TTFont(font_path, recalcBBoxes=False, recalcTimestamp=False)
    sub = subset.Subsetter(options)
    sub.populate(unicodes=sorted(ord(c) for c in chars))
    sub.subset(font)
    tmp = out + ".tmp"
    font.save(tmp)
    os.replace(tmp, out)
    print(f"font-subset: {len(chars)} characters, {os.path.getsize(out)} bytes -> {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
