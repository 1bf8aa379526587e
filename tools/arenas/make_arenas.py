#!/usr/bin/env python3
"""Writes the four match scenes assets/scenes/Game_0.json .. Game_3.json, and the square arena's
crowd versions Square_50, Square_100 and Square_200.

Each arena is a set of floor boxes tagged "Ground" (walkable), a kill zone tagged "Finish" below
and around it, roaming zones, the player's fighter and nine enemies, a hazard spawner, water
below the islands (Game_2) or a metal floor in the pit (Game_3), and the match systems
(match controller, HUD, input, camera, light), and the HUD's round sprite. Run it after changing
an arena:

    python3 tools/arenas/make_arenas.py
"""
import json
import math
import os
import struct
import zlib

import loop_scenes
import ui_art

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")


# The four arenas are drawn below in metres at one size and built ARENA_SCALE times as large (every
# horizontal length: floors, ramps, zones, start points, surfaces, the camera's distance; heights
# stay). At 1.25 the 200 seeded matches of bench/FeelBench.cpp last 79 s on average (64 s at 1.12,
# 59 s at 1), with fewer hits in the first seconds; 73 s once the stored forceZ went from 105 to
# 118 to throw a fighter 5 m instead of 4.4.
ARENA_SCALE = 1.25


class Scene:
    def __init__(self, scale=1.0):
        self.objects = []
        self.next_id = 1
        self.scale = scale  # horizontal scale of what the arena helpers build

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
    if scene.scale != 1:
        k = scene.scale
        cx, cz, w, d = cx * k, cz * k, w * k, d * k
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
    if scene.scale != 1:
        k = scene.scale
        x, z0, z1, width = x * k, z0 * k, z1 * k, width * k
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
    ui = scene.add("UI", components=[{"type": "Canvas", "fields": {"referenceResolution": [1280, 720], "matchWidthOrHeight": 1}}])
    # The in-match controls, shown by the HUD only while the match runs.
    controls = scene.add("Controls", parent=ui, components=[STRETCH])
    counter_box = scene.add(
        "KillBox",
        parent=controls,
        components=[
            rect((0, 1), (30, -24), (250, 70), pivot=(0, 1)),
            {"type": "Image", "fields": {"sprite": loop_scenes.rounded(250, 70), "color": list(loop_scenes.NAVY), "raycastTarget": False}},
        ],
    )
    loop_scenes.icon(scene, "Swords", counter_box, (0, 0.5), (40, 0), 46, "UI/Icon_Swords", loop_scenes.GOLD)
    counter = scene.add(
        "KillCounter", parent=counter_box, components=[rect((0, 0.5), (76, 0), (170, 60), pivot=(0, 0.5))] + text("KILL 0", 38, alignment=3)
    )
    # The pad takes touches and the mouse; WASD, the arrows and the gamepad's stick deflect it too.
    pad = scene.add(
        "Joystick",
        parent=controls,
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
        parent=controls,
        components=[
            rect((1, 0), (-170, 170), (190, 190)),
            {"type": "Image", "fields": {"sprite": "UI/Circle", "color": [1, 0.55, 0.2, 0.85]}},
            # A press-and-hold button: held, it sinks a little under the thumb.
            {"type": "Vesk.UI.Button"},
            {"type": "HoldPress"},
            {"type": "ButtonShortcut"},
        ],
    )
    loop_scenes.icon(scene, "Fist", action, (0.5, 0.5), (0, 14), 74, "UI/Icon_Fist")
    scene.add("Label", parent=action, components=[rect((0.5, 0.5), (0, -46), (160, 40))] + text("HIT", 34, color=(1, 1, 1, 1)))
    # The outcome banners stand clear of the ad banner along the bottom of the screen.
    victory = scene.add(
        "Victory", parent=ui, active=False, components=[rect((0.5, 0), (-250, 115), (700, 120))] + text("VICTORY", 96, color=(1, 0.84, 0.2, 1))
    )
    defeat = scene.add(
        "Defeat", parent=ui, active=False, components=[rect((0.5, 0), (-250, 115), (700, 120))] + text("DEFEAT", 96, color=(0.95, 0.3, 0.3, 1))
    )
    loop_fields = loop_scenes.match_systems(scene, ui)
    # UI wiring: the objects it points at are ids known only after creation.
    scene.objects[ui - 1]["components"].append(
        {
            "type": "UI",
            "fields": dict(
                {"victoryObjs": [victory], "defeatObjs": [defeat], "mortalDisplayer": counter, "controls": controls},
                **loop_fields,
            ),
        }
    )
    return action


def economy(scene):
    """The not-enough-coins and collect dialogs and the settings panel, built in code."""
    scene.add("Economy", components=[{"type": "EconomyScreens"}])


def systems(scene, camera_pos, camera_rot):
    if scene.scale != 1:
        camera_pos = (camera_pos[0], camera_pos[1], camera_pos[2] * scene.scale)
    scene.arena = arena(scene)
    scene.add("GameManager", components=[{"type": "GameManager"}, {"type": "HitFeedback"}])
    action = hud(scene)
    scene.add("InputManager", components=[{"type": "InputManager", "fields": {"actionBtn": action}}])
    # The frame counter is for developers: off here, F2 shows it.
    scene.add("GameInfo", components=[{"type": "GameInfo", "fields": {"showGUI": False}}])
    economy(scene)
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
    k = scene.scale
    for i, (x, z, r, y) in enumerate(spots):
        if k != 1:
            x, z, r = round(x * k, 3), round(z * k, 3), round(r * k, 3)
        scene.add("Zone%d" % i, position=[x, y, z], components=[{"type": "Zone", "fields": {"radius": r}}])


def fighters(scene, player_at, enemy_spots):
    """The player's fighter and nine enemies. Everyone starts facing the arena's middle (the
    player's fighter, which the camera sees from the south, faces north)."""
    k = scene.scale
    if k != 1:
        player_at = (round(player_at[0] * k, 3), player_at[1], round(player_at[2] * k, 3))
        enemy_spots = [(round(p[0] * k, 3), p[1], round(p[2] * k, 3)) for p in enemy_spots]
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


def polar(radius, degrees, y=0.05):
    """The point `radius` from the arena's middle, `degrees` clockwise from due north."""
    a = math.radians(degrees)
    return (round(radius * math.sin(a), 2), y, round(radius * math.cos(a), 2))


# --- Hazards: moving props and deadly surfaces -------------------------------------------------

# Layer of the surfaces: the fighters (layer 9) land on them, the ground probe (layer 0) looks
# through them at the kill zone just below.
SURFACE_LAYER = 4
# How far below a surface's top the kill zone's top lies: just under the surface's 0.2 m slab, so
# that a body lying on the surface with its hips propped up by its limbs (seen up to 0.55 m) still
# has the kill zone well within the probe's 1 m.
SURFACE_KILL_DEPTH = 0.25


def pool_manager(scene):
    """The pools' persistent manager, in the start scene: it builds the Pool asset's pools once and
    lives on through every later scene."""
    scene.add("PoolManager", components=[{"type": "PoolManager"}])


def spawner(scene, chance=100, props=("Rock", "Wheel")):
    """One hazard spawner: with `chance` percent a rock or a wheel appears at a zone at start."""
    scene.add(
        "HazardSpawner",
        components=[
            {
                "type": "ObjectSpawner",
                "fields": {"props": [{"prefab": p} for p in props], "appearRaito": chance},
            }
        ],
    )


def surface(scene, name, kind, cx, cz, w, d, top, material):
    """A deadly surface (kind "WaterSurface" or "MetalSurface") whose top is at `top`, with a kill
    zone right below it: a fighter that drops through dies there by the ground probe."""
    if scene.scale != 1:
        k = scene.scale
        cx, cz, w, d = cx * k, cz * k, w * k, d * k
    thickness = 0.2
    oid = scene.add(
        name,
        layer=SURFACE_LAYER,
        position=[cx, top - thickness / 2, cz],
        components=[{"type": "BoxCollider", "fields": {"size": [w, thickness, d]}}, {"type": kind}],
    )
    scene.add(
        name + "Mesh",
        parent=oid,
        layer=SURFACE_LAYER,
        scale=[w, thickness, d],
        components=[
            {"type": "MeshRenderer", "fields": {"mesh": "Cube", "material": material, "castShadows": False}}
        ],
    )
    scene.add(
        name + "KillZone",
        tag="Finish",
        layer=0,
        position=[cx, top - SURFACE_KILL_DEPTH - 0.5, cz],
        components=[{"type": "BoxCollider", "fields": {"size": [w, 1, d]}}],
    )


def water_below(scene, size=26.0, top=-1.1):
    """Water all round and between the islands."""
    surface(scene, "Water", "WaterSurface", 0, 0, size, size, top, "Water")


def metal_pit(scene, half=2.0, top=-1.6):
    """A metal floor at the bottom of the pit, with walls down to it so the pit reads as a shaft."""
    surface(scene, "PitFloor", "MetalSurface", 0, 0, 2 * half, 2 * half, top, "Metal")
    depth = -top
    half *= scene.scale
    for name, cx, cz, w, d in (
        ("PitWallSouth", 0, -half, 2 * half, 0.1),
        ("PitWallNorth", 0, half, 2 * half, 0.1),
        ("PitWallWest", -half, 0, 0.1, 2 * half),
        ("PitWallEast", half, 0, 0.1, 2 * half),
    ):
        scene.add(
            name,
            position=[cx, -depth / 2, cz],
            scale=[w, depth, d],
            components=[{"type": "MeshRenderer", "fields": {"mesh": "Cube", "material": "Stone"}}],
        )


def game0():
    """Square: one 17 x 17 floor (21.25 m across as built)."""
    s = Scene(ARENA_SCALE)
    player = (0, 0.05, -7.0)
    systems(s, (0, 10, -14.0), (45, 0, 0))
    floor(s, "Floor", 0, 0, 17, 17)
    kill_zone(s)
    # The zones (where everyone roams and the hazard starts) lie in the corners, off the player's
    # way to the enemies; the enemies start 3 m apart, 9 m or more from the player and about 2 m or
    # more from every zone. So in a match's first seconds nobody reaches a zone, a neighbour or
    # the player.
    zones(s, [(5.5, 5.5, 1.3, 0), (-5.5, 5.5, 1.3, 0), (5.5, -5.5, 1.3, 0), (-5.5, -5.5, 1.3, 0)])
    enemies = [(0, 2.0), (3.0, 1.5), (-3.0, 1.5), (7.5, 0), (-7.5, 0), (0, 7.5), (1.25, 4.75), (-1.75, 4.5), (7.5, 3.0)]
    fighters(s, player, [(x, 0.05, z) for x, z in enemies])
    spawner(s)
    return s


def game1():
    """Terraces: a low 17 x 17 floor with two raised terraces in opposite corners, reached by ramps."""
    s = Scene(ARENA_SCALE)
    k = 17 / 15  # the layout was drawn for a 15 m floor
    player = (0, 0.05, -7.0)
    systems(s, (0, 12, -16.0), (45, 0, 0))
    floor(s, "Floor", 0, 0, 17, 17)
    # The ramps hug the outer edge, clear of the start points in front of the terraces. Terraces
    # and ramps stand flush with the floor's edge: a strip between a wall and the drop is a place
    # a fighter can be trapped in for the rest of the match.
    # Flush on both sides of the corner: the inner edge stays 2 m (drawn) from the middle and the
    # terrace reaches the floor's edge.
    tx = 17 / 2 - 3.5 * k / 2
    rx = tx + (5.85 - 5.25) * k
    tdepth = 17 / 2 - 2 * k
    tz = 2 * k + tdepth / 2
    floor(s, "TerraceWest", -tx, tz, 3.5 * k, tdepth, top=0.6, thickness=1.6, material="Stone")
    ramp(s, "RampWest", -rx, -0.4 * k, 2.0 * k, 0.0, 0.6, 2.3 * k)
    floor(s, "TerraceEast", tx, -tz, 3.5 * k, tdepth, top=0.6, thickness=1.6, material="Stone")
    ramp(s, "RampEast", rx, 0.4 * k, -2.0 * k, 0.0, 0.6, 2.3 * k)
    kill_zone(s)
    zones(
        s,
        [
            (-5.25 * k, 4.5 * k, 1.0, 0.6),
            (5.25 * k, -4.5 * k, 1.0, 0.6),
            (5.0, 5.0, 1.3, 0),
            (-5.0, -5.0, 1.3, 0),
        ],
    )
    # Zones in the four corners, two of them on the terraces; start points on the low floor, 3 m
    # apart, 9 m or more from the player, over 2 m from every zone and clear of the ramps (see the
    # square).
    enemies = [(-0.75, 2.0), (-0.5, 7.5), (-5.0, 0.5), (7.5, 1.0), (-7.5, -1.25), (-2.0, 4.75), (2.25, 1.75), (1.0, 4.5), (-3.5, 7.5)]
    fighters(s, player, [(x, 0.05, z) for x, z in enemies])
    spawner(s, chance=75)
    return s


def game2():
    """Islands: two 16 x 8 floors over a gap, joined by two bridges. The player starts alone on the
    southern one; the enemies come over the bridges."""
    s = Scene(ARENA_SCALE)
    player = (0, 0.05, -5.2)
    systems(s, (0, 12, -14.2), (45, 0, 0))
    floor(s, "IslandSouth", 0, -5.2, 16, 8)
    floor(s, "IslandNorth", 0, 5.2, 16, 8)
    floor(s, "BridgeWest", -4.3, 0, 3.0, 2.5, material="Wood")
    floor(s, "BridgeEast", 4.3, 0, 3.0, 2.5, material="Wood")
    kill_zone(s)
    # The zones keep away from the start points (see the square): the bridges, the north island's
    # middle and the two ends of the south island, where the player starts alone in the middle (at
    # its southern edge, a hit from the north threw it straight into the water). Bridges 3 m wide:
    # a fight on them is not over as soon as it starts.
    zones(s, [(-4.3, 0, 0.8, 0), (4.3, 0, 0.8, 0), (0, 5.2, 1.5, 0), (-5, -5.2, 1.2, 0), (5, -5.2, 1.2, 0)])
    enemies = [(-7.0, 8.2), (-4.0, 8.2), (4.0, 8.2), (7.0, 8.2), (-6.75, 5.2), (6.75, 5.2), (-4.0, 3.7), (4.0, 3.7), (7.0, 2.2)]
    fighters(s, player, [(x, 0.05, z) for x, z in enemies])
    water_below(s, size=30.0)
    spawner(s)
    return s


def game3():
    """Ring: a 20 x 20 floor round a 6 x 6 pit (25 m and 7.5 m as built)."""
    s = Scene(ARENA_SCALE)
    player = (0, 0.05, -8.5)
    systems(s, (0, 13, -16.5), (45, 0, 0))
    floor(s, "RingSouth", 0, -6.5, 20, 7)
    floor(s, "RingNorth", 0, 6.5, 20, 7)
    floor(s, "RingWest", -6.5, 0, 7, 6)
    floor(s, "RingEast", 6.5, 0, 7, 6)
    kill_zone(s)
    # Zones in the corners, start points on the sides (three on each but the player's): every
    # start point is 5 m or more from every zone (see the square).
    zones(s, [(6.5, 6.5, 1.5, 0), (-6.5, 6.5, 1.5, 0), (6.5, -6.5, 1.5, 0), (-6.5, -6.5, 1.5, 0)])
    enemies = [(9.0, -1.5), (9.0, 1.5), (4.5, 0), (-9.0, -1.5), (-9.0, 1.5), (-4.5, 0), (-1.5, 9.0), (1.5, 9.0), (0, 4.5)]
    fighters(s, player, [(x, 0.05, z) for x, z in enemies])
    metal_pit(s, half=3.0)
    spawner(s)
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
    spawner(s)
    return s


def write_crowds(out):
    for n in CROWD_SIZES:
        scene = square_crowd(n)
        surroundings(scene)
        scene.dump(os.path.join(out, "Square_%d.json" % n))


# ---- surroundings: sky, sea, the rock under the arena, far islands ---------------------------
# Decoration only: no colliders, no tags, no shadows (the shadow map stays fitted to the arena).

SEA_LEVEL = -5.0


def island_rock_mesh(path, sides=14, seed=7):
    """A faceted rock tapering down from a squarish unit footprint (|x|, |z| <= 0.5 at y = 0) to
    a point at y = -1, with a flat top: the underside of an island. Vertices are not shared
    between faces, so the computed normals keep every facet flat."""
    import random

    rnd = random.Random(seed)
    rings = [(0.0, 0.5, 0.0), (-0.12, 0.5, 0.02), (-0.4, 0.42, 0.05), (-0.7, 0.26, 0.06), (-0.9, 0.1, 0.04)]
    pts = []
    for y, r, jitter in rings:
        ring = []
        for i in range(sides):
            a = 2 * math.pi * (i + 0.5) / sides
            c, s = math.cos(a), math.sin(a)
            # A superellipse fills the square footprint of the slab above.
            k = (abs(c) ** 4 + abs(s) ** 4) ** -0.25
            rr = r * k * (1 - jitter * rnd.random())
            ring.append((rr * c, y - jitter * rnd.random() * 0.5 if y < 0 else 0.0, rr * s))
        pts.append(ring)
    tip = (0.02, -1.0, -0.03)
    tris = []
    for a, b in zip(pts, pts[1:]):
        for i in range(sides):
            j = (i + 1) % sides
            tris += [(a[i], b[i], b[j]), (a[i], b[j], a[j])]
    last = pts[-1]
    for i in range(sides):
        tris.append((last[i], tip, last[(i + 1) % sides]))
    for i in range(sides):  # the top cap, hidden under the slab
        tris.append(((0.0, 0.0, 0.0), pts[0][(i + 1) % sides], pts[0][i]))
    verts, idx = [], []
    for t in tris:
        a, b, c = t
        # Clockwise seen from outside: cross(b - a, c - a) points away from the rock's axis
        # (or up, for the cap).
        ab = [b[k] - a[k] for k in range(3)]
        ac = [c[k] - a[k] for k in range(3)]
        n = (ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2], ab[0] * ac[1] - ab[1] * ac[0])
        mid = [(a[k] + b[k] + c[k]) / 3 for k in range(3)]
        out = (mid[0], 0.0 if mid[1] < -1e-6 or abs(n[1]) < 1e-6 else 1.0, mid[2])
        if a[1] == b[1] == c[1] == 0.0:
            out = (0.0, 1.0, 0.0)
        if n[0] * out[0] + n[1] * out[1] + n[2] * out[2] < 0:
            b, c = c, b
        base = len(verts) // 3
        for p in (a, b, c):
            verts += [round(p[0], 4), round(p[1], 4), round(p[2], 4)]
        idx += [base, base + 1, base + 2]
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump({"vertices": verts, "indices": idx}, f, separators=(",", ":"))
        f.write("\n")


def decor(scene, name, mesh, material, position, scale, rotation=None, parent=0):
    kw = {"position": [round(v, 3) for v in position], "scale": [round(v, 3) for v in scale]}
    if rotation:
        kw["rotation"] = rotation
    return scene.add(
        name,
        parent=parent,
        components=[
            {
                "type": "MeshRenderer",
                "fields": {"mesh": mesh, "material": material, "castShadows": False, "receiveShadows": False},
            }
        ],
        **kw
    )


def surroundings(scene):
    """What lies around and below the arena: a sky with a horizon haze, the sea far below, a
    rocky underside beneath each floor slab (not under bridges or ramps), and a ring of far
    islands with beaches and trees."""
    import random

    scene.add(
        "Sky",
        components=[
            {
                "type": "Sky",
                "fields": {
                    "zenith": [0.22, 0.48, 0.86, 1],
                    "horizon": [0.76, 0.87, 0.95, 1],
                    "below": [0.05, 0.3, 0.42, 1],
                    "fogStart": 30,
                    "fogEnd": 170,
                    "fogStrength": 0.8,
                },
            }
        ],
    )
    root = scene.add("Surroundings")
    sea_level = SEA_LEVEL
    water = next(
        (o for o in scene.objects if any(c["type"] == "WaterSurface" for c in o.get("components", []))), None
    )
    if water:
        # The arena's own (deadly) water: the sea lies at its level and draws it, so the two
        # read as one sea without a seam; its collider stays as it is.
        t = next(c for c in water["components"] if c["type"] == "BoxCollider")["fields"]["size"][1]
        sea_level = water["position"][1] + t / 2
        scene.objects = [m for m in scene.objects if m.get("parent") != water["id"]]
    decor(scene, "Sea", "Plane", "Sea", (0, sea_level, 0), (60, 1, 60), parent=root)
    # Rock under every flat floor slab.
    for o in list(scene.objects):
        if o.get("tag") != "Ground" or o.get("rotation"):
            continue
        col = next((c for c in o.get("components", []) if c["type"] == "BoxCollider"), None)
        mesh = next((m for m in scene.objects if m.get("parent") == o["id"]), None)
        if not col or not mesh:
            continue
        material = mesh["components"][0]["fields"].get("material")
        if material == "Wood":
            continue
        w, t, d = col["fields"]["size"]
        x, y, z = o["position"]
        bottom = y - t / 2
        depth = bottom - sea_level + 1.5
        decor(scene, o["name"] + "Rock", "IslandRock", "CliffRock", (x, bottom + 0.02, z), (w * 0.98, depth, d * 0.98),
              parent=root)
    # Far islands: most of them ahead of the camera, where they show above the sea.
    rnd = random.Random(5)
    # Far enough out to leave the arena room, near enough to show at the top of the view (the
    # cameras look down at 45 degrees from about 12 m up: the top of the view meets a higher sea
    # nearer).
    reach = max(30.0, (12.0 - sea_level) / math.tan(math.radians(21)) - 10.0)
    for i in range(9):
        a = math.radians(-75 + i * 150 / 8 + rnd.uniform(-6, 6))
        dist = rnd.uniform(0.95, 1.6) * reach
        x, z = math.sin(a) * dist, math.cos(a) * dist
        w, d = rnd.uniform(9, 18), rnd.uniform(8, 15)
        h = rnd.uniform(2.0, 5.0)
        isle = scene.add("FarIsland%d" % i, parent=root, position=[round(x, 2), sea_level, round(z, 2)],
                         rotation=[0, round(rnd.uniform(0, 360), 1), 0])
        decor(scene, "Beach", "Cylinder", "Sand", (0, 0.05, 0), (w * 1.18, 0.1, d * 1.18), parent=isle)
        decor(scene, "Hill", "Sphere", "FarGrass", (0, 0, 0), (w, h * 2, d), parent=isle)
        for k in range(rnd.randint(1, 3)):
            tx, tz = rnd.uniform(-0.3, 0.3) * w, rnd.uniform(-0.3, 0.3) * d
            ty = h * 0.55
            tree = scene.add("Tree%d" % k, parent=isle, position=[round(tx, 2), round(ty, 2), round(tz, 2)])
            decor(scene, "Trunk", "Cylinder", "Bark", (0, 1.2, 0), (0.5, 1.2, 0.5), parent=tree)
            decor(scene, "Crown", "Sphere", "Leaves", (0, 3.2, 0), (2.6, 2.4, 2.6), parent=tree)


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
    island_rock_mesh(os.path.join(ROOT, "assets", "meshes", "IslandRock.json"))
    out = os.path.join(ROOT, "assets", "scenes")
    for i, make in enumerate([game0, game1, game2, game3]):
        scene = make()
        surroundings(scene)
        scene.dump(os.path.join(out, "Game_%d.json" % i))
    write_crowds(out)
    # The start scene (build index 0, what the game opens) and the build list.
    start = loop_scenes.start(Scene)
    pool_manager(start)
    start.dump(os.path.join(out, "Start.json"))
    with open(os.path.join(out, "build.json"), "w") as f:
        f.write(json.dumps(["Start", "Game_0", "Game_1", "Game_2", "Game_3"]) + "\n")
    for name, m in loop_scenes.MATERIALS.items():
        with open(os.path.join(ROOT, "assets", "materials", name + ".json"), "w") as f:
            f.write(json.dumps(m) + "\n")
    ui_art.make_all(ROOT, loop_scenes.ROUNDED)
    print("wrote Start, Game_0..Game_3, Square_%s, build.json and the UI art" % "/".join(str(n) for n in CROWD_SIZES))


if __name__ == "__main__":
    main()
