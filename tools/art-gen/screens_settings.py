#!/usr/bin/env python3
"""Writes the settings screen, its waiting message, the five small pop-ups and the credits screen
as vector symbols: the switches and cloud buttons, the texts the pop-ups carry, and the credits
roll with the boat, its crew and the water line.

Everything is laid out in the 960 x 640 menu design space. Deterministic.
Usage: screens_settings.py LIBRARY_JSON NAMES_TXT
"""
import json
import math
import sys

from screens import GLOW, SHADOW, button, clip, panel, pill, shape, standard_popup, \
    standard_screen, text

OPTION_W, OPTION_H = 560, 92


# --- the settings screen -----------------------------------------------------------------------

def option_texts(title, description, width=360):
    return [{"name": "Title", "x": 22, "y": 10,
             "symbol": text(title, 22, "@foam", width, "left", GLOW)},
            {"name": "Description", "x": 22, "y": 42, "symbol": text(
                description, 15, "@surf", width, "left", SHADOW, multiline=True, wordWrap=True,
                height=44)}]


def switch_option(title, description):
    return clip([{"symbol": panel(OPTION_W, OPTION_H, "@deep", 0.9, 24)}] +
                option_texts(title, description) + [
        {"name": "OnButton", "x": 420, "y": 20,
         "symbol": button("ON", 116, 48, "@kelp", "@teal", "@kelpDark", 22)},
        {"name": "OffButton", "x": 420, "y": 20,
         "symbol": button("OFF", 116, 48, "@rock", "@rockLight", "@rockShade", 22)}])


def collector_switch():
    def face(words, fill, lip):
        return clip([{"symbol": shape(*pill(136, 48, fill, lip))},
                     {"symbol": text(words, 17, "@ink", 136), "y": 12}])
    return {"kind": "clip", "frames": 2, "labels": {"Doubler": 1, "Classic": 2},
            "scripts": {"1": ["stop"], "2": ["stop"]},
            "children": [{"frames": [1, 1], "symbol": face("LOOT EXPERT", "@sun", "@sunShade")},
                         {"frames": [2, 2], "symbol": face("CLASSIC", "@teal", "@sea")}]}


def collector_option():
    return clip([{"symbol": panel(OPTION_W, OPTION_H, "@deep", 0.9, 24)}] +
                option_texts("COLLECTOR", "Who buys your loot: the loot expert or the "
                             "classic collector.", 370) +
                [{"name": "Switch", "x": 408, "y": 20, "symbol": "Settings_CollectorSwitch"}])


def cloud_option():
    return clip([{"symbol": panel(300, 262, "@deep", 0.9, 24)}] +
                option_texts("CLOUD SAVES", "Keep your profile safe on the game service.",
                             260) + [
        {"name": "SaveButton", "x": 30, "y": 110,
         "symbol": button("SAVE TO CLOUD", 240, 56, "@sun", "@sunLight", "@sunShade", 20)},
        {"name": "RestoreButton", "x": 30, "y": 184,
         "symbol": button("LOAD FROM CLOUD", 240, 56, "@teal", "@surf", "@sea", 20)}])


def settings_design():
    holder = [
        {"symbol": text("SETTINGS", 32, "@foam", 960, filters=GLOW), "y": 8},
        {"name": "AutoRotateOption", "x": 30, "y": 64, "symbol": switch_option(
            "AUTO-ROTATE", "Turn the picture over when the device is turned over.")},
        {"name": "CoinStacksOption", "x": 30, "y": 170, "symbol": switch_option(
            "COIN PILES", "Show your coins piled up on the boat in the main menu.")},
        {"name": "CollectorOption", "x": 30, "y": 276, "symbol": collector_option()},
        {"name": "CloudSyncOption", "x": 630, "y": 64, "symbol": cloud_option()},
        {"name": "SyncButton", "x": 630, "y": 396,
         "symbol": button("SYNC ACHIEVEMENTS", 300, 60, "@violet", "@violet", "@violetShade",
                          20)},
        {"name": "ResetButton", "x": 30, "y": 396,
         "symbol": button("RESET PROFILE", 260, 60, "@coral", "@coral", "@coralDark", 22)},
        {"name": "BackButton", "x": 30, "y": 566, "symbol": button("BACK", 160, 56)},
        {"name": "PrivacyButton", "x": 730, "y": 566,
         "symbol": button("PRIVACY", 200, 56, "@surf", "@foam", "@shallow", 20)},
    ]
    return standard_screen("Profile screen", holder)


def waiting_design():
    dots = []
    for k in range(8):
        a = math.pi * 2 * k / 8
        dots.append(["fill", "@foam", round(0.25 + 0.75 * k / 7, 2)])
        dots.append(["circle", round(22 * math.cos(a), 2), round(22 * math.sin(a), 2), 6])
    spinner = {"name": "Spinner", "x": 70, "y": 80, "symbol": shape(*dots),
               "keys": [{"frame": 1, "rotation": 0}, {"frame": 24, "rotation": 345}]}
    return {"kind": "clip", "frames": 24, "children": [
        {"symbol": panel(440, 160, "@sea", 1, 30)},
        {"x": 120, "y": 42, "symbol": text("TALKING TO THE\nGAME SERVICE", 22, "@foam", 300,
                                           "left", GLOW, multiline=True, height=60)},
        {"x": 120, "y": 106, "symbol": text("Please wait a moment", 16, "@surf", 300, "left")},
        spinner]}


# --- the small pop-ups -------------------------------------------------------------------------

def title(words, name="TitleLabel", y=30):
    return {"name": name, "y": y, "symbol": text(words, 28, "@foam", 600, filters=GLOW)}


def message(words, y=96, height=150, name="MessageLabel"):
    return {"name": name, "x": 50, "y": y, "symbol": text(
        words, 19, "@foam", 500, multiline=True, wordWrap=True, height=height, filters=SHADOW)}


def two_buttons(left_name, left_words, right_name, right_words):
    return [{"name": left_name, "x": 60, "y": 300,
             "symbol": button(left_words, 220, 64, "@rock", "@rockLight", "@rockShade")},
            {"name": right_name, "x": 320, "y": 300, "symbol": button(right_words, 220, 64)}]


def alert_design():
    return standard_popup([
        title("NOTICE"),
        {"name": "Message", "x": 50, "y": 100, "symbol": clip([{"name": "Value", "symbol": text(
            "", 20, "@foam", 500, multiline=True, wordWrap=True, height=170)}], SHADOW)},
        {"name": "OkButton", "x": 180, "y": 300, "symbol": button("OK", 240, 64)}])


def reset_design():
    return standard_popup([
        title("RESET YOUR PROFILE?"),
        message("Every suit, ship, upgrade, supply, collection, mission and record goes, and "
                "your switches are turned off. Your coins and the sound setting stay. This "
                "cannot be undone."),
        ] + two_buttons("CancelButton", "CANCEL", "OkButton", "RESET"))


def new_version_design():
    return standard_popup([
        title("WELCOME ABOARD", "Title1", 24),
        {"name": "Title2", "y": 62,
         "symbol": text("WHAT'S NEW IN SALTVANE", 20, "@sun", 600, filters=GLOW)},
        message("Keep your profile safe on the game service with cloud saves, send your "
                "achievements and best scores with a sync from the settings, and watch the "
                "credits to the very end for a ship of your own.", 110, 160, "Message"),
        {"name": "OkButton", "x": 180, "y": 300, "symbol": button("LET'S DIVE", 240, 64)}])


def cloud_save_design():
    counts = clip([
        {"symbol": text("That cloud slot already holds a game. Put the game on this device in "
                        "its place?", 18, "@foam", 500, multiline=True, wordWrap=True,
                        height=56)},
        {"x": 20, "y": 76, "symbol": shape(["fill", "@deep", 0.8], ["roundRect", 0, 0, 220, 92, 20],
                                           ["fill", "@deep", 0.8],
                                           ["roundRect", 240, 0, 220, 92, 20])},
        {"x": 20, "y": 88, "symbol": text("IN THE CLOUD", 16, "@surf", 220)},
        {"name": "CloudValues", "x": 20, "y": 120, "symbol": text("DIVES  0", 24, "@sun", 220)},
        {"x": 260, "y": 88, "symbol": text("ON THIS DEVICE", 16, "@surf", 220)},
        {"name": "DeviceValues", "x": 260, "y": 120, "symbol": text("DIVES  0", 24, "@sun", 220)},
    ], SHADOW)
    return standard_popup([
        title("OVERWRITE CLOUD SAVE?"),
        {"name": "MessageLabel", "x": 50, "y": 90, "symbol": counts},
        ] + two_buttons("CancelButton", "CANCEL", "OverwriteButton", "OVERWRITE"))


def sync_design():
    return standard_popup([
        title("SYNC WITH GAME SERVICE?"),
        message("Your achievements and best scores are sent to the game service, so that they "
                "show there as they do here. You can sync again whenever you like."),
        ] + two_buttons("CancelButton", "CANCEL", "OkButton", "SYNC"))


# --- the credits screen ------------------------------------------------------------------------

ROLL_START_Y = 474

CREDITS = [
    ("title", "SALTVANE"),
    ("line", "A turn-based game of diving and looting"),
    ("gap", 200),
    ("head", "MADE BY"),
    ("line", "The Saltvane workshop"),
    ("gap", 150),
    ("head", "FOUNDING ENGINEERS"),
    ("line", "The lead engineer"),
    ("line", "who planned the dive and merged every line"),
    ("line", "and the helper engineers"),
    ("line", "who built the world, the diver and the sea"),
    ("gap", 150),
    ("head", "THE DIVE"),
    ("line", "World and tiles"),
    ("line", "The diver, the drill and the harpoon"),
    ("line", "Creatures of the deep"),
    ("line", "Loot, chests and collections"),
    ("line", "Supplies and torpedoes"),
    ("gap", 150),
    ("head", "THE SURFACE"),
    ("line", "Main menu and the boat"),
    ("line", "Shops, suits and ships"),
    ("line", "Missions, ranks and achievements"),
    ("line", "Results and records"),
    ("line", "Settings and cloud saves"),
    ("gap", 150),
    ("head", "ART"),
    ("line", "Every picture drawn by our own scripts"),
    ("line", "in vectors, from one palette"),
    ("gap", 150),
    ("head", "MUSIC AND SOUND"),
    ("line", "Every tune and effect made by our own generator"),
    ("gap", 150),
    ("head", "BUILT WITH"),
    ("line", "C++20, g++ and CMake with Ninja"),
    ("line", "SDL2 - windows, input and sound"),
    ("line", "cairo - drawing"),
    ("line", "pango - text"),
    ("line", "libmpg123 - decoding the music"),
    ("line", "nlohmann-json - data and saves"),
    ("line", "fontconfig - finding the fonts"),
    ("gap", 150),
    ("head", "TESTED WITH"),
    ("line", "GoogleTest"),
    ("line", "Google Benchmark"),
    ("line", "ccache, clang-format"),
    ("gap", 150),
    ("head", "PLAY TESTING"),
    ("line", "Every headless run of the game"),
    ("line", "that took a screenshot and was looked at"),
    ("gap", 150),
    ("head", "SPECIAL THANKS"),
    ("line", "The gulls on the mast"),
    ("line", "The jellyfish, for their patience"),
    ("line", "And you, for diving with us"),
    ("gap", 260),
    ("head", "WATCHED TO THE END?"),
    ("line", "The ship Life is yours"),
    ("gap", 450),
    ("title", "THANK YOU FOR DIVING"),
]


def credit_entries():
    entries, y = [], 0
    for kind, value in CREDITS:
        if kind == "gap":
            y += value
            continue
        if kind == "title":
            sym, step = text(value, 52, "@sun", 960, filters=GLOW), 90
        elif kind == "head":
            sym, step = text(value, 24, "@sunLight", 960, filters=GLOW), 54
        else:
            sym, step = text(value, 22, "@foam", 960, filters=GLOW), 46
        entries.append({"y": y, "symbol": sym})
        y += step
    return entries, y


def crew_clip():
    """The crew member: still on frame 1; from "SongStart" strums and nods in a loop."""
    body = shape(["fill", "@coral"], ["roundRect", -12, -34, 24, 34, 8],
                 ["fill", "@sandLight"], ["circle", 0, -46, 12],
                 ["fill", "@ink"], ["rect", -12, -60, 24, 6])
    guitar = shape(["fill", "@wood"], ["circle", 4, -14, 10], ["fill", "@woodShade"],
                   ["rect", 8, -28, 22, 5], ["fill", "@ink"], ["circle", 4, -14, 3])
    arm = shape(["fill", "@sandLight"], ["roundRect", 0, -3, 18, 6, 3])
    nod = [{"frame": 2, "rotation": 0, "tween": "easeInOut"}, {"frame": 8, "rotation": -6,
                                                                "tween": "easeInOut"},
           {"frame": 14, "rotation": 0, "tween": "easeInOut"}, {"frame": 20, "rotation": 6,
                                                                 "tween": "easeInOut"},
           {"frame": 26, "rotation": 0}]
    strum = [{"frame": 2, "rotation": -20, "tween": "easeInOut"},
             {"frame": 5, "rotation": 25, "tween": "easeInOut"},
             {"frame": 8, "rotation": -20, "tween": "easeInOut"},
             {"frame": 11, "rotation": 25, "tween": "easeInOut"},
             {"frame": 14, "rotation": -20, "tween": "easeInOut"},
             {"frame": 17, "rotation": 25, "tween": "easeInOut"},
             {"frame": 20, "rotation": -20, "tween": "easeInOut"},
             {"frame": 23, "rotation": 25, "tween": "easeInOut"},
             {"frame": 26, "rotation": -20}]
    return {"kind": "clip", "frames": 26, "labels": {"SongStart": 2},
            "scripts": {"1": ["stop"], "26": ["gotoAndPlay:SongStart"]},
            "children": [{"name": "Body", "symbol": body, "keys": nod},
                         {"name": "Guitar", "symbol": guitar},
                         {"name": "Arm", "x": -6, "y": -20, "symbol": arm, "keys": strum}]}


def boat():
    hull = shape(["fill", "@woodShade"], ["poly", 0, 40, 300, 40, 266, 100, 30, 100],
                 ["fill", "@wood"], ["poly", 0, 40, 300, 40, 290, 58, 8, 58],
                 ["fill", "@foam"], ["rect", 30, 64, 236, 8])
    cabin = shape(["fill", "@pearl"], ["roundRect", 40, -6, 90, 46, 8],
                  ["fill", "@surf"], ["roundRect", 52, 4, 28, 20, 5],
                  ["fill", "@surf"], ["roundRect", 90, 4, 28, 20, 5],
                  ["fill", "@coral"], ["rect", 34, -14, 102, 10])
    mast = shape(["fill", "@woodShade"], ["rect", 204, -110, 6, 150],
                 ["fill", "@foam"], ["poly", 212, -104, 212, 24, 280, 24],
                 ["fill", "@coral"], ["poly", 210, -120, 236, -112, 210, -104])
    return clip([{"symbol": mast}, {"symbol": cabin},
                 {"name": "Crew", "x": 170, "y": 40, "symbol": "Credits_Crew"},
                 {"symbol": hull}])


def credits_design():
    entries, height = credit_entries()
    holder = [
        {"name": "CreditsRoll", "y": ROLL_START_Y, "symbol": clip(
            [{"name": "CreditsHolder", "symbol": clip(entries)}])},
        {"name": "Boat", "x": 620, "y": 474, "symbol": "Credits_Boat"},
        {"name": "WaveMarker", "x": 620, "y": 556,
         "symbol": shape(["fill", "@ink", 0], ["rect", 0, 0, 2, 2])},
        {"name": "BackButton", "x": 30, "y": 566, "symbol": button("BACK", 160, 56)},
        {"name": "SoundOnButton", "x": 876, "y": 20,
         "symbol": button("FX", 64, 58, "@kelp", "@teal", "@kelpDark", 20)},
        {"name": "SoundOffButton", "x": 876, "y": 20,
         "symbol": button("OFF", 64, 58, "@coral", "@coral", "@coralDark", 18)},
    ]
    return standard_screen("Credits screen", holder), height


def main():
    library, names = sys.argv[1], sys.argv[2]
    credits, roll_height = credits_design()
    # The roll runs from y 474 to -4300: its last lines must still stand on the screen then.
    assert 4300 + 100 < roll_height < 4300 + 420, roll_height
    symbols = {
        "SettingsScreen_cloud_design": settings_design(),
        "Settings_CollectorSwitch": collector_switch(),
        "WaitingForGoogle_design": waiting_design(),
        "AlertPopup_design": alert_design(),
        "ResetConfirmPopup_design": reset_design(),
        "NewVersionPopup_design": new_version_design(),
        "CloudSavePopup_design": cloud_save_design(),
        "GoogleSyncConfirmPopup_design": sync_design(),
        "CreditsScreen_design": credits,
        "Credits_Boat": boat(),
        "Credits_Crew": crew_clip(),
    }
    doc = {"comment": "Written by tools/art-gen/screens_settings.py; edit that, not this.",
           "symbols": symbols}
    with open(library, "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")
    with open(names, "w") as f:
        f.write("# Art the settings, credits and small pop-ups name "
                "(tools/art-gen/screens_settings.py).\n")
        for n in ["SettingsScreen_cloud_design", "WaitingForGoogle_design", "AlertPopup_design",
                  "ResetConfirmPopup_design", "NewVersionPopup_design", "CloudSavePopup_design",
                  "GoogleSyncConfirmPopup_design", "CreditsScreen_design"]:
            f.write(n + "\n")


if __name__ == "__main__":
    main()
