#!/usr/bin/env python3
"""Writes the suit and ship shops' art as vector symbols: both design clips with their details
panels, the list's scroll bar, the grid's marks (tick, padlock, "new" corner, blank cell) and
the templates of the suit and ship pictures (plain, not owned, selected, large).

Everything is laid out in the 960 x 640 menu design space. Deterministic.
Usage: shops.py LIBRARY_JSON NAMES_TXT
"""
import json
import os
import re
import sys

from menu_main import HULLS
from screens import GLOW, SHADOW, button, clip, panel, shape, standard_screen, text

CARD_W, CARD_H = 128, 160
COLOURS = ["@coral", "@kelp", "@sun", "@teal", "@violet", "@alert"]
LIST_X, LIST_Y, LIST_H = 34, 104, 500
DETAILS_X, DETAILS_Y, DETAILS_W, DETAILS_H = 586, 88, 350, 536


# --- the pictures ------------------------------------------------------------------------------

def suit_figure(colour):
    return shape(["fill", colour], ["roundRect", -26, -6, 52, 56, 22],
                 ["roundRect", -38, 0, 14, 38, 14], ["roundRect", 24, 0, 14, 38, 14],
                 ["fill", "@rockLight"], ["circle", 0, -20, 22],
                 ["fill", "@surf"], ["circle", 0, -20, 15],
                 ["fill", "@foam", 0.8], ["ellipse", -10, -30, 8, 6],
                 ["fill", "@ink", 0.3], ["rect", -26, 20, 52, 6])


def ship_figure(colour):
    return shape(["fill", "@foam"], ["poly", 2, -44, 2, -6, 30, -6],
                 ["fill", "@woodLight"], ["rect", -2, -48, 4, 44],
                 ["fill", colour], ["poly", -46, -4, 46, -4, 34, 22, -34, 22],
                 ["fill", "@ink", 0.25], ["rect", -40, 4, 80, 4],
                 ["fill", "@foam", 0.7], ["rect", -20, -18, 16, 14])


def card(figure, colour, grey, rim):
    """A picture card: the figure on a water window, the name below. `grey` veils it (not owned),
    `rim` rings it in gold (selected)."""
    children = []
    if rim:
        children.append({"symbol": shape(["fill", "@sun"],
                                         ["roundRect", -4, -4, CARD_W + 7, CARD_H + 8, 14])})
    children += [
        {"name": "Card", "symbol": shape(
            ["fill", "@ink", 0.25], ["roundRect", 4, 6, CARD_W, CARD_H, 12],
            ["fill", "@pearl"], ["roundRect", 0, 0, CARD_W, CARD_H, 12],
            ["fill", "@deep" if grey else "@shallow"], ["rect", 10, 10, 108, 108])},
        {"name": "Figure", "x": 64, "y": 68, "alpha": 0.45 if grey else 1,
         "symbol": figure("@rockLight" if grey else colour)},
        {"name": "Label", "y": 124, "symbol": {
            "kind": "text", "text": "{label}", "font": "DejaVu Sans", "size": 14, "bold": True,
            "color": "@rockShade" if grey else "@ink", "align": "center", "width": CARD_W,
            "height": 24}},
    ]
    return {"kind": "clip", "props": {"colour": colour}, "children": children}


def large_card(figure, colour):
    w, h = 230, 214
    return {"kind": "clip", "props": {"colour": colour}, "children": [
        {"symbol": shape(["fill", "@ink", 0.25], ["roundRect", 6, 8, w, h, 18],
                         ["fill", "@pearl"], ["roundRect", 0, 0, w, h, 18],
                         ["fill", "@shallow"], ["rect", 14, 14, w - 28, 150],
                         ["fill", "@surf", 0.2], ["poly", 40, 14, 80, 14, 60, 164, 20, 164])},
        {"name": "Figure", "x": w / 2, "y": 96, "scale": 1.5, "symbol": figure(colour)},
        {"name": "Label", "y": 172, "symbol": {
            "kind": "text", "text": "{label}", "font": "DejaVu Sans", "size": 22, "bold": True,
            "color": "@ink", "align": "center", "width": w, "height": 32}}]}


def picture_templates(prefix, figure, samples, large, palette=COLOURS):
    params = {"colour": {"pick": palette, "by": "icon"}, "label": {"words": "icon"}}
    out = {}
    variants = {"_Locked": (True, False), "_On": (False, True), "_Locked_On": (True, True)}
    if prefix == "PolaroidShip_":
        variants[""] = (False, False)
    for suffix, (grey, rim) in variants.items():
        out[prefix + "{icon}" + suffix] = {
            "comment": "A shop picture: %s." % {"": "plain", "_Locked": "not owned, veiled",
                                               "_On": "selected, gold rim",
                                               "_Locked_On": "not owned and selected"}[suffix],
            "params": params, "samples": samples, "symbol": card(figure, "{colour}", grey, rim)}
    if large:
        out[prefix + "{icon}_Large"] = {
            "comment": "The details panel's large picture.", "params": params,
            "samples": samples, "symbol": large_card(figure, "{colour}")}
    return out


# --- the marks ---------------------------------------------------------------------------------

def marks():
    tick = shape(["fill", "@ink", 0.3], ["circle", 19, 21, 18],
                 ["fill", "@kelp"], ["circle", 18, 18, 18],
                 ["fill", "@foam"], ["poly", 8, 18, 15, 26, 29, 10, 31, 14, 15, 31, 6, 21])
    padlock = shape(["fill", "@rockShade"], ["roundRect", 8, 0, 22, 26, 11],
                    ["fill", "@pearl"], ["roundRect", 13, 5, 12, 20, 6],
                    ["fill", "@ink", 0.3], ["roundRect", 5, 15, 30, 26, 6],
                    ["fill", "@sunShade"], ["roundRect", 4, 13, 30, 26, 6],
                    ["fill", "@ink"], ["circle", 19, 24, 4], ["rect", 17, 25, 4, 8])
    # Drawn for the top left corner; the shop mirrors it onto the top right.
    new = shape(["fill", "@alert"], ["poly", 0, 0, 56, 0, 0, 56],
                ["fill", "@ink", 0.2], ["poly", 0, 56, 56, 0, 60, 4, 4, 60])
    # The shop shows the mark mirrored onto the top right corner, so the word is drawn mirrored
    # and turned the other way, to read along the band there.
    word = {"x": 21, "y": 19, "scaleX": -1, "rotation": -45,
            "symbol": clip([{"x": -24, "y": -9, "symbol": text("NEW", 13, "@foam", 48)}])}
    new_clip = clip([{"symbol": new}, word])
    blank = shape(["fill", "@ink", 0.18], ["roundRect", 0, 4, 120, 150, 12],
                  ["line", 2, "@surf", 0.35], ["roundRect", 2, 6, 116, 146, 12])
    return {
        "EquippedTick": {"kind": "clip", "children": [{"symbol": tick}]},
        "LockedIcon": {"kind": "clip", "children": [{"symbol": padlock}]},
        "Polaroid_Unlocked": new_clip,
        "ListPanelEmptySlot": {"kind": "clip", "children": [{"symbol": blank}]},
        "ShopItemScroller": {"kind": "clip", "children": [
            {"name": "Track", "symbol": shape(["fill", "@ink", 0.35],
                                              ["roundRect", 0, 0, 12, LIST_H, 6])},
            {"name": "Thumb", "symbol": shape(["fill", "@surf"],
                                              ["roundRect", 0, 0, 12, 60, 6])}]},
    }


# --- the details panel -------------------------------------------------------------------------

def field_clip(name, words, size, colour, width, x, y, align="center", filters=None, **more):
    return {"name": name, "x": x, "y": y,
            "symbol": clip([{"name": "Label", "symbol": text(words, size, colour, width, align,
                                                              **more)}], filters)}


def price_icon():
    frames = {"InStock": 1, "Owned": 2, "Locked": 3, "Max": 4}
    looks = {1: ("@sun", "@sunShade", ""), 2: ("@kelp", "@kelpDark", "OWNED"),
             3: ("@alert", "@coralDark", "LOCKED"), 4: ("@violet", "@violetShade", "MAX")}
    children = []
    for frame, (face, lip, words) in looks.items():
        children.append({"frames": [frame, frame], "symbol": shape(
            ["fill", lip], ["roundRect", 0, 4, 230, 54, 27],
            ["fill", face], ["roundRect", 0, 0, 230, 54, 27])})
        if words:
            children.append({"frames": [frame, frame], "y": 12,
                             "symbol": text(words, 24, "@foam", 230, filters=SHADOW)})
    children.append({"name": "PriceStar", "symbol": clip([
        {"name": "PriceCopy", "x": 12, "y": 15,
         "symbol": clip([{"symbol": text("PRICE", 16, "@ink", 80, "left")}])},
        {"name": "Holder", "x": 80, "y": 10,
         "symbol": clip([{"name": "Label", "symbol": text("0", 26, "@foam", 136, "right")}],
                        GLOW)}])})
    return {"kind": "clip", "frames": 4, "labels": frames,
            "scripts": {str(f): ["stop"] for f in range(1, 5)}, "children": children}


def fade_keys():
    """The swap: faded out by frame 36, where the content changes, back by 43."""
    return [{"frame": 30, "alpha": 1, "tween": "easeIn"}, {"frame": 36, "alpha": 0,
                                                           "tween": "easeOut"},
            {"frame": 43, "alpha": 1}]


def details_panel(own_children, w=DETAILS_W, image_x=None, image_y=22):
    kept = [
        {"name": "ImageHolder", "x": (w - 230) / 2 if image_x is None else image_x, "y": image_y,
         "symbol": clip([]),
         "keys": fade_keys()},
        {"name": "PriceIcon", "x": (w - 230) / 2, "y": 392, "symbol": price_icon(),
         "keys": fade_keys()},
        {"name": "BuyNowButton", "x": (w - 200) / 2, "y": 458,
         "symbol": button("BUY", 200, 56, size=24)},
        {"name": "EquipButton", "x": (w - 200) / 2, "y": 458,
         "symbol": button("EQUIP", 200, 56, "@kelp", "@teal", "@kelpDark", 24)},
        {"name": "LockedButton", "x": (w - 200) / 2, "y": 458,
         "symbol": button("HOW?", 200, 56, "@coral", "@coral", "@coralDark", 24)},
        {"name": "EquippedMessage", "x": (w - 200) / 2, "y": 462, "symbol": clip([
            {"symbol": shape(["fill", "@ink", 0.35], ["roundRect", 0, 0, 200, 50, 25])},
            {"y": 11, "symbol": text("EQUIPPED", 22, "@sun", 200, filters=SHADOW)}])},
    ]
    for child in own_children:
        child.setdefault("keys", fade_keys())
    sparkle = {"frames": [2, 29], "x": w / 2, "y": 140, "scale": 0.2, "alpha": 1,
               "tween": "easeOut", "keys": [{"frame": 16, "scale": 1.3, "alpha": 0.9,
                                             "tween": "easeIn"},
                                            {"frame": 29, "scale": 1.6, "alpha": 0}],
               "symbol": shape(["fill", "@sunLight", 0.8],
                               ["poly", 0, -120, 18, -18, 120, 0, 18, 18, 0, 120, -18, 18,
                                -120, 0, -18, -18])}
    return {"kind": "clip", "frames": 50, "labels": {"buy": 2, "off": 30},
            "scripts": {"1": ["stop"], "29": ["stop", "event:Details anim done"],
                        "36": ["event:Switch details"], "43": ["event:Details anim done"]},
            "children": [{"symbol": panel(w, DETAILS_H, "@deep", 0.9, 30)}] + kept[:1]
            + own_children + kept[1:] + [sparkle]}


def suit_details():
    perk_rows = []
    for i, (caption, name) in enumerate([("AIR", "Air"), ("DEFENCE", "Def"),
                                         ("ATTACK", "Att")]):
        x = 14 + i * 100
        perk_rows.append({"name": name + "Label", "x": x, "y": 26,
                          "symbol": clip([{"symbol": text(caption, 15, "@surf", 96)}], GLOW)})
        perk_rows.append({"name": name + "Value", "x": x, "y": 48, "symbol": clip(
            [{"name": "Label", "symbol": text("---", 24, "@foam", 96)}],
            [{"type": "glow", "color": "#6D0000", "alpha": 1, "blur": 4, "strength": 4}])})
    return details_panel([
        {"name": "Description", "x": 20, "y": 244, "symbol": clip([
            {"name": "Holder", "symbol": clip([{"name": "Label", "symbol": text(
                "", 17, "@foam", DETAILS_W - 40, multiline=True, wordWrap=True, height=60)}],
                GLOW)}])},
        {"name": "Perk", "x": 10, "y": 298, "symbol": clip(
            [{"symbol": shape(["fill", "@ink", 0.3], ["roundRect", 0, 0, 330, 86, 16])},
             {"name": "PerkLabel", "y": 2, "symbol": clip(
                 [{"symbol": text("PERKS", 16, "@sun", 330)}], GLOW)}] + perk_rows)},
    ])


SHIP_DETAILS_W = 500


def ship_details():
    pop_keys = [{"frame": 2, "y": 0, "alpha": 0, "tween": "easeOut"},
                {"frame": 12, "y": -96, "alpha": 1}, {"frame": 23, "y": -96, "alpha": 1,
                                                      "tween": "easeIn"},
                {"frame": 34, "y": 0, "alpha": 0}]
    perk = {"kind": "clip", "frames": 34, "labels": {"Out": 2},
            "scripts": {"1": ["stop"], "23": ["stop"]}, "children": [
                {"name": "PerkPopOut", "alpha": 0, "keys": pop_keys, "symbol": clip([
                    {"symbol": shape(["fill", "@ink", 0.3], ["roundRect", 4, 6, 300, 90, 18],
                                     ["fill", "@violet"], ["roundRect", 0, 0, 300, 90, 18])},
                    {"name": "PerkLabel", "y": 6,
                     "symbol": clip([{"symbol": text("SHIP PERK", 16, "@sun", 300)}], GLOW)},
                    {"name": "Description", "x": 12, "y": 30, "symbol": clip(
                        [{"name": "Label", "symbol": text("", 15, "@foam", 276, multiline=True,
                                                          wordWrap=True, height=54)}],
                        GLOW)}])},
                {"x": 110, "y": -8, "symbol": shape(
                    ["fill", "@violetShade"], ["roundRect", 0, 0, 80, 30, 15],
                    ["fill", "@violet"], ["roundRect", 0, -3, 80, 30, 15])},
                {"x": 110, "y": -3, "symbol": text("PERK", 15, "@foam", 80)}]}
    return details_panel([
        {"name": "Description", "x": 20, "y": 262, "symbol": clip([{"name": "Holder",
                                                                   "symbol": clip([
            {"name": "Name", "symbol": clip([{"name": "Value", "symbol": text(
                "", 22, "@sun", SHIP_DETAILS_W - 40)}], GLOW)},
            {"name": "Details", "y": 34, "symbol": clip([{"name": "Value", "symbol": text(
                "", 16, "@foam", SHIP_DETAILS_W - 40, multiline=True, wordWrap=True,
                height=50)}],
                GLOW)}])}])},
        {"name": "Perk", "x": 100, "y": 356, "symbol": perk, "keys": []},
        {"name": "PerkHitzone", "x": 210, "y": 340, "symbol": clip([{"symbol": shape(
            ["fill", "@ink", 0], ["rect", 0, 0, 80, 46])}])},
    ], SHIP_DETAILS_W, 154, 100)


# --- the designs -------------------------------------------------------------------------------

def shop_design(title, out_name, details_name, details, columns, list_x, details_x):
    width = columns * 127
    holder = [
        {"y": 14, "symbol": text(title, 32, "@foam", 960, filters=GLOW)},
        {"name": "BackButton", "x": 24, "y": 14, "symbol": button("BACK", 150, 56)},
        {"name": "CoinLabel", "x": 712, "y": 12,
         "symbol": clip([{"symbol": text("COINS", 15, "@surf", 220, "right")}], GLOW)},
        {"name": "CoinTotal", "x": 712, "y": 32,
         "symbol": clip([{"name": "Value", "symbol": text("0", 28, "@sun", 220, "right")}],
                        GLOW)},
        {"name": "ListPanel", "x": list_x, "y": LIST_Y, "symbol": clip([
            {"x": -14, "y": -16, "symbol": shape(
                ["fill", "@deep", 0.55], ["roundRect", 0, 0, width + 28, LIST_H + 28, 24])},
            {"name": "ListArea", "symbol": clip([
                {"name": "Hitzone", "symbol": shape(["fill", "@ink", 0],
                                                    ["rect", 0, 0, width, 10])}])},
            {"name": "ItemScroller", "x": width + 22, "y": 0, "symbol": "ShopItemScroller"}])},
        {"name": details_name, "x": details_x, "y": DETAILS_Y, "symbol": details},
    ]
    return standard_screen(out_name, holder)


def main():
    library_path, names_path = sys.argv[1], sys.argv[2]
    suit_samples = [{"icon": "Pants"}, {"icon": "Kettlewick"}]
    ship_samples = [{"icon": "Wave"}, {"icon": "Hover"}]
    ship = shop_design("SHIPS", "Ship screen", "ShipDetails", ship_details(), 3, 24, 446)
    # The ship shop's clip also reports the end of its in-animation.
    ship["scripts"]["47"] = ["stop", "^screenEvent:Screen out:Ship screen"]
    symbols = {
        "SuitScreen_design": shop_design("SUITS", "Suit screen", "SuitDetails",
                                         suit_details(), 4, LIST_X, DETAILS_X),
        "ShipScreen_design": ship,
    }
    symbols.update(marks())
    templates = {}
    templates.update(picture_templates("PolaroidSuit_", suit_figure, suit_samples, True))
    # A ship's card picks its hull colour as its boat does (the boat's own list, the same hash),
    # so the card and the shop's large preview show the same boat.
    templates.update(
        picture_templates("PolaroidShip_", ship_figure, ship_samples, False, HULLS))
    library = {"comment": "Written by tools/art-gen/shops.py; edit that, not this.",
               "symbols": symbols, "templates": templates}
    with open(library_path, "w") as out:
        json.dump(library, out, indent=1, sort_keys=True)
        out.write("\n")
    names = sorted(symbols)
    # Every picture the shops ask for, from the icon names of the data files.
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    for data, prefix, suffixes in [
            ("suits.xml", "PolaroidSuit_", ["", "_Locked", "_On", "_Locked_On", "_Large"]),
            ("ships.xml", "PolaroidShip_", ["", "_Locked", "_On", "_Locked_On"])]:
        with open(os.path.join(root, "data", data)) as f:
            icons = re.findall(r"<iconName>([^<]+)</iconName>", f.read())
        names += [prefix + icon + suffix for icon in icons for suffix in suffixes]
    with open(names_path, "w") as out:
        out.write("# Art the suit and ship shops name (tools/art-gen/shops.py).\n")
        out.write("\n".join(names) + "\n")


if __name__ == "__main__":
    main()
