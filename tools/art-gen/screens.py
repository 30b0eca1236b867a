#!/usr/bin/env python3
"""Writes the menu screens' design clips as vector symbols: the standard screen clip and the
standard pop-up clip (the frames their scripts stop on and the events they send), which every
design reuses with its own children, and the results screen.

Everything is laid out in the 960 x 640 menu design space. Deterministic.
Usage: screens.py LIBRARY_JSON NAMES_TXT
"""
import json
import sys

GLOW = [{"type": "glow", "color": "@ink", "alpha": 0.8, "blur": 4, "strength": 3}]
SHADOW = [{"type": "dropShadow", "color": "@ink", "alpha": 0.5, "distance": 2, "angle": 90,
           "blur": 2}]


def text(words, size, colour="@ink", width=240, align="center", filters=None, **more):
    sym = {"kind": "text", "text": words, "size": size, "color": colour, "bold": True,
           "align": align, "width": width, "height": size + 10}
    if filters:
        sym["filters"] = filters
    sym.update(more)
    return sym


def clip(children, filters=None, **more):
    sym = {"kind": "clip", "children": children}
    if filters:
        sym["filters"] = filters
    sym.update(more)
    return sym


def shape(*steps):
    return {"kind": "shape", "draw": list(steps)}


def panel(w, h, face="@deep", alpha=0.92, corner=36):
    return shape(["fill", "@ink", 0.25], ["roundRect", 6, 8, w, h, corner],
                 ["fill", face, alpha], ["roundRect", 0, 0, w, h, corner])


def pill(w, h, face, lip):
    return [["fill", lip], ["roundRect", 0, 6, w, h, h / 2], ["fill", face],
            ["roundRect", 0, 0, w, h, h / 2]]


def button(words, w=240, h=64, face="@sun", light="@sunLight", lip="@sunShade", size=24):
    def state(fill, dy):
        return clip([{"symbol": shape(*pill(w, h, fill, lip)), "y": dy},
                     {"symbol": text(words, size, width=w), "y": dy + h / 2 - size / 2 - 5}])
    return {"kind": "button", "up": state(face, 0), "over": state(light, 0), "down": state(face, 4),
            "hit": shape(["fill", "@ink", 0], ["rect", 0, 0, w, h + 6])}


def badge(words, x, y, colour="@alert"):
    return {"x": x, "y": y, "mouseEnabled": False, "symbol": clip([
        {"symbol": shape(["fill", colour], ["roundRect", 0, 0, 64, 30, 30])},
        {"symbol": text(words, 15, "@foam", 64), "y": 4}])}


# --- the standard clips ------------------------------------------------------------------------

SCREEN_FRAMES = 79


def standard_screen(out_name, holder_children, extra=None):
    """A full screen: `ButtonHolder` slides out to the left (2-31) and right (48-63), in from the
    right (32-47) and from the left (64-79, ending stopped on frame 1)."""
    slide = [{"frame": 2, "x": 0, "tween": "easeIn"}, {"frame": 31, "x": -960},
             {"frame": 32, "x": 960, "tween": "easeOut"}, {"frame": 47, "x": 0},
             {"frame": 48, "x": 0, "tween": "easeIn"}, {"frame": 63, "x": 960},
             {"frame": 64, "x": -960, "tween": "easeOut"}, {"frame": 79, "x": 0}]
    return {"kind": "clip", "frames": SCREEN_FRAMES,
            "labels": {"leftOut": 2, "rightIn": 32, "rightOut": 48, "leftIn": 64},
            "scripts": {"1": ["stop"], "31": ["stop", "^screenEvent:Screen out:" + out_name],
                        "47": ["stop"], "63": ["stop", "^screenEvent:Screen out:" + out_name]},
            "children": (extra or []) + [{"name": "ButtonHolder", "x": 0, "keys": slide,
                                          "symbol": clip(holder_children)}]}


def standard_popup(holder_children, x=180, y=120, w=600, h=400):
    """A pop-up: frame 1 plays from "in", which grows `Holder` in and stops at 42; "out" (43-52)
    shrinks it away, stops and sends "Pop out done"."""
    cx, cy = x + w / 2, y + h / 2
    keys = [{"frame": 2, "scale": 0.6, "x": cx - w * 0.3, "y": cy - h * 0.3, "alpha": 0,
             "tween": "easeOut"},
            {"frame": 12, "scale": 1, "x": x, "y": y, "alpha": 1},
            {"frame": 43, "scale": 1, "x": x, "y": y, "alpha": 1, "tween": "easeIn"},
            {"frame": 52, "scale": 0.8, "x": cx - w * 0.4, "y": cy - h * 0.4, "alpha": 0}]
    return {"kind": "clip", "frames": 52, "labels": {"in": 2, "out": 43},
            "scripts": {"1": ["gotoAndPlay:in"], "42": ["stop"],
                        "52": ["stop", "event:Pop out done"]},
            "children": [{"name": "Holder", "x": x, "y": y, "keys": keys,
                          "symbol": clip([{"symbol": panel(w, h, "@sea", 1)}] + holder_children)}]}


# --- the results screen ------------------------------------------------------------------------

PANEL_W, PANEL_H = 470, 560
ROW_LABEL_W, ROW_VALUE_X, ROW_VALUE_W = 260, 270, 170


def bonus_row(label, value_name, y, first):
    return {"name": value_name + "Holder", "frames": [first, 77], "x": 44, "y": y, "alpha": 0,
            "tween": "easeOut", "keys": [{"frame": first + 4, "x": 20, "alpha": 1}],
            "symbol": clip([
                {"name": "Label", "symbol": text(label, 20, "@foam", ROW_LABEL_W, "left",
                                                  GLOW)},
                {"name": value_name, "x": ROW_VALUE_X, "symbol": clip(
                    [{"name": "Value", "symbol": text("0", 22, "@sun", ROW_VALUE_W, "right")}],
                    GLOW)}])}


def total_row(name, label, y, first):
    return {"name": name, "frames": [first, 77], "x": 20, "y": y, "alpha": 0, "scale": 1.2,
            "tween": "easeOut", "keys": [{"frame": first + 5, "alpha": 1, "scale": 1}],
            "symbol": clip([
                {"symbol": shape(["fill", "@sea"], ["roundRect", 0, -8, 430, 48, 24])},
                {"symbol": text(label, 18, "@surf", 150, "left"), "x": 24, "y": 4},
                {"name": "Holder", "x": 150, "symbol": clip(
                    [{"name": "Value", "symbol": text("0 COINS", 26, "@sun", 260, "right")}],
                    GLOW)}])}


def expert_stamp(n, first, last):
    big = 1.9 - 0.3 * n
    return {"name": "ExpertHolder%d" % n, "frames": [first, last], "x": 360, "y": 392,
            "scale": big + 0.6, "alpha": 0, "tween": "easeOut",
            "keys": [{"frame": first + 3, "scale": big, "alpha": 1}],
            "symbol": clip([{"name": "ExpertMultiplier", "x": -40, "y": -22, "symbol": clip(
                [{"symbol": text("×2", 34, "@sun", 80)}], GLOW)}])}


def best_badge(name, x, y):
    star = []
    import math
    pts = []
    for k in range(24):
        r = 62 if k % 2 == 0 else 50
        a = math.pi * 2 * k / 24
        pts += [round(r * math.cos(a), 2), round(r * math.sin(a), 2)]
    star = shape(["fill", "@coralDark"], ["poly"] + [p + 3 for p in pts], ["fill", "@coral"],
                 ["poly"] + pts)
    holder = clip([{"symbol": star},
                   {"name": "Label", "x": -55, "y": -24, "symbol": text(
                       "NEW\nBEST!", 18, "@foam", 110, multiline=True, height=52,
                       filters=GLOW)}])
    # Stuck on the panel's right edge at four fifths of its size, so it never covers the end
    # of the centred line it praises.
    return {"name": name, "frames": [78, 78], "x": x, "y": y, "rotation": 12, "scale": 0.8,
            "symbol": {
        "kind": "clip", "frames": 12, "labels": {"In": 2}, "scripts": {"1": ["stop"], "12": ["stop"]},
        "children": [{"name": "Holder", "symbol": holder, "tween": "none",
                      "keys": [{"frame": 2, "scale": 0.2, "alpha": 0, "tween": "easeOut"},
                               {"frame": 8, "scale": 1.2, "alpha": 1, "tween": "easeInOut"},
                               {"frame": 12, "scale": 1}]}]}}


def summary_children():
    return [
        {"name": "YouManagedToEarnLabel", "frames": [78, 78], "x": 30, "y": 80, "symbol": clip(
            [{"symbol": text("YOU MANAGED TO EARN", 20, "@surf", 410)}], GLOW)},
        {"name": "YouManagedToEarn", "frames": [78, 78], "x": 30, "y": 112, "symbol": clip(
            [{"name": "Value", "symbol": text("0 COINS", 40, "@sun", 410)}], GLOW)},
        {"name": "ReachedADepthLabel", "frames": [78, 78], "x": 30, "y": 200, "symbol": clip(
            [{"symbol": text("AND REACHED A DEPTH OF", 20, "@surf", 410)}], GLOW)},
        {"name": "ReachedADepth", "frames": [78, 78], "x": 30, "y": 232, "symbol": clip(
            [{"name": "Value", "symbol": text("10 METRES", 40, "@foam", 410)}], GLOW)},
        {"frames": [78, 78], "x": 40, "y": 316,
         "symbol": shape(["fill", "@pearl"], ["roundRect", 0, 0, 390, 112, 30],
                         ["fill", "@pearl"], ["poly", 40, 110, 70, 110, 44, 138])},
        {"name": "SummaryQuote", "frames": [78, 78], "x": 60, "y": 330,
         "symbol": text("", 19, "@ink", 350, multiline=True, wordWrap=True, height=104)},
        best_badge("PersonalBestCoins", 432, 140),
        best_badge("PersonalBestDepth", 432, 262),
    ]


def results_holder():
    background = {"kind": "clip", "frames": 2, "labels": {"Expert": 2},
                  "scripts": {"1": ["stop"], "2": ["stop"]}, "children": [
                      {"symbol": panel(PANEL_W, PANEL_H)},
                      {"symbol": text("DIVE RESULTS", 28, "@foam", PANEL_W, filters=GLOW),
                       "y": 22},
                      {"frames": [2, 2], "x": 150, "y": -18, "symbol": clip([
                          {"symbol": shape(*pill(170, 34, "@sun", "@sunShade"))},
                          {"symbol": text("LOOT EXPERT", 16, "@ink", 170), "y": 6}])}]}
    rows = [bonus_row("LOOT COLLECTED", "LootCollected", 90, 8),
            bonus_row("LOCATION BONUS", "LocationBonus", 140, 16),
            bonus_row("CREATURE BONUS", "CreatureBonus", 190, 24),
            {"name": "DiveCompleteHolder", "frames": [32, 77], "x": 44, "y": 240, "alpha": 0,
             "tween": "easeOut", "keys": [{"frame": 36, "x": 20, "alpha": 1}],
             "symbol": bonus_row("DIVE COMPLETE", "DiveBonus", 0, 0)["symbol"]},
            total_row("TotalCoins", "TOTAL", 304, 40),
            {"frames": [48, 77], "x": 40, "y": 372, "alpha": 0, "tween": "linear",
             "keys": [{"frame": 52, "alpha": 1}],
             "symbol": text("LOOT EXPERT", 20, "@foam", 260, "left", GLOW)},
            expert_stamp(1, 48, 51), expert_stamp(2, 52, 55), expert_stamp(3, 56, 59),
            expert_stamp(4, 60, 77),
            total_row("TotalExpertCoins", "YOU EARN", 440, 68)]
    return {"kind": "clip", "frames": 78, "labels": {"Summary": 78},
            "scripts": {"77": ["stop"], "78": ["stop"]},
            "children": [{"name": "ResultsBackground", "symbol": background}] + rows +
            summary_children()}


def results_panel():
    shake = [{"frame": 2, "x": -10}, {"frame": 4, "x": 9}, {"frame": 6, "x": -6},
             {"frame": 8, "x": 3}, {"frame": 10, "x": 0}]
    return {"kind": "clip", "frames": 10, "labels": {"Shake": 2},
            "scripts": {"1": ["stop"], "10": ["stop"]},
            "children": [{"name": "Holder", "symbol": "ResultsSpeech", "keys": shake}]}


def shop_button():
    def state(face, lip, dy, title):
        return clip([{"symbol": shape(*pill(390, 76, face, lip)), "y": dy},
                     {"symbol": text(title, 26, "@ink", 390), "y": dy + 6},
                     {"symbol": shape(["fill", "@deep", 0.85], ["roundRect", 70, 0, 250, 26, 26]),
                      "y": dy + 41},
                     {"name": "CoinsHolder", "y": dy + 42, "symbol": clip(
                         [{"name": "Coins", "symbol": text("YOU HAVE 0 COINS", 17, "@foam", 390)}],
                         SHADOW)}])

    def plain(face, lip, dy, title, line):
        return clip([{"symbol": shape(*pill(390, 76, face, lip)), "y": dy},
                     {"symbol": text(title, 26, "@ink", 390), "y": dy + 6},
                     {"symbol": text(line, 17, "@foam", 390, filters=SHADOW), "y": dy + 42}])
    hit = shape(["fill", "@ink", 0], ["rect", 0, 0, 390, 82])
    shops = {"kind": "button", "up": state("@sun", "@sunShade", 0, "SHOPS"),
             "over": state("@sunLight", "@sunShade", 0, "SHOPS"),
             "down": state("@sun", "@sunShade", 4, "SHOPS"), "hit": hit}
    upgrades = {"kind": "button",
                "up": plain("@kelp", "@kelpDark", 0, "UPGRADE YOUR GEAR", "AN UPGRADE IS IN REACH"),
                "over": plain("@teal", "@kelpDark", 0, "UPGRADE YOUR GEAR", "AN UPGRADE IS IN REACH"),
                "down": plain("@kelp", "@kelpDark", 4, "UPGRADE YOUR GEAR",
                              "AN UPGRADE IS IN REACH"), "hit": hit}
    return {"kind": "clip", "frames": 3, "labels": {"UnlockedItems": 2, "Upgrades": 3},
            "scripts": {"1": ["stop"], "2": ["stop"], "3": ["stop"]},
            "children": [{"name": "Button", "frames": [1, 2], "symbol": "ResultsShopsButton"},
                         {"name": "Button", "frames": [3, 3], "symbol": "ResultsUpgradesButton"},
                         dict(badge("NEW!", 330, -12), frames=[2, 2])]}, shops, upgrades


def collection_button():
    return {"kind": "clip", "frames": 2, "labels": {"NewItems": 2},
            "scripts": {"1": ["stop"], "2": ["stop"]},
            "children": [{"symbol": shape(*pill(390, 64, "@teal", "@sea"))},
                         {"symbol": text("COLLECTION", 24, "@ink", 390), "y": 15},
                         dict(badge("NEW!", 330, -12), frames=[2, 2])]}


def leaderboard_panel():
    children = [{"symbol": panel(390, 190)},
                {"symbol": text("THIS DIVE", 20, "@surf", 390, filters=GLOW), "y": 12}]
    for k in range(3):
        y = 54 + 44 * k
        children += [
            {"name": "Name%d" % (k + 1), "x": 20, "y": y,
             "symbol": text("---", 17, "@foam", 240, "left")},
            {"name": "Value%d" % (k + 1), "x": 260, "y": y,
             "symbol": text("-", 19, "@sun", 110, "right")}]
    children.append({"frames": [2, 2], "x": 20, "y": 48,
                     "symbol": shape(["fill", "@surf", 0.3], ["rect", 0, 0, 350, 2])})
    return {"kind": "clip", "frames": 2, "labels": {"Stats": 2},
            "scripts": {"1": ["stop"], "2": ["stop"]}, "children": children}


def dive_tip():
    return clip([{"symbol": panel(390, 100, "@pearl", 1, 30)},
                 {"x": -10, "y": -12, "symbol": clip([
                     {"symbol": shape(["fill", "@violet"], ["roundRect", 0, 0, 64, 30, 30])},
                     {"symbol": text("TIP", 16, "@foam", 64), "y": 4}])},
                 {"name": "Label", "x": 20, "y": 16, "symbol": text(
                     "", 15, "@ink", 350, "left", multiline=True, wordWrap=True, height=72)}])


def slide_keys(pre, summary, first=1):
    """Keys of a top child: the pre-roll place, the roll to the summary (3-18), out to the left
    (42-54), in from the left (55-73), out to the right (74-90), the summary again (91-105)."""
    px, py = pre
    sx, sy = summary
    keys = []
    if first <= 3:
        keys.append({"frame": 3, "x": px, "y": py, "tween": "easeInOut"})
    keys += [{"frame": 18, "x": sx, "y": sy},
             {"frame": 42, "x": sx, "y": sy, "tween": "easeIn"}, {"frame": 54, "x": sx - 1000},
             {"frame": 55, "x": sx - 1000, "tween": "easeOut"}, {"frame": 73, "x": sx},
             {"frame": 74, "x": sx, "tween": "easeIn"}, {"frame": 90, "x": sx + 1000},
             {"frame": 91, "x": sx}]
    return keys


# The collection's warehouse follows the hidden `CollectionMarker`: in from the right edge as the
# results leave to the left, moving as far as the marker moves, and out to the right edge with
# its left edge on the marker as the results come back. So the marker travels further and sooner
# than the panels: 1600 units by frame 52 leaving, two frames before the results are gone (a
# screen up to 2.5:1 is at most 1600 units wide), and coming back from 1600 units left of its
# place to 1400 (past the right edge of a 2.5:1 screen) by frame 61: the results come 8 frames
# after the collection screen starts leaving, and it is gone 15 frames after that start.
MARKER_TRAVEL, MARKER_OUT_END, MARKER_BACK_X, MARKER_BACK_END = 1600, 52, 1400, 61


def marker_keys(pre, summary):
    """`slide_keys` with the marker's own way out to the left (42-52) and in (55-61)."""
    keys = slide_keys(pre, summary)
    sx, sy = summary
    swap = {42: {"frame": 42, "x": sx, "y": sy, "tween": "easeIn"},
            54: {"frame": MARKER_OUT_END, "x": sx - MARKER_TRAVEL},
            55: {"frame": 55, "x": sx - MARKER_TRAVEL, "tween": "easeOut"},
            73: {"frame": MARKER_BACK_END, "x": MARKER_BACK_X}}
    return [swap.get(k["frame"], k) for k in keys]


def results_design():
    column = 540
    # Before the roll the right column waits beyond the right edge of a screen up to 2.5:1
    # (whose edge lies 320 units right of the design's): nearer, the tip would peek in on a
    # wide screen while the earnings roll.
    away = column + 800
    children = [
        {"name": "ResultsPanel", "symbol": "ResultsPanel", "x": 245, "y": 40,
         "keys": slide_keys((245, 40), (30, 40))},
        {"name": "LeaderboardPanel", "symbol": "ResultsLeaderboard", "frames": [3, 105],
         "x": away, "y": 40, "keys": slide_keys((away, 40), (column, 40), 3)},
        {"name": "DiveTip", "symbol": "ResultsDiveTip", "x": away, "y": 248,
         "keys": slide_keys((away, 248), (column, 248))},
        {"name": "ShopButton", "symbol": "ResultsShopButton", "frames": [3, 105],
         "x": away, "y": 366, "keys": slide_keys((away, 366), (column, 366), 3)},
        {"name": "CollectionButton", "symbol": "ResultsCollectionButton", "frames": [3, 105],
         "x": away, "y": 462, "keys": slide_keys((away, 462), (column, 462), 3)},
        {"name": "ContinueButton", "frames": [3, 105], "x": away, "y": 544,
         "symbol": button("CONTINUE", 390, 60, "@sun", "@sunLight", "@sunShade"),
         "keys": slide_keys((away, 544), (column, 544), 3)},
        {"name": "CollectionMarker", "x": column + 800, "y": 480,
         "symbol": clip([{"symbol": shape(["fill", "@ink", 0], ["rect", 0, 0, 2, 2])}]),
         "keys": marker_keys((column + 800, 480), (column + 195, 480))},
        {"name": "NextButton", "frames": [1, 41], "x": 740, "y": 528,
         "symbol": button("NEXT", 170, 64, "@kelp", "@teal", "@kelpDark", 28),
         "keys": [{"frame": 3, "x": 740, "alpha": 1, "tween": "easeIn"},
                  {"frame": 12, "x": 980, "alpha": 0}]},
    ]
    return {"kind": "clip", "frames": 105,
            "labels": {"PreRoll": 2, "RollOut": 3, "leftOut": 42, "leftIn": 55, "rightOut": 74},
            "scripts": {"1": ["stop"], "2": ["stop"], "41": ["stop", "event:roll out done"],
                        "54": ["stop", "^screenEvent:Screen out:Results"], "73": ["stop"],
                        "90": ["stop", "^screenEvent:Screen out:Results"], "105": ["stop"]},
            "children": children}


# --- the samples of the standard clips ---------------------------------------------------------

def sample_screen():
    return standard_screen("Menu screen", [
        {"symbol": text("MENU SCREEN", 36, "@foam", 960, filters=GLOW), "y": 40},
        {"name": "BackButton", "x": 30, "y": 560, "symbol": button("BACK", 160, 60)}])


def sample_popup():
    return standard_popup([
        {"name": "TitleLabel", "y": 30, "symbol": text("POP-UP", 30, "@foam", 600, filters=GLOW)},
        {"name": "MessageLabel", "x": 40, "y": 100, "symbol": text(
            "", 20, "@foam", 520, multiline=True, wordWrap=True, height=160)},
        {"name": "OkButton", "x": 180, "y": 300, "symbol": button("OK", 240, 64)}])


def main():
    library, names = sys.argv[1], sys.argv[2]
    symbols = {
        "MenuScreen_standard": sample_screen(),
        "MenuPopUp_standard": sample_popup(),
        "ResultsScreen_design": results_design(),
        "ResultsPanel": results_panel(),
        "ResultsSpeech": results_holder(),
        "ResultsLeaderboard": leaderboard_panel(),
        "ResultsDiveTip": dive_tip(),
    }
    shop, shops, upgrades = shop_button()
    symbols.update({
        "ResultsShopButton": shop,
        "ResultsShopsButton": shops,
        "ResultsUpgradesButton": upgrades,
        "ResultsCollectionButton": collection_button(),
    })
    doc = {"comment": "Written by tools/art-gen/screens.py; edit that, not this.",
           "symbols": symbols}
    with open(library, "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")
    with open(names, "w") as f:
        f.write("# Art the menu screens name (tools/art-gen/screens.py).\n")
        for n in ["ResultsScreen_design", "MenuScreen_standard", "MenuPopUp_standard"]:
            f.write(n + "\n")


if __name__ == "__main__":
    main()
