#!/usr/bin/env python3
"""Draws the dive's chests and loot: the chest clips of every look (one template timeline whose
drawings are swapped per look, a locked variant with its padlock, and the clam), and a picture for
every loot record of data/loot.xml, drawn by its kind (coins, nuggets, pearls, the key, supply
crates, message bottles, records, gems, sea glass and the collection items), plus the banana.

All of it is clip art, drawn at four times the tile art: a tile is 124 units. A chest stands on
the floor of its tile (0..124 across, its feet on y = 124). A loot picture is drawn from its
top-left corner (0, 0), as the dive's bitmap cache draws it into a picture of its size; the floating
loot centres it on the point where it comes out. Deterministic.
Usage: loot.py LOOT_XML LIBRARY_JSON NAMES_TXT
"""
import json
import math
import sys
import xml.etree.ElementTree as ET

TILE = 124

# ---------------------------------------------------------------------------------------------
# Chests

# The chest's timeline. "PopOpen" runs through the spill on 59 and stops on 72; "Open" holds the
# open look; "Bash" is a shake of the closed chest that ends, closed again, on 120.
# "Closed" is not frame 1: a new clip stands on frame 1 with that frame's parts already placed,
# and the chest must see the clam's pearl holder arrive when it first shows "Closed".
CLOSED, POP_OPEN, OPENED, OPEN, OPEN_END, BASH, BASH_END = 2, 40, 72, 100, 110, 111, 120
SPILL = 59
FRAMES = 120

TREASURE_SCRIPTS = {
    str(SPILL): ['event:Spawn loot', 'event:Spawn bubbles'],
    str(OPENED): ['stop', 'event:Opened'],
    str(OPEN_END): ['stop'],
    str(BASH_END): ['stop', 'event:Bash anim done'],
}
# The clam bubbles as it opens and gives up its pearl once it stands open.
CLAM_SCRIPTS = {
    str(SPILL): ['event:Spawn bubbles'],
    str(OPENED): ['stop', 'event:Opened', 'event:Spawn loot'],
    str(OPEN_END): ['stop'],
    str(BASH_END): ['stop', 'event:Bash anim done'],
}
LABELS = {'Closed': CLOSED, 'PopOpen': POP_OPEN, 'Open': OPEN, 'Bash': BASH}

# Where the whole chest sits, frame by frame: (frame, dx, dy, tween to the next). The opening
# rattles, hops as the lid flies up and lands; the bash is a hard sideways shake.
MOTION = [
    (1, 0, 0, 'none'),
    (POP_OPEN, 0, 0, 'linear'), (42, -4, 0, 'linear'), (44, 4, 0, 'linear'), (46, -4, 0, 'linear'),
    (48, 4, -2, 'linear'), (50, 0, 0, 'easeOut'), (54, 0, -10, 'easeIn'), (58, 0, 0, 'easeOut'),
    (61, 0, -3, 'easeIn'), (64, 0, 0, 'none'),
    (BASH, 0, 0, 'linear'), (112, -7, 0, 'linear'), (114, 6, -2, 'linear'), (116, -4, 0, 'linear'),
    (118, 2, 0, 'linear'), (BASH_END, 0, 0, 'none'),
]

# Chest sizes: the box's front is 104 x 56 with its feet on the tile floor; the lid's hinge is
# the box's top edge.
FLOOR = 122
BODY_H = 56
HINGE = (TILE / 2, FLOOR - BODY_H)
SPAWN_POINT = (TILE / 2, FLOOR - BODY_H - 6)

# look: base, shade, light, trim, trim shade, plate, treasure glow, decoration
LOOKS = {
    'Pirate': ('@wood', '@woodShade', '@woodLight', '@rock', '@rockShade', '@sun', '@sun', 'bands'),
    'Alien': ('@violet', '@violetShade', '@surf', '@teal', '@deep', '@teal', '@teal', 'pods'),
    'Future': ('@rockLight', '@rock', '@foam', '@surf', '@sea', '@teal', '@surf', 'strip'),
    'Greek1': ('@pearl', '@sandShade', '@white', '@sea', '@deep', '@sun', '@sun', 'meander'),
    'Greek2': ('@pearl', '@sandShade', '@white', '@sunShade', '@woodShade', '@coral', '@sun', 'columns'),
    'Greek3': ('@coral', '@coralDark', '@sandLight', '@ink', '@abyss', '@sand', '@sun', 'meander'),
    'Mayan1': ('@sandShade', '@woodShade', '@sand', '@kelp', '@kelpDark', '@sun', '@sun', 'steps'),
    'Mayan2': ('@kelp', '@kelpDark', '@sandLight', '@sun', '@sunShade', '@coral', '@sun', 'glyphs'),
    'Mayan3': ('@rock', '@rockShade', '@rockLight', '@coral', '@coralDark', '@teal', '@teal', 'steps'),
}


def shape(*steps):
    return {'kind': 'shape', 'draw': [list(s) for s in steps]}


def chest_body(look):
    """The box's front, registered at its bottom centre (it spans -52..52 across, -56..0 up)."""
    base, shade, light, trim, trim_shade, plate, _, deco = LOOKS[look]
    s = [('fill', '@ink', 0.25), ('ellipse', -56, -5, 112, 12),
         ('fill', base), ('roundRect', -52, -56, 104, 56, 12),
         ('fill', shade), ('roundRect', -52, -18, 104, 18, 12), ('rect', -52, -18, 104, 8),
         ('fill', light, 0.35), ('rect', -46, -53, 92, 4)]
    if deco == 'bands':
        # Iron bands with rivets, and planks between them.
        s += [('fill', shade, 0.6), ('rect', -52, -38, 104, 2), ('fill', trim_shade),
              ('rect', -38, -56, 12, 56), ('rect', 26, -56, 12, 56), ('fill', trim),
              ('rect', -38, -56, 12, 52), ('rect', 26, -56, 12, 52), ('fill', '@rockLight'),
              ('circle', -32, -46, 2.5), ('circle', -32, -14, 2.5), ('circle', 32, -46, 2.5),
              ('circle', 32, -14, 2.5)]
    elif deco == 'pods':
        # A seamless shell with three glowing pods.
        s += [('fill', trim_shade, 0.5), ('roundRect', -44, -40, 88, 14, 14),
              ('fill', trim), ('circle', -28, -33, 5), ('circle', 28, -33, 5),
              ('fill', '@foam', 0.8), ('circle', -29, -34, 2), ('circle', 27, -34, 2)]
    elif deco == 'strip':
        # Panels and a light strip.
        s += [('fill', shade, 0.7), ('rect', -52, -36, 104, 2), ('rect', -18, -56, 2, 38),
              ('rect', 16, -56, 2, 38), ('fill', trim), ('roundRect', -46, -30, 92, 6, 6),
              ('fill', '@white', 0.7), ('roundRect', -40, -29, 30, 3, 3)]
    elif deco == 'meander':
        # A key pattern band across the front.
        s += [('fill', trim), ('rect', -52, -40, 104, 3), ('rect', -52, -24, 104, 3)]
        for i in range(7):
            x = -49 + i * 14
            s += [('rect', x, -37, 3, 10), ('rect', x, -37, 9, 3), ('rect', x + 6, -37, 3, 7),
                  ('rect', x + 3, -31, 6, 3)]
    elif deco == 'columns':
        # Fluted pilasters at the corners and a gold band.
        s += [('fill', shade, 0.6)]
        for x in (-46, -40, 34, 40):
            s += [('rect', x, -52, 3, 36)]
        s += [('fill', trim), ('rect', -52, -24, 104, 5)]
    elif deco == 'steps':
        # Stepped stone blocks.
        s += [('fill', trim), ('rect', -52, -40, 104, 4), ('rect', -44, -36, 20, 6),
              ('rect', 24, -36, 20, 6), ('rect', -38, -30, 8, 6), ('rect', 30, -30, 8, 6),
              ('fill', trim_shade), ('rect', -44, -32, 20, 2), ('rect', 24, -32, 20, 2)]
    elif deco == 'glyphs':
        # Carved glyph squares.
        s += [('fill', shade, 0.8)]
        for x in (-44, -30, 22, 36):
            s += [('roundRect', x, -42, 10, 10, 3)]
        s += [('fill', trim)]
        for x in (-42, -28, 24, 38):
            s += [('circle', x + 3, -37, 2)]
    # The lock plate and its keyhole.
    s += [('fill', trim_shade), ('roundRect', -10, -56, 20, 24, 6), ('fill', plate),
          ('roundRect', -9, -56, 18, 21, 6), ('fill', '@ink', 0.85), ('circle', 0, -46, 3),
          ('rect', -1.5, -46, 3, 7), ('end',)]
    return shape(*s)


def chest_lid(look):
    """The closed lid, registered at the hinge (it spans -54..54 across, -30..0 up)."""
    base, shade, light, trim, trim_shade, _, _, deco = LOOKS[look]
    s = [('fill', shade), ('roundRect', -54, -30, 108, 32, 22), ('fill', base),
         ('roundRect', -54, -32, 108, 30, 22), ('fill', light, 0.5), ('roundRect', -42, -29, 84, 7, 7),
         ('fill', trim_shade), ('rect', -54, -7, 108, 7), ('fill', trim), ('rect', -54, -7, 108, 4)]
    if deco == 'bands':
        s += [('fill', trim), ('rect', -38, -31, 12, 26), ('rect', 26, -31, 12, 26)]
    elif deco == 'pods':
        s += [('fill', trim), ('circle', 0, -18, 5), ('fill', '@foam', 0.8), ('circle', -1, -19, 2)]
    elif deco == 'meander':
        for i in range(6):
            s += [('fill', trim), ('rect', -44 + i * 16, -20, 8, 3)]
    s += [('end',)]
    return shape(*s)


def chest_lid_open(look):
    """The lid flung open, seen from its inside, standing on the hinge (-52..52, -40..0)."""
    base, shade, _, _, trim_shade, _, _, _ = LOOKS[look]
    return shape(('fill', shade), ('roundRect', -52, -42, 104, 44, 20), ('fill', '@ink', 0.45),
                 ('roundRect', -44, -36, 88, 32, 14), ('fill', base, 0.6), ('rect', -52, -6, 104, 6),
                 ('fill', trim_shade), ('rect', -52, -3, 104, 3), ('end',))


def sparkle(colour, r):
    """A four-pointed glint centred on its origin."""
    q = r * 0.22
    return shape(('fill', colour), ('poly', 0, -r, q, -q, r, 0, q, q, 0, r, -q, q, -r, 0, -q, -q),
                 ('end',))


def open_anim(glow):
    """What the open chest holds: a heap of treasure showing over the rim, and glints that come
    and go. It loops; the chest stops it when it is built already open."""
    heap = shape(('fill', glow, 0.3), ('ellipse', -50, -34, 100, 40),
                 ('fill', '@sunShade'), ('ellipse', -46, -18, 92, 22),
                 ('fill', '@sun'), ('circle', -30, -12, 11), ('circle', -10, -18, 12), ('circle', 12, -16, 12),
                 ('circle', 32, -10, 10), ('fill', '@sunLight'), ('circle', -12, -21, 5), ('circle', 10, -19, 5),
                 ('fill', '@coral'), ('circle', 24, -20, 6), ('fill', '@surf'), ('circle', -28, -20, 5),
                 ('end',))
    glint = sparkle('@white', 12)
    return {'kind': 'clip', 'frames': 30, 'children': [
        {'name': 'Heap', 'symbol': heap},
        {'name': 'Glint1', 'symbol': glint, 'x': -20, 'y': -26, 'scale': 0, 'tween': 'easeOut',
         'keys': [{'frame': 6, 'scale': 1, 'tween': 'easeIn'}, {'frame': 12, 'scale': 0}]},
        {'name': 'Glint2', 'symbol': glint, 'x': 22, 'y': -30, 'scale': 0, 'tween': 'none',
         'keys': [{'frame': 15, 'scale': 0, 'tween': 'easeOut'}, {'frame': 21, 'scale': 0.8, 'tween': 'easeIn'},
                  {'frame': 27, 'scale': 0}]},
    ]}


def moved(x, y, frames, extra=None):
    """The keys of a part at (x, y) that moves with the whole chest over [first, last], plus its
    own changes: extra is {frame: {field: value, 'tween': ...}}."""
    first, last = frames
    extra = extra or {}
    points = {}
    for frame, dx, dy, tween in MOTION:
        points[frame] = {'x': x + dx, 'y': y + dy, 'tween': tween}
    # The offset on any frame, for keys that fall between motion keys.
    def offset(f):
        prev = MOTION[0]
        for m in MOTION:
            if m[0] <= f:
                prev = m
        i = MOTION.index(prev)
        if prev[3] == 'none' or i + 1 >= len(MOTION):
            return prev[1], prev[2]
        nxt = MOTION[i + 1]
        t = (f - prev[0]) / (nxt[0] - prev[0])
        return prev[1] + (nxt[1] - prev[1]) * t, prev[2] + (nxt[2] - prev[2]) * t
    for frame, fields in extra.items():
        if frame not in points:
            dx, dy = offset(frame)
            points[frame] = {'x': x + dx, 'y': y + dy, 'tween': 'linear'}
        points[frame] = dict(points[frame], **fields)
    if first not in points:
        dx, dy = offset(first)
        points[first] = {'x': x + dx, 'y': y + dy, 'tween': 'linear'}
    keys = []
    state = {}
    for frame in sorted(points):
        if frame < first or frame > last:
            continue
        state.update(points[frame])
        key = dict(state)
        key['frame'] = frame
        keys.append(key)
    return keys


def part(name, symbol, frames, keys, **fixed):
    """A timeline child over a span, with its first key as its starting state."""
    first = dict(keys[0])
    del first['frame']
    child = {'name': name, 'symbol': symbol, 'frames': list(frames)}
    child.update(first)
    child.update(fixed)
    rest = [k for k in keys[1:]]
    if rest:
        child['keys'] = rest
    return child


def markers(tap_rect):
    """SpawnPoint (where the loot comes out) and TapBounds (where the chest takes taps). They never
    move, so the code that hides them keeps them hidden."""
    x, y, w, h = tap_rect
    return [
        {'name': 'SpawnPoint', 'symbol': shape(('fill', '@white', 0), ('rect', -2, -2, 4, 4)),
         'x': SPAWN_POINT[0], 'y': SPAWN_POINT[1]},
        {'name': 'TapBounds', 'symbol': shape(('fill', '@white', 0), ('rect', 0, 0, w, h)), 'x': x, 'y': y},
    ]


def flash(frames):
    """A white flash on the bash's first frames."""
    return {BASH: {'colour': [0.5, 0.5, 0.5, 1, 128, 128, 128, 0], 'tween': 'easeOut'},
            BASH + 4: {'colour': [1, 1, 1, 1, 0, 0, 0, 0]}} if frames[1] >= BASH else {}


def padlock():
    """A red padlock with a steel shackle, registered at the top of its body."""
    return shape(('fill', '@rockShade'), ('roundRect', -10, -20, 20, 28, 18), ('roundRect', -5, -15, 10, 22, 10),
                 ('fill', '@ink', 0.3), ('roundRect', -13, 1, 28, 24, 8),
                 ('fill', '@alert'), ('roundRect', -14, -2, 28, 24, 8),
                 ('fill', '@coralDark'), ('rect', -14, 14, 28, 8),
                 ('fill', '@ink', 0.85), ('circle', 0, 7, 3.5), ('rect', -1.5, 7, 3, 8),
                 ('fill', '@white', 0.5), ('rect', -10, 1, 6, 3), ('end',))


def treasure_chest(locked):
    """The chest's timeline, with the look's parts named by the template parameter."""
    hx, hy = HINGE
    bx, by = TILE / 2, FLOOR
    lid_keys_a = moved(hx, hy, (1, 56), {52: {'scaleY': 1, 'tween': 'easeIn'}, 56: {'scaleY': 0}})
    lid_keys_b = moved(hx, hy, (BASH, BASH_END), flash((BASH, BASH_END)))
    lid_open_keys = moved(hx, hy, (56, OPEN_END),
                          {56: {'scaleY': 0, 'tween': 'easeOut'}, 59: {'scaleY': 1.15, 'tween': 'easeInOut'},
                           63: {'scaleY': 0.94, 'tween': 'easeInOut'}, 67: {'scaleY': 1, 'tween': 'none'}})
    treasure_keys = moved(hx, hy + 2, (56, OPEN_END), {56: {'scaleY': 0.2, 'tween': 'easeOut'},
                                                       60: {'scaleY': 1, 'tween': 'none'}})
    body_keys = moved(bx, by, (1, FRAMES), flash((1, FRAMES)))
    children = [
        part('LidOpen', 'ChestLidOpen_{look}', (56, OPEN_END), lid_open_keys),
        part('OpenAnim', open_anim('{glow}'), (56, OPEN_END), treasure_keys),
        part('Body', 'ChestBody_{look}', (1, FRAMES), body_keys),
        part('Lid', 'ChestLid_{look}', (1, 56), lid_keys_a),
        part('Lid', 'ChestLid_{look}', (BASH, BASH_END), lid_keys_b),
    ]
    if locked:
        # The padlock hangs on the lock plate; it drops away as the lid gives.
        lx, ly = TILE / 2, FLOOR - BODY_H + 6
        children.append(part('Padlock', 'ChestPadlock', (1, 52), moved(lx, ly, (1, 52), {
            48: {'rotation': 0, 'alpha': 1, 'tween': 'easeIn'}, 52: {'rotation': 35, 'alpha': 0}})))
        children.append(part('Padlock', 'ChestPadlock', (BASH, BASH_END), moved(lx, ly, (BASH, BASH_END), {
            BASH: {'rotation': 0, 'tween': 'linear'}, 113: {'rotation': -14, 'tween': 'linear'},
            116: {'rotation': 10, 'tween': 'linear'}, BASH_END: {'rotation': 0}})))
    children += markers((4, 20, TILE - 8, TILE - 18))
    return {'kind': 'clip', 'frames': FRAMES, 'labels': dict(LABELS), 'scripts': dict(TREASURE_SCRIPTS),
            'children': children}


def clam():
    """The clam: a fan shell ajar, showing its pearl. The top shell swings up on its hinge, the
    pearl is given up when it stands open, and the holder shows it again only on the bash."""
    hx, hy = TILE / 2, 88
    AJAR = 14  # the gap between the shells where the pearl shows
    bottom = shape(('fill', '@ink', 0.25), ('ellipse', -58, 28, 116, 12),
                   ('fill', '@coralDark'), ('poly', -56, 0, 56, 0, 44, 22, 22, 32, 0, 35, -22, 32, -44, 22),
                   ('fill', '@coral'), ('poly', -54, 0, 54, 0, 42, 18, 20, 27, 0, 30, -20, 27, -42, 18),
                   ('fill', '@coralDark', 0.7), ('rect', -30, 2, 3, 22), ('rect', -10, 2, 3, 27),
                   ('rect', 9, 2, 3, 27), ('rect', 29, 2, 3, 22), ('fill', '@pearl', 0.5),
                   ('ellipse', -46, -4, 92, 10), ('end',))
    top = shape(('fill', '@coralDark'), ('poly', -56, 0, -50, -24, -30, -42, 0, -48, 30, -42, 50, -24, 56, 0),
                ('fill', '@coral'), ('poly', -52, -4, -46, -24, -28, -39, 0, -45, 28, -39, 46, -24, 52, -4),
                ('fill', '@sandLight', 0.45), ('poly', -4, -44, 4, -44, 2, -6, -2, -6),
                ('poly', -28, -38, -22, -40, -8, -6, -13, -6), ('poly', 28, -38, 22, -40, 8, -6, 13, -6),
                ('poly', -46, -23, -42, -27, -22, -6, -27, -6), ('poly', 46, -23, 42, -27, 22, -6, 27, -6),
                ('end',))
    inside = shape(('fill', '@coralDark'), ('poly', -56, 0, -50, -26, -30, -44, 0, -50, 30, -44, 50, -26, 56, 0),
                   ('fill', '@pearl'), ('poly', -48, -2, -43, -24, -26, -38, 0, -43, 26, -38, 43, -24, 48, -2),
                   ('fill', '@surf', 0.35), ('ellipse', -30, -34, 34, 14), ('end',))
    pearl_holder = {'kind': 'clip', 'frames': 2, 'labels': {'Plain': 1, 'Gold': 2},
                    'scripts': {'1': ['stop'], '2': ['stop']}, 'children': [
                        {'name': 'Pearl', 'symbol': 'LootArt_PearlLoot', 'frames': [1, 1],
                         'x': -LOOT_SIZES['PearlLoot'][0] / 2, 'y': -LOOT_SIZES['PearlLoot'][1] / 2},
                        {'name': 'Pearl', 'symbol': 'LootArt_GoldPearlLoot', 'frames': [2, 2],
                         'x': -LOOT_SIZES['GoldPearlLoot'][0] / 2, 'y': -LOOT_SIZES['GoldPearlLoot'][1] / 2}]}
    # The top shell, ajar by a little, swings open: it folds flat then stands up inside out.
    top_a = moved(hx, hy - AJAR, (1, 56), {1: {'scaleY': 0.8}, 50: {'scaleY': 0.8, 'tween': 'easeIn'},
                                           56: {'scaleY': 0}})
    top_b = moved(hx, hy - AJAR, (BASH, BASH_END), {
        BASH: {'scaleY': 0.6, 'tween': 'easeOut', 'colour': [0.5, 0.5, 0.5, 1, 128, 128, 128, 0]},
        BASH + 4: {'scaleY': 0.8, 'colour': [1, 1, 1, 1, 0, 0, 0, 0]}})
    inside_keys = moved(hx, hy, (56, OPEN_END), {56: {'scaleY': 0, 'tween': 'easeOut'},
                                                 60: {'scaleY': 1.1, 'tween': 'easeInOut'},
                                                 65: {'scaleY': 1, 'tween': 'none'}})
    holder_keys = moved(hx, hy - 6, (CLOSED, FRAMES), {OPENED - 1: {'alpha': 1, 'tween': 'none'},
                                                  OPENED: {'alpha': 0, 'tween': 'none'}, BASH: {'alpha': 1}})
    children = [
        part('Inside', inside, (56, OPEN_END), inside_keys),
        part('Bottom', bottom, (1, FRAMES), moved(hx, hy, (1, FRAMES), flash((1, FRAMES)))),
        part('PearlHolder', pearl_holder, (CLOSED, FRAMES), holder_keys),
        part('Top', 'ChestClamTop', (1, 56), top_a),
        part('Top', 'ChestClamTop', (BASH, BASH_END), top_b),
    ]
    children += [
        {'name': 'SpawnPoint', 'symbol': shape(('fill', '@white', 0), ('rect', -2, -2, 4, 4)),
         'x': hx, 'y': hy - 6},
        {'name': 'TapBounds', 'symbol': shape(('fill', '@white', 0), ('rect', 0, 0, TILE - 8, 84)),
         'x': 4, 'y': 40},
    ]
    return top, {'kind': 'clip', 'frames': FRAMES, 'labels': dict(LABELS), 'scripts': dict(CLAM_SCRIPTS),
            'children': children}


def chests(symbols, templates):
    for look in LOOKS:
        symbols['ChestBody_' + look] = chest_body(look)
        symbols['ChestLid_' + look] = chest_lid(look)
        symbols['ChestLidOpen_' + look] = chest_lid_open(look)
    overrides = {}
    for look, colours in LOOKS.items():
        overrides['Chest_' + look] = {'glow': colours[6]}
        overrides['Chest_%s_Locked' % look] = {'glow': colours[6]}
    samples = [{'look': look} for look in LOOKS]
    glow = {'pick': ['@sun'], 'by': 'look'}
    templates['Chest_{look}'] = {'params': {'glow': glow}, 'samples': samples,
                                 'overrides': {k: v for k, v in overrides.items() if not k.endswith('_Locked')},
                                 'symbol': treasure_chest(False)}
    templates['Chest_{look}_Locked'] = {'params': {'glow': glow}, 'samples': samples,
                                        'overrides': {k: v for k, v in overrides.items() if k.endswith('_Locked')},
                                        'symbol': treasure_chest(True)}
    symbols['ChestClamTop'], symbols['Chest_Clam'] = clam()
    symbols['ChestPadlock'] = padlock()


# ---------------------------------------------------------------------------------------------
# Loot

LOOT_SIZES = {}  # name: (w, h) of its picture, for the parts that centre it


def coin(w, face, shade, light, mark):
    r = w / 2 - 2
    c = w / 2
    s = [('fill', shade), ('circle', c, c + 2, r), ('fill', face), ('circle', c, c - 1, r),
         ('fill', shade, 0.55), ('circle', c, c - 1, r * 0.72), ('fill', face), ('circle', c, c, r * 0.66),
         ('fill', light, 0.8), ('ellipse', c - r * 0.6, c - r * 0.8, r * 0.7, r * 0.35)]
    if mark == 'cross':
        s += [('fill', shade), ('rect', c - 2.5, c - r * 0.45, 5, r * 0.9),
            ('rect', c - r * 0.45, c - 2.5, r * 0.9, 5)]
    elif mark == 'star':
        q = r * 0.45
        s += [('fill', shade), ('poly', c, c - q, c + q * 0.3, c - q * 0.3, c + q, c, c + q * 0.3, c + q * 0.3,
                                c, c + q, c - q * 0.3, c + q * 0.3, c - q, c, c - q * 0.3, c - q * 0.3)]
    elif mark == 'hole':
        s += [('fill', shade), ('rect', c - 4, c - 4, 8, 8)]
    elif mark == 'head':
        s += [('fill', shade), ('circle', c + 1, c - 2, r * 0.3), ('rect', c - r * 0.3, c + 2, r * 0.6, r * 0.25)]
    elif mark == 'owl':
        s += [('fill', shade), ('ellipse', c - r * 0.3, c - r * 0.35, r * 0.6, r * 0.75), ('fill', face),
              ('circle', c - r * 0.12, c - r * 0.12, r * 0.1), ('circle', c + r * 0.12, c - r * 0.12, r * 0.1)]
    elif mark == 'dot':
        s += [('fill', shade), ('circle', c, c, r * 0.28), ('fill', face), ('circle', c, c - 1, r * 0.22)]
    s += [('end',)]
    return (w, w, s)


COIN_METALS = {
    'Copper': (40, '@copper', '@copperShade', '@sunLight', 'dot'),
    'Silver': (42, '@rockLight', '@rock', '@foam', 'dot'),
    'Gold': (44, '@sun', '@sunShade', '@sunLight', 'star'),
    'Doubloon': (50, '@sun', '@sunShade', '@sunLight', 'cross'),
    'Platinum': (50, '@foam', '@rockLight', '@white', 'star'),
}
WORLD_COINS = {
    'Drachma': (46, '@rockLight', '@rock', '@foam', 'owl'),
    'Denarius': (46, '@rockLight', '@rock', '@foam', 'head'),
    'Doubloon': (50, '@sun', '@sunShade', '@sunLight', 'cross'),
    'Sovereign': (46, '@sun', '@sunShade', '@sunLight', 'head'),
    'Ryo': (48, '@sun', '@sunShade', '@sunLight', 'hole'),
}


def nugget(colour, shade, light):
    pts = [6, 22, 12, 9, 26, 4, 40, 10, 46, 24, 38, 36, 20, 38, 8, 32]
    return (52, 42, [('fill', shade), ('poly', *pts), ('fill', colour),
                     ('poly', 8, 21, 13, 10, 26, 6, 38, 11, 43, 22, 36, 31, 20, 33, 10, 28),
                     ('fill', light, 0.8), ('poly', 14, 12, 26, 8, 30, 16, 18, 19), ('fill', shade, 0.6),
                     ('poly', 30, 22, 40, 20, 36, 30, 26, 30), ('end',)])


NUGGETS = {'Copper': ('@copper', '@copperShade', '@sunLight'), 'Iron': ('@rock', '@rockShade', '@rockLight'),
           'Silver': ('@rockLight', '@rock', '@white'), 'Gold': ('@sun', '@sunShade', '@sunLight')}


def pearl(colour, shade, light):
    return (40, 40, [('fill', '@ink', 0.25), ('ellipse', 6, 32, 28, 6), ('fill', shade), ('circle', 20, 19, 15),
                     ('fill', colour), ('circle', 19, 18, 13.5), ('fill', light, 0.9), ('circle', 14, 13, 5),
                     ('fill', '@white'), ('circle', 13, 12, 2.2), ('end',)])


def key():
    return (76, 40, [('fill', '@sunShade'), ('circle', 18, 21, 15), ('rect', 26, 17, 44, 10),
                     ('rect', 56, 25, 6, 12), ('rect', 64, 25, 6, 9),
                     ('fill', '@sun'), ('circle', 18, 19, 15), ('rect', 26, 15, 44, 9),
                     ('rect', 56, 22, 6, 12), ('rect', 64, 22, 6, 9),
                     ('fill', '@sunShade'), ('circle', 18, 19, 7), ('fill', '@sunLight', 0.9),
                     ('rect', 30, 16, 36, 3), ('ellipse', 8, 7, 12, 6), ('end',)])


def crate(colour, glyph):
    s = [('fill', '@ink', 0.25), ('ellipse', 4, 62, 64, 8),
         ('fill', '@woodShade'), ('roundRect', 4, 6, 64, 60, 8), ('fill', '@wood'), ('roundRect', 4, 4, 64, 58, 8),
         ('fill', '@woodLight', 0.6), ('rect', 10, 8, 52, 3), ('fill', '@woodShade'), ('rect', 4, 14, 64, 3),
         ('rect', 4, 50, 64, 3), ('fill', colour), ('roundRect', 16, 19, 40, 28, 10)]
    s += glyph
    s += [('end',)]
    return (72, 72, s)


def crate_glyphs():
    return {
        'Air': ('@teal', [('fill', '@foam'), ('circle', 30, 34, 7), ('circle', 43, 28, 4.5), ('fill', '@teal'),
                          ('circle', 30, 34, 4), ('fill', '@foam'), ('circle', 41, 38, 3)]),
        'Attack': ('@coral', [('fill', '@foam'), ('rect', 21, 31, 22, 4), ('poly', 42, 25, 52, 33, 42, 41)]),
        'Defence': ('@kelp', [('fill', '@foam'), ('poly', 28, 23, 44, 23, 44, 33, 36, 43, 28, 33)]),
        'SuperBoost': ('@sun', [('fill', '@woodShade'),
            ('poly', 39, 21, 27, 35, 35, 35, 31, 45, 45, 30, 37, 30, 41, 21)]),
        'TurboBoost': ('@violet', [('fill', '@foam'), ('poly', 24, 24, 32, 33, 24, 42, 28, 42, 36, 33, 28, 24),
                                    ('poly', 36, 24, 44, 33, 36, 42, 40, 42, 48, 33, 40, 24)]),
    }


def bottle(glass):
    return (40, 80, [('fill', '@ink', 0.25), ('ellipse', 6, 72, 28, 6),
                     ('fill', glass, 0.85), ('roundRect', 4, 28, 32, 48, 14), ('rect', 13, 10, 14, 24),
                     ('fill', '@pearl'), ('roundRect', 11, 36, 18, 30, 4), ('fill', '@sandShade'),
                     ('rect', 14, 42, 12, 2), ('rect', 14, 48, 12, 2), ('rect', 14, 54, 9, 2),
                     ('fill', '@woodShade'), ('roundRect', 12, 2, 16, 12, 4), ('fill', '@woodLight'),
                     ('rect', 14, 3, 12, 3), ('fill', '@white', 0.55), ('roundRect', 8, 32, 5, 30, 4),
                     ('rect', 16, 14, 3, 14), ('end',)])


COLOURS = {'Red': ('@alert', '@coralDark'), 'Green': ('@kelp', '@kelpDark'), 'Grey': ('@rockLight', '@rock'),
           'Cyan': ('@surf', '@teal'), 'Yellow': ('@sun', '@sunShade'), 'Pink': ('@coral', '@coralDark'),
           'Blue': ('@shallow', '@sea'), 'Black': ('@rockShade', '@abyss'), 'Gold': ('@sun', '@sunShade'),
           'White': ('@foam', '@rockLight'), 'Turquoise': ('@teal', '@sea')}


RECORDS = ['Blue', 'Gold', 'Green', 'Red', 'Turquoise', 'White', 'Yellow']


def record(label, label_shade):
    return (64, 64, [('fill', '@ink', 0.3), ('circle', 32, 34, 29), ('fill', '@abyss'), ('circle', 32, 32, 29),
                     ('fill', '@rockShade', 0.7), ('circle', 32, 32, 25), ('fill', '@abyss'), ('circle', 32, 32, 23),
                     ('fill', '@rockShade', 0.7), ('circle', 32, 32, 18), ('fill', '@abyss'),
                     ('circle', 32, 32, 16.5),
                     ('fill', label_shade), ('circle', 32, 32, 11), ('fill', label), ('circle', 32, 31, 10),
                     ('fill', '@ink'), ('circle', 32, 32, 2), ('fill', '@foam', 0.35),
                     ('poly', 12, 14, 18, 9, 30, 24, 27, 27), ('end',)])


# ---------------------------------------------------------------------------------------------
# Collection items, one drawing each, in a box of about 64 units.

def arc(cx, cy, r0, r1, a0, a1, n=12):
    """The points of a ring's sector, angles in degrees clockwise from east (y grows down)."""
    pts = []
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        pts += [round(cx + r1 * math.cos(a), 1), round(cy + r1 * math.sin(a), 1)]
    for i in range(n, -1, -1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        pts += [round(cx + r0 * math.cos(a), 1), round(cy + r0 * math.sin(a), 1)]
    return ('poly', *pts)


def star_points(cx, cy, r0, r1, points, turn=-90):
    pts = []
    for i in range(points * 2):
        a = math.radians(turn + i * 180 / points)
        r = r1 if i % 2 == 0 else r0
        pts += [round(cx + r * math.cos(a), 1), round(cy + r * math.sin(a), 1)]
    return ('poly', *pts)


def bar(x0, y0, x1, y1, w):
    """A straight stroke of width w as a polygon (shapes have no outlines)."""
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy) or 1
    ox, oy = -dy / n * w / 2, dx / n * w / 2
    return ('poly', round(x0 + ox, 1), round(y0 + oy, 1), round(x1 + ox, 1), round(y1 + oy, 1),
            round(x1 - ox, 1), round(y1 - oy, 1), round(x0 - ox, 1), round(y0 - oy, 1))


def shine(x, y, w, h, a=0.7):
    return [('fill', '@white', a), ('ellipse', x, y, w, h)]


def drop(x, w, y=58):
    return [('fill', '@ink', 0.25), ('ellipse', x, y, w, 6)]


def gem(colour, shade, light):
    return (56, 52, drop(10, 36, 44) + [
        ('fill', shade), ('poly', 6, 18, 16, 6, 40, 6, 50, 18, 28, 48), ('fill', colour),
        ('poly', 16, 6, 40, 6, 46, 18, 10, 18), ('fill', light, 0.8), ('poly', 16, 6, 28, 6, 22, 18, 12, 18),
        ('fill', colour), ('poly', 10, 18, 46, 18, 28, 46), ('fill', shade, 0.6), ('poly', 28, 18, 46, 18, 28, 46),
        ('fill', '@white', 0.9), ('poly', 18, 9, 22, 9, 18, 15), ('end',)])


def sea_glass(colour):
    return (52, 44, [('fill', colour, 0.55), ('poly', 6, 22, 12, 8, 30, 4, 46, 12, 48, 28, 36, 40, 16, 38),
                     ('fill', colour, 0.85), ('poly', 10, 22, 15, 11, 30, 8, 42, 14, 44, 27, 34, 36, 17, 34),
                     ('fill', '@white', 0.6), ('poly', 16, 14, 26, 10, 22, 18), ('end',)])


def items():
    d = {}
    # Shells
    # A conch standing on its lip: the pointed spire up, knobs on the shoulder, the pink mouth.
    d['Shell_Conch'] = (60, 64, drop(12, 36, 56) + [
        ('fill', '@sandShade'), ('poly', 30, 2, 44, 18, 56, 28, 46, 54, 28, 60, 12, 50, 6, 30, 16, 18),
        ('fill', '@sandLight'), ('poly', 30, 5, 42, 19, 52, 28, 44, 51, 28, 56, 14, 48, 9, 31, 18, 19),
        ('fill', '@sandShade'), bar(22, 12, 38, 12, 2), bar(18, 17, 42, 17, 2), ('circle', 12, 26, 3.5),
        ('circle', 22, 22, 3.5), ('circle', 34, 22, 3.5), ('circle', 46, 24, 3.5), ('fill', '@coral'),
        ('poly', 32, 30, 52, 30, 46, 52, 30, 54, 26, 42), ('fill', '@pearl'),
        ('poly', 34, 34, 46, 34, 42, 48, 32, 48),
        ('fill', '@white', 0.6), ('ellipse', 14, 32, 6, 12), ('end',)])
    fan = [32, 52, 6, 30, 10, 14, 22, 6, 32, 4, 42, 6, 54, 14, 58, 30]
    d['Shell_Scallop'] = (64, 60, drop(12, 40, 52) + [
        ('fill', '@coralDark'), ('poly', *fan), ('rect', 24, 46, 16, 10), ('fill', '@coral'),
        ('poly', 32, 50, 9, 29, 13, 15, 23, 9, 32, 7, 41, 9, 51, 15, 55, 29), ('fill', '@sandLight', 0.6)]
        + [bar(32, 48, 32 + 22 * math.cos(math.radians(a)), 48 - 40 * math.sin(math.radians(a)) * 0.98, 3)
           for a in (30, 55, 80, 105, 130, 150)] + [('end',)])
    d['Shell_Cowrie'] = (60, 48, drop(8, 44, 40) + [
        ('fill', '@woodShade'), ('ellipse', 6, 6, 48, 36), ('fill', '@sandShade'), ('ellipse', 6, 4, 48, 34),
        ('fill', '@woodLight', 0.8), ('circle', 18, 14, 3), ('circle', 30, 10, 2.5), ('circle', 40, 16, 3),
        ('circle', 24, 24, 2.5), ('circle', 44, 26, 2), ('fill', '@pearl'), ('ellipse', 10, 28, 40, 8),
        ('fill', '@woodShade'), ('rect', 12, 31, 36, 2)] + shine(14, 8, 12, 5) + [('end',)])
    d['Shell_Nautilus'] = (60, 60, drop(10, 40, 52) + [
        ('fill', '@sandShade'), ('circle', 30, 30, 24), ('fill', '@pearl'), ('circle', 30, 29, 23),
        ('fill', '@coral')] + [arc(30, 29, 10, 23, a, a + 14) for a in range(-90, 200, 36)] + [
        ('fill', '@sandShade'), ('circle', 36, 32, 11), ('fill', '@pearl'), ('circle', 37, 32, 7),
        ('fill', '@coralDark'), ('circle', 38, 32, 3), ('end',)])
    d['Shell_Whelk'] = (48, 68, drop(8, 32, 60) + [
        ('fill', '@rockShade'), ('poly', 24, 2, 36, 20, 40, 44, 30, 62, 18, 62, 8, 44, 12, 20),
        ('fill', '@rockLight'), ('poly', 24, 5, 34, 21, 37, 43, 29, 58, 19, 58, 11, 43, 14, 21),
        ('fill', '@rock'), bar(14, 20, 34, 26, 3), bar(12, 32, 37, 38, 3), bar(11, 44, 36, 50, 3),
        ('fill', '@coral'), ('ellipse', 18, 40, 12, 18)] + shine(16, 12, 6, 10, 0.5) + [('end',)])
    # Footwear
    d['Buried_Boot'] = (64, 64, drop(8, 52) + [
        ('fill', '@woodShade'), ('poly', 16, 4, 36, 4, 36, 36, 56, 42, 58, 56, 10, 56, 12, 36),
        ('fill', '@wood'), ('poly', 18, 6, 34, 6, 34, 38, 54, 44, 55, 50, 12, 50, 14, 36),
        ('fill', '@ink', 0.8), ('rect', 10, 52, 48, 6), ('fill', '@woodShade'), ('rect', 16, 12, 18, 3),
        ('fill', '@rockLight'), ('circle', 30, 22, 1.6), ('circle', 30, 30, 1.6), ('end',)])
    d['Buried_Sandal'] = (64, 48, drop(6, 52, 38) + [
        ('fill', '@sandShade'), ('ellipse', 4, 20, 56, 20), ('fill', '@sand'), ('ellipse', 4, 18, 56, 18),
        ('fill', '@wood'), ('roundRect', 14, 12, 8, 16, 6), ('roundRect', 34, 10, 8, 18, 6),
        bar(18, 16, 40, 14, 5), ('fill', '@woodLight'), ('circle', 28, 15, 3), ('end',)])
    d['Buried_Wellington'] = (56, 68, drop(6, 46, 60) + [
        ('fill', '@kelpDark'), ('poly', 12, 4, 34, 4, 34, 40, 50, 46, 50, 62, 6, 62, 8, 40),
        ('fill', '@kelp'), ('poly', 14, 6, 32, 6, 32, 42, 48, 48, 48, 56, 8, 56, 10, 40),
        ('fill', '@ink', 0.85), ('rect', 6, 56, 44, 6), ('fill', '@kelpDark'), ('rect', 12, 4, 22, 6)]
        + shine(16, 12, 5, 20, 0.4) + [('end',)])
    d['Buried_Flipper'] = (60, 68, drop(6, 48, 60) + [
        ('fill', '@sea'), ('poly', 18, 4, 42, 4, 56, 58, 30, 64, 4, 58), ('fill', '@teal'),
        ('poly', 20, 6, 40, 6, 52, 56, 30, 60, 8, 56), ('fill', '@sea'), bar(24, 30, 18, 56, 2.5),
        bar(36, 30, 42, 56, 2.5), ('fill', '@rockShade'), ('roundRect', 18, 4, 24, 28, 12), ('end',)])
    # Pirate things
    d['Pirate_Hook'] = (56, 64, [
        ('fill', '@rockLight'), arc(24, 22, 9, 16, 150, 400, 16), ('fill', '@rock'),
        ('poly', 36, 22, 40, 22, 40, 40, 36, 40),
        ('fill', '@woodShade'), ('roundRect', 26, 38, 24, 24, 8), ('fill', '@wood'), ('roundRect', 26, 38, 24, 20, 8),
        ('fill', '@sunShade'), ('rect', 26, 38, 24, 4), ('fill', '@white', 0.6),
        ('poly', 14, 12, 20, 8, 22, 11, 16, 15),
        ('end',)])
    d['Pirate_EyePatch'] = (64, 44, [
        ('fill', '@abyss'), bar(2, 10, 62, 14, 3), ('fill', '@ink'), ('poly', 18, 12, 46, 12, 42, 32, 32, 38, 22, 32),
        ('fill', '@rockShade', 0.7), ('poly', 22, 15, 40, 15, 37, 26, 28, 30), ('fill', '@pearl'),
        ('ellipse', 27, 18, 10, 8), ('fill', '@ink'), ('circle', 29, 22, 1.6), ('circle', 35, 22, 1.6), ('end',)])
    d['Pirate_Compass'] = (60, 60, drop(10, 40, 52) + [
        ('fill', '@sunShade'), ('circle', 30, 30, 24), ('fill', '@sun'), ('circle', 30, 29, 22),
        ('fill', '@pearl'), ('circle', 30, 29, 17), ('fill', '@alert'), ('poly', 30, 13, 35, 29, 25, 29),
        ('fill', '@ink'), ('poly', 30, 45, 35, 29, 25, 29), ('fill', '@sunShade'), ('circle', 30, 29, 3),
        ('rect', 28, 3, 4, 5)] + shine(16, 12, 10, 5, 0.5) + [('end',)])
    d['Pirate_Map'] = (68, 56, drop(8, 52, 48) + [
        ('fill', '@sandShade'), ('poly', 6, 8, 62, 4, 60, 46, 8, 50), ('fill', '@sandLight'),
        ('poly', 9, 10, 59, 7, 57, 43, 11, 46), ('fill', '@woodLight'), ('rect', 16, 30, 4, 3),
        ('rect', 24, 26, 4, 3),
        ('rect', 32, 24, 4, 3), ('rect', 40, 20, 4, 3), ('fill', '@kelp', 0.7), ('ellipse', 12, 14, 16, 10),
        ('fill', '@alert'), bar(44, 12, 54, 22, 3.5), bar(54, 12, 44, 22, 3.5), ('fill', '@sandShade'),
        ('rect', 6, 8, 5, 42), ('end',)])
    d['Pirate_Parrot'] = (56, 68, [
        ('fill', '@woodShade'), ('rect', 4, 56, 48, 6), ('fill', '@coralDark'),
        ('poly', 24, 50, 30, 50, 32, 66, 22, 66),
        ('fill', '@alert'), ('ellipse', 14, 18, 28, 38), ('circle', 30, 16, 12), ('fill', '@shallow'),
        ('poly', 14, 30, 28, 26, 30, 50, 16, 48), ('fill', '@sun'), ('poly', 18, 40, 28, 40, 26, 48, 18, 46),
        ('fill', '@pearl'), ('circle', 34, 13, 5), ('fill', '@ink'), ('circle', 35, 13, 2.2), ('fill', '@rockLight'),
        ('poly', 40, 12, 50, 18, 42, 26), ('fill', '@ink'), ('poly', 42, 20, 46, 19, 42, 26), ('end',)])
    # Bones
    d['Skeleton_Skull'] = (56, 60, drop(10, 36, 52) + [
        ('fill', '@sandShade'), ('circle', 28, 24, 21), ('roundRect', 16, 34, 24, 20, 8), ('fill', '@pearl'),
        ('circle', 28, 23, 20), ('roundRect', 17, 33, 22, 18, 8), ('fill', '@ink'), ('ellipse', 15, 20, 11, 12),
        ('ellipse', 30, 20, 11, 12), ('poly', 28, 32, 31, 38, 25, 38), ('fill', '@sandShade'), ('rect', 21, 44, 2, 7),
        ('rect', 27, 44, 2, 7), ('rect', 33, 44, 2, 7)] + shine(16, 8, 12, 5, 0.6) + [('end',)])
    ribs = [('fill', '@sandShade'), ('roundRect', 28, 4, 8, 56, 6), ('fill', '@pearl'),
        ('roundRect', 29, 4, 6, 54, 6)]
    for i, y in enumerate((14, 26, 38)):
        ribs += [('fill', '@pearl'), arc(32, y + 16, 14 - i, 19 - i, 200, 265, 8), arc(32, y + 16, 14 - i,
            19 - i, 275, 340, 8)]
    d['Skeleton_Ribs'] = (64, 64, ribs + [('end',)])

    def bone(x0, y0, x1, y1, w=7, knob=6):
        return [('fill', '@sandShade'), bar(x0, y0 + 1, x1, y1 + 1, w), ('circle', x0 - 2, y0 - 2, knob),
                ('circle', x0 + 2, y0 + 3, knob), ('circle', x1 - 2, y1 - 2, knob), ('circle', x1 + 3, y1 + 2, knob),
                ('fill', '@pearl'), bar(x0, y0, x1, y1, w - 1.5), ('circle', x0 - 2, y0 - 3, knob - 1),
                ('circle', x0 + 2, y0 + 2, knob - 1), ('circle', x1 - 2, y1 - 3, knob - 1),
                ('circle', x1 + 3, y1 + 1, knob - 1)]
    d['Skeleton_Arm'] = (64, 56, bone(12, 44, 52, 12) + [('end',)])
    d['Skeleton_Leg'] = (56, 68, bone(16, 10, 40, 56, 9, 7) + [('end',)])
    # Toys
    d['Toy_Duck'] = (60, 56, drop(10, 42, 48) + [
        ('fill', '@sunShade'), ('ellipse', 6, 22, 46, 28), ('fill', '@sun'), ('ellipse', 6, 20, 46, 26),
        ('circle', 38, 16, 12), ('fill', '@coral'), ('poly', 46, 16, 58, 18, 46, 22), ('fill', '@ink'),
        ('circle', 40, 12, 2.2), ('fill', '@sunShade'), ('poly', 12, 30, 28, 28, 22, 38)]
        + shine(30, 6, 8, 4) + [('end',)])
    d['Toy_Boat'] = (64, 60, drop(8, 48, 52) + [
        ('fill', '@woodShade'), ('rect', 30, 6, 3, 38), ('fill', '@pearl'), ('poly', 34, 8, 54, 38, 34, 38),
        ('fill', '@surf'), ('poly', 29, 14, 29, 38, 12, 38), ('fill', '@coralDark'),
        ('poly', 4, 40, 60, 40, 50, 54, 12, 54),
        ('fill', '@coral'), ('poly', 4, 40, 60, 40, 56, 46, 8, 46), ('fill', '@alert'),
        ('poly', 33, 6, 42, 9, 33, 12),
        ('end',)])
    d['Toy_Robot'] = (52, 68, drop(8, 36, 60) + [
        ('fill', '@alert'), ('circle', 26, 4, 3), ('fill', '@rock'), ('rect', 25, 4, 2, 8), ('fill', '@rockShade'),
        ('roundRect', 12, 12, 28, 20, 6), ('roundRect', 8, 34, 36, 22, 6), ('rect', 12, 56, 8, 8),
        ('rect', 32, 56, 8, 8),
        ('fill', '@rockLight'), ('roundRect', 12, 10, 28, 20, 6), ('roundRect', 8, 32, 36, 22, 6),
        ('rect', 2, 36, 6, 14), ('rect', 44, 36, 6, 14), ('fill', '@teal'), ('circle', 20, 20, 4),
        ('circle', 32, 20, 4),
        ('fill', '@sun'), ('rect', 16, 38, 20, 6), ('fill', '@coral'), ('circle', 20, 48, 2.5),
        ('circle', 32, 48, 2.5),
        ('end',)])
    d['Toy_Yoyo'] = (52, 64, [
        ('fill', '@pearl'), ('rect', 25, 2, 2, 26), ('circle', 26, 4, 3), ('fill', '@coralDark'),
        ('circle', 26, 42, 20),
        ('fill', '@coral'), ('circle', 26, 40, 19), ('fill', '@coralDark'), ('circle', 26, 40, 11), ('fill', '@sun'),
        ('circle', 26, 40, 5)] + shine(14, 28, 10, 5, 0.5) + [('end',)])
    # Kitchen
    d['Kitchen_Kettle'] = (64, 60, drop(8, 48, 52) + [
        ('fill', '@rockShade'), arc(32, 22, 13, 17, 190, 350, 10), ('poly', 48, 32, 62, 18, 60, 16, 46, 26),
        ('ellipse', 8, 20, 48, 36), ('fill', '@rockLight'), ('ellipse', 8, 18, 48, 34), ('fill', '@rock'),
        ('rect', 8, 40, 48, 6), ('fill', '@rockShade'), ('ellipse', 24, 14, 16, 8), ('circle', 32, 12, 3)]
        + shine(14, 24, 12, 8, 0.6) + [('end',)])
    d['Kitchen_Teapot'] = (64, 56, drop(8, 48, 48) + [
        ('fill', '@sea'), arc(52, 30, 6, 11, -90, 90, 8), ('poly', 12, 32, 2, 18, 6, 16, 16, 26), ('fill', '@foam'),
        ('ellipse', 10, 16, 44, 34), ('fill', '@shallow'), ('rect', 12, 30, 40, 4), ('circle', 22, 24, 3),
        ('circle', 32, 22, 3), ('circle', 42, 24, 3), ('fill', '@foam'), ('ellipse', 20, 10, 24, 10),
        ('fill', '@sea'),
        ('circle', 32, 9, 3)] + shine(16, 20, 8, 10, 0.5) + [('end',)])
    d['Kitchen_Fork'] = (40, 68, [
        ('fill', '@rock'), ('roundRect', 16, 30, 8, 36, 8), ('fill', '@rockLight'), ('roundRect', 16, 28, 7, 36, 8),
        ('poly', 8, 24, 32, 24, 30, 32, 10, 32), ('rect', 8, 4, 4, 22), ('rect', 15, 2, 4, 24),
        ('rect', 21, 2, 4, 24),
        ('rect', 28, 4, 4, 22), ('fill', '@white', 0.6), ('rect', 17, 34, 2, 24), ('end',)])
    d['Kitchen_Sink'] = (68, 56, drop(6, 56, 48) + [
        ('fill', '@rock'), arc(44, 20, 5, 9, 180, 360, 10), ('rect', 48, 20, 5, 12), ('rect', 32, 18, 4, 14),
        ('fill', '@rockShade'), ('poly', 4, 26, 64, 26, 58, 50, 10, 50), ('fill', '@rockLight'),
        ('poly', 4, 26, 64, 26, 62, 32, 6, 32), ('fill', '@abyss', 0.6), ('ellipse', 14, 30, 40, 8),
        ('fill', '@ink'), ('circle', 34, 42, 2.5), ('fill', '@coral'), ('circle', 34, 17, 3), ('end',)])
    # The wreck
    d['Wreck_Bell'] = (56, 64, drop(8, 40, 56) + [
        ('fill', '@sunShade'), arc(28, 10, 4, 8, 180, 360, 8),
        ('poly', 16, 14, 40, 14, 44, 42, 52, 50, 4, 50, 12, 42),
        ('fill', '@sun'), ('poly', 18, 16, 38, 16, 41, 42, 48, 48, 8, 48, 15, 42), ('fill', '@sunShade'),
        ('rect', 6, 44, 44, 4), ('circle', 28, 54, 5)] + shine(20, 18, 6, 20, 0.5) + [('end',)])
    wheel = [('fill', '@woodShade')]
    for a in range(0, 360, 45):
        r = math.radians(a)
        wheel += [bar(32 + 6 * math.cos(r), 32 + 6 * math.sin(r), 32 + 30 * math.cos(r), 32 + 30 * math.sin(r), 5)]
    wheel += [('fill', '@wood'), arc(32, 32, 15, 22, 0, 360, 24),
        ('fill', '@woodLight'), arc(32, 32, 19, 22, 200, 290, 8),
              ('fill', '@sunShade'), ('circle', 32, 32, 7), ('fill', '@sun'), ('circle', 32, 31, 4)]
    d['Wreck_Wheel'] = (64, 64, wheel + [('end',)])
    d['Wreck_Lantern'] = (48, 68, drop(8, 32, 60) + [
        ('fill', '@rockShade'), arc(24, 12, 6, 10, 180, 360, 8), ('rect', 10, 10, 28, 6), ('rect', 8, 52, 32, 8),
        ('fill', '@sun', 0.35), ('circle', 24, 34, 20), ('fill', '@sunLight'), ('roundRect', 12, 16, 24, 36, 6),
        ('fill', '@sun'), ('ellipse', 18, 28, 12, 16), ('fill', '@white'), ('ellipse', 21, 32, 6, 8),
        ('fill', '@rockShade'),
        ('rect', 11, 16, 3, 36), ('rect', 34, 16, 3, 36), ('end',)])
    d['Wreck_Figurehead'] = (56, 68, drop(8, 40, 60) + [
        ('fill', '@woodShade'), ('poly', 12, 20, 20, 6, 36, 4, 44, 14, 44, 30, 50, 62, 8, 62, 16, 34),
        ('fill', '@woodLight'), ('circle', 30, 20, 12), ('poly', 20, 34, 40, 34, 46, 60, 14, 60), ('fill', '@wood'),
        ('poly', 18, 10, 30, 6, 40, 10, 34, 14, 22, 20, 16, 30), ('poly', 14, 44, 46, 44, 46, 48, 14, 48),
        ('fill', '@woodShade'), ('circle', 34, 19, 1.8), ('rect', 36, 26, 4, 2), ('end',)])
    d['Wreck_Telescope'] = (68, 44, [
        ('fill', '@sunShade'), ('poly', 4, 32, 24, 22, 28, 30, 8, 40), ('fill', '@woodShade'),
        ('poly', 22, 20, 46, 10, 50, 20, 26, 30), ('fill', '@sunShade'), ('poly', 44, 8, 62, 2, 66, 12, 48, 20),
        ('fill', '@sun'), ('poly', 5, 31, 23, 23, 25, 26, 7, 34), ('poly', 45, 9, 61, 4, 62, 7, 46, 13),
        ('fill', '@surf'), ('ellipse', 60, 2, 6, 10), ('fill', '@wood'), ('poly', 24, 21, 45, 12, 46, 15, 25, 24),
        ('end',)])
    # Arms
    d['Arms_Cutlass'] = (64, 64, [
        ('fill', '@rockLight'), arc(4, 62, 46, 54, -80, -20, 10),
        ('fill', '@white', 0.7), arc(4, 62, 51, 53, -75, -30, 8),
        ('fill', '@sunShade'), arc(14, 50, 6, 10, 90, 270, 8), ('fill', '@sun'), bar(8, 40, 22, 52, 5),
        ('fill', '@woodShade'), bar(8, 56, 14, 62, 6), ('end',)])
    d['Arms_Pistol'] = (68, 48, [
        ('fill', '@rockShade'), ('roundRect', 22, 8, 44, 9, 4), ('fill', '@rock'), ('rect', 24, 9, 40, 3),
        ('fill', '@woodShade'), ('poly', 8, 40, 18, 14, 40, 14, 40, 20, 26, 22, 20, 44), ('fill', '@wood'),
        ('poly', 10, 38, 19, 15, 38, 15, 38, 18, 24, 20, 18, 40), ('fill', '@sun'), ('circle', 12, 40, 4),
        arc(30, 24, 4, 6, 0, 180, 8), ('fill', '@rock'), ('poly', 22, 6, 28, 2, 30, 8), ('end',)])
    d['Arms_Cannonball'] = (48, 48, drop(8, 32, 40) + [
        ('fill', '@abyss'), ('circle', 24, 23, 19), ('fill', '@rockShade'), ('circle', 23, 21, 17)]
        + shine(12, 9, 10, 6, 0.45) + [('end',)])
    d['Arms_Trident'] = (48, 72, [
        ('fill', '@sunShade'), ('rect', 22, 20, 5, 50), ('fill', '@sun'), ('rect', 22, 20, 3, 50),
        ('poly', 6, 24, 42, 24, 40, 30, 8, 30), ('poly', 6, 26, 10, 26, 10, 8, 6, 2),
        ('poly', 38, 26, 42, 26, 42, 2, 38, 8),
        ('poly', 22, 22, 27, 22, 27, 6, 24.5, 0, 22, 6), ('fill', '@coral'), ('circle', 24.5, 36, 3), ('end',)])
    # Time
    d['Time_Pocketwatch'] = (56, 64, [
        ('fill', '@sunShade'), arc(28, 8, 4, 7, 180, 360, 8), ('rect', 25, 8, 6, 6), ('circle', 28, 38, 22),
        ('fill', '@sun'), ('circle', 28, 37, 21), ('fill', '@pearl'), ('circle', 28, 37, 16), ('fill', '@ink'),
        bar(28, 37, 28, 26, 2.5), bar(28, 37, 36, 41, 2.5), ('fill', '@sandShade')]
        + [('circle', 28 + 13 * math.cos(math.radians(a)), 37 + 13 * math.sin(math.radians(a)), 1.4)
           for a in range(0, 360, 30)] + shine(14, 20, 10, 5, 0.5) + [('end',)])
    d['Time_Hourglass'] = (48, 68, [
        ('fill', '@woodShade'), ('rect', 6, 2, 36, 8), ('rect', 6, 58, 36, 8), ('rect', 8, 8, 4, 52),
        ('rect', 36, 8, 4, 52),
        ('fill', '@surf', 0.5), ('poly', 12, 10, 36, 10, 26, 34, 36, 58, 12, 58, 22, 34), ('fill', '@sand'),
        ('poly', 17, 20, 31, 20, 25, 32, 23, 32), ('poly', 24, 36, 34, 58, 14, 58), ('fill', '@wood'),
        ('rect', 6, 2, 36, 4), ('rect', 6, 58, 36, 4), ('end',)])
    d['Time_Sundial'] = (64, 52, drop(4, 56, 44) + [
        ('fill', '@sandShade'), ('ellipse', 4, 20, 56, 26), ('fill', '@sand'), ('ellipse', 4, 16, 56, 26),
        ('fill', '@sandShade')] + [bar(32, 29, 32 + 22 * math.cos(math.radians(a)),
        29 + 10 * math.sin(math.radians(a)), 1.6)
                                   for a in range(180, 361, 30)] + [
        ('fill', '@sand'), ('ellipse', 14, 22, 36, 14), ('fill', '@rockShade'), ('poly', 32, 29, 32, 6, 48, 29),
        ('fill', '@rock'), ('poly', 32, 29, 32, 10, 44, 29), ('end',)])
    d['Time_Chronometer'] = (64, 56, drop(6, 52, 48) + [
        ('fill', '@woodShade'), ('roundRect', 6, 10, 52, 42, 8), ('fill', '@wood'), ('roundRect', 6, 8, 52, 40, 8),
        ('fill', '@sunShade'), ('circle', 32, 28, 16), ('fill', '@pearl'), ('circle', 32, 28, 13), ('fill', '@ink'),
        bar(32, 28, 32, 19, 2), bar(32, 28, 39, 31, 2), ('fill', '@sun'), ('rect', 28, 2, 8, 7),
        ('fill', '@woodLight'),
        ('rect', 10, 10, 44, 3), ('end',)])
    # Music
    d['Music_Trumpet'] = (68, 44, [
        ('fill', '@sunShade'), ('rect', 4, 18, 44, 6), ('poly', 46, 14, 64, 2, 66, 40, 46, 28),
        ('rect', 14, 26, 26, 10),
        ('fill', '@sun'), ('rect', 4, 18, 44, 4), ('poly', 46, 15, 62, 5, 63, 20, 46, 20), ('fill', '@abyss', 0.6),
        ('ellipse', 58, 6, 8, 30), ('fill', '@sunShade'), ('rect', 2, 16, 4, 10), ('fill', '@sunLight'),
        ('rect', 18, 10, 4, 8), ('rect', 26, 10, 4, 8), ('rect', 34, 10, 4, 8), ('end',)])
    d['Music_Violin'] = (48, 72, [
        ('fill', '@woodShade'), ('rect', 22, 2, 5, 30), ('ellipse', 20, 0, 9, 7), ('fill', '@coralDark'),
        ('ellipse', 10, 26, 28, 20), ('ellipse', 6, 40, 36, 28), ('fill', '@coral'), ('ellipse', 11, 26, 26, 18),
        ('ellipse', 7, 40, 34, 26), ('fill', '@coralDark'), ('rect', 14, 44, 3, 10), ('rect', 31, 44, 3, 10),
        ('fill', '@ink'), ('rect', 22, 24, 4, 38), ('fill', '@pearl', 0.8), ('rect', 23, 10, 1, 52),
        ('rect', 25, 10, 1, 52), ('end',)])
    harp = [('fill', '@sunShade'), ('rect', 8, 6, 6, 58), ('rect', 8, 58, 44, 6), ('fill', '@sun'),
            arc(14, 58, 36, 44, -88, -8, 12), ('rect', 8, 6, 4, 56), ('fill', '@pearl', 0.9)]
    for i in range(6):
        x = 16 + i * 6
        top = 58 - math.sqrt(max(0, 40 ** 2 - (x - 14) ** 2))
        harp += [('rect', x, top + 2, 1.2, 56 - top)]
    d['Music_Harp'] = (56, 68, harp + [('end',)])
    d['Music_Drum'] = (60, 64, drop(8, 44, 56) + [
        ('fill', '@coralDark'), ('rect', 8, 22, 44, 30), ('ellipse', 8, 44, 44, 14), ('fill', '@coral'),
        ('rect', 8, 20, 44, 28), ('fill', '@sun'),
        ('poly', 8, 24, 14, 24, 22, 44, 30, 24, 38, 44, 46, 24, 52, 24, 52, 26,
                                                    46, 28, 38, 48, 30, 28, 22, 48, 14, 28, 8, 28),
        ('fill', '@sandShade'), ('ellipse', 8, 14, 44, 14), ('fill', '@pearl'), ('ellipse', 10, 14, 40, 11),
        ('fill', '@woodShade'), bar(20, 16, 8, 2, 3), bar(40, 16, 52, 2, 3), ('end',)])
    # Science
    d['Science_Sextant'] = (64, 64, [
        ('fill', '@sunShade'), arc(32, 6, 46, 54, 55, 125, 12), bar(32, 6, 8, 52, 4), bar(32, 6, 56, 52, 4),
        bar(32, 6, 40, 48, 3), ('fill', '@sun'), arc(32, 6, 48, 52, 58, 122, 12), ('fill', '@surf'),
        ('rect', 26, 2, 12, 10), ('fill', '@rockShade'), ('rect', 36, 20, 16, 6), ('fill', '@woodShade'),
        ('roundRect', 44, 30, 8, 16, 4), ('end',)])
    d['Science_Barometer'] = (52, 68, [
        ('fill', '@woodShade'), ('roundRect', 14, 2, 24, 30, 12), ('circle', 26, 44, 22), ('fill', '@wood'),
        ('circle', 26, 43, 21), ('roundRect', 15, 2, 22, 28, 11), ('fill', '@pearl'), ('circle', 26, 43, 15),
        ('fill', '@sandShade'), arc(26, 43, 10, 13, 150, 390, 12), ('fill', '@alert'), bar(26, 43, 34, 34, 2.5),
        ('fill', '@ink'), ('circle', 26, 43, 2.5), ('fill', '@rockLight'), ('circle', 26, 14, 5), ('end',)])
    d['Science_Microscope'] = (56, 68, drop(8, 40, 60) + [
        ('fill', '@rockShade'), ('roundRect', 8, 54, 40, 8, 4), arc(28, 36, 12, 18, -60, 90, 10),
        ('rect', 12, 40, 24, 4),
        ('fill', '@rockLight'), bar(22, 6, 30, 34, 10), ('fill', '@rock'), bar(21, 4, 24, 12, 12), ('fill', '@ink'),
        ('rect', 26, 34, 6, 4), ('fill', '@surf'), ('circle', 20, 48, 3), ('end',)])
    globe = [('fill', '@sunShade'), arc(28, 28, 24, 28, 40, 300, 14), ('rect', 24, 54, 8, 6), ('rect', 14, 60, 28, 6),
             ('fill', '@sea'), ('circle', 28, 28, 21), ('fill', '@shallow'), ('circle', 27, 27, 20),
             ('fill', '@kelp'),
             ('poly', 14, 16, 26, 12, 30, 22, 22, 30, 16, 26), ('poly', 32, 30, 42, 28, 40, 42, 32, 44),
             ('poly', 30, 10, 38, 10, 36, 14)] + shine(14, 12, 10, 6, 0.5)
    d['Science_Globe'] = (56, 68, globe + [('end',)])
    # Greek pottery and bronze
    d['Greek_Amphora'] = (48, 72, drop(8, 32, 64) + [
        ('fill', '@coralDark'), arc(12, 18, 4, 8, 90, 270, 8), arc(36, 18, 4, 8, -90, 90, 8), ('rect', 18, 4, 12, 14),
        ('ellipse', 8, 14, 32, 44), ('poly', 18, 54, 30, 54, 28, 66, 20, 66), ('fill', '@coral'),
        ('ellipse', 9, 14, 30, 42), ('rect', 19, 4, 10, 14), ('fill', '@ink'), ('rect', 9, 30, 30, 8),
        ('fill', '@coral'),
        ('rect', 12, 32, 3, 4), ('rect', 20, 32, 3, 4), ('rect', 28, 32, 3, 4), ('fill', '@ink'),
        ('rect', 16, 2, 16, 3),
        ('end',)])
    vase = drop(8, 40, 56) + [('fill', '@sandShade'),
        ('poly', 14, 4, 34, 4, 30, 14, 44, 30, 34, 58, 14, 58, 4, 30, 18, 14),
                              ('fill', '@pearl'),
                              ('poly', 16, 6, 32, 6, 28, 15, 41, 30, 32, 55, 16, 55, 7, 30, 20, 15),
                              ('fill', '@sea'), ('rect', 6, 26, 36, 3), ('rect', 8, 38, 32, 3)]
    for i in range(4):
        x = 10 + i * 8
        vase += [('rect', x, 30, 2, 7), ('rect', x, 30, 6, 2), ('rect', x + 4, 30, 2, 5)]
    d['Greek_Vase'] = (48, 64, vase + [('end',)])
    d['Greek_Urn'] = (52, 68, drop(8, 36, 60) + [
        ('fill', '@sunShade'), ('ellipse', 16, 2, 20, 10), ('rect', 12, 8, 28, 6), ('ellipse', 4, 12, 44, 40),
        ('rect', 18, 48, 16, 10), ('rect', 12, 56, 28, 6), ('fill', '@sun'), ('ellipse', 6, 12, 40, 36),
        ('fill', '@sunShade'), ('rect', 6, 28, 40, 4), arc(4, 24, 3, 7, 90, 270, 6), arc(48, 24, 3, 7, -90, 90, 6)]
        + shine(12, 16, 8, 12, 0.4) + [('end',)])
    lyre = [('fill', '@sunShade'), arc(14, 38, 8, 14, 90, 300, 10), arc(38, 38, 8, 14, 240, 450, 10),
            ('rect', 10, 8, 32, 5), ('roundRect', 12, 50, 28, 12, 6), ('fill', '@pearl', 0.9)]
    for x in (19, 24, 29, 34):
        lyre += [('rect', x, 12, 1.2, 40)]
    d['Greek_Lyre'] = (52, 68, lyre + [('fill', '@sun'), ('rect', 10, 8, 32, 2), ('end',)])
    d['Greek_Helmet'] = (64, 64, drop(12, 40, 56) + [
        ('fill', '@coralDark'), ('poly', 16, 14, 30, 0, 50, 4, 58, 16, 40, 12), ('fill', '@coral'),
        ('poly', 18, 13, 30, 3, 48, 6, 54, 14, 40, 10), ('fill', '@sunShade'),
        ('poly', 12, 30, 16, 14, 32, 8, 48, 14, 52, 30, 50, 56, 38, 56, 38, 36, 26, 36, 26, 56, 14, 56),
        ('fill', '@sun'),
        ('poly', 15, 30, 18, 16, 32, 11, 46, 16, 49, 30, 47, 52, 41, 52, 41, 33, 23, 33, 23, 52, 17, 52),
        ('fill', '@ink'), ('rect', 26, 36, 12, 20), ('poly', 22, 26, 30, 24, 30, 30, 22, 30),
        ('poly', 34, 24, 42, 26, 42, 30, 34, 30), ('end',)])
    # Fossils, on stone
    slab = [('fill', '@rockShade'), ('poly', 4, 16, 14, 4, 52, 6, 60, 20, 56, 50, 10, 54), ('fill', '@rock'),
            ('poly', 6, 16, 15, 7, 50, 9, 57, 20, 53, 47, 12, 50)]
    d['Fossil_Ammonite'] = (60, 60, [('fill', '@sandShade'), ('circle', 30, 30, 26), ('fill', '@sand'),
        ('circle', 30, 29, 25),
                                     ('fill', '@sandShade')] + [arc(30, 29, 12 + (a % 72) / 18, 24, a, a + 10)
                                                                for a in range(0, 360, 24)] + [
        ('fill', '@sandShade'), ('circle', 33, 31, 12), ('fill', '@sand'), ('circle', 33, 31, 9),
        ('fill', '@sandShade'),
        ('circle', 34, 31, 5), ('fill', '@sand'), ('circle', 34, 31, 2.5), ('end',)])
    trilo = slab + [('fill', '@sandShade'), ('ellipse', 18, 10, 26, 38), ('fill', '@sand'),
        ('ellipse', 19, 10, 24, 36)]
    for i in range(6):
        trilo += [('fill', '@sandShade'), ('rect', 20, 18 + i * 4.6, 22, 1.6)]
    trilo += [('fill', '@sandShade'), ('rect', 29, 18, 4, 26), ('ellipse', 20, 10, 22, 9)]
    d['Fossil_Trilobite'] = (64, 58, trilo + [('end',)])
    d['Fossil_Tooth'] = (52, 64, drop(10, 32, 56) + [
        ('fill', '@sandShade'), ('poly', 6, 10, 26, 4, 46, 10, 40, 20, 26, 60, 12, 20), ('fill', '@pearl'),
        ('poly', 12, 18, 26, 14, 40, 18, 26, 56), ('fill', '@woodShade'),
        ('poly', 6, 10, 26, 4, 46, 10, 40, 18, 26, 14, 12, 18),
        ('fill', '@white', 0.7), ('poly', 16, 20, 22, 20, 24, 40), ('end',)])
    fern = slab + [('fill', '@kelpDark'), bar(16, 46, 46, 12, 2.5)]
    for i in range(1, 7):
        t = i / 7
        x, y = 16 + 30 * t, 46 - 34 * t
        fern += [bar(x, y, x - 10 + 3 * t, y - 6, 2.5), bar(x, y, x + 6, y + 8 - 3 * t, 2.5)]
    d['Fossil_Fern'] = (64, 58, fern + [('end',)])
    # The Mayan ruins
    d['Mayan_Mask'] = (60, 64, drop(10, 40, 56) + [
        ('fill', '@kelpDark'), ('poly', 8, 10, 52, 10, 54, 34, 44, 56, 16, 56, 6, 34), ('fill', '@kelp'),
        ('poly', 10, 10, 50, 10, 51, 33, 42, 53, 18, 53, 9, 33), ('fill', '@sun'), ('rect', 8, 8, 44, 6),
        ('fill', '@ink'), ('poly', 14, 24, 26, 22, 26, 28, 14, 28), ('poly', 34, 22, 46, 24, 46, 28, 34, 28),
        ('rect', 22, 42, 16, 4), ('fill', '@kelpDark'), ('poly', 28, 28, 32, 28, 34, 38, 26, 38), ('fill', '@sun'),
        ('circle', 8, 30, 4), ('circle', 52, 30, 4), ('end',)])
    cal = [('fill', '@sandShade'), ('circle', 30, 31, 27), ('fill', '@sand'), ('circle', 30, 30, 26),
        ('fill', '@sandShade'),
           arc(30, 30, 19, 21, 0, 360, 24), arc(30, 30, 10, 12, 0, 360, 18)]
    for a in range(0, 360, 30):
        r = math.radians(a)
        cal += [('rect', 30 + 23 * math.cos(r) - 2, 30 + 23 * math.sin(r) - 2, 4, 4)]
    cal += [('fill', '@coralDark'), ('circle', 30, 30, 7), ('fill', '@ink'), ('circle', 28, 28, 1.5),
        ('circle', 33, 28, 1.5)]
    d['Mayan_Calendar'] = (60, 60, cal + [('end',)])
    d['Mayan_Idol'] = (48, 68, drop(6, 36, 60) + [
        ('fill', '@woodShade'), ('rect', 8, 52, 32, 10), ('rect', 12, 24, 24, 30), ('rect', 10, 4, 28, 22),
        ('fill', '@sandShade'), ('rect', 8, 52, 32, 7), ('rect', 12, 24, 24, 27), ('rect', 10, 4, 28, 19),
        ('fill', '@sun'), ('rect', 6, 2, 36, 5), ('fill', '@ink'), ('rect', 15, 12, 6, 4), ('rect', 27, 12, 6, 4),
        ('rect', 19, 18, 10, 2), ('fill', '@woodShade'), ('rect', 16, 30, 16, 3), ('rect', 16, 38, 16, 3),
        ('fill', '@kelp'), ('circle', 24, 46, 3), ('end',)])
    d['Mayan_Dagger'] = (48, 72, [
        ('fill', '@abyss'), ('poly', 24, 2, 34, 22, 32, 42, 16, 42, 14, 22), ('fill', '@violetShade'),
        ('poly', 24, 4, 30, 22, 28, 40, 24, 40), ('fill', '@sun'), ('rect', 10, 42, 28, 6), ('fill', '@coralDark'),
        ('roundRect', 18, 46, 12, 22, 6), ('fill', '@sun'), ('rect', 18, 54, 12, 3), ('circle', 24, 68, 4),
        ('fill', '@white', 0.5), ('poly', 22, 10, 24, 8, 22, 30), ('end',)])
    glyph = [('fill', '@rockShade'), ('roundRect', 4, 6, 56, 52, 8), ('fill', '@sandShade'),
        ('roundRect', 4, 4, 56, 52, 8),
             ('fill', '@woodShade'), ('roundRect', 12, 12, 40, 36, 10), ('fill', '@sandShade'),
             ('roundRect', 16, 16, 32, 28, 8),
             ('fill', '@woodShade'), ('circle', 26, 26, 4), ('rect', 34, 22, 8, 8), ('rect', 20, 36, 24, 4),
             ('fill', '@kelp'), ('circle', 26, 26, 2)]
    d['Mayan_Glyph'] = (64, 60, glyph + [('end',)])
    # Royal treasures
    d['Royal_KingCrown'] = (64, 52, drop(8, 48, 44) + [
        ('fill', '@sunShade'), ('poly', 6, 12, 18, 24, 32, 6, 46, 24, 58, 12, 56, 44, 8, 44), ('fill', '@sun'),
        ('poly', 8, 16, 18, 27, 32, 10, 46, 27, 56, 16, 54, 40, 10, 40), ('fill', '@sunShade'),
        ('rect', 8, 34, 48, 8),
        ('fill', '@alert'), ('circle', 32, 37, 4), ('fill', '@shallow'), ('circle', 18, 37, 3), ('circle', 46, 37, 3),
        ('fill', '@sunLight'), ('circle', 6, 12, 3), ('circle', 32, 6, 3), ('circle', 58, 12, 3), ('end',)])
    d['Royal_QueenCrown'] = (60, 52, drop(8, 44, 44) + [
        ('fill', '@sunShade'), arc(30, 40, 16, 22, 180, 360, 14), ('rect', 6, 34, 48, 10), ('fill', '@sun'),
        arc(30, 40, 18, 21, 185, 355, 12), ('rect', 8, 34, 44, 7), ('fill', '@pearl')]
        + [('circle', 30 + 19.5 * math.cos(math.radians(a)), 40 + 19.5 * math.sin(math.radians(a)), 3)
           for a in range(195, 350, 25)] + [('fill', '@violet'), ('circle', 30, 37, 4), ('fill', '@coral'),
                                            ('circle', 16, 38, 2.5), ('circle', 44, 38, 2.5), ('end',)])
    d['Royal_Sceptre'] = (44, 72, [
        ('fill', '@sunShade'), ('rect', 19, 20, 7, 48), ('fill', '@sun'), ('rect', 19, 20, 4, 48),
        ('fill', '@sunShade'),
        ('rect', 15, 62, 14, 6), ('rect', 15, 34, 14, 4), ('fill', '@sun'), ('circle', 22, 12, 10),
        ('fill', '@alert'),
        ('circle', 22, 12, 5), ('fill', '@white', 0.7), ('circle', 20, 10, 1.6), ('end',)])
    d['Royal_Orb'] = (52, 60, drop(8, 36, 52) + [
        ('fill', '@sunShade'), ('rect', 23, 2, 6, 18), ('rect', 17, 6, 18, 5), ('circle', 26, 34, 19),
        ('fill', '@sun'),
        ('circle', 26, 33, 18), ('rect', 24, 3, 4, 16), ('fill', '@sunShade'), ('rect', 8, 31, 36, 4),
        ('rect', 24, 15, 4, 36),
        ('fill', '@alert'), ('circle', 26, 33, 4)] + shine(14, 22, 8, 6, 0.5) + [('end',)])
    d['Royal_Ring'] = (52, 56, drop(8, 36, 48) + [
        ('fill', '@sunShade'), arc(26, 32, 13, 19, 0, 360, 24), ('fill', '@sun'), arc(26, 31, 14, 18, 0, 360, 24),
        ('fill', '@sunShade'), ('poly', 16, 12, 36, 12, 32, 18, 20, 18), ('fill', '@surf'),
        ('poly', 18, 6, 34, 6, 38, 12, 26, 22, 14, 12),
        ('fill', '@foam'), ('poly', 20, 7, 30, 7, 26, 12, 18, 12), ('end',)])
    # The mermaid's things
    comb = [('fill', '@coralDark'), ('roundRect', 4, 10, 56, 16, 8), ('fill', '@coral'),
        ('roundRect', 4, 8, 56, 14, 8)]
    for i in range(10):
        comb += [('fill', '@pearl'), ('roundRect', 8 + i * 5, 20, 3, 20, 2)]
    comb += [('fill', '@pearl'), ('circle', 16, 14, 3), ('circle', 32, 13, 3), ('circle', 48, 14, 3)]
    d['Mermaid_Comb'] = (64, 44, comb + [('end',)])
    d['Mermaid_Mirror'] = (48, 72, [
        ('fill', '@coralDark'), ('roundRect', 20, 40, 8, 30, 6), ('ellipse', 4, 2, 40, 46), ('fill', '@coral'),
        ('roundRect', 20, 40, 7, 28, 6), ('ellipse', 5, 2, 38, 44), ('fill', '@surf'), ('ellipse', 10, 8, 28, 32),
        ('fill', '@white', 0.8), ('poly', 14, 22, 22, 10, 26, 12, 16, 28), ('fill', '@pearl'), ('circle', 24, 3, 4),
        ('end',)])
    d['Mermaid_Tiara'] = (64, 44, [
        ('fill', '@sunShade'), arc(32, 60, 26, 30, 200, 340, 14), ('fill', '@coral'),
        ('poly', 32, 6, 42, 24, 32, 28, 22, 24), ('fill', '@coralDark'), ('poly', 32, 8, 34, 26, 30, 26),
        ('fill', '@pearl'), ('circle', 14, 36, 4), ('circle', 50, 36, 4), ('circle', 20, 30, 3.5),
        ('circle', 44, 30, 3.5),
        ('fill', '@teal'), ('circle', 32, 20, 3), ('end',)])
    d['Mermaid_Locket'] = (52, 64, [
        ('fill', '@sunShade'), arc(26, 14, 10, 12, 180, 360, 12), ('rect', 14, 12, 2, 10), ('rect', 36, 12, 2, 10),
        ('poly', 26, 58, 6, 36, 6, 28, 14, 22, 26, 28, 38, 22, 46, 28, 46, 36), ('fill', '@sun'),
        ('poly', 26, 54, 9, 35, 9, 29, 15, 25, 26, 31, 37, 25, 43, 29, 43, 35), ('fill', '@coral'),
        ('circle', 26, 38, 5),
        ('fill', '@white', 0.7), ('circle', 16, 30, 2), ('end',)])
    # Atlantis, larger finds that lie still
    gear = [('fill', '@sea'), star_points(36, 36, 24, 32, 10, -90 + 9),
        ('fill', '@teal'), star_points(36, 35, 23, 30, 10, -90 + 9),
            ('fill', '@sea'), ('circle', 36, 35, 16), ('fill', '@surf'), ('circle', 36, 35, 12), ('fill', '@sea'),
            ('circle', 36, 35, 5)]
    d['Atlantis_Gear'] = (72, 72, gear + [('end',)])
    d['Atlantis_Lens'] = (72, 72, [
        ('fill', '@teal', 0.25), ('circle', 36, 36, 34), ('fill', '@sunShade'), ('circle', 36, 37, 26),
        ('fill', '@sun'),
        ('circle', 36, 36, 25), ('fill', '@surf'), ('circle', 36, 36, 19), ('fill', '@foam', 0.8),
        ('poly', 24, 30, 34, 20, 38, 22, 26, 34), ('fill', '@teal'), ('circle', 36, 36, 5), ('end',)])
    d['Atlantis_Core'] = (72, 72, [
        ('fill', '@teal', 0.3), ('circle', 36, 36, 34), ('fill', '@teal'), ('circle', 36, 36, 18), ('fill', '@surf'),
        ('circle', 36, 35, 12), ('fill', '@white'), ('circle', 33, 32, 5), ('fill', '@rockShade'),
        arc(36, 36, 20, 24, 200, 340, 12), arc(36, 36, 20, 24, 20, 160, 12), ('rect', 33, 6, 6, 12),
        ('rect', 33, 54, 6, 12),
        ('end',)])
    tablet = [('fill', '@rockShade'), ('roundRect', 8, 4, 56, 66, 10), ('fill', '@rock'),
        ('roundRect', 8, 2, 56, 64, 10),
              ('fill', '@teal')]
    for i, w in enumerate((36, 28, 40, 20, 32)):
        tablet += [('roundRect', 18, 12 + i * 10, w, 4, 4)]
    tablet += [('fill', '@surf', 0.5), ('roundRect', 12, 6, 10, 4, 4)]
    d['Atlantis_Tablet'] = (72, 72, tablet + [('end',)])
    d['LabrynthCrystalLoot'] = (72, 80, [
        ('fill', '@violet', 0.25), ('circle', 36, 44, 34), ('fill', '@violetShade'),
        ('poly', 36, 2, 52, 30, 44, 76, 28, 76, 20, 30),
        ('fill', '@violet'), ('poly', 36, 4, 36, 74, 28, 74, 22, 30), ('fill', '@surf'),
        ('poly', 36, 4, 50, 30, 36, 36),
        ('fill', '@foam', 0.9), ('poly', 30, 24, 34, 14, 34, 40), ('fill', '@violetShade'),
        ('poly', 14, 50, 22, 40, 26, 76, 16, 76),
        ('poly', 58, 52, 50, 44, 46, 76, 56, 76), ('fill', '@violet'),
        ('poly', 15, 51, 22, 42, 24, 74, 17, 74), ('end',)])
    # Alien and future finds
    d['Alien_Skull'] = (56, 64, drop(12, 32, 56) + [
        ('fill', '@rockLight'), ('ellipse', 4, 2, 48, 40), ('poly', 12, 30, 44, 30, 34, 58, 22, 58),
        ('fill', '@foam'),
        ('ellipse', 5, 2, 46, 38), ('poly', 13, 30, 43, 30, 33, 56, 23, 56), ('fill', '@ink'),
        ('poly', 10, 24, 22, 26, 24, 40, 14, 36), ('poly', 46, 24, 34, 26, 32, 40, 42, 36), ('fill', '@teal', 0.6),
        ('circle', 18, 31, 2.5), ('circle', 38, 31, 2.5), ('fill', '@rock'), ('rect', 25, 50, 6, 2)] + [('end',)])
    d['Alien_Ray'] = (68, 48, [
        ('fill', '@violetShade'), ('poly', 8, 44, 14, 22, 26, 22, 20, 44), ('fill', '@violet'),
        ('poly', 10, 42, 15, 24, 24, 24, 19, 42),
        ('fill', '@rockShade'), ('roundRect', 6, 12, 40, 16, 10), ('fill', '@rockLight'),
        ('roundRect', 6, 10, 40, 15, 10),
        ('fill', '@teal'), ('rect', 44, 14, 14, 7), ('circle', 60, 17.5, 6), ('fill', '@foam'),
        ('circle', 60, 17.5, 3),
        ('fill', '@teal'), ('circle', 16, 17, 3), ('circle', 26, 17, 3), ('end',)])
    d['Alien_Orb'] = (60, 60, [
        ('fill', '@violet', 0.3), ('circle', 30, 30, 28), ('fill', '@violetShade'), ('circle', 30, 30, 18),
        ('fill', '@violet'),
        ('circle', 29, 29, 16), ('fill', '@teal'), arc(30, 30, 22, 25, 150, 390, 16), ('fill', '@foam', 0.8),
        ('circle', 23, 23, 5), ('end',)])
    d['Alien_Egg'] = (48, 64, drop(8, 32, 56) + [
        ('fill', '@kelpDark'), ('ellipse', 6, 4, 36, 54), ('fill', '@kelp'), ('ellipse', 7, 4, 34, 51),
        ('fill', '@violet'),
        ('circle', 18, 18, 4), ('circle', 30, 28, 5), ('circle', 16, 38, 3), ('circle', 32, 44, 3.5),
        ('circle', 26, 12, 2.5)]
        + shine(12, 10, 6, 12, 0.4) + [('end',)])
    d['Future_Phone'] = (44, 68, [
        ('fill', '@ink'), ('roundRect', 6, 4, 32, 62, 10), ('fill', '@rockShade'), ('roundRect', 6, 2, 32, 62, 10),
        ('fill', '@surf'), ('roundRect', 9, 8, 26, 46, 4), ('fill', '@teal'), ('rect', 12, 12, 8, 8),
        ('rect', 24, 12, 8, 8),
        ('rect', 12, 24, 8, 8), ('fill', '@coral'), ('rect', 24, 24, 8, 8), ('fill', '@foam', 0.6),
        ('poly', 9, 30, 24, 8, 30, 8, 9, 40), ('fill', '@rock'), ('roundRect', 17, 57, 10, 4, 4), ('end',)])
    d['Future_Visor'] = (68, 40, [
        ('fill', '@rock'), ('roundRect', 2, 8, 64, 26, 24), ('fill', '@rockLight'), ('roundRect', 2, 6, 64, 24, 22),
        ('fill', '@deep'), ('roundRect', 8, 11, 52, 14, 14), ('fill', '@teal'), ('roundRect', 10, 13, 48, 10, 10),
        ('fill', '@foam', 0.8), ('roundRect', 14, 14, 18, 3, 3), ('end',)])
    d['Future_Drone'] = (68, 52, drop(14, 40, 44) + [
        ('fill', '@rockShade'), bar(14, 14, 54, 34, 4), bar(54, 14, 14, 34, 4), ('fill', '@surf', 0.7),
        ('ellipse', 2, 10, 24, 7), ('ellipse', 42, 10, 24, 7), ('ellipse', 2, 30, 24, 7), ('ellipse', 42, 30, 24, 7),
        ('fill', '@rockShade'), ('circle', 14, 13, 3), ('circle', 54, 13, 3), ('circle', 14, 33, 3),
        ('circle', 54, 33, 3),
        ('fill', '@rockLight'), ('roundRect', 22, 16, 24, 16, 10), ('fill', '@alert'), ('circle', 34, 24, 3),
        ('end',)])
    d['Future_Battery'] = (44, 68, [
        ('fill', '@rockShade'), ('rect', 16, 2, 12, 6), ('roundRect', 6, 6, 32, 60, 8), ('fill', '@rockLight'),
        ('roundRect', 6, 6, 30, 58, 8), ('fill', '@abyss'), ('roundRect', 10, 12, 22, 48, 4), ('fill', '@kelp'),
        ('rect', 12, 44, 18, 14), ('rect', 12, 30, 18, 12), ('fill', '@kelp', 0.5), ('rect', 12, 16, 18, 12),
        ('fill', '@foam'), ('rect', 19, 33, 4, 8), ('rect', 17, 35, 8, 4), ('end',)])
    # The abyss
    d['Abyss_Eye'] = (60, 56, [
        ('fill', '@sandShade'), ('circle', 30, 29, 24), ('fill', '@pearl'), ('circle', 30, 28, 23),
        ('fill', '@alert', 0.8),
        bar(8, 22, 18, 26, 1.5), bar(50, 20, 42, 26, 1.5), bar(12, 40, 20, 36, 1.5), ('fill', '@violetShade'),
        ('circle', 32, 28, 12), ('fill', '@violet'), ('circle', 32, 27, 10), ('fill', '@ink'), ('circle', 32, 27, 5),
        ('fill', '@white'), ('circle', 28, 23, 3), ('end',)])
    d['Abyss_Tooth'] = (48, 68, [
        ('fill', '@sandShade'), ('poly', 10, 4, 34, 4, 36, 20, 30, 40, 22, 56, 14, 64, 16, 46, 12, 24),
        ('fill', '@pearl'), ('poly', 12, 8, 32, 8, 33, 20, 28, 38, 20, 54, 16, 60, 18, 44, 14, 24),
        ('fill', '@woodShade'), ('poly', 10, 4, 34, 4, 33, 12, 11, 12), ('fill', '@white', 0.7),
        ('poly', 18, 16, 22, 16, 18, 44), ('end',)])
    d['Abyss_Lure'] = (56, 68, [
        ('fill', '@teal', 0.3), ('circle', 36, 18, 17), ('fill', '@rockShade'), arc(4, 66, 28, 34, -90, -25, 10),
        ('fill', '@teal'), ('circle', 36, 18, 11), ('fill', '@surf'), ('circle', 35, 17, 7), ('fill', '@foam'),
        ('circle', 33, 14, 3.5), ('end',)])
    d['Abyss_Scale'] = (56, 64, [
        ('fill', '@violetShade'), ('poly', 28, 60, 6, 40, 4, 14, 16, 4, 40, 4, 52, 14, 50, 40), ('fill', '@violet'),
        ('poly', 28, 56, 9, 39, 8, 16, 18, 7, 38, 7, 48, 16, 47, 39), ('fill', '@teal', 0.6),
        ('poly', 28, 50, 14, 36, 14, 18, 28, 28), ('fill', '@surf', 0.5), ('poly', 28, 28, 42, 18, 42, 36, 28, 50),
        ('fill', '@white', 0.6), ('poly', 16, 12, 26, 10, 18, 20), ('end',)])
    return d


GEMS = {'Ruby': ('@alert', '@coralDark', '@coral'), 'Emerald': ('@kelp', '@kelpDark', '@teal'),
        'Sapphire': ('@shallow', '@sea', '@surf'), 'Topaz': ('@sun', '@sunShade', '@sunLight'),
        'Diamond': ('@foam', '@surf', '@white')}
GLASS = {'Green': '@kelp', 'Blue': '@shallow', 'Amber': '@sunShade', 'Violet': '@violet'}


ITEMS = items()


def loot_art(name):
    """(w, h, steps) of a loot record's picture, by its kind; None for kinds not drawn."""
    kind, _, item = name.partition('_')
    if kind == 'Coin' and item in COIN_METALS:
        return coin(*COIN_METALS[item])
    if kind == 'World' and item in WORLD_COINS:
        return coin(*WORLD_COINS[item])
    if kind == 'Nugget' and item in NUGGETS:
        return nugget(*NUGGETS[item])
    if name == 'PearlLoot':
        return pearl('@pearl', '@sandShade', '@white')
    if name == 'GoldPearlLoot':
        return pearl('@sun', '@sunShade', '@sunLight')
    if name == 'Chest_Key':
        return key()
    if item == 'Crate' and kind in crate_glyphs():
        colour, glyph = crate_glyphs()[kind]
        return crate(colour, glyph)
    if kind == 'Story':
        return bottle(COLOURS.get(item, ('@surf', '@teal'))[0])
    if kind == 'Vinyl':
        return record(*COLOURS.get(item, ('@pearl', '@sandShade')))
    if kind == 'Gem' and item in GEMS:
        return gem(*GEMS[item])
    if kind == 'Glass' and item in GLASS:
        return sea_glass(GLASS[item])
    if name in ITEMS:
        return ITEMS[name]
    if name == 'Banana':
        return (64, 48, [('fill', '@sunShade'), ('poly', 6, 12, 14, 26, 30, 36, 48, 36, 60, 28, 56, 40, 40, 46,
                                                           22, 44, 10, 34, 4, 20),
                         ('fill', '@sun'), ('poly', 6, 12, 14, 24, 30, 32, 46, 32, 58, 26, 52, 36, 38, 41,
                                            22, 39, 11, 30, 5, 18),
                         ('fill', '@woodShade'), ('rect', 3, 8, 5, 7), ('rect', 57, 24, 4, 4), ('end',)])
    return None


def loot(loot_names, symbols, templates):
    for name in loot_names + ['Banana']:
        art = loot_art(name)
        if art is None:
            continue
        w, h, steps = art
        LOOT_SIZES[name] = (w, h)
        symbols['LootArt_' + name] = shape(*steps)
    # Every loot picture is one family: the drawing of its kind, or a card with its name. (The
    # parameter is not called "name": that one is always the whole name asked for.)
    templates['Loot_{item}'] = {
        'samples': [{'item': 'Coin_Gold'}, {'item': 'Mermaid_Comb'}, {'item': 'Unheard_Of'}],
        'symbol': {'kind': 'clip', 'children': [{'name': 'Art', 'symbol': 'LootArt_{item}'}]}}
    templates['LootArt_{item}'] = {
        'params': {'label': {'words': 'item'},
                   'band': {'pick': ['@coral', '@kelp', '@sea', '@violet', '@teal', '@sunShade'], 'by': 'item'}},
        'samples': [{'item': 'Unheard_Of'}],
        'symbol': {'kind': 'clip', 'children': [
            {'name': 'Card', 'symbol': shape(('fill', '@ink', 0.25), ('roundRect', 2, 6, 76, 52, 12),
                                             ('fill', '@pearl'), ('roundRect', 2, 2, 76, 52, 12),
                                             ('fill', '{band}'), ('roundRect', 2, 2, 76, 12, 12),
                                             ('rect', 2, 8, 76, 6), ('end',))},
            {'name': 'Label', 'x': 4, 'y': 16, 'symbol': {
                'kind': 'text', 'text': '{label}', 'font': 'DejaVu Sans', 'size': 11, 'bold': True,
                'color': '@ink', 'width': 72, 'height': 36, 'align': 'center', 'multiline': True,
                'wordWrap': True}}]}}


def main(loot_xml, library_path, names_path):
    root = ET.parse(loot_xml).getroot()
    loot_names = [item.findtext('name') for item in root.findall('lootItem')]
    # Every record the record pop-up knows has its picture, whichever of them the data holds.
    loot_names += ['Vinyl_' + c for c in RECORDS if 'Vinyl_' + c not in loot_names]
    symbols, templates = {}, {}
    loot(loot_names, symbols, templates)
    chests(symbols, templates)
    library = {'comment': 'Chests and loot (tools/art-gen/loot.py); do not edit by hand.',
               'symbols': symbols, 'templates': templates}
    with open(library_path, 'w') as f:
        json.dump(library, f, indent=1, sort_keys=True)
        f.write('\n')
    names = ['Chest_' + look for look in LOOKS] + ['Chest_%s_Locked' % look for look in LOOKS] + ['Chest_Clam']
    names += ['Loot_' + n for n in loot_names] + ['Loot_Banana']
    with open(names_path, 'w') as f:
        f.write('# The chest clips and loot pictures that the actor and loot data name '
                '(tools/art-gen/loot.py).\n')
        f.write(''.join(n + '\n' for n in names))


if __name__ == '__main__':
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
