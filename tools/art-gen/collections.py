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
        crates += [open_name, closed_name]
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
