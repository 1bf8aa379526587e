#!/usr/bin/env python3
"""Writes the arena surface textures assets/textures/arena/*.png: seamless tiles (they wrap at
every edge) in full colour, drawn from periodic value noise with a fixed seed, so the output is
the same on every run. The materials in assets/materials lay them over the world (worldUV).

    python3 tools/textures/make_textures.py
"""
import math
import os
import random
import struct
import zlib

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
N = 128  # pixels per side


def write_png(path, n, pixels):
    """pixels: n*n (r, g, b) tuples, top row first."""
    rows = bytearray()
    for y in range(n):
        rows.append(0)
        for x in range(n):
            r, g, b = pixels[y * n + x]
            rows += bytes((clamp8(r), clamp8(g), clamp8(b), 255))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def clamp8(v):
    return max(0, min(255, int(round(v))))


class Noise:
    """Value noise that repeats every `cells` cells across the tile, summed over octaves."""

    def __init__(self, seed, cells, octaves=4):
        rnd = random.Random(seed)
        self.layers = []
        for o in range(octaves):
            c = cells * (2 ** o)
            self.layers.append((c, [rnd.random() for _ in range(c * c)], 0.5 ** o))
        self.norm = sum(w for _, _, w in self.layers)

    def __call__(self, u, v):
        """u, v in [0, 1): a value in [0, 1]."""
        total = 0.0
        for c, grid, w in self.layers:
            x, y = u * c, v * c
            x0, y0 = int(x) % c, int(y) % c
            fx, fy = x - math.floor(x), y - math.floor(y)
            fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
            x1, y1 = (x0 + 1) % c, (y0 + 1) % c
            a = grid[y0 * c + x0] + (grid[y0 * c + x1] - grid[y0 * c + x0]) * fx
            b = grid[y1 * c + x0] + (grid[y1 * c + x1] - grid[y1 * c + x0]) * fx
            total += (a + (b - a) * fy) * w
        return total / self.norm


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def grass():
    base, light, dark = (96, 168, 70), (140, 200, 86), (62, 124, 50)
    n1, n2 = Noise(11, 4), Noise(12, 16, 2)
    rnd = random.Random(13)
    px = []
    for y in range(N):
        for x in range(N):
            u, v = x / N, y / N
            t = n1(u, v)
            c = mix(dark, light, min(1.0, max(0.0, (t - 0.3) * 1.8)))
            c = mix(c, base, 0.35)
            s = n2(u, v)
            px.append(tuple(ch * (0.9 + 0.2 * s) for ch in c))
    # Short blades: a few light and dark strokes, wrapped at the edges.
    for _ in range(420):
        x, y = rnd.randrange(N), rnd.randrange(N)
        length = rnd.randint(2, 4)
        shade = 1.18 if rnd.random() < 0.5 else 0.82
        for k in range(length):
            i = ((y - k) % N) * N + (x + (k if rnd.random() < 0.3 else 0)) % N
            px[i] = tuple(ch * shade for ch in px[i])
    return px


def stone():
    """Cobbles in offset rows with darker joints."""
    rows, cols = 4, 4
    mortar = (96, 94, 90)
    n1, n2 = Noise(21, 8), Noise(22, 32, 2)
    rnd = random.Random(23)
    tints = [[0.86 + 0.24 * rnd.random() for _ in range(cols)] for _ in range(rows)]
    px = []
    for y in range(N):
        for x in range(N):
            u, v = x / N, y / N
            r = int(v * rows)
            shift = 0.5 if r % 2 else 0.0
            cu = (u * cols + shift) % cols
            c = int(cu)
            fu, fv = cu - c, v * rows - r
            edge = min(fu, 1 - fu, fv, 1 - fv)
            t = n1(u, v)
            rock = tuple(ch * tints[r][c] * (0.85 + 0.3 * t) for ch in (168, 164, 156))
            rock = tuple(ch * (0.92 + 0.16 * n2(u, v)) for ch in rock)
            if edge < 0.035:
                px.append(mortar)
            elif edge < 0.09:  # bevel: the stone's rim catches less light
                px.append(mix(mortar, rock, (edge - 0.035) / 0.055))
            else:
                px.append(rock)
    return px


def wood():
    """Planks running along u with grain and dark gaps."""
    planks = 4
    n1, n2 = Noise(31, 2, 3), Noise(32, 8, 2)
    rnd = random.Random(33)
    tints = [0.85 + 0.3 * rnd.random() for _ in range(planks)]
    offsets = [rnd.random() for _ in range(planks)]
    px = []
    for y in range(N):
        for x in range(N):
            u, v = x / N, y / N
            p = int(v * planks)
            fv = v * planks - p
            grain = 0.5 + 0.5 * math.sin((fv * 9 + n1((u + offsets[p]) % 1.0, v) * 6) * math.pi)
            c = mix((120, 78, 42), (176, 124, 72), grain * 0.6 + n2(u, v) * 0.4)
            c = tuple(ch * tints[p] for ch in c)
            if fv < 0.05 or fv > 0.95:
                c = tuple(ch * 0.45 for ch in c)
            # Plank ends, staggered.
            end = (u + offsets[p]) % 0.5
            if end < 0.012:
                c = tuple(ch * 0.55 for ch in c)
            px.append(c)
    return px


def sand():
    n1, n2 = Noise(41, 4), Noise(42, 32, 2)
    px = []
    for y in range(N):
        for x in range(N):
            u, v = x / N, y / N
            ripple = 0.5 + 0.5 * math.sin((v * 6 + n1(u, v) * 2.5) * 2 * math.pi)
            c = mix((206, 184, 136), (232, 214, 168), ripple * 0.5 + n2(u, v) * 0.5)
            px.append(c)
    return px


def rock():
    """Cliff rock: layered bands with cracks."""
    n1, n2, n3 = Noise(51, 4), Noise(52, 16, 3), Noise(53, 8, 2)
    px = []
    for y in range(N):
        for x in range(N):
            u, v = x / N, y / N
            band = 0.5 + 0.5 * math.sin((v * 5 + n1(u, v) * 1.5) * 2 * math.pi)
            c = mix((92, 84, 76), (150, 138, 122), band * 0.5 + n2(u, v) * 0.5)
            crack = abs(n3(u, v) - 0.5)
            if crack < 0.02:
                c = tuple(ch * 0.6 for ch in c)
            px.append(c)
    return px


def main():
    out = os.path.join(ROOT, "assets", "textures", "arena")
    for name, make in [("Grass", grass), ("Stone", stone), ("Wood", wood), ("Sand", sand), ("Rock", rock)]:
        write_png(os.path.join(out, name + ".png"), N, make())
    print("wrote assets/textures/arena: Grass, Stone, Wood, Sand, Rock")


if __name__ == "__main__":
    main()
