#!/usr/bin/env python3
"""Draws the seabed's tile pictures (31 x 31 pixel art) and writes their library file.

Every rock of data/tiletypes.xml gets eight pictures: Std, Top, Mid and Btm, and the same four
with ore specks. Tops are lit and may carry a growth (sand ripples, kelp, coral), bottoms are
dark undersides, mids are the plain body. Each hollow (the look a broken block leaves) gets four
translucent recesses that the game tints with the mined colour. Deterministic: the same run
writes the same bytes.
Usage: tiles.py BITMAP_DIR LIBRARY_JSON NAMES_TXT
"""
import json
import sys

from backdrop import hex_rgb, mix, write_png

SIZE = 31

# name: (body, shade, light, grain, ore colour, top growth)
ROCKS = {
    'Sand': ('#E9C98B', '#C9A066', '#F5E1B0', 'speckle', '#FFD23F', 'ripple'),
    'Sandstone': ('#D8A96A', '#A97A45', '#EBC58E', 'strata', '#FFE27A', 'none'),
    'CoralRock': ('#E88A78', '#B45F52', '#F7B3A3', 'cells', '#FFD23F', 'coral'),
    'ReefRock': ('#B98C6C', '#86634A', '#D7AE8C', 'cells', '#FFE27A', 'coral'),
    'Limestone': ('#D9D2BC', '#A9A28C', '#EEE9D8', 'speckle', '#E0A800', 'none'),
    'KelpBed': ('#7C8A55', '#56623A', '#9EAD72', 'speckle', '#FFD23F', 'kelp'),
    'Silt': ('#8A8070', '#655C4F', '#A79E8D', 'speckle', '#FFD23F', 'none'),
    'Shale': ('#6E747D', '#4D535B', '#8B929B', 'strata', '#FFE27A', 'none'),
    'Basalt': ('#4A4E57', '#33363D', '#62666F', 'columns', '#FFD23F', 'none'),
    'Slate': ('#55627A', '#3C475A', '#6E7D96', 'strata', '#8FD3F4', 'none'),
    'Granite': ('#8E8790', '#676168', '#ABA4AC', 'granite', '#FFD23F', 'none'),
    'Obsidian': ('#2C2838', '#1C1925', '#463F59', 'facets', '#8E6CCF', 'none'),
    'Marble': ('#E6E2EA', '#B8B2BF', '#F7F5FA', 'veins', '#FFD23F', 'none'),
    'RuinBrick': ('#8C6E5A', '#624C3E', '#AA8B74', 'brick', '#FFE27A', 'none'),
    'CrystalRock': ('#4E5F8C', '#36426A', '#7A8CC2', 'facets', '#8FD3F4', 'none'),
    'MagmaRock': ('#4A2E2A', '#301D1B', '#6A423C', 'cracks', '#FF6F59', 'none'),
    'VentStone': ('#4B4540', '#322E2A', '#67605A', 'columns', '#2EC4B6', 'none'),
    'AbyssIron': ('#3A3E48', '#262931', '#565C69', 'granite', '#E63946', 'none'),
}

HOLLOWS = ['ShallowsHollow', 'ReefHollow', 'WreckHollow', 'TrenchHollow', 'RuinsHollow',
           'AbyssHollow']

SHAPES = ['Std', 'Top', 'Mid', 'Btm']


class Lcg:
    """A tiny seeded generator so that every picture is the same from run to run."""

    def __init__(self, text):
        self.state = 2166136261
        for ch in text.encode():
            self.state = ((self.state ^ ch) * 16777619) & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x7FFFFFFF

    def below(self, n):
        return int(self.next() * n) % n


def grain_value(grain, x, y, rnd):
    """How far a pixel leans to shade (-1) or light (+1), by the rock's grain."""
    if grain == 'speckle':
        r = rnd.next()
        return -1 if r < 0.10 else (1 if r > 0.93 else 0)
    if grain == 'strata':
        band = (y + (x // 9) % 2) % 7
        return -1 if band == 0 else (1 if band == 3 and rnd.next() < 0.6 else 0)
    if grain == 'cells':
        cx, cy = x % 8, (y + (x // 8) * 4) % 8
        return -1 if (cx - 4) ** 2 + (cy - 4) ** 2 <= 3 else (1 if cx == 1 and cy == 1 else 0)
    if grain == 'columns':
        return -1 if x % 10 == 0 or (y + x // 10 * 5) % 12 == 0 else 0
    if grain == 'granite':
        r = rnd.next()
        return -1 if r < 0.18 else (1 if r > 0.85 else 0)
    if grain == 'facets':
        d = (x + y) % 11
        return 1 if d == 0 else (-1 if (x - y) % 13 == 0 else 0)
    if grain == 'veins':
        return -1 if abs((x * 2 + y) % 23 - 11) == 0 or abs((y * 3 - x) % 29) == 0 else 0
    if grain == 'brick':
        row = y // 8
        joint = y % 8 == 7 or (x + (row % 2) * 8) % 16 == 15
        return -1 if joint else (1 if y % 8 == 0 else 0)
    if grain == 'cracks':
        return 2 if (x * 3 + y * 2) % 17 == 0 and y % 5 != 0 else (-1 if rnd.next() < 0.1 else 0)
    return 0


def rock_picture(name, shape, ore):
    body, shade, light, grain, ore_colour, growth = ROCKS[name]
    body, shade, light, ore_colour = map(hex_rgb, (body, shade, light, ore_colour))
    rnd = Lcg(name)  # the grain is the same in all shapes, so neighbours join up
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            g = grain_value(grain, x, y, rnd)
            if g == 2:
                colour = ore_colour  # magma glows through its cracks
            elif g < 0:
                colour = shade
            elif g > 0:
                colour = mix(body, light, 0.6)
            else:
                colour = body
            row.append(colour)
        pixels.append(row)

    # light from above: the top rows of a top block are lit, the underside of a bottom is dark
    if shape == 'Top':
        for y in range(4):
            for x in range(SIZE):
                pixels[y][x] = mix(pixels[y][x], light, 0.85 - y * 0.2)
    if shape == 'Btm':
        for y in range(SIZE - 5, SIZE):
            t = (y - (SIZE - 6)) / 6
            for x in range(SIZE):
                pixels[y][x] = mix(pixels[y][x], hex_rgb('#0B1D33'), 0.55 * t)
    if shape == 'Std':
        for x in range(SIZE):
            pixels[0][x] = mix(pixels[0][x], light, 0.5)
            pixels[SIZE - 1][x] = mix(pixels[SIZE - 1][x], shade, 0.7)

    alpha = [[255] * SIZE for _ in range(SIZE)]
    if shape == 'Top' and growth != 'none':
        add_growth(pixels, alpha, growth, Lcg(name + 'growth'))

    if ore:
        rnd = Lcg(name + shape + 'ore')
        dark = mix(ore_colour, hex_rgb('#0A1626'), 0.45)
        for _ in range(7):
            cx, cy = 4 + rnd.below(SIZE - 8), (6 if shape == 'Top' else 4) + rnd.below(SIZE - 10)
            for dx, dy, c in ((0, 0, ore_colour), (1, 0, ore_colour), (0, 1, ore_colour),
                              (1, 1, dark), (-1, 0, mix(ore_colour, hex_rgb('#FFFFFF'), 0.5))):
                px, py = cx + dx, cy + dy
                if 0 <= px < SIZE and 0 <= py < SIZE:
                    pixels[py][px] = c
    return [[(*pixels[y][x], alpha[y][x]) for x in range(SIZE)] for y in range(SIZE)]


def add_growth(pixels, alpha, growth, rnd):
    if growth == 'ripple':
        light = hex_rgb('#F5E1B0')
        for x in range(SIZE):
            if (x // 4) % 2 == 0:
                pixels[1][x] = light
    elif growth == 'kelp':
        kelp, dark = hex_rgb('#3FA34D'), hex_rgb('#2A7335')
        for x in range(SIZE):
            pixels[0][x] = kelp
            pixels[1][x] = dark if x % 3 == 0 else kelp
            if rnd.next() < 0.35:
                pixels[2][x] = dark
    elif growth == 'coral':
        coral, deep = hex_rgb('#FF6F59'), hex_rgb('#C94A3A')
        for x in range(2, SIZE - 2, 7):
            for dy in range(3):
                pixels[dy][x] = coral if dy < 2 else deep
                pixels[dy][x + 1] = coral


def hollow_picture(name, shape):
    """A recess: dark and see-through so the water shows, lighter toward the open side."""
    rnd = Lcg(name + shape)
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            edge = min(x, y, SIZE - 1 - x, SIZE - 1 - y)
            a = 150 if edge > 2 else 190
            if shape == 'Top' and y < 3:
                a = 90  # the open water above a hollow top lets more light in
            if shape == 'Btm' and y > SIZE - 4:
                a = 220
            grit = rnd.next()
            tone = 0x30 if grit < 0.12 else (0x58 if grit > 0.95 else 0x42)
            row.append((tone, tone, tone, a))
        pixels.append(row)
    return pixels


def shadow_codes():
    """Every code the shadow rule forms over the 256 patterns of a tile's eight surroundings."""
    codes = set()
    for bits in range(256):
        n, e, s, w, nw, ne, se, sw = ((bits >> i) & 1 for i in range(8))
        code = ''.join(m for m, on in (('A', n), ('B', e), ('C', s), ('D', w)) if on)
        code += ''.join(m for m, on in (('1', not n and not w and nw), ('2', not n and not e and ne),
                                        ('3', not e and not s and se), ('4', not s and not w and sw))
                        if on)
        if code:
            codes.add(code)
    return sorted(codes, key=lambda c: (len(c), c))


def main(bitmap_dir, library_path, names_path):
    symbols, names = {}, []
    for rock in ROCKS:
        for ore in (False, True):
            for shape in SHAPES:
                name = 'Tile_%s_%s%s' % (rock, shape, 'Ore' if ore else '')
                file = name + '.png'
                write_png('%s/%s' % (bitmap_dir, file), SIZE, SIZE, rock_picture(rock, shape, ore))
                symbols[name] = {'kind': 'bitmap', 'file': file, 'smoothing': False}
                names.append(name)
    for hollow in HOLLOWS:
        for shape in SHAPES:
            name = 'Tile_%s_%s' % (hollow, shape)
            file = name + '.png'
            write_png('%s/%s' % (bitmap_dir, file), SIZE, SIZE, hollow_picture(hollow, shape))
            symbols[name] = {'kind': 'bitmap', 'file': file, 'smoothing': False}
            names.append(name)
    library = {'comment': 'Seabed tile pictures, drawn by tools/art-gen/tiles.py.',
               'symbols': symbols}
    with open(library_path, 'w') as f:
        json.dump(library, f, indent=1, sort_keys=True)
        f.write('\n')
    with open(names_path, 'w') as f:
        f.write('# The dive world\'s art: the tile pictures named by data/tiletypes.xml and the\n'
                '# shadow overlays of every code the shadow rule forms (tools/art-gen/tiles.py).\n')
        f.write(''.join(n + '\n' for n in names))
        f.write(''.join('ShadowTile' + c + '\n' for c in shadow_codes()))


if __name__ == '__main__':
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
