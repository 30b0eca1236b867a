#!/usr/bin/env python3
"""Draws the creatures' sprite sheets and writes their bitmap symbols.

Each sheet is exactly its grid from (0, 0), one pose per cell, tile art (31 pixels a tile):
- Creature_Jelly_Small_Pink, Creature_Jelly_Small_Glow: 6 x 2 cells of 31 x 31, one pulse of the
  bell (squash, stretch, back) with the tentacles swaying, cells 0 to 11 in reading order;
- Creature_Jelly_Tall_Moon, Creature_Jelly_Tall_Box: 6 x 2 cells of 31 x 62, the bell in the upper
  square, the long tentacles trailing through the lower one;
- Creature_Probe_TypeA .. TypeE: 3 x 1 cells of 31 x 31: tilted and thrusting to the left, resting,
  tilted and thrusting to the right; the types differ by their shell colour.

Deterministic. Usage: creatures.py BITMAP_DIR LIBRARY_JSON NAMES_TXT
"""
import json
import math
import os
import sys

from backdrop import write_png
from effects import both, ellipse, minus, polygon, rect, render, round_rect

PALETTE = {}
CELL = 31
JELLY_POSES = 12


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
    """Lays the cells (rows of RGBA pixels) out in reading order, exactly columns x rows."""
    out = [[(0, 0, 0, 0)] * (width * columns) for _ in range(height * rows)]
    for i, cell in enumerate(cells):
        ox, oy = (i % columns) * width, (i // columns) * height
        for y in range(height):
            for x in range(width):
                out[oy + y][ox + x] = cell[y][x]
    return out


def tentacle(x0, y0, length, sway, phase, width=1.2):
    """A wavy strand hanging from (x0, y0)."""
    def inside(x, y):
        if not (y0 <= y <= y0 + length):
            return False
        t = (y - y0) / length
        cx = x0 + sway * t * math.sin(phase + t * 4.0)
        return abs(x - cx) <= width * (1 - 0.5 * t)
    return inside


def jelly_layers(pose, cx, top, bell_w, bell_h, strand_len, body, shine, strands, glow=None):
    # One pulse: the bell squashes wide for the first third, stretches tall, then eases back.
    t = pose / JELLY_POSES
    squash = math.sin(t * 2 * math.pi)
    rx = bell_w / 2 * (1 + 0.12 * squash)
    ry = bell_h / 2 * (1 - 0.14 * squash)
    cy = top + bell_h / 2 + (bell_h / 2 - ry)
    bell = both(ellipse(cx, cy, rx, ry), lambda x, y, cy=cy: y <= cy + ry * 0.35)
    skirt = both(ellipse(cx, cy + ry * 0.35, rx, ry * 0.25), lambda x, y: True)
    under = cy + ry * 0.45
    phase = t * 2 * math.pi
    layers = []
    if glow is not None:
        layers.append((ellipse(cx, cy, rx + 3, ry + 3), glow, 0.35))
    for k, dx in enumerate((-0.55, -0.2, 0.2, 0.55)):
        layers.append((tentacle(cx + dx * rx, under, strand_len, 2.5, phase + k * 1.3),
                       strands, 0.85))
    layers += [
        (skirt, darker(body, 0.2), 0.9),
        (bell, body, 0.9),
        (ellipse(cx - rx * 0.35, cy - ry * 0.35, rx * 0.28, ry * 0.22), shine, 0.8),
        (ellipse(cx, cy + ry * 0.05, rx * 0.4, ry * 0.25), darker(body, 0.12), 0.6),
    ]
    return layers


def small_jelly(body, shine, strands, glow=None):
    cells = []
    for pose in range(JELLY_POSES):
        cells.append(render(CELL, CELL, jelly_layers(pose, 15.5, 3, 20, 14, 11, body, shine,
                                                     strands, glow)))
    return sheet(cells, 6, 2, CELL, CELL)


def tall_jelly(body, shine, strands, box=False):
    cells = []
    for pose in range(JELLY_POSES):
        layers = jelly_layers(pose, 15.5, 5, 24, 20, 34, body, shine, strands)
        if box:
            # The box jelly's bell is squarer: a rounded block under the dome's shine.
            t = pose / JELLY_POSES
            s = math.sin(t * 2 * math.pi)
            w = 11 * (1 + 0.1 * s)
            layers.insert(5, (round_rect(15.5 - w, 8 - 2 * s, 15.5 + w, 27, 4), body, 0.9))
            layers.append((rect(15.5 - w + 2, 22, 15.5 + w - 2, 24), darker(body, 0.3), 0.7))
        cells.append(render(CELL, 2 * CELL, layers))
    return sheet(cells, 6, 2, CELL, 2 * CELL)


def probe(shell):
    metal, metal_dark = colour('rockLight'), colour('rockShade')
    light, flame = colour('foam'), colour('sun')
    cells = []
    for lean in (-1, 0, 1):
        a = -lean * 0.3

        def rot(points, a=a):
            c, s = math.cos(a), math.sin(a)
            return [(15.5 + (x - 15.5) * c - (y - 16) * s, 16 + (x - 15.5) * s + (y - 16) * c)
                    for x, y in points]

        def turned(shape, a=a):
            c, s = math.cos(-a), math.sin(-a)
            return lambda x, y: shape(15.5 + (x - 15.5) * c - (y - 16) * s,
                                      16 + (x - 15.5) * s + (y - 16) * c)

        hull = ellipse(15.5, 17, 9, 7.5)
        layers = [
            (turned(rect(14.8, 3, 16.2, 10)), metal_dark, 1),
            (turned(ellipse(15.5, 3.5, 2, 2)), colour('alert'), 1),
            (turned(polygon([(7, 22), (10, 27), (21, 27), (24, 22)])), metal_dark, 1),
            (turned(hull), shell, 1),
            (turned(both(hull, lambda x, y: y > 19)), darker(shell, 0.25), 1),
            (turned(ellipse(15.5, 16, 4, 4)), metal, 1),
            (turned(ellipse(15.5, 16, 2.6, 2.6)), light, 1),
            (turned(ellipse(11.5, 13.5, 2, 1.2)), lighter(shell, 0.5), 0.8),
        ]
        if lean != 0:
            # The thruster burns on the side away from the drift.
            side = -lean
            nx = 15.5 + side * 11
            layers.insert(0, (polygon(rot([(nx, 15), (nx + side * 6, 17), (nx, 19)])),
                              flame, 0.9))
        cells.append(render(CELL, CELL, layers))
    return sheet(cells, 3, 1, CELL, CELL)


def main(bitmap_dir, library_path, names_path):
    with open(os.path.join(os.path.dirname(library_path), 'palette.json')) as f:
        PALETTE.update(json.load(f)['palette'])
    pink = mix(colour('coral'), colour('violet'), 0.35)
    pictures = {
        'Creature_Jelly_Small_Pink': small_jelly(lighter(pink, 0.15), colour('foam'),
                                                 lighter(pink, 0.35)),
        'Creature_Jelly_Small_Glow': small_jelly(colour('teal'), colour('white'),
                                                 lighter(colour('teal'), 0.4), colour('surf')),
        'Creature_Jelly_Tall_Moon': tall_jelly(mix(colour('pearl'), colour('surf'), 0.4),
                                               colour('white'), colour('surf')),
        'Creature_Jelly_Tall_Box': tall_jelly(colour('violet'), colour('foam'),
                                              lighter(colour('violet'), 0.35), box=True),
    }
    for kind, shell in zip('ABCDE', ('sun', 'teal', 'coral', 'kelp', 'violet')):
        pictures['Creature_Probe_Type' + kind] = probe(colour(shell))
    symbols = {}
    for name, pixels in pictures.items():
        file = name + '.png'
        write_png('%s/%s' % (bitmap_dir, file), len(pixels[0]), len(pixels), pixels)
        symbols[name] = {'kind': 'bitmap', 'file': file, 'smoothing': False}
    library = {'comment': 'Creature sprite sheets, drawn by tools/art-gen/creatures.py.',
               'symbols': symbols}
    with open(library_path, 'w') as f:
        json.dump(library, f, indent=1, sort_keys=True)
        f.write('\n')
    with open(names_path, 'w') as f:
        f.write('# Art the creatures name (tools/art-gen/creatures.py).\n')
        f.write(''.join(n + '\n' for n in sorted(pictures)))


if __name__ == '__main__':
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
