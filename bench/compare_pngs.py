#!/usr/bin/env python3
"""Compares the PNG pictures of two folders pixel for pixel (same names in both), for checking
that a change leaves the drawn picture as it was:

    python3 bench/compare_pngs.py OLD_DIR NEW_DIR

Prints, per picture, its size and the number of pixels that differ (and the largest difference
of a channel); exits 1 when any pixel differs or a picture is missing. Plain Python: reads the
8-bit RGB and RGBA pictures the game's screenshots are (no palette, no interlace)."""
import os
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, header = 8, [], None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos : pos + 4])
        kind = data[pos + 4 : pos + 8]
        body = data[pos + 8 : pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA without interlace")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1 : start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    old_dir, new_dir = sys.argv[1:]
    names = sorted(n for n in os.listdir(old_dir) if n.endswith(".png"))
    status = 0 if names else 1
    for name in names:
        new_path = os.path.join(new_dir, name)
        if not os.path.exists(new_path):
            print(f"{name}: missing in {new_dir}")
            status = 1
            continue
        w, h, ch, old_rows = read_png(os.path.join(old_dir, name))
        w2, h2, ch2, new_rows = read_png(new_path)
        if (w, h, ch) != (w2, h2, ch2):
            print(f"{name}: {w}x{h}x{ch} against {w2}x{h2}x{ch2}")
            status = 1
            continue
        differing, largest = 0, 0
        for a, b in zip(old_rows, new_rows):
            if a == b:
                continue
            for x in range(w):
                pa, pb = a[x * ch : (x + 1) * ch], b[x * ch : (x + 1) * ch]
                if pa != pb:
                    differing += 1
                    largest = max(largest, max(abs(p - q) for p, q in zip(pa, pb)))
        print(f"{name}: {w}x{h}, {differing} pixels differ" +
              (f" (largest channel difference {largest})" if differing else ""))
        if differing:
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
