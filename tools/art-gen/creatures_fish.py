#!/usr/bin/env python3
"""Draws the sheets of the shark, the long fish and the tang and writes their bitmap symbols.

Each sheet is exactly its grid from (0, 0), one pose per cell, cells numbered in reading order:
- Creature_Shark_Reef, Creature_Shark_Great: 3 x 12 cells of 124 x 62, drawn facing left:
  0-9 idle sway, 10-17 swim, 18 hit (recoiled), 19 ready, 20-23 the bite (jaws open, lunge,
  snap, back), 24-25 the bash (head lowered, ram), 26 spare calm pose, 27-34 the turn (the body
  foreshortened through its middle), 35 dead (belly up, grey);
- Creature_LongFish_Manta, Creature_LongFish_Angler: 5 x 8 cells of 62 x 31, drawn facing right:
  the anglerfish 0-7 swim, 8-17 turn, 18-23 bite, 24-29 hit, 30-35 idle; the manta ray 0-5 wing
  beat, 8-14 turn, 15-18 bite, 19-23 hit; 36 dead for both;
- Creature_Tang_Blue, _Coral, _Banner, _Angler: 8 x 5 cells of 31 x 31, drawn facing right:
  0-5 swim, 8-15 turn, 16-22 bite, 29 hit, 32-37 idle, 39 dead.
Unused cells stay empty. Deterministic. Usage: creatures_fish.py BITMAP_DIR LIBRARY_JSON NAMES_TXT
"""
import json
import math
import os
import sys
from multiprocessing import Pool

from backdrop import write_png
from effects import ellipse, polygon, render

PALETTE = {}


def colour(name):
    h = PALETTE[name].lstrip('#')
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def darker(rgb, t):
    return tuple(round(c * (1 - t)) for c in rgb)


def lighter(rgb, t):
    return tuple(round(c + (255 - c) * t) for c in rgb)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def grey(rgb):
    g = round(sum(rgb) / 3)
    return mix(rgb, (g, g, g), 0.8)


def sheet(cells, columns, rows, width, height):
    out = [[(0, 0, 0, 0)] * (width * columns) for _ in range(height * rows)]
    for i, cell in enumerate(cells):
        if cell is None:
            continue
        ox, oy = (i % columns) * width, (i // columns) * height
        for y in range(height):
            out[oy + y][ox:ox + width] = cell[y]
    return out


def mirrored(shape, width):
    return lambda x, y: shape(width - x, y)


def fish_layers(w, h, pose, look):
    """A fish facing right in a w x h cell: body, tail, fins, eye, mouth.
    pose: sway (-1..1 tail), squash (0..1 width), gape (0..1 mouth), shift (px), tilt (px),
    dead (belly up)."""
    body, belly, fin, eye = look['body'], look['belly'], look['fin'], look.get('eye', (20, 20, 30))
    sway, squash, gape = pose.get('sway', 0), pose.get('squash', 1), pose.get('gape', 0)
    shift, dead = pose.get('shift', 0), pose.get('dead', False)
    if dead:
        body, belly, fin = grey(body), grey(belly), grey(fin)
    cx = w * 0.52 + shift
    cy = h * 0.5 + pose.get('tilt', 0)
    rx = w * look.get('length', 0.36) * squash
    ry = h * look.get('height', 0.3)
    tail_x = cx - rx * 0.92
    tail_len = w * 0.16 * max(squash, 0.35)
    tail = polygon([(tail_x + 1, cy), (tail_x - tail_len, cy - ry * 0.9 + sway * ry * 0.5),
                    (tail_x - tail_len * 0.7, cy + sway * ry * 0.3),
                    (tail_x - tail_len, cy + ry * 0.9 + sway * ry * 0.5)])
    top_fin = polygon([(cx - rx * 0.4, cy - ry * 0.8), (cx - rx * 0.1 - sway, cy - ry * 1.6),
                       (cx + rx * 0.25, cy - ry * 0.85)])
    low_fin = polygon([(cx - rx * 0.1, cy + ry * 0.7), (cx - rx * 0.3 + sway, cy + ry * 1.35),
                       (cx + rx * 0.15, cy + ry * 0.8)])
    layers = [(tail, fin, 1.0), (top_fin, fin, 1.0), (low_fin, fin, 0.9),
              (ellipse(cx, cy, rx, ry), body, 1.0),
              (ellipse(cx + rx * 0.05, cy + ry * 0.35, rx * 0.8, ry * 0.5), belly, 0.9)]
    for stripe in look.get('stripes', []):
        sx = cx + rx * stripe
        layers.append((lambda x, y, sx=sx: abs(x - sx) < max(1.0, rx * 0.08)
                       and ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1,
                       look['stripe'], 0.9))
    mouth_x = cx + rx * 0.98
    if gape > 0:
        layers.append((polygon([(mouth_x + 1, cy - ry * 0.05 - gape * ry * 0.5),
                                (cx + rx * 0.55, cy + ry * 0.1),
                                (mouth_x + 1, cy + ry * 0.25 + gape * ry * 0.4)]),
                       (70, 20, 30), 1.0))
        if look.get('teeth'):
            for i in range(3):
                tx = cx + rx * (0.65 + 0.1 * i)
                layers.append((polygon([(tx - 1, cy - ry * 0.05), (tx + 1, cy - ry * 0.05),
                                        (tx, cy + ry * 0.12)]), (250, 250, 245), 1.0))
    eye_x, eye_y = cx + rx * 0.62, cy - ry * 0.28
    er = max(1.2, min(w, h) * 0.05)
    if dead:
        layers.append((lambda x, y: abs(abs(x - eye_x) - abs(y - eye_y)) < 0.6
                       and abs(x - eye_x) < er * 1.2, (20, 20, 30), 1.0))
    else:
        layers.append((ellipse(eye_x, eye_y, er, er), (250, 250, 245), 1.0))
        layers.append((ellipse(eye_x + er * 0.3, eye_y, er * 0.55, er * 0.55), eye, 1.0))
    if look.get('lure'):
        lx, ly = cx + rx * 1.1, cy - ry * 1.5 + sway
        layers.append((polygon([(cx + rx * 0.5, cy - ry * 0.9), (lx, ly - 1), (lx, ly + 1),
                                (cx + rx * 0.55, cy - ry * 0.8)]), fin, 1.0))
        layers.append((ellipse(lx, ly, er * 1.3, er * 1.3), look['lure'], 1.0))
    if dead:
        return [(lambda x, y, s=s: s(x, h - y), c, a) for s, c, a in layers]
    return layers


def manta_layers(w, h, pose, look):
    body, belly = look['body'], look['belly']
    if pose.get('dead'):
        body, belly = grey(body), grey(belly)
    beat = pose.get('sway', 0)
    squash = pose.get('squash', 1)
    cx, cy = w * 0.5 + pose.get('shift', 0), h * 0.55 + pose.get('tilt', 0)
    span = w * 0.3 * squash
    wing = polygon([(cx + span, cy), (cx, cy - h * 0.38 - beat * h * 0.1),
                    (cx - span * 0.9, cy + beat * h * 0.1), (cx, cy + h * 0.2)])
    tail = polygon([(cx - span * 0.6, cy), (cx - span * 1.6, cy + 1), (cx - span * 0.6, cy + 2)])
    layers = [(tail, darker(body, 0.3), 1.0), (wing, body, 1.0),
              (ellipse(cx + span * 0.1, cy + h * 0.05, span * 0.5, h * 0.12), belly, 0.8)]
    gape = pose.get('gape', 0)
    if gape:
        layers.append((ellipse(cx + span * 0.95, cy + 1, 1 + gape * 2, 1 + gape * 2),
                       (60, 20, 30), 1.0))
    layers.append((ellipse(cx + span * 0.7, cy - h * 0.08, 1.3, 1.3), (250, 250, 245), 1.0))
    if pose.get('dead'):
        return [(lambda x, y, s=s: s(x, h - y), c, a) for s, c, a in layers]
    return layers


def draw(args):
    kind, w, h, pose, look, flip_left = args
    maker = manta_layers if kind == 'manta' else fish_layers
    layers = maker(w, h, pose, look)
    if flip_left:
        layers = [(mirrored(s, w), c, a) for s, c, a in layers]
    if pose.get('hit'):
        layers = [(s, mix(c, (255, 90, 80), 0.35), a) for s, c, a in layers]
    return render(w, h, layers, samples=2)


def swim(i, n):
    return {'sway': math.sin(2 * math.pi * i / n)}


def turn(i, n):
    t = (i + 0.5) / n
    return {'squash': max(0.2, abs(math.cos(math.pi * t))), 'sway': 0.3}


def shark_poses():
    poses = [dict(sway=0.4 * math.sin(2 * math.pi * i / 10), tilt=math.sin(2 * math.pi * i / 10))
             for i in range(10)]
    poses += [swim(i, 8) for i in range(8)]
    poses.append({'hit': True, 'shift': 6, 'tilt': 2, 'sway': -0.6})        # 18
    poses.append({'sway': 0.1})                                             # 19 ready
    poses += [{'gape': 0.6, 'shift': -2}, {'gape': 1.0, 'shift': -8},
              {'gape': 0.2, 'shift': -12}, {'gape': 0.0, 'shift': -4}]      # 20-23 bite
    poses += [{'tilt': 3, 'shift': -8, 'sway': -0.4}, {'tilt': 4, 'shift': -14}]  # 24-25 bash
    poses.append({})                                                         # 26 spare
    turns = [turn(i, 8) for i in range(8)]
    # The turn starts facing left and ends facing right, drawn in the left-facing art.
    poses += turns                                                           # 27-34
    poses.append({'dead': True})                                             # 35
    flips = [False] * 27 + [i >= 4 for i in range(8)] + [False]
    return poses, flips


def long_fish_poses(manta):
    if manta:
        poses = [swim(i, 6) for i in range(6)] + [None, None]
        poses += [turn(i, 7) for i in range(7)]
        poses += [{'gape': g} for g in (0.4, 1.0, 0.6, 0.1)]
        poses += [{'hit': True, 'shift': -2 + i, 'sway': 0.5} for i in range(5)]
        poses += [None] * 12
    else:
        poses = [swim(i, 8) for i in range(8)]
        poses += [turn(i, 10) for i in range(10)]
        poses += [{'gape': g, 'shift': s} for g, s in
                  ((0.3, 0), (0.8, 2), (1.0, 4), (0.5, 3), (0.2, 1), (0.0, 0))]
        poses += [{'hit': True, 'shift': -3 + i * 0.5, 'sway': -0.5} for i in range(6)]
        poses += [{'sway': 0.3 * math.sin(2 * math.pi * i / 6)} for i in range(6)]
    poses = poses[:36]
    while len(poses) < 36:
        poses.append(None)
    poses += [{'dead': True}, None, None, None]
    turn_cells = range(8, 15) if manta else range(8, 18)
    mid = (turn_cells.start + turn_cells.stop) // 2
    flips = [c in turn_cells and c >= mid for c in range(40)]
    return poses, flips


def tang_poses():
    poses = [swim(i, 6) for i in range(6)] + [None, None]
    poses += [turn(i, 8) for i in range(8)]
    poses += [{'gape': g, 'shift': s} for g, s in
              ((0.3, 0), (0.7, 1), (1.0, 2), (0.8, 2), (0.4, 1), (0.1, 0), (0.0, 0))]
    poses += [None] * 6 + [{'hit': True, 'shift': -1, 'sway': -0.6}] + [None, None]
    poses += [{'sway': 0.3 * math.sin(2 * math.pi * i / 6)} for i in range(6)]
    poses += [None, {'dead': True}]
    flips = [12 <= c < 16 for c in range(40)]
    return poses, flips


def build_sheet(pool, kind, w, h, cols, rows, poses, flips, look, drawn_left):
    jobs = []
    for i, pose in enumerate(poses):
        if pose is None:
            jobs.append(None)
        else:
            jobs.append((kind, w, h, pose, look, drawn_left != flips[i]))
    cells = pool.map(draw, [j for j in jobs if j is not None])
    it = iter(cells)
    return sheet([None if j is None else next(it) for j in jobs], cols, rows, w, h)


def main(bitmap_dir, library_path, names_path):
    with open(os.path.join(os.path.dirname(library_path), 'palette.json')) as f:
        PALETTE.update(json.load(f)['palette'])
    sea, deep = colour('sea'), colour('deep')
    looks = {
        'Creature_Shark_Reef': ('fish', {'body': mix(colour('rockLight'), sea, 0.3),
                                         'belly': colour('foam'), 'fin': colour('rock'),
                                         'length': 0.42, 'height': 0.26, 'teeth': True}),
        'Creature_Shark_Great': ('fish', {'body': mix(colour('rock'), deep, 0.3),
                                          'belly': colour('white'), 'fin': colour('rockShade'),
                                          'length': 0.44, 'height': 0.3, 'teeth': True}),
        'Creature_LongFish_Manta': ('manta', {'body': mix(colour('deep'), colour('violet'), 0.3),
                                              'belly': colour('pearl'), 'fin': colour('ink')}),
        'Creature_LongFish_Angler': ('fish', {'body': colour('kelpDark'),
                                              'belly': colour('kelp'), 'fin': colour('ink'),
                                              'length': 0.38, 'height': 0.36, 'teeth': True,
                                              'lure': colour('sunLight')}),
        'Creature_Tang_Blue': ('fish', {'body': mix(colour('sea'), colour('teal'), 0.3),
                                        'belly': colour('surf'), 'fin': colour('sun'),
                                        'height': 0.32}),
        'Creature_Tang_Coral': ('fish', {'body': colour('coral'), 'belly': colour('sunLight'),
                                         'fin': colour('coralDark'), 'height': 0.3}),
        'Creature_Tang_Banner': ('fish', {'body': colour('white'), 'belly': colour('sunLight'),
                                          'fin': colour('sun'), 'height': 0.34,
                                          'stripes': [-0.3, 0.25], 'stripe': colour('ink')}),
        'Creature_Tang_Angler': ('fish', {'body': colour('violetShade'),
                                          'belly': colour('violet'), 'fin': colour('ink'),
                                          'height': 0.34, 'teeth': True,
                                          'lure': colour('sunLight')}),
    }
    pictures = {}
    with Pool(min(6, os.cpu_count() or 1)) as pool:
        for name, (kind, look) in looks.items():
            if name.startswith('Creature_Shark'):
                poses, flips = shark_poses()
                pixels = build_sheet(pool, kind, 124, 62, 3, 12, poses, flips, look, True)
            elif name.startswith('Creature_LongFish'):
                poses, flips = long_fish_poses(kind == 'manta')
                pixels = build_sheet(pool, kind, 62, 31, 5, 8, poses, flips, look, False)
            else:
                poses, flips = tang_poses()
                pixels = build_sheet(pool, kind, 31, 31, 8, 5, poses, flips, look, False)
            pictures[name] = pixels
    symbols = {}
    for name, pixels in pictures.items():
        file = name + '.png'
        write_png('%s/%s' % (bitmap_dir, file), len(pixels[0]), len(pixels), pixels)
        symbols[name] = {'kind': 'bitmap', 'file': file, 'smoothing': False}
    library = {'comment': 'Shark, long fish and tang sheets, drawn by '
                          'tools/art-gen/creatures_fish.py.', 'symbols': symbols}
    with open(library_path, 'w') as f:
        json.dump(library, f, indent=1, sort_keys=True)
        f.write('\n')
    with open(names_path, 'w') as f:
        f.write('# Art the shark, the long fish and the tang name (tools/art-gen/creatures_fish.py).\n')
        f.write(''.join(n + '\n' for n in sorted(pictures)))


if __name__ == '__main__':
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
