#!/usr/bin/env python3
"""Draws the dive's backdrop and diver art: the ocean texture (PNG) and a library file with the
mid-layer rock silhouettes and the three light-shaft clips; the diver comes from diver.py into a
library file of its own (diver.json, next to LIBRARY_JSON).

The texture is a faint caustic net in white on transparent, tileable, larger than the 250-pixel
slices so that the slicer cuts it. The silhouettes are drawn at three times the tile art (a
62-unit cell) with an overhang of 8 units on every side, so that neighbours overlap; their
registration point is the art's top-left corner (the cell starts 8 units in), as the backdrop
draws each one into a picture of its size without an offset. Deterministic.
Usage: dive.py BITMAP_DIR LIBRARY_JSON NAMES_TXT
"""
import json
import math
import os
import sys

import diver
from backdrop import write_png

TEXTURE = 320  # art pixels; shown at the tile scale, so always above 250 on screen


def ocean_texture():
    """Overlapping sine ridges: bright where two ridges meet, like light through waves."""
    pixels = []
    k = 2 * math.pi / TEXTURE
    for y in range(TEXTURE):
        row = []
        for x in range(TEXTURE):
            a = math.sin(k * 3 * x + 2 * math.sin(k * 2 * y))
            b = math.sin(k * 4 * y + 2 * math.sin(k * 3 * x + 1.0))
            c = math.sin(k * (2 * x + 3 * y) + 1.7)
            v = max(0.0, 1 - abs(a + b) * 1.6) + 0.5 * max(0.0, 1 - abs(b + c) * 2.0)
            row.append((255, 255, 255, min(255, int(v * 170))))
        pixels.append(row)
    return pixels


def silhouette(top_round, bottom_round, bumps):
    """A rock cell as a poly: square sides, a rounded top or bottom where water touches it."""
    lo, hi = 0, 78  # the 62-unit cell (8 to 70) with 8 units of overhang each side
    points = []
    steps = 8
    # top edge, left to right
    for i in range(steps + 1):
        x = lo + (hi - lo) * i / steps
        y = lo + bumps[i % len(bumps)]
        if top_round:
            y = 12 + 14 * (1 - math.sin(math.pi * i / steps)) + bumps[i % len(bumps)]
        points += [round(x, 1), round(y, 1)]
    # bottom edge, right to left
    for i in range(steps, -1, -1):
        x = lo + (hi - lo) * i / steps
        y = hi - bumps[(i + 3) % len(bumps)]
        if bottom_round:
            y = 66 - 14 * (1 - math.sin(math.pi * i / steps)) - bumps[(i + 3) % len(bumps)]
        points += [round(x, 1), round(y, 1)]
    return {'kind': 'shape', 'draw': [['fill', '@rockShade'], ['poly'] + points, ['end'],
                                      ['fill', '@rock', 0.5],
                                      ['ellipse', 22, 26 if top_round else 14, 22, 10], ['end']]}


def beam_picture(width, length):
    """A beam of light: brightest down its middle and at the top, fading to nothing at its sides
    and its foot. A small picture that the shaft clips stretch."""
    surf = (0x8F, 0xD3, 0xF4)
    pixels = []
    for y in range(length):
        fall = 1 - y / (length - 1)
        row = []
        for x in range(width):
            across = 1 - abs((x + 0.5) / width * 2 - 1)
            a = 0.2 * fall * min(1.0, across * 1.6)
            row.append((*surf, int(round(255 * a))))
        pixels.append(row)
    return pixels


def light_shaft(beam, width, frames):
    """A beam hanging from its origin, breathing slowly in brightness only (a beam that keeps its
    shape is one stretched picture, only turned and moved); it turns about the top."""
    return {'kind': 'clip', 'frames': frames, 'children': [
        {'name': 'Beam', 'symbol': beam, 'x': -width / 2, 'alpha': 0.7, 'tween': 'easeInOut',
         'keys': [{'frame': frames // 2, 'alpha': 1.0, 'tween': 'easeInOut'},
                  {'frame': frames, 'alpha': 0.7}]}]}


def main(bitmap_dir, library_path, names_path):
    write_png('%s/OceanTexture.png' % bitmap_dir, TEXTURE, TEXTURE, ocean_texture())
    symbols = {'OceanTexture': {'kind': 'bitmap', 'file': 'OceanTexture.png', 'smoothing': False}}
    kinds = {'Bottom': (False, True), 'Middle': (False, False), 'Top': (True, False),
             'Single': (True, True)}
    for kind, (top, bottom) in kinds.items():
        symbols['Midtile_%s_1' % kind] = silhouette(top, bottom, [0, 2, 1, 3, 0, 2])
        symbols['Midtile_%s_2' % kind] = silhouette(top, bottom, [3, 0, 2, 0, 1, 4, 1])
    # Beams are narrow: the shaft effect stretches them four to ten times across at the dive's
    # clip scale, and a wide beam would wash over the whole screen.
    for i, (width, length, frames) in enumerate([(10, 60, 90), (14, 72, 120), (8, 52, 75)]):
        beam = 'LightShaftBeam%d' % (i + 1)
        write_png('%s/%s.png' % (bitmap_dir, beam), width, length, beam_picture(width, length))
        symbols[beam] = {'kind': 'bitmap', 'file': beam + '.png', 'smoothing': True}
        symbols['LightShaft%d' % (i + 1)] = light_shaft(beam, width, frames)
    library = {'comment': 'The dive backdrop and light shafts (tools/art-gen/dive.py).',
               'symbols': symbols}
    with open(library_path, 'w') as f:
        json.dump(library, f, indent=1)
        f.write('\n')
    with open(names_path, 'w') as f:
        f.write('# Art the dive names (tools/art-gen/dive.py).\n')
        f.write(''.join(n + '\n' for n in symbols))
        f.write('# The diver, its beam pieces and buff clips (tools/art-gen/diver.py).\n')
        f.write(''.join(n + '\n' for n in diver.NAMES))
    # The diver lives in a library file of its own, next to this one.
    diver.main(os.path.join(os.path.dirname(library_path), 'diver.json'))


if __name__ == '__main__':
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
