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
CLOSED, POP_OPEN, OPENED, OPEN, OPEN_END, BASH, BASH_END = 1, 40, 72, 100, 110, 111, 120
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
    base, shade, _, trim, trim_shade, _, _, _ = LOOKS[look]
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
    for i, (frame, dx, dy, tween) in enumerate(MOTION):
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
    holder_keys = moved(hx, hy - 6, (1, FRAMES), {OPENED - 1: {'alpha': 1, 'tween': 'none'},
                                                  OPENED: {'alpha': 0, 'tween': 'none'}, BASH: {'alpha': 1}})
    children = [
        part('Inside', inside, (56, OPEN_END), inside_keys),
        part('Bottom', bottom, (1, FRAMES), moved(hx, hy, (1, FRAMES), flash((1, FRAMES)))),
        part('PearlHolder', pearl_holder, (1, FRAMES), holder_keys),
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
    for look, spec in LOOKS.items():
        overrides['Chest_' + look] = {'glow': spec[6]}
        overrides['Chest_%s_Locked' % look] = {'glow': spec[6]}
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
        s += [('fill', shade), ('rect', c - 2.5, c - r * 0.45, 5, r * 0.9), ('rect', c - r * 0.45, c - 2.5, r * 0.9, 5)]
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
    elif mark == 'bar':
        s += [('fill', shade), ('roundRect', c - r * 0.4, c - 3, r * 0.8, 6, 4)]
    s += [('end',)]
    return (w, w, s)


COIN_METALS = {
    'Copper': (40, '@copper', '@copperShade', '@sunLight', 'bar'),
    'Silver': (42, '@rockLight', '@rock', '@foam', 'bar'),
    'Gold': (44, '@sun', '@sunShade', '@sunLight', 'bar'),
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
        'SuperBoost': ('@sun', [('fill', '@woodShade'), ('poly', 39, 21, 27, 35, 35, 35, 31, 45, 45, 30, 37, 30, 41, 21)]),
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


def record(label, label_shade):
    return (64, 64, [('fill', '@ink', 0.3), ('circle', 32, 34, 29), ('fill', '@abyss'), ('circle', 32, 32, 29),
                     ('fill', '@rockShade', 0.7), ('circle', 32, 32, 25), ('fill', '@abyss'), ('circle', 32, 32, 23),
                     ('fill', '@rockShade', 0.7), ('circle', 32, 32, 18), ('fill', '@abyss'), ('circle', 32, 32, 16.5),
                     ('fill', label_shade), ('circle', 32, 32, 11), ('fill', label), ('circle', 32, 31, 10),
                     ('fill', '@ink'), ('circle', 32, 32, 2), ('fill', '@foam', 0.35),
                     ('poly', 12, 14, 18, 9, 30, 24, 27, 27), ('end',)])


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
    # Every loot picture is one family: the drawing of its kind, or a card with its name.
    templates['Loot_{name}'] = {
        'samples': [{'name': 'Coin_Gold'}, {'name': 'Mermaid_Comb'}],
        'symbol': {'kind': 'clip', 'children': [{'name': 'Art', 'symbol': 'LootArt_{name}'}]}}
    templates['LootArt_{name}'] = {
        'params': {'label': {'words': 'name'},
                   'band': {'pick': ['@coral', '@kelp', '@sea', '@violet', '@teal', '@sunShade'], 'by': 'name'}},
        'samples': [{'name': 'Mermaid_Comb'}],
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
