#!/usr/bin/env python3
"""Draws the Atlantis droid's and the refinery core's sprite sheets and the droid's beam impact,
and writes their symbols.

Each sheet is exactly its grid from (0, 0), one pose per cell, tile art (31 pixels a tile):
- Creature_Droid_Atlantis: 5 x 3 cells of 31 x 31, in reading order: 0 to 3 the idle hover (the
  eye's glow and the fins breathe), 4 to 10 the shot (4 to 7 the eye charges, 8 the flash, 9 and
  10 the eye cools), 11 the hit (tilted, the eye red), 12 the dead shell (dark eye, a crack);
  cells 13 and 14 stay empty;
- Creature_RefineryCore: 3 x 2 cells of 93 x 93 (three tiles square), cells 0 to 5 one pulse of
  the reactor: the energy rings climb the column and the core glows up and back.
The beam impact Atlantis_Hit is a clip of 8 frames, 24 x 24 design units with its top-left corner
at the origin: a teal burst that swells and shrinks around a white core; the beam's body reuses
the diver's Weapon3_Mid and Weapon3_Short (tools/art-gen/diver.py), drawn about their own axis.

Deterministic. Usage: creatures_atlantis.py BITMAP_DIR LIBRARY_JSON NAMES_TXT
"""
import json
import math
import os
import sys

from backdrop import write_png
from effects import annulus, both, ellipse, minus, polygon, rect, render, round_rect

PALETTE = {}
CELL = 31
CORE = 93


def colour(name):
    h = PALETTE[name].lstrip('#')
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def darker(rgb, t):
    return tuple(round(c * (1 - t)) for c in rgb)


def lighter(rgb, t):
    return tuple(round(c + (255 - c) * t) for c in rgb)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def sheet(cells, columns, rows, width, height):
    """Lays the cells out in reading order, exactly columns x rows; missing cells stay clear."""
    out = [[(0, 0, 0, 0)] * (width * columns) for _ in range(height * rows)]
    for i, cell in enumerate(cells):
        ox, oy = (i % columns) * width, (i // columns) * height
        for y in range(height):
            for x in range(width):
                out[oy + y][ox + x] = cell[y][x]
    return out


def turned(shape, a, cx=15.5, cy=15.5):
    c, s = math.cos(-a), math.sin(-a)
    return lambda x, y: shape(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c)


def droid_cell(fin, eye, eye_colour, glow=0.0, tilt=0.0, dead=False):
    """The orb: a bronze-and-teal shell with two side fins, a lens and an antenna light."""
    shell = colour('rockLight') if not dead else colour('rockShade')
    trim = colour('teal') if not dead else darker(colour('teal'), 0.6)
    dark = colour('rockShade') if not dead else colour('abyss')
    layers = []
    if glow > 0:
        layers.append((ellipse(15.5, 16, 8 + 6 * glow, 8 + 6 * glow), eye_colour, 0.25 * glow))
    layers += [
        (polygon([(4, 13 - fin), (9, 14), (9, 19), (4, 19 + fin)]), dark, 1),
        (polygon([(27, 13 - fin), (22, 14), (22, 19), (27, 19 + fin)]), dark, 1),
        (rect(15, 2, 16, 6), dark, 1),
        (ellipse(15.5, 2.5, 1.6, 1.6), trim if not dead else dark, 1),
        (ellipse(15.5, 16, 9.5, 9.5), shell, 1),
        (both(ellipse(15.5, 16, 9.5, 9.5), lambda x, y: y > 19), darker(shell, 0.25), 1),
        (annulus(15.5, 16, 5.2, 6.6), trim, 1),
        (ellipse(15.5, 16, 5.2, 5.2), colour('abyss'), 1),
        (ellipse(15.5, 16, eye, eye), eye_colour, 1),
        (ellipse(11.5, 11.5, 2.2, 1.3), lighter(shell, 0.5), 0.8),
    ]
    if dead:
        layers.append((polygon([(12, 8), (14, 13), (12, 16), (15, 21), (13, 16), (15, 13)]),
                       colour('ink'), 0.8))
    return render(CELL, CELL, [(turned(s, tilt), c, a) for s, c, a in layers])


def droid():
    teal, foam, white, alert = colour('teal'), colour('foam'), colour('white'), colour('alert')
    cells = []
    for i in range(4):
        breathe = math.sin(i / 4 * 2 * math.pi)
        cells.append(droid_cell(1 + breathe, 2.6 + 0.6 * breathe, mix(teal, foam, 0.3 + 0.2 * breathe),
                                0.15 + 0.1 * breathe))
    for k in range(4):
        cells.append(droid_cell(2, 2.8 + 0.5 * k, mix(teal, white, 0.2 * k), 0.3 + 0.2 * k))
    cells.append(droid_cell(2.5, 5, white, 1.0))
    cells.append(droid_cell(2, 4, mix(teal, white, 0.5), 0.6))
    cells.append(droid_cell(1.5, 3.2, mix(teal, foam, 0.3), 0.3))
    cells.append(droid_cell(0, 2.8, alert, 0.3, tilt=0.35))
    cells.append(droid_cell(0, 2.0, colour('ink'), 0, tilt=-0.5, dead=True))
    return sheet(cells, 5, 3, CELL, CELL)


def core_cell(i):
    """The reactor column inside its frame; ring i climbs, the core glows with the pulse."""
    metal, shade, light = colour('rockLight'), colour('rockShade'), colour('rockLight')
    energy = mix(colour('sun'), colour('coral'), 0.35)
    pulse = 0.5 + 0.5 * math.sin(i / 6 * 2 * math.pi)
    layers = [
        (ellipse(46.5, 46.5, 30 + 8 * pulse, 30 + 8 * pulse), energy, 0.12 + 0.12 * pulse),
        (round_rect(20, 8, 73, 18, 4), shade, 1),
        (round_rect(20, 75, 73, 86, 4), shade, 1),
        (rect(24, 14, 30, 80), metal, 1),
        (rect(63, 14, 69, 80), metal, 1),
        (round_rect(31, 16, 62, 78, 8), darker(energy, 0.45), 1),
        (round_rect(34, 19, 59, 75, 7), mix(energy, colour('sunLight'), pulse * 0.6), 1),
        (ellipse(46.5, 47, 8 + 3 * pulse, 12 + 3 * pulse), colour('sunLight'), 0.7 + 0.3 * pulse),
        (ellipse(46.5, 47, 4, 6), colour('white'), 0.9),
    ]
    for k in range(3):
        y = 70 - ((i * 9 + k * 18) % 52)
        layers.append((both(round_rect(31, y - 2, 62, y + 2, 2), lambda x, y: True),
                       colour('sunLight'), 0.55))
    layers += [
        (rect(24, 14, 26, 80), lighter(light, 0.3), 0.6),
        (rect(18, 40, 24, 54), colour('alert'), 0.9),
        (rect(69, 40, 75, 54), colour('alert'), 0.9),
        (round_rect(20, 8, 73, 11, 2), lighter(shade, 0.3), 1),
    ]
    return render(CORE, CORE, layers, samples=2)


def core():
    return sheet([core_cell(i) for i in range(6)], 3, 2, CORE, CORE)


def impact_clip():
    """A teal burst swelling and shrinking about (12, 12), on a clear 24 x 24 box."""
    scales = [1.0, 0.8, 0.65, 0.8, 1.0, 0.85, 0.7, 0.9]
    burst = {'kind': 'shape', 'draw': [['fill', '@teal', 0.45], ['circle', 0, 0, 12],
                                       ['fill', '@surf', 0.8], ['circle', 0, 0, 8], ['end']]}
    core_shape = {'kind': 'shape', 'draw': [['fill', '@white', 0.95], ['circle', 0, 0, 4.5],
                                            ['end']]}
    box = {'kind': 'shape', 'draw': [['fill', '@teal', 0], ['rect', 0, 0, 24, 24], ['end']]}
    keys = [{'frame': f + 1, 'scaleX': s, 'scaleY': s, 'tween': 'linear'}
            for f, s in enumerate(scales)]
    return {'kind': 'clip', 'frames': len(scales),
            'comment': 'The droid beam impact (tools/art-gen/creatures_atlantis.py): top-left at '
                       'the origin, its middle on the beam.',
            'children': [
                {'name': 'Box', 'symbol': box},
                {'name': 'Burst', 'symbol': burst, 'x': 12, 'y': 12, 'keys': keys},
                {'name': 'Core', 'symbol': core_shape, 'x': 12, 'y': 12},
            ]}


def main(bitmap_dir, library_path, names_path):
    with open(os.path.join(os.path.dirname(library_path), 'palette.json')) as f:
        PALETTE.update(json.load(f)['palette'])
    pictures = {'Creature_Droid_Atlantis': droid(), 'Creature_RefineryCore': core()}
    symbols = {}
    for name, pixels in pictures.items():
        file = name + '.png'
        write_png('%s/%s' % (bitmap_dir, file), len(pixels[0]), len(pixels), pixels)
        symbols[name] = {'kind': 'bitmap', 'file': file, 'smoothing': False}
    symbols['Atlantis_Hit'] = impact_clip()
    library = {'comment': 'The Atlantis droid and refinery core sheets and the droid beam impact, '
                          'drawn by tools/art-gen/creatures_atlantis.py.',
               'symbols': symbols}
    with open(library_path, 'w') as f:
        json.dump(library, f, indent=1, sort_keys=True)
        f.write('\n')
    with open(names_path, 'w') as f:
        f.write('# Art the droid and the refinery core name (tools/art-gen/creatures_atlantis.py).\n')
        f.write(''.join(n + '\n' for n in sorted(symbols)))


if __name__ == '__main__':
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
