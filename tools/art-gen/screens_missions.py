#!/usr/bin/env python3
"""Writes the mission screens' art as vector symbols: the missions screen, the pause screen and
the mission complete pop-up, the three mission panels, progress indicators and ticks, and the
template of the mission icons that data/missions.xml names.

Everything is laid out in the 960 x 640 menu design space. Deterministic.
Usage: screens_missions.py LIBRARY_JSON NAMES_TXT
"""
import json
import sys

from screens import GLOW, SHADOW, button, clip, panel, shape, standard_screen, text

# The three difficulties: panel face, its rim and the pie colour the code draws with.
DIFFICULTIES = {
    "Easy": ("@kelpDark", "@kelp", "#1FCB17"),
    "Hard": ("@deep", "@violet", "#A5A9FF"),
    "Pro": ("@ink", "@coral", "#E43F3F"),
}

LOZENGE_W, LOZENGE_H = 620, 116
ICON = 100


def field(name, words, size, x, y, width, colour="@foam", **more):
    """A text holder: a clip called `name` whose text field is `Label`."""
    return {"name": name, "x": x, "y": y,
            "symbol": clip([{"name": "Label", "symbol": text(words, size, colour, width,
                                                              align="left", **more)}])}


def mission_panel(face, rim):
    return clip([
        {"symbol": shape(["fill", "@ink", 0.3], ["roundRect", 4, 6, LOZENGE_W, LOZENGE_H, 26],
                         ["fill", rim], ["roundRect", 0, 0, LOZENGE_W, LOZENGE_H, 26],
                         ["fill", face, 0.95],
                         ["roundRect", 5, 5, LOZENGE_W - 10, LOZENGE_H - 10, 22])},
        {"name": "MissionIcon", "x": 10, "y": 8, "symbol": clip([
            {"symbol": shape(["fill", "@white", 0.15], ["circle", ICON / 2, ICON / 2, 46])}])},
        field("MissionNameShort", "MISSION", 22, 124, 18, 340),
        field("MissionDescriptionShort", "", 17, 124, 58, 340, "@sand"),
        field("MissionNameLong", "MISSION", 19, 124, 10, 340),
        field("MissionDescriptionLong", "", 15, 124, 40, 340, "@sand", multiline=True,
              wordWrap=True, height=64),
        {"name": "RewardLabel", "x": 480, "y": 22,
         "symbol": text("REWARD", 15, "@foam", 124, filters=GLOW)},
        {"x": 480, "y": 48, "name": "MissionReward",
         "symbol": clip([{"name": "Label", "symbol": text("0XP", 24, "@sun", 124)}])},
    ])


def progress_indicator(rim):
    return clip([
        {"symbol": shape(["fill", "@ink", 0.55], ["circle", ICON / 2, ICON / 2, 47],
                         ["fill", rim, 0.9], ["circle", ICON / 2, ICON / 2, 44],
                         ["fill", "@ink", 0.55], ["circle", ICON / 2, ICON / 2, 40])},
        # The code draws a pie of radius 90 around the holder's origin: half size here.
        {"name": "FillHolder", "x": ICON / 2, "y": ICON / 2, "scale": 40 / 90,
         "symbol": clip([])},
        {"name": "Label", "y": 36, "symbol": text("0%", 22, "@foam", ICON, filters=SHADOW)},
    ])


def tick(rim):
    mark = shape(["fill", "@ink", 0.4], ["poly", -30, 2, -10, 24, 34, -22, 40, -14, -10, 36,
                                         -38, 10],
                 ["fill", "@foam"], ["poly", -32, 0, -12, 20, 30, -26, 36, -18, -12, 32, -40, 8])
    return {"kind": "clip", "frames": 12, "scripts": {"1": ["stop"], "12": ["stop"]},
            "children": [
                {"frames": [2, 12], "x": ICON / 2, "y": ICON / 2, "scale": 0, "tween": "easeOut",
                 "symbol": clip([{"symbol": shape(["fill", rim, 0.9], ["circle", 0, 0, 48])},
                                 {"symbol": mark}]),
                 "keys": [{"frame": 8, "scale": 1.15, "tween": "easeIn"},
                          {"frame": 12, "scale": 1}]}]}


def rank_badge_frames(n_frames, x=0, y=0, size=100):
    """A clip whose frame N shows the badge of rank N."""
    children = [{"symbol": shape(["fill", "@ink", 0.3], ["circle", size / 2 + 3, size / 2 + 4,
                                                          size / 2 - 2],
                                 ["fill", "@sun"], ["circle", size / 2, size / 2, size / 2 - 2],
                                 ["fill", "@sunShade"], ["circle", size / 2, size / 2,
                                                         size / 2 - 12])}]
    for n in range(1, n_frames + 1):
        children.append({"frames": [n, n], "y": size / 2 - 24,
                         "symbol": text(str(n), 40, "@foam", size, filters=SHADOW)})
    return children


# --- the missions screen -----------------------------------------------------------------------

ROWS = [168, 302, 436]


def missions_design():
    indicator = {"kind": "clip", "frames": 10,
                 "labels": {"Rank%d" % n: n for n in range(1, 11)},
                 "scripts": {str(n): ["stop"] for n in range(1, 11)},
                 "children": rank_badge_frames(10) + [
                     {"x": 130, "y": 18, "symbol": text("YOUR RANK", 20, "@foam", 300,
                                                        align="left", filters=GLOW)},
                     # The bar's track is opaque: a cloud behind a see-through track read
                     # as progress at 0 XP.
                     {"x": 130, "y": 56, "symbol": shape(["fill", "@deep"],
                                                         ["roundRect", -4, -4, 468, 34, 17])},
                     {"name": "BarFill", "x": 130, "y": 56,
                      "symbol": shape(["fill", "@sun"], ["roundRect", 0, 0, 460, 26, 13])},
                     {"name": "XPTotal", "x": 130, "y": 54,
                      "symbol": text("", 24, "@sun", 460, filters=SHADOW)}]}
    holder = [
        {"symbol": text("MISSIONS", 30, "@foam", 960, filters=GLOW), "y": 6},
        {"name": "RankIndicator", "x": 170, "y": 46, "symbol": indicator},
    ]
    for i, y in enumerate(ROWS, 1):
        holder.append({"name": "Mission%d" % i, "x": 170, "y": y, "symbol": clip([
            {"name": "MissionHolder", "symbol": shape(
                ["fill", "@white", 0.1], ["roundRect", 0, 0, LOZENGE_W, LOZENGE_H, 26])}])})
    holder.append({"name": "BackButton", "x": 30, "y": 570, "symbol": button("BACK", 160, 56)})
    return standard_screen("Missions screen", holder)


# --- the pause screen --------------------------------------------------------------------------

PAUSE_LABELS = {"topIn": 2, "topOut": 16, "Idle": 24, "leftOut": 25, "rightIn": 54,
                "rightOut": 70, "leftIn": 86}


def pause_keys(x, y):
    """The panel's slides: down from above, back up, and out and in at the sides."""
    return [{"frame": 2, "x": x, "y": y - 700, "tween": "easeOut"}, {"frame": 15, "y": y},
            {"frame": 16, "y": y, "tween": "easeIn"}, {"frame": 23, "y": y - 700},
            {"frame": 24, "x": x, "y": y},
            {"frame": 25, "x": x, "tween": "easeIn"}, {"frame": 40, "x": x - 960},
            {"frame": 54, "x": x + 960, "tween": "easeOut"}, {"frame": 69, "x": x},
            {"frame": 70, "x": x, "tween": "easeIn"}, {"frame": 85, "x": x + 960},
            {"frame": 86, "x": x - 960, "tween": "easeOut"}, {"frame": 101, "x": x}]


def pause_holder():
    missions = [{"symbol": text("MISSIONS IN THIS DIVE", 18, "@foam", LOZENGE_W, filters=GLOW),
                 "y": -28}]
    for i in range(3):
        missions.append({"name": "Mission%d" % (i + 1), "y": i * 122, "symbol": clip([
            {"name": "MissionHolder", "symbol": shape(
                ["fill", "@white", 0.1], ["roundRect", 0, 0, LOZENGE_W, LOZENGE_H, 26])}])})
    parts = [
        (None, 140, 24, clip([{"symbol": panel(680, 572, "@deep", 0.94)},
                              {"y": 16, "symbol": text("PAUSED", 34, "@foam", 680,
                                                       filters=GLOW)}])),
        ("MissionsContainer", 170, 118, clip(missions)),
        ("PauseButtons", 170, 496, clip([
            {"name": "EndDiveButton", "symbol": button("END DIVE", 196, 64, "@coral",
                                                       "@coral", "@coralDark", 22)},
            {"name": "ResumeDiveButton", "x": 424, "symbol": button("RESUME", 196, 64, "@kelp",
                                                                   "@teal", "@kelpDark", 22)}])),
        ("SuppliesButton", 382, 496, button("SUPPLIES", 196, 64, size=22)),
    ]
    children = []
    for name, x, y, symbol in parts:
        child = {"x": x, "y": y - 700, "symbol": symbol, "keys": pause_keys(x, y)}
        if name:
            child["name"] = name
        children.append(child)
    return {"kind": "clip", "frames": 101, "labels": PAUSE_LABELS,
            "scripts": {"1": ["stop"], "15": ["gotoAndStop:Idle"], "23": ["stop"],
                        "24": ["stop"], "53": ["stop"], "69": ["stop"], "85": ["stop"],
                        "101": ["gotoAndStop:Idle"]},
            "children": children}


def pause_design():
    out = "^screenEvent:Screen out:"
    fade = [{"frame": 2, "alpha": 0, "tween": "linear"}, {"frame": 15, "alpha": 1},
            {"frame": 16, "alpha": 1, "tween": "linear"}, {"frame": 23, "alpha": 0},
            {"frame": 24, "alpha": 1}]
    buttons = clip([
        {"name": "HelpButton", "x": 20, "y": 20, "symbol": button("?", 64, 58, size=30)},
        {"name": "SoundOnButton", "x": 876, "y": 20, "symbol": button("FX", 64, 58, "@kelp",
                                                                      "@teal", "@kelpDark", 20)},
        {"name": "SoundOffButton", "x": 876, "y": 20,
         "symbol": button("OFF", 64, 58, "@coral", "@coral", "@coralDark", 18)}])
    return {"kind": "clip", "frames": 101, "labels": PAUSE_LABELS,
            "scripts": {"1": ["stop"], "15": ["gotoAndStop:Idle"],
                        "23": ["stop", out + "Pause screen exit"], "24": ["stop"],
                        "53": ["stop", out + "Pause screen"], "69": ["stop"],
                        "85": ["stop", out + "Pause screen"], "101": ["gotoAndStop:Idle"]},
            "children": [{"name": "ButtonHolder", "symbol": buttons, "keys": fade},
                         {"name": "Holder", "symbol": pause_holder()}]}


# --- the mission complete pop-up ---------------------------------------------------------------

def mission_complete_design():
    bar_x, bar_y, bar_w = 150, 176, 340
    bk = {"kind": "clip", "frames": 2, "labels": {"MaxRank": 2},
          "scripts": {"1": ["stop"], "2": ["stop"]}, "children": [
              {"symbol": panel(640, 540, "@sea", 1)},
              {"name": "Header", "y": 16, "symbol": text("MISSION COMPLETE!", 32, "@foam", 640,
                                                         filters=GLOW)},
              {"frames": [1, 1], "x": bar_x - 4, "y": bar_y - 4,
               "symbol": shape(["fill", "@ink", 0.5], ["roundRect", 0, 0, bar_w + 8, 32, 16])},
              {"name": "BarFill", "frames": [1, 1], "x": bar_x, "y": bar_y,
               "symbol": shape(["fill", "@sun"], ["roundRect", 0, 0, bar_w, 24, 12])},
              {"name": "CurrRank", "frames": [1, 1], "x": bar_x - 60, "y": bar_y - 8,
               "symbol": clip([{"name": "Label", "symbol": text("1", 26, "@foam", 50,
                                                                filters=GLOW)}])},
              {"name": "NextRank", "frames": [1, 1], "x": bar_x + bar_w + 10, "y": bar_y - 8,
               "symbol": clip([{"name": "Label", "symbol": text("2", 26, "@foam", 50,
                                                                filters=GLOW)}])},
              {"name": "XPTotal", "frames": [2, 2], "x": bar_x, "y": bar_y - 6,
               "symbol": text("", 28, "@sun", bar_w, filters=SHADOW)}]}
    indicator = {"kind": "clip", "frames": 2, "labels": {"MaxRank": 2},
                 "scripts": {"1": ["stop"], "2": ["stop"]}, "children": [
                     {"name": "CurrRank", "frames": [1, 1], "symbol": clip([
                         {"name": "Label", "symbol": text("YOUR RANK:", 20, "@foam", 420,
                                                          align="left", filters=GLOW)}])},
                     {"name": "NextRank", "frames": [1, 1], "y": 34, "symbol": clip([
                         {"name": "Label", "symbol": text("NEXT RANK:", 16, "@sand", 420,
                                                          align="left", filters=GLOW)}])},
                     {"name": "MaxRank", "frames": [2, 2], "y": 12,
                      "symbol": text("TOP RANK REACHED!", 24, "@sun", 420, align="left",
                                     filters=GLOW)}]}
    badge = {"kind": "clip", "frames": 10, "scripts": {str(n): ["stop"] for n in range(1, 11)},
             "children": rank_badge_frames(10)}
    grow = [{"frame": 2, "scale": 0.6, "alpha": 0, "tween": "easeOut"},
            {"frame": 8, "scale": 1, "alpha": 1},
            {"frame": 79, "alpha": 1, "tween": "easeIn"}, {"frame": 92, "alpha": 0}]
    slide = [{"frame": 2, "x": 1100}, {"frame": 8, "x": 1100, "tween": "easeOut"},
             {"frame": 14, "x": 10}, {"frame": 54, "x": 10, "tween": "easeIn"},
             {"frame": 64, "x": -700}, {"frame": 69, "x": 700, "tween": "easeOut"},
             {"frame": 78, "x": 10}, {"frame": 79, "alpha": 1, "tween": "easeIn"},
             {"frame": 92, "alpha": 0}]
    anim = {"kind": "clip", "frames": 92,
            "labels": {"in": 2, "Mission Complete": 8, "Add XP": 20, "New Rank": 30,
                       "MissionOff": 54, "out": 79},
            "scripts": {"1": ["stop"], "14": ["event:Trigger tick anim"], "29": ["event:Add XP"],
                        "38": ["event:New rank triggered"], "53": ["event:New rank done"],
                        "69": ["event:Load new mission"],
                        "78": ["stop", "event:New mission done"],
                        "92": ["stop", "event:Pop out done"]},
            "children": [
                {"name": "BkPanel", "x": 160, "y": 40, "symbol": bk, "keys": grow},
                {"name": "RankBadge", "x": 190, "y": 100, "symbol": badge, "keys": grow},
                {"name": "RankIndicator", "x": 310, "y": 110, "symbol": indicator,
                 "keys": grow},
                {"frames": [30, 53], "x": 190, "y": 100, "alpha": 0, "symbol": clip([
                    {"symbol": text("RANK UP!", 30, "@sun", 100, filters=GLOW), "y": 32}]),
                 "keys": [{"frame": 30, "alpha": 0, "scale": 1.6, "tween": "easeOut"},
                          {"frame": 38, "alpha": 1, "scale": 1},
                          {"frame": 46, "alpha": 1, "tween": "easeIn"}, {"frame": 53, "alpha": 0}]},
                {"name": "CompletedMission", "x": 1100, "y": 262, "symbol": clip([
                    {"symbol": shape(["fill", "@white", 0], ["rect", 0, 0, 2, 2])}]),
                 "keys": [dict(k, x=k["x"] + 160) if "x" in k else k for k in slide]},
                {"name": "OkButton", "frames": [15, 92], "x": 380, "y": 452,
                 # No keys: the pop-up hides it while missions wait, and a key would show
                 # it again.
                 "symbol": button("OK", 200, 64)},
            ]}
    return {"kind": "clip", "children": [{"name": "AnimHolder", "symbol": anim}]}


# --- the mission icons -------------------------------------------------------------------------

def glyph(*steps):
    """A pictogram drawn about the disc's centre (50, 50), inside a radius of about 28."""
    return {"kind": "clip", "children": [{"symbol": shape(*steps)}]}


FISH = glyph(["fill", "@ink", 0.8], ["ellipse", 22, 36, 44, 28], ["poly", 62, 50, 80, 34, 80, 66],
             ["fill", "@foam"], ["circle", 34, 46, 4])
# The pictogram of each kind that has one; the other kinds show their name in words.
GLYPHS = {
    "Depth": glyph(["fill", "@ink", 0.8], ["rect", 42, 22, 16, 30],
                   ["poly", 28, 50, 72, 50, 50, 78]),
    "Coins": glyph(["fill", "@ink", 0.35], ["circle", 52, 53, 24], ["fill", "@sunShade"],
                   ["circle", 50, 50, 24], ["fill", "@sunLight"], ["circle", 50, 50, 17],
                   ["fill", "@sunShade"], ["rect", 46, 38, 8, 24]),
    "Air": glyph(["fill", "@ink", 0.8], ["rect", 44, 20, 12, 8], ["fill", "@surf"],
                 ["roundRect", 36, 28, 28, 50, 14], ["fill", "@foam", 0.7],
                 ["roundRect", 41, 34, 6, 34, 3]),
    "Harpoon": glyph(["fill", "@ink", 0.8], ["poly", 24, 72, 28, 76, 70, 34, 66, 30],
                     ["poly", 62, 24, 80, 20, 76, 38]),
    "Drill": glyph(["fill", "@ink", 0.8], ["roundRect", 22, 38, 30, 24, 6],
                   ["poly", 52, 40, 80, 50, 52, 60], ["fill", "@foam", 0.6],
                   ["rect", 58, 44, 3, 12], ["rect", 66, 46, 3, 8]),
    "Chest": glyph(["fill", "@ink", 0.8], ["roundRect", 24, 30, 52, 42, 8], ["fill", "@sun"],
                   ["rect", 24, 44, 52, 6], ["rect", 46, 40, 8, 14]),
    "Ore": glyph(["fill", "@ink", 0.8], ["poly", 26, 62, 34, 34, 58, 26, 76, 44, 70, 70, 44, 76],
                 ["fill", "@sun"], ["circle", 44, 48, 4], ["circle", 58, 58, 3],
                 ["circle", 56, 40, 3]),
    "Crystal": glyph(["fill", "@ink", 0.8], ["poly", 50, 22, 72, 44, 50, 78, 28, 44],
                     ["fill", "@foam", 0.5], ["poly", 50, 22, 58, 44, 50, 78]),
    "Pearl": glyph(["fill", "@ink", 0.3], ["circle", 52, 53, 20], ["fill", "@pearl"],
                   ["circle", 50, 50, 20], ["fill", "@white", 0.8], ["circle", 43, 43, 6]),
    "GoldPearl": glyph(["fill", "@ink", 0.3], ["circle", 52, 53, 20], ["fill", "@sunLight"],
                       ["circle", 50, 50, 20], ["fill", "@white", 0.8], ["circle", 43, 43, 6]),
    "Key": glyph(["fill", "@ink", 0.8], ["circle", 34, 50, 13], ["rect", 42, 46, 36, 8],
                 ["rect", 66, 54, 6, 10], ["rect", 56, 54, 6, 7], ["fill", "@white", 0.25],
                 ["circle", 34, 50, 6]),
    "Mine": glyph(["fill", "@ink", 0.8], ["rect", 47, 20, 6, 60], ["rect", 20, 47, 60, 6],
                  ["poly", 28, 32, 32, 28, 72, 68, 68, 72], ["poly", 68, 28, 72, 32, 32, 72, 28, 68],
                  ["circle", 50, 50, 18], ["fill", "@white", 0.5], ["circle", 44, 44, 4]),
    "Location": glyph(["fill", "@ink", 0.8], ["rect", 32, 22, 5, 56], ["fill", "@coral"],
                      ["poly", 37, 24, 72, 34, 37, 46]),
    "DefBoost": glyph(["fill", "@ink", 0.8],
                      ["poly", 50, 22, 74, 30, 72, 52, 50, 78, 28, 52, 26, 30],
                      ["fill", "@white", 0.3], ["poly", 50, 28, 50, 70, 33, 50, 32, 34]),
    "AttBoost": glyph(["fill", "@ink", 0.8], ["poly", 26, 70, 30, 74, 70, 34, 66, 30],
                      ["poly", 62, 24, 78, 22, 76, 38], ["rect", 30, 56, 14, 5]),
    "Super": glyph(["fill", "@ink", 0.8],
                   ["poly", 50, 20, 58, 40, 80, 42, 63, 56, 69, 78, 50, 66, 31, 78, 37, 56, 20,
                    42, 42, 40]),
    "Turbo": glyph(["fill", "@ink", 0.8], ["poly", 56, 20, 30, 54, 48, 54, 42, 80, 70, 44, 52,
                                          44]),
    "Lantern": glyph(["fill", "@ink", 0.8], ["rect", 44, 22, 12, 6], ["roundRect", 34, 28, 32,
                                                                         44, 10],
                     ["fill", "@sunLight"], ["roundRect", 40, 34, 20, 32, 8]),
}
for kind in ("Creature", "Jelly", "Shark", "Puffer", "Tang", "LongFish", "Mutant"):
    GLYPHS[kind] = FISH
GLYPHS["AirBoost"] = GLYPHS["Air"]
GLYPHS["MineChain"] = GLYPHS["Mine"]
GLYPHS["LanternKill"] = GLYPHS["LanternCombo"] = GLYPHS["Lantern"]


def icon_template():
    overrides = {"MissionIcon_" + kind: {"glyph": "MissionGlyph_" + kind, "label": ""}
                 for kind in GLYPHS}
    return {
        "comment": "A mission's icon: a disc in a colour of its own with the kind's pictogram, "
                   "or its kind in words where it has none.",
        "params": {"colour": {"by": "kind", "pick": ["@coral", "@kelp", "@sun", "@teal",
                                                      "@violet", "@copper", "@shallow"]},
                   "label": {"words": "kind"},
                   "glyph": {"by": "kind", "pick": ["MissionGlyph_None"]}},
        "overrides": overrides,
        "samples": [{"kind": "Depth"}, {"kind": "Coins"}, {"kind": "Bash"}],
        "symbol": {"kind": "clip", "children": [
            {"symbol": {"kind": "shape", "draw": [
                ["fill", "@ink", 0.25], ["circle", 52, 54, 44], ["fill", "{colour}"],
                ["circle", 50, 50, 44], ["fill", "@white", 0.25], ["circle", 50, 50, 32]]}},
            {"symbol": "{glyph}"},
            {"y": 40, "symbol": {"kind": "text", "text": "{label}", "size": 12, "bold": True,
                                 "color": "@ink", "align": "center", "width": ICON,
                                 "height": 22, "font": "DejaVu Sans"}}]}}


def main():
    library, names = sys.argv[1], sys.argv[2]
    symbols = {
        "MissionsScreen_design": missions_design(),
        "PauseScreen_design": pause_design(),
        "MissionCompletePopUp_design": mission_complete_design(),
    }
    art = []
    for kind, (face, rim, pie) in DIFFICULTIES.items():
        symbols["MissionScreen_%sPanel" % kind] = mission_panel(face, rim)
        symbols["MissionScreen_Progress%s" % kind] = progress_indicator(rim)
        symbols["MissionComplete_%sTick" % kind] = tick(rim)
        art += ["MissionScreen_%sPanel" % kind, "MissionScreen_Progress%s" % kind,
                "MissionComplete_%sTick" % kind]
    symbols["MissionGlyph_None"] = {"kind": "clip", "children": []}
    for kind, art_ in GLYPHS.items():
        symbols["MissionGlyph_" + kind] = art_
    doc = {"comment": "Written by tools/art-gen/screens_missions.py; edit that, not this.",
           "symbols": symbols, "templates": {"MissionIcon_{kind}": icon_template()}}
    with open(library, "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")
    with open(names, "w") as f:
        f.write("# Art the mission screens name (tools/art-gen/screens_missions.py).\n")
        for n in ["MissionsScreen_design", "PauseScreen_design",
                  "MissionCompletePopUp_design"] + art:
            f.write(n + "\n")


if __name__ == "__main__":
    main()
