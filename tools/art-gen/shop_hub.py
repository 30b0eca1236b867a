#!/usr/bin/env python3
"""Writes the shop hub's art as vector symbols: the hub screen with its four shop buttons, the
three shop pop-ups (not enough coins, the buy reminder, the unlock hint with its two social
frames) and the emergency torpedo screen with its three rows and the out-of-stock sign.

Everything is laid out in the 960 x 640 menu design space. Deterministic.
Usage: shop_hub.py LIBRARY_JSON NAMES_TXT
"""
import json
import math
import sys

from screens import GLOW, SHADOW, badge, button, clip, panel, pill, shape, standard_screen, text

POP_X, POP_Y, POP_W, POP_H = 180, 110, 600, 420


def label(name, words, size, x, y, width, colour="@foam", align="center", **more):
    """An outlined caption: a clip called `name` holding one text field."""
    return {"name": name, "x": x, "y": y,
            "symbol": clip([{"symbol": text(words, size, colour, width, align, **more)}], GLOW)}


def value(name, words, size, x, y, width, colour="@sun", field="Value"):
    """A clip called `name` whose text field is `field`, outlined."""
    return {"name": name, "x": x, "y": y,
            "symbol": clip([{"name": field, "symbol": text(words, size, colour, width)}], GLOW)}


# --- the hub -----------------------------------------------------------------------------------

SHOP_W, SHOP_H = 320, 140


def emblem(kind):
    """The picture on a shop button, drawn around (0, 0) within 90 x 90."""
    if kind == "suits":
        return shape(["fill", "@ink", 0.3], ["circle", 3, 4, 40],
                     ["fill", "@copper"], ["circle", 0, 0, 40],
                     ["fill", "@copperShade"], ["circle", 0, 0, 30],
                     ["fill", "@shallow"], ["circle", 0, 0, 24],
                     ["fill", "@white", 0.45], ["circle", -8, -8, 8])
    if kind == "ships":
        return shape(["fill", "@woodShade"], ["poly", -42, 4, 42, 4, 30, 28, -30, 28],
                     ["fill", "@wood"], ["poly", -42, 0, 42, 0, 30, 22, -30, 22],
                     ["fill", "@white"], ["poly", -4, -2, -4, -42, 26, -4],
                     ["fill", "@rockShade"], ["rect", -6, -44, 4, 44])
    if kind == "upgrades":
        return shape(["fill", "@kelpDark"], ["poly", 0, -42, 36, 0, 14, 0, 14, 40, -14, 40,
                                            -14, 0, -36, 0],
                     ["fill", "@sun"], ["poly", 0, -34, 26, -4, 8, -4, 8, 34, -8, 34, -8, -4,
                                        -26, -4])
    # supplies: a crate with its lid bands
    return shape(["fill", "@woodShade"], ["rect", -34, -26, 72, 60],
                 ["fill", "@wood"], ["rect", -36, -30, 72, 60],
                 ["fill", "@woodLight"], ["rect", -36, -10, 72, 8], ["rect", -4, -30, 8, 60],
                 ["fill", "@ink", 0.4], ["rect", -36, 26, 72, 4])


def shop_face(words, kind, face, lip, dy=0):
    return [{"symbol": shape(["fill", lip], ["roundRect", 0, 8, SHOP_W, SHOP_H, 34],
                             ["fill", face], ["roundRect", 0, 0, SHOP_W, SHOP_H, 34],
                             ["fill", "@white", 0.18], ["roundRect", 10, 8, SHOP_W - 20, 40, 20]),
             "y": dy},
            {"symbol": emblem(kind), "x": 78, "y": SHOP_H / 2 + dy},
            {"symbol": text(words, 27, "@foam", 180, "left", SHADOW), "x": 130,
             "y": SHOP_H / 2 - 22 + dy}]


def shop_clip(words, kind, face, lip):
    """A shop button that can wear a "NEW!" mark: a still clip, frame 2 "NewItems"."""
    return {"kind": "clip", "frames": 2, "labels": {"NewItems": 2},
            "scripts": {"1": ["stop"], "2": ["stop"]},
            "children": shop_face(words, kind, face, lip) + [
                dict(badge("NEW!", SHOP_W - 56, -12), frames=[2, 2])]}


def shop_button(words, kind, face, light, lip):
    def state(fill, dy):
        return clip(shop_face(words, kind, fill, lip, dy))
    return {"kind": "button", "up": state(face, 0), "over": state(light, 0),
            "down": state(face, 4),
            "hit": shape(["fill", "@ink", 0], ["rect", 0, 0, SHOP_W, SHOP_H + 8])}


def sparkle(size):
    pts = []
    for k in range(8):
        r = size if k % 2 == 0 else size * 0.28
        a = math.pi * 2 * k / 8
        pts += [round(r * math.cos(a), 2), round(r * math.sin(a), 2)]
    star = shape(["fill", "@sunLight", 0.95], ["poly"] + pts)
    return {"kind": "clip", "frames": 40, "children": [
        {"symbol": clip([{"symbol": star}]), "tween": "easeInOut",
         "keys": [{"frame": 1, "scale": 0.4, "alpha": 0.2, "rotation": 0},
                  {"frame": 20, "scale": 1, "alpha": 1, "rotation": 45},
                  {"frame": 40, "scale": 0.4, "alpha": 0.2, "rotation": 90}]}]}


def coin_display(x):
    return [label("CoinLabel", "YOUR COINS", 18, x, 22, 260, "@surf"),
            value("CoinTotal", "0", 34, x, 46, 260)]


def choose_shop_design():
    left, right, top, second = 140, 500, 150, 330
    holder = [
        {"x": 30, "y": 24, "symbol": text("SHOPS", 44, "@foam", 400, "left", GLOW)},
        *coin_display(670),
        {"name": "SuitShopButton", "x": left, "y": top,
         "symbol": "ChooseShop_SuitButton"},
        {"name": "ShipShopButton", "x": right, "y": top,
         "symbol": "ChooseShop_ShipButton"},
        {"name": "UpgradeShopButton", "x": left, "y": second,
         "symbol": shop_button("UPGRADES", "upgrades", "@kelp", "@teal", "@kelpDark")},
        {"name": "SuppliesShopButton", "x": right, "y": second,
         "symbol": shop_button("SUPPLIES", "supplies", "@violet", "@violet", "@violetShade")},
        {"name": "Sparkle1", "x": left + 20, "y": top + 8, "symbol": "ChooseShop_Sparkle"},
        {"name": "Sparkle2", "x": right + SHOP_W - 14, "y": top + SHOP_H - 10,
         "symbol": "ChooseShop_Sparkle"},
        {"name": "Sparkle3", "x": left + SHOP_W - 30, "y": second + SHOP_H + 4,
         "symbol": "ChooseShop_Sparkle"},
        {"name": "BackButton", "x": 30, "y": 560, "symbol": button("BACK", 160, 56)},
    ]
    return standard_screen("Choose shop", holder)


# --- the pop-ups -------------------------------------------------------------------------------

def popup(holder_symbol, x=POP_X, y=POP_Y, w=POP_W, h=POP_H):
    """The standard pop-up clip around a `Holder` of the caller's own (it may have frames)."""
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
                          "symbol": holder_symbol}]}


def title(words, y=28, name="TitleLabel", frames=None):
    child = {"name": name, "y": y, "symbol": clip(
        [{"symbol": text(words, 32, "@foam", POP_W, multiline=True)}], GLOW)}
    if frames:
        child["frames"] = frames
    return child


def message(name, words, y, height=120, field=None):
    body = text(words, 21, "@foam", POP_W - 80, multiline=True, wordWrap=True, height=height)
    if field:
        return {"name": name, "x": 40, "y": y, "symbol": clip([{"name": field, "symbol": body}])}
    return {"name": name, "x": 40, "y": y, "symbol": clip([{"symbol": body}], SHADOW)}


def not_enough_coins_design():
    return popup(clip([
        {"symbol": panel(POP_W, POP_H, "@sea", 1)},
        title("NOT ENOUGH COINS"),
        {"x": POP_W / 2, "y": 150, "symbol": coin_stack()},
        message("MessageLabel", "You can't afford that yet.\nDive again and bring up more "
                "loot to earn the coins!", 200),
        {"name": "OkButton", "x": 180, "y": 330, "symbol": button("OK", 240, 64)}]))


def coin_stack():
    steps = [["fill", "@ink", 0.3], ["ellipse", -36, 18, 84, 26]]
    for k in range(3):
        y = 6 - 14 * k
        steps += [["fill", "@sunShade"], ["ellipse", -40, y + 4, 80, 26],
                  ["fill", "@sun"], ["ellipse", -40, y, 80, 26]]
    steps += [["fill", "@sunLight"], ["ellipse", -26, -30, 52, 14]]
    return shape(*steps)


def buy_reminder_design():
    return popup(clip([
        {"symbol": panel(POP_W, POP_H, "@sea", 1)},
        title("STILL WANT IT?"),
        {"name": "MessageLabel", "x": 250, "y": 96, "symbol": clip([{"symbol": text(
            "You have the coins for it now. Buy it?", 21, "@foam", 310, "left",
            multiline=True, wordWrap=True, height=84)}], SHADOW)},
        {"x": 40, "y": 86, "symbol": shape(["fill", "@deep", 0.7],
                                            ["roundRect", 0, 0, 190, 214, 18])},
        {"name": "Icon", "x": 56, "y": 98, "symbol": clip([])},
        {"name": "PriceCopy", "x": 250, "y": 196, "symbol": clip(
            [{"symbol": text("PRICE", 18, "@surf", 310, "left")}], GLOW)},
        {"name": "PriceHolder", "x": 250, "y": 222, "symbol": clip([
            {"symbol": shape(["fill", "@sunShade"], ["circle", 19, 22, 17],
                             ["fill", "@sun"], ["circle", 18, 20, 17],
                             ["fill", "@sunLight"], ["circle", 14, 15, 6])},
            {"name": "Label", "x": 46, "symbol": text("0", 34, "@sun", 264, "left")}], GLOW)},
        {"name": "BuyButton", "x": 320, "y": 330, "symbol": button("BUY", 220, 64, "@kelp",
                                                                  "@teal", "@kelpDark")},
        {"name": "CancelButton", "x": 60, "y": 330,
         "symbol": button("CANCEL", 220, 64, "@coral", "@coral", "@coralDark")}]))


def social_face(words, w, dy, face):
    return clip([{"symbol": shape(*pill(w, 64, face, "@deep")), "y": dy},
                 {"symbol": shape(["fill", "@white"], ["roundRect", 18, 14, 36, 36, 8]), "y": dy},
                 {"symbol": text("f", 28, face, 36), "x": 22, "y": dy + 14},
                 {"symbol": text(words, 22, "@foam", w - 60), "x": 54, "y": dy + 16}])


def social_button(words, w=260, face="@violet"):
    return {"kind": "button", "up": social_face(words, w, 0, face),
            "over": social_face(words, w, 0, "@violetShade"),
            "down": social_face(words, w, 4, face),
            "hit": shape(["fill", "@ink", 0], ["rect", 0, 0, w, 70])}


def unlock_hint_holder():
    return {"kind": "clip", "frames": 3, "labels": {"Saltvane": 2, "Kettlewick": 3},
            "scripts": {"1": ["stop"], "2": ["stop"], "3": ["stop"]},
            "children": [
                {"symbol": panel(POP_W, POP_H, "@sea", 1)},
                {"x": POP_W / 2, "y": 136, "symbol": "UnlockHint_Padlock"},
                {"name": "TitleLabel", "frames": [1, 1], "y": 28,
                 "symbol": "UnlockHint_TitleLocked"},
                {"name": "TitleLabel", "frames": [2, 2], "y": 28,
                 "symbol": "UnlockHint_TitleSaltvane"},
                {"name": "TitleLabel", "frames": [3, 3], "y": 28,
                 "symbol": "UnlockHint_TitleKettlewick"},
                message("Message", "", 184, 130, "Value"),
                {"name": "OkButton", "frames": [1, 1], "x": 180, "y": 330,
                 "symbol": button("OK", 240, 64)},
                {"name": "FacebookButton", "frames": [2, 3], "x": 300, "y": 330,
                 "symbol": social_button("VISIT PAGE", 260)},
                {"name": "CancelButton", "frames": [2, 3], "x": 40, "y": 330,
                 "symbol": button("CANCEL", 220, 64, "@coral", "@coral", "@coralDark")}]}


def padlock():
    return shape(["fill", "@rockShade"], ["roundRect", -22, -46, 44, 50, 22],
                 ["fill", "@sea"], ["roundRect", -12, -36, 24, 40, 12],
                 ["fill", "@copperShade"], ["roundRect", -32, -14, 64, 50, 10],
                 ["fill", "@copper"], ["roundRect", -32, -18, 64, 50, 10],
                 ["fill", "@ink"], ["circle", 0, 2, 7], ["rect", -3, 2, 6, 16])


# --- the emergency torpedo screen --------------------------------------------------------------

ROW_X, ROW_W, ROW_H = 130, 700, 120
ROWS = [("SupplyAir", "AIR TORPEDO", "Refills your air at once", "@shallow"),
        ("SupplyDefence", "DEFENCE TORPEDO", "Armour against every bite", "@kelp"),
        ("SupplyAttack", "ATTACK TORPEDO", "Stuns the creatures near you", "@coral")]
BUY_END = 40


def torpedo(colour):
    return shape(["fill", "@ink", 0.3], ["roundRect", -46, -10, 96, 28, 14],
                 ["fill", "@rockLight"], ["roundRect", -48, -14, 96, 28, 14],
                 ["fill", colour], ["roundRect", -20, -14, 30, 28, 4],
                 ["fill", "@rockShade"], ["poly", -48, 0, -62, -18, -62, 18],
                 ["fill", "@white", 0.4], ["roundRect", -40, -10, 80, 6, 3])


def price_icon():
    star = clip([
        {"symbol": shape(["fill", "@sunShade"], ["circle", 2, 3, 44],
                         ["fill", "@sun"], ["circle", 0, 0, 44],
                         ["fill", "@sunLight", 0.6], ["circle", -10, -14, 14])},
        {"name": "PriceCopy", "x": -44, "y": -32, "symbol": clip(
            [{"symbol": text("COST", 14, "@ink", 88)}])},
        {"name": "Holder", "x": -44, "y": -12, "symbol": clip(
            [{"name": "Label", "symbol": text("0", 26, "@ink", 88)}])}])
    return {"kind": "clip", "frames": 2, "scripts": {"1": ["stop"], "2": ["stop"]},
            "children": [{"name": "PriceStar", "symbol": star}]}


def supply_row(caption, line, colour):
    glow = [{"frame": 2, "alpha": 0.9, "scale": 0.6, "tween": "easeOut"},
            {"frame": 24, "alpha": 0.4, "scale": 1.3, "tween": "easeIn"},
            {"frame": BUY_END, "alpha": 0, "scale": 1.6}]
    bounce = [{"frame": 2, "x": 80, "scale": 1, "tween": "easeOut"},
              {"frame": 10, "x": 80, "scale": 1.35, "tween": "easeInOut"},
              {"frame": 22, "x": 80, "scale": 0.95, "tween": "easeInOut"},
              {"frame": BUY_END, "x": 80, "scale": 1}]
    return {"kind": "clip", "frames": BUY_END, "labels": {"buy": 2},
            "scripts": {"1": ["stop"], str(BUY_END): ["stop"]},
            "children": [
                {"symbol": shape(["fill", "@ink", 0.25], ["roundRect", 4, 6, ROW_W, ROW_H, 30],
                                 ["fill", "@sea", 0.96], ["roundRect", 0, 0, ROW_W, ROW_H, 30],
                                 ["fill", colour, 0.35], ["roundRect", 16, 14, 128, 92, 22])},
                {"frames": [2, BUY_END], "x": 80, "y": ROW_H / 2, "alpha": 0, "keys": glow,
                 "symbol": shape(["fill", "@sunLight"], ["circle", 0, 0, 56])},
                {"x": 80, "y": ROW_H / 2, "keys": bounce, "symbol": clip(
                    [{"symbol": torpedo(colour)}])},
                {"name": "Label", "x": 160, "y": 28, "symbol": clip(
                    [{"symbol": text(caption, 22, "@foam", 270, "left")}], GLOW)},
                {"x": 160, "y": 68, "symbol": text(line, 15, "@sand", 270, "left")},
                {"name": "PriceIcon", "x": 486, "y": ROW_H / 2, "symbol": "Emergency_PriceIcon"},
                {"name": "BuyNowButton", "x": 544, "y": 30,
                 "symbol": button("BUY NOW", 140, 60, size=20)},
                {"name": "LaunchButton", "x": 544, "y": 30,
                 "symbol": button("LAUNCH", 140, 60, "@kelp", "@teal", "@kelpDark", 20)},
                {"name": "OutOfStock", "x": 544, "y": 30, "symbol": "OutOfStock"}]}


def out_of_stock():
    face = clip([{"symbol": shape(*pill(140, 60, "@rock", "@rockShade"))},
                 {"symbol": text("OUT OF\nSTOCK", 16, "@sand", 140, multiline=True,
                                 height=44), "y": 8}])
    return {"kind": "button", "up": face, "over": face, "down": face,
            "hit": shape(["fill", "@ink", 0], ["rect", 0, 0, 140, 66])}


def emergency_design():
    holder = [
        # Over the paused dive: the HUD dims away under the screen, well past every edge.
        {"symbol": shape(["fill", "@abyss", 0.7], ["rect", -600, -600, 2160, 1840])},
        {"symbol": panel(760, 548, "@deep", 0.9), "x": 100, "y": 84},
        {"name": "Title", "x": 100, "y": 100, "symbol": clip(
            [{"symbol": text("EMERGENCY SUPPLIES", 34, "@foam", 760)}], GLOW)},
        *coin_display(590),
        {"name": "BackButton", "x": 30, "y": 20, "symbol": button("BACK", 160, 56)},
    ]
    for k, (name, caption, line, colour) in enumerate(ROWS):
        holder.append({"name": name, "x": ROW_X, "y": 160 + 148 * k,
                       "symbol": "Emergency_" + name})
    return standard_screen("Help screen", holder)


def main():
    library, names = sys.argv[1], sys.argv[2]
    symbols = {
        "ChooseShopScreen_design": choose_shop_design(),
        "ChooseShop_SuitButton": shop_clip("SUITS", "suits", "@sun", "@sunShade"),
        "ChooseShop_ShipButton": shop_clip("SHIPS", "ships", "@teal", "@sea"),
        "ChooseShop_Sparkle": sparkle(22),
        "NotEnoughCoinsPopup_design": not_enough_coins_design(),
        "BuyReminderPopup_design": buy_reminder_design(),
        "UnlockHintPopup_design": popup(unlock_hint_holder()),
        "UnlockHint_Padlock": padlock(),
        "UnlockHint_TitleLocked": title("LOCKED")["symbol"],
        "UnlockHint_TitleSaltvane": title("FOLLOW SALTVANE")["symbol"],
        "UnlockHint_TitleKettlewick": title("FOLLOW KETTLEWICK")["symbol"],
        "EmergencyScreen_design": emergency_design(),
        "Emergency_PriceIcon": price_icon(),
        "OutOfStock": out_of_stock(),
    }
    for name, caption, line, colour in ROWS:
        symbols["Emergency_" + name] = supply_row(caption, line, colour)
    doc = {"comment": "Written by tools/art-gen/shop_hub.py; edit that, not this.",
           "symbols": symbols}
    with open(library, "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")
    with open(names, "w") as f:
        f.write("# Art the shop hub, the shop pop-ups and the emergency screen name "
                "(tools/art-gen/shop_hub.py).\n")
        for n in ["ChooseShopScreen_design", "NotEnoughCoinsPopup_design",
                  "BuyReminderPopup_design", "UnlockHintPopup_design", "EmergencyScreen_design",
                  "OutOfStock"]:
            f.write(n + "\n")


if __name__ == "__main__":
    main()
