"""The game's UI art, drawn in code: rounded panels, icons, the coin and the avatar pictures.

Every picture is a signed-distance drawing rasterised with a one-pixel soft edge, written as an
RGBA PNG under assets/textures/UI/. Called by make_arenas.py; the PNGs are committed.
"""
import math
import os
import struct
import zlib


def write_png(path, w, h, pixel):
    """pixel(x, y) -> (r, g, b, a) floats in 0..1, y down from the top row."""
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            r, g, b, a = pixel(x + 0.5, y + 0.5)
            rows += bytes(int(round(max(0.0, min(1.0, c)) * 255)) for c in (r, g, b, a))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


# --- distance functions (negative inside), in pixels ---


def sd_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def sd_box(x, y, cx, cy, hw, hh, r=0.0):
    qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def sd_segment(x, y, ax, ay, bx, by, r):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t) - r


def sd_polygon(x, y, pts):
    d = (x - pts[0][0]) ** 2 + (y - pts[0][1]) ** 2
    s = 1.0
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[i - 1]
        ex, ey = bx - ax, by - ay
        wx, wy = x - ax, y - ay
        t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
        d = min(d, (wx - ex * t) ** 2 + (wy - ey * t) ** 2)
        c1, c2, c3 = y >= ay, y < by, ex * wy > ey * wx
        if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
            s = -s
    return s * math.sqrt(d)


def cover(d):
    return max(0.0, min(1.0, 0.5 - d))


def over(dst, src, a):
    """src colour (r, g, b) with coverage a over dst (r, g, b, a)."""
    if a <= 0:
        return dst
    da = dst[3]
    oa = a + da * (1 - a)
    if oa <= 0:
        return (0, 0, 0, 0)
    return tuple((src[i] * a + dst[i] * da * (1 - a)) / oa for i in range(3)) + (oa,)


def hexc(v):
    return ((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0


WHITE = (1.0, 1.0, 1.0)


def shape_png(path, n, layers):
    """layers: (colour, distance function) drawn in order."""

    def px(x, y):
        c = (0.0, 0.0, 0.0, 0.0)
        for colour, sd in layers:
            c = over(c, colour, cover(sd(x, y)))
        return c

    write_png(path, n, n, px)


def rounded_rect_png(path, w, h, r):
    """A white rounded rectangle; the UI tints it."""
    write_png(path, w, h, lambda x, y: WHITE + (cover(sd_box(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, r)),))


def icons(folder):
    n = 128
    c = n / 2
    s = lambda v: v * n / 128.0  # noqa: E731
    sh = {}
    # Play: a rounded triangle pointing right.
    tri = [(s(44), s(28)), (s(44), s(100)), (s(102), s(64))]
    sh["Play"] = [(WHITE, lambda x, y: sd_polygon(x, y, tri) - s(6))]
    # Chevrons.
    sh["ArrowLeft"] = [
        (WHITE, lambda x, y: min(sd_segment(x, y, s(78), s(26), s(42), s(64), s(11)), sd_segment(x, y, s(42), s(64), s(78), s(102), s(11))))
    ]
    sh["ArrowRight"] = [
        (WHITE, lambda x, y: min(sd_segment(x, y, s(50), s(26), s(86), s(64), s(11)), sd_segment(x, y, s(86), s(64), s(50), s(102), s(11))))
    ]
    # Next: an arrow to the right.
    sh["Next"] = [
        (
            WHITE,
            lambda x, y: min(
                sd_segment(x, y, s(24), s(64), s(96), s(64), s(10)),
                sd_segment(x, y, s(66), s(32), s(98), s(64), s(10)),
                sd_segment(x, y, s(98), s(64), s(66), s(96), s(10)),
            ),
        )
    ]

    # Restart: three quarters of a ring with an arrow head.
    def restart(x, y):
        ring = abs(sd_circle(x, y, c, c, s(36))) - s(9)
        ang = math.atan2(y - c, x - c)
        # cut the gap in the upper right
        gap = -math.pi / 2 < ang < -0.2
        d = ring if not gap else max(ring, s(4))
        head = sd_polygon(x, y, [(s(80), s(12)), (s(110), s(34)), (s(78), s(50))]) - s(2)
        return min(d, head)

    sh["Restart"] = [(WHITE, restart)]
    # Check mark.
    sh["Check"] = [
        (WHITE, lambda x, y: min(sd_segment(x, y, s(26), s(66), s(54), s(94), s(11)), sd_segment(x, y, s(54), s(94), s(104), s(36), s(11))))
    ]

    # Lock.
    def lock(x, y):
        body = sd_box(x, y, c, s(80), s(34), s(28), s(8))
        shackle = max(abs(sd_circle(x, y, c, s(50), s(22))) - s(7), y - s(56))
        legs = min(sd_box(x, y, c - s(22), s(56), s(7), s(8)), sd_box(x, y, c + s(22), s(56), s(7), s(8)))
        return min(body, shackle, legs)

    sh["Lock"] = [(WHITE, lock), ((0.2, 0.2, 0.25), lambda x, y: min(sd_circle(x, y, c, s(76), s(8)), sd_box(x, y, c, s(88), s(3.5), s(10))))]

    # Star (score markers).
    def star_pts(cx, cy, ro, ri, k=5):
        pts = []
        for i in range(2 * k):
            a = -math.pi / 2 + i * math.pi / k
            r = ro if i % 2 == 0 else ri
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        return pts

    star = star_pts(c, s(68), s(56), s(24))
    sh["Star"] = [((0.55, 0.32, 0.02), lambda x, y: sd_polygon(x, y, star) - s(3)), (hexc(0xFFD23F), lambda x, y: sd_polygon(x, y, star) + s(3))]
    # Skull-ish fist for kills: a simple crossed-swords sign.
    sh["Swords"] = [
        (
            WHITE,
            lambda x, y: min(
                sd_segment(x, y, s(28), s(28), s(92), s(92), s(7)),
                sd_segment(x, y, s(100), s(28), s(36), s(92), s(7)),
                sd_segment(x, y, s(24), s(78), s(50), s(104), s(7)),
                sd_segment(x, y, s(104), s(78), s(78), s(104), s(7)),
            ),
        )
    ]
    # Person (player counter).
    sh["Person"] = [(WHITE, lambda x, y: min(sd_circle(x, y, c, s(40), s(22)), sd_box(x, y, c, s(100), s(40), s(26), s(22))))]
    # Hand (the action button).
    sh["Fist"] = [
        (
            WHITE,
            lambda x, y: min(
                sd_box(x, y, c, s(72), s(34), s(30), s(14)),
                sd_box(x, y, c - s(24), s(42), s(8), s(14), s(8)),
                sd_box(x, y, c - s(7), s(38), s(8), s(16), s(8)),
                sd_box(x, y, c + s(10), s(38), s(8), s(16), s(8)),
                sd_box(x, y, c + s(27), s(42), s(8), s(14), s(8)),
            ),
        )
    ]
    # Trophy.
    def trophy(x, y):
        cup = max(sd_circle(x, y, c, s(34), s(36)), y - s(70))
        cup = min(cup, sd_box(x, y, c, s(30), s(36), s(12)))
        handles = min(abs(sd_circle(x, y, c - s(36), s(44), s(14))) - s(5), abs(sd_circle(x, y, c + s(36), s(44), s(14))) - s(5))
        stem = sd_box(x, y, c, s(84), s(7), s(14))
        base = sd_box(x, y, c, s(104), s(28), s(8), s(4))
        return min(cup, handles, stem, base)

    sh["Trophy"] = [(WHITE, trophy)]
    for name, layers in sh.items():
        shape_png(os.path.join(folder, "Icon_%s.png" % name), n, layers)

    # The coin: gold disc, darker rim, an embossed star.
    cstar = star_pts(c, c + s(2), s(30), s(13))
    shape_png(
        os.path.join(folder, "Coin.png"),
        n,
        [
            (hexc(0xB8740E), lambda x, y: sd_circle(x, y, c, c + s(3), s(58))),
            (hexc(0xF6B92B), lambda x, y: sd_circle(x, y, c, c, s(56))),
            (hexc(0xFFD75E), lambda x, y: sd_circle(x, y, c, c, s(44))),
            (hexc(0xE39A18), lambda x, y: abs(sd_circle(x, y, c, c, s(44))) - s(3)),
            (hexc(0xE39A18), lambda x, y: sd_polygon(x, y, cstar)),
            ((1.0, 0.95, 0.75), lambda x, y: max(sd_circle(x, y, c - s(18), c - s(22), s(12)), -sd_circle(x, y, c - s(12), c - s(16), s(12)))),
        ],
    )


SKINS = [0xF3D3B8, 0xE8B58F, 0xC68642, 0x8D5524, 0xFFDBAC, 0xA0522D]
HAIRS = [0x2B1B0F, 0xD9A441, 0x8B3A1A, 0x111111, 0xE8E1D2, 0x6B3FA0, 0x1E5FA8]
BACKS = [0x4FC3F7, 0xFF8A65, 0x81C784, 0xBA68C8, 0xFFD54F, 0xE57373, 0x4DB6AC, 0x7986CB, 0xF06292, 0xA1887F, 0x90A4AE, 0xAED581]


def avatar_png(path, i, n=128):
    """A round face on a coloured tile; hair, eyes, mouth and accessories vary with i."""
    c = n / 2
    back = hexc(BACKS[i % len(BACKS)])
    skin = hexc(SKINS[(i * 5) % len(SKINS)])
    hair = hexc(HAIRS[(i * 3) % len(HAIRS)])
    style = i % 4
    glasses = i % 3 == 1
    smile = i % 2 == 0
    dark = (0.12, 0.1, 0.12)
    layers = [
        (back, lambda x, y: sd_box(x, y, c, c, c - 1, c - 1, 22)),
        (tuple(v * 0.85 for v in back), lambda x, y: max(sd_box(x, y, c, c, c - 1, c - 1, 22), -(y - n * 0.78))),
        (tuple(v * 0.8 for v in skin), lambda x, y: sd_box(x, y, c, n * 0.98, 34, 26, 20)),  # shoulders
        (hexc(BACKS[(i + 5) % len(BACKS)]), lambda x, y: sd_box(x, y, c, n * 1.02, 40, 24, 20)),  # shirt
        (skin, lambda x, y: sd_circle(x, y, c, c - 4, 34)),
    ]
    if style == 0:  # short hair
        layers.append((hair, lambda x, y: max(sd_circle(x, y, c, c - 10, 36), y - (c - 16))))
    elif style == 1:  # long hair behind and a fringe
        layers.insert(4, (hair, lambda x, y: sd_box(x, y, c, c + 4, 40, 38, 30)))
        layers.append((hair, lambda x, y: max(sd_circle(x, y, c, c - 10, 36), y - (c - 18))))
    elif style == 2:  # a cap
        layers.append((hair, lambda x, y: max(sd_circle(x, y, c, c - 12, 36), y - (c - 18))))
        layers.append((hair, lambda x, y: sd_box(x, y, c + 18, c - 20, 28, 5, 4)))
    else:  # spiky
        spikes = [(c - 36, c - 14), (c - 26, c - 52), (c - 12, c - 30), (c, c - 58), (c + 12, c - 30), (c + 26, c - 52), (c + 36, c - 14)]
        layers.append((hair, lambda x, y: sd_polygon(x, y, spikes + [(c + 30, c - 18), (c - 30, c - 18)])))
    layers.append((dark, lambda x, y: min(sd_circle(x, y, c - 12, c - 2, 4.5), sd_circle(x, y, c + 12, c - 2, 4.5))))
    if glasses:
        layers.append(
            (dark, lambda x, y: min(abs(sd_circle(x, y, c - 12, c - 2, 10)) - 2, abs(sd_circle(x, y, c + 12, c - 2, 10)) - 2, sd_box(x, y, c, c - 4, 3, 1.5)))
        )
    if smile:
        layers.append((dark, lambda x, y: max(abs(sd_circle(x, y, c, c + 6, 13)) - 2.5, -(y - (c + 12)))))
    else:
        layers.append((dark, lambda x, y: sd_box(x, y, c, c + 16, 8, 2.5, 2)))
    layers.append(((0.95, 0.55, 0.55), lambda x, y: min(sd_circle(x, y, c - 22, c + 10, 5), sd_circle(x, y, c + 22, c + 10, 5))))
    shape_png(path, n, layers)


def backdrop_png(path, w=64, h=256):
    """A vertical gradient for full-screen backgrounds: deep blue at the bottom, violet above."""
    top, bottom = hexc(0x3B2A7A), hexc(0x10204A)

    def px(x, y):
        t = y / h
        return tuple(top[i] * (1 - t) + bottom[i] * t for i in range(3)) + (1.0,)

    write_png(path, w, h, px)


def make_all(root, rounded_sizes):
    folder = os.path.join(root, "assets", "textures", "UI")
    icons(folder)
    for i in range(12):
        avatar_png(os.path.join(folder, "Avatars", "Avatar_%02d.png" % i), i)
    backdrop_png(os.path.join(folder, "Backdrop.png"))
    wanted = {"Round_%dx%d.png" % (w, h) for (w, h, _) in rounded_sizes}
    for old in os.listdir(folder):
        if old.startswith("Round_") and old not in wanted:
            os.remove(os.path.join(folder, old))
    for (w, h, r) in sorted(rounded_sizes):
        rounded_rect_png(os.path.join(folder, "Round_%dx%d.png" % (w, h)), w, h, r)
