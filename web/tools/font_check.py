#!/usr/bin/env python3
"""Checks the web build's font against every text the game can show.

usage: font_check.py ROOT WHOLE_FONT SUBSET_FONT

Fails (exit 1, one line per problem with the file and line of the text) when a character of a
text is missing from the subset, when the whole font has no glyph for it (the game would draw a
box on every platform), or when a glyph of the subset would not draw exactly as in the whole font
(outline, advance and side bearing, or the font's vertical metrics).
"""

import os
import sys

from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_text  # noqa: E402


def outline(font, name):
    """The glyph's points, contour ends and flags, with components resolved."""
    glyf = font["glyf"]
    coords, ends, flags = glyf[name].getCoordinates(glyf)
    return list(coords), list(ends), [f & 1 for f in flags]


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root, whole_path, subset_path = argv[1:]
    whole, cut = TTFont(whole_path), TTFont(subset_path)
    whole_map, cut_map = whole.getBestCmap(), cut.getBestCmap()
    problems = []
    for table, fields in (("head", ["unitsPerEm"]), ("hhea", ["ascent", "descent", "lineGap"])):
        for field in fields:
            a, b = getattr(whole[table], field), getattr(cut[table], field)
            if a != b:
                problems.append(f"{table}.{field} is {b} in the subset but {a} in the whole font")
    seen = {}
    for path, line, text in game_text.sources(root):
        for ch in text:
            if game_text.drawn(ch) and ch not in seen:
                seen[ch] = f"{path}:{line}" if line else path
    checked = 0
    for ch, where in sorted(seen.items()):
        code = ord(ch)
        label = f"U+{code:04X} {ch!r} (first in {where})"
        if code not in whole_map:
            if ch not in " \u3000":
                problems.append(f"{label}: the font has no glyph for it")
            continue
        if code not in cut_map:
            problems.append(f"{label}: missing from the subset")
            continue
        a, b = whole_map[code], cut_map[code]
        if whole["hmtx"][a] != cut["hmtx"][b]:
            problems.append(f"{label}: advance or side bearing differs in the subset")
        elif outline(whole, a) != outline(cut, b):
            problems.append(f"{label}: the outline differs in the subset")
        checked += 1
    for p in problems:
        print(f"font-check: {p}", file=sys.stderr)
    if problems:
        print(f"font-check: FAILED: {len(problems)} problems", file=sys.stderr)
        return 1
    print(f"font-check: all {checked} characters the game can show are in the subset and draw as in the whole font")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
