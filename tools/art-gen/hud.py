#!/usr/bin/env python3
"""Draws the dive's HUD art: the HUD clip (air icon and bar, depth, coins, pause button, coin
destination, collectable banner with its animation), the coin label template and its drift-up
clip, the supply tray with its four slots, the tap ripple, the five tap tips, the path dots and
break marks, the combat label template and the four pop-text icons.

The HUD clip and the tray are menu art (960 x 640 units). The ripple and the path pictures are
drawn at three times the tile art (a 93-unit tile), the tips at four times (124 units), as the HUD
shows them at bitmapScaler / 3 and / 4. The icons are menu art too. Deterministic.
Usage: hud.py BITMAP_DIR LIBRARY_JSON NAMES_TXT
"""
import json
import math
import os
import sys

from backdrop import hex_rgb, write_png

PALETTE = {}


def rgb(name):
    return hex_rgb(PALETTE[name])


def picture(size_w, size_h, layers):
    """layers: list of (test(x, y) -> bool, (r, g, b), alpha); 4x4 supersampled."""
    rows = []
    for y in range(size_h):
        row = []
        for x in range(size_w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(4):
                for sx in range(4):
                    px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
                    col, a = None, 0.0
                    for test, c, alpha in layers:
                        if test(px, py):
                            col, a = c, alpha
                    if col is not None:
                        acc[0] += col[0] * a
                        acc[1] += col[1] * a
                        acc[2] += col[2] * a
                        acc[3] += a
            alpha = acc[3] / 16
            if acc[3] > 0:
                row.append((round(acc[0] / acc[3]), round(acc[1] / acc[3]),
                            round(acc[2] / acc[3]), round(alpha * 255)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def bar(x0, y0, x1, y1, width):
    """A thick line from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        qx, qy = x0 + t * dx - x, y0 + t * dy - y
        return qx * qx + qy * qy <= (width / 2) ** 2
    return inside


def shield(cx, cy, w, h):
    def inside(x, y):
        u, v = (x - cx) / (w / 2), (y - cy) / (h / 2)
        if v < -1 or v > 1 or abs(u) > 1:
            return False
        return v <= 0.2 or abs(u) <= 1 - (v - 0.2) / 0.8
    return inside


def triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    def inside(x, y):
        s1, s2, s3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
        return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
    return inside


BITMAPS = {}


def bitmaps():
    foam, ink, sun, alert, kelp = rgb('foam'), rgb('ink'), rgb('sun'), rgb('alert'), rgb('kelp')
    # One path dot: a 19-unit cell (the dot lists step 18 units along a 93-unit tile).
    BITMAPS['HUD_TapPoint'] = (19, 19, [(disc(9.5, 9.5, 7.5), ink, 0.35), (disc(9.5, 9.5, 6), foam, 0.95)])
    cross = [(bar(6, 6, 34, 34, 9), ink, 0.4), (bar(34, 6, 6, 34, 9), ink, 0.4),
             (bar(6, 6, 34, 34, 6), sun, 1), (bar(34, 6, 6, 34, 6), sun, 1)]
    BITMAPS['HUD_TapBreak'] = (40, 40, cross)
    corner = [(ring(20, 20, 10, 17), ink, 0.4), (ring(20, 20, 11.5, 15.5), sun, 1),
              (bar(20, 20, 34, 6, 6), sun, 1)]
    BITMAPS['HUD_TapBreakCorner'] = (40, 40, corner)
    # Pop-text icons, menu units: a shield, a harpoon tip, a key, a skeleton key.
    BITMAPS['DefBuffIcon'] = (24, 24, [(shield(12, 12, 20, 22), ink, 0.5), (shield(12, 11, 17, 19), kelp, 1)])
    BITMAPS['AttBuffIcon'] = (24, 24, [(bar(4, 20, 16, 8, 4), ink, 0.5), (bar(4, 20, 15, 9, 3), alert, 1),
                                        (triangle((21, 3), (11, 6), (18, 13)), alert, 1)])
    key = [(ring(7, 12, 2.5, 5.5), sun, 1), (box(11, 10.5, 22, 13.5), sun, 1),
           (box(17, 13.5, 19, 17), sun, 1), (box(20, 13.5, 22, 16), sun, 1)]
    BITMAPS['KeyIcon'] = (24, 24, key)
    bone = rgb('pearl')
    skel = [(ring(7, 12, 2.5, 5.5), bone, 1), (disc(7, 12, 1.2), bone, 1), (box(11, 10.5, 22, 13.5), bone, 1),
            (box(17, 13.5, 19, 17), bone, 1), (box(20, 13.5, 22, 16), bone, 1), (disc(7, 12, 0.9), ink, 1)]
    BITMAPS['SkeletonKeyIcon'] = (24, 24, skel)


def text(t, size, colour, glow=None, width=120, align='left', bold=True):
    sym = {'kind': 'text', 'text': t, 'font': 'DejaVu Sans', 'size': size, 'bold': bold,
           'color': colour, 'width': width, 'height': size + 8, 'align': align}
    if glow:
        sym['filters'] = [{'type': 'glow', 'color': glow, 'alpha': 1, 'blur': 4, 'strength': 4}]
    return sym


def shape(*steps):
    return {'kind': 'shape', 'draw': [list(s) for s in steps]}


def hud_asset():
    air_frames = []
    for level in range(6):
        # The bottle grows a ring per upgrade level.
        steps = [('fill', '@ink', 0.25), ('roundRect', 2, 4, 30, 44, 10), ('fill', '@teal'),
                 ('roundRect', 0, 2, 30, 44, 10), ('fill', '@rockShade'), ('rect', 9, -4, 12, 8)]
        for i in range(level):
            steps += [('fill', '@foam', 0.8), ('rect', 4, 38 - 7 * i, 22, 3)]
        air_frames.append({'symbol': shape(*steps), 'frames': [level + 1, level + 1]})
    air_icon = {'kind': 'clip', 'frames': 6,
                'labels': {'Air_0%d' % i: i + 1 for i in range(6)},
                'scripts': {'1': ['stop']}, 'children': air_frames}
    indicator = {'kind': 'clip', 'children': [
        {'name': 'Back', 'symbol': shape(('fill', '@abyss', 0.6), ('roundRect', -4, -4, 228, 26, 14))},
        {'name': 'Bar', 'symbol': shape(('fill', '@teal'), ('rect', 0, 0, 220, 18), ('fill', '@surf', 0.6),
                                        ('rect', 0, 2, 220, 4))},
        {'name': 'Shadow', 'symbol': shape(('fill', '@foam', 0.9), ('rect', 0, -2, 4, 22)), 'x': 218},
        {'name': 'LowAir', 'symbol': shape(('line', 3, '@alert'), ('roundRect', -7, -7, 234, 32, 18))},
    ]}
    panel = lambda w: shape(('fill', '@abyss', 0.6), ('roundRect', 0, 0, w, 34, 16))
    value = lambda t, c: {'name': 'Value', 'x': 10, 'y': 2, 'symbol': text(t, 20, c, glow='@ink', width=120)}
    depth = {'kind': 'clip', 'children': [{'name': 'Panel', 'symbol': panel(110)}, value('0M', '@foam')]}
    coins = {'kind': 'clip', 'children': [
        {'name': 'Panel', 'symbol': panel(150)},
        {'name': 'Coin', 'symbol': shape(('fill', '@sunShade'), ('circle', 17, 18, 11), ('fill', '@sun'),
                                         ('circle', 17, 16, 11))},
        {'name': 'Value', 'x': 34, 'y': 2, 'symbol': text('0', 20, '@sun', glow='@ink', width=120)}]}
    pause_up = shape(('fill', '@ink', 0.3), ('circle', 24, 27, 24), ('fill', '@sea'), ('circle', 24, 24, 24),
                     ('fill', '@foam'), ('roundRect', 14, 12, 7, 24, 4), ('roundRect', 27, 12, 7, 24, 4))
    pause_down = shape(('fill', '@deep'), ('circle', 24, 26, 24), ('fill', '@foam'),
                       ('roundRect', 14, 14, 7, 24, 4), ('roundRect', 27, 14, 7, 24, 4))
    pause = {'kind': 'button', 'up': pause_up, 'down': pause_down}
    banner = collectable_banner()
    return {'kind': 'clip', 'children': [
        {'name': 'AirIcon', 'symbol': air_icon, 'x': 0, 'y': 4},
        {'name': 'AirIndicator', 'symbol': indicator, 'x': 44, 'y': 16},
        {'name': 'Depth', 'symbol': depth, 'x': 290, 'y': 8},
        {'name': 'Coins', 'symbol': coins, 'x': 410, 'y': 8},
        {'name': 'PauseButton', 'symbol': pause, 'x': 800, 'y': 0},
        {'name': 'CoinDestination', 'symbol': shape(('fill', '@sun', 0), ('rect', 0, 0, 10, 10)),
         'x': 427, 'y': 25, 'visible': False},
        {'name': 'CollectableIndicator', 'symbol': banner, 'x': 485, 'y': 72},
    ]}


def collectable_banner():
    """Rests empty on frame 1; frames 2 to 65 pop the name in under the coin panel, hold it and
    let it rise away. The name carries its outline, so the HUD shows it through a snapshot."""
    # A snapshot draws its target from the target's own origin: the label starts there, and the
    # name is centred by its own place.
    name = {'kind': 'clip', 'filters': [{'type': 'glow', 'color': '@ink', 'alpha': 1, 'blur': 3, 'strength': 6}],
            'children': [{'name': 'Label', 'symbol': text('', 20, '@sunLight', width=280, align='center')}]}
    holder = {'kind': 'clip', 'children': [
        {'name': 'Back', 'symbol': shape(('fill', '@ink', 0.3), ('roundRect', -150, -17, 300, 40, 20),
                                         ('fill', '@abyss', 0.8), ('roundRect', -150, -20, 300, 40, 20),
                                         ('fill', '@sun'), ('circle', -128, 0, 9), ('circle', 128, 0, 9))},
        {'name': 'CollectableName', 'symbol': name, 'x': -140, 'y': -14}]}
    return {'kind': 'clip', 'frames': 65,
            'scripts': {'1': ['stop'], '65': ['gotoAndStop:1', 'event:Anim done']},
            'children': [{'name': 'CollectableNameHolder', 'symbol': holder, 'alpha': 0, 'scale': 0.6, 'y': 0,
                          'keys': [{'frame': 2, 'tween': 'easeOut'},
                                   {'frame': 9, 'alpha': 1, 'scale': 1.05, 'tween': 'easeInOut'},
                                   {'frame': 13, 'scale': 1},
                                   {'frame': 52, 'tween': 'easeIn'},
                                   {'frame': 64, 'alpha': 0, 'y': -24},
                                   {'frame': 65, 'alpha': 0, 'scale': 0.6, 'y': 0}]}]}


def coin_template():
    """The amount a coin label shows, centred on (0, 0), gold with a dark outline. The HUD writes
    the amount and draws the outlined label once into each label's picture."""
    holder = {'kind': 'clip', 'filters': [{'type': 'glow', 'color': '@ink', 'alpha': 1, 'blur': 3, 'strength': 6}],
              'children': [{'name': 'Label', 'symbol': text('0', 22, '@sun', width=160, align='center')}]}
    return {'kind': 'clip', 'children': [{'name': 'LabelHolder', 'symbol': holder, 'x': -80, 'y': -15}]}


def coin_anim():
    """A coin label's drift-up: it pops in at the find and rises; at frame 11 it stops and tells the
    HUD, which then flies it to the counter. Its Holder takes the label's picture."""
    holder = {'kind': 'clip', 'children': [
        {'name': 'Placeholder', 'symbol': shape(('fill', '@sun', 0.8), ('roundRect', -30, -12, 60, 24, 12))}]}
    return {'kind': 'clip', 'frames': 11, 'scripts': {'11': ['stop', 'event:Anim done']},
            'children': [{'name': 'Holder', 'symbol': holder, 'scale': 0.5, 'alpha': 0, 'tween': 'easeOut',
                          'keys': [{'frame': 4, 'scale': 1.15, 'alpha': 1, 'y': -12, 'tween': 'easeInOut'},
                                   {'frame': 7, 'scale': 1, 'y': -22, 'tween': 'easeOut'},
                                   {'frame': 11, 'y': -30}]}]}


def count_clip():
    # Up to 99: rewards in a dive can carry a count past the shops' cap of 9.
    return {'kind': 'clip', 'frames': 99, 'scripts': {'1': ['stop']}, 'children': [
        {'symbol': text('x%d' % n, 14, '@foam', glow='@ink', width=30), 'frames': [n, n]} for n in range(1, 100)]}


def slot(label, colour, boost):
    face = lambda c, a=1: shape(('fill', '@ink', 0.3), ('circle', 0, 3, 26), ('fill', c, a), ('circle', 0, 0, 26))
    children = [
        {'name': 'None', 'symbol': shape(('fill', '@rockShade', 0.7), ('circle', 0, 0, 26), ('line', 3, '@rock'),
                                         ('moveTo', -12, -12), ('lineTo', 12, 12))},
    ]
    if boost:
        children.append({'name': 'Active', 'symbol': {'kind': 'clip', 'children': [
            {'symbol': shape(('fill', colour, 0.35), ('circle', 0, 0, 28))}]}})
        children.append({'name': 'ActiveFillHolder', 'scale': 0.3, 'symbol': {'kind': 'clip', 'children': [
            {'name': 'Placeholder', 'symbol': shape(('fill', '@white', 0.2), ('circle', 0, 0, 90))}]}})
        children.append({'name': 'Button', 'symbol': {'kind': 'button', 'up': face(colour),
                                                      'down': face(colour, 0.7)}})
        children.append({'name': 'Dial', 'symbol': shape(('line', 4, '@foam', 0.9), ('noLine',),
                                                         ('fill', '@foam', 0), ('circle', 0, 0, 30))})
        children.append({'name': 'IconFillHolder', 'scale': 0.3, 'alpha': 0.6, 'symbol': {'kind': 'clip', 'children': [
            {'name': 'Placeholder', 'symbol': shape(('fill', '@white', 0.2), ('circle', 0, 0, 90))}]}})
    elif label == 'AIR':
        children.append({'name': 'Active', 'symbol': shape(('fill', colour, 0.35), ('circle', 0, 0, 28))})
        children.append({'name': 'Button', 'symbol': {'kind': 'button', 'up': face(colour),
                                                      'down': face(colour, 0.7)}})
    else:
        icon = {'kind': 'clip', 'frames': 2, 'labels': {'Key': 1, 'Skeleton': 2}, 'scripts': {'1': ['stop']},
                'children': [
                    {'symbol': face(colour), 'frames': [1, 1]},
                    {'symbol': face('@pearl'), 'frames': [2, 2]},
                    {'symbol': shape(('fill', '@ink', 0.8), ('circle', -7, 0, 5), ('rect', -2, -2, 14, 4)),
                     'frames': [2, 2]}]}
        children.append({'name': 'Icon', 'symbol': icon})
    children.append({'name': 'Label', 'x': -30, 'y': 12, 'symbol': text(label, 12, '@foam', glow='@ink', width=60,
                                                                         align='center')})
    children.append({'name': 'Count', 'x': 10, 'y': -30, 'symbol': 'HUD_ToolsCount'})
    return {'kind': 'clip', 'children': children}


def tools_asset():
    marker = lambda: shape(('fill', '@white', 0), ('rect', 0, 0, 4, 4))
    arrow = shape(('fill', '@ink', 0.3), ('roundRect', -22, -22, 44, 50, 12), ('fill', '@sea'),
                  ('roundRect', -22, -25, 44, 50, 12))
    holder = {'kind': 'clip', 'children': [
        {'name': 'Panel', 'symbol': shape(('fill', '@abyss', 0.6), ('roundRect', 0, 0, 330, 84, 22))},
        {'name': 'KeyIcon', 'symbol': slot('KEY', '@sun', False), 'x': 44, 'y': 40},
        {'name': 'AirIcon', 'symbol': slot('AIR', '@teal', False), 'x': 112, 'y': 40},
        {'name': 'AttIcon', 'symbol': slot('ATT', '@coral', True), 'x': 180, 'y': 40},
        {'name': 'DefIcon', 'symbol': slot('DEF', '@kelp', True), 'x': 248, 'y': 40},
        {'name': 'ArrowButton', 'symbol': {'kind': 'button', 'up': arrow}, 'x': 305, 'y': 42},
        {'name': 'KeyPopIn', 'symbol': marker(), 'x': 300, 'y': -20},
        {'name': 'KeyPopOut', 'symbol': marker(), 'x': 44, 'y': -20},
    ]}
    # Frame 1 in; 2..35 the slide out; 36..52 the slide in, which wraps onto frame 1.
    return {'kind': 'clip', 'frames': 52,
            'labels': {'In': 1, 'AnimOut': 2, 'AnimIn': 36},
            'scripts': {'1': ['stop', 'event:Anim in done'], '35': ['stop', 'event:Anim out done']},
            'children': [
                {'name': 'ButtonHolder', 'symbol': holder, 'x': -282, 'y': 0, 'tween': 'none',
                 'keys': [{'frame': 2, 'x': -282, 'tween': 'easeOut'}, {'frame': 35, 'x': 8},
                          {'frame': 36, 'x': 8, 'tween': 'easeIn'}, {'frame': 52, 'x': -282}]},
                {'name': 'ArrowIcon', 'symbol': 'HUD_ToolsArrow', 'x': 23, 'y': 42, 'frames': [1, 1]},
                {'name': 'ArrowIcon', 'symbol': 'HUD_ToolsArrow', 'x': 23, 'y': 42, 'frames': [2, 35],
                 'keys': [{'frame': 35, 'x': 313, 'rotation': 180}], 'tween': 'easeOut'},
                {'name': 'ArrowIcon', 'symbol': 'HUD_ToolsArrow', 'x': 313, 'y': 42, 'rotation': 180, 'frames': [36, 52],
                 'tween': 'easeIn', 'keys': [{'frame': 52, 'x': 23, 'rotation': 360}]},
                {'name': 'PosMarker', 'symbol': marker(), 'x': 8, 'y': 0, 'visible': False},
            ]}


def ripple():
    r = shape(('line', 6, '@foam', 0.9), ('fill', '@foam', 0.15), ('circle', 0, 0, 34))
    return {'kind': 'clip', 'frames': 28, 'labels': {'in': 1, 'out': 10},
            'scripts': {'9': ['stop'], '28': ['stop', 'event:anim out done']},
            'children': [{'name': 'Ring', 'symbol': r, 'scale': 0.4, 'alpha': 0.4, 'tween': 'easeOut',
                          'keys': [{'frame': 9, 'scale': 1, 'alpha': 1}, {'frame': 10, 'scale': 1, 'alpha': 1,
                                                                            'tween': 'easeOut'},
                                   {'frame': 28, 'scale': 1.7, 'alpha': 0}]}]}


def tip(word, colour):
    w = 40 + 17 * len(word)
    pill = shape(('fill', '@ink', 0.3), ('roundRect', -w / 2, -62, w, 52, 26), ('fill', colour),
                 ('roundRect', -w / 2, -66, w, 52, 26), ('fill', colour), ('poly', -12, -16, 12, -16, 0, 0))
    return {'kind': 'clip', 'frames': 8, 'labels': {'In': 1}, 'scripts': {'8': ['stop']},
            'children': [{'name': 'Back', 'symbol': pill, 'scale': 0.5, 'alpha': 0, 'tween': 'easeOut',
                          'keys': [{'frame': 8, 'scale': 1, 'alpha': 1}]},
                         {'name': 'Label', 'symbol': text(word, 26, '@foam', width=w, align='center'),
                          'x': -w / 2, 'y': -58, 'alpha': 0, 'tween': 'easeOut',
                          'keys': [{'frame': 8, 'alpha': 1}]}]}


def combat_template():
    label = text('0', 18, '@white', width=60)
    holder = {'kind': 'clip', 'filters': [{'type': 'glow', 'color': '@ink', 'alpha': 1, 'blur': 3,
                                           'strength': 6}],
              'children': [{'name': 'Label', 'symbol': label}]}
    return {'kind': 'clip', 'children': [{'name': 'LabelHolder', 'symbol': holder}]}


def main():
    bitmap_dir, library, names = sys.argv[1:4]
    with open(os.path.join(os.path.dirname(library), 'palette.json')) as f:
        PALETTE.update(json.load(f)['palette'])
    bitmaps()
    symbols = {}
    for name, (w, h, layers) in sorted(BITMAPS.items()):
        write_png(os.path.join(bitmap_dir, name + '.png'), w, h, picture(w, h, layers))
        symbols[name] = {'kind': 'bitmap', 'file': name + '.png', 'smoothing': True}
    symbols['HUDAsset'] = hud_asset()
    symbols['HUDToolsAsset'] = tools_asset()
    symbols['HUD_ToolsCount'] = count_clip()
    symbols['HUD_ToolsArrow'] = {'kind': 'shape', 'draw': [['fill', '@foam'], ['poly', -6, -10, 8, 0, -6, 10]]}
    symbols['HUD_TapRipple'] = ripple()
    for cls, word, colour in [('TapHelpAttack', 'ATTACK', '@coral'), ('TapHelpAttackFade', 'BLOCKED', '@rock'),
                              ('TapHelpOpen', 'OPEN', '@kelp'), ('TapHelpBash', 'BASH', '@sunShade'),
                              ('TapHelpUseKey', 'USE KEY', '@sunShade')]:
        symbols[cls] = tip(word, colour)
    symbols['HUD_CombatTemplate'] = combat_template()
    symbols['HUD_CoinTemplate'] = coin_template()
    symbols['HUD_CoinAnim'] = coin_anim()
    with open(library, 'w') as f:
        json.dump({'comment': 'Drawn by tools/art-gen/hud.py; do not edit by hand.', 'symbols': symbols}, f,
                  indent=1, sort_keys=True)
        f.write('\n')
    with open(names, 'w') as f:
        f.write('# Art the HUD names (tools/art-gen/hud.py).\n')
        for name in sorted(symbols):
            f.write(name + '\n')


if __name__ == '__main__':
    main()
