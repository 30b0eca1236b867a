#!/usr/bin/env python3
"""Writes the upgrade shop's and the supplies shop's art: the two design clips, the upgrade
panels with their buy and switch animations, the supply pictures (a template for every supply
kind, plain, selected and large), the owned-count badge, and the upgrade bitmaps (a name plate
and a large picture for each of the five levels of the air tank, drill and harpoon gun).

Everything is laid out in the 960 x 640 menu design space. Deterministic.
Usage: shops_upgrades.py LIBRARY_JSON NAMES_TXT BITMAP_DIR [--symbols-only]
"""
import json
import math
import struct
import sys
import zlib

from screens import GLOW, SHADOW, button, clip, panel, pill, shape, text

# --- bitmaps -----------------------------------------------------------------------------------

PALETTE = {
    "abyss": "#0B1D33", "deep": "#12355B", "sea": "#1C558F", "shallow": "#2F7FC1",
    "surf": "#8FD3F4", "foam": "#E8F6FF", "white": "#FFFFFF", "ink": "#0A1626",
    "rock": "#5B6B7A", "rockShade": "#3E4B58", "rockLight": "#7D8E9E", "kelp": "#3FA34D",
    "kelpDark": "#2A7335", "coral": "#FF6F59", "coralDark": "#C94A3A", "sun": "#FFD23F",
    "sunLight": "#FFE27A", "sunShade": "#E0A800", "pearl": "#F4EDE4", "violet": "#8E6CCF",
    "violetShade": "#6447A3", "teal": "#2EC4B6", "copper": "#D07A3E", "copperShade": "#9A5226",
    "wood": "#A0693A", "woodShade": "#6F4322",
}


def rgb(name):
    h = PALETTE[name].lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def shade(c, t):
    """Towards black (t < 0) or white (t > 0)."""
    target = (0, 0, 0) if t < 0 else (255, 255, 255)
    t = abs(t)
    return tuple(round(c[i] + (target[i] - c[i]) * t) for i in range(3))


class Canvas:
    """RGBA pixels with anti-aliased flat shapes (4 x 4 samples a pixel)."""
    SS = 4

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]

    def _blend(self, x, y, c, a):
        if a <= 0:
            return
        r0, g0, b0, a0 = self.px[y][x]
        a0 /= 255
        out = a + a0 * (1 - a)
        if out <= 0:
            return
        mixc = [round((c[i] * a + (r0, g0, b0)[i] * a0 * (1 - a)) / out) for i in range(3)]
        self.px[y][x] = (*mixc, round(out * 255))

    def fill(self, inside, box, colour, alpha=1.0):
        x0, y0, x1, y1 = box
        n = self.SS
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)) + 1)):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)) + 1)):
                hits = 0
                for sy in range(n):
                    for sx in range(n):
                        if inside(x + (sx + 0.5) / n, y + (sy + 0.5) / n):
                            hits += 1
                if hits:
                    self._blend(x, y, colour, alpha * hits / (n * n))

    def ellipse(self, cx, cy, rx, ry, colour, alpha=1.0):
        self.fill(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1,
                  (cx - rx, cy - ry, cx + rx, cy + ry), colour, alpha)

    def rrect(self, x, y, w, h, r, colour, alpha=1.0):
        r = min(r, w / 2, h / 2)

        def inside(px, py):
            if px < x or px > x + w or py < y or py > y + h:
                return False
            dx = max(x + r - px, 0, px - (x + w - r))
            dy = max(y + r - py, 0, py - (y + h - r))
            return dx * dx + dy * dy <= r * r
        self.fill(inside, (x, y, x + w, y + h), colour, alpha)

    def poly(self, pts, colour, alpha=1.0):
        xs, ys = pts[0::2], pts[1::2]
        edges = list(zip(zip(xs, ys), zip(xs[1:] + xs[:1], ys[1:] + ys[:1])))

        def inside(px, py):
            c = False
            for (ax, ay), (bx, by) in edges:
                if (ay > py) != (by > py) and px < (bx - ax) * (py - ay) / (by - ay) + ax:
                    c = not c
            return c
        self.fill(inside, (min(xs), min(ys), max(xs), max(ys)), colour, alpha)

    def write(self, path):
        raw = bytearray()
        for row in self.px:
            raw.append(0)
            for p in row:
                raw += bytes(p)

        def chunk(tag, data):
            return (struct.pack(">I", len(data)) + tag + data +
                    struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))
        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        png += chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


# A 5 x 7 capital font for the name plates (rows top to bottom, "#" is ink).
FONT = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}


def draw_words(cv, words, cx, y, cell, colour, alpha=1.0):
    """Writes `words` centred on cx, each font pixel a rounded square of side `cell`."""
    width = len(words) * 6 * cell - cell
    x = cx - width / 2
    for ch in words:
        for r, row in enumerate(FONT[ch]):
            for c, mark in enumerate(row):
                if mark == "#":
                    cv.rrect(x + c * cell, y + r * cell, cell, cell, cell * 0.3, colour, alpha)
        x += 6 * cell


UPGRADE_NAMES = ["STANDARD", "IMPROVED", "ADVANCED", "EXPERT", "ULTIMATE"]
UPGRADE_KINDS = {"Air": ("AIR TANK", "teal"), "Drill": ("DRILL", "copper"),
                 "Gun": ("HARPOON", "coral")}
# The metal of each level, plain to precious.
TIERS = ["rockLight", "copper", "surf", "sun", "violet"]

PLATE_W, PLATE_H = 500, 72       # drawn at twice the size the panel shows
LARGE_W, LARGE_H = 220, 160


def name_plate(kind, level):
    words, accent = UPGRADE_KINDS[kind]
    cv = Canvas(PLATE_W, PLATE_H)
    cv.rrect(4, 8, PLATE_W - 8, PLATE_H - 8, 28, rgb("ink"), 0.3)
    cv.rrect(0, 0, PLATE_W - 8, PLATE_H - 10, 28, rgb(accent))
    cv.rrect(6, 6, PLATE_W - 20, PLATE_H - 22, 22, shade(rgb(accent), -0.35))
    draw_words(cv, UPGRADE_NAMES[level - 1] + " " + words, (PLATE_W - 8) / 2, 15, 4,
               rgb("foam"))
    return cv


def level_pips(cv, level, cx, y, r=7):
    for k in range(5):
        x = cx + (k - 2) * (r * 2 + 6)
        cv.ellipse(x, y + 1.5, r, r, rgb("ink"), 0.35)
        cv.ellipse(x, y, r, r, rgb("sun") if k < level else rgb("deep"))


def large_backing(cv, tier):
    cv.rrect(3, 5, LARGE_W - 6, LARGE_H - 6, 22, rgb("ink"), 0.3)
    cv.rrect(0, 0, LARGE_W - 6, LARGE_H - 8, 22, rgb("pearl"))
    cv.rrect(8, 8, LARGE_W - 22, LARGE_H - 44, 16, rgb("shallow"))
    cv.rrect(8, 8, LARGE_W - 22, (LARGE_H - 44) / 2, 16, rgb("surf"), 0.25)
    for k, (bx, by, br) in enumerate(((30, 40, 5), (186, 30, 4), (176, 84, 3))):
        cv.ellipse(bx, by, br, br, rgb("foam"), 0.5)


def air_tank(level):
    cv = Canvas(LARGE_W, LARGE_H)
    metal = rgb(TIERS[level - 1])
    large_backing(cv, metal)
    cx = (LARGE_W - 6) / 2
    width = 56 + level * 6
    top, bottom = 30, 112
    cv.rrect(cx - width / 2 + 4, top + 4, width, bottom - top, width / 2.4, rgb("ink"), 0.25)
    cv.rrect(cx - width / 2, top, width, bottom - top, width / 2.4, metal)
    cv.rrect(cx - width / 2, top + 40, width, bottom - top - 40, width / 2.4, shade(metal, -0.2))
    cv.rrect(cx - width / 2 + 8, top + 8, 10, bottom - top - 26, 5, rgb("white"), 0.45)
    for k in range(level):
        cv.rrect(cx - width / 2, top + 22 + k * 11, width, 5, 2, rgb("teal"))
    cv.rrect(cx - 9, top - 14, 18, 16, 4, rgb("rock"))
    cv.rrect(cx - 18, top - 18, 36, 7, 3, rgb("rockShade"))
    level_pips(cv, level, cx, LARGE_H - 24)
    return cv


def drill(level):
    cv = Canvas(LARGE_W, LARGE_H)
    metal = rgb(TIERS[level - 1])
    large_backing(cv, metal)
    cx = (LARGE_W - 6) / 2
    # the body on the left, the bit pointing right
    cv.rrect(26, 52, 70, 44, 14, rgb("ink"), 0.25)
    cv.rrect(22, 46, 70, 44, 14, rgb("sun") if level < 4 else rgb("coral"))
    cv.rrect(40, 84, 24, 34, 8, rgb("rockShade"))
    cv.rrect(92, 56, 14, 24, 4, rgb("rock"))
    length = 56 + level * 8
    tip = 106 + length
    cv.poly([106, 50, tip, 68, 106, 86], metal)
    cv.poly([106, 68, tip, 68, 106, 86], shade(metal, -0.25))
    for k in range(3 + level):
        x = 110 + k * (length - 8) / (3 + level)
        cv.poly([x, 52 + k * 2.2, x + 6, 52 + k * 2.2, x + 2, 84 - k * 2.2, x - 4, 84 - k * 2.2],
                shade(metal, -0.4), 0.6)
    cv.rrect(30, 52, 40, 8, 4, rgb("white"), 0.4)
    level_pips(cv, level, cx, LARGE_H - 24)
    return cv


def harpoon(level):
    cv = Canvas(LARGE_W, LARGE_H)
    metal = rgb(TIERS[level - 1])
    large_backing(cv, metal)
    cx = (LARGE_W - 6) / 2
    # the stock and grip
    cv.poly([20, 62, 64, 58, 70, 80, 44, 104, 30, 100, 40, 80, 20, 80], rgb("wood"))
    cv.poly([44, 104, 30, 100, 40, 80, 52, 80], rgb("woodShade"))
    # the barrel, longer and thicker with the level
    thick = 12 + level * 2
    cv.rrect(60, 62 - thick / 2, 120, thick, thick / 2, metal)
    cv.rrect(60, 62, 120, thick / 2, thick / 4, shade(metal, -0.25))
    cv.rrect(64, 62 - thick / 2 + 2, 100, 3, 1.5, rgb("white"), 0.5)
    # the spear and its head
    cv.rrect(150, 50 - thick / 2, 40, 4, 2, rgb("rockLight"))
    cv.poly([188, 42 - thick / 2, 204, 48 - thick / 2, 188, 56 - thick / 2], rgb("rockLight"))
    for k in range(level):
        cv.rrect(76 + k * 18, 62 - thick / 2, 6, thick, 2, rgb("sun"))
    level_pips(cv, level, cx, LARGE_H - 24)
    return cv


def write_upgrade_bitmaps(out, draw_them=True):
    symbols, names = {}, []
    drawers = {"Air": air_tank, "Drill": drill, "Gun": harpoon}
    for kind, draw in drawers.items():
        for level in range(1, 6):
            for postfix, make in (("_Desc", lambda: name_plate(kind, level)),
                                  ("_Large", lambda: draw(level))):
                name = "Upgrade_%s%d%s" % (kind, level, postfix)
                if draw_them:
                    make().write("%s/%s.png" % (out, name))
                symbols[name] = {"kind": "bitmap", "file": name + ".png", "smoothing": True}
                names.append(name)
    return symbols, names


# --- the upgrade shop --------------------------------------------------------------------------

OUT = "^screenEvent:Screen out:"
PANEL_W, PANEL_H = 292, 460
PANEL_XS = [22, 334, 646]
PANEL_Y = 86


def price_icon(caption):
    """The price badge: "InStock" with the price star, "Owned", "Locked" and "Max" stamps."""
    def stamp(words, face, lip):
        return clip([{"symbol": shape(*pill(200, 50, face, lip))},
                     {"y": 12, "symbol": text(words, 22, "@foam", 200, filters=SHADOW)}])
    star = clip([
        {"name": "PriceCopy", "x": 0, "y": 0, "symbol": clip(
            [{"symbol": text(caption, 14, "@foam", 200, filters=GLOW)}])},
        {"name": "Holder", "x": 0, "y": 18, "symbol": clip(
            [{"name": "Label", "symbol": text("0", 26, "@sun", 200, filters=GLOW)}])}])
    return {"kind": "clip", "frames": 4,
            "labels": {"InStock": 1, "Owned": 2, "Locked": 3, "Max": 4},
            "scripts": {"1": ["stop"], "2": ["stop"], "3": ["stop"], "4": ["stop"]},
            "children": [
                {"frames": [1, 1], "symbol": shape(["fill", "@ink", 0.35],
                                                   ["roundRect", 0, 0, 200, 54, 27])},
                {"frames": [2, 2], "symbol": stamp("OWNED", "@kelp", "@kelpDark")},
                {"frames": [3, 3], "symbol": stamp("LOCKED", "@alert", "@coralDark")},
                {"frames": [4, 4], "symbol": stamp("MAX", "@violet", "@violetShade")},
                {"name": "PriceStar", "symbol": star}]}


def equipped_message(words="INSTALLED"):
    return clip([{"symbol": shape(*pill(200, 50, "@kelp", "@kelpDark"))},
                 {"y": 12, "symbol": text(words, 22, "@foam", 200, filters=SHADOW)}])


def upgrade_panel(title, accent, done_frame):
    """A panel: rests on 1; "buy" (2-29) flashes and stops at 29; "off" (30-50) wipes the panel
    over, swapping its content at 35, and plays back round to frame 1."""
    inner = PANEL_W - 40
    wipe_keys = [{"frame": 30, "alpha": 0, "tween": "easeIn"}, {"frame": 35, "alpha": 1},
                 {"frame": 36, "alpha": 1, "tween": "easeOut"}, {"frame": done_frame, "alpha": 0}]
    flash_keys = [{"frame": 2, "alpha": 0, "scale": 0.4, "tween": "easeOut"},
                  {"frame": 10, "alpha": 0.9, "scale": 1.1, "tween": "easeIn"},
                  {"frame": 29, "alpha": 0, "scale": 1.4}]
    rays = []
    for k in range(12):
        a = math.pi * 2 * k / 12
        b = a + 0.12
        rays += [["poly", 0, 0, round(150 * math.cos(a), 1), round(150 * math.sin(a), 1),
                  round(150 * math.cos(b), 1), round(150 * math.sin(b), 1)]]
    burst = shape(["fill", "@sunLight", 0.55], *rays)
    return {"kind": "clip", "frames": 50,
            "labels": {"buy": 2, "off": 30},
            "scripts": {"1": ["stop"], "29": ["stop", "event:Details anim done"],
                        "35": ["event:Switch details"],
                        str(done_frame): ["event:Details anim done"]},
            "children": [
                {"symbol": panel(PANEL_W, PANEL_H, "@deep", 0.94, 40)},
                {"x": 0, "y": 0, "symbol": shape(["fill", accent, 0.9],
                                                 ["roundRect", 0, 0, PANEL_W, 46, 40],
                                                 ["fill", accent, 0.9],
                                                 ["rect", 0, 23, PANEL_W, 23])},
                {"y": 9, "symbol": text(title, 22, "@foam", PANEL_W, filters=SHADOW)},
                {"frames": [2, 29], "x": PANEL_W / 2, "y": 150, "alpha": 0,
                 "mouseEnabled": False, "symbol": burst, "keys": flash_keys},
                {"name": "NameHolder", "x": 21, "y": 56, "scale": 0.5, "symbol": clip([])},
                {"name": "ImageHolder", "x": (PANEL_W - LARGE_W + 6) / 2, "y": 100,
                 "symbol": clip([])},
                {"name": "Description", "x": 20, "y": 262, "symbol": clip([
                    {"name": "Holder", "symbol": clip([
                        {"name": "Label", "symbol": text(
                            "", 15, "@foam", inner, "center", multiline=True, wordWrap=True,
                            height=62)}], GLOW)}])},
                {"name": "PriceIcon", "x": (PANEL_W - 200) / 2, "y": 326,
                 "symbol": price_icon("NEXT LEVEL")},
                {"name": "BuyNowButton", "x": (PANEL_W - 200) / 2, "y": 388,
                 "symbol": button("BUY", 200, 56, "@kelp", "@teal", "@kelpDark")},
                {"name": "EquippedMessage", "x": (PANEL_W - 200) / 2, "y": 390,
                 "visible": False, "symbol": equipped_message()},
                {"frames": [30, done_frame], "alpha": 0, "mouseEnabled": False,
                 "symbol": shape(["fill", "@sea"], ["roundRect", 0, 0, PANEL_W, PANEL_H, 40]),
                 "keys": wipe_keys}]}


def coin_total(x, y):
    return [
        {"name": "CoinLabel", "x": x, "y": y, "symbol": clip(
            [{"symbol": text("COINS", 16, "@surf", 200, "right")}], GLOW)},
        {"name": "CoinTotal", "x": x, "y": y + 20, "symbol": clip(
            [{"name": "Value", "symbol": text("0", 30, "@sun", 200, "right")}], GLOW)},
    ]


def upgrade_design(done_frames):
    holder = [{"y": 18, "symbol": text("UPGRADES", 34, "@foam", 960, filters=GLOW)}]
    holder += coin_total(730, 10)
    for (name, title, accent), x in zip(
            [("UpgradeAirTankDetails", "AIR TANK", "@teal"),
             ("UpgradeDrillDetails", "DRILL", "@copper"),
             ("UpgradeHarpoonDetails", "HARPOON GUN", "@coral")], PANEL_XS):
        holder.append({"name": name, "x": x, "y": PANEL_Y,
                       "symbol": "UpgradePanel_" + name[7:-7]})
    holder.append({"name": "BackButton", "x": 22, "y": 576, "symbol": button("BACK", 160, 56)})
    return standard_screen_frames("Upgrade screen", holder, (31, 47, 63, 79))


def standard_screen_frames(out_name, holder_children, stops):
    """A full screen whose slides end on the given frames: leftOut, rightIn, rightOut, leftIn
    (the last one wraps to frame 1). The out-slides send "Screen out"."""
    left_out, right_in, right_out, left_in = stops
    slide = [{"frame": 2, "x": 0, "tween": "easeIn"}, {"frame": left_out, "x": -960},
             {"frame": left_out + 1, "x": 960, "tween": "easeOut"}, {"frame": right_in, "x": 0},
             {"frame": right_in + 1, "x": 0, "tween": "easeIn"}, {"frame": right_out, "x": 960},
             {"frame": right_out + 1, "x": -960, "tween": "easeOut"}, {"frame": left_in, "x": 0}]
    return {"kind": "clip", "frames": left_in,
            "labels": {"leftOut": 2, "rightIn": left_out + 1, "rightOut": right_in + 1,
                       "leftIn": right_out + 1},
            "scripts": {"1": ["stop"], str(left_out): ["stop", OUT + out_name],
                        str(right_in): ["stop"], str(right_out): ["stop", OUT + out_name]},
            "children": [{"name": "ButtonHolder", "x": 0, "keys": slide,
                          "symbol": clip(holder_children)}]}


# --- the supplies shop -------------------------------------------------------------------------

SUPPLY_KINDS = ["Air", "Att", "Def", "Key", "Super", "Turbo"]
KIND_LOOK = {"Air": ("@teal", "AIR"), "Att": ("@coral", "ATTACK"), "Def": ("@shallow", "DEFENCE"),
             "Key": ("@sun", "KEY"), "Super": ("@violet", "SUPER"), "Turbo": ("@kelp", "TURBO")}
CELL_W, CELL_H = 127, 150
CARD_W, CARD_H = 118, 140


def supply_mark(kind, colour, size):
    """The supply's sign, centred on (0, 0) and about `size` across."""
    s = size / 100
    if kind == "Air":
        steps = [["fill", colour], ["roundRect", -22 * s, -38 * s, 44 * s, 80 * s, 36 * s],
                 ["fill", "@rock"], ["roundRect", -8 * s, -50 * s, 16 * s, 14 * s, 4 * s],
                 ["fill", "@foam", 0.5], ["roundRect", -14 * s, -28 * s, 8 * s, 50 * s, 8 * s]]
    elif kind == "Att":
        steps = [["fill", colour], ["poly", -40 * s, 10 * s, 20 * s, -40 * s, 40 * s, -20 * s,
                                    -10 * s, 40 * s],
                 ["fill", "@rockLight"], ["poly", 20 * s, -40 * s, 46 * s, -46 * s, 40 * s,
                                          -20 * s]]
    elif kind == "Def":
        steps = [["fill", colour], ["poly", 0, -44 * s, 38 * s, -28 * s, 30 * s, 18 * s, 0,
                                    44 * s, -30 * s, 18 * s, -38 * s, -28 * s],
                 ["fill", "@foam", 0.4], ["poly", 0, -34 * s, 26 * s, -22 * s, 0, -6 * s]]
    elif kind == "Key":
        steps = [["fill", colour], ["circle", -18 * s, -10 * s, 22 * s],
                 ["rect", -4 * s, -16 * s, 48 * s, 12 * s], ["rect", 30 * s, -4 * s, 8 * s,
                                                              16 * s],
                 ["fill", "@pearl"], ["circle", -18 * s, -10 * s, 9 * s]]
    elif kind == "Super":
        pts = []
        for k in range(10):
            r = (44 if k % 2 == 0 else 18) * s
            a = math.pi * 2 * k / 10 - math.pi / 2
            pts += [round(r * math.cos(a), 2), round(r * math.sin(a), 2)]
        steps = [["fill", colour], ["poly"] + pts]
    else:
        steps = [["fill", colour], ["poly", -10 * s, -44 * s, 26 * s, -44 * s, 6 * s, -6 * s,
                                    30 * s, -6 * s, -14 * s, 46 * s, -2 * s, 6 * s, -26 * s,
                                    6 * s]]
    return shape(*steps)


def card_back(w, h, frame):
    return shape(["fill", "@ink", 0.3], ["roundRect", 4, 6, w, h, 16],
                 ["fill", frame], ["roundRect", 0, 0, w, h, 16],
                 ["fill", "@pearl"], ["roundRect", 5, 5, w - 10, h - 10, 12],
                 ["linear", ["@shallow", "@deep"], [1, 1], [0, 255], 90, 10, 10, w - 20, h - 46],
                 ["roundRect", 10, 10, w - 20, h - 46, 10], ["end"])


def supply_templates():
    """Templates of the plain, selected and large cards, for single kinds and for packs of
    three ("{kind}Value"): the kind's sign (`SupplyMark_{kind}`) and name (`SupplyWords_{kind}`)
    on a card, so that a new kind needs only its sign and its name."""
    templates = {}
    for postfix, selected, large in (("", False, False), ("_On", True, False),
                                     ("_Large", False, True)):
        w, h = (220, 200) if large else (CARD_W, CARD_H)
        scale = 1.6 if large else 1
        centre_y = (h - 36) / 2 + 2
        words_scale = 1.5 if large else 1
        for pack in (False, True):
            offsets = [(-w * 0.16, 6), (w * 0.16, 6), (0, -6)] if pack else [(0, 0)]
            marks = [{"x": w / 2 + dx, "y": centre_y + dy, "scale": scale * (0.8 if pack else 1),
                      "mouseEnabled": False, "symbol": "SupplyMark_{kind}"}
                     for dx, dy in offsets]
            words = [{"x": (w - 118 * words_scale) / 2, "y": h - 31, "scale": words_scale,
                      "symbol": "SupplyWords_{kind}"}]
            if pack:
                words[0]["x"] -= 16 * words_scale
                words.append({"x": w / 2 + 26 * words_scale, "y": h - 31,
                              "scale": words_scale, "symbol": text("x3", 13, "@coralDark", 30)})
            name = "PolaroidSupply_{kind}" + ("Value" if pack else "") + postfix
            templates[name] = {
                "comment": "A supply's card in the shop" + (" (a pack of three)" if pack else "")
                           + ("; selected" if selected else "") + ("; large" if large else "")
                           + ".",
                "samples": [{"kind": k} for k in SUPPLY_KINDS],
                "symbol": {"kind": "clip", "children": [
                    {"symbol": card_back(w, h, "@sun" if selected else "@pearl")}] + marks + words},
            }
    return templates


def supply_symbols():
    """Each kind's sign and name, which the card templates show."""
    symbols = {}
    for kind in SUPPLY_KINDS:
        colour, words = KIND_LOOK[kind]
        symbols["SupplyMark_" + kind] = supply_mark(kind, colour, 54)
        symbols["SupplyWords_" + kind] = text(words, 13, "@ink", 118)
    names = []
    for kind in SUPPLY_KINDS:
        for icon in (kind, kind + "Value"):
            for postfix in ("", "_On", "_Large"):
                names.append("PolaroidSupply_" + icon + postfix)
    return symbols, names


def owned_counter():
    """The owned-count badge: stops at 7 ("idle"); "out" (8-34) shrinks the old number away,
    sends "CounterUpdate" at 28 where the new one is set, pops it back and comes to rest on
    "idle". `Label`'s frame N shows the number N."""
    numbers = {"kind": "clip", "frames": 9,
               "scripts": {str(n): ["stop"] for n in range(1, 10)},
               "children": [{"frames": [n, n], "x": -20, "y": -16,
                             "symbol": text(str(n), 24, "@foam", 40, filters=SHADOW)}
                            for n in range(1, 10)]}
    disc = shape(["fill", "@ink", 0.35], ["circle", 1, 3, 21], ["fill", "@coralDark"],
                 ["circle", 0, 0, 21], ["fill", "@coral"], ["circle", 0, -1, 18])
    grow = [{"frame": 8, "scale": 1, "tween": "easeIn"}, {"frame": 27, "scale": 0.1},
            {"frame": 28, "scale": 0.1, "tween": "easeOut"}, {"frame": 32, "scale": 1.25,
                                                              "tween": "easeIn"},
            {"frame": 34, "scale": 1}]
    return {"kind": "clip", "frames": 34, "labels": {"idle": 7, "out": 8},
            "scripts": {"7": ["stop"], "28": ["event:CounterUpdate"],
                        "34": ["gotoAndStop:idle"]},
            "children": [{"name": "Badge", "x": 21, "y": 21, "symbol": clip([{"symbol": disc}]),
                          "mouseEnabled": False, "keys": grow},
                         {"name": "Label", "x": 21, "y": 21, "symbol": numbers,
                          "mouseEnabled": False, "keys": grow}]}


def supplies_design():
    holder = [{"y": 18, "symbol": text("SUPPLIES", 34, "@foam", 960, filters=GLOW)}]
    holder += coin_total(730, 10)
    list_w = CELL_W * 4
    hitzone = shape(["fill", "@ink", 0], ["rect", 0, 0, list_w, 10])
    holder.append({"name": "ListPanel", "x": 30, "y": 92, "symbol": clip([
        {"x": -12, "y": -14, "symbol": panel(list_w + 24, 470, "@deep", 0.6, 30)},
        {"name": "ListArea", "symbol": clip([{"name": "Hitzone", "symbol": hitzone}])},
        {"name": "ItemScroller", "x": list_w + 4, "y": 0, "symbol": "ShopItemScroller"}])})
    details = {"kind": "clip", "frames": 50, "labels": {"buy": 2, "off": 30},
               "scripts": {"1": ["stop"], "29": ["stop", "event:Details anim done"],
                           "36": ["event:Switch details"], "43": ["event:Details anim done"]},
               "children": [
                   {"symbol": panel(330, 500, "@deep", 0.94, 40)},
                   {"frames": [2, 29], "x": 165, "y": 130, "alpha": 0, "mouseEnabled": False,
                    "symbol": shape(["fill", "@sunLight", 0.5], ["circle", 0, 0, 120]),
                    "keys": [{"frame": 2, "alpha": 0, "scale": 0.4, "tween": "easeOut"},
                             {"frame": 10, "alpha": 0.9, "scale": 1.1, "tween": "easeIn"},
                             {"frame": 29, "alpha": 0, "scale": 1.3}]},
                   {"name": "ImageHolder", "x": 55, "y": 24, "symbol": clip([])},
                   {"name": "Description", "x": 20, "y": 246, "symbol": clip([
                       {"name": "Holder", "symbol": clip([
                           {"name": "Label", "symbol": text(
                               "", 16, "@foam", 290, "center", multiline=True, wordWrap=True,
                               height=66)}], GLOW)}])},
                   {"name": "PriceIcon", "x": 65, "y": 330, "symbol": price_icon("PRICE")},
                   {"name": "BuyNowButton", "x": 65, "y": 410,
                    "symbol": button("BUY", 200, 56, "@kelp", "@teal", "@kelpDark")},
                   {"frames": [30, 43], "alpha": 0, "mouseEnabled": False,
                    "symbol": shape(["fill", "@sea"], ["roundRect", 0, 0, 330, 500, 40]),
                    "keys": [{"frame": 30, "alpha": 0, "tween": "easeIn"},
                             {"frame": 36, "alpha": 1},
                             {"frame": 37, "alpha": 1, "tween": "easeOut"},
                             {"frame": 43, "alpha": 0}]}]}
    holder.append({"name": "SupplyDetails", "x": 600, "y": 80, "symbol": details})
    holder.append({"name": "BackButton", "x": 22, "y": 574, "symbol": button("BACK", 160, 56)})
    return standard_screen_frames("Supplies screen", holder, (30, 46, 61, 77))


def main():
    library, names_file, bitmaps = sys.argv[1], sys.argv[2], sys.argv[3]
    # --symbols-only rewrites the library and names but leaves the pictures as they are.
    symbols, names = write_upgrade_bitmaps(bitmaps, "--symbols-only" not in sys.argv[4:])
    # The harpoon panel signals like the air panel; the drill panel ends its switch a frame
    # sooner.
    for kind, title, accent, done in (("AirTank", "AIR TANK", "@teal", 43),
                                      ("Drill", "DRILL", "@copper", 42),
                                      ("Harpoon", "HARPOON GUN", "@coral", 43)):
        symbols["UpgradePanel_" + kind] = upgrade_panel(title, accent, done)
    symbols["UpgradeScreen_design"] = upgrade_design(None)
    supplies, supply_names = supply_symbols()
    symbols.update(supplies)
    symbols["SupplyOwnCounter"] = owned_counter()
    symbols["SuppliesScreen_design"] = supplies_design()
    doc = {"comment": "Written by tools/art-gen/shops_upgrades.py; edit that, not this.",
           "symbols": symbols, "templates": supply_templates()}
    with open(library, "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")
    with open(names_file, "w") as f:
        f.write("# Art the upgrade and supplies shops name (tools/art-gen/shops_upgrades.py).\n")
        for n in ["UpgradeScreen_design", "SuppliesScreen_design", "SupplyOwnCounter"] + \
                names + supply_names:
            f.write(n + "\n")


if __name__ == "__main__":
    main()
