#!/usr/bin/env python3
"""Renders every screen, pop-up and dive state the program can reach, at every review size, into
a folder: one headless run of the real binary per picture.

    tools/screens/screens.py OUT_DIR [--binary build/bin/saltvane] [--sizes 960x640,...]
                                     [--only NAME_PART] [--jobs N]

The table below is the whole list: a new screen is one line. A row the binary cannot open yet
(its class is not registered) is skipped with a note, never a failure. Input coordinates are
fractions of the stage ("tap 0.5 0.62"), or menu units of the 960 x 640 design laid centred and
scaled on the stage as the menus and pop-ups are ("tap m790 m364"), so that one script serves
every size.
"""
import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

# The first dive's opening hint has two pages, each passed by its Next button.
HINTS_PASSED = "110 tap m790 m364; 140 tap m790 m364; "

# name of the picture, what to start (--open NAME, or "dive:BOOST"), frames, input lines.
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
    ("dive-turbo-swimming", "dive:Turbo boost", 195, HINTS_PASSED + "170 tap 0.3 0.5"),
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
                elif "." in w:
                    value = float(w) * size
                else:
                    value = float(w)
                fixed.append("%.1f" % value)
            rest = words[6:] if words[1] == "drag" else words[4:]
            words = words[:2] + fixed + rest
        out.append(" ".join(words))
    return "\n".join(out) + ("\n" if out else "")


def render(binary, out_dir, row, size):
    name, start, frames, script = row
    width, height = (int(v) for v in size.split("x"))
    png = os.path.join(out_dir, "%s-%s.png" % (name, size))
    home = tempfile.mkdtemp(prefix="saltvane-screens-%d-" % os.getpid())
    try:
        args = [binary, "--headless", "--seed", "1", "--frames", str(frames), "--size", size,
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
    skipped = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, opts.jobs)) as pool:
        results = pool.map(lambda w: render(opts.binary, opts.out_dir, *w), work)
        for name, size, what in results:
            if what.startswith("skipped"):
                skipped.setdefault(name, what)
                continue
            print("%-24s %-10s %s" % (name, size, what))
            failed += what.startswith("FAILED")
    for name, what in skipped.items():
        print("%-24s %-10s %s" % (name, "(all)", what))
    print("screens: %d pictures in %s, %d rows skipped, %d failed"
          % (len(work) - len(skipped) * len(opts.sizes.split(",")) - failed, opts.out_dir,
             len(skipped), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
