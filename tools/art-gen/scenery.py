#!/usr/bin/env python3
"""Draws the dive's scenery: the still pictures (31 x 31 pixel art, like the tiles: the scenery
actor enlarges them four times without smoothing) and the looping scenery clips (vector art at
four times the tile art, a tile being 124 units). Every piece stands on the floor of its tile:
the bottom row of a picture, y = 124 in a clip. The clips loop on their own; the actor holds them
on frame 1 until they are first seen. Deterministic.
Usage: scenery.py BITMAP_DIR LIBRARY_JSON NAMES_TXT
"""
import json
import math
import os
import sys

from backdrop import hex_rgb, write_png

SIZE = 31
PALETTE = {}


def rgb(name):
    return hex_rgb(PALETTE[name])


class Canvas:
    """A 31 x 31 picture painted pixel by pixel; later paint covers earlier."""

    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]

    def dot(self, x, y, colour, alpha=255):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = (*rgb(colour), alpha)

    def rect(self, x0, y0, x1, y1, colour):
        """Inclusive corners."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, colour)

    def ellipse(self, cx, cy, rx, ry, colour, test=None):
        for y in range(SIZE):
            for x in range(SIZE):
                dx, dy = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
                if dx * dx + dy * dy <= 1 and (test is None or test(x, y)):
                    self.dot(x, y, colour)

    def poly(self, points, colour):
        for y in range(SIZE):
            for x in range(SIZE):
                if inside(points, x + 0.5, y + 0.5):
                    self.dot(x, y, colour)

    def line(self, x0, y0, x1, y1, colour):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.dot(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), colour)

    def shade_lit(self, base, light, shade):
        """Light from above: the top pixel of each column of `base` lights, the bottom shades."""
        b = (*rgb(base), 255)
        for x in range(SIZE):
            ys = [y for y in range(SIZE) if self.px[y][x] == b]
            if ys:
                self.dot(x, ys[0], light)
                self.dot(x, ys[-1], shade)


def inside(points, x, y):
    n = len(points)
    hit = False
    for i in range(n):
        (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            hit = not hit
    return hit


def floor_shadow(c, x0, x1):
    for x in range(x0, x1 + 1):
        c.px[30][x] = (*rgb('ink'), 64)


def rock_small():
    c = Canvas()
    floor_shadow(c, 7, 24)
    c.ellipse(15.5, 25, 9, 6.5, 'rock', lambda x, y: y <= 29)
    c.shade_lit('rock', 'rockLight', 'rockShade')
    c.ellipse(12, 22, 3, 1.6, 'rockLight')
    c.dot(18, 26, 'rockShade')
    c.dot(19, 25, 'rockShade')
    c.rect(9, 29, 22, 29, 'rockShade')
    return c


def rock_large():
    c = Canvas()
    floor_shadow(c, 1, 29)
    c.ellipse(11, 20, 10, 10.5, 'rock', lambda x, y: y <= 29)
    c.ellipse(21, 23, 9, 7.5, 'rockShade', lambda x, y: y <= 29)
    c.ellipse(21, 23, 8, 6.5, 'rock', lambda x, y: y <= 29)
    c.shade_lit('rock', 'rockLight', 'rockShade')
    c.ellipse(8, 15, 3.5, 2, 'rockLight')
    for x, y in [(14, 22), (15, 23), (6, 25), (24, 26), (25, 25)]:
        c.dot(x, y, 'rockShade')
    # A sprig of kelp in a crack.
    for y in range(9, 16):
        c.dot(17 + (y % 3 == 0), y, 'kelp')
    c.dot(18, 9, 'kelpDark')
    c.rect(2, 29, 28, 29, 'rockShade')
    return c


def anchor():
    c = Canvas()
    floor_shadow(c, 4, 26)
    iron, light, shade, rust = 'rock', 'rockLight', 'rockShade', 'copperShade'
    c.ellipse(15.5, 4.5, 3.5, 3.5, iron)
    c.ellipse(15.5, 4.5, 1.6, 1.6, 'rock')
    c.px[4][15] = (0, 0, 0, 0)
    c.px[4][16] = (0, 0, 0, 0)
    c.px[5][15] = (0, 0, 0, 0)
    c.px[5][16] = (0, 0, 0, 0)
    c.rect(14, 8, 17, 27, iron)
    c.rect(8, 10, 23, 11, iron)
    c.rect(8, 10, 23, 10, light)
    # The arms curve up to the flukes.
    for x in range(5, 27):
        y = 27 - round(6 * ((x - 15.5) / 10.5) ** 2)
        c.rect(x, y, x, y + 2, iron)
        c.dot(x, y + 2, shade)
    c.poly([(3, 17), (8, 19), (6, 24)], iron)
    c.poly([(28, 17), (23, 19), (25, 24)], iron)
    c.rect(14, 8, 14, 27, light)
    for x, y in [(16, 14), (15, 19), (10, 25), (22, 24), (20, 11)]:
        c.dot(x, y, rust)
    c.dot(17, 22, 'coral')
    return c


def cannon():
    c = Canvas()
    floor_shadow(c, 3, 28)
    # Wooden carriage.
    c.rect(7, 21, 25, 26, 'wood')
    c.rect(7, 21, 25, 21, 'woodLight')
    c.rect(7, 26, 25, 26, 'woodShade')
    for cx in (10, 22):
        c.ellipse(cx + 0.5, 26.5, 3.5, 3.5, 'woodShade')
        c.ellipse(cx + 0.5, 26.5, 1.5, 1.5, 'rockShade')
    # Barrel, pointing up and to the right.
    barrel = [(4, 22), (6, 17), (27, 9), (29, 13), (9, 23)]
    c.poly(barrel, 'rockShade')
    c.line(6, 17, 27, 9, 'rock')
    c.line(7, 18, 26, 11, 'rockLight')
    c.rect(27, 9, 29, 13, 'abyss')
    c.ellipse(4.5, 20.5, 2.5, 2.5, 'rockShade')
    c.rect(14, 13, 15, 20, 'abyss')
    c.dot(19, 15, 'copperShade')
    return c


def column_broken():
    c = Canvas()
    floor_shadow(c, 2, 29)
    c.rect(4, 27, 21, 29, 'sandShade')
    c.rect(4, 27, 21, 27, 'pearl')
    top = [6, 4, 7, 5, 3, 6, 8, 6, 5, 4, 6, 7]
    for i, x in enumerate(range(7, 19)):
        c.rect(x, top[i], x, 26, 'pearl')
        c.dot(x, top[i], 'white')
    for x in (9, 12, 15):
        c.rect(x, 9, x, 26, 'sandShade')
    c.rect(18, 8, 18, 26, 'sandShade')
    # A fallen drum beside it.
    c.ellipse(25.5, 26, 4.5, 3.5, 'pearl')
    c.ellipse(27, 26, 2, 2.5, 'sandShade')
    c.dot(24, 23, 'white')
    # Weed on the base.
    c.dot(5, 26, 'kelp')
    c.dot(5, 25, 'kelp')
    c.dot(20, 26, 'kelpDark')
    return c


def statue_head():
    c = Canvas()
    floor_shadow(c, 3, 28)
    c.ellipse(15.5, 17, 10, 12, 'sand', lambda x, y: y <= 28)
    c.shade_lit('sand', 'sandLight', 'sandShade')
    c.rect(5, 27, 26, 29, 'sandShade')
    # Brow, eyes, nose, lips: carved in shade.
    c.rect(9, 13, 13, 13, 'sandShade')
    c.rect(18, 13, 22, 13, 'sandShade')
    c.rect(10, 15, 12, 15, 'woodShade')
    c.rect(19, 15, 21, 15, 'woodShade')
    c.rect(15, 14, 16, 20, 'sandShade')
    c.rect(14, 20, 17, 20, 'sandShade')
    c.rect(13, 23, 18, 23, 'sandShade')
    # A crack and a curl of hair.
    c.line(21, 6, 24, 11, 'sandShade')
    for x in range(8, 24, 3):
        c.dot(x, 6 if x % 2 else 7, 'sandShade')
    c.dot(7, 22, 'kelp')
    c.dot(7, 21, 'kelp')
    return c


def hull_plank():
    c = Canvas()
    floor_shadow(c, 1, 30)
    planks = [([(2, 29), (6, 6), (10, 7), (7, 29)], 'wood'),
              ([(9, 29), (16, 3), (20, 5), (14, 29)], 'woodShade'),
              ([(16, 29), (25, 12), (29, 15), (22, 29)], 'wood')]
    for points, colour in planks:
        c.poly(points, colour)
    c.line(6, 7, 3, 28, 'woodLight')
    c.line(17, 4, 11, 28, 'wood')
    c.line(26, 13, 18, 28, 'woodLight')
    # Ragged tops and nails.
    c.dot(8, 6, 'woodShade')
    c.dot(18, 3, 'woodLight')
    for x, y in [(5, 12), (8, 22), (15, 10), (12, 22), (24, 18), (21, 25)]:
        c.dot(x, y, 'rockShade')
    c.rect(0, 29, 30, 29, 'sandShade')
    return c


def skull(c, cx, cy):
    c.ellipse(cx, cy, 4.5, 4, 'pearl')
    c.rect(round(cx) - 2, round(cy) + 3, round(cx) + 1, round(cy) + 5, 'pearl')
    c.dot(round(cx) - 2, round(cy), 'ink')
    c.dot(round(cx) - 1, round(cy), 'ink')
    c.dot(round(cx) + 1, round(cy), 'ink')
    c.dot(round(cx) + 2, round(cy), 'ink')
    c.dot(round(cx), round(cy) + 2, 'rockShade')
    c.dot(round(cx) - 1, round(cy) + 5, 'sandShade')
    c.dot(round(cx) + 1, round(cy) + 5, 'sandShade')
    c.dot(round(cx) - 2, round(cy) - 3, 'white')


def skull_pile():
    c = Canvas()
    floor_shadow(c, 3, 28)
    c.rect(5, 27, 26, 29, 'sandShade')
    c.line(4, 26, 27, 24, 'pearl')
    c.dot(3, 25, 'pearl')
    c.dot(28, 23, 'pearl')
    skull(c, 9.5, 21.5)
    skull(c, 21.5, 21.5)
    skull(c, 15.5, 13.5)
    return c


def crystal_cluster():
    c = Canvas()
    floor_shadow(c, 3, 28)
    shards = [((8, 29), (5, 14), (8, 10), (12, 29), 'violet'),
              ((13, 29), (12, 8), (16, 2), (20, 8), 'surf'),
              ((18, 29), (22, 12), (26, 14), (25, 29), 'violet')]
    for a, b, tip, d, colour in shards:
        c.poly([a, b, tip, d], colour)
    c.poly([(14, 29), (16, 29), (16, 3), (13, 9)], 'foam')
    c.line(6, 15, 8, 28, 'surf')
    c.line(23, 13, 21, 28, 'surf')
    c.rect(4, 28, 27, 29, 'rockShade')
    c.dot(10, 12, 'white')
    c.dot(15, 5, 'white')
    c.dot(24, 15, 'white')
    return c


def pipe_rusted():
    c = Canvas()
    floor_shadow(c, 0, 30)
    # A pipe that rises from the floor and bends over to the right.
    c.rect(4, 12, 10, 29, 'copperShade')
    c.rect(5, 12, 6, 29, 'copper')
    c.ellipse(13.5, 12.5, 9.5, 8.5, 'copperShade', lambda x, y: y <= 12 and x >= 4)
    c.ellipse(13.5, 12.5, 3, 2, 'copper', lambda x, y: y <= 12)
    c.ellipse(13.5, 12.5, 2.5, 2.2, 'copper', lambda x, y: True)
    c.px[12][13] = (0, 0, 0, 0)
    for y in range(10, 14):
        for x in range(11, 17):
            c.px[y][x] = (0, 0, 0, 0)
    c.rect(17, 12, 23, 20, 'copperShade')
    c.rect(21, 12, 22, 20, 'copper')
    # Flanges with bolts.
    c.rect(3, 22, 11, 24, 'rockShade')
    c.rect(16, 19, 24, 21, 'rockShade')
    c.dot(5, 23, 'rockLight')
    c.dot(9, 23, 'rockLight')
    c.dot(18, 20, 'rockLight')
    c.dot(22, 20, 'rockLight')
    c.rect(17, 21, 23, 21, 'abyss')
    # Rust streaks and a drip.
    for x, y in [(7, 16), (8, 27), (20, 16), (12, 6), (15, 5)]:
        c.dot(x, y, 'coralDark')
    c.dot(20, 23, 'coralDark')
    c.dot(20, 25, 'coralDark')
    c.rect(2, 29, 12, 29, 'rockShade')
    return c


PICTURES = {
    'Scenery_Rock_Small': rock_small, 'Scenery_Rock_Large': rock_large, 'Scenery_Anchor': anchor,
    'Scenery_Cannon': cannon, 'Scenery_Column_Broken': column_broken,
    'Scenery_Statue_Head': statue_head, 'Scenery_Hull_Plank': hull_plank,
    'Scenery_Skull_Pile': skull_pile, 'Scenery_Crystal_Cluster': crystal_cluster,
    'Scenery_Pipe_Rusted': pipe_rusted,
}

# ---------------------------------------------------------------------------------------------
# Looping clips, 124 units to the tile, feet on y = 124.


def shape(*steps):
    return {'kind': 'shape', 'draw': [list(s) for s in steps]}


def sway(name, symbol, x, y, frames, amount, phase=0.0, extra=None):
    """A part turning to and fro about its root, a whole number of times per loop."""
    keys = []
    for i in range(5):
        f = 1 + round(i * (frames - 1) / 4)
        angle = amount * math.sin(2 * math.pi * (i / 4 + phase))
        keys.append({'frame': f, 'rotation': round(angle, 2), 'tween': 'easeInOut'})
    keys[-1]['rotation'] = keys[0]['rotation']
    child = {'name': name, 'symbol': symbol, 'x': x, 'y': y}
    first = dict(keys[0])
    del first['frame']
    child.update(first)
    child['keys'] = keys[1:]
    if extra:
        child.update(extra)
    return child


def frond(height, width, colour, shade):
    """A kelp frond rooted at its origin, growing up: a stalk with leaves."""
    steps = [('fill', shade), ('roundRect', -3, -height, 6, height, 6), ('fill', colour)]
    for i in range(4):
        y = -height * (0.22 + 0.2 * i)
        side = -1 if i % 2 else 1
        # A long leaf swept up from the stalk.
        steps += [('poly', 0, y + 6, side * width * 0.55, y + 2, side * width, y - 16, side * width * 0.45,
                   y - 8, 0, y - 6)]
    steps += [('fill', '@foam', 0.2), ('ellipse', -2, -height, 4, height * 0.6), ('end',)]
    return shape(*steps)


def kelp():
    frames = 72
    return {'kind': 'clip', 'frames': frames, 'children': [
        sway('Frond1', frond(104, 28, '@kelp', '@kelpDark'), 46, 124, frames, 7),
        sway('Frond2', frond(84, 24, '@kelpDark', '@kelpDark'), 70, 124, frames, 9, 0.3),
        sway('Frond3', frond(60, 22, '@kelp', '@kelpDark'), 86, 124, frames, 6, 0.6),
        {'name': 'Holdfast', 'symbol': shape(('fill', '@kelpDark'), ('ellipse', 34, 114, 60, 14), ('end',))},
    ]}


def blade(height, colour):
    return shape(('fill', colour), ('poly', -4, 0, 4, 0, 1, -height, -1, -height + 4), ('end',))


def seagrass():
    frames = 48
    children = []
    for i, (x, h, colour) in enumerate([(24, 58, '@kelpDark'), (38, 78, '@kelp'), (54, 66, '@kelpDark'),
                                        (68, 88, '@kelp'), (84, 60, '@kelpDark'), (98, 72, '@kelp')]):
        children.append(sway('Blade%d' % (i + 1), blade(h, colour), x, 124, frames, 10, i * 0.17))
    children.append({'name': 'Root', 'symbol': shape(('fill', '@sandShade'), ('ellipse', 16, 118, 92, 10),
                                                     ('end',))})
    return {'kind': 'clip', 'frames': frames, 'children': children}


def vent_smoke():
    frames = 60
    chimney = shape(('fill', '@ink', 0.25), ('ellipse', 24, 116, 76, 12), ('fill', '@rockShade'),
                    ('poly', 30, 124, 44, 70, 80, 70, 94, 124), ('fill', '@rock'),
                    ('poly', 44, 70, 80, 70, 76, 82, 48, 82), ('fill', '@abyss'), ('ellipse', 48, 66, 28, 10),
                    ('fill', '@coral', 0.8), ('ellipse', 53, 68, 18, 5), ('fill', '@rockLight', 0.6),
                    ('rect', 40, 90, 6, 3), ('rect', 76, 102, 6, 3), ('end',))
    puff = shape(('fill', '@rockShade', 0.8), ('circle', 0, 0, 14), ('fill', '@rock', 0.6), ('circle', -4, -5, 8),
                 ('end',))
    children = []
    # Three puffs a third of a loop apart; each rises, grows and fades, then starts again at the
    # vent while it is clear. The loop is `frames` long, so frame 1 follows the last.
    for i in range(3):
        start = 1 + i * frames // 3

        def state(f):
            t = ((f - start) % frames) / frames
            a = 0.9 * (1 - t) if t > 0.15 else 0.9 * t / 0.15
            return {'y': round(70 - 76 * t, 1), 'scale': round(0.3 + 1.2 * t, 2), 'alpha': round(a, 2)}
        marks = sorted(set(range(1, frames + 1, 5)) | {frames, start, (start - 2) % frames + 1})
        keys = []
        for f in marks:
            k = dict(state(f), frame=f, tween='linear')
            if f % frames + 1 == start:
                k['tween'] = 'none'  # the puff has faded: it jumps back to the vent
            keys.append(k)
        child = {'name': 'Puff%d' % (i + 1), 'symbol': puff, 'x': 62 + (i - 1) * 6}
        first = dict(keys[0])
        del first['frame']
        child.update(first)
        child['keys'] = keys[1:]
        children.append(child)
    children.append({'name': 'Chimney', 'symbol': chimney})
    return {'kind': 'clip', 'frames': frames, 'children': children}


def flag_tattered():
    frames = 36
    pole = shape(('fill', '@ink', 0.25), ('ellipse', 20, 118, 36, 8), ('fill', '@woodShade'),
                 ('rect', 32, 10, 7, 114), ('fill', '@woodLight'), ('rect', 33, 10, 2, 114),
                 ('fill', '@rockShade'), ('circle', 35.5, 9, 5), ('end',))

    def cloth(wave):
        # The free edge is torn into tongues; `wave` shifts the ripple along it.
        top = [(38, 16)]
        pts = []
        for i in range(1, 7):
            x = 38 + i * 11
            pts.append((x, 16 + 5 * math.sin(i * 1.1 + wave)))
        bottom = []
        for i in range(6, 0, -1):
            x = 38 + i * 11
            bottom.append((x, 52 + 5 * math.sin(i * 1.1 + wave) - (8 if i % 2 else 0)))
        points = top + pts + bottom + [(38, 56)]
        flat = [round(v, 1) for p in points for v in p]
        return shape(('fill', '@alert'), ('poly', *flat), ('fill', '@ink'),
                     ('circle', 62, 34 + 3 * math.sin(2.2 + wave), 7), ('fill', '@pearl'),
                     ('rect', 59, 42 + 3 * math.sin(2.2 + wave), 6, 3), ('end',))
    children = [{'name': 'Pole', 'symbol': pole}]
    steps = 6
    for k in range(steps):
        first = 1 + k * frames // steps
        last = first + frames // steps - 1
        children.append({'name': 'Cloth%d' % (k + 1), 'symbol': cloth(-k * 2 * math.pi / steps), 'frames': [first, last]})
    return {'kind': 'clip', 'frames': frames, 'children': children}


def eel_hole():
    frames = 96
    # The rock is drawn over the eel with its hole cut out, so the eel shows only in the hole.
    rock = shape(('fill', '@ink', 0.25), ('ellipse', 8, 116, 108, 12), ('fill', '@rockShade'),
                 ('poly', 6, 124, 14, 70, 40, 46, 84, 44, 110, 66, 118, 124), ('ellipse', 42, 72, 42, 34),
                 ('fill', '@rock'), ('poly', 14, 70, 40, 46, 84, 44, 110, 66, 96, 60, 40, 56),
                 ('fill', '@rockLight', 0.5), ('rect', 24, 100, 8, 3), ('rect', 92, 88, 6, 3), ('end',))
    hole = shape(('fill', '@abyss'), ('ellipse', 40, 70, 46, 38), ('end',))
    eel = shape(('fill', '@kelpDark'), ('roundRect', -12, -6, 24, 26, 22), ('fill', '@kelp'),
                ('roundRect', -12, -10, 24, 26, 22), ('fill', '@sandLight'), ('ellipse', -6, 8, 12, 8),
                ('fill', '@foam'), ('circle', 5, -2, 4), ('fill', '@ink'), ('circle', 6, -2, 2), ('end',))
    # The eel peeps out, looks about, and hides again in the dark of the hole.
    keys = [{'frame': 20, 'y': 112, 'rotation': 0, 'alpha': 0, 'tween': 'easeOut'},
            {'frame': 26, 'y': 100, 'alpha': 1, 'tween': 'easeOut'},
            {'frame': 34, 'y': 82, 'rotation': 0, 'tween': 'easeInOut'},
            {'frame': 46, 'y': 82, 'rotation': -12, 'tween': 'easeInOut'},
            {'frame': 60, 'y': 80, 'rotation': 10, 'tween': 'easeInOut'},
            {'frame': 70, 'y': 82, 'rotation': 0, 'tween': 'easeIn'},
            {'frame': 76, 'y': 100, 'alpha': 1, 'tween': 'easeIn'},
            {'frame': 82, 'y': 112, 'alpha': 0, 'tween': 'none'},
            {'frame': frames, 'y': 112, 'rotation': 0, 'alpha': 0}]
    return {'kind': 'clip', 'frames': frames, 'children': [
        {'name': 'Hole', 'symbol': hole},
        {'name': 'Eel', 'symbol': eel, 'x': 63, 'y': 112, 'alpha': 0, 'keys': keys},
        {'name': 'Rock', 'symbol': rock},
    ]}


CLIPS = {'Anim_Kelp': kelp, 'Anim_Seagrass': seagrass, 'Anim_Vent_Smoke': vent_smoke,
         'Anim_Flag_Tattered': flag_tattered, 'Anim_Eel_Hole': eel_hole}


def main(bitmap_dir, library_path, names_path):
    with open(os.path.join(os.path.dirname(library_path), 'palette.json')) as f:
        PALETTE.update(json.load(f)['palette'])
    symbols = {}
    for name, draw in PICTURES.items():
        canvas = draw()
        write_png(os.path.join(bitmap_dir, name + '.png'), SIZE, SIZE, canvas.px)
        symbols[name] = {'kind': 'bitmap', 'file': name + '.png', 'smoothing': False}
    for name, make in CLIPS.items():
        symbols[name] = make()
    with open(library_path, 'w') as f:
        json.dump({'comment': 'Scenery pictures and clips (tools/art-gen/scenery.py); do not edit by hand.',
                   'symbols': symbols}, f, indent=1, sort_keys=True)
        f.write('\n')
    with open(names_path, 'w') as f:
        f.write('# The scenery pictures and clips that the actor data names (tools/art-gen/scenery.py).\n')
        f.write(''.join(n + '\n' for n in symbols))


if __name__ == '__main__':
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
