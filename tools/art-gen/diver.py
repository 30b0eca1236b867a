#!/usr/bin/env python3
"""The diver clip `Diver_design`, its weapon looks, beam pieces and buff clips, from a pose
description.

The diver is drawn in a three-quarter view facing right and mirrored for the left-hand
directions. Its parts (`Body`, `Legs`, `Arm_L`, `Arm_R`, `Face`) hang on a small skeleton: a pose
names the lean of the whole figure, the swing of each arm and of the legs, and the tool in hand;
every part's keyframe is worked out from it. Each segment of the timeline is a short list of
poses, eased between. The frames that carry scripts are fixed (the game's diver code relies on
them); everything between them is this file's choice.

Clip units: one tile is 124 units, the diver's centre is the clip's origin and its feet stand 60
units below it, inside a 88 x 124 `HitBox`. Deterministic.
Usage: diver.py LIBRARY_JSON   (dive.py calls `symbols()` and lists the names)
"""
import json
import math
import os
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
SUITS_XML = os.path.join(HERE, '..', '..', 'data', 'suits.xml')

DIRS = ['l', 'ul', 'u', 'ur', 'r', 'dr', 'd', 'dl']
# Screen angle of each direction (0 to the right, 90 down).
ANGLE = {'r': 0, 'dr': 45, 'd': 90, 'dl': 135, 'l': 180, 'ul': -135, 'u': -90, 'ur': -45}
LEFT = {'l', 'ul', 'dl'}

# The suit colour is picked from the name exactly as the suit polaroids pick theirs, so that a
# suit looks the same in the shop and in the water.
SUIT_COLOURS = ['@coral', '@kelp', '@sun', '@teal', '@violet', '@alert']
TRIMS = ['@rockLight', '@pearl', '@ink', '@sunLight', '@surf', '@rock']
PATTERNS = ['plain', 'stripes', 'belt', 'emblem', 'spots', 'bib']
SKINS = ['@sandLight', '@sand', '@sandShade', '@pearl']
# A few suits say what they are by their face or their cut.
FACES = {'AndroidBot': 'robot', 'Mech': 'robot', 'Spaceman': 'robot', 'Astronaut': 'human',
         'Cthulhu': 'squid', 'Bones': 'skull', 'Shark': 'shark', 'Goldfish': 'fish',
         'Ninja': 'mask', 'Knight': 'visor', 'Hoplite': 'visor'}
PATTERN_OF = {'Stripes': 'stripes', 'Bones': 'ribs', 'Pirate': 'stripes', 'Sailor': 'bib',
              'Admiral': 'emblem', 'Captain': 'emblem', 'Diamond': 'emblem', 'Lifeguard': 'belt',
              'Pants': 'pants', 'Shipwrecked': 'rags', 'Castaway': 'rags', 'Jaguar': 'spots',
              'AndroidBot': 'panel', 'Mech': 'panel'}
TRIM_OF = {'Bones': '@pearl', 'Pirate': '@ink', 'Sailor': '@pearl', 'Admiral': '@sun',
           'Captain': '@sun', 'Diamond': '@surf', 'Lifeguard': '@pearl', 'AndroidBot': '@teal',
           'Mech': '@sun', 'Jaguar': '@ink', 'Brass': '@sunShade', 'Knight': '@rockLight'}

# Weapon looks by level; the beam pieces `WeaponN_Mid` / `WeaponN_Short` follow the same order.
WEAPON_LOOKS = ['Standard', 'Electro', 'Laser', 'Plasma', 'Atomic']
# (fire frame, "attack init", "attack done") of each look's charge clip.
CHARGE_FRAMES = {'Standard': (4, 5, 14), 'Electro': (10, 11, 20), 'Laser': (12, 13, 20),
                 'Plasma': (14, 15, 24), 'Atomic': (9, 10, 36)}
LOOK_COLOURS = {'Standard': ('@rock', '@rockLight', '@foam'),
                'Electro': ('@deep', '@teal', '@sunLight'),
                'Laser': ('@rockShade', '@coral', '@alert'),
                'Plasma': ('@deep', '@violet', '@pearl'),
                'Atomic': ('@kelpDark', '@sun', '@kelp')}
DRILL_COLOURS = [('@rockShade', '@rock'), ('@rock', '@rockLight'), ('@sunShade', '@sun'),
                 ('@coralDark', '@coral'), ('@deep', '@teal'), ('@violet', '@sunLight')]

# Skeleton, in the upright right-facing pose, relative to the diver's centre.
SHOULDER_L = (-12, -14)
SHOULDER_R = (11, -14)
HIP = (0, 22)
HEAD = (3, -40)
ARM_LENGTH = 30
DRILL_LENGTH = 52
GUN_GRIP = -30  # the held weapon's grip along its aim, from the shoulder

# The timeline: label, first frame, last frame. Scripted frames are fixed; so are therefore
# where the swim loops, the drill segments and the weapon segments end.
DRILL_FRAMES = {'l': (296, 303, 314, 320), 'ul': (326, 333, 344, 350),
                'u': (356, 363, 374, 380), 'ur': (386, 393, 404, 410),
                'r': (416, 423, 434, 440), 'dr': (446, 455, 464, 470),
                'd': (476, 485, 494, 500), 'dl': (506, 514, 523, 529)}
SWIM_ENDS = {'l': 140, 'ul': 166, 'u': 192, 'ur': 218, 'r': 242, 'dr': 258, 'd': 274, 'dl': 290}
WEAPON_IDLE = {'l': 536, 'ul': 559, 'u': 582, 'ur': 605, 'r': 628, 'dr': 651, 'd': 674,
               'dl': 697}
WEAPON_HIDE = {'l': 552, 'ul': 575, 'u': 598, 'ur': 621, 'r': 644, 'dr': 667, 'd': 690,
               'dl': 713}
# A weapon pose faces the side its target lies on; the diagonals are paired the other way round
# from the swims (a target up and to the left takes "dl").
WEAPON_AIM = {'l': 180, 'ul': 135, 'u': -90, 'ur': 45, 'r': 0, 'dr': -45, 'd': 90, 'dl': -135}
TOTAL_FRAMES = 884


def fnv(text):
    h = 2166136261
    for c in text.encode('utf-8'):
        h ^= c
        h = (h * 16777619) & 0xFFFFFFFF
    return h


def pick(choices, text):
    return choices[fnv(text) % len(choices)]


def suit_names():
    root = ET.parse(SUITS_XML).getroot()
    return [s.findtext('iconName') for s in root.findall('suit')]


def suit_look(icon):
    return {'colour': pick(SUIT_COLOURS, icon),
            'trim': TRIM_OF.get(icon, pick(TRIMS, icon + '/trim')),
            'pattern': PATTERN_OF.get(icon, pick(PATTERNS, icon + '/pattern')),
            'skin': pick(SKINS, icon + '/skin'),
            'face': FACES.get(icon, 'human'),
            'hair': pick(['none', 'fringe', 'beard', 'brows'], icon + '/hair')}


def shape(*steps):
    return {'kind': 'shape', 'draw': [list(s) for s in steps]}


def marker():
    """A named point: an empty clip that draws nothing and adds nothing to the bounds."""
    return {'kind': 'clip'}


def r1(v):
    v = round(v, 1)
    # Whole numbers are written without a fraction: the library is smaller and loads sooner.
    return int(v) if v == int(v) else v


# --- parts, one frame per suit ---------------------------------------------------------------


def body_steps(look):
    c, t, p = look['colour'], look['trim'], look['pattern']
    base = c
    steps = []
    if p == 'pants':
        base = look['skin']
    steps += [['fill', base], ['roundRect', -19, -22, 38, 48, 16]]
    if p == 'pants':
        steps += [['fill', c], ['roundRect', -19, 10, 38, 16, 8]]
    elif p == 'stripes':
        steps += [['fill', t]] + [['rect', -19, y, 38, 5] for y in (-12, -2, 8)]
    elif p == 'belt':
        steps += [['fill', t], ['rect', -19, 8, 38, 6], ['fill', '@sun'], ['rect', -4, 8, 8, 6]]
    elif p == 'emblem':
        steps += [['fill', t], ['poly', 4, -12, 10, -4, 4, 4, -2, -4]]
    elif p == 'spots':
        steps += [['fill', t], ['circle', -8, -8, 3], ['circle', 6, 2, 4], ['circle', -4, 14, 3],
                  ['circle', 10, -12, 2.5]]
    elif p == 'bib':
        steps += [['fill', t], ['poly', -12, -22, 12, -22, 0, -6]]
    elif p == 'ribs':
        steps += [['fill', t], ['rect', -2, -18, 4, 34]] + \
                 [['roundRect', -14, y, 28, 3, 3] for y in (-14, -8, -2, 4)]
    elif p == 'rags':
        steps += [['fill', '@ink', 0.25], ['poly', -19, 20, -12, 14, -6, 22, 2, 15, 9, 22, 19, 16,
                                           19, 26, -19, 26]]
    elif p == 'panel':
        steps += [['fill', t], ['roundRect', -8, -14, 16, 12, 4], ['fill', '@ink', 0.4],
                  ['rect', -12, 6, 24, 3], ['rect', -12, 12, 24, 3]]
    # Tank on the back, shade underneath, light from above.
    steps += [['fill', '@rockLight'], ['roundRect', -27, -20, 10, 32, 8],
              ['fill', '@ink', 0.2], ['roundRect', -19, 14, 38, 12, 10],
              ['fill', '@foam', 0.25], ['roundRect', -13, -20, 20, 6, 6], ['end']]
    return steps


def legs_steps(look):
    c = look['colour'] if look['pattern'] != 'pants' else look['skin']
    return [['fill', c], ['roundRect', -14, -4, 12, 34, 10], ['roundRect', 2, -4, 12, 34, 10],
            ['fill', '@ink', 0.2], ['roundRect', -14, 16, 28, 10, 6],
            ['fill', look['trim'] if look['pattern'] != 'pants' else '@ink'],
            ['poly', -16, 28, -2, 28, 2, 40, -20, 40], ['poly', 0, 28, 14, 28, 22, 40, 0, 40],
            ['end']]


def arm_steps(look, back):
    c = look['colour'] if look['pattern'] not in ('pants',) else look['skin']
    steps = [['fill', c], ['roundRect', -5, -4, 10, 30, 10]]
    if back:
        steps += [['fill', '@ink', 0.25], ['roundRect', -5, -4, 10, 30, 10]]
    steps += [['fill', look['trim'] if look['pattern'] != 'pants' else '@kelp'],
              ['circle', 0, 28, 6], ['end']]
    return steps


def features_steps(look):
    """The face through the helmet's window, centred on the eye line."""
    kind, skin = look['face'], look['skin']
    if kind == 'robot':
        return [['fill', '@rock'], ['roundRect', -9, -9, 18, 18, 6], ['fill', '@teal'],
                ['roundRect', -6, -3, 12, 5, 3], ['fill', '@foam', 0.7], ['rect', -4, -2, 3, 2],
                ['end']]
    if kind == 'squid':
        return [['fill', '@violet'], ['circle', 0, -1, 10], ['fill', '@ink'],
                ['circle', 0, -3, 2], ['circle', 6, -3, 2], ['fill', '@violet'],
                ['roundRect', -4, 5, 3, 8, 3], ['roundRect', 1, 5, 3, 9, 3],
                ['roundRect', 6, 5, 3, 7, 3], ['end']]
    if kind == 'skull':
        return [['fill', '@pearl'], ['circle', 1, -1, 10], ['fill', '@ink'],
                ['circle', -2, -2, 3], ['circle', 6, -2, 3], ['rect', 0, 5, 6, 2], ['end']]
    if kind == 'shark':
        return [['fill', '@rockLight'], ['circle', 1, 0, 10], ['fill', '@foam'],
                ['poly', -4, 4, 10, 4, 8, 8, -2, 8], ['fill', '@ink'], ['circle', 6, -3, 2],
                ['end']]
    if kind == 'fish':
        return [['fill', '@sun'], ['circle', 1, 0, 10], ['fill', '@coral'],
                ['poly', -10, -4, -4, 0, -10, 4], ['fill', '@ink'], ['circle', 5, -2, 2.5],
                ['fill', '@coralDark'], ['circle', 8, 4, 2], ['end']]
    steps = [['fill', skin], ['circle', 1, 0, 10]]
    if kind == 'mask':
        steps += [['fill', '@ink'], ['rect', -9, -8, 20, 6], ['rect', -9, 2, 20, 8]]
    if kind == 'visor':
        steps += [['fill', '@rockShade'], ['rect', -9, -9, 20, 6], ['rect', -9, 1, 20, 9]]
    hair = look['hair']
    if hair == 'fringe' and kind == 'human':
        steps += [['fill', '@ink', 0.8], ['poly', -9, -6, -4, -10, 6, -10, 11, -5, 2, -7]]
    if hair == 'beard' and kind == 'human':
        steps += [['fill', '@sandShade'], ['poly', -6, 4, 10, 4, 6, 10, -2, 10]]
    steps += [['fill', '@ink'], ['circle', 0, -2, 1.8], ['circle', 6, -2, 1.8]]
    if hair == 'brows' and kind == 'human':
        steps += [['rect', -2, -6, 4, 1.2], ['rect', 4, -6, 4, 1.2]]
    steps += [['fill', '@coral', 0.5], ['circle', 8, 3, 2], ['end']]
    return steps


def per_suit(symbol_name, suits, steps_of):
    """A part clip with one still frame per suit, labelled by the suit's icon name."""
    labels, children = {}, []
    for i, icon in enumerate(suits):
        labels[icon] = i + 1
        children.append({'name': 'Look_' + icon, 'frames': [i + 1, i + 1],
                         'symbol': shape(*steps_of(suit_look(icon)))})
    return {'kind': 'clip', 'frames': len(suits), 'labels': labels,
            'scripts': {'1': ['stop']}, 'children': children,
            'comment': symbol_name + ': one frame per suit icon name of data/suits.xml.'}


def face_clip():
    """The helmet: a blink whenever it plays from frame 1 (the window fogs shut for a moment),
    the suit's face in the window as `Features`."""
    helmet = shape(['fill', '@rockLight'], ['circle', 0, 0, 21], ['fill', '@ink', 0.25],
                   ['circle', 0, 4, 19], ['fill', '@rockLight'], ['circle', 0, -1, 19],
                   ['fill', '@surf'], ['circle', 5, 0, 14], ['end'])
    glass = shape(['fill', '@surf', 0.35], ['circle', 5, 0, 14], ['fill', '@foam', 0.8],
                  ['ellipse', 6, -11, 8, 5], ['end'])
    lid = shape(['fill', '@rockLight'], ['rect', -10, -6, 30, 6], ['fill', '@ink', 0.5],
                ['rect', -10, -1, 30, 1.5], ['end'])
    return {'kind': 'clip', 'frames': 7, 'scripts': {'7': ['stop']}, 'children': [
        {'name': 'Helmet', 'symbol': helmet},
        {'name': 'Features', 'symbol': 'Diver_Features', 'x': 4, 'y': 0},
        {'name': 'Lid', 'symbol': lid, 'frames': [3, 5], 'scaleY': 0.5, 'tween': 'linear',
         'keys': [{'frame': 4, 'scaleY': 1.0, 'tween': 'linear'}, {'frame': 5, 'scaleY': 0.5}]},
        {'name': 'Glass', 'symbol': glass}]}


# --- tools ------------------------------------------------------------------------------------


def drill_clip():
    """One frame per drill level, "Drill_00" to "Drill_05": grip at the origin, the bit pointing
    along +x, its thread turning."""
    labels, children = {}, []
    for level, (dark, light) in enumerate(DRILL_COLOURS):
        frame = level + 1
        labels['Drill_0%d' % level] = frame
        body = shape(['fill', dark], ['roundRect', -6, -9, 30, 18, 8], ['fill', light],
                     ['roundRect', -4, -9, 26, 7, 6], ['fill', '@ink', 0.3],
                     ['rect', 18, -9, 4, 18], ['end'])
        bit_frames = []
        for k in range(4):
            stripes = [['fill', '@ink', 0.35]]
            for s in range(3):
                x = 24 + ((s * 9 + k * 3) % 26)
                h = 7 * (1 - (x - 24) / 28)
                stripes.append(['poly', x, -h, x + 3, -h, x + 1, h, x - 2, h])
            bit_frames.append(stripes)
        bit = {'kind': 'clip', 'frames': 4, 'children': [
            {'name': 'Cone', 'symbol': shape(['fill', light], ['poly', 22, -8, 52, 0, 22, 8],
                                             ['fill', '@foam', 0.4], ['poly', 22, -8, 52, 0, 24, -3],
                                             ['end'])}] + [
            {'name': 'Thread%d' % k, 'frames': [k + 1, k + 1], 'symbol': shape(*(bit_frames[k] + [['end']]))}
            for k in range(4)]}
        children.append({'name': 'Look%d' % level, 'frames': [frame, frame], 'symbol': body})
        children.append({'name': 'Bit%d' % level, 'frames': [frame, frame], 'symbol': bit})
    return {'kind': 'clip', 'frames': len(DRILL_COLOURS), 'labels': labels,
            'scripts': {'1': ['stop']}, 'children': children}


def gun_steps(look):
    dark, mid, glow = LOOK_COLOURS[look]
    # The grip sits on the barrel's axis: the held weapon is turned right round to aim right,
    # and then it looks the same, not upside down.
    base = [['fill', dark], ['roundRect', -8, -10, 12, 16, 4]]
    if look == 'Standard':
        return base + [['fill', mid], ['roundRect', -4, -7, 44, 10, 5], ['fill', '@pearl'],
                       ['poly', 40, -4, 52, -2, 40, 0], ['fill', '@ink', 0.25],
                       ['rect', -4, -1, 44, 4], ['end']]
    if look == 'Electro':
        return base + [['fill', dark], ['roundRect', -4, -8, 46, 12, 5], ['fill', mid]] + \
            [['roundRect', 6 + 9 * i, -10, 5, 16, 3] for i in range(4)] + \
            [['fill', glow], ['circle', 46, -2, 4], ['end']]
    if look == 'Laser':
        return base + [['fill', dark], ['roundRect', -4, -7, 40, 10, 3], ['fill', mid],
                       ['roundRect', 30, -9, 16, 14, 4], ['fill', glow], ['circle', 46, -2, 4],
                       ['fill', '@foam', 0.7], ['rect', 2, -6, 24, 2], ['end']]
    if look == 'Plasma':
        return base + [['fill', dark], ['roundRect', -4, -7, 46, 10, 5], ['fill', mid],
                       ['circle', 16, -2, 9], ['fill', glow, 0.8], ['circle', 14, -5, 3],
                       ['fill', mid], ['roundRect', 38, -8, 10, 12, 4], ['end']]
    return base + [['fill', dark], ['roundRect', -6, -11, 52, 18, 7], ['fill', mid],
                   ['roundRect', 4, -8, 22, 12, 5], ['fill', glow], ['circle', 15, -2, 4],
                   ['fill', mid], ['poly', 44, -9, 52, -6, 52, 2, 44, 5], ['end']]


MUZZLE_X = 52


def charge_clip(look):
    """Frame 1 waits; "Fire" gathers light at the muzzle, the fire frame makes the held weapon
    kick, the next frame lets the beam out and the last tells the diver the shot is over."""
    fire, init, done = CHARGE_FRAMES[look]
    dark, mid, glow = LOOK_COLOURS[look]
    orb = shape(['fill', glow, 0.5], ['circle', 0, 0, 10], ['fill', '@foam', 0.9],
                ['circle', 0, 0, 4], ['end'])
    flash = shape(['fill', glow, 0.7], ['poly', -4, -12, 3, -3, 14, 0, 3, 3, -4, 12, -1, 0],
                  ['fill', '@white', 0.9], ['circle', 0, 0, 5], ['end'])
    return {'kind': 'clip', 'frames': done + 2, 'labels': {'Fire': 2},
            'scripts': {'1': ['stop'], str(fire): ['^^gotoAndPlay:weapon_fire'],
                        str(init): ['ancestorEvent:3:attack init'],
                        str(done): ['ancestorEvent:3:attack done']},
            'children': [
                {'name': 'Glow', 'symbol': orb, 'frames': [2, fire], 'x': MUZZLE_X, 'scale': 0.2,
                 'tween': 'easeIn', 'keys': [{'frame': fire, 'scale': 1.2}]},
                {'name': 'Flash', 'symbol': flash, 'frames': [fire, min(done, init + 3)],
                 'x': MUZZLE_X, 'scale': 1.3, 'tween': 'easeOut',
                 'keys': [{'frame': min(done, init + 3), 'scale': 0.4, 'alpha': 0.2}]},
                {'name': 'Afterglow', 'symbol': orb, 'frames': [init, done], 'x': MUZZLE_X,
                 'scale': 0.6, 'alpha': 0.8, 'tween': 'easeIn',
                 'keys': [{'frame': done, 'scale': 0.2, 'alpha': 0.0}]}]}


BEAM_END_WIDTH = 48


def beam_end_clip(look):
    """The impact at the far end of the beam, drawn in a fixed box of its own width so that the
    diver can set it back by that width: a burst that flares and fades, then nothing."""
    dark, mid, glow = LOOK_COLOURS[look]
    w = BEAM_END_WIDTH
    box = shape(['fill', '@ink', 0], ['rect', 0, -w / 2, w, w], ['end'])
    burst = shape(['fill', mid, 0.6], ['circle', 0, 0, 14], ['fill', glow, 0.9],
                  ['poly', -16, 0, -4, -4, 0, -16, 4, -4, 16, 0, 4, 4, 0, 16, -4, 4],
                  ['fill', '@white', 0.8], ['circle', 0, 0, 5], ['end'])
    return {'kind': 'clip', 'frames': 12, 'scripts': {'12': ['stop']}, 'children': [
        {'name': 'Box', 'symbol': box},
        {'name': 'Burst', 'symbol': burst, 'frames': [1, 11], 'x': w / 2, 'scale': 0.4,
         'tween': 'easeOut', 'keys': [{'frame': 4, 'scale': 1.2, 'tween': 'easeIn'},
                                      {'frame': 11, 'scale': 0.5, 'alpha': 0}]}]}


def weapon_clip():
    """One frame per weapon level, "Weapon_01" to "Weapon_05": grip at the origin, the muzzle
    (`BeamMarker`) along +x, where the beam starts; each look has its own `Charge` and
    `BeamEnd`."""
    labels, children = {}, []
    for i, look in enumerate(WEAPON_LOOKS):
        frame = i + 1
        labels['Weapon_0%d' % frame] = frame
        span = [frame, frame]
        children += [
            {'name': 'Gun' + look, 'frames': span, 'symbol': shape(*gun_steps(look))},
            {'name': 'BeamMarker', 'frames': span, 'symbol': 'Diver_Marker', 'x': MUZZLE_X,
             'y': -2},
            {'name': 'BeamEnd', 'frames': span, 'symbol': 'Weapon%s_BeamEnd' % look,
             'x': MUZZLE_X, 'y': -2, 'visible': False},
            {'name': 'Charge', 'frames': span, 'symbol': 'Weapon%s_Charge' % look, 'y': -2}]
    return {'kind': 'clip', 'frames': len(WEAPON_LOOKS), 'labels': labels,
            'scripts': {'1': ['stop']}, 'children': children,
            'comment': 'Weapon looks: ' + ', '.join('Weapon_0%d %s' % (i + 1, n)
                                                    for i, n in enumerate(WEAPON_LOOKS))}


def weapon_hold_clip():
    """The weapon held out to shoot, turned about `CentreAnchor` (the shoulder). Unturned it
    points left (-x), so that the diver's aim angle (180 for a target to the right) turns it onto
    the target. "weapon_fire" is the kick; the weapon is one object across all frames so that
    its charge clip plays on through the kick."""
    grip = GUN_GRIP
    return {'kind': 'clip', 'frames': 9, 'labels': {'weapon_fire': 2},
            'scripts': {'1': ['stop'], '9': ['stop']}, 'children': [
                {'name': 'Arm_L', 'symbol': 'Diver_Arm_L', 'x': 0, 'y': 3, 'rotation': 86,
                 'keys': [{'frame': 2, 'x': 3, 'tween': 'easeOut'}, {'frame': 4, 'x': 3,
                                                                     'tween': 'easeInOut'},
                          {'frame': 9, 'x': 0}]},
                {'name': 'Weapon', 'symbol': 'Diver_Weapon', 'x': grip, 'y': 0, 'scaleX': -1,
                 # The kick runs along the aim only, so the beam drawn during it stays on
                 # the target's line.
                 'keys': [{'frame': 2, 'x': grip + 4, 'tween': 'easeOut'},
                          {'frame': 4, 'x': grip + 4, 'tween': 'easeInOut'},
                          {'frame': 9, 'x': grip}]},
                {'name': 'Arm_R', 'symbol': 'Diver_Arm_R', 'x': 0, 'y': 0, 'rotation': 92,
                 'keys': [{'frame': 2, 'x': 4, 'tween': 'easeOut'}, {'frame': 4, 'x': 4,
                                                                     'tween': 'easeInOut'},
                          {'frame': 9, 'x': 0}]},
                {'name': 'CentreAnchor', 'symbol': 'Diver_Marker'}]}


def beam_piece(look, length):
    """A beam segment of `length` units: origin at its near end, centred on its axis."""
    dark, mid, glow = LOOK_COLOURS[look]
    L = length
    if look == 'Standard':
        steps = [['fill', '@surf', 0.35], ['rect', 0, -4, L, 8], ['fill', '@foam'],
                 ['rect', 0, -1, L, 2]]
    elif look == 'Electro':
        pts = []
        n = L // 16
        for i in range(n + 1):
            pts += [i * 16, -5 if i % 2 else 5]
        zig = []
        for i in range(n):
            x0 = i * 16
            y0 = -5 if i % 2 else 5
            y1 = 5 if i % 2 else -5
            zig.append(['poly', x0, y0 - 1.5, x0 + 16, y1 - 1.5, x0 + 16, y1 + 1.5, x0, y0 + 1.5])
        steps = [['fill', '@teal', 0.3], ['rect', 0, -7, L, 14], ['fill', '@sunLight']] + zig
    elif look == 'Laser':
        steps = [['fill', '@alert', 0.35], ['rect', 0, -6, L, 12], ['fill', '@coral'],
                 ['rect', 0, -3, L, 6], ['fill', '@white', 0.9], ['rect', 0, -1, L, 2]]
    elif look == 'Plasma':
        steps = [['fill', '@violet', 0.35], ['rect', 0, -5, L, 10], ['fill', '@violet']] + \
                [['circle', 8 + 16 * i, 0, 6] for i in range(L // 16)] + \
                [['fill', '@pearl', 0.8]] + [['circle', 8 + 16 * i, 0, 2.5] for i in range(L // 16)]
    else:
        steps = [['fill', '@kelp', 0.35], ['rect', 0, -9, L, 18], ['fill', '@sun'],
                 ['rect', 0, -5, L, 10], ['fill', '@sunLight'], ['rect', 0, -2, L, 4]]
    return shape(*(steps + [['end']]))


def buff_clip(kind, front):
    """Looping buff rings round the diver: defence a shell of `@teal` bubbles, attack sparks of
    `@coral`. The diver puts them 14 units left of and 1 above its centre, so the art is drawn
    round (14, 1). The rear half sits behind the diver, the front half before it."""
    frames = 30
    colour, light = ('@teal', '@surf') if kind == 'Def' else ('@coral', '@sunLight')
    cx, cy = 14, 1
    children = []
    count = 6
    for i in range(count):
        phase = i / count
        keys = []
        for k in range(0, frames + 1, 5):
            a = 2 * math.pi * (phase + k / frames)
            depth = math.sin(a)  # > 0 in front
            x = cx + 46 * math.cos(a)
            y = cy + 16 * math.sin(a) - (20 if kind == 'Att' else 0) * math.cos(a * 2) * 0.3
            visible = depth >= 0 if front else depth < 0
            keys.append({'frame': max(1, k), 'x': r1(x), 'y': r1(y),
                         'alpha': r1(0.9 if visible else 0.0), 'tween': 'linear'})
        first = keys[0]
        dot = shape(['fill', colour, 0.7], ['circle', 0, 0, 7 if kind == 'Def' else 5],
                    ['fill', light, 0.9], ['circle', -2, -2, 2.5], ['end'])
        if kind == 'Att':
            dot = shape(['fill', colour, 0.8], ['poly', 0, -9, 4, 0, 0, 5, -4, 0],
                        ['fill', light], ['circle', 0, 0, 2], ['end'])
        child = {'name': 'Mote%d' % i, 'symbol': dot, 'x': first['x'], 'y': first['y'],
                 'alpha': first['alpha'], 'tween': 'linear',
                 'keys': [dict(k) for k in keys[1:] if k['frame'] > 1]}
        child['keys'][-1].pop('tween', None)
        children.append(child)
    ring_alpha = 0.18 if front else 0.3
    ring = shape(['fill', colour, ring_alpha], ['ellipse', cx - 50, cy - 64, 100, 128],
                 ['fill', colour, 0], ['end'])
    children.insert(0, {'name': 'Aura', 'symbol': ring, 'alpha': 0.6, 'tween': 'easeInOut',
                        'keys': [{'frame': 15, 'alpha': 1.0, 'tween': 'easeInOut'},
                                 {'frame': frames, 'alpha': 0.6}]})
    return {'kind': 'clip', 'frames': frames, 'children': children}


# --- the skeleton and its poses -------------------------------------------------------------


def rot(p, deg):
    a = math.radians(deg)
    return (p[0] * math.cos(a) - p[1] * math.sin(a), p[0] * math.sin(a) + p[1] * math.cos(a))


def add(p, q):
    return (p[0] + q[0], p[1] + q[1])


def pose(**kw):
    p = {'lean': 0, 'dx': 0, 'dy': 0, 'armL': 10, 'armR': -10, 'legs': 0, 'legsY': 1.0,
         'mirror': False, 'drill': None, 'weapon': None, 'hold': False, 'attach': None,
         'squash': 1.0, 'shrug': 0}
    p.update(kw)
    return p


def part_states(p):
    """The transform of every part in pose `p`, in the clip's own space."""
    lean, m = p['lean'], -1 if p['mirror'] else 1
    off = (p['dx'], p['dy'])

    def place(joint, angle, sx=1.0, sy=1.0, visible=True):
        x, y = add(rot((joint[0], joint[1] * p['squash']), lean), off)
        return {'x': r1(m * x), 'y': r1(y), 'rotation': r1(m * (lean + angle)),
                'scaleX': r1(m * sx), 'scaleY': r1(sy), 'visible': visible}

    s = {
        'Body': place((0, 3), 0, sy=p['squash']),
        'Legs': place(HIP, p['legs'], sy=p['legsY']),
        'Arm_L': place(add(SHOULDER_L, (0, -p['shrug'])), p['armL'], visible=not p['hold']),
        'Arm_R': place(add(SHOULDER_R, (0, -p['shrug'])), p['armR'], visible=not p['hold']),
        'Face': place(HEAD, 0),
    }
    hand = add(add(SHOULDER_R, (0, -p['shrug'])), rot((0, ARM_LENGTH), p['armR']))
    if p['drill'] is not None:
        aim, push = p['drill']
        tip = add(hand, rot((push, 0), aim - lean))
        s['Drill'] = place(tip, aim - lean)
    if p['weapon'] is not None:
        aim, scale = p['weapon']
        st = place(hand, aim - lean, sx=scale, sy=scale)
        s['Weapon'] = st
    attach = p['attach'] or SHOULDER_R
    ax, ay = add(rot((attach[0], attach[1] * p['squash']), lean), off)
    s['weapon_attach'] = {'x': r1(m * ax), 'y': r1(ay)}
    if p['hold']:
        aim = p['weapon_aim']
        # The held weapon points left unturned; the diver turns it by aim + 180.
        s['WeaponHold'] = {'x': s['weapon_attach']['x'], 'y': s['weapon_attach']['y'],
                           'rotation': r1(aim + 180)}
    return s


def facing(d):
    """Direction code -> (angle in the right-facing space, mirrored)."""
    a = ANGLE[d]
    if d in LEFT:
        return 180 - a if a > 0 else -180 - a, True
    return a, False


# --- segments ---------------------------------------------------------------------------------


def wave(n, length, fn):
    """`n` evenly spaced key poses over a segment of `length` frames, from fn(t), t in [0, 1]."""
    keys = []
    for i in range(n + 1):
        t = i / n
        keys.append((round(t * (length - 1)), fn(t)))
    return keys


def treading_keys(length):
    cycles = 5

    def f(t):
        c = math.sin(2 * math.pi * cycles * t)
        return pose(dy=r1(-3 * c), armL=r1(40 + 25 * c), armR=r1(-40 - 25 * c),
                    legs=r1(8 * math.sin(2 * math.pi * cycles * t + 1.2)), legsY=r1(1 - 0.06 * c))
    # Keys on the crests and troughs only: the eased tween between them is the swing.
    return wave(cycles * 2, length, lambda t: f(t + 0.25 / cycles))


def swim_keys(d, length):
    aim, mirror = facing(d)
    lean = aim + 90

    def f(t):
        c = math.cos(2 * math.pi * t)  # 1: arms ahead, -1: arms swept back
        return pose(lean=lean, mirror=mirror, armL=r1(102 + 70 * c), armR=r1(110 + 70 * c),
                    legs=r1(14 * math.sin(2 * math.pi * t * 2)), legsY=r1(0.92 + 0.08 * c))
    return wave(4, length, f)


def drill_pose(d, push=0.0, arms=1.0, show=True, extra=0.0):
    aim, mirror = facing(d)
    lean = aim + 90
    reach = 180 * arms + (1 - arms) * 10
    return pose(lean=lean + extra, mirror=mirror, armL=r1(reach - 8), armR=r1(reach),
                drill=(aim, r1(push)) if show else None, legs=-6)


def drill_segments(d):
    in_end, contact, stroke_end, out_end = DRILL_FRAMES[d]
    start = {'l': 291}.get(d) or (DRILL_FRAMES[DIRS[DIRS.index(d) - 1]][3] + 1)
    loop_start = in_end + 1
    out_start = stroke_end + 1
    draw_in = [(0, drill_pose(d, push=-18, arms=0.3)), (in_end - start, drill_pose(d))]
    hit = contact - loop_start
    rest = stroke_end - loop_start
    stroke = [(0, drill_pose(d)), (max(1, hit - 2), drill_pose(d, push=-6, extra=-3)),
              (hit, drill_pose(d, push=12, extra=2))]
    for k in range(hit + 1, rest - 2):
        stroke.append((k, drill_pose(d, push=8 + (3 if (k - hit) % 2 else -3), extra=1)))
    stroke.append((rest, drill_pose(d)))
    put_away = [(0, drill_pose(d)), (out_end - out_start - 1, drill_pose(d, push=-20, arms=0.3)),
                (out_end - out_start, drill_pose(d, arms=0.0, show=False))]
    return [('dive_drill_%s_in' % d, start, in_end, draw_in),
            ('dive_drill_%s_loop' % d, loop_start, stroke_end, stroke),
            ('dive_drill_%s_out' % d, out_start, out_end, put_away)]


def weapon_pose(d, amount, hold=False, stow=1.0):
    """The diver turned to the side of its target, the weapon raised by `amount` (0 at the hip,
    1 aimed)."""
    target = WEAPON_AIM[d]
    mirror = target in (180, 135, -135)
    aim = (180 - target if target > 0 else -180 - target) if mirror else target
    lean = aim * 0.12 + 4
    # The front arm points along the aim when raised; the back arm follows to the grip.
    arm = (aim - 90 - lean) * amount + (-10) * (1 - amount)
    gun_aim = aim * amount + 80 * (1 - amount)
    p = pose(lean=r1(lean * amount), mirror=mirror, armR=r1(arm), armL=r1(arm + 12),
             weapon=None if hold else (r1(gun_aim), r1(stow)), hold=hold, legs=4)
    p['weapon_aim'] = target
    return p


def weapon_segments(d):
    idle, hide = WEAPON_IDLE[d], WEAPON_HIDE[d]
    prev = DIRS.index(d) - 1
    start = 530 if d == 'l' else WEAPON_HIDE[DIRS[prev]] + 1
    draw_in = [(0, weapon_pose(d, 0.0, stow=0.4)), (2, weapon_pose(d, 0.2)),
               (idle - start - 1, weapon_pose(d, 1.0)), (idle - start, weapon_pose(d, 1.0, True))]
    length = hide - idle
    put_away = [(0, weapon_pose(d, 1.0)), (length // 2, weapon_pose(d, 0.2)),
                (length - 2, weapon_pose(d, 0.0, stow=0.5)),
                (length - 1, weapon_pose(d, 0.0, stow=0.3))]
    return [('dive_weapon_%s_in' % d, start, idle - 1, draw_in[:-1]),
            ('dive_weapon_%s_idle' % d, idle, idle, [(0, draw_in[-1][1])]),
            ('dive_weapon_%s_out' % d, idle + 1, hide, put_away)]


def segments():
    segs = [('dive_idle', 1, 1, [(0, pose())]), ('dive_treading_idle', 2, 116, treading_keys(115))]
    start = 117
    for d in DIRS:
        end = SWIM_ENDS[d]
        segs.append(('dive_swim_%s_loop' % d, start, end, swim_keys(d, end - start + 1)))
        start = end + 1
    for d in DIRS:
        segs += drill_segments(d)
    for d in DIRS:
        segs += weapon_segments(d)
    crouch = pose(dy=10, squash=0.9, legsY=0.8, armL=60, armR=-60 + 120, legs=0)
    segs.append(('boost_jump', 714, 735, [
        (0, pose()), (8, pose(dy=10, squash=0.88, legsY=0.78, armL=70, armR=60)),
        (17, crouch), (21, pose(dy=-8, armL=175, armR=185, legsY=1.05))]))
    segs.append(('boost_free', 736, 753, [
        (0, pose(dy=-8, armL=175, armR=185, legsY=1.05)),
        (8, pose(dy=-30, armL=185, armR=178, legs=6)),
        (17, pose(dy=-36, armL=180, armR=180, legs=0, legsY=1.05))]))
    segs.append(('ship_idle', 754, 763, [(0, pose(armL=8, armR=-30)), (9, pose(armL=8, armR=-30))]))
    brace = pose(dy=6, squash=0.9, legsY=0.85, armL=150, armR=205, shrug=8)
    segs.append(('boost_brace', 764, 773, [(0, brace), (9, brace)]))
    segs.append(('boost_idle', 774, 783, [(0, pose(armL=14, armR=-14)),
                                          (9, pose(armL=14, armR=-14))]))
    # Shoulders up and hands either side of the helmet's top, the supply held above it.
    aloft = pose(armL=165, armR=195, shrug=12, attach=(0, -76))
    segs.append(('dive_holding_aloft', 784, 799, [(0, aloft), (15, aloft)]))
    up = dict(lean=0)
    segs.append(('dive_finish', 800, 868, [
        (0, pose()), (20, pose(**up, armL=170, armR=190, legs=8)),
        (33, pose(**up, armL=175, armR=185, legsY=0.85, legs=-10)),
        (35, pose(**up, dy=-6, armL=40, armR=-40, legsY=1.05, legs=14)),
        (46, pose(**up, dy=-4, armL=170, armR=190, legs=-8)),
        (55, pose(**up, armL=175, armR=185, legsY=0.85, legs=-10)),
        (57, pose(**up, dy=-6, armL=40, armR=-40, legsY=1.05, legs=14)),
        (68, pose(**up, dy=-2, armL=178, armR=182, legs=0))]))
    segs.append(('dive_swim_ul_start', 869, 869, [(0, pose(lean=30, mirror=True, armL=150,
                                                            armR=170))]))
    segs.append(('dive_swim_loop', 870, 884, wave(2, 15, lambda t: pose(
        lean=180, armL=180, armR=182, legs=r1(10 * math.sin(2 * math.pi * t * 2))))))
    return segs


def scripts():
    s = {116: ['gotoAndPlay:dive_treading_idle']}
    for d in DIRS:
        s[SWIM_ENDS[d]] = ['gotoAndPlay:dive_swim_%s_loop' % d]
        in_end, contact, stroke_end, out_end = DRILL_FRAMES[d]
        s[in_end] = ['gotoAndPlay:dive_drill_%s_loop' % d]
        s[contact] = ['event:drill contact']
        s[stroke_end] = ['stop', 'event:drill done']
        s[out_end] = ['event:drill hide']
        s[WEAPON_IDLE[d]] = ['stop']
        s[WEAPON_HIDE[d]] = ['event:weapon hide']
    s[735] = ['event:Boost push']
    s[753] = ['stop', 'event:Boost jump done']
    s[835] = ['event:big push']
    s[857] = ['event:big push']
    s[868] = ['stop']
    s[869] = ['gotoAndPlay:dive_swim_ul_loop']
    s[884] = ['gotoAndPlay:dive_swim_loop']
    return {str(k): v for k, v in sorted(s.items())}


STATE_KEYS = ['x', 'y', 'rotation', 'scaleX', 'scaleY', 'visible']


def child_entry(name, symbol, first, last, keys, extra=None):
    """A timeline child over [first, last] with absolute keyframes [(frame, state, tween)]."""
    # A key between two of the same state changes nothing: the part holds either way. Leaving
    # such keys out keeps the library quick to load.
    kept = [keys[0]]
    for i in range(1, len(keys) - 1):
        if not (keys[i][1] == kept[-1][1] == keys[i + 1][1]):
            kept.append(keys[i])
    if len(keys) > 1:
        kept.append(keys[-1])
    keys = kept
    f0, s0, tw0 = keys[0]
    entry = {'name': name, 'symbol': symbol, 'frames': [first, last]}
    entry.update({k: s0[k] for k in STATE_KEYS if k in s0})
    if tw0 and len(keys) > 1:
        entry['tween'] = tw0
    out, prev = [], s0
    for frame, state, tween in keys[1:]:
        key = {'frame': frame}
        key.update({k: state[k] for k in STATE_KEYS if k in state and state[k] != prev.get(k)})
        if tween and frame != keys[-1][0]:
            key['tween'] = tween
        out.append(key)
        prev = state
    if out:
        entry['keys'] = out
    if extra:
        entry.update(extra)
    return entry


def diver():
    segs = segments()
    # Per part: runs of consecutive frames where it is shown, each with its keyframes.
    layers = ['Arm_L', 'Legs', 'Body', 'Face', 'Weapon', 'Drill', 'Arm_R', 'WeaponHold',
              'weapon_attach']
    symbol_of = {'Arm_L': 'Diver_Arm_L', 'Arm_R': 'Diver_Arm_R', 'Legs': 'Diver_Legs',
                 'Body': 'Diver_Body', 'Face': 'Diver_Face', 'Weapon': 'Diver_Weapon',
                 'Drill': 'Diver_Drill', 'WeaponHold': 'Diver_WeaponHold',
                 'weapon_attach': 'Diver_Marker'}
    # Parts that stay for the whole clip keep one instance (and so their looks) throughout.
    persistent = {'Arm_L', 'Legs', 'Body', 'Face', 'Arm_R', 'weapon_attach'}
    runs = {name: [] for name in layers}
    labels = {}
    for label, first, last, keys in segs:
        labels[label] = first
        n = len(keys)
        per_part = {}
        for i, (offset, p) in enumerate(keys):
            frame = first + offset
            tween = 'easeInOut' if i + 1 < n else None
            for part, state in part_states(p).items():
                per_part.setdefault(part, []).append((frame, state, tween))
        for part in layers:
            pk = per_part.get(part)
            if part in persistent:
                runs[part].append(pk)
                continue
            if not pk:
                continue
            # A tool shows from its first key to the segment's end, or to its last key.
            tool_first = pk[0][0]
            tool_last = last if len(pk) == len(keys) else pk[-1][0]
            if part == 'WeaponHold':
                tool_last = pk[-1][0]
            runs[part].append((tool_first, tool_last, pk))

    children = []
    for part in layers:
        if part in persistent:
            keys = [k for seg in runs[part] for k in seg]
            children.append(child_entry(part, symbol_of[part], 1, TOTAL_FRAMES, keys))
            continue
        merged = []
        for first, last, pk in runs[part]:
            # The drill stays one object through its draw-in, strokes and put-away.
            if merged and part == 'Drill' and merged[-1][1] + 1 == first:
                merged[-1] = (merged[-1][0], last, merged[-1][2] + pk)
            else:
                merged.append((first, last, pk))
        for first, last, pk in merged:
            children.append(child_entry(part, symbol_of[part], first, last, pk))
    children.append({'name': 'HitBox', 'symbol': shape(['fill', '@ink', 0],
                                                       ['rect', -44, -62, 88, 124], ['end'])})
    return {'kind': 'clip', 'frames': TOTAL_FRAMES, 'labels': labels, 'scripts': scripts(),
            'comment': 'The diver (tools/art-gen/diver.py): suit parts, drill, weapon, poses in '
                       'eight directions; see docs/dive.md for the labels and scripts.',
            'children': children}


def symbols():
    suits = suit_names()
    out = {'Diver_design': diver(),
           'Diver_Body': per_suit('Body', suits, body_steps),
           'Diver_Legs': per_suit('Legs', suits, legs_steps),
           'Diver_Arm_L': per_suit('Arm_L', suits, lambda l: arm_steps(l, True)),
           'Diver_Arm_R': per_suit('Arm_R', suits, lambda l: arm_steps(l, False)),
           'Diver_Features': per_suit('Features', suits, features_steps),
           'Diver_Face': face_clip(),
           'Diver_Drill': drill_clip(),
           'Diver_Weapon': weapon_clip(),
           'Diver_WeaponHold': weapon_hold_clip(),
           'Diver_Marker': marker()}
    for look in WEAPON_LOOKS:
        out['Weapon%s_Charge' % look] = charge_clip(look)
        out['Weapon%s_BeamEnd' % look] = beam_end_clip(look)
    for i, look in enumerate(WEAPON_LOOKS):
        out['Weapon%d_Mid' % (i + 1)] = beam_piece(look, 128)
        out['Weapon%d_Short' % (i + 1)] = beam_piece(look, 64)
    for kind in ('Def', 'Att'):
        out['%sBuffFrontAsset' % kind] = buff_clip(kind, True)
        out['%sBuffRearAsset' % kind] = buff_clip(kind, False)
    return out


# The names the game's code creates.
NAMES = ['Diver_design'] + ['Weapon%d_%s' % (i, k) for i in range(1, 6) for k in ('Mid', 'Short')] \
    + ['DefBuffFrontAsset', 'DefBuffRearAsset', 'AttBuffFrontAsset', 'AttBuffRearAsset']


def main(library_path):
    library = {'comment': 'The diver, its weapon looks, beam pieces and buff clips '
               '(tools/art-gen/diver.py).', 'symbols': symbols()}
    with open(library_path, 'w') as f:
        json.dump(library, f, separators=(',', ':'))
        f.write('\n')


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
