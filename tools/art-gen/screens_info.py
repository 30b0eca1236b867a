#!/usr/bin/env python3
"""Writes the art of the three reading screens: achievements, profile and help. Their design
clips, the profile's statistic row and paper pieces, the scroll bar they share and the seven help
pages, whose words explain how Saltvane is played.

Everything is laid out in the 960 x 640 menu design space. Deterministic.
Usage: screens_info.py LIBRARY_JSON NAMES_TXT
"""
import json
import sys

from screens import GLOW, SHADOW, button, clip, panel, standard_screen, text

GEOMETRY = {"rect", "roundRect", "circle", "ellipse", "poly"}


def shape(*steps):
    """A vector shape whose every figure is filled on its own: fills follow the even-odd rule,
    so two figures of one fill that overlap would cut a hole in each other."""
    out, fill, drawn = [], None, False
    for step in steps:
        if step[0] in ("fill", "linear", "radial"):
            fill, drawn = step, False
        elif step[0] in GEOMETRY:
            if drawn and fill is not None:
                out.append(fill)
            drawn = True
        out.append(step)
    return {"kind": "shape", "draw": out}

BACK = {"name": "BackButton", "x": 16, "y": 574, "symbol": button("BACK", 120, 52, size=22)}


def title(words):
    return {"symbol": text(words, 30, "@foam", 960, filters=GLOW), "y": 6, "mouseEnabled": False}


def value_label(name, caption, x, y, width=150, colour="@sun"):
    """A clip `name` with a caption and the outlined text field `Value` the code fills."""
    return {"name": name, "x": x, "y": y, "symbol": clip([
        {"symbol": text(caption, 16, "@foam", width, filters=GLOW)},
        {"name": "Value", "y": 20, "symbol": text("0", 26, colour, width, filters=GLOW)}])}


def coin_pair(x, y):
    """`CoinLabel` and `CoinTotal` (with `Value`), as the help and profile screens show them."""
    coin = shape(["fill", "@sunShade"], ["circle", 14, 16, 13], ["fill", "@sun"],
                 ["circle", 14, 14, 13], ["fill", "@sunLight"], ["circle", 10, 10, 4])
    return [
        {"name": "CoinLabel", "x": x, "y": y, "symbol": clip([
            {"symbol": coin, "x": 0, "y": 4},
            {"x": 34, "symbol": text("COINS", 18, "@foam", 80, align="left", filters=GLOW),
             "y": 4}])},
        {"name": "CoinTotal", "x": x + 110, "y": y, "symbol": clip([
            {"name": "Value", "symbol": text("0", 24, "@sun", 150, align="left",
                                             filters=GLOW)}])},
    ]


# --- the scroll bar the three screens share ------------------------------------------------------

BAR_W = 16


def scroll_bar(length):
    """A `ScrollBar` clip (the code registers the class): a `Track` and a three-part `Thumb`."""
    return {"kind": "clip", "children": [
        {"name": "Track", "symbol": shape(["fill", "@ink", 0.45],
                                          ["roundRect", 0, 0, BAR_W, length, BAR_W])},
        {"name": "Thumb", "symbol": "InfoScrollThumb"}]}


def half_disc(r, upper):
    """The points of a half disc of radius r whose flat side lies on y = r (upper) or y = 0."""
    import math
    points = []
    for i in range(13):
        a = math.pi * i / 12
        x, dy = r - r * math.cos(a), r * math.sin(a)
        points += [round(x, 2), round(r - dy if upper else dy, 2)]
    return points


def scroll_thumb():
    """Rounded ends of exactly half the bar's width each, so the thumb is as long as it is told."""
    end = BAR_W / 2
    return {"kind": "clip", "children": [
        {"name": "Top", "symbol": shape(["fill", "@surf"], ["poly"] + half_disc(end, True))},
        {"name": "Middle", "y": end, "symbol": shape(["fill", "@surf"],
                                                     ["rect", 0, 0, BAR_W, 10])},
        {"name": "Bottom", "y": end + 10, "symbol": shape(["fill", "@surf"],
                                                          ["poly"] + half_disc(end, False))}]}


def area(w, h):
    """An invisible fill that makes a region answer to the pointer."""
    return shape(["fill", "@ink", 0], ["rect", 0, 0, w, h])


def mask(w, h):
    return shape(["fill", "@white"], ["rect", 0, 0, w, h])


# --- the achievements screen ---------------------------------------------------------------------

LIST_X, LIST_Y, LIST_W, LIST_H = 150, 100, 690, 500


def achievements_design():
    holder = [
        {"x": LIST_X - 14, "y": LIST_Y - 12, "symbol": panel(LIST_W + 50, LIST_H + 24, "@deep",
                                                              0.85, 30)},
        title("ACHIEVEMENTS"),
        value_label("AchievementCounter", "EARNED", 250, 44),
        value_label("AchievementPoints", "POINTS", 560, 44),
        # The panel holds the list the code builds; its fill takes the touches between panels.
        {"name": "AchievementPanel", "x": LIST_X, "y": LIST_Y, "symbol": clip([
            {"name": "TouchArea", "symbol": area(LIST_W, LIST_H)},
            {"name": "ListMask", "symbol": mask(LIST_W, LIST_H)}])},
        {"name": "AchievementScroller", "x": LIST_X + LIST_W + 4, "y": LIST_Y,
         "symbol": "InfoScrollBar"},
        BACK,
    ]
    return standard_screen("Choose shop", holder)


# --- the profile screen --------------------------------------------------------------------------

SHEET_X, SHEET_Y, SHEET_W, SHEET_VIEW = 150, 98, 660, 500
# Pieces of one height: the last middle piece and the bottom then always cover the last row.
PAPER_TOP_H = PAPER_MID_H = PAPER_BTM_H = 120
ROW_W = 480


# Each piece's bounds are exactly its step down the sheet: the code stacks them by height.
def paper_top():
    h = PAPER_TOP_H
    return shape(["fill", "@ink", 0.25], ["roundRect", 6, 8, SHEET_W, h / 2, 40],
                 ["rect", SHEET_W, h / 2, 6, h / 2],
                 ["fill", "@pearl"], ["roundRect", 0, 0, SHEET_W, h, 40],
                 ["rect", 0, h / 2, SHEET_W, h / 2],
                 ["fill", "@coral"], ["circle", SHEET_W / 2, 20, 9],
                 ["fill", "@coralDark"], ["circle", SHEET_W / 2 + 2, 22, 4])


# Where the rows' ruled lines cross a middle piece: the rows stand 40 apart from 346, and their
# text sits on the line 30 below a row's top.
RULES = [(346 + 30 - PAPER_TOP_H) % 40 + 40 * i for i in range(3)]


def paper_mid():
    # The shadow is only the strip beside the paper: under the joins it would show as a line.
    steps = [["fill", "@ink", 0.25], ["rect", SHEET_W, 0, 6, PAPER_MID_H],
             ["fill", "@pearl"], ["rect", 0, 0, SHEET_W, PAPER_MID_H]]
    # Ruled lines under the rows of text, every 40 units as the rows are placed.
    for y in RULES:
        steps += [["fill", "@surf", 0.55], ["rect", 60, y + 2, SHEET_W - 120, 2]]
    steps += [["fill", "@coral", 0.35], ["rect", 70, 0, 2, PAPER_MID_H]]
    return shape(*steps)


def paper_btm():
    h = PAPER_BTM_H
    return shape(["fill", "@ink", 0.25], ["roundRect", 6, h / 2, SHEET_W, h / 2, 40],
                 ["rect", SHEET_W, 0, 6, h / 2 + 20],
                 ["fill", "@pearl"], ["roundRect", 0, 0, SHEET_W, h - 8, 40],
                 ["rect", 0, 0, SHEET_W, h / 2],
                 ["fill", "@surf", 0.55], ["rect", 60, RULES[0] + 2, SHEET_W - 120, 2],
                 ["fill", "@surf", 0.55], ["rect", 60, RULES[1] + 2, SHEET_W - 120, 2],
                 ["fill", "@coral", 0.35], ["rect", 70, 0, 2, h - 30])


def stat_row():
    plain = {"bold": False}
    return clip([
        {"name": "StatName", "symbol": text("Statistic", 19, "@ink", 300, align="left",
                                            **plain)},
        {"name": "Dots", "symbol": text(".....", 19, "@rock", 300, align="left", **plain)},
        {"name": "StatValue", "x": ROW_W - 200, "symbol": text("0", 19, "@deep", 200,
                                                               align="right")}])


def polaroid_holder(name, x, y, w, h):
    """A picture holder whose placeholder is the size of the picture that replaces it: the
    large suit card and the ship card of the shops."""
    return {"name": name, "x": x, "y": y, "symbol": clip([
        {"name": "Placeholder", "symbol": shape(["fill", "@rockLight", 0.5],
                                                ["roundRect", 0, 0, w, h, 16])}])}


def profile_design():
    sheet = clip([
        # Paper colour under the joins of the pieces, which would otherwise show a hairline on
        # screens whose scale puts a join between two pixels. It ends well inside the shortest
        # paper the 36 to 38 rows make, so it never adds to the sheet's height.
        {"name": "PaperUnderlay", "mouseEnabled": False,
         "symbol": shape(["fill", "@pearl"], ["rect", 0, PAPER_TOP_H - 20, SHEET_W, 1640])},
        {"name": "BackingHolder", "symbol": clip([{"symbol": paper_top()}])},
        polaroid_holder("SuitHolder", 90, 28, 230, 214),
        polaroid_holder("ShipHolder", 400, 50, 128, 160),
        {"x": 60, "y": 262, "symbol": text("DIVER", 14, "@rock", 120, align="left")},
        {"name": "Name", "x": 60, "y": 276, "symbol": text("", 22, "@deep", 540, align="left")},
        {"x": 60, "y": 312, "symbol": text("RANK", 14, "@rock", 120, align="left")},
        {"name": "Rank", "x": 130, "y": 308, "symbol": text("", 20, "@sea", 470,
                                                             align="left")},
    ])
    holder = [
        title("PROFILE"),
        {"name": "ProfileMask", "x": SHEET_X - 10, "y": SHEET_Y,
         "symbol": mask(SHEET_W + 20, SHEET_VIEW)},
        {"name": "ProfilePanel", "x": SHEET_X, "y": SHEET_Y, "symbol": sheet},
        {"name": "ProfileScroller", "x": SHEET_X + SHEET_W + 20, "y": SHEET_Y,
         "symbol": "InfoScrollBar"},
        BACK,
    ] + coin_pair(650, 40)
    return standard_screen("Choose shop", holder)


# --- the help screen -----------------------------------------------------------------------------

PAGES = ["Basics", "Upgrades", "Loot", "Drilling", "Fighting", "Supplies", "Missions"]
PAGE_X, PAGE_W, PAGE_VIEW, PAGE_AREA = 330, 604, 420, 456
TEXT_W = 548
TAB_W, TAB_H, TAB_STEP = 200, 52, 62


def tab(words):
    return clip([
        # No shadow: the tab runs on into the page it marks.
        {"symbol": shape(["fill", "@sea"], ["roundRect", 0, 0, TAB_W + 30, TAB_H, 26])},
        {"y": TAB_H / 2 - 15, "symbol": text(words, 20, "@sun", TAB_W, filters=SHADOW)}])


def help_design():
    help_holder = []
    for i, page in enumerate(PAGES):
        y = i * TAB_STEP
        help_holder.append({"name": page + "Button", "x": 0, "y": y,
                            "symbol": button(page.upper(), TAB_W - 20, TAB_H - 6, size=19)})
        help_holder.append({"name": page + "Tab", "x": 0, "y": y, "visible": False,
                            "symbol": tab(page.upper())})
    footer = shape(["fill", "@deep"], ["rect", 0, PAGE_VIEW, PAGE_W, PAGE_AREA - PAGE_VIEW])
    help_holder.append({"name": "ContentHolder", "x": PAGE_X - 130, "y": 0, "symbol": clip([
        {"name": "Content", "symbol": clip([])},
        {"name": "ContentMask", "symbol": mask(PAGE_W, PAGE_VIEW)},
        {"name": "Footer", "symbol": footer, "mouseEnabled": False},
        {"x": 0, "y": PAGE_VIEW + 8, "mouseEnabled": False,
         "symbol": text("Drag the page to read on", 15, "@surf", PAGE_W)},
        {"name": "Scrollbar", "x": PAGE_W - BAR_W - 8, "y": 8, "symbol": "HelpScrollBar"}])})
    holder = [
        title("HELP"),
        {"name": "HelpHolder", "x": 130, "y": 92, "symbol": clip(help_holder)},
        BACK,
    ] + coin_pair(650, 40)
    return standard_screen("Help screen", holder)


# --- the help pages ------------------------------------------------------------------------------

# What each page says: its heading and sections of (icon, heading, paragraph). Written for the
# player, from the game's data: the tanks, drills and harpoons of the upgrades, the supplies and
# their effects, the three mission difficulties and the ten ranks.
HELP = {
    "Basics": ("How to dive", [
        ("bubble", "Tap to swim",
         "Tap the water to swim your diver there along the shortest way. Each step you take "
         "is one turn, and the creatures of the deep move when you do."),
        ("tank", "Watch your air",
         "Every turn costs one unit of air, and so does every bite or sting you take. The "
         "gauge at the top shows what is left. When the tank is empty the dive is over and "
         "your bell hauls you back to the boat."),
        ("coin", "Keep what you find",
         "Coins, pearls and treasure you pick up are yours to keep, whatever happens. At the "
         "end of the dive the results add up your bonuses for depth, locations and creatures."),
        ("depth", "Go deeper",
         "The deeper you go, the richer the rock and the tougher the creatures. The depth "
         "counter shows how far down you are; beat your best to set a new record."),
        ("pause", "Take a break",
         "The pause button (or your device's back key) stops the dive. From there you can "
         "read this help, launch emergency torpedoes, check your missions or end the dive."),
    ]),
    "Upgrades": ("Better gear", [
        ("tank", "Air tank",
         "The standard tank holds 100 units of air. Each better tank holds more: 130, 170, "
         "220 and at last 280 units with the Ultimate Air Tank."),
        ("drill", "Drill",
         "Your drill takes 1 point off a block with every stroke. Upgraded drills take 2, 3, "
         "5 and finally 8 points, so hard rock breaks in fewer turns."),
        ("harpoon", "Harpoon",
         "The harpoon starts at 1d4 damage a shot and grows to 3d6. While an attack boost "
         "runs every harpoon hits much harder."),
        ("coin", "Paying for it",
         "Open the shop from the main menu and choose Upgrades. Each of the three has five "
         "levels, bought one after the other with the coins you bring home."),
        ("suit", "Suits and ships",
         "The shop also sells suits, which add to your air, attack or defence, and ships, "
         "each with a perk of its own such as a loot magnet or a skeleton key."),
    ]),
    "Loot": ("Treasure of the deep", [
        ("coin", "Coins and pearls",
         "Loose coins, pearls and rare gold pearls lie all over the seabed. Swim over them or "
         "tap them to pick them up."),
        ("chest", "Chests",
         "Tap a chest next to you to open it. A locked chest needs a key; without one your "
         "diver bashes it open, which takes a few turns and some air."),
        ("star", "Collectables",
         "Strange objects turn up in the rock and in chests. Each belongs to a collection; "
         "see them in the museum from the main menu."),
        ("crate", "Selling collections",
         "A complete collection can be sold. Buyers make offers that change over time, so "
         "wait for a good one. Each sale raises the collection's stars."),
        ("bottle", "Message bottles",
         "Now and then a bottle drifts by with a story inside. Tap it in your collection to "
         "read the message."),
    ]),
    "Drilling": ("Digging through rock", [
        ("drill", "Drill a block",
         "Tap a block beside your diver to drill it. Each stroke is a turn and takes the "
         "drill's strength off the block's points; it breaks when none are left."),
        ("depth", "Harder rock below",
         "Sand gives way quickly, but deeper rock can take many strokes. A better drill "
         "saves turns, and turns are air."),
        ("ore", "Ore and treasure",
         "Speckled blocks hold ore, and broken rock sometimes reveals loot hidden inside. "
         "Keep an eye on what falls out."),
        ("mine", "Mines",
         "Old sea mines sit in the rock. Set one off and it blasts the blocks around it, and "
         "any mines nearby go off too. Keep your distance."),
    ]),
    "Fighting": ("Creatures of the deep", [
        ("harpoon", "Fire the harpoon",
         "Tap a creature next to you to fire your harpoon. Some shots miss and some are "
         "critical hits that deal extra damage."),
        ("jelly", "They bite back",
         "Jellyfish sting, crabs pinch and sharks bite. Every hit you take costs air, so "
         "fight only where it pays, or swim around."),
        ("shield", "Defence",
         "A defence boost shrugs off bites and stings for a while, and some suits add "
         "defence all the time."),
        ("beacon", "Beacons and puffers",
         "Switch on a beacon and its light strikes the creatures around it; light several "
         "in a row for a combo. A puffer fish, popped, hurts whatever is next to it."),
        ("coin", "Rewards",
         "Every creature defeated adds to the creature bonus at the end of the dive."),
    ]),
    "Supplies": ("Supplies", [
        ("tank", "Air boost",
         "Adds a quarter of your air tank. Use it before the gauge runs dry."),
        ("harpoon", "Attack and defence boosts",
         "An attack boost makes the harpoon hit harder for a while; a defence boost shrugs "
         "off bites and stings for a while."),
        ("key", "Keys",
         "A key opens one locked chest at once, with no bashing."),
        ("depth", "Super and turbo boosts",
         "Start the dive deep, or far, far below the surface, skipping the shallow water."),
        ("torpedo", "Emergency torpedoes",
         "From the pause screen you can launch an air, defence or attack torpedo, fired down "
         "to you from the boat in the middle of a dive."),
        ("crate", "Supply crates",
         "Buy supplies in the shop, usually cheaper in packs of three. Crates found in a dive "
         "add supplies too."),
    ]),
    "Missions": ("Missions and ranks", [
        ("star", "Three missions",
         "You always have three missions: an easy one, a hard one and a pro one. See them on "
         "the missions screen, or on the pause screen during a dive."),
        ("depth", "In one dive",
         "Some missions must be done within a single dive; others add up over every dive you "
         "make."),
        ("coin", "Experience",
         "A completed mission gives experience points and is replaced by a new one. Enough "
         "experience raises your rank."),
        ("badge", "Ranks",
         "Climb from Deckhand through Swabbie, Snorkeller, Diver and Deep Diver to Salvager, "
         "Treasure Hunter, First Mate, Captain and at last Commodore. New ranks bring "
         "rewards."),
        ("star", "Achievements",
         "Achievements mark the great moments of your career. Their progress shows on the "
         "achievements screen."),
    ]),
}


def icon(kind):
    """A small picture for a help section: a round badge with a flat drawing on it."""
    r = 26
    back = ["fill", "@deep"], ["circle", r, r, r]
    draw = {
        "bubble": [["fill", "@surf"], ["circle", 22, 30, 10], ["circle", 34, 16, 6],
                   ["fill", "@foam"], ["circle", 19, 27, 3]],
        "tank": [["fill", "@teal"], ["roundRect", 17, 12, 18, 32, 10], ["fill", "@rockLight"],
                 ["rect", 22, 6, 8, 8]],
        "coin": [["fill", "@sunShade"], ["circle", r, r + 2, 14], ["fill", "@sun"],
                 ["circle", r, r, 14], ["fill", "@sunLight"], ["circle", r - 5, r - 5, 4]],
        "depth": [["fill", "@surf"], ["poly", 18, 12, 34, 12, 34, 26, 40, 26, 26, 42, 12, 26,
                                       18, 26]],
        "pause": [["fill", "@foam"], ["rect", 17, 14, 7, 24], ["rect", 29, 14, 7, 24]],
        "drill": [["fill", "@rockLight"], ["rect", 12, 20, 16, 12], ["fill", "@sun"],
                  ["poly", 28, 16, 44, 26, 28, 36]],
        "harpoon": [["fill", "@foam"], ["rect", 10, 24, 26, 4], ["poly", 34, 18, 46, 26, 34,
                                                                    34]],
        "suit": [["fill", "@coral"], ["roundRect", 16, 14, 20, 28, 10], ["fill", "@surf"],
                 ["circle", r, 18, 7]],
        "chest": [["fill", "@wood"], ["roundRect", 12, 18, 28, 20, 6], ["fill", "@sun"],
                  ["rect", 24, 24, 4, 6], ["fill", "@woodShade"], ["rect", 12, 26, 28, 2]],
        "star": [["fill", "@sun"], ["poly", 26, 10, 31, 21, 43, 22, 34, 30, 37, 42, 26, 35,
                                     15, 42, 18, 30, 9, 22, 21, 21]],
        "crate": [["fill", "@woodLight"], ["rect", 14, 14, 24, 24], ["fill", "@woodShade"],
                  ["rect", 14, 24, 24, 3], ["rect", 24, 14, 3, 24]],
        "bottle": [["fill", "@teal", 0.8], ["roundRect", 14, 20, 26, 14, 12], ["fill", "@wood"],
                   ["rect", 38, 24, 6, 6], ["fill", "@pearl"], ["rect", 18, 25, 14, 4]],
        "ore": [["fill", "@rock"], ["roundRect", 12, 12, 28, 28, 8], ["fill", "@copper"],
                ["circle", 20, 20, 3], ["circle", 31, 28, 4], ["circle", 22, 33, 2]],
        "mine": [["fill", "@rockShade"], ["circle", r, r, 11], ["rect", 24, 9, 4, 34],
                 ["rect", 9, 24, 34, 4], ["fill", "@alert"], ["circle", r, r, 4]],
        "jelly": [["fill", "@violet"], ["poly", 14, 26, 18, 16, 26, 12, 34, 16, 38, 26],
                  ["rect", 18, 26, 3, 14], ["rect", 25, 26, 3, 16], ["rect", 32, 26, 3, 12]],
        "shield": [["fill", "@kelp"], ["poly", 14, 14, 38, 14, 36, 30, 26, 42, 16, 30]],
        "beacon": [["fill", "@sunLight", 0.5], ["circle", r, 22, 14], ["fill", "@sun"],
                   ["circle", r, 22, 7], ["fill", "@rockLight"], ["rect", 22, 30, 8, 12]],
        "key": [["fill", "@sun"], ["circle", 18, 26, 8], ["rect", 24, 24, 18, 4],
                ["rect", 36, 28, 4, 6], ["fill", "@deep"], ["circle", 18, 26, 3]],
        "torpedo": [["fill", "@rockLight"], ["roundRect", 10, 20, 30, 12, 12], ["fill",
                                                                              "@coral"],
                    ["poly", 38, 20, 46, 14, 46, 38, 38, 32]],
        "badge": [["fill", "@sun"], ["circle", r, 22, 12], ["fill", "@coral"],
                  ["poly", 18, 30, 24, 44, 26, 34, 28, 44, 34, 30]],
    }[kind]
    return shape(*(list(back) + draw))


def lines_of(words, size, width):
    """How many lines a paragraph wraps to in DejaVu Sans at that size (a cautious guess)."""
    per_line = max(1, int(width / (size * 0.53)))
    lines, length = 1, 0
    for word in words.split():
        extra = len(word) + (1 if length else 0)
        if length + extra > per_line:
            lines += 1
            length = len(word)
        else:
            length += extra
    return lines


def help_page(page):
    heading, sections = HELP[page]
    body_size, leading = 17, 4
    children = [{"x": 20, "y": 16, "symbol": text(heading.upper(), 26, "@sun", TEXT_W,
                                                 align="left", filters=SHADOW)}]
    y = 66
    for kind, head, words in sections:
        children.append({"x": 18, "y": y, "symbol": icon(kind)})
        children.append({"x": 84, "y": y + 2, "symbol": text(head, 20, "@foam", TEXT_W - 70,
                                                             align="left")})
        n = lines_of(words, body_size, TEXT_W - 70)
        h = n * (body_size + leading + 4) + 8
        children.append({"x": 84, "y": y + 32, "symbol": {
            "kind": "text", "text": words, "size": body_size, "color": "@surf", "bold": False,
            "align": "left", "width": TEXT_W - 70, "height": h, "multiline": True,
            "wordWrap": True, "leading": leading}})
        y += max(32 + h, 60) + 18
    # A little room below the last section, so the page rests clear of the footer.
    children.append({"y": y, "symbol": shape(["fill", "@sea", 0], ["rect", 0, 0, 10, 24])})
    return clip(children)


def main():
    library, names = sys.argv[1], sys.argv[2]
    symbols = {
        "AchievementsScreen_design": achievements_design(),
        "ProfileScreen_design": profile_design(),
        "ProfileScreen_StatRow": stat_row(),
        "ProfilePaper_Top": paper_top(),
        "ProfilePaper_Mid": paper_mid(),
        "ProfilePaper_Btm": paper_btm(),
        "HelpScreen_design": help_design(),
        "InfoScrollBar": scroll_bar(LIST_H),
        "HelpScrollBar": scroll_bar(PAGE_VIEW - 16),
        "InfoScrollThumb": scroll_thumb(),
    }
    for page in PAGES:
        symbols["Help_Content_" + page] = help_page(page)
    doc = {"comment": "Written by tools/art-gen/screens_info.py; edit that, not this.",
           "symbols": symbols}
    with open(library, "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")
    with open(names, "w") as f:
        f.write("# Art the achievements, profile and help screens name "
                "(tools/art-gen/screens_info.py).\n")
        for n in symbols:
            f.write(n + "\n")


if __name__ == "__main__":
    main()
