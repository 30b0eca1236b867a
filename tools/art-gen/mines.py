#!/usr/bin/env python3
"""Draws the mines' and lanterns' sprite sheets and writes their bitmap symbols.

Each sheet is exactly its grid from (0, 0), one pose per cell, tile art (31 pixels a tile):
- Actor_Mine_Length1 .. Actor_Mine_Length3: 8 cells of 31 wide in one row, 1, 2 or 3 tiles high:
  a spiked sea mine in the top tile, moored by a chain to a sinker on the floor of the bottom
  tile; over the eight poses the mine sways on its chain and its red lamp blinks once;
- Actor_Lantern_Small, Actor_Lantern_Large: 4 x 2 cells of 93 x 124 (3 x 4 tiles) in reading
  order: cells 0 to 2 unlit (a glint travels over the glass), 3 and 4 lighting (the flame catches
  and the glow spreads), 5 to 7 lit (the glow breathes). The lamp sits in the middle column below
  the top row, on a post standing on the floor; the top-left corner of the lamp's tile is the
  point from which the light is measured.

Deterministic. Usage: mines.py BITMAP_DIR LIBRARY_JSON NAMES_TXT
"""
import json
import math
import os
import sys

from backdrop import write_png
from effects import annulus, both, ellipse, polygon, rect, render, round_rect

PALETTE = {}
CELL = 31
MINE_POSES = 8


def colour(name):
    h = PALETTE[name].lstrip('#')
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def darker(rgb, t):
    return tuple(round(c * (1 - t)) for c in rgb)


def lighter(rgb, t):
    return tuple(round(c + (255 - c) * t) for c in rgb)


def sheet(cells, columns, rows, width, height):
    """Lays the cells (rows of RGBA pixels) out in reading order, exactly columns x rows."""
    out = [[(0, 0, 0, 0)] * (width * columns) for _ in range(height * rows)]
    for i, cell in enumerate(cells):
        ox, oy = (i % columns) * width, (i // columns) * height
        for y in range(height):
            for x in range(width):
                out[oy + y][ox + x] = cell[y][x]
    return out


def segment(x0, y0, x1, y1, width):
    """A straight bar of the given half width between two points."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= width * width
    return inside


def mine_cell(pose, tiles):
    height = CELL * tiles
    sway = 1.6 * math.sin(pose / MINE_POSES * 2 * math.pi)
    cx, cy = 15.5 + sway, 14.5
    metal, shade, light = colour('rockShade'), colour('abyss'), colour('rockLight')
    rust = colour('copperShade')
    layers = []
    if tiles > 1:
        # The chain runs from under the ball to the sinker, links alternating.
        foot = height - 5
        links = int((foot - (cy + 9)) // 3)
        for k in range(links):
            t = (k + 0.5) / max(links, 1)
            lx = cx + (15.5 - cx) * t
            ly = cy + 9 + k * 3
            shape = ellipse(lx, ly + 1.5, 1.0, 1.6) if k % 2 == 0 else rect(lx - 0.5, ly, lx + 0.5,
                                                                            ly + 3)
            layers.append((shape, darker(metal, 0.2), 1))
        layers.append((round_rect(10, height - 6, 21, height, 2), darker(rust, 0.1), 1))
        layers.append((rect(10, height - 6, 21, height - 5), lighter(rust, 0.3), 1))
    else:
        layers.append((segment(cx, cy + 8, 15.5, height - 2, 0.8), darker(metal, 0.2), 1))
    # Spikes all round, then the ball, its dark underside and its shine.
    for k in range(8):
        a = k * math.pi / 4 + pose * 0.02
        tip = (cx + 12.5 * math.cos(a), cy + 12.5 * math.sin(a))
        l = (cx + 8 * math.cos(a + 0.22), cy + 8 * math.sin(a + 0.22))
        r = (cx + 8 * math.cos(a - 0.22), cy + 8 * math.sin(a - 0.22))
        layers.append((polygon([l, tip, r]), shade, 1))
    ball = ellipse(cx, cy, 9, 9)
    layers += [
        (ball, metal, 1),
        (both(ball, lambda x, y: y > cy + 3), darker(metal, 0.3), 1),
        (annulus(cx, cy, 8.2, 9.0), darker(metal, 0.35), 0.7),
        (ellipse(cx - 3.5, cy - 3.5, 2.8, 2.0), light, 0.9),
    ]
    # The lamp on top blinks in the fifth and sixth poses.
    lit = pose in (4, 5)
    layers.append((ellipse(cx, cy - 8.5, 2.2, 2.2), colour('alert') if lit else darker(
        colour('alert'), 0.45), 1))
    if lit:
        layers.append((ellipse(cx, cy - 8.5, 4.2, 4.2), colour('alert'), 0.35))
    return render(CELL, height, layers, samples=3)


def mine_sheet(tiles):
    return sheet([mine_cell(p, tiles) for p in range(MINE_POSES)], MINE_POSES, 1, CELL,
                 CELL * tiles)


LANTERN_W, LANTERN_H = 3 * CELL, 4 * CELL


def lantern_cell(index, large):
    cx = 46.5
    metal, shade, light = colour('copperShade'), colour('abyss'), colour('sunLight')
    glass = colour('surf')
    # 0..2 unlit, 3..4 lighting, 5..7 lit: how bright the flame and its glow are.
    glow = {0: 0, 1: 0, 2: 0, 3: 0.35, 4: 0.7, 5: 1.0, 6: 0.85, 7: 0.93}[index]
    head_w = 13 if large else 10
    head_top, head_bottom = 36 if large else 40, 66
    layers = []
    if glow > 0:
        # A warm halo around the lamp, brightest at the flame.
        for radius, alpha in ((44, 0.10), (32, 0.14), (22, 0.2)):
            r = radius * (0.6 + 0.4 * glow)
            layers.append((ellipse(cx, 50, r, r), colour('sun'), alpha * glow))
    # The post and its foot on the floor of the bottom tile.
    layers += [
        (rect(cx - 2.5, head_bottom, cx + 2.5, LANTERN_H - 6), darker(metal, 0.15), 1),
        (rect(cx - 2.5, head_bottom, cx - 1, LANTERN_H - 6), lighter(metal, 0.2), 1),
        (round_rect(cx - 10, LANTERN_H - 7, cx + 10, LANTERN_H, 2), darker(metal, 0.3), 1),
    ]
    if large:
        # Two arms hold the lamp's cage.
        layers.append((segment(cx, head_bottom + 8, cx - head_w, head_bottom - 4, 1.2), metal, 1))
        layers.append((segment(cx, head_bottom + 8, cx + head_w, head_bottom - 4, 1.2), metal, 1))
    # The cage: a cap, the glass and its base.
    body = round_rect(cx - head_w, head_top, cx + head_w, head_bottom, 3)
    lit_glass = tuple(round(g + (l - g) * glow) for g, l in zip(glass, light))
    layers += [
        (polygon([(cx - head_w - 3, head_top + 1), (cx, head_top - 8),
                  (cx + head_w + 3, head_top + 1)]), metal, 1),
        (ellipse(cx, head_top - 9, 2, 2), metal, 1),
        (body, darker(metal, 0.2), 1),
        (round_rect(cx - head_w + 2, head_top + 3, cx + head_w - 2, head_bottom - 3, 2),
         lit_glass, 0.55 + 0.4 * glow),
        (rect(cx - 0.8, head_top + 2, cx + 0.8, head_bottom - 2), darker(metal, 0.2), 1),
        (rect(cx - head_w, head_bottom - 4, cx + head_w, head_bottom), metal, 1),
    ]
    if glow > 0:
        flame_h = 6 + 6 * glow
        base = head_bottom - 6
        layers.append((polygon([(cx - 3.5, base), (cx, base - flame_h), (cx + 3.5, base)]),
                       colour('sun'), 1))
        layers.append((ellipse(cx, base - 2, 2, 2.5), colour('white'), 0.9))
    else:
        # A glint crosses the cold glass.
        gx = cx - head_w + 4 + index * (head_w - 3)
        layers.append((segment(gx, head_top + 6, gx - 3, head_top + 14, 0.9), colour('foam'), 0.7))
        layers.append((rect(cx - 2, head_bottom - 9, cx + 2, head_bottom - 5), shade, 0.8))
    return render(LANTERN_W, LANTERN_H, layers, samples=2)


def lantern_sheet(large):
    return sheet([lantern_cell(i, large) for i in range(8)], 4, 2, LANTERN_W, LANTERN_H)


def main(bitmap_dir, library_path, names_path):
    with open(os.path.join(os.path.dirname(library_path), 'palette.json')) as f:
        PALETTE.update(json.load(f)['palette'])
    pictures = {'Actor_Mine_Length%d' % n: mine_sheet(n) for n in (1, 2, 3)}
    pictures['Actor_Lantern_Small'] = lantern_sheet(False)
    pictures['Actor_Lantern_Large'] = lantern_sheet(True)
    symbols = {}
    for name, pixels in pictures.items():
        file = name + '.png'
        write_png('%s/%s' % (bitmap_dir, file), len(pixels[0]), len(pixels), pixels)
        symbols[name] = {'kind': 'bitmap', 'file': file, 'smoothing': False}
    library = {'comment': 'Mine and lantern sprite sheets, drawn by tools/art-gen/mines.py.',
               'symbols': symbols}
    with open(library_path, 'w') as f:
        json.dump(library, f, indent=1, sort_keys=True)
        f.write('\n')
    with open(names_path, 'w') as f:
        f.write('# Art the mines and lanterns name (tools/art-gen/mines.py).\n')
        f.write(''.join(n + '\n' for n in sorted(pictures)))


if __name__ == '__main__':
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
