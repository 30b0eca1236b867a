#!/usr/bin/env python3
"""Renders every screen, pop-up and dive state the program can reach, at every review size, into
a folder: one headless run of the real binary per picture.

    tools/screens/screens.py OUT_DIR [--binary build/bin/saltvane] [--sizes 960x640,...]
                                     [--only NAME_PART] [--jobs N]

The table below is the whole list: a new screen is one line. A row the binary cannot open yet
(its class is not registered) is skipped with a note, never a failure. Input coordinates are
fractions of the stage ("tap 0.5 0.62"), or menu units of the 960 x 640 design laid centred and
scaled on the stage as the menus and pop-ups are ("tap m790 m364"), so that one script serves
every size, or menu units from the stage's top-left corner at the menu's scale ("tap s79 s65").
A row may carry options: its seed, and store keys set before its run (see SCREENS).
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

# The first dive's opening hint has two pages, each passed by its Next button.
HINTS_PASSED = "110 tap m790 m364; 140 tap m790 m364; "

# From the splash to the main menu of a player who has been there before: the splash cut short,
# the title tapped.
TO_MENU = "2 tap 0.5 0.5; 110 tap 0.5 0.5; "
# The boat's boost buttons, in the top-left corner at the menu's scale.
SUPER_BUTTON = "tap s79 s65"
TURBO_BUTTON = "tap s231 s65"
# A player who has bought boosts before.
BOOSTS_HELD = {"store": {"SuperBoostsTotal": "3", "TurboBoostsTotal": "3"}}
# The pause screen's supplies, the air torpedo bought and launched.
AIR_TORPEDO = "170 key back; 200 tap m480 m528; 250 tap m744 m220; 290 tap m744 m220"
# The same for the attack torpedo, then the supply tray opened by its arrow (bottom left).
ATTACK_TORPEDO = ("170 key back; 200 tap m480 m528; 250 tap m744 m516; 290 tap m744 m516; "
                  "460 tap s24 0.936")

# Seeds whose turbo dive lands the diver beside a chest at each size, the taps on the hints, the
# chest and a piece of its loot.
CHEST_SEEDS = {"960x640": 57, "1280x720": 19, "2400x1080": 74, "2048x1536": 120}
CHEST_TAPPED = {
    "960x640": "135 tap m800 m364; 200 tap 0.84 0.73",
    "1280x720": "135 tap m790 m364; 170 tap m800 m364; 200 tap 0.0625 0.78",
    "2400x1080": "135 tap m800 m364; 200 tap 0.371 0.585",
    "2048x1536": "200 tap 0.136 0.693",
}
LOOT_TAPPED = {
    size: CHEST_TAPPED[size] + "; 400 tap " + at
    for size, at in [("960x640", "0.74 0.75"), ("1280x720", "0.18 0.63"),
                     ("2400x1080", "0.357 0.617"), ("2048x1536", "0.081 0.72")]
}

# Seeds whose turbo dive lands the diver near a creature at each size (its two hint pages
# closed), and the tap on the creature that fires the harpoon. Only at 960x640 does the shot
# reach its creature (the damage shows over it); at the other sizes rock on the way stops it.
COMBAT_SEEDS = {"960x640": 59, "1280x720": 13, "2400x1080": 130, "2048x1536": 95}
COMBAT_TAPPED = {
    size: "100 tap m790 m364; 130 tap m800 m364; 200 tap " + at
    for size, at in [("960x640", "0.40 0.53"), ("1280x720", "0.305 0.57"),
                     ("2400x1080", "0.565 0.765"), ("2048x1536", "0.681 0.725")]
}

# name of the picture, what to start (--open NAME, or "dive:BOOST"), frames, input lines, and
# optionally a table of options: "seed" (1 if not given) and "store" (keys of the store's
# "customSettings" set before the run). A script or a seed may be a table by size instead of one
# value; a size the table leaves out is skipped.
SCREENS = [
    ("splash", "", 30, ""),
    ("title", "menu.TitleScreen", 60, ""),
    ("main-menu", "menu.MainMenu", 200, ""),
    ("results", "menu.ResultsScreen", 90, ""),
    ("results-summary", "menu.ResultsScreen", 140, "90 tap m825 m560"),
    ("missions", "menu.MissionsScreen", 60, ""),
    ("pause", "menu.PauseScreen", 40, ""),
    ("mission-complete", "menu.MissionCompletePopUp", 160, ""),
    ("choose-shop", "menu.ChooseShopScreen", 60, ""),
    ("suit", "menu.SuitScreen", 60, ""),
    ("ship", "menu.ShipScreen", 60, ""),
    ("upgrade", "menu.UpgradeScreen", 60, ""),
    ("supplies", "menu.SuppliesScreen", 60, ""),
    ("collection", "menu.CollectionScreen", 60, ""),
    ("settings", "menu.SettingsScreen", 60, ""),
    ("profile", "menu.ProfileScreen", 60, ""),
    ("help", "menu.HelpScreen", 60, ""),
    ("credits", "menu.CreditsScreen", 60, ""),
    ("emergency", "menu.EmergencyScreen", 60, ""),
    ("achievements", "menu.AchievementsScreen", 60, ""),
    ("not-enough-coins", "menu.NotEnoughCoinsPopUp", 60, ""),
    ("unlock-hint", "menu.UnlockHintPopUp", 60, ""),
    ("reset-confirm", "menu.ResetConfirmPopUp", 60, ""),
    ("alert", "menu.AlertPopUp", 60, ""),
    ("buy-reminder", "menu.BuyReminderPopUp", 60, ""),
    ("message-bottle", "menu.MessageBottlePopUp", 60, ""),
    ("sync-confirm", "menu.GCSyncConfirmPopUp", 60, ""),
    ("sell-collection", "menu.SellCollectionPopUp", 60, ""),
    ("record", "menu.CollectionVinylPopUp", 60, ""),
    ("new-version", "menu.NewVersionPopUp", 60, ""),
    ("cloud-save", "menu.CloudSavePopUp", 60, ""),
    # The dive: the fade-in, the first dive's hint over the paused dive, then (its two pages
    # passed by Next) swimming up the shaft, drilling the block under the diver and sinking into
    # the hole, the pause screen over the dimmed dive, and the boosted starts (the review start
    # goes straight into the dive, without the launch's cut-scene).
    ("dive-fade-in", "dive:No boost", 20, ""),
    ("dive-hint", "dive:No boost", 108, ""),
    ("dive-swimming", "dive:No boost", 182, HINTS_PASSED + "170 tap 0.5 0.15"),
    ("dive-drilling", "dive:No boost", 185, HINTS_PASSED + "170 tap 0.5 0.58"),
    ("dive-sinking", "dive:No boost", 220, HINTS_PASSED + "170 tap 0.5 0.58"),
    ("dive-pause-over-dive", "dive:No boost", 220, HINTS_PASSED + "170 key back"),
    # The emergency screen over the paused dive, from the pause screen's supplies button.
    ("dive-emergency", "dive:No boost", 240, HINTS_PASSED + "170 key back; 200 tap m480 m528"),
    ("dive-super-boost", "dive:Super boost", 120, ""),
    ("dive-turbo-boost", "dive:Turbo boost", 120, ""),
    # A boosted dive opens without the first dive's hint: the tap swims up the open channel.
    ("dive-turbo-swimming", "dive:Turbo boost", 125, "110 tap 0.5 0.3"),
    # The launch from the boat: the bell on the deck, its descent under the banner, the white-out
    # thinning over the new dive as the bell bursts.
    ("dive-super-launch-boat", "", 400, TO_MENU + "330 " + SUPER_BUTTON, BOOSTS_HELD),
    ("dive-super-launch-descent", "", 500, TO_MENU + "330 " + SUPER_BUTTON, BOOSTS_HELD),
    ("dive-super-launch-arrival", "", 600, TO_MENU + "330 " + SUPER_BUTTON, BOOSTS_HELD),
    ("dive-turbo-launch-boat", "", 400, TO_MENU + "330 " + TURBO_BUTTON, BOOSTS_HELD),
    ("dive-turbo-launch-descent", "", 520, TO_MENU + "330 " + TURBO_BUTTON, BOOSTS_HELD),
    ("dive-turbo-launch-arrival", "", 630, TO_MENU + "330 " + TURBO_BUTTON, BOOSTS_HELD),
    # The harpoon fired at a creature, the beam out; then what the shot did over the creature.
    ("dive-combat-shot", "dive:Turbo boost", 212, COMBAT_TAPPED, {"seed": COMBAT_SEEDS}),
    ("dive-combat-result", "dive:Turbo boost", 226, COMBAT_TAPPED, {"seed": COMBAT_SEEDS}),
    # A chest beside the boosted diver's landing, tapped open (its loot springs out), then one
    # piece of the loot tapped up (its coins fly to the counter under its name). The world is
    # laid out for the screen, so each size has a seed of its own with a chest in reach, and
    # its hint (one page, or two for a creature in sight as well) closed first. At 2048x1536 the
    # piece taken is a collectable, and the captain's collectable hint stands over the dive.
    ("dive-chest-opened", "dive:Turbo boost", 280, CHEST_TAPPED, {"seed": CHEST_SEEDS}),
    ("dive-loot-picked-up", "dive:Turbo boost", 418, LOOT_TAPPED, {"seed": CHEST_SEEDS}),
    # The emergency delivery: the torpedo's cut-scene, the torpedo breaking over the diver, and
    # the dive going on with the air refilled (an air boost used: its achievement's toast).
    ("dive-emergency-torpedo", "dive:No boost", 300, HINTS_PASSED + AIR_TORPEDO),
    ("dive-emergency-delivery", "dive:No boost", 375, HINTS_PASSED + AIR_TORPEDO),
    ("dive-emergency-delivered", "dive:No boost", 450, HINTS_PASSED + AIR_TORPEDO),
    # The attack torpedo delivered, its buff round the diver, and the tray out: with no attack
    # boost held the slot stays empty until a combat result wears the buff.
    ("dive-emergency-tray", "dive:No boost", 500, HINTS_PASSED + ATTACK_TORPEDO),
]

SIZES = ["960x640", "1280x720", "2400x1080", "2048x1536"]


def scaled_input(lines, width, height):
    """Fractions of the stage turned into pixels: a word with a '.' among a pointer verb's
    coordinates is a fraction; whole numbers are kept (frames, step counts)."""
    out = []
    for line in filter(None, (part.strip() for part in lines.split(";"))):
        words = line.split()
        if len(words) >= 4 and words[1] in ("tap", "press", "move", "release", "drag"):
            coords = words[2:6] if words[1] == "drag" else words[2:4]
            fixed = []
            scale = min(width / 960.0, height / 640.0)
            for i, w in enumerate(coords):
                size = width if i % 2 == 0 else height
                if w.startswith("m"):
                    value = size / 2.0 + (float(w[1:]) - (480 if i % 2 == 0 else 320)) * scale
                elif w.startswith("s"):
                    value = float(w[1:]) * scale
                elif "." in w:
                    value = float(w) * size
                else:
                    value = float(w)
                fixed.append("%.1f" % value)
            rest = words[6:] if words[1] == "drag" else words[4:]
            words = words[:2] + fixed + rest
        out.append(" ".join(words))
    return "\n".join(out) + ("\n" if out else "")


def for_size(value, size):
    """A row's option, either one value for every size or a table of them by size."""
    return value.get(size) if isinstance(value, dict) else value


def prepare_store(binary, home, keys):
    """A first start's store with KEYS changed, as a player's earlier sessions would leave it.
    The edited file is written without its check, which the game opens as an older file."""
    subprocess.run([binary, "--headless", "--seed", "1", "--frames", "40", "--data-home", home],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    path = os.path.join(home, "Settings.json")
    with open(path) as f:
        record = json.load(f)
    record.pop("storeChecksum", None)
    record.setdefault("customSettings", {}).update(keys)
    with open(path, "w") as f:
        json.dump(record, f, indent=1)


def render(binary, out_dir, row, size):
    name, start, frames, script = row[:4]
    options = row[4] if len(row) > 4 else {}
    script = for_size(script, size)
    seed = for_size(options.get("seed", 1), size)
    width, height = (int(v) for v in size.split("x"))
    png = os.path.join(out_dir, "%s-%s.png" % (name, size))
    if script is None or seed is None:
        return name, size, "skipped at this size: no seed or script for it"
    home = tempfile.mkdtemp(prefix="saltvane-screens-%d-" % os.getpid())
    try:
        if "store" in options:
            prepare_store(binary, home, options["store"])
        args = [binary, "--headless", "--seed", str(seed), "--frames", str(frames), "--size", size,
                "--data-home", home, "--screenshot", png]
        if start.startswith("dive:"):
            args += ["--dive", start[len("dive:"):]]
        elif start:
            args += ["--open", start]
        text = scaled_input(script, width, height)
        if text:
            script_file = os.path.join(home, "input.txt")
            with open(script_file, "w") as f:
                f.write(text)
            args += ["--input", script_file]
        run = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        log = run.stdout
        if "Screen class not registered: " + start in log:
            if os.path.exists(png):
                os.remove(png)
            return name, size, "skipped: %s is not built yet" % start
        if run.returncode != 0:
            return name, size, "FAILED (status %d): %s" % (run.returncode, log[-400:])
        return name, size, "ok"
    finally:
        shutil.rmtree(home, ignore_errors=True)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("out_dir")
    parser.add_argument("--binary", default=os.path.join(root, "build", "bin", "saltvane"))
    parser.add_argument("--sizes", default=",".join(SIZES))
    parser.add_argument("--only", default="", help="only rows whose name holds this text")
    parser.add_argument("--jobs", type=int, default=4)
    opts = parser.parse_args()
    if not os.access(opts.binary, os.X_OK):
        print("screens: no binary at %s (build first)" % opts.binary, file=sys.stderr)
        return 2
    os.makedirs(opts.out_dir, exist_ok=True)
    work = [(row, size) for row in SCREENS if opts.only in row[0]
            for size in opts.sizes.split(",")]
    failed = 0
    made = 0
    skipped = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, opts.jobs)) as pool:
        results = pool.map(lambda w: render(opts.binary, opts.out_dir, *w), work)
        for name, size, what in results:
            if what.startswith("skipped"):
                skipped.setdefault((name, what), []).append(size)
                continue
            print("%-28s %-10s %s" % (name, size, what))
            failed += what.startswith("FAILED")
            made += what == "ok"
    for (name, what), sizes in skipped.items():
        print("%-28s %-10s %s" % (name, ",".join(sizes), what))
    print("screens: %d pictures in %s, %d skipped, %d failed"
          % (made, opts.out_dir, sum(len(v) for v in skipped.values()), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
