"""The app's icons, drawn here: a grass tile on the sea, with a tree, as the map shows them.

Pure Python (zlib) so the build needs nothing more than the interpreter; edges are smoothed by
sampling each pixel on a 4x4 grid.
"""

import math
import struct
import zlib

SEA = (0x5F, 0xA3, 0xC7)
SEA_DEEP = (0x4A, 0x8C, 0xB2)
GRASS = (0x7D, 0xB3, 0x56)
GRASS_SIDE = (0x5E, 0x9A, 0x3A)
TRUNK = (0x7A, 0x55, 0x34)
LEAVES = (0x2F, 0x6A, 0x34)


def _inside_hex(x, y, cx, cy, r):
    """A pointy-top hexagon of circumradius r."""
    dx, dy = abs(x - cx), abs(y - cy)
    w = r * math.sqrt(3) / 2
    return dx <= w and dy <= r - dx / math.sqrt(3)


def _colour_at(x, y):
    """The icon in unit coordinates (0..1, y down)."""
    if _inside_hex(x, y, 0.5, 0.47, 0.36):
        # the tree: a trunk and two round crowns
        if abs(x - 0.5) < 0.025 and 0.42 < y < 0.56:
            return TRUNK
        for cx, cy, r in ((0.5, 0.36, 0.11), (0.5, 0.27, 0.08)):
            if (x - cx) ** 2 + (y - cy) ** 2 < r * r:
                return LEAVES
        return GRASS
    if _inside_hex(x, y, 0.5, 0.51, 0.36):
        return GRASS_SIDE  # the tile's side, seen a little from above
    t = (x + y) / 2
    return tuple(int(a + (b - a) * t) for a, b in zip(SEA, SEA_DEEP))


def png(size):
    rows = []
    n = 4
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    c = _colour_at((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    for i in range(3):
                        acc[i] += c[i]
            row += bytes(v // (n * n) for v in acc)
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
