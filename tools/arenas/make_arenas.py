#!/usr/bin/env python3
"""Writes the four match scenes assets/scenes/Game_0.json .. Game_3.json, and the square arena's
crowd versions Square_50, Square_100 and Square_200.

Each arena is a set of floor boxes tagged "Ground" (walkable), a kill zone tagged "Finish" below
and around it, roaming zones, the player's fighter and nine enemies, and the match systems
(match controller, HUD, input, camera, light), and the HUD's round sprite. Run it after changing
an arena:

    python3 tools/arenas/make_arenas.py
"""
import json
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")


class Scene:
    def __init__(self):
        self.objects = []
        self.next_id = 1

    def add(self, name, parent=0, components=None, **kw):
        oid = self.next_id
        self.next_id += 1
        o = {"id": oid, "name": name}
        if parent:
            o["parent"] = parent
        o.update(kw)
        if components:
            o["components"] = components
        self.objects.append(o)
        return oid

    def dump(self, path):
        # One object per line: diffs stay readable.
        lines = [json.dumps(o, separators=(", ", ": ")) for o in self.objects]
        with open(path, "w") as f:
            f.write('{"objects": [\n  ' + ",\n  ".join(lines) + "\n]}\n")


def arena(scene):
    """The root of the floors: its navmesh surface makes every collider below it tagged "Ground"
    walkable for the enemies."""
    return scene.add(
        "Arena",
        components=[
            {
                "type": "NavMeshSurface",
                "fields": {"tagFilter": "Ground", "agentRadius": 0.3, "agentHeight": 1.8, "agentMaxClimb": 0.35},
            }
        ],
    )


def floor(scene, name, cx, cz, w, d, top=0.0, thickness=1.0, material="Grass"):
    """A floor slab whose walkable top is at height `top`: the collider on the object, the unit
    cube mesh on a child scaled to the slab."""
    oid = scene.add(
        name,
        parent=scene.arena,
        tag="Ground",
        layer=0,
        position=[cx, top - thickness / 2, cz],
        components=[{"type": "BoxCollider", "fields": {"size": [w, thickness, d]}}],
    )
    scene.add(
        name + "Mesh",
        parent=oid,
        scale=[w, thickness, d],
        components=[{"type": "MeshRenderer", "fields": {"mesh": "Cube", "material": material}}],
    )
    return oid


def ramp(scene, name, x, z0, z1, h0, h1, width, thickness=0.4, material="Stone"):
    """A slab sloping along Z from height h0 at z0 to h1 at z1 (its top surface), `width` wide."""
    run, rise = z1 - z0, h1 - h0
    length = math.hypot(run, rise)
    pitch = -math.degrees(math.atan(rise / run))  # +X pitch tips +Z down
    # The slab's top centre sits halfway along; its centre is half a thickness below, along the
    # slab's own up axis (the world up turned by the pitch).
    a = math.radians(pitch)
    up = (0.0, math.cos(a), math.sin(a))
    top = (x, (h0 + h1) / 2, (z0 + z1) / 2)
    center = [round(top[i] - up[i] * thickness / 2, 4) for i in range(3)]
    oid = scene.add(
        name,
        parent=scene.arena,
        tag="Ground",
        layer=0,
        position=center,
        rotation=[round(pitch, 3), 0, 0],
        components=[{"type": "BoxCollider", "fields": {"size": [width, thickness, length]}}],
    )
    scene.add(
        name + "Mesh",
        parent=oid,
        scale=[width, thickness, length],
        components=[{"type": "MeshRenderer", "fields": {"mesh": "Cube", "material": material}}],
    )
    return oid


def rect(anchor, position, size, pivot=(0.5, 0.5)):
    """A RectTransform anchored at one point of its parent."""
    return {
        "type": "RectTransform",
        "fields": {
            "anchorMin": list(anchor),
            "anchorMax": list(anchor),
            "pivot": list(pivot),
            "anchoredPosition": list(position),
            "sizeDelta": list(size),
        },
    }


STRETCH = {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}


def text(value, size, color=(1, 1, 1, 1), alignment=4, outline=True):
    """A Text (alignment 4 is middle centre), with a dark outline that keeps it readable."""
    out = [
        {
            "type": "Text",
            "fields": {"text": value, "fontSize": size, "alignment": alignment, "wrap": False, "color": list(color)},
        }
    ]
    if outline:
        out.append({"type": "Outline", "fields": {"effectColor": [0, 0, 0, 0.6], "effectDistance": [2, -2]}})
    return out


def hud(scene):
    """The match HUD on a screen canvas: the kill counter, the joystick and the action button, and
    the victory and defeat banners. Returns the ids the match systems point at."""
    ui = scene.add("UI", components=[{"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}])
    counter = scene.add(
        "KillCounter", parent=ui, components=[rect((0, 1), (40, -30), (400, 60), pivot=(0, 1))] + text("KILL 0", 40, alignment=0)
    )
    # The pad takes touches and the mouse; WASD, the arrows and the gamepad's stick deflect it too.
    pad = scene.add(
        "Joystick",
        parent=ui,
        components=[
            rect((0, 0), (170, 170), (240, 240)),
            {"type": "Image", "fields": {"sprite": "UI/Circle", "color": [1, 1, 1, 0.25]}},
        ],
    )
    knob = scene.add(
        "Knob",
        parent=pad,
        components=[
            rect((0.5, 0.5), (0, 0), (96, 96)),
            {"type": "Image", "fields": {"sprite": "UI/Circle", "color": [1, 1, 1, 0.6], "raycastTarget": False}},
        ],
    )
    scene.objects[pad - 1]["components"].append(
        {"type": "OnScreenJoystick", "fields": {"joystickName": "Player", "movementRange": 120, "handle": knob}}
    )
    # The action button; Space, J and the gamepad's A press it too.
    action = scene.add(
        "ActionButton",
        parent=ui,
        components=[
            rect((1, 0), (-170, 170), (190, 190)),
            {"type": "Image", "fields": {"sprite": "UI/Circle", "color": [1, 0.55, 0.2, 0.85]}},
            {"type": "Button"},
            {"type": "ButtonShortcut"},
        ],
    )
    scene.add("Label", parent=action, components=[STRETCH] + text("HIT", 48, color=(1, 1, 1, 1)))
    victory = scene.add(
        "Victory", parent=ui, active=False, components=[STRETCH] + text("VICTORY", 120, color=(1, 0.84, 0.2, 1))
    )
    defeat = scene.add(
        "Defeat", parent=ui, active=False, components=[STRETCH] + text("DEFEAT", 120, color=(0.9, 0.2, 0.2, 1))
    )
    # UI wiring: the objects it points at are ids known only after creation.
    scene.objects[ui - 1]["components"].append(
        {
            "type": "UI",
            "fields": {"victoryObjs": [victory], "defeatObjs": [defeat], "mortalDisplayer": counter},
        }
    )
    return action


def systems(scene, camera_pos, camera_rot):
    scene.arena = arena(scene)
    scene.add("GameManager", components=[{"type": "GameManager"}, {"type": "MatchStart"}])
    action = hud(scene)
    scene.add("InputManager", components=[{"type": "InputManager", "fields": {"actionBtn": action}}])
    scene.add("GameInfo", components=[{"type": "GameInfo"}])
    scene.add(
        "Main Camera",
        tag="MainCamera",
        position=list(camera_pos),
        rotation=list(camera_rot),
        components=[
            {"type": "Camera", "fields": {"fieldOfView": 50, "backgroundColor": [0.53, 0.75, 0.92, 1]}},
            {"type": "CameraController"},
            {
                "type": "AspectRaito",
                "fields": {
                    "filters": [
                        {"width": 16, "height": 9, "orthoSize": 6},
                        {"width": 4, "height": 3, "orthoSize": 8},
                        {"width": 19.5, "height": 9, "orthoSize": 5.5},
                    ]
                },
            },
        ],
    )
    scene.add(
        "Sun",
        rotation=[50, -30, 0],
        components=[{"type": "Light", "fields": {"intensity": 1.0, "shadows": True}}],
    )


def kill_zone(scene, size=80.0, depth=-8.0):
    # A wide slab far below: whatever falls off lands on it and dies there.
    scene.add(
        "KillZone",
        tag="Finish",
        layer=0,
        position=[0, depth, 0],
        components=[{"type": "BoxCollider", "fields": {"size": [size, 1, size]}}],
    )


def zones(scene, spots):
    for i, (x, z, r, y) in enumerate(spots):
        scene.add("Zone%d" % i, position=[x, y, z], components=[{"type": "Zone", "fields": {"radius": r}}])


def fighters(scene, player_at, enemy_spots):
    scene.add("PlayerFighter", prefab="PlayerFighter", position=list(player_at))
    for i, p in enumerate(enemy_spots):
        yaw = math.degrees(math.atan2(-p[0], -p[2]))
        scene.add("Enemy%d" % (i + 1), prefab="EnemyFighter", position=list(p), rotation=[0, round(yaw, 1), 0])


def ring(n, radius, y=0.05, start=0.0):
    out = []
    for i in range(n):
        a = start + 2 * math.pi * i / n
        out.append((round(radius * math.sin(a), 2), y, round(radius * math.cos(a), 2)))
    return out


def game0():
    """Square: one 10 x 10 floor."""
    s = Scene()
    systems(s, (0, 10, -10), (45, 0, 0))
    floor(s, "Floor", 0, 0, 10, 10)
    kill_zone(s)
    zones(s, [(0, 0, 3, 0), (-2.5, 2.5, 2, 0), (2.5, -2.5, 2, 0)])
    fighters(s, (0, 0.05, -3), ring(9, 3.6, start=0.35))
    return s


def game1():
    """Terraces: a low floor with two raised terraces reached by ramps."""
    s = Scene()
    systems(s, (0, 12, -12), (45, 0, 0))
    floor(s, "Floor", 0, 0, 10, 10)
    floor(s, "TerraceWest", -4, 3, 3.5, 4.5, top=0.6, thickness=1.6, material="Stone")
    ramp(s, "RampWest", -4, -1.65, 0.75, 0.0, 0.6, 3.5)
    floor(s, "TerraceEast", 4, -3, 3.5, 4.5, top=0.6, thickness=1.6, material="Stone")
    ramp(s, "RampEast", 4, 1.65, -0.75, 0.0, 0.6, 3.5)
    kill_zone(s)
    zones(s, [(0, 0, 3, 0), (-4, 3, 1.3, 0.6), (4, -3, 1.3, 0.6)])
    fighters(s, (0, 0.05, -3), ring(9, 3.8, start=0.2))
    return s


def game2():
    """Islands: two floors over a gap, joined by two bridges."""
    s = Scene()
    systems(s, (0, 12, -12), (45, 0, 0))
    floor(s, "IslandSouth", 0, -4.2, 12, 6.4)
    floor(s, "IslandNorth", 0, 4.2, 12, 6.4)
    floor(s, "BridgeWest", -3.5, 0, 2.2, 2.2, material="Wood")
    floor(s, "BridgeEast", 3.5, 0, 2.2, 2.2, material="Wood")
    kill_zone(s)
    zones(s, [(0, -4.2, 2.8, 0), (0, 4.2, 2.8, 0), (-3.5, 0, 1.0, 0), (3.5, 0, 1.0, 0)])
    south = [(-4, 0.05, -3), (-1.5, 0.05, -5.5), (1.5, 0.05, -5.5), (4, 0.05, -3)]
    north = [(-4, 0.05, 3), (-1.5, 0.05, 5.5), (0, 0.05, 3.5), (1.5, 0.05, 5.5), (4, 0.05, 3)]
    fighters(s, (0, 0.05, -3.5), south + north)
    return s


def game3():
    """Ring: a 16 x 16 floor with a pit in the middle."""
    s = Scene()
    systems(s, (0, 13, -13), (45, 0, 0))
    floor(s, "RingSouth", 0, -5, 16, 6)
    floor(s, "RingNorth", 0, 5, 16, 6)
    floor(s, "RingWest", -5, 0, 6, 4)
    floor(s, "RingEast", 5, 0, 6, 4)
    kill_zone(s)
    zones(s, [(0, -5, 2.5, 0), (0, 5, 2.5, 0), (-5, 0, 1.8, 0), (5, 0, 1.8, 0)])
    fighters(s, (0, 0.05, -5), ring(9, 5.5, start=0.4))
    return s


# ---- crowd versions of the square arena -----------------------------------------------------------
# The square (Game_0) holds ten fighters on a 10 x 10 m floor. Its crowd versions hold 50, 100 and
# 200 with the same density: every length grows by sqrt(n / 10), so the floor, the zones (where they
# sit and how wide they are) and the kill zone keep their shares of the arena. The benchmarks play
# them; `brawl --headless --scene Square_200` does too.
CROWD_SIZES = (50, 100, 200)


def crowd_spots(n, radius, y=0.05):
    """n spots spread evenly over a disc (a sunflower spiral), outermost first: fighters start apart
    and the player, first, starts at the edge as on the square."""
    golden = math.pi * (3 - math.sqrt(5))
    out = []
    for i in range(n):
        k = n - 1 - i
        r = radius * math.sqrt((k + 0.5) / n)
        a = k * golden
        out.append((round(r * math.sin(a), 2), y, round(r * math.cos(a), 2)))
    return out


def square_crowd(n):
    """The square scaled to n fighters."""
    k = math.sqrt(n / 10.0)
    s = Scene()
    systems(s, (0, 10, -10), (45, 0, 0))
    floor(s, "Floor", 0, 0, round(10 * k, 2), round(10 * k, 2))
    kill_zone(s, size=round(80 * k, 1))
    zones(s, [(round(x * k, 2), round(z * k, 2), round(r * k, 2), y) for x, z, r, y in [(0, 0, 3, 0), (-2.5, 2.5, 2, 0), (2.5, -2.5, 2, 0)]])
    spots = crowd_spots(n, 3.6 * k)
    fighters(s, spots[0], spots[1:])
    return s


def write_crowds(out):
    for n in CROWD_SIZES:
        square_crowd(n).dump(os.path.join(out, "Square_%d.json" % n))


def circle_png(path, n=128):
    """A white disc with a one-pixel soft edge on a transparent square: the HUD's round controls."""
    rows = b""
    for y in range(n):
        row = bytearray([0])  # no filter
        for x in range(n):
            d = math.hypot(x + 0.5 - n / 2, y + 0.5 - n / 2)
            row += bytes([255, 255, 255, int(round(min(max(n / 2 - d, 0.0), 1.0) * 255))])
        rows += bytes(row)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def main():
    circle_png(os.path.join(ROOT, "assets", "textures", "UI", "Circle.png"))
    out = os.path.join(ROOT, "assets", "scenes")
    for i, make in enumerate([game0, game1, game2, game3]):
        make().dump(os.path.join(out, "Game_%d.json" % i))
    write_crowds(out)
    print("wrote Game_0..Game_3 and Square_%s" % "/".join(str(n) for n in CROWD_SIZES))


if __name__ == "__main__":
    main()
