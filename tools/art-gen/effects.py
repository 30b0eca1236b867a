#!/usr/bin/env python3
"""Draws the pictures of the particle effects: the three particle sprites (a four-point spark, a
skull, a five-point star, in @white and @foam), the mine blast sheet (8 x 2 cells of 31 pixels;
cells 0 to 10 a flash that grows into smoke and fades), the nine pieces of the boost bell and the
twelve pieces of the three supply torpedoes, and writes their bitmap symbols.

The bell pieces are clip art (four times the tile art, shown at the clip scale); each picture's
top-left corner is the point where the break-up places it, so the pieces fit together into one
bell: the halves meet at x = 0, the bell's foot is y = 0, and the turbo's side pods, crest and
fins sit around it. The torpedo pieces are tile art (16 pixels wide, shown at four times the clip
scale) and stack from the booster at the top to the head at the bottom, as the break-up lays them
out. Deterministic. Usage: effects.py BITMAP_DIR LIBRARY_JSON NAMES_TXT
"""
import json
import math
import os
import sys

from backdrop import hex_rgb, write_png

PALETTE = {}  # read from assets/library/palette.json next to the library file

CELL = 31
SHEET_COLUMNS, SHEET_ROWS = 8, 2


def colour(name):
    return hex_rgb(PALETTE[name])


def darker(rgb, t):
    return tuple(round(c * (1 - t)) for c in rgb)


def lighter(rgb, t):
    return tuple(round(c + (255 - c) * t) for c in rgb)


# --- shapes: each is a test of a point (x, y) in picture units --------------------------------

def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def round_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def annulus(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            xa, ya = points[i]
            xb, yb = points[(i + 1) % n]
            if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                hit = not hit
        return hit
    return inside


def star(cx, cy, points, outer, inner, turn=0):
    pts = []
    for i in range(points * 2):
        a = turn + math.pi * i / points - math.pi / 2
        r = outer if i % 2 == 0 else inner
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def both(a, b):
    return lambda x, y: a(x, y) and b(x, y)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def render(width, height, layers, samples=4):
    """layers: bottom first, (shape, rgb, alpha). Supersampled; straight RGBA rows out."""
    rows = []
    step = 1.0 / samples
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = px + (sx + 0.5) * step
                    y = py + (sy + 0.5) * step
                    r = g = b = a = 0.0
                    for shape, rgb, alpha in layers:
                        if shape(x, y):
                            # lay it over what is below (straight colour, "over")
                            out = alpha + a * (1 - alpha)
                            if out > 0:
                                r = (rgb[0] * alpha + r * a * (1 - alpha)) / out
                                g = (rgb[1] * alpha + g * a * (1 - alpha)) / out
                                b = (rgb[2] * alpha + b * a * (1 - alpha)) / out
                            a = out
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if alpha <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(acc[0] / acc[3]), round(acc[1] / acc[3]),
                            round(acc[2] / acc[3]), round(alpha * 255)))
        rows.append(row)
    return rows


# --- particle sprites ------------------------------------------------------------------------

SPRITE = 24


def spark():
    c = SPRITE / 2
    return render(SPRITE, SPRITE, [
        (star(c, c, 4, 11.5, 2.6), colour('foam'), 1),
        (star(c, c, 4, 7, 1.8), colour('white'), 1),
        (ellipse(c, c, 2.6, 2.6), colour('white'), 1)])


def skull():
    c = SPRITE / 2
    head = ellipse(c, 10, 9, 8.5)
    jaw = round_rect(c - 5.5, 13, c + 5.5, 21.5, 2.5)
    eyes = lambda x, y: ellipse(c - 3.8, 10.5, 2.6, 2.9)(x, y) or ellipse(c + 3.8, 10.5, 2.6,
                                                                          2.9)(x, y)
    nose = polygon([(c, 13.2), (c - 1.4, 16), (c + 1.4, 16)])
    teeth = lambda x, y: 18 <= y < 21.5 and (int(x - (c - 5.5)) % 3 == 2)
    body = minus(lambda x, y: head(x, y) or jaw(x, y),
                 lambda x, y: eyes(x, y) or nose(x, y) or (teeth(x, y) and jaw(x, y)))
    return render(SPRITE, SPRITE, [
        (body, colour('foam'), 1),
        (both(body, ellipse(c - 2.5, 5.5, 4, 2.2)), colour('white'), 1)])


def five_point_star():
    c = SPRITE / 2
    return render(SPRITE, SPRITE, [
        (star(c, c + 0.8, 5, 11.5, 4.8), colour('foam'), 1),
        (star(c, c + 0.8, 5, 7.5, 3.2), colour('white'), 1)])


# --- the mine blast sheet --------------------------------------------------------------------

def blast_cell(i):
    """Cell i of 0..10: a white flash (0-2) blooming into fire (3-5), then smoke that spreads
    and fades (6-10)."""
    c = CELL / 2
    layers = []
    if i <= 2:
        r = 5 + i * 4.5
        layers = [(ellipse(c, c, r + 2, r + 2), colour('sun'), 0.9),
                  (ellipse(c, c, r, r), colour('sunLight'), 1),
                  (star(c, c, 8, r + 3, r * 0.55, turn=i * 0.3), colour('white'), 0.9),
                  (ellipse(c, c, r * 0.55, r * 0.55), colour('white'), 1)]
    elif i <= 5:
        k = i - 3
        r = 14 + k * 0.7
        layers = [(ellipse(c, c, r, r), colour('coral'), 1 - 0.1 * k),
                  (ellipse(c, c - 1, r - 3.5, r - 3.5), colour('sun'), 1 - 0.15 * k),
                  (ellipse(c, c - 2, r - 8 - k, r - 8 - k), colour('sunLight'), 1 - 0.2 * k)]
    else:
        k = i - 6  # 0..4
        fade = 0.85 - 0.18 * k
        puffs = [(c - 6, c + 2, 7), (c + 6, c + 1, 7.5), (c, c - 6, 8), (c - 2, c + 7, 6.5),
                 (c + 4, c - 1, 6)]
        grow = 1 + 0.08 * k
        lift = -1.2 * k
        for j, (px, py, pr) in enumerate(puffs):
            shade = 'rockLight' if j % 2 == 0 else 'rock'
            layers.append((ellipse(px, py + lift, pr * grow, pr * grow), colour(shade), fade))
        if k == 0:
            layers.append((ellipse(c, c, 5, 5), colour('coral'), 0.7))
    return render(CELL, CELL, layers, samples=3)


def blast_sheet():
    width, height = CELL * SHEET_COLUMNS, CELL * SHEET_ROWS
    sheet = [[(0, 0, 0, 0)] * width for _ in range(height)]
    for i in range(11):
        cell = blast_cell(i)
        ox, oy = (i % SHEET_COLUMNS) * CELL, (i // SHEET_COLUMNS) * CELL
        for y in range(CELL):
            sheet[oy + y][ox:ox + CELL] = cell[y]
    return sheet


# --- the boost bell, in bell coordinates (x from its middle, y up from its foot) ----------------
# Each piece is drawn over its own box; the box's top-left corner is where the break-up puts it.

BELL_HALF, BELL_TOP = 172, 224


def bell_outline(x, y):
    """The whole bell: a dome over straight sides, in bell coordinates (y <= 0 is inside)."""
    if y > 0 or y < -BELL_TOP:
        return False
    dome_base = -120
    if y >= dome_base:
        return abs(x) <= BELL_HALF - 4 * (y - dome_base) / 120 * 0
    dy = (dome_base - y) / (BELL_TOP + dome_base)
    return abs(x) <= BELL_HALF * math.sqrt(max(0.0, 1 - dy * dy))


def piece(box, layers_in_bell, samples=2):
    """box = (x0, y0, w, h) in bell coordinates; layers take bell coordinates."""
    x0, y0, w, h = box
    layers = [(lambda x, y, s=s: s(x + x0, y + y0), rgb, a) for s, rgb, a in layers_in_bell]
    return render(w, h, layers, samples)


def bell_body_layers(side):
    """side -1 for the left half, +1 for the right; the halves meet at x = 0."""
    half = lambda x, y: bell_outline(x, y) and (x < 0 if side < 0 else x >= 0)
    brass, shade, light = colour('sun'), colour('sunShade'), colour('sunLight')
    return [
        (half, brass, 1),
        # the shaded side away from the light, and a lit crown
        (lambda x, y: half(x, y) and x * side > 110, shade, 1),
        (lambda x, y: half(x, y) and y < -190 and abs(x) < 90, light, 1),
        # two riveted bands and the heavy foot
        (lambda x, y: half(x, y) and -176 <= y < -164, colour('rockShade'), 1),
        (lambda x, y: half(x, y) and -22 <= y, colour('rockShade'), 1),
        (lambda x, y: half(x, y) and -22 <= y < -16, colour('rock'), 1),
        (lambda x, y: half(x, y) and any(((x - rx) ** 2 + (y + 170) ** 2) <= 9
                                         for rx in (-150, -100, -50, 50, 100, 150)),
         colour('rockLight'), 1),
        # the seam where the halves part
        (lambda x, y: half(x, y) and abs(x) < 3, darker(brass, 0.25), 1),
    ]


def bell_ring_layers():
    cx, cy = 0, -66  # the porthole: its box is 148 units square from (-74, -140)
    return [(annulus(cx, cy, 52, 74), colour('rock'), 1),
            (annulus(cx, cy, 52, 64), colour('rockLight'), 1),
            (both(annulus(cx, cy, 64, 74), lambda x, y: y < cy - 20), colour('foam'), 0.5),
            (lambda x, y: any((x - cx - 63 * math.cos(a)) ** 2 + (y - cy - 63 * math.sin(a)) ** 2
                              <= 16 for a in [k * math.pi / 4 for k in range(8)]),
             colour('rockShade'), 1)]


def turbo_pod_layers(side):
    """A red thruster pod hugging each side of the turbo bell: box 120 x 170 from y = -170."""
    x0 = -230 if side < 0 else 110
    body = round_rect(x0 + 10, -170, x0 + 110, -10, 40)
    red, dark = colour('alert'), darker(colour('alert'), 0.3)
    return [(body, red, 1),
            (both(body, lambda x, y: (x - (x0 + 60)) * side > 22), dark, 1),
            (both(body, lambda x, y: -150 <= y < -120), colour('foam'), 1),
            (round_rect(x0 + 30, -14, x0 + 90, 0, 6), colour('rockShade'), 1),
            (both(body, ellipse(x0 + 60 - 18 * side, -110, 10, 26)), lighter(red, 0.3), 1)]


def turbo_tail_layers(side):
    """The crest on top of the turbo bell, split in two: box 100 x 70 from y = -270."""
    x0 = -95 if side < 0 else 5
    mid = 5  # where the crest parts
    if side < 0:
        fin = polygon([(x0, -200), (x0 + 30, -262), (mid, -270), (mid, -200)])
    else:
        fin = polygon([(mid, -200), (mid, -270), (x0 + 70, -262), (x0 + 100, -200)])
    red = colour('alert')
    return [(fin, red, 1),
            (both(fin, lambda x, y: y < -246), lighter(red, 0.35), 1),
            (both(fin, lambda x, y: -226 <= y < -216), colour('foam'), 1)]


def turbo_fin_layers(side):
    """The two fins under the turbo bell's foot: the right one from (80, 0), the left from
    (-170, 5), 90 x 45 each."""
    if side > 0:
        x0, y0 = 80, 0
        fin = polygon([(x0, y0), (x0 + 90, y0), (x0 + 70, y0 + 45), (x0 + 20, y0 + 30)])
    else:
        x0, y0 = -170, 5
        fin = polygon([(x0, y0), (x0 + 90, y0), (x0 + 70, y0 + 30), (x0 + 20, y0 + 45)])
    red = colour('alert')
    return [(fin, darker(red, 0.15), 1),
            (both(fin, lambda x, y: y < y0 + 8), colour('rockShade'), 1)]


def bell_pieces():
    return {
        'BoostBellLeft': piece((-172, -224, 172, 224), bell_body_layers(-1)),
        'BoostBellRight': piece((0, -224, 172, 224), bell_body_layers(1)),
        'BoostBellRing': piece((-74, -140, 148, 148), bell_ring_layers()),
        'BoostBellTurboLeft': piece((-230, -170, 120, 170), turbo_pod_layers(-1)),
        'BoostBellTurboRight': piece((110, -170, 120, 170), turbo_pod_layers(1)),
        'BoostBellTurboTailLeft': piece((-95, -270, 100, 70), turbo_tail_layers(-1)),
        'BoostBellTurboTailRight': piece((5, -270, 100, 70), turbo_tail_layers(1)),
        'BoostBellTurboFrRight': piece((80, 0, 90, 45), turbo_fin_layers(1)),
        'BoostBellTurboFrLeft': piece((-170, 5, 90, 45), turbo_fin_layers(-1)),
    }


# --- supply torpedoes: tile art, 16 pixels wide, head down --------------------------------------

TORPEDO_COLOURS = {'Air': 'teal', 'Att': 'alert', 'Def': 'kelp'}
TORPEDO_W = 16


def torpedo_pieces(kind):
    body = colour(TORPEDO_COLOURS[kind])
    shade = darker(body, 0.3)
    light = lighter(body, 0.35)
    metal, metal_dark, foam = colour('rockLight'), colour('rockShade'), colour('foam')

    def shaded(shape):
        return [(shape, body, 1), (both(shape, lambda x, y: x >= 11), shade, 1),
                (both(shape, lambda x, y: 3 <= x < 5), light, 1)]

    booster = render(TORPEDO_W, 16, [
        (polygon([(0, 0), (4, 0), (6, 10), (0, 14)]), metal_dark, 1),
        (polygon([(16, 0), (12, 0), (10, 10), (16, 14)]), metal_dark, 1),
        (round_rect(4, 2, 12, 16, 2), metal, 1),
        (rect(5, 0, 11, 3), metal_dark, 1),
        (rect(6, 0, 10, 1), colour('sun'), 1)])
    bottom = render(TORPEDO_W, 40, shaded(rect(2, 0, 14, 40)) + [
        (rect(2, 6, 14, 9), metal, 1), (rect(2, 31, 14, 34), metal, 1),
        (ellipse(8, 20, 3, 3), foam, 1), (ellipse(8, 20, 1.6, 1.6), body, 1)])
    top = render(TORPEDO_W, 16, shaded(rect(2, 0, 14, 16)) + [
        (rect(2, 10, 14, 13), foam, 1)])
    head = render(TORPEDO_W, 20, shaded(lambda x, y: y < 8 and 2 <= x < 14 or
                                        ellipse(8, 8, 6, 12)(x, y) and y >= 8) + [
        (ellipse(6, 12, 1.5, 3), foam, 0.8)])
    return {'Booster': booster, 'Bottom': bottom, 'Top': top, 'Head': head}


def main(bitmap_dir, library_path, names_path):
    with open(os.path.join(os.path.dirname(library_path), 'palette.json')) as f:
        PALETTE.update(json.load(f)['palette'])
    pictures = {
        'Particle_StarFourPoint': spark(),
        'Particle_Skull': skull(),
        'Particle_StarFivePoint': five_point_star(),
        'Mine_Explode': blast_sheet(),
    }
    pictures.update(bell_pieces())
    for kind in ('Air', 'Att', 'Def'):
        for part, pixels in torpedo_pieces(kind).items():
            pictures['Torpedo_%s_%s' % (kind, part)] = pixels
    symbols = {}
    for name, pixels in pictures.items():
        file = name + '.png'
        write_png('%s/%s' % (bitmap_dir, file), len(pixels[0]), len(pixels), pixels)
        symbols[name] = {'kind': 'bitmap', 'file': file, 'smoothing': False}
    library = {'comment': 'Particle effect pictures, drawn by tools/art-gen/effects.py.',
               'symbols': symbols}
    with open(library_path, 'w') as f:
        json.dump(library, f, indent=1, sort_keys=True)
        f.write('\n')
    with open(names_path, 'w') as f:
        f.write('# Art the particle effects name (tools/art-gen/effects.py).\n')
        f.write(''.join(n + '\n' for n in sorted(pictures)))


if __name__ == '__main__':
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
