"""The loop around a match, for make_arenas.py: the shop with its stand, the not-enough-coins dialog,
the matchmaking screen, the game-over panel with the score table, the podium corner, and the start
scene with the policy screen.

All screens share one look: deep navy panels with rounded corners, white type with a dark outline,
green for go, orange for buy, gold for coins (the coin icon stands next to every amount).
"""
import math

ROUNDED = set()  # (w, h, radius) of every rounded sprite used; ui_art draws them

NAVY = (0.09, 0.12, 0.26, 0.92)
NAVY_LIGHT = (0.17, 0.22, 0.42, 1)
GREEN = (0.22, 0.78, 0.36, 1)
ORANGE = (1.0, 0.6, 0.16, 1)
BLUE = (0.2, 0.55, 0.95, 1)
GOLD = (1.0, 0.84, 0.25, 1)
WHITE = (1, 1, 1, 1)


def rounded(w, h, r=None):
    w, h = int(w), int(h)
    r = int(r if r is not None else min(24, h // 2))
    ROUNDED.add((w, h, r))
    return "UI/Round_%dx%d" % (w, h)


def rect(anchor, position, size, pivot=(0.5, 0.5), anchor_max=None):
    return {
        "type": "RectTransform",
        "fields": {
            "anchorMin": list(anchor),
            "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot),
            "anchoredPosition": list(position),
            "sizeDelta": list(size),
        },
    }


def stretch():
    return {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}


def text(value, size, color=WHITE, alignment=4, outline=True, wrap=False):
    out = [{"type": "Text", "fields": {"text": value, "fontSize": size, "alignment": alignment, "wrap": wrap, "color": list(color)}}]
    if outline:
        out.append({"type": "Outline", "fields": {"effectColor": [0, 0, 0, 0.55], "effectDistance": [2, -2]}})
    return out


def image(sprite=None, color=WHITE, raycast=True):
    f = {"color": list(color), "raycastTarget": raycast}
    if sprite:
        f["sprite"] = sprite
    return {"type": "Image", "fields": f}


def panel(s, name, parent, anchor, pos, size, color=NAVY, pivot=(0.5, 0.5), active=True, radius=None):
    return s.add(name, parent=parent, active=active, components=[rect(anchor, pos, size, pivot), image(rounded(size[0], size[1], radius), color)])


def label(s, name, parent, anchor, pos, size, value, font, color=WHITE, alignment=4, pivot=(0.5, 0.5), wrap=False):
    return s.add(name, parent=parent, components=[rect(anchor, pos, size, pivot)] + text(value, font, color, alignment, wrap=wrap))


def icon(s, name, parent, anchor, pos, size, sprite, color=WHITE):
    return s.add(name, parent=parent, components=[rect(anchor, pos, (size, size)), image(sprite, color, raycast=False)])


def button(s, name, parent, anchor, pos, size, color, caption=None, font=40, icon_sprite=None, icon_size=56, active=True, round_=False):
    sprite = "UI/Circle" if round_ else rounded(size[0], size[1])
    b = s.add(
        name,
        parent=parent,
        active=active,
        components=[
            rect(anchor, pos, size),
            image(sprite, color),
            {"type": "Button", "fields": {"colors": {"disabledColor": [0.55, 0.55, 0.6, 0.45]}}},
        ],
    )
    # A darker lip under the face: the button reads as raised.
    if caption and icon_sprite:
        # Icon and caption side by side, centred together.
        width = icon_size + 14 + len(caption) * font * 0.62
        left = -width / 2
        icon(s, "Icon", b, (0.5, 0.5), (left + icon_size / 2, 0), icon_size, icon_sprite)
        label(s, "Label", b, (0.5, 0.5), (left + icon_size + 14, 0), (size[0], size[1]), caption, font, alignment=3, pivot=(0, 0.5))
    elif caption:
        label(s, "Label", b, (0.5, 0.5), (0, 0), (size[0] - 20, size[1]), caption, font)
    elif icon_sprite:
        icon(s, "Icon", b, (0.5, 0.5), (0, 0), icon_size, icon_sprite)
    return b


def coin_amount(s, name, parent, anchor, pos, value, font=40, width=220, pivot=(0.5, 0.5), color=WHITE):
    """A coin icon followed by an amount; returns (holder, text id)."""
    holder = s.add(name, parent=parent, components=[rect(anchor, pos, (width, font + 16), pivot)])
    icon(s, "Coin", holder, (0, 0.5), (font * 0.6, 0), int(font * 1.1), "UI/Coin")
    t = label(s, "Amount", holder, (0, 0.5), (font * 1.3, 0), (width - font * 1.3, font + 16), value, font, color, alignment=3, pivot=(0, 0.5))
    return holder, t


# --- the match scenes ---

SHOP_AT = (-60.0, 0.0, 0.0)
PODIUM_AT = (60.0, 0.0, 0.0)


def shop(s):
    """The shop: a stand with its own camera far from the arena, and its screen."""
    sx, sy, sz = SHOP_AT
    root = s.add("ShopRoot", active=False)  # the shop shows it when it starts
    s.add(
        "ShopCamera",
        parent=root,
        position=[sx + 0.0, 1.25, sz - 5.6],
        rotation=[5, 0, 0],
        components=[{"type": "Camera", "fields": {"fieldOfView": 36, "depth": 1, "backgroundColor": [0.23, 0.2, 0.45, 1]}}],
    )
    stand = s.add("Stand", parent=root, position=[sx, 0, sz])
    s.add("Pedestal", parent=stand, position=[0, -0.15, 0], scale=[1.6, 0.15, 1.6], components=[{"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "material": "ShopPedestal"}}])
    s.add("Backdrop", parent=stand, position=[0, 1.5, 3], scale=[14, 7, 0.2], components=[{"type": "MeshRenderer", "fields": {"mesh": "Cube", "material": "ShopBackdrop"}}])
    s.add("StandFloor", parent=stand, position=[0, -0.35, 0], scale=[14, 0.1, 10], components=[{"type": "MeshRenderer", "fields": {"mesh": "Cube", "material": "ShopFloor"}}])
    holder = s.add("ItemHolder", parent=stand, rotation=[0, 180, 0])

    ui = s.add("ShopCanvas", parent=root, components=[{"type": "Canvas", "fields": {"referenceResolution": [1280, 720], "matchWidthOrHeight": 1, "sortingOrder": 10}}])
    label(s, "Title", ui, (0.5, 1), (0, -50), (800, 60), "CHOOSE YOUR FIGHTER", 40, GOLD)
    name = label(s, "CharacterName", ui, (0.5, 1), (0, -100), (600, 50), "", 34)
    purse = panel(s, "Purse", ui, (1, 1), (-150, -52), (250, 76), NAVY)
    _, currency = coin_amount(s, "Balance", purse, (0.5, 0.5), (0, 0), "0", 40, width=210)
    prev = button(s, "PrevButton", ui, (0, 0.5), (150, 30), (120, 120), BLUE, icon_sprite="UI/Icon_ArrowLeft", icon_size=64, round_=True)
    nxt = button(s, "NextButton", ui, (1, 0.5), (-150, 30), (120, 120), BLUE, icon_sprite="UI/Icon_ArrowRight", icon_size=64, round_=True)
    # Above the ad banner along the bottom of the screen (60 pixels of the reference 720), with a gap.
    play = button(s, "PlayButton", ui, (0.5, 0), (0, 130), (360, 110), GREEN, "PLAY", 52, "UI/Icon_Play", 60)
    # The buy button: its first text is the price (the shop writes it there).
    buy = s.add(
        "BuyButton",
        parent=ui,
        active=False,
        components=[rect((0.5, 0), (0, 130), (360, 110)), image(rounded(360, 110), ORANGE), {"type": "Button", "fields": {"colors": {"disabledColor": [0.55, 0.55, 0.6, 0.45]}}}],
    )
    label(s, "Price", buy, (0.5, 0.5), (34, -16), (200, 56), "0", 46, alignment=3, pivot=(0, 0.5))
    icon(s, "Coin", buy, (0.5, 0.5), (4, -16), 46, "UI/Coin")
    label(s, "Caption", buy, (0.5, 0.5), (14, 32), (300, 28), "UNLOCK", 24, (1, 1, 1, 0.9))
    icon(s, "Lock", buy, (0, 0.5), (56, 0), 56, "UI/Icon_Lock")
    label(s, "Hint", ui, (0.5, 0), (0, 22), (900, 30), "Swipe or use the arrows to browse", 22, (1, 1, 1, 0.7))

    # The not-enough-coins and collect dialogs come with the scene's EconomyScreens.
    s.add(
        "ShopManager",
        components=[
            {
                "type": "ShopManager",
                "fields": {
                    "currencyText": currency,
                    "characterNameText": name,
                    "nextBtn": nxt,
                    "prevBtn": prev,
                    "buyBtn": buy,
                    "playBtn": play,
                    "root": root,
                    "itemHolder": holder,
                },
            }
        ],
    )
    return root


def matchmaking(s):
    ui = s.add("MatchmakingCanvas", components=[{"type": "Canvas", "fields": {"referenceResolution": [1280, 720], "matchWidthOrHeight": 1, "sortingOrder": 15}}])
    root = s.add("MatchmakingRoot", parent=ui, components=[stretch(), image("UI/Backdrop", (1, 1, 1, 0.97))])
    label(s, "Title", root, (0.5, 1), (0, -90), (900, 70), "FINDING PLAYERS", 52, GOLD)
    counter_box = panel(s, "CounterBox", root, (0.5, 1), (0, -170), (220, 64), NAVY)
    icon(s, "Person", counter_box, (0, 0.5), (40, 0), 40, "UI/Icon_Person")
    counter = label(s, "Counter", counter_box, (0, 0.5), (72, 0), (130, 64), "0/10", 38, alignment=3, pivot=(0, 0.5))
    holder = s.add(
        "Slots",
        parent=root,
        components=[
            rect((0.5, 0.5), (0, -70), (860, 330)),
            {
                "type": "GridLayout",
                "fields": {"cellSize": [150, 150], "spacing": [24, 24], "constraint": 1, "constraintCount": 5, "childAlignment": 4},
            },
        ],
    )
    slot = s.add("Slot", parent=root, active=False, components=[rect((0.5, 0.5), (0, 0), (150, 150)), image(rounded(150, 150, 26), NAVY_LIGHT, raycast=False)])
    label(s, "Waiting", slot, (0.5, 0.5), (0, 0), (150, 150), "?", 64, (1, 1, 1, 0.35))
    avatar = s.add("Avatar", parent=slot, components=[rect((0.5, 0.5), (0, 0), (134, 134)), image(None, WHITE, raycast=False)])
    s.objects[slot - 1]["components"].append({"type": "MatchItem", "fields": {"avatarRender": avatar}})
    s.add(
        "MatchManager",
        components=[
            {
                "type": "MatchManager",
                "fields": {
                    "currentPlayerText": counter,
                    "root": root,
                    "matchItemHolder": holder,
                    "matchItem": slot,
                    "avatars": ["UI/Avatars/Avatar_%02d" % i for i in range(12)],
                },
            }
        ],
    )


def score_indicator(s, ui):
    """Shown for two seconds after each kill by the player: a banner and one star per kill."""
    ind = s.add("ScoreIndicator", parent=ui, active=False, components=[rect((0.5, 1), (0, -120), (440, 130))])
    panel(s, "Back", ind, (0.5, 0.5), (0, 0), (440, 130), (0.09, 0.12, 0.26, 0.75))
    label(s, "Text", ind, (0.5, 1), (0, -36), (420, 60), "+1 KILL", 48, GOLD)
    markers = []
    for i in range(5):
        markers.append(icon(s, "Power%d" % i, ind, (0.5, 0), (-120 + 60 * i, 32), 50, "UI/Icon_Star"))
    return ind, markers


def gameover(s, ui):
    """The game-over panel: the score table, the coins earned, restart and next."""
    root = s.add("GameOver", parent=ui, active=False, components=[stretch()])
    # Between the top of the screen and the banner ad along its bottom: the banner is 60 to 70 units
    # of the 720 tall on phone screens, so the box starts at 72 and ends 12 below the top.
    box = panel(s, "Table", root, (1, 0.5), (-250, 30), (460, 636), NAVY)
    icon(s, "Trophy", box, (0.5, 1), (-120, -40), 46, "UI/Icon_Trophy", GOLD)
    label(s, "Title", box, (0.5, 1), (20, -40), (260, 50), "RESULTS", 40, GOLD)
    holder = s.add(
        "Rows",
        parent=box,
        components=[
            rect((0.5, 1), (0, -76), (430, 420), pivot=(0.5, 1)),
            {"type": "GridLayout", "fields": {"cellSize": [430, 36], "spacing": [0, 4], "constraint": 1, "constraintCount": 1, "childAlignment": 1}},
        ],
    )
    row = s.add(
        "ScoreRow",
        parent=box,
        active=False,
        components=[
            rect((0.5, 0.5), (0, 0), (430, 36)),
            image(rounded(430, 36, 12), (0.2, 0.26, 0.5, 0.9), raycast=False),
            {"type": "Outline", "enabled": False, "fields": {"effectColor": [1, 0.84, 0.25, 1], "effectDistance": [3, -3]}},
        ],
    )
    flag = s.add("Flag", parent=row, components=[rect((0, 0.5), (34, 0), (42, 26)), image(None, WHITE, raycast=False)])
    name = label(s, "Name", row, (0, 0.5), (66, 0), (260, 38), "NAME", 24, alignment=3, pivot=(0, 0.5))
    score = label(s, "Score", row, (1, 0.5), (-16, 0), (120, 38), "0", 24, GOLD, alignment=5, pivot=(1, 0.5))
    s.objects[row - 1]["components"].append({"type": "ScoreItem", "fields": {"playerName": name, "playerScore": score, "playerCountry": flag}})
    label(s, "Earned", box, (0, 0), (30, 130), (200, 40), "EARNED", 30, alignment=3, pivot=(0, 0.5))
    _, coins = coin_amount(s, "Coins", box, (1, 0), (-30, 130), "0", 40, width=170, pivot=(1, 0.5), color=GOLD)
    restart = button(s, "RestartButton", box, (0, 0), (80, 56), (100, 80), BLUE, icon_sprite="UI/Icon_Restart", icon_size=52)
    nxt = button(s, "NextButton", box, (1, 0), (-160, 56), (260, 80), GREEN, "NEXT", 40, "UI/Icon_Next", 48)
    return root, holder, row, coins, restart, nxt


def podium(s):
    """The podium corner: three blocks, each with a place for a character copy, a camera, and the
    captions over the places. Returns nothing; the ResultManager wires it up."""
    px, py, pz = PODIUM_AT
    root = s.add("Podium")
    s.add(
        "PodiumCamera",
        parent=root,
        position=[px + 1.75, 2.3, pz - 7.4],
        rotation=[8, 0, 0],
        components=[{"type": "Camera", "fields": {"fieldOfView": 40, "depth": 2, "backgroundColor": [0.23, 0.2, 0.45, 1]}}],
    )
    s.add("PodiumFloor", parent=root, position=[px, -0.05, pz], scale=[16, 0.1, 12], components=[{"type": "MeshRenderer", "fields": {"mesh": "Cube", "material": "ShopFloor"}}])
    s.add("PodiumBackdrop", parent=root, position=[px, 2, pz + 3], scale=[16, 8, 0.2], components=[{"type": "MeshRenderer", "fields": {"mesh": "Cube", "material": "ShopBackdrop"}}])
    places = []
    for i, (dx, h, mat) in enumerate([(0.0, 0.9, "PodiumGold"), (-1.35, 0.6, "PodiumSilver"), (1.35, 0.35, "PodiumBronze")]):
        block = s.add("Block%d" % (i + 1), parent=root, position=[px + dx, h / 2, pz], scale=[1.25, h, 1.25], components=[{"type": "MeshRenderer", "fields": {"mesh": "Cube", "material": mat}}])
        places.append(s.add("Place%d" % (i + 1), parent=root, position=[px + dx, h, pz], rotation=[0, 180, 0]))
    ui = s.add("PodiumCanvas", parent=root, components=[{"type": "Canvas", "fields": {"referenceResolution": [1280, 720], "matchWidthOrHeight": 1, "sortingOrder": 5}}])
    # Over the three places as the podium camera shows them.
    captions = []
    # Each box holds its two lines (place, name) and stays inside the 720 units of the screen's height.
    for i, (x, y) in enumerate([(-262, 314), (-440, 252), (-72, 210)]):
        captions.append(label(s, "Caption%d" % (i + 1), ui, (0.5, 0.5), (x, y), (240, 80), "", 30 if i else 34, GOLD if i == 0 else WHITE))
    s.add(
        "ResultManager",
        components=[
            {
                "type": "ResultManager",
                "fields": {
                    "root": root,
                    "firstPlace": places[0],
                    "secondPlace": places[1],
                    "thirdPlace": places[2],
                    "firstPlaceName": captions[0],
                    "secondPlaceName": captions[1],
                    "thirdPlaceName": captions[2],
                },
            }
        ],
    )


def match_systems(s, ui):
    """Adds the loop's screens to a match scene whose HUD canvas is `ui`; returns the HUD fields
    they give the UI component."""
    ind, markers = score_indicator(s, ui)
    over, holder, row, coins, restart, nxt = gameover(s, ui)
    shop(s)
    matchmaking(s)
    podium(s)
    return {
        "playerGetScore": ind,
        "playerPowers": markers,
        "gameoverUI": over,
        "scoreTableHolder": holder,
        "scoreItem": row,
        "coinResultText": coins,
        "restartBtn": restart,
        "nextLevelBtn": nxt,
    }


MATERIALS = {
    "ShopPedestal": {"shading": "Lit", "color": "#F2C230"},
    "ShopBackdrop": {"shading": "Lit", "color": "#5B4BB0"},
    "ShopFloor": {"shading": "Lit", "color": "#3B3380"},
    "PodiumGold": {"shading": "Lit", "color": "#F2C230"},
    "PodiumSilver": {"shading": "Lit", "color": "#C9D1DB"},
    "PodiumBronze": {"shading": "Lit", "color": "#D98C4A"},
}


# --- the start scene ---

POLICY = (
    "We store your coins and characters on this device only. Ads may be shown between matches; "
    "the ad networks may use a device identifier to pick them. By playing you accept the terms "
    "of use and this privacy policy."
)


def start(scene_cls):
    s = scene_cls()
    # The persistent managers, sound and ads among them, survive every later scene load.
    managers = s.add(
        "Managers",
        components=[
            {"type": "GizmosSimulator"},
            {"type": "HapticsManager"},
            {"type": "AudioInitiator"},
            {"type": "AdMobInitiator"},
            {"type": "EngineAdsInitiator"},
            {"type": "EngineBannerAds", "fields": {"gameIDAndroid": "0000000", "testMode": True}},
        ],
    )
    s.add("Main Camera", tag="MainCamera", position=[0, 1, -10], components=[{"type": "Camera", "fields": {"backgroundColor": [0.16, 0.14, 0.36, 1]}}])
    ui = s.add("Canvas", components=[{"type": "Canvas", "fields": {"referenceResolution": [1280, 720], "matchWidthOrHeight": 1}}])
    s.add("Background", parent=ui, components=[stretch(), image("UI/Backdrop", WHITE, raycast=False)])
    label(s, "Title", ui, (0.5, 1), (0, -90), (900, 120), "BRAWL", 110, GOLD)
    label(s, "Subtitle", ui, (0.5, 1), (0, -170), (900, 40), "Knock them off. Be the last one standing.", 28)
    policy = panel(s, "Policy", ui, (0.5, 0.5), (0, -70), (760, 400), NAVY)
    label(s, "Heading", policy, (0.5, 1), (0, -46), (700, 50), "PRIVACY & TERMS", 38, GOLD)
    label(s, "Body", policy, (0.5, 1), (0, -80), (660, 180), POLICY, 25, alignment=1, pivot=(0.5, 1), wrap=True)
    accept = button(s, "AcceptButton", policy, (0.5, 0), (0, 74), (380, 100), GREEN, "ACCEPT", 46, "UI/Icon_Check", 56)
    loading = s.add("Loading", parent=ui, active=False, components=[rect((0.5, 0.5), (0, -70), (600, 200))])
    label(s, "Text", loading, (0.5, 0.5), (0, 0), (600, 80), "LOADING...", 54)
    s.objects[ui - 1]["components"].append({"type": "PolicyBtn", "fields": {"accept": accept, "loading": loading, "policy": policy}})
    del managers
    return s
