#!/usr/bin/env python3
"""Paints the small country flags the name tags show (32 x 20 RGBA PNG files in this folder).

Run it from anywhere: python3 make_flags.py. Only the standard library is needed. The list order
is the order of GameConfig's flag list (entry 0 is the player's own flag).
"""
import math
import os
import struct
import zlib

W, H = 32, 20
HERE = os.path.dirname(os.path.abspath(__file__))


def hexcol(s):
    s = s.lstrip("#")
    return tuple(int(s[i:i + 2], 16) for i in (0, 2, 4))


def stripes(colors, vertical=False, weights=None):
    cols = [hexcol(c) for c in colors]
    weights = weights or [1] * len(cols)
    total = sum(weights)

    def paint(x, y):
        u = (x + 0.5) / W if vertical else (y + 0.5) / H
        acc = 0
        for c, w in zip(cols, weights):
            acc += w / total
            if u <= acc:
                return c
        return cols[-1]

    return paint


def disc(base, color, cx=0.5, cy=0.5, r=0.3):
    """A disc of radius r (a fraction of the flag's height) centred at (cx, cy)."""

    def paint(x, y):
        if math.hypot(x + 0.5 - cx * W, y + 0.5 - cy * H) <= r * H:
            return hexcol(color)
        return base(x, y)

    return paint


def nordic(base, cross, width=3, inner=None, inner_width=1):
    def paint(x, y):
        cx, cy = 11, H // 2
        if inner and (abs(x + 0.5 - cx) <= inner_width or abs(y + 0.5 - cy) <= inner_width):
            return hexcol(inner)
        if abs(x + 0.5 - cx) <= width / 2 + 0.5 or abs(y + 0.5 - cy) <= width / 2 + 0.5:
            return hexcol(cross)
        return base(x, y)

    return paint


def polygon(base, color, pts):
    pts = [(px * W, py * H) for px, py in pts]

    def inside(x, y):
        n, c = len(pts), False
        j = n - 1
        for i in range(n):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c

    def paint(x, y):
        return hexcol(color) if inside(x + 0.5, y + 0.5) else base(x, y)

    return paint


def star(cx, cy, r_out, r_in):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        r = r_out if k % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a) * H / W, cy + r * math.sin(a)))
    return pts


def plus(base, color, half_len=6, half_w=2):
    def paint(x, y):
        dx, dy = abs(x + 0.5 - W / 2), abs(y + 0.5 - H / 2)
        if (dx <= half_w and dy <= half_len) or (dy <= half_w and dx <= half_len):
            return hexcol(color)
        return base(x, y)

    return paint


def solid(color):
    return lambda x, y: hexcol(color)


FLAGS = [
    ("fr", stripes(["#0055A4", "#FFFFFF", "#EF4135"], vertical=True)),
    ("de", stripes(["#000000", "#DD0000", "#FFCE00"])),
    ("it", stripes(["#009246", "#FFFFFF", "#CE2B37"], vertical=True)),
    ("nl", stripes(["#AE1C28", "#FFFFFF", "#21468B"])),
    ("ru", stripes(["#FFFFFF", "#0039A6", "#D52B1E"])),
    ("be", stripes(["#000000", "#FAE042", "#ED2939"], vertical=True)),
    ("ie", stripes(["#169B62", "#FFFFFF", "#FF883E"], vertical=True)),
    ("at", stripes(["#ED2939", "#FFFFFF", "#ED2939"])),
    ("hu", stripes(["#CE2939", "#FFFFFF", "#477050"])),
    ("bg", stripes(["#FFFFFF", "#00966E", "#D62612"])),
    ("ee", stripes(["#0072CE", "#000000", "#FFFFFF"])),
    ("lt", stripes(["#FDB913", "#006A44", "#C1272D"])),
    ("pl", stripes(["#FFFFFF", "#DC143C"])),
    ("ua", stripes(["#0057B7", "#FFD700"])),
    ("id", stripes(["#FF0000", "#FFFFFF"])),
    ("jp", disc(solid("#FFFFFF"), "#BC002D", r=0.3)),
    ("bd", disc(solid("#006A4E"), "#F42A41", cx=0.45, r=0.33)),
    ("se", nordic(solid("#006AA7"), "#FECC00")),
    ("dk", nordic(solid("#C8102E"), "#FFFFFF")),
    ("fi", nordic(solid("#FFFFFF"), "#002F6C")),
    ("no", nordic(solid("#BA0C2F"), "#FFFFFF", width=4, inner="#00205B", inner_width=1)),
    ("ch", plus(solid("#DA291C"), "#FFFFFF")),
    ("ng", stripes(["#008751", "#FFFFFF", "#008751"], vertical=True)),
    ("co", stripes(["#FCD116", "#003893", "#CE1126"], weights=[2, 1, 1])),
    ("th", stripes(["#A51931", "#F4F5F8", "#2D2A4A", "#F4F5F8", "#A51931"], weights=[1, 1, 2, 1, 1])),
    ("cz", polygon(stripes(["#FFFFFF", "#D7141A"]), "#11457E", [(0, 0), (0.5, 0.5), (0, 1)])),
    ("br", disc(polygon(solid("#009C3B"), "#FFDF00", [(0.5, 0.1), (0.92, 0.5), (0.5, 0.9), (0.08, 0.5)]),
                "#002776", r=0.22)),
    ("vn", polygon(solid("#DA251D"), "#FFFF00", star(0.5, 0.5, 0.36, 0.14))),
    ("ca", plus(stripes(["#FF0000", "#FFFFFF", "#FFFFFF", "#FF0000"], vertical=True, weights=[1, 1, 1, 1]),
                "#FF0000", half_len=5, half_w=1)),
    ("tr", polygon(disc(disc(solid("#E30A17"), "#FFFFFF", cx=0.38, r=0.27), "#E30A17", cx=0.43, r=0.22),
                   "#FFFFFF", star(0.62, 0.5, 0.14, 0.06))),
]


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def main():
    for code, paint in FLAGS:
        pixels = [[paint(x, y) + (255,) for x in range(W)] for y in range(H)]
        png(os.path.join(HERE, code + ".png"), pixels)
    print(", ".join('"textures/flags/%s.png"' % code for code, _ in FLAGS))


if __name__ == "__main__":
    main()
