#!/usr/bin/env python3
"""Tries seeds for one leg of the playthrough and reports what each reaches.

The legs before it are replayed through the real binary over one data folder (their seeds,
frame counts and scripts given as --before entries), so the store is the one the test's chain
leaves;
then, for every seed asked, a copy of that folder is played by playthrough-search (the binary's
run with a pilot tapping through the dive) and the store it leaves is read. The best seed's
script is written to --out and can be replayed by the binary as it stands.

  search.py --input start.script [--build build] [--source .] [--seeds 1-20]
            [--start FRAME] [--frames N] [--then after.script] [--before SEED:FRAMES:SCRIPT ...]
            [--goals chest,loot,creature] [--end air] [--explore D] [--want LOOT_RECORD ...]
            [--out best.script] [--jobs 3]

Seeds are ranked by completed collections, then wanted records found, then a shot fired, a
chest opened, loot collected, and last the coins.
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

STATS = ["CoinTotal", "NormalChestsOpened", "LootItemsCollected", "PlayerNormalHits",
         "PlayerCriticalHits", "PlayerMisses", "DivesCompleted", "DivesStarted"]


def collections(source):
    """Each collection's icon name and the loot records of its items."""
    root = ET.parse(os.path.join(source, "data", "collections.xml")).getroot()
    return {c.findtext("iconName"): [i.findtext("iconName") for i in c.findall("item")]
            for c in root}


def seeds(text):
    out = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            out.extend(range(int(a), int(b) + 1))
        else:
            out.append(int(part))
    return out


def store(folder):
    with open(os.path.join(folder, "Settings.json"), encoding="utf-8") as f:
        return json.load(f)["customSettings"]


def replay_before(args, folder):
    for entry in args.before:
        seed, frames, script = entry.split(":", 2)
        cmd = [os.path.join(args.build, "bin", "saltvane"), "--headless", "--seed", seed,
               "--frames", frames, "--input", script, "--data-home", folder]
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def try_seed(args, base, seed):
    work = tempfile.mkdtemp(prefix="playthrough-search-")
    folder = os.path.join(work, "data")
    shutil.copytree(base, folder)
    out = os.path.join(work, "leg.script")
    cmd = [os.path.join(args.build, "bin", "playthrough-search"), "--seed", str(seed),
           "--data-home", folder, "--out", out, "--input", args.input, "--from", str(args.start),
           "--frames", str(args.frames), "--goals", args.goals, "--end", args.end,
           "--explore", args.explore]
    if args.then:
        cmd += ["--then", args.then]
    run = subprocess.run(cmd, capture_output=True, text=True)
    s = store(folder)
    shots = sum(int(s.get(k, 0)) for k in ("PlayerNormalHits", "PlayerCriticalHits",
                                           "PlayerMisses"))
    items = s.get("CollectedItems", [])
    wanted = [w for w in args.want if w in items]
    complete = [name for name, need in collections(args.source).items()
                if all(n in items for n in need)]
    summary = {k: s.get(k) for k in STATS}
    summary["shots"] = shots
    summary["items"] = items
    summary["wanted"] = wanted
    summary["complete"] = complete
    summary["tool"] = run.stdout.strip().splitlines()[:1]
    with open(out, encoding="utf-8") as f:
        script = f.read()
    shutil.rmtree(work)
    return seed, summary, script


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", default="build")
    p.add_argument("--source", default=".")
    p.add_argument("--seeds", default="1-10")
    p.add_argument("--input", required=True)
    p.add_argument("--then")
    p.add_argument("--before", action="append", default=[])
    p.add_argument("--start", type=int, default=1)
    p.add_argument("--frames", type=int, default=6000)
    p.add_argument("--goals", default="chest,loot,creature")
    p.add_argument("--end", default="air")
    p.add_argument("--explore", default="D")
    p.add_argument("--want", nargs="*", default=[])
    p.add_argument("--out")
    p.add_argument("--jobs", type=int, default=3)
    args = p.parse_args()

    base = tempfile.mkdtemp(prefix="playthrough-search-base-")
    replay_before(args, base)
    results = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for seed, summary, script in pool.map(lambda s: try_seed(args, base, s),
                                              seeds(args.seeds)):
            print(seed, json.dumps(summary), flush=True)
            score = (len(summary["complete"]), len(summary["wanted"]), summary["shots"] > 0,
                     int(summary["NormalChestsOpened"] or 0) > 0,
                     int(summary["LootItemsCollected"] or 0) > 0,
                     int(summary["CoinTotal"] or 0))
            results.append((score, seed, script))
    shutil.rmtree(base)
    results.sort(reverse=True)
    if results:
        score, seed, script = results[0]
        print("best seed", seed, score)
        if args.out:
            with open(args.out, "w", encoding="utf-8") as f:
                f.write(script)
    return 0


if __name__ == "__main__":
    sys.exit(main())
