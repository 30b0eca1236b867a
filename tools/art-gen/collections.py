#!/usr/bin/env python3
"""Writes the collection screen's art: its design clip with the collector and the speech
bubble, an open and a closed crate for every collection of data/collections.xml (the open one
holding one clip per item, named by the item's icon name), the new mark, the item label, and
the warehouse backdrop's three pictures (PNG).

Everything is laid out in the 960 x 640 menu design space. Deterministic.
Usage: collections.py COLLECTIONS_XML LIBRARY_JSON NAMES_TXT BITMAP_DIR
"""
import json
import math
import sys
import xml.etree.ElementTree as ET

from backdrop import hex_rgb, mix, write_png
from loot import loot_art
from screens import GLOW, SHADOW, button, clip, shape, standard_screen, text

PALETTE = {
    'abyss': '#0B1D33', 'deep': '#12355B', 'sea': '#1C558F', 'ink': '#0A1626',
    'wood': '#A0693A', 'woodShade': '#6F4322', 'woodLight': '#C8925E', 'sand': '#E9C98B',
    'sandShade': '#C9A066', 'rock': '#5B6B7A', 'rockShade': '#3E4B58', 'rockLight': '#7D8E9E',
    'copper': '#D07A3E', 'copperShade': '#9A5226',
}

# The crate, before the screen scales it by 0.75.
CRATE_W, CRATE_H = 300, 240
RIM = 16
# The collector's two looks: frames and the ends of their segments.
COLLECTOR_SEGMENTS = {
    'CollectorExpert': [30, 60, 90, 140, 195, 260, 290, 320, 350, 400, 455, 520],
    'CollectorNormal': [30, 60, 90, 140, 195, 260, 290, 326, 356, 410, 471, 543],
}
COLLECTOR_W, COLLECTOR_H = 190, 210
BUBBLE_X, BUBBLE_W, BUBBLE_H = 212, 728, 186
LIST_X, LIST_W, LIST_H = 20, 920, 330


# --- the crates --------------------------------------------------------------------------------

def crate_shell(face, shade, light):
    """The box lying on its side, open face forward: rim, dark inside, two shelves."""
    w, h = CRATE_W, CRATE_H
    return shape(["fill", "@ink", 0.3], ["roundRect", 8, 10, w, h, 14],
                 ["fill", shade], ["roundRect", 0, 0, w, h, 14],
                 ["fill", face], ["roundRect", 0, 0, w, h - 6, 14],
                 ["fill", "@abyss", 0.85], ["rect", RIM, RIM, w - 2 * RIM, h - 2 * RIM - 6],
                 ["fill", "@deep", 0.6], ["rect", RIM, RIM, w - 2 * RIM, 18],
                 ["fill", shade], ["rect", RIM, h / 2 - 4, w - 2 * RIM, 10],
                 ["fill", light, 0.7], ["rect", RIM, h / 2 - 4, w - 2 * RIM, 3],
                 ["fill", light, 0.5], ["rect", 6, 6, w - 12, 4],
                 ["fill", "@woodShade"], ["circle", 9, 9, 3], ["circle", w - 9, 9, 3],
                 ["circle", 9, h - 15, 3], ["circle", w - 9, h - 15, 3], ["end"])


def closed_crate(icon):
    w, h = CRATE_W, CRATE_H
    planks = [["fill", "@woodShade"], ["roundRect", 0, 0, w, h, 14], ["fill", "@wood"],
              ["roundRect", 0, 0, w, h - 6, 14]]
    for i in range(1, 4):
        planks += [["fill", "@woodShade", 0.7], ["rect", 4, i * (h - 6) / 4 - 2, w - 8, 4]]
    planks += [["fill", "@woodLight", 0.8], ["poly", 14, 22, 32, 14, w - 14, h - 28, w - 32,
                                                   h - 20],
               ["fill", "@woodShade"], ["circle", 10, 10, 4], ["circle", w - 10, 10, 4],
               ["circle", 10, h - 16, 4], ["circle", w - 10, h - 16, 4], ["end"]]
    return clip([
        {"symbol": shape(["fill", "@ink", 0.3], ["roundRect", 8, 10, w, h, 14])},
        {"symbol": shape(*planks)},
        # The collection's icon, stencilled faintly on the lid.
        {"symbol": icon, "x": w / 2 - 58, "y": h / 2 - 66, "alpha": 0.55,
         "mouseEnabled": False, "mouseChildren": False},
    ])


def item_size(icon):
    art = loot_art(icon)
    if art is None:
        return 80, 58  # the name card of the loot picture family
    return art[0], art[1]


def item_places(items):
    """Two shelves: the first half of the items on the upper one. Each item is scaled to fit its
    cell and stands on its shelf."""
    n = len(items)
    top = (n + 1) // 2
    rows = [items[:top], items[top:]]
    floors = [CRATE_H / 2 - 4, CRATE_H - RIM - 6]
    places = []
    inner_w = CRATE_W - 2 * RIM
    cell_h = CRATE_H / 2 - RIM - 10
    for row, floor in zip(rows, floors):
        if not row:
            continue
        cell_w = inner_w / len(row)
        for k, icon in enumerate(row):
            w, h = item_size(icon)
            scale = min(1.0, (cell_w - 8) / w, cell_h / h)
            x = RIM + cell_w * k + (cell_w - w * scale) / 2
            y = floor - h * scale
            places.append((icon, round(x, 1), round(y, 1), round(scale, 3)))
    return places


def open_crate(items, face, shade, light):
    children = [{"symbol": crate_shell(face, shade, light)}]
    for icon, x, y, scale in item_places(items):
        children.append({"name": icon, "x": x, "y": y, "scale": scale,
                         "symbol": clip([{"symbol": "LootArt_" + icon}])})
    return clip(children)


CRATE_LOOKS = [("@wood", "@woodShade", "@woodLight"), ("@copper", "@copperShade", "@sand"),
               ("@rock", "@rockShade", "@rockLight")]


def new_mark():
    return clip([
        {"symbol": shape(["fill", "@ink", 0.3], ["roundRect", 2, 4, 84, 40, 40],
                         ["fill", "@alert"], ["roundRect", 0, 0, 84, 40, 40],
                         ["fill", "@white", 0.3], ["roundRect", 6, 4, 72, 12, 12])},
        {"y": 7, "symbol": text("NEW!", 20, "@foam", 84, filters=SHADOW)}])


def label_clip():
    """The item label: `Holder` centred on the label's origin, its text in `Label`."""
    return clip([{"name": "Holder", "x": -110, "y": -24, "symbol": clip([
        {"symbol": shape(["fill", "@ink", 0.35], ["roundRect", 3, 5, 220, 46, 46],
                         ["fill", "@pearl"], ["roundRect", 0, 0, 220, 46, 46],
                         ["fill", "@sun"], ["roundRect", 0, 0, 220, 8, 8], ["rect", 4, 4, 212, 4])},
        {"name": "Label", "y": 11, "symbol": text("ITEM", 18, "@ink", 220)}],
        filters=SHADOW)}])


# --- the collector and the bubble --------------------------------------------------------------

def collector(name):
    """An old salvager on a barrel; his arm, head and pipe smoke move through each segment."""
    ends = COLLECTOR_SEGMENTS[name]
    frames = ends[-1]
    expert = name == 'CollectorExpert'
    coat = "@violet" if expert else "@sea"
    coat_shade = "@violetShade" if expert else "@deep"
    scripts = {str(f): ["event:Expert loop done"] for f in ends}
    head_keys, arm_keys = [], []
    start = 1
    for i, end in enumerate(ends):
        mid = (start + end) // 2
        tilt = 6 if i % 2 == 0 else -5
        head_keys += [{"frame": start, "rotation": 0, "tween": "easeInOut"},
                      {"frame": mid, "rotation": tilt, "tween": "easeInOut"},
                      {"frame": end, "rotation": 0}]
        lift = -40 if i % 3 == 0 else (-15 if i % 3 == 1 else -28)
        arm_keys += [{"frame": start, "rotation": 0, "tween": "easeInOut"},
                     {"frame": mid, "rotation": lift, "tween": "easeInOut"},
                     {"frame": end, "rotation": 0}]
        start = end + 1
    # Drop the keyframe at 1 (the child's own state) so every key lies inside the span, in order.
    head_keys = [k for k in head_keys if k["frame"] > 1]
    arm_keys = [k for k in arm_keys if k["frame"] > 1]
    hat = (["fill", "@sunShade"], ["roundRect", 52, 2, 86, 26, 10], ["fill", "@sun"],
           ["roundRect", 42, 22, 106, 12, 12]) if expert else (
        ["fill", "@alert"], ["roundRect", 56, 6, 78, 26, 26], ["fill", "@foam"],
        ["rect", 56, 26, 78, 6])
    body = shape(
        ["fill", "@ink", 0.25], ["ellipse", 20, COLLECTOR_H - 22, 150, 22],
        ["fill", "@woodShade"], ["roundRect", 40, 150, 110, COLLECTOR_H - 154, 18],
        ["fill", "@wood"], ["roundRect", 44, 150, 102, COLLECTOR_H - 160, 16],
        ["fill", "@woodShade"], ["rect", 44, 168, 102, 5], ["rect", 44, 190, 102, 5],
        ["fill", coat_shade], ["roundRect", 42, 84, 106, 80, 30],
        ["fill", coat], ["roundRect", 46, 80, 98, 78, 30],
        ["fill", "@sun"], ["circle", 95, 104, 4], ["circle", 95, 124, 4], ["circle", 95, 144, 4])
    head = clip([{"symbol": shape(
        ["fill", "@sandShade"], ["circle", 0, -20, 30],
        ["fill", "@sandLight"], ["circle", -2, -22, 28],
        ["fill", "@foam"], ["poly", -28, -8, 28, -8, 18, 22, 0, 30, -18, 22],
        ["fill", "@ink"], ["circle", -10, -26, 4], ["circle", 10, -26, 4],
        ["fill", "@coral"], ["circle", 0, -16, 6],
        ["fill", "@woodShade"], ["rect", 14, -8, 26, 5], ["rect", 36, -18, 8, 14])},
        {"x": -95, "y": -62, "symbol": shape(*hat)}])
    arm = clip([{"symbol": shape(["fill", coat_shade], ["roundRect", -10, -10, 64, 22, 22],
                                 ["fill", "@sandLight"], ["circle", 58, 0, 12])}])
    return {"kind": "clip", "frames": frames, "scripts": scripts, "children": [
        {"symbol": body},
        {"name": "Arm", "x": 136, "y": 98, "keys": arm_keys, "symbol": arm},
        {"name": "Head", "x": 95, "y": 62, "keys": head_keys, "symbol": head},
    ]}


def star():
    def look(face, alpha):
        pts = []
        for i in range(10):
            r = 17 if i % 2 == 0 else 7.5
            a = -math.pi / 2 + i * math.pi / 5
            pts += [round(18 + r * math.cos(a), 2), round(18 + r * math.sin(a), 2)]
        return shape(["fill", "@ink", 0.3], ["poly"] + [p + 2 for p in pts],
                     ["fill", face, alpha], ["poly"] + pts)
    return {"kind": "clip", "frames": 2, "labels": {"On": 1, "Off": 2},
            "scripts": {"1": ["stop"], "2": ["stop"]}, "children": [
                {"name": "Lit", "frames": [1, 1], "symbol": look("@sun", 1)},
                {"name": "Unlit", "frames": [2, 2], "symbol": look("@rockShade", 0.8)}]}


def details_holder():
    w, h = BUBBLE_W, BUBBLE_H
    tail = shape(["fill", "@sandShade"], ["poly", 0, 70, -30, 104, 6, 98],
                 ["fill", "@pearl"], ["poly", 4, 74, -22, 100, 8, 94])
    children = [
        {"symbol": tail},
        {"frames": [1, 1], "symbol": shape(["fill", "@sun", 0.9], ["roundRect", 0, 0, w, h, 40],
                                           ["fill", "@pearl"], ["roundRect", 5, 5, w - 10, h - 10, 34])},
        {"frames": [2, 2], "symbol": shape(["fill", "@sandShade"], ["roundRect", 0, 0, w, h, 40],
                                           ["fill", "@pearl"], ["roundRect", 4, 4, w - 8, h - 8, 36])},
        {"name": "CompleteRibbon", "frames": [1, 1], "x": 24, "y": h - 34,
         "symbol": clip([{"symbol": shape(["fill", "@kelp"], ["roundRect", 0, 0, 140, 26, 26])},
                         {"y": 3, "symbol": text("COMPLETE", 15, "@foam", 140)}])},
        {"name": "CollectionName", "x": 28, "y": 16,
         "symbol": text("01. ????", 24, "@deep", 480, align="left")},
        {"name": "ItemCount", "x": w - 228, "y": 20,
         "symbol": text("0 / 0 ITEMS", 20, "@sea", 200, align="right")},
        {"name": "Description", "x": 28, "y": 58, "symbol": text(
            "", 17, "@ink", 500, align="left", multiline=True, wordWrap=True, height=96,
            bold=False)},
    ]
    for i in range(3):
        children.append({"name": "Star%d" % (i + 1), "x": w - 156 + i * 44, "y": 12,
                         "symbol": "CollectionStar"})
    children.append({"name": "SellButton", "x": w - 182, "y": h - 84,
                     "symbol": button("SELL", 160, 60, face="@kelp", light="@teal",
                                      lip="@kelpDark", size=26)})
    return {"kind": "clip", "frames": 2, "labels": {"Complete": 1, "Incomplete": 2},
            "scripts": {"1": ["stop"], "2": ["stop"]}, "children": children}


def details_bubble():
    """In (2-10) grows from the collector's side; out (50-59) shrinks back to it."""
    keys = [{"frame": 2, "scale": 0.2, "alpha": 0, "y": 60, "tween": "easeOut"},
            {"frame": 10, "scale": 1, "alpha": 1, "y": 0},
            {"frame": 50, "scale": 1, "alpha": 1, "y": 0, "tween": "easeIn"},
            {"frame": 59, "scale": 0.2, "alpha": 0, "y": 60}]
    return {"kind": "clip", "frames": 59, "labels": {"in": 2, "out": 50},
            "scripts": {"1": ["stop"], "10": ["stop", "event:Details in done"],
                        "59": ["stop", "event:Details out done"]},
            "children": [{"name": "DetailsHolder", "alpha": 0, "scale": 0.2, "y": 60,
                          "keys": keys, "symbol": "CollectionDetailsHolder"}]}


def scroll_bar():
    """Drawn upright and laid on its side in the design: the thumb runs along its y."""
    return {"kind": "clip", "children": [
        {"name": "Track", "symbol": clip([{"symbol": shape(
            ["fill", "@ink", 0.35], ["roundRect", 0, 0, 10, LIST_W, 10])}])},
        {"name": "Thumb", "symbol": "CollectionScrollThumb"}]}


def scroll_thumb():
    return {"kind": "clip", "children": [{"symbol": shape(
        ["fill", "@foam", 0.85], ["roundRect", 1, 0, 8, 100, 8])}]}


def design():
    holder = [
        {"name": "CollectionLabel", "x": 180, "y": 26,
         "symbol": clip([{"name": "Label", "symbol": text("THE MUSEUM", 40, "@foam", 600)}],
                        filters=GLOW)},
        {"name": "CollectionTotal", "x": 700, "y": 40,
         "symbol": clip([{"name": "Label", "symbol": text("0 out of 25", 22, "@sun", 240,
                                                           align="right")}], filters=GLOW)},
        {"name": "BackButton", "x": 24, "y": 24, "symbol": button("BACK", 140, 58)},
        {"name": "ListPanel", "x": LIST_X, "y": 110, "symbol": clip([
            {"name": "ListAreaMask", "x": 0, "y": -60, "symbol": shape(
                ["fill", "@ink"], ["rect", 0, 0, LIST_W, LIST_H + 100])},
            {"name": "ListArea", "symbol": clip([
                {"name": "HitZone", "symbol": shape(["fill", "@ink", 0],
                                                    ["rect", 0, 0, 100, LIST_H])}])},
            {"name": "ItemScroller", "x": 0, "y": LIST_H - 12, "rotation": -90,
             "symbol": "CollectionScrollBar"}])},
        {"name": "CollectorNormal", "x": 16, "y": 640 - COLLECTOR_H + 8, "symbol": "CollectorNormal"},
        {"name": "CollectorExpert", "x": 16, "y": 640 - COLLECTOR_H + 8, "symbol": "CollectorExpert"},
        {"name": "CollectionDetails", "x": BUBBLE_X, "y": 640 - COLLECTOR_H + 8,
         "symbol": "CollectionDetails"},
    ]
    screen = standard_screen("Collection screen", holder)
    for frame in ("47", "79"):
        screen["scripts"][frame] = ["stop", "^screenEvent:Screen in:Collection screen"]
    return screen


# --- the warehouse pictures --------------------------------------------------------------------

def rgb(name):
    return hex_rgb(PALETTE[name])


def warehouse(width=960, height=640, floor=368):
    """Walls of boards, pillars, beams and a lamp glow above the floor line at 368; planks
    below it."""
    wall, wall_dark, beam = rgb('deep'), rgb('abyss'), rgb('woodShade')
    floor_top, floor_bottom = rgb('woodShade'), rgb('ink')
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if y >= floor:
                t = (y - floor) / (height - floor)
                c = mix(floor_top, floor_bottom, t)
                if (y - floor) % 34 < 2:
                    c = mix(c, rgb('ink'), 0.5)
                row.append(c + (255,))
                continue
            t = y / floor
            c = mix(wall_dark, wall, 0.35 + 0.5 * t)
            if x % 48 < 2:
                c = mix(c, wall_dark, 0.4)
            glow = 0.0
            for lx in (160, 480, 800):
                d = math.hypot((x - lx) / 1.6, y - 60)
                glow = max(glow, max(0.0, 1 - d / 230))
            c = mix(c, rgb('sandShade'), 0.28 * glow)
            px = x % 320
            if 150 <= px < 170:
                c = mix(beam, wall_dark, 0.2 if px > 155 else 0.5)
            if 40 <= y < 58:
                c = mix(beam, wall_dark, 0.15 if y > 44 else 0.45)
            if y >= floor - 6:
                c = mix(c, rgb('ink'), 0.5)
            row.append(c + (255,))
        rows.append(row)
    return width, height, rows


def crate_strip(width, height, sizes, face, shade, seed):
    """A row of crates stacked on a line, wrapping at the picture's width."""
    rows = [[(0, 0, 0, 0)] * width for _ in range(height)]
    boxes = []
    x = 0
    i = 0
    while x < width:
        w, h = sizes[(i * 7 + seed) % len(sizes)]
        w = min(w, width - x)
        if w > 20:
            boxes.append((x + 2, height - h, w - 4, h))
            if i % 3 == 1 and h + 10 < height:
                sw, sh = int(w * 0.6), int(h * 0.55)
                boxes.append((x + (w - sw) // 2, height - h - sh, sw, sh))
        x += w
        i += 1
    for bx, by, bw, bh in boxes:
        for y in range(max(0, by), min(height, by + bh)):
            for xx in range(bx, min(width, bx + bw)):
                edge = xx - bx < 4 or bx + bw - xx <= 4 or y - by < 4 or by + bh - y <= 4
                band = (y - by) % max(8, bh // 4) < 3
                diag = abs((xx - bx) * bh - (y - by) * bw) < 3 * max(bw, bh)
                c = shade if (edge or band or diag) else face
                rows[y][xx] = c + (255,)
    return width, height, rows


# --- the collections' icons ----------------------------------------------------------------------

# The tile behind each pictogram, picked by the collection's place in the data.
ICON_COLOURS = ['@coral', '@kelp', '@sun', '@teal', '@violet', '@copper', '@shallow', '@alert']
# Where the turn's colour is the pictogram's own (gold coins, a wooden guitar), another tile.
ICON_COLOUR_OVERRIDES = {'WorldCoins': '@teal', 'Instruments': '@kelp'}


def part(colour, *prim, alpha=1):
    """One filled primitive of its own, so that overlapping parts never cut holes (even-odd)."""
    return [["fill", colour, alpha], list(prim)]


def stroke(thickness, colour, *path, alpha=1):
    """An open line: moveTo the first point, then lineTo (x, y) or curveTo (cx, cy, x, y)."""
    steps = [["end"], ["line", thickness, colour, alpha], ["moveTo", *path[0]]]
    for p in path[1:]:
        steps.append(["lineTo" if len(p) == 2 else "curveTo", *p])
    return steps + [["noLine"]]


def pictogram(icon):
    """The flat picture of each collection, in a 120-unit box (the tile spans 2..114, 4..116)."""
    P = part
    if icon == 'Bottles':
        return (P('@woodShade', 'roundRect', 50, 16, 18, 14, 6) + P('@surf', 'rect', 52, 26, 14, 24)
                + P('@surf', 'roundRect', 38, 44, 42, 64, 18) + P('@pearl', 'roundRect', 46, 60, 26, 34, 6)
                + P('@sandShade', 'rect', 50, 68, 18, 3) + P('@sandShade', 'rect', 50, 76, 18, 3)
                + P('@sandShade', 'rect', 50, 84, 12, 3) + P('@white', 'rect', 42, 52, 5, 44, alpha=0.55))
    if icon == 'Records':
        return (P('@ink', 'circle', 58, 60, 44) + P('@rockShade', 'circle', 58, 60, 34)
                + P('@ink', 'circle', 58, 60, 31) + P('@rockShade', 'circle', 58, 60, 24)
                + P('@ink', 'circle', 58, 60, 22) + P('@coral', 'circle', 58, 60, 14)
                + P('@pearl', 'circle', 58, 60, 4) + P('@white', 'poly', 58, 60, 30, 24, 46, 18, alpha=0.18))
    if icon == 'Shells':
        fan = ['poly', 58, 100, 22, 66, 18, 48, 28, 30, 44, 20, 58, 18, 72, 20, 88, 30, 98, 48, 94, 66]
        ribs = []
        for x, y in [(26, 46), (38, 30), (58, 24), (78, 30), (90, 46)]:
            ribs += stroke(3, '@sandShade', (58, 96), (x, y))
        return (P('@pearl', *fan) + ribs + P('@sandShade', 'poly', 48, 92, 68, 92, 64, 106, 52, 106)
                + P('@white', 'poly', 30, 40, 44, 26, 50, 30, 36, 46, alpha=0.4))
    if icon == 'Footwear':
        return (P('@woodShade', 'roundRect', 26, 94, 80, 12, 6)
                + P('@wood', 'poly', 34, 26, 64, 26, 64, 70, 92, 76, 104, 88, 104, 96, 28, 96)
                + P('@woodLight', 'roundRect', 30, 18, 38, 12, 6)
                + stroke(3, '@sand', (46, 44), (62, 48)) + stroke(3, '@sand', (46, 56), (62, 60))
                + P('@white', 'rect', 38, 32, 5, 50, alpha=0.3))
    if icon == 'Pirates':
        return (P('@sun', 'circle', 44, 44, 10) + P('@sunShade', 'circle', 62, 40, 10)
                + P('@sun', 'circle', 76, 46, 9)
                + P('@woodShade', 'roundRect', 18, 48, 80, 22, 14) + P('@wood', 'rect', 18, 60, 80, 42)
                + P('@woodShade', 'rect', 18, 60, 80, 6) + P('@sunShade', 'rect', 30, 48, 8, 54)
                + P('@sunShade', 'rect', 78, 48, 8, 54) + P('@sun', 'roundRect', 50, 64, 16, 18, 6)
                + P('@ink', 'rect', 56, 70, 4, 7))
    if icon == 'Skeletons':
        return (P('@pearl', 'circle', 58, 50, 34) + P('@pearl', 'roundRect', 38, 66, 40, 34, 12)
                + P('@ink', 'circle', 45, 54, 9) + P('@ink', 'circle', 71, 54, 9)
                + P('@ink', 'poly', 58, 64, 52, 76, 64, 76) + P('@ink', 'rect', 46, 88, 3, 12)
                + P('@ink', 'rect', 56, 88, 3, 12) + P('@ink', 'rect', 66, 88, 3, 12)
                + P('@white', 'ellipse', 38, 24, 22, 12, alpha=0.45))
    if icon == 'Glass':
        return (P('@surf', 'poly', 22, 60, 46, 24, 62, 40, 50, 76, alpha=0.95)
                + P('@kelp', 'poly', 54, 84, 66, 44, 96, 54, 88, 90, alpha=0.95)
                + P('@teal', 'poly', 24, 84, 44, 78, 52, 104, 28, 102, alpha=0.95)
                + P('@white', 'poly', 30, 58, 44, 34, 48, 38, 36, 60, alpha=0.55)
                + P('@white', 'poly', 68, 50, 74, 52, 68, 72, alpha=0.45))
    if icon == 'Toys':
        return (P('@sea', 'roundRect', 14, 92, 90, 12, 12, alpha=0.6)
                + P('@sunShade', 'ellipse', 22, 60, 74, 40) + P('@sun', 'ellipse', 22, 56, 74, 38)
                + P('@sun', 'circle', 74, 42, 18) + P('@copper', 'poly', 88, 40, 106, 44, 88, 52)
                + P('@ink', 'circle', 78, 38, 3.5) + P('@sunShade', 'ellipse', 34, 66, 34, 18)
                + P('@white', 'ellipse', 66, 28, 12, 7, alpha=0.5))
    if icon == 'Kitchen':
        return (P('@ink', 'roundRect', 70, 58, 40, 12, 10) + P('@rockShade', 'circle', 48, 64, 32)
                + P('@rock', 'circle', 48, 64, 25) + P('@pearl', 'ellipse', 32, 50, 34, 28)
                + P('@sun', 'circle', 50, 64, 9) + P('@white', 'circle', 47, 61, 3, alpha=0.6))
    if icon == 'Wreck':
        arm = stroke(8, '@rockLight', (26, 66), (28, 98, 58, 100), (88, 98, 90, 66))
        return (P('@rockLight', 'circle', 58, 24, 11) + P('@rockShade', 'circle', 58, 24, 5)
                + P('@rockLight', 'rect', 54, 32, 8, 66) + P('@rockLight', 'roundRect', 36, 40, 44, 9, 8)
                + arm + P('@rockLight', 'poly', 16, 70, 32, 60, 30, 76)
                + P('@rockLight', 'poly', 100, 70, 84, 60, 86, 76) + P('@white', 'rect', 55, 34, 3, 60, alpha=0.35))
    if icon == 'WorldCoins':
        return (P('@copperShade', 'circle', 40, 70, 26) + P('@copper', 'circle', 40, 68, 24)
                + P('@sunShade', 'circle', 70, 54, 30) + P('@sun', 'circle', 70, 52, 28)
                + P('@sunShade', 'circle', 70, 52, 19) + P('@sun', 'circle', 70, 52, 16)
                + P('@sunShade', 'rect', 66, 40, 8, 24) + P('@white', 'ellipse', 54, 32, 18, 9, alpha=0.5))
    if icon == 'Weapons':
        return (P('@rockLight', 'poly', 30, 86, 82, 22, 94, 18, 90, 30, 38, 94)
                + P('@white', 'poly', 34, 86, 84, 26, 88, 24, 38, 88, alpha=0.45)
                + P('@sunShade', 'poly', 22, 76, 30, 70, 50, 92, 44, 98)
                + P('@woodShade', 'poly', 32, 88, 38, 94, 24, 108, 18, 102)
                + P('@sun', 'circle', 19, 106, 6))
    if icon == 'Timepieces':
        return (stroke(4, '@sunShade', (58, 10), (40, 12, 44, 26))
                + P('@sunShade', 'roundRect', 50, 20, 16, 14, 6) + P('@sunShade', 'circle', 58, 66, 38)
                + P('@sun', 'circle', 58, 64, 36) + P('@pearl', 'circle', 58, 64, 28)
                + P('@ink', 'rect', 56, 42, 4, 24) + P('@ink', 'poly', 56, 62, 60, 66, 76, 74, 74, 78)
                + P('@ink', 'circle', 58, 64, 4) + P('@rockShade', 'rect', 57, 38, 2, 5)
                + P('@rockShade', 'rect', 57, 85, 2, 5) + P('@rockShade', 'rect', 32, 63, 5, 2)
                + P('@rockShade', 'rect', 79, 63, 5, 2))
    if icon == 'Instruments':
        return (P('@woodShade', 'rect', 54, 12, 10, 52) + P('@woodShade', 'roundRect', 50, 6, 18, 16, 6)
                + P('@wood', 'circle', 59, 90, 24) + P('@wood', 'circle', 59, 62, 17)
                + P('@wood', 'rect', 46, 62, 26, 26) + P('@ink', 'circle', 59, 78, 8)
                + P('@woodShade', 'rect', 48, 96, 22, 5) + stroke(1.5, '@pearl', (57, 16), (57, 98))
                + stroke(1.5, '@pearl', (61, 16), (61, 98)))
    if icon == 'Science':
        return (P('@woodShade', 'poly', 58, 58, 30, 106, 36, 108, 58, 70, 80, 108, 86, 106)
                + P('@copperShade', 'poly', 16, 62, 88, 22, 96, 36, 24, 76)
                + P('@copper', 'poly', 18, 60, 88, 22, 92, 30, 22, 68) + P('@sunShade', 'circle', 58, 46, 7)
                + P('@surf', 'roundRect', 86, 18, 14, 22, 6) + P('@ink', 'roundRect', 10, 60, 12, 14, 4))
    if icon == 'Greek':
        return (P('@copperShade', 'roundRect', 28, 14, 48, 10, 8) + P('@copperShade', 'rect', 40, 20, 24, 16)
                + P('@copper', 'ellipse', 22, 30, 60, 70) + P('@copperShade', 'poly', 40, 94, 64, 94, 68, 108, 36, 108)
                + P('@ink', 'rect', 26, 54, 52, 6) + P('@ink', 'rect', 30, 70, 44, 3)
                + P('@ink', 'poly', 34, 62, 40, 62, 40, 68, 34, 68) + P('@ink', 'poly', 52, 62, 58, 62, 58, 68, 52, 68)
                + P('@ink', 'poly', 70, 62, 74, 62, 74, 68, 70, 68)
                + stroke(6, '@copperShade', (24, 40), (12, 50, 26, 64)) + stroke(6, '@copperShade', (80, 40), (94, 50, 80, 64)))
    if icon == 'Fossils':
        spiral = stroke(6, '@sandShade', (58, 62), (58, 54, 66, 56), (74, 62, 66, 72), (54, 80, 46, 66),
                        (40, 46, 60, 40), (86, 40, 86, 64), (84, 90, 58, 94))
        return P('@sandShade', 'circle', 60, 64, 38) + P('@sand', 'circle', 58, 62, 36) + spiral
    if icon == 'Gems':
        return (P('@violetShade', 'poly', 18, 46, 98, 46, 58, 104) + P('@violet', 'poly', 30, 22, 86, 22, 98, 46, 18, 46)
                + P('@surf', 'poly', 42, 22, 74, 22, 68, 46, 48, 46, alpha=0.6)
                + P('@violet', 'poly', 48, 46, 68, 46, 58, 104) + P('@white', 'poly', 32, 26, 42, 26, 30, 44, 22, 44, alpha=0.5))
    if icon == 'Mayan':
        return (P('@kelpDark', 'roundRect', 20, 16, 76, 92, 22) + P('@kelp', 'roundRect', 24, 14, 68, 86, 20)
                + P('@sun', 'rect', 24, 28, 68, 6) + P('@ink', 'rect', 32, 44, 20, 10)
                + P('@ink', 'rect', 64, 44, 20, 10) + P('@kelpDark', 'poly', 52, 48, 64, 48, 66, 72, 50, 72)
                + P('@ink', 'roundRect', 40, 78, 36, 10, 4) + P('@pearl', 'rect', 44, 80, 4, 6)
                + P('@pearl', 'rect', 56, 80, 4, 6) + P('@pearl', 'rect', 68, 80, 4, 6)
                + P('@sun', 'circle', 18, 60, 7) + P('@sun', 'circle', 98, 60, 7))
    if icon == 'Royal':
        return (P('@sunShade', 'roundRect', 20, 80, 76, 18, 8)
                + P('@sun', 'poly', 20, 84, 16, 34, 38, 58, 58, 24, 78, 58, 100, 34, 96, 84)
                + P('@alert', 'circle', 58, 70, 8) + P('@teal', 'circle', 34, 72, 6) + P('@teal', 'circle', 82, 72, 6)
                + P('@pearl', 'circle', 16, 32, 6) + P('@pearl', 'circle', 58, 22, 6) + P('@pearl', 'circle', 100, 32, 6)
                + P('@white', 'rect', 26, 86, 64, 3, alpha=0.4))
    if icon == 'Mermaid':
        teeth = []
        for x in range(30, 90, 8):
            teeth += P('@sunShade', 'roundRect', x, 50, 5, 30, 4)
        return (teeth + P('@sun', 'roundRect', 22, 30, 74, 24, 14) + P('@sunShade', 'rect', 26, 46, 66, 6)
                + P('@pearl', 'circle', 78, 90, 14) + P('@white', 'circle', 73, 85, 4, alpha=0.8)
                + P('@teal', 'circle', 44, 40, 5))
    if icon == 'Atlantis':
        return (P('@rockShade', 'poly', 30, 100, 86, 100, 78, 88, 38, 88)
                + P('@teal', 'poly', 58, 10, 80, 44, 58, 92, 36, 44) + P('@surf', 'poly', 58, 10, 58, 92, 36, 44)
                + P('@white', 'poly', 56, 22, 56, 60, 44, 44, alpha=0.45)
                + stroke(3, '@teal', (22, 60), (14, 60), (14, 80), alpha=0.8)
                + stroke(3, '@teal', (94, 60), (102, 60), (102, 80), alpha=0.8)
                + P('@surf', 'circle', 14, 82, 4) + P('@surf', 'circle', 102, 82, 4))
    if icon == 'Alien':
        return (P('@kelp', 'ellipse', 30, 14, 56, 40) + P('@ink', 'ellipse', 40, 26, 14, 10)
                + P('@ink', 'ellipse', 62, 26, 14, 10) + P('@rockShade', 'ellipse', 10, 52, 96, 34)
                + P('@rockLight', 'ellipse', 10, 48, 96, 30) + P('@surf', 'ellipse', 30, 40, 56, 22, alpha=0.5)
                + P('@sun', 'circle', 28, 66, 5) + P('@sun', 'circle', 58, 70, 5) + P('@sun', 'circle', 88, 66, 5)
                + P('@surf', 'poly', 40, 82, 76, 82, 90, 112, 26, 112, alpha=0.35))
    if icon == 'Future':
        return (stroke(3, '@rockShade', (58, 26), (58, 12)) + P('@alert', 'circle', 58, 12, 5)
                + P('@rockShade', 'roundRect', 26, 28, 64, 52, 14) + P('@rockLight', 'roundRect', 26, 26, 64, 50, 14)
                + P('@ink', 'roundRect', 34, 36, 48, 22, 8) + P('@teal', 'circle', 47, 47, 6)
                + P('@teal', 'circle', 69, 47, 6) + P('@rockShade', 'rect', 40, 64, 36, 5)
                + P('@copper', 'poly', 30, 86, 50, 82, 54, 104, 34, 108) + P('@rock', 'roundRect', 62, 86, 26, 20, 6)
                + P('@copperShade', 'circle', 75, 96, 5))
    if icon == 'Abyss':
        return (stroke(3, '@ink', (46, 30), (40, 6, 70, 12)) + P('@sunLight', 'circle', 72, 14, 8)
                + P('@white', 'circle', 72, 14, 3, alpha=0.8)
                + P('@ink', 'poly', 86, 62, 106, 42, 106, 84) + P('@ink', 'ellipse', 14, 30, 80, 66)
                + P('@pearl', 'circle', 40, 52, 14) + P('@alert', 'circle', 40, 52, 8) + P('@ink', 'circle', 40, 52, 3)
                + P('@pearl', 'poly', 20, 72, 26, 84, 32, 72, 38, 86, 44, 72, 50, 84, 56, 72, 62, 84, 68, 72))
    return None


def collection_icon(index, icon):
    """The collection's picture (its icon class), 120 units square from its top-left: the
    pictogram on a rounded tile in the collection's colour. The pop-ups show it at full size and
    the closed crate stencils it faintly on its lid, so it speaks without words."""
    colour = ICON_COLOUR_OVERRIDES.get(icon, ICON_COLOURS[index % len(ICON_COLOURS)])
    drawing = pictogram(icon)
    tile = shape(["fill", "@ink", 0.25], ["roundRect", 6, 10, 112, 112, 24],
                 ["fill", colour], ["roundRect", 2, 4, 112, 112, 24],
                 ["fill", "@white", 0.18], ["roundRect", 10, 12, 96, 44, 20],
                 ["fill", "@ink", 0.12], ["circle", 58, 62, 46])
    if drawing is None:
        # A collection added to the data before its pictogram: its name on the tile says what it is.
        return clip([{"symbol": tile},
                     {"symbol": text(icon, 14, "@ink", 108, multiline=True), "x": 4, "y": 44}])
    return clip([{"symbol": tile}, {"symbol": shape(*drawing)}])


def main():
    xml_path, library, names, bitmaps = sys.argv[1:5]
    collections = ET.parse(xml_path).getroot().findall("collection")
    symbols = {
        "CollectionScreen_design": design(),
        "CollectorNormal": collector("CollectorNormal"),
        "CollectorExpert": collector("CollectorExpert"),
        "CollectionDetails": details_bubble(),
        "CollectionDetailsHolder": details_holder(),
        "CollectionStar": star(),
        "CollectionScrollBar": scroll_bar(),
        "CollectionScrollThumb": scroll_thumb(),
        "Collection_New": new_mark(),
        "Collection_LabelClip": label_clip(),
        "Collection_BG_Wide": {"kind": "bitmap", "file": "Collection_BG_Wide.png"},
        "Collection_CratesFar": {"kind": "bitmap", "file": "Collection_CratesFar.png"},
        "Collection_CratesMid": {"kind": "bitmap", "file": "Collection_CratesMid.png"},
    }
    crates = []
    for k, c in enumerate(sorted(collections, key=lambda e: int(e.get("id")))):
        icon = c.findtext("iconName")
        items = [i.findtext("iconName") for i in c.findall("item")]
        open_name = c.findtext("openAsset") or "Collection_%s_Open" % icon
        closed_name = c.findtext("closedAsset") or "Collection_%s_Closed" % icon
        symbols[open_name] = open_crate(items, *CRATE_LOOKS[k % len(CRATE_LOOKS)])
        symbols[closed_name] = closed_crate(icon)
        symbols[icon] = collection_icon(k, icon)
        crates += [open_name, closed_name, icon]
    doc = {"comment": "Written by tools/art-gen/collections.py; edit that, not this.",
           "symbols": symbols}
    with open(library, "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")
    with open(names, "w") as f:
        f.write("# Art the collection screen names (tools/art-gen/collections.py).\n")
        for n in ["CollectionScreen_design", "CollectorNormal", "CollectorExpert",
                  "CollectionDetails", "Collection_New", "Collection_LabelClip",
                  "Collection_BG_Wide", "Collection_CratesFar", "Collection_CratesMid"] + crates:
            f.write(n + "\n")
    write_png(bitmaps + "/Collection_BG_Wide.png", *warehouse())
    write_png(bitmaps + "/Collection_CratesFar.png",
              *crate_strip(480, 100, [(90, 60), (120, 80), (70, 50), (100, 96)],
                           rgb('rockShade'), mix(rgb('rockShade'), rgb('abyss'), 0.5), 1))
    write_png(bitmaps + "/Collection_CratesMid.png",
              *crate_strip(640, 200, [(150, 110), (110, 80), (180, 130), (130, 150)],
                           mix(rgb('woodShade'), rgb('deep'), 0.35),
                           mix(rgb('woodShade'), rgb('ink'), 0.6), 3))


if __name__ == "__main__":
    main()
