#!/usr/bin/env python3
"""Writes the collection market's sell card, "SellCollectionPopup_design", as vector symbols in
the 960 x 640 menu design space: the title over the card, the card (the collection's icon, the
bidder, the bid with its great-offer stamp, the countdown) and the sell and decline buttons.
The bottle and record pop-ups' clips and pictures come from tools/art-gen/hud_popups.py.

The clip plays in from frame 1 and stops on 19; "out" (20-39) fades it away, stops and sends
"Pop out done". The card stops on frame 1; its frame "TwoLineName" gives the bidder two lines.
Deterministic. Usage: collection_popups.py LIBRARY_JSON NAMES_TXT
"""
import json
import sys

from screens import GLOW, SHADOW, button, clip, shape, text

CARD_X, CARD_Y, CARD_W, CARD_H = 240, 136, 480, 316
NAME_X, NAME_W = 156, 300
FRAMES, STOP_IN, OUT = 39, 19, 20


def fade(first_y, y, last_y, shown=12):
    """Keys that bring a part in (from `first_y`) by frame `shown`, then take it away on "out"."""
    return {"y": first_y, "alpha": 0, "tween": "easeOut",
            "keys": [{"frame": shown, "y": y, "alpha": 1},
                     {"frame": OUT, "y": y, "alpha": 1, "tween": "easeIn"},
                     {"frame": OUT + 12, "y": last_y, "alpha": 0}]}


def wrapped(words, size, colour, width, lines):
    return text(words, size, colour, width, "left", multiline=True, wordWrap=True,
                height=lines * (size + 8) + 4)


def bid_value():
    coin = shape(["fill", "@sunShade"], ["circle", 24, 30, 22], ["fill", "@sun"],
                 ["circle", 24, 28, 22], ["fill", "@sunLight"], ["circle", 24, 28, 14],
                 ["fill", "@sunShade"], ["rect", 21, 18, 6, 20])
    return clip([{"symbol": coin},
                 {"name": "Value", "x": 56, "y": 2,
                  "symbol": text("0", 40, "@sun", 120, "left", autoSize="left")}], GLOW)


def great_offer():
    return clip([
        {"symbol": shape(["fill", "@coralDark"], ["roundRect", 0, 4, 132, 40, 40],
                         ["fill", "@alert"], ["roundRect", 0, 0, 132, 40, 40])},
        {"y": 9, "symbol": text("GREAT OFFER!", 15, "@foam", 132)}], SHADOW)


def card():
    face = shape(["fill", "@ink", 0.3], ["roundRect", 6, 8, CARD_W, CARD_H, 34],
                 ["fill", "@sandShade"], ["roundRect", 0, 0, CARD_W, CARD_H, 34],
                 ["fill", "@pearl"], ["roundRect", 6, 6, CARD_W - 12, CARD_H - 12, 28],
                 ["fill", "@sandShade", 0.5], ["rect", 28, 244, CARD_W - 56, 2])
    return clip([
        {"symbol": face},
        {"name": "IconHolder", "x": 32, "y": 32, "symbol": clip([])},
        {"x": NAME_X, "y": 28, "symbol": text("AN OFFER FROM", 14, "@rock", NAME_W, "left")},
        # Each frame's fields are symbols of their own: one instance name, two layouts.
        {"name": "BidderName", "frames": [1, 1], "x": NAME_X, "y": 48,
         "symbol": "SellCollectionCard_BidderOneLine"},
        {"name": "BidderName", "frames": [2, 2], "x": NAME_X, "y": 46,
         "symbol": "SellCollectionCard_BidderTwoLines"},
        {"name": "CollectionName", "frames": [1, 1], "x": NAME_X, "y": 84,
         "symbol": "SellCollectionCard_For"},
        {"name": "CollectionName", "frames": [2, 2], "x": NAME_X, "y": 106,
         "symbol": "SellCollectionCard_For"},
        {"name": "BidValueHolder", "x": 150, "y": 146, "symbol": clip([
            {"name": "BidValue", "symbol": bid_value()},
            {"name": "GreatOffer", "x": 40, "y": 52, "rotation": -4,
             "symbol": great_offer()}])},
        {"x": 36, "y": 262, "symbol": text("NEXT BID IN", 16, "@rock", 200, "left")},
        {"name": "NextBidCountdown", "x": CARD_W - 236, "y": 256,
         "symbol": text("00:00:00", 24, "@deep", 200, "right")},
    ], frames=2, labels={"TwoLineName": 2}, scripts={"1": ["stop"], "2": ["stop"]})


def sell_design():
    message = clip([
        {"name": "Title", "x": -320, "symbol": text("SELL YOUR COLLECTION", 34, "@sun", 640,
                                                     filters=GLOW)},
        {"name": "SubTitle", "x": -320, "y": 48,
         "symbol": text("A COLLECTOR HAS MADE YOU AN OFFER", 18, "@foam", 640, filters=GLOW)}])
    cancel = button("DECLINE", 200, 60, "@rockLight", "@foam", "@rockShade", 22)
    sell = button("SELL", 200, 60, size=26)
    return {"kind": "clip", "frames": FRAMES, "labels": {"out": OUT},
            "scripts": {str(STOP_IN): ["stop"], str(FRAMES): ["stop", "event:Pop out done"]},
            "children": [
                dict({"name": "Message", "x": 480, "symbol": message}, **fade(20, 36, 10)),
                dict({"name": "CardHolder", "x": CARD_X, "symbol": card()},
                     **fade(CARD_Y + 40, CARD_Y, CARD_Y - 30, 14)),
                dict({"name": "CancelButton", "x": 250, "symbol": cancel},
                     **fade(540, 490, 520, STOP_IN)),
                dict({"name": "OkButton", "x": 510, "symbol": sell},
                     **fade(540, 490, 520, STOP_IN)),
            ]}


def main():
    library, names = sys.argv[1], sys.argv[2]
    symbols = {"SellCollectionPopup_design": sell_design(),
               "SellCollectionCard_BidderOneLine": wrapped("A BIDDER", 24, "@ink", NAME_W, 1),
               "SellCollectionCard_BidderTwoLines": wrapped("A BIDDER", 20, "@ink", NAME_W, 2),
               "SellCollectionCard_For": wrapped("FOR YOUR COLLECTION", 14, "@deep", NAME_W, 2)}
    doc = {"comment": "Written by tools/art-gen/collection_popups.py; edit that, not this.",
           "symbols": symbols}
    with open(library, "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")
    with open(names, "w") as f:
        f.write("# Art the collection market's pop-ups name (tools/art-gen/collection_popups.py).\n")
        for n in sorted(symbols):
            f.write(n + "\n")


if __name__ == "__main__":
    main()
