#!/usr/bin/env python3
"""Paints the desktop icon app/brawl.png (256 x 256): a gold crown over a fist-red disc on the
arena's blue, drawn with plain Python (zlib only). Run from the repo: python3 tools/icon/make_icon.py"""
import math
import struct
import zlib

N = 256


def colour(x, y):
    cx, cy = x - N / 2 + 0.5, y - N / 2 + 0.5
    # Rounded square background.
    r, m = 40, N / 2 - 6
    qx, qy = max(abs(cx) - (m - r), 0), max(abs(cy) - (m - r), 0)
    if math.hypot(qx, qy) > r:
        return (0, 0, 0, 0)
    px = (32, 86, 160, 255)
    # The red disc of a fighter seen from above.
    if math.hypot(cx, cy - 22) < 70:
        px = (214, 58, 48, 255)
        if math.hypot(cx - 22, cy - 2) < 14 or math.hypot(cx + 22, cy - 2) < 14:
            px = (250, 240, 230, 255)  # eyes
    # The crown: a band with three points.
    if -62 < cx < 62 and -68 < cy < -44:
        px = (250, 196, 40, 255)
    for tip in (-50, 0, 50):
        if -108 < cy <= -44 and abs(cx - tip) < (cy + 108) * 0.35:
            px = (250, 196, 40, 255)
    return px


def main():
    rows = b"".join(b"\0" + bytes(c for x in range(N) for c in colour(x, y)) for y in range(N))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", N, N, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open("app/brawl.png", "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
