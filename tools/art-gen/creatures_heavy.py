#!/usr/bin/env python3
"""Draws the sprite sheets of the pufferfish, the crabs and the mutoid, and writes their bitmap
symbols.

Each sheet is exactly its grid from (0, 0), tile art (31 pixels a tile); a two-grid sheet holds a
strip of 93-pixel cells at the top and 31-pixel cells numbered over the same picture below it:
- Creature_Puffer_Spotted, Creature_Puffer_Spiny: 465 x 155. Big cells 0 to 4 in row 0 (93 x 93):
  swelling, half puffed, puffed, puffed with its spines up, dead (belly up, crossed eyes). Small
  cells numbered 15 a row: 45 to 50 the swim (tail and fin beat), 51 to 58 the turn (the fish
  narrows to face the viewer at 54 and 55 and widens facing left), 60 to 65 the idle flutter; all
  facing right, drawn in the centre square of the canvas.
- Creature_Crab_Sand, Creature_Crab_Spikey: 8 x 5 cells of 31 x 31, the crab standing on the
  cell's floor facing right: 0 to 4 the walk, 5 to 7 the turn (7 first: side on, then front on),
  8 to 22 the pinch (claw back, snapping forward, back again), 24 standing, 25 to 29 the flinch,
  31 dead (on its back), 32 to 34 the idle (eye stalks and claws twitch).
- Creature_Mutoid_Green: 558 x 155. Big cells 0 to 5 in row 0 (93 x 93): standing, fists raised,
  the slam with its shock ring over the nine tiles, the ring spreading and fading. Small cells
  numbered 18 a row: 54 to 58 the step (crouch, stretch, land), 59 resting, 60 and 61 breathing,
  80 dead, 81 hit.

Deterministic. Usage: creatures_heavy.py BITMAP_DIR LIBRARY_JSON NAMES_TXT
"""
import json
import math
import os
import sys

from backdrop import hex_rgb, write_png
from effects import both, ellipse, minus, polygon, rect, render, round_rect

PALETTE = {}
CELL = 31
BIG = 93


def colour(name):
    return hex_rgb(PALETTE[name])


def darker(rgb, t):
    return tuple(round(c * (1 - t)) for c in rgb)


def lighter(rgb, t):
    return tuple(round(c + (255 - c) * t) for c in rgb)


def blank(width, height):
    return [[(0, 0, 0, 0)] * width for _ in range(height)]


def paste(out, cell, ox, oy):
    for y, row in enumerate(cell):
        for x, px in enumerate(row):
            out[oy + y][ox + x] = px


def small_at(out, index, per_row, cell):
    paste(out, cell, (index % per_row) * CELL, (index // per_row) * CELL)


def mirrored(shape, cx):
    return lambda x, y: shape(2 * cx - x, y)


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


# --- pufferfish --------------------------------------------------------------------------------

def puffer_layers(cx, cy, r, body, belly, spot, spine_len, phase, squeeze=1.0, facing=1,
                  dead=False, spiny=False):
    """A round fish facing right (facing -1 left), radius r, spines of spine_len."""
    rx = r * squeeze
    layers = []
    # Spines all round (stubby when small).
    if spine_len > 0:
        n = 14 if spiny else 10
        for k in range(n):
            a = 2 * math.pi * k / n + 0.2
            bx, by = cx + math.cos(a) * rx * 0.9, cy + math.sin(a) * r * 0.9
            tx, ty = cx + math.cos(a) * (rx + spine_len), cy + math.sin(a) * (r + spine_len)
            px, py = -math.sin(a) * max(1.0, r * 0.12), math.cos(a) * max(1.0, r * 0.12)
            layers.append((polygon([(bx + px, by + py), (tx, ty), (bx - px, by - py)]),
                           darker(body, 0.35), 1))
    # Tail fin behind the body.
    tail_w = r * 0.55 * squeeze
    wag = math.sin(phase) * r * 0.25
    tx = cx - facing * rx * 0.95
    layers.append((polygon([(tx, cy), (tx - facing * tail_w, cy - r * 0.45 + wag),
                            (tx - facing * tail_w, cy + r * 0.45 + wag)]), darker(body, 0.2), 1))
    layers.append((ellipse(cx, cy, rx, r), body, 1))
    if dead:
        layers.append((both(ellipse(cx, cy, rx, r), lambda x, y: y < cy - r * 0.2), belly, 1))
    else:
        layers.append((both(ellipse(cx, cy, rx, r), lambda x, y: y > cy + r * 0.25), belly, 1))
    for sx, sy, sr in ((-0.35, -0.4, 0.12), (0.05, -0.55, 0.1), (-0.55, 0.0, 0.1),
                       (-0.1, -0.15, 0.09)):
        layers.append((ellipse(cx + facing * sx * rx, cy + sy * r, sr * r * 1.2, sr * r),
                       spot, 0.9))
    # Side fin, beating.
    fin = math.sin(phase * 1.5) * 0.25
    fx = cx - facing * rx * 0.05
    layers.append((polygon([(fx, cy + r * 0.05), (fx - facing * r * 0.35, cy + r * (0.3 + fin)),
                            (fx - facing * r * 0.1, cy + r * 0.4)]), darker(body, 0.15), 1))
    # Eye and mouth on the facing side.
    ex, ey = cx + facing * rx * 0.5, cy - r * 0.2
    er = max(1.6, r * 0.2)
    if dead:
        w = er * 0.9
        for d in (1, -1):
            layers.append((polygon([(ex - w, ey - w * d - 0.6), (ex - w + 0.9, ey - w * d - 0.6 + 0.1),
                                    (ex + w, ey + w * d + 0.6), (ex + w - 0.9, ey + w * d + 0.6)]),
                           colour('ink'), 1))
    else:
        layers.append((ellipse(ex, ey, er, er), colour('white'), 1))
        layers.append((ellipse(ex + facing * er * 0.3, ey, er * 0.55, er * 0.6), colour('ink'), 1))
    mx = cx + facing * rx * 0.93
    layers.append((ellipse(mx, cy + r * 0.15, max(0.9, r * 0.1), max(0.7, r * 0.07)),
                   darker(body, 0.5), 1))
    return layers


def pufferfish(body, belly, spot, spiny):
    out = blank(15 * CELL, 5 * CELL)
    c = BIG / 2
    # Big cells: swelling, half puffed, puffed, puffed spines up, dead.
    big = [
        dict(r=14, spine=2, phase=0.0),
        dict(r=25, spine=5, phase=0.8),
        dict(r=36, spine=8, phase=1.6),
        dict(r=37, spine=9.5, phase=2.4),
        dict(r=35, spine=7, phase=0.0, dead=True),
    ]
    for i, b in enumerate(big):
        layers = puffer_layers(c, c, b['r'], body, belly, spot, b['spine'] * (1.3 if spiny else 1),
                               b['phase'], dead=b.get('dead', False), spiny=spiny)
        paste(out, render(BIG, BIG, layers, samples=2), i * BIG, 0)
    sc = CELL / 2
    small_r = 8.5
    small_spine = 2.2 if spiny else 1.2
    # Swim: the tail and fin beat through one cycle.
    for k in range(6):
        layers = puffer_layers(sc, sc, small_r, body, belly, spot, small_spine,
                               2 * math.pi * k / 6, spiny=spiny)
        small_at(out, 45 + k, 15, render(CELL, CELL, layers))
    # Turn: narrows to face the viewer, then widens facing left.
    for k, (sq, facing) in enumerate(((0.9, 1), (0.75, 1), (0.55, 1), (0.4, 1), (0.4, -1),
                                      (0.55, -1), (0.75, -1), (0.9, -1))):
        layers = puffer_layers(sc, sc, small_r, body, belly, spot, small_spine, 0.0,
                               squeeze=sq, facing=facing, spiny=spiny)
        small_at(out, 51 + k, 15, render(CELL, CELL, layers))
    # Idle: a gentle flutter of the fins, the body breathing.
    for k in range(6):
        ph = 2 * math.pi * k / 6
        layers = puffer_layers(sc, sc, small_r + 0.4 * math.sin(ph), body, belly, spot,
                               small_spine, ph * 0.5, spiny=spiny)
        small_at(out, 60 + k, 15, render(CELL, CELL, layers))
    return out


# --- crab -------------------------------------------------------------------------------------

def crab_layers(shell, shade, claw_reach=0.0, claw_open=0.3, step=0.0, squeeze=1.0,
                flinch=0.0, stalk=0.0, belly_up=False, spikes=False, front=False):
    """A crab on the cell floor (y 30) facing right."""
    cx, floor = 15.5 - flinch, 30.0
    body_w, body_h = 9.5 * squeeze, 5.5
    cy = floor - 7 if not belly_up else floor - 5
    layers = []
    legs = colour('coralDark') if shell == colour('coral') else darker(shell, 0.35)
    # Legs: three a side, stepping.
    for k, off in enumerate((-5, -1.5, 2)):
        lift = step * (1 if k % 2 == 0 else -1)
        for side in (-1, 1):
            x0 = cx + side * (body_w * 0.5) * squeeze + off * 0.3 * squeeze
            x1 = x0 + side * 4.5 * squeeze
            y1 = floor - max(0.0, lift * side) if not belly_up else cy - 8
            layers.append((polygon([(x0, cy + 1), (x1, y1), (x1 + side * 1.2, y1),
                                    (x0 + side * 1.2, cy + 2)]), legs, 1))
    if spikes:
        for k in range(7):
            sx = cx - body_w + 2 + k * (2 * body_w - 4) / 6
            sy = cy - body_h * 0.8 if not belly_up else cy + body_h * 0.8
            tip = sy - 3.5 if not belly_up else sy + 3.5
            layers.append((polygon([(sx - 1.1, sy + 1), (sx, tip), (sx + 1.1, sy + 1)]),
                           lighter(shade, 0.1), 1))
    shell_shape = ellipse(cx, cy, body_w, body_h)
    layers.append((shell_shape, shell, 1))
    layers.append((both(shell_shape, lambda x, y: (y > cy + 1.5) != belly_up), shade, 1))
    if not belly_up:
        layers.append((ellipse(cx - 2.5 * squeeze, cy - 2.5, 2.5 * squeeze, 1.2),
                       lighter(shell, 0.45), 0.8))
    # Eyes on stalks.
    if not belly_up:
        for side in ((-1, 1) if front else (1, 0.35)):
            ex = cx + side * 3.0 * squeeze if front else cx + 2.5 + side * 2.2
            ey = cy - body_h - 2.5 - stalk
            layers.append((rect(ex - 0.5, ey, ex + 0.5, cy - body_h + 1), legs, 1))
            layers.append((ellipse(ex, ey, 1.4, 1.4), colour('white'), 1))
            layers.append((ellipse(ex + (0 if front else 0.4), ey, 0.8, 0.9), colour('ink'), 1))
    else:
        for side in (-1, 1):
            layers.append((polygon([(cx + side * 2 - 1, cy - 1), (cx + side * 2 + 1, cy + 1),
                                    (cx + side * 2 + 1.5, cy + 0.5), (cx + side * 2 - 0.5, cy - 1.5)]),
                           colour('ink'), 1))
    # Claws: the big one forward, the small one tucked.
    claw_sides = (-1, 1) if front else (1,)
    for side in claw_sides:
        reach = claw_reach if side == 1 else 0.0
        bx = cx + side * (body_w - 1)
        kx = bx + side * (3.5 + reach)
        ky = cy - 3.5 - (0 if not belly_up else -6)
        layers.append((polygon([(bx, cy - 0.5), (kx, ky + 0.5), (kx, ky + 2), (bx, cy + 1.2)]),
                       legs, 1))
        jaw = 1.0 + claw_open * 2.2
        layers.append((ellipse(kx + side * 1.8, ky - jaw * 0.5, 2.6, 1.5), shell, 1))
        layers.append((ellipse(kx + side * 1.8, ky + jaw * 0.7, 2.2, 1.1), shade, 1))
    if not front and not belly_up:
        layers.append((ellipse(cx - body_w + 2, cy - 1.5, 1.8, 1.4), shade, 1))
    return layers


def crab(shell, shade, spikes):
    cells = {}
    for k in range(5):
        cells[k] = crab_layers(shell, shade, step=[0, 1.5, 0, -1.5, 0][k] * 1.0,
                               claw_open=0.3 + 0.1 * (k % 2), spikes=spikes)
    # The turn plays 7, 6, 5: side on, three-quarter, front on.
    cells[7] = crab_layers(shell, shade, squeeze=0.9, spikes=spikes)
    cells[6] = crab_layers(shell, shade, squeeze=0.75, spikes=spikes)
    cells[5] = crab_layers(shell, shade, squeeze=0.65, spikes=spikes, front=True)
    # The pinch, cells 8 to 22 (13 shares 12's place in the loop and is drawn the same).
    pinch = [(-1.5, 0.9), (-2.5, 1.0), (-1, 1.0), (1.5, 0.8), (3, 0.6), (3.5, 0.0), (3.5, 0.0),
             (3, 0.1), (2.5, 0.3), (2, 0.4), (1.5, 0.5), (1, 0.5), (0.5, 0.4), (0, 0.3), (0, 0.3)]
    for k, (reach, opening) in enumerate(pinch):
        cells[8 + k] = crab_layers(shell, shade, claw_reach=reach, claw_open=opening, spikes=spikes)
    cells[23] = cells[22]
    cells[24] = crab_layers(shell, shade, spikes=spikes)
    for k, f in enumerate((2.5, 3.5, 2.5, 1.5, 0.5)):
        cells[25 + k] = crab_layers(shell, shade, flinch=f, claw_open=0.9, stalk=-1.5,
                                    spikes=spikes)
    cells[30] = cells[24]
    cells[31] = crab_layers(shell, shade, belly_up=True, spikes=spikes)
    cells[32] = crab_layers(shell, shade, spikes=spikes)
    cells[33] = crab_layers(shell, shade, stalk=1.0, claw_open=0.5, spikes=spikes)
    cells[34] = crab_layers(shell, shade, stalk=-0.5, claw_open=0.1, spikes=spikes)
    out = blank(8 * CELL, 5 * CELL)
    for index, layers in cells.items():
        small_at(out, index, 8, render(CELL, CELL, layers))
    return out


# --- mutoid -----------------------------------------------------------------------------------

def mutoid_layers(cx, cy, s, skin, shade, arms=0.0, crouch=0.0, lean=0.0, hit=False, dead=False):
    """A squat mutant, s pixels a unit (about 1 for a tile), feet at cy + 11 s."""
    layers = []
    body_y = cy + (1.5 + crouch) * s
    # Legs.
    for side in (-1, 1):
        layers.append((round_rect(cx + side * 4.5 * s - 2 * s, body_y + 4 * s,
                                  cx + side * 4.5 * s + 2 * s, cy + 11 * s, s), shade, 1))
    # Arms: from hanging (0) to raised over the head (1) and slammed down (-1).
    for side in (-1, 1):
        if arms >= 0:
            hx, hy = cx + side * (9 - 2 * arms) * s, body_y + (4 - 14 * arms) * s
        else:
            hx, hy = cx + side * 10 * s, body_y + 8 * s
        sx, sy = cx + side * 6.5 * s, body_y - 1.5 * s
        layers.append((polygon([(sx - 1.6 * s, sy), (hx - 1.6 * s, hy), (hx + 1.6 * s, hy),
                                (sx + 1.6 * s, sy)]), shade, 1))
        layers.append((ellipse(hx, hy, 2.6 * s, 2.4 * s), skin, 1))
    body = ellipse(cx + lean * s, body_y, 8 * s, 7 * s)
    layers.append((body, skin, 1))
    layers.append((both(body, lambda x, y: y > body_y + 3 * s), shade, 1))
    for bx, by, br in ((-3, -2, 1.3), (2.5, 1, 1.0), (4.5, -3.5, 0.8), (-4.5, 2.5, 0.9)):
        layers.append((ellipse(cx + (bx + lean) * s, body_y + by * s, br * s, br * s),
                       lighter(skin, 0.3), 0.9))
    head_y = body_y - 7.5 * s
    head = ellipse(cx + lean * 1.3 * s, head_y, 5 * s, 4.2 * s)
    layers.append((head, skin, 1))
    hx = cx + lean * 1.3 * s
    if dead:
        for ex in (-2, 2):
            for d in (1, -1):
                layers.append((polygon([(hx + (ex - 1.1) * s, head_y - d * 1.1 * s - 0.5),
                                        (hx + (ex + 1.1) * s, head_y + d * 1.1 * s - 0.5),
                                        (hx + (ex + 1.1) * s, head_y + d * 1.1 * s + 0.5),
                                        (hx + (ex - 1.1) * s, head_y - d * 1.1 * s + 0.5)]),
                               colour('ink'), 1))
    else:
        eye = colour('sun') if not hit else colour('white')
        layers.append((ellipse(hx, head_y - 0.5 * s, 2.6 * s, 1.9 * s), eye, 1))
        pupil = 0.6 if hit else 1.0
        layers.append((ellipse(hx, head_y - 0.5 * s, pupil * s, 1.5 * pupil * s),
                       colour('ink'), 1))
        mouth_open = 1.4 if (hit or arms < 0) else 0.6
        layers.append((ellipse(hx, head_y + 2.6 * s, 2.2 * s, mouth_open * s),
                       darker(shade, 0.45), 1))
    return layers


def mutoid(skin, shade):
    out = blank(18 * CELL, 5 * CELL)
    c = BIG / 2
    shock = colour('foam')
    poses = [
        dict(arms=0.0),
        dict(arms=1.0, crouch=-0.5),
        dict(arms=-1.0, crouch=1.5, ring=(8, 20, 0.85)),
        dict(arms=-1.0, crouch=1.0, ring=(22, 34, 0.6)),
        dict(arms=-0.5, crouch=0.5, ring=(34, 44, 0.35)),
        dict(arms=0.0, ring=(42, 46, 0.15)),
    ]
    for i, p in enumerate(poses):
        layers = []
        if 'ring' in p:
            r0, r1, a = p['ring']
            layers.append((ring(c, c + 8, r0, r1), shock, a))
        layers += mutoid_layers(c, c - 2, 1.9, skin, shade, arms=p['arms'],
                                crouch=p.get('crouch', 0.0))
        if i == 2:
            # The ground splits under the fists.
            for side in (-1, 1):
                layers.append((polygon([(c + side * 14, c + 30), (c + side * 30, c + 24),
                                        (c + side * 31, c + 27), (c + side * 16, c + 33)]),
                               colour('sunLight'), 0.9))
        paste(out, render(BIG, BIG, layers, samples=2), i * BIG, 0)
    sc = CELL / 2
    s = 1.0
    small = {
        54: dict(crouch=1.8, arms=-0.3),
        55: dict(crouch=-1.2, arms=0.4, lean=1.2),
        56: dict(crouch=-0.6, arms=0.25, lean=0.8),
        57: dict(crouch=1.2, arms=-0.2),
        58: dict(crouch=0.5, arms=0.1),
        59: dict(),
        60: dict(crouch=-0.4),
        61: dict(crouch=0.4),
        80: dict(crouch=2.0, arms=-0.6, dead=True),
        81: dict(crouch=0.8, arms=0.6, lean=-1.5, hit=True),
    }
    for index, p in small.items():
        layers = mutoid_layers(sc, sc - 1, s, skin, shade, arms=p.get('arms', 0.0),
                               crouch=p.get('crouch', 0.0), lean=p.get('lean', 0.0),
                               hit=p.get('hit', False), dead=p.get('dead', False))
        small_at(out, index, 18, render(CELL, CELL, layers))
    return out


def main(bitmap_dir, library_path, names_path):
    with open(os.path.join(os.path.dirname(library_path), 'palette.json')) as f:
        PALETTE.update(json.load(f)['palette'])
    pictures = {
        'Creature_Puffer_Spotted': pufferfish(colour('sun'), colour('sunLight'),
                                              colour('sunShade'), spiny=False),
        'Creature_Puffer_Spiny': pufferfish(colour('teal'), colour('foam'), colour('sea'),
                                            spiny=True),
        'Creature_Crab_Sand': crab(colour('sand'), colour('sandShade'), spikes=False),
        'Creature_Crab_Spikey': crab(colour('coral'), colour('coralDark'), spikes=True),
        'Creature_Mutoid_Green': mutoid(colour('kelp'), colour('kelpDark')),
    }
    symbols = {}
    for name, pixels in pictures.items():
        file = name + '.png'
        write_png('%s/%s' % (bitmap_dir, file), len(pixels[0]), len(pixels), pixels)
        symbols[name] = {'kind': 'bitmap', 'file': file, 'smoothing': False}
    library = {'comment': 'Pufferfish, crab and mutoid sheets, drawn by '
                          'tools/art-gen/creatures_heavy.py.',
               'symbols': symbols}
    with open(library_path, 'w') as f:
        json.dump(library, f, indent=1, sort_keys=True)
        f.write('\n')
    with open(names_path, 'w') as f:
        f.write('# Art the pufferfish, crabs and mutoid name (tools/art-gen/creatures_heavy.py).\n')
        f.write(''.join(n + '\n' for n in sorted(pictures)))


if __name__ == '__main__':
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
