#!/usr/bin/env python3
"""Writes the main menu's art as vector symbols: the design clip with its sliding two-page menu,
the boat of every ship (one template, with per-ship gulls, balloons and top-layer parts), the
loot expert, the diver's leap off the boat, and the two boost icons with their counters.

Boats are laid out in clip units at the menu's design scale: the hull's water line is 96 units
below the boat's origin, as data/ships.xml's diveMenuWaterLevel says, and the `Diver` marker
stands on the deck. Deterministic. Usage: menu_main.py LIBRARY_JSON NAMES_TXT
"""
import json
import sys

SHIPS = ["Wave", "Wood", "Party", "Trawler", "Tug", "Yacht", "Ferry", "Gunboat", "Minesweeper",
         "Research", "Clipper", "Whaler", "Junk", "Galleon", "Submarine", "Classic", "Life",
         "Jukebox", "Nautilus", "Hover"]
HULLS = ["@coral", "@sun", "@kelp", "@rock", "@violet", "@teal", "@sea", "@pearl"]
PAGE1 = ["ShopButton", "MuseumButton", "MissionsButton", "AchievementsButton", "MoreButton"]
PAGE2 = ["SettingsButton", "ProfileButton", "HelpButton", "CreditsButton", "PreviousButton"]
LABELS = {"ShopButton": "Shop", "MuseumButton": "Collection", "MissionsButton": "Missions",
          "AchievementsButton": "Achievements", "MoreButton": "More", "SettingsButton": "Settings",
          "ProfileButton": "Profile", "HelpButton": "Help", "CreditsButton": "Credits",
          "PreviousButton": "Back"}
# Gulls and balloons per ship: a missing one is a plain decoration of another name.
GULLS = {"Submarine": 0, "Hover": 1, "Nautilus": 2}
BALLOONS = {"Party": 5, "Jukebox": 3}
TOP_LAYER = {"Yacht": "Captain", "Galleon": "Captain"}
PANEL_W = 300


def text(words, size, colour="@ink", width=240, align="center"):
    return {"kind": "text", "text": words, "size": size, "color": colour, "bold": True,
            "align": align, "width": width, "height": size + 10}


def pill(w, h, face, lip):
    return [["fill", lip], ["roundRect", 0, 6, w, h, h / 2], ["fill", face],
            ["roundRect", 0, 0, w, h, h / 2]]


def button(words, w=240, h=72, face="@sun", light="@sunLight", lip="@sunShade"):
    def state(fill, dy):
        return {"kind": "clip", "children": [
            {"symbol": {"kind": "shape", "draw": pill(w, h, fill, lip)}, "y": dy},
            {"symbol": text(words, 24, width=w), "y": dy + h / 2 - 17}]}
    return {"kind": "button", "up": state(face, 0), "over": state(light, 0), "down": state(face, 4),
            "hit": {"kind": "shape", "draw": [["fill", "@ink", 0], ["rect", 0, 0, w, h + 6]]}}


def badge_button(words, badge):
    """A clip button with a still normal frame and a badge frame named `badge`."""
    up = button(words)["up"]
    return {"kind": "clip", "frames": 2, "labels": {"Normal": 1, badge: 2},
            "scripts": {"1": ["stop"], "2": ["stop"]},
            "children": [{"name": "Face", "symbol": up},
                         {"name": "Badge", "frames": [2, 2], "x": 214, "y": -10, "symbol": {
                             "kind": "shape", "draw": [["fill", "@alert"], ["circle", 14, 14, 14],
                                                       ["fill", "@foam"], ["rect", 12, 6, 4, 11],
                                                       ["rect", 12, 20, 4, 4]]}}]}


def slider():
    children = [
        {"name": "Panel", "symbol": {"kind": "shape", "draw": [
            ["fill", "@ink", 0.25], ["roundRect", 8, 8, PANEL_W, 640, 40],
            ["fill", "@deep", 0.92], ["roundRect", 0, 0, PANEL_W, 640, 40]]}},
        {"name": "ShowHideMenuButton", "x": -58, "y": 268, "symbol": {
            "kind": "button", "up": {"kind": "shape", "draw": [
                ["fill", "@deep", 0.92], ["roundRect", 0, 0, 80, 104, 30],
                ["fill", "@foam"], ["poly", 18, 52, 40, 30, 40, 74]]},
            "hit": {"kind": "shape", "draw": [["fill", "@ink", 0], ["rect", 0, 0, 58, 104]]}}},
        {"name": "SoundFXButtonOn", "x": 30, "y": 540, "symbol": button("Sound", 116, 60, "@teal", "@surf", "@sea")},
        {"name": "SoundFXButtonOff", "x": 30, "y": 540, "visible": False,
         "symbol": button("Muted", 116, 60, "@rock", "@rockLight", "@rockShade")},
        {"name": "SocialButton", "x": 158, "y": 540, "symbol": button("Follow", 116, 60, "@violet", "@surf", "@deep")},
        # The panel's right edge: the collection's warehouse follows it in as the slider leaves
        # to the left, and is pushed out by it as the slider comes back from the left.
        {"name": "SliderEdgePos", "x": PANEL_W, "y": 320, "symbol": {"kind": "shape", "draw": [
            ["fill", "@ink", 0], ["rect", 0, 0, 2, 2]]}},
    ]
    for page, names, first in ((1, PAGE1, 1), (2, PAGE2, 11)):
        for k, name in enumerate(names):
            sym = badge_button(LABELS[name], "UnlockedItems" if name == "ShopButton" else "NewItems") \
                if name in ("ShopButton", "MuseumButton") else button(LABELS[name])
            children.append({"name": name, "symbol": sym, "frames": [first, first + 9],
                             "x": 90, "y": 40 + 96 * k, "alpha": 0, "tween": "easeOut",
                             "keys": [{"frame": first + 6, "x": 30, "alpha": 1}]})
    return {"kind": "clip", "frames": 20, "labels": {"Page1In": 1, "Page2In": 11},
            "scripts": {"10": ["stop"], "20": ["stop"]}, "children": children}


# The slider's x in the design: hidden with only its tab showing, shown (its right edge on the
# layout's), and away beyond the left edge. The layout is aligned right, so on a wide screen its
# left edge lies far left of the design's x 0: away puts the panel's right edge 600 units left of
# it, past the screen's left edge up to 2.4:1 (a 2400x1080 screen needs 462).
HIDDEN, SHOWN, AWAY = 960, 960 - PANEL_W, -PANEL_W - 600
# Leaving, the slider is gone 12 frames after the out-animation starts, so that the warehouse
# that follows its edge is all in before the collection screen (in 15 frames) says it is in.
# Coming back, it is in place after 9 frames and waits there for "Screen right in done": the
# warehouse it pushes out must reach the right edge before the collection screen has gone.
OUT_END, IN_END = 48, 72


def design():
    keys = [
        {"frame": 21, "x": HIDDEN},                                   # MenuAppear ends hidden
        {"frame": 23, "x": HIDDEN, "tween": "easeOut"}, {"frame": 35, "x": SHOWN},  # show
        {"frame": 36, "x": SHOWN, "tween": "easeIn"}, {"frame": OUT_END, "x": AWAY},  # out
        {"frame": 62, "x": AWAY},
        {"frame": 63, "x": AWAY, "tween": "easeOut"}, {"frame": IN_END, "x": SHOWN},  # in
        {"frame": 78, "x": SHOWN},
        {"frame": 79, "x": SHOWN, "tween": "easeIn"}, {"frame": 90, "x": HIDDEN},   # hide
    ]
    return {"kind": "clip", "frames": 90,
            "labels": {"MenuAppear": 2, "MenuHide": 22, "MenuShowAnim": 23, "ScreenOut": 36,
                       "ScreenIn": 63, "MenuHideAnim": 79},
            "scripts": {"1": ["stop"],
                        "21": ["^screenEvent:Screen in:Main menu", "gotoAndStop:MenuHide"],
                        "35": ["stop"],
                        "62": ["stop", "^screenEvent:Screen out:Main menu"],
                        "78": ["stop", "event:Screen right in done",
                               "^screenEvent:Screen in:Main menu"],
                        "90": ["stop"]},
            "children": [
                {"name": "TapToDiveMessage", "x": 330, "y": 520, "symbol": {
                    "kind": "clip", "frames": 40, "children": [
                        {"symbol": {"kind": "shape", "draw": pill(300, 64, "@deep", "@abyss")},
                         "alpha": 0.85},
                        {"symbol": text("Tap to dive!", 30, "@foam", 300), "y": 12,
                         "tween": "easeInOut", "keys": [{"frame": 20, "y": 8, "tween": "easeInOut"},
                                                        {"frame": 40, "y": 12}]}]}},
                {"name": "ArrowIcon", "x": 860, "y": 306, "frames": [2, 90], "alpha": 0,
                 "tween": "linear", "keys": [{"frame": 21, "alpha": 1}], "symbol": {
                     "kind": "shape", "draw": [["fill", "@sun"], ["poly", 0, 0, 24, 14, 0, 28]]}},
                {"name": "Slider", "symbol": "MainMenuSlider", "x": HIDDEN, "y": 0,
                 "keys": keys},
            ]}


def person(body, head="@sandLight", hat=None, w=34, h=70):
    draw = [["fill", body], ["roundRect", 0, 24, w, h - 24, 12], ["fill", head],
            ["circle", w / 2, 14, 13]]
    if hat:
        draw += [["fill", hat], ["roundRect", w / 2 - 15, -2, 30, 10, 6]]
    return {"kind": "shape", "draw": draw}


def collector(body):
    """316 frames: three knocks of the diver, each from its label to a stop."""
    k = [{"frame": 10, "rotation": -20, "tween": "easeIn"}, {"frame": 19, "rotation": 25, "tween": "easeOut"},
         {"frame": 40, "rotation": 0},
         {"frame": 110, "rotation": -15, "tween": "easeIn"}, {"frame": 116, "rotation": 15, "tween": "easeOut"},
         {"frame": 124, "rotation": -15, "tween": "easeIn"}, {"frame": 131, "rotation": 15, "tween": "easeOut"},
         {"frame": 140, "rotation": -20, "tween": "easeIn"}, {"frame": 146, "rotation": 30, "tween": "easeOut"},
         {"frame": 170, "rotation": 0},
         {"frame": 228, "rotation": -25, "tween": "easeIn"}, {"frame": 236, "rotation": 30, "tween": "easeOut"},
         {"frame": 260, "rotation": 0}]
    return {"kind": "clip", "frames": 316,
            "labels": {"DiveAnim1": 1, "DiveAnim2": 101, "DiveAnim3": 201},
            "scripts": {"19": ["event:bop"], "100": ["stop"], "116": ["event:poke"],
                        "131": ["event:poke"], "146": ["event:bop"], "200": ["stop"],
                        "236": ["event:bop"], "316": ["stop"]},
            "children": [{"name": "Body", "symbol": person(body, hat="@deep"), "x": 0, "y": 0},
                         {"name": "Arm", "x": 30, "y": 34, "keys": k, "symbol": {
                             "kind": "shape", "draw": [["fill", body], ["roundRect", 0, -4, 40, 10, 8]]}}]}


def bird(kind):
    """A gull or a balloon that bobs in a loop and bursts from "Explode"."""
    if kind == "gull":
        look = {"kind": "shape", "draw": [["fill", "@foam"], ["ellipse", 0, 6, 30, 14],
                                          ["poly", 6, 8, 16, -6, 20, 8], ["fill", "@sun"],
                                          ["poly", 30, 10, 38, 12, 30, 14]]}
        span = 300
    else:
        look = {"kind": "shape", "draw": [["line", 1, "@ink", 0.4], ["moveTo", 14, 36],
                                          ["lineTo", 14, 70], ["noLine"], ["fill", "@coral"],
                                          ["ellipse", 0, 0, 28, 36], ["fill", "@white", 0.5],
                                          ["ellipse", 6, 6, 7, 10]]}
        span = 60
    return {"kind": "clip", "frames": span + 16, "labels": {"Explode": span + 1},
            "scripts": {str(span): ["gotoAndPlay:1"], str(span + 16): ["stop"]},
            "children": [
                {"name": "Look", "symbol": look, "frames": [1, span], "y": 0, "tween": "easeInOut",
                 "keys": [{"frame": span // 2, "y": -6, "tween": "easeInOut"}, {"frame": span, "y": 0}]},
                {"name": "Burst", "frames": [span + 1, span + 16], "x": 14, "y": 14, "scale": 0.3,
                 "tween": "easeOut", "keys": [{"frame": span + 16, "scale": 1.6, "alpha": 0}],
                 "symbol": {"kind": "shape", "draw": [["fill", "@foam", 0.9],
                                                      ["poly", 0, -20, 5, -5, 20, 0, 5, 5, 0, 20,
                                                       -5, 5, -20, 0, -5, -5]]}}]}


def ship_template():
    # The hull spans x 0..560; the deck is at y 40, the water line at 96.
    children = [
        {"name": "ShipCoinsBack", "x": 120, "y": 22, "symbol": "ShipCoinPile"},
        {"name": "Mast", "symbol": {"kind": "shape", "draw": [
            ["fill", "@rockShade"], ["rect", 300, -160, 8, 200], ["fill", "{sail}"],
            ["poly", 312, -150, 420, -20, 312, -20]]}},
        {"name": "Cabin", "symbol": {"kind": "shape", "draw": [
            ["fill", "@pearl"], ["roundRect", 330, -40, 140, 84, 14], ["fill", "@surf"],
            ["roundRect", 345, -26, 34, 26, 8], ["roundRect", 392, -26, 34, 26, 8]]}},
        {"name": "Captain", "x": 440, "y": -30, "symbol": person("@deep", hat="@foam")},
        {"name": "Hull", "symbol": {"kind": "shape", "draw": [
            ["fill", "{hullShade}"], ["poly", 0, 40, 560, 40, 520, 130, 50, 130],
            ["fill", "{hull}"], ["poly", 0, 40, 560, 40, 535, 100, 24, 100],
            ["fill", "@foam", 0.8], ["rect", 8, 40, 548, 8]]}},
        # As tall as the dressed diver, who stands with his top at the marker's.
        {"name": "Diver", "x": 120, "y": -90, "symbol": {"kind": "shape", "draw": [
            ["fill", "@ink", 0], ["rect", 0, 0, 40, 130]]}},
        {"name": "Collector", "x": 200, "y": -30, "symbol": "ShipCollector"},
        {"name": "ShipCoinsFront", "x": 250, "y": 26, "symbol": "ShipCoinPile"},
    ]
    for i in range(1, 7):
        children.append({"name": "{g%d}" % i, "symbol": "{gs%d}" % i,
                         "x": 40 + 80 * i, "y": -200 + 30 * (i % 3)})
    for i in range(1, 10):
        children.append({"name": "{b%d}" % i, "symbol": "{bs%d}" % i,
                         "x": 300 + 40 * ((i - 1) % 5) - 130, "y": -260 + 40 * ((i - 1) // 5)})
    const = lambda v: {"pick": [v], "by": "icon"}
    params = {"hull": {"pick": HULLS, "by": "icon"},
              "hullShade": {"pick": ["@coralDark", "@sunShade", "@kelpDark", "@rockShade",
                                     "@deep", "@sea", "@abyss", "@sandShade"], "by": "icon"},
              "sail": {"pick": ["@foam", "@pearl", "@sunLight", "@surf"], "by": "icon"},
              "balloon": {"pick": ["@coral", "@sun", "@violet", "@teal", "@kelp"], "by": "icon"},
              "top": const("")}
    for i in range(1, 7):
        params["g%d" % i] = const("Gull%d" % i if i <= 3 else "Deco%d" % i)
        params["gs%d" % i] = const("ShipGull" if i <= 3 else "ShipNothing")
    for i in range(1, 10):
        params["b%d" % i] = const("Ribbon%d" % i)
        params["bs%d" % i] = const("ShipNothing")
    overrides = {}
    for ship in SHIPS:
        o = {}
        gulls = GULLS.get(ship, 3)
        for i in range(1, 7):
            if i > gulls:
                o["g%d" % i] = "Deco%d" % i
                o["gs%d" % i] = "ShipNothing"
        for i in range(1, BALLOONS.get(ship, 0) + 1):
            o["b%d" % i] = "Balloon%d" % i
            o["bs%d" % i] = "ShipBalloon"
        if ship in TOP_LAYER:
            o["top"] = TOP_LAYER[ship]
        if o and o != {}:
            overrides["ship_%s_Large" % ship] = o
    return {"params": params, "overrides": overrides,
            "samples": [{"icon": s} for s in SHIPS],
            "symbol": {"kind": "clip", "props": {"moveToTopLayer": ["{top}"]},
                       "children": children}}


def dive_anim():
    """Three leaps off the boat, each followed by its fall into the sea."""
    # A container, so the screen can empty it and stand a dressed diver in it.
    holder = {"kind": "clip", "children": [{"symbol": {"kind": "shape", "draw": [
        ["fill", "@ink", 0], ["rect", 0, 0, 40, 80]]}}]}
    keys = []
    for leap0, launch0, end, lx, ly in ((1, 21, 100, 70, -40), (101, 148, 215, 40, -80),
                                         (216, 252, 331, 90, -20)):
        keys += [{"frame": leap0, "x": 0, "y": 0, "rotation": 0, "tween": "easeOut"},
                 {"frame": launch0 - 8, "x": lx * 0.6, "y": ly, "rotation": 20, "tween": "easeIn"},
                 {"frame": launch0 - 1, "x": lx, "y": ly / 2, "rotation": 45},
                 {"frame": launch0, "x": 0, "y": 0, "rotation": 45, "tween": "easeIn"},
                 {"frame": launch0 + 25, "x": 30, "y": 260, "rotation": 160, "tween": "linear"},
                 {"frame": end, "x": 40, "y": 520, "rotation": 180}]
    return {"kind": "clip", "frames": 331,
            "labels": {"DiveAnim1": 1, "DiveLaunch1": 21, "DiveAnim2": 101, "DiveLaunch2": 148,
                       "DiveAnim3": 216, "DiveLaunch3": 252},
            "scripts": {"20": ["event:Diver launched"], "21": ["event:Start scroll"],
                        "48": ["event:Start fade"], "80": ["event:Dive anim complete"],
                        "100": ["stop"], "147": ["event:Diver launched"],
                        "148": ["event:Start scroll"], "171": ["event:Start fade"],
                        "215": ["stop", "event:Dive anim complete"],
                        "251": ["event:Diver launched"], "252": ["event:Start scroll"],
                        "279": ["event:Start fade"], "311": ["event:Dive anim complete"],
                        "331": ["stop"]},
            "children": [{"name": "PlayerHolder", "symbol": holder, "keys": keys[1:],
                          "tween": "easeOut"}]}


def boost_icon(words, face, lip):
    """An icon 128 units wide, counter included: the slots lie 152 menu units apart, and on a 4:3
    screen the icon's scale is 1.125 times the menu's, so two icons still stand apart."""
    counter = {"kind": "clip", "frames": 9, "scripts": {str(n): ["stop"] for n in range(1, 10)},
               "children": [{"frames": [n, n], "symbol": text(str(n), 26, "@foam", 40)}
                            for n in range(1, 10)]}
    body = {"kind": "clip", "children": [
        {"symbol": {"kind": "shape", "draw": pill(128, 110, face, lip)}},
        {"symbol": text(words, 22, "@ink", 128), "y": 14},
        {"symbol": {"kind": "shape", "draw": [["fill", "@ink", 0.9], ["poly", 50, 52, 78, 52, 64, 90]]}}]}
    return {"kind": "clip", "frames": 24, "labels": {"In": 1, "Out": 13},
            "scripts": {"12": ["stop"], "24": ["stop"]},
            "children": [
                {"name": "Body", "symbol": body, "y": -130, "tween": "easeOut",
                 "keys": [{"frame": 12, "y": 10}, {"frame": 13, "y": 10, "tween": "easeIn"},
                          {"frame": 24, "y": -130}]},
                {"name": "Holder", "y": -130, "tween": "easeOut", "x": 86,
                 "keys": [{"frame": 12, "y": 70}, {"frame": 13, "y": 70, "tween": "easeIn"},
                          {"frame": 24, "y": -130}],
                 "symbol": {"kind": "clip", "children": [
                     {"symbol": {"kind": "shape", "draw": [["fill", "@alert"], ["circle", 20, 20, 22]]}},
                     {"name": "Counter", "symbol": counter, "y": 4}]}}]}


def main():
    library, names = sys.argv[1], sys.argv[2]
    symbols = {
        "MainMenu_design": design(),
        "MainMenuSlider": slider(),
        "ShipCollector": collector("@coral"),
        "ShipLootExpert": collector("@sun"),
        "ShipGull": bird("gull"),
        "ShipBalloon": bird("balloon"),
        "ShipNothing": {"kind": "shape", "draw": []},
        "ShipCoinPile": {"kind": "shape", "draw": [
            ["fill", "@sunShade"], ["ellipse", 0, 8, 60, 14], ["fill", "@sun"],
            ["ellipse", 6, 0, 48, 14], ["fill", "@sunLight"], ["ellipse", 16, 2, 16, 5]]},
        "DiveAnim": dive_anim(),
        "SuperBoostIcon": boost_icon("Super", "@sun", "@sunShade"),
        "TurboBoostIcon": boost_icon("Turbo", "@coral", "@coralDark"),
    }
    doc = {"comment": "Written by tools/art-gen/menu_main.py; edit that, not this.",
           "symbols": symbols, "templates": {"ship_{icon}_Large": ship_template()}}
    with open(library, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    with open(names, "w") as f:
        f.write("# Art the main menu names (tools/art-gen/menu_main.py).\n")
        for n in ["MainMenu_design", "ShipLootExpert", "DiveAnim", "SuperBoostIcon",
                  "TurboBoostIcon"] + ["ship_%s_Large" % s for s in SHIPS]:
            f.write(n + "\n")


if __name__ == "__main__":
    main()
