#!/usr/bin/env python3
"""Draws the menu backdrop pictures (sky and horizon) in the game's palette, as PNG.

The pictures are shown at three times their size times the menu scale, so they are drawn small
and flat. Both repeat sideways: every feature wraps at the picture's width.
Usage: backdrop.py OUT_DIR
"""
import math
import struct
import sys
import zlib


def hex_rgb(h):
    h = h.lstrip('#')
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def write_png(path, width, height, pixels):
    """pixels: list of rows of (r, g, b, a)."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(tag, data):
        return (struct.pack('>I', len(data)) + tag + data +
                struct.pack('>I', zlib.crc32(tag + data) & 0xFFFFFFFF))

    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9))
    png += chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def in_ellipse(x, y, cx, cy, rx, ry, width):
    # wraps sideways so the picture tiles
    for off in (-width, 0, width):
        dx = (x + 0.5 - (cx + off)) / rx
        dy = (y + 0.5 - cy) / ry
        if dx * dx + dy * dy <= 1:
            return True
    return False


def sky(width=200, height=90):
    top, bottom = hex_rgb('#4799E5'), hex_rgb('#BFE6FA')
    foam, white = hex_rgb('#E8F6FF'), hex_rgb('#FFFFFF')
    clouds = [  # (cx, cy, puffs of (dx, dy, rx, ry))
        (30, 26, [(0, 0, 14, 6), (-9, 2, 9, 5), (10, 2, 10, 5), (3, -4, 8, 5)]),
        (112, 44, [(0, 0, 18, 6), (-12, 2, 10, 4), (13, 1, 11, 5), (-2, -4, 10, 5)]),
        (168, 18, [(0, 0, 10, 4), (-7, 1, 7, 3), (7, 1, 7, 3)]),
    ]
    rows = []
    for y in range(height):
        base = mix(top, bottom, (y / (height - 1)) ** 1.4)
        row = []
        for x in range(width):
            c = base
            for cx, cy, puffs in clouds:
                for dx, dy, rx, ry in puffs:
                    if in_ellipse(x, y, cx + dx, cy + dy, rx, ry, width):
                        # flat cloud with a shade on its lower part
                        c = foam if y > cy + dy + ry * 0.35 else white
            row.append((*c, 255))
        rows.append(row)
    return width, height, rows


def horizon(width=160, height=180):
    island, island_shade = hex_rgb('#3FA34D'), hex_rgb('#2A7335')
    sand = hex_rgb('#E9C98B')
    surf, shallow, sea, deep = (hex_rgb('#8FD3F4'), hex_rgb('#4799E5'), hex_rgb('#4191DD'),
                                hex_rgb('#12355B'))
    foam = hex_rgb('#E8F6FF')
    haze = hex_rgb('#BFE6FA')  # the sky picture's lowest row: the two meet without a seam
    water_top = 14
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            c, a = haze, 255
            # a low island and a far one on the horizon, both wrapping
            for cx, rx, ry in ((46, 26, 11), (122, 12, 6)):
                if in_ellipse(x, y, cx, water_top + 1, rx, ry, width) and y <= water_top:
                    c, a = (island_shade if x % width > cx else island), 255
                    if y >= water_top - 1:
                        c = sand
            if y > water_top:
                t = (y - water_top) / (height - water_top)
                if t < 0.5:
                    c = mix(shallow, sea, t / 0.5)
                else:
                    c = mix(sea, deep, (t - 0.5) / 0.5)
                a = 255
                if y == water_top + 1:
                    c = surf
                # gentle wave lines that wrap at the picture's width
                for k, wy in enumerate((22, 34, 50, 70)):
                    phase = math.sin(2 * math.pi * (x / width * (2 + k) + k * 0.3))
                    if abs(y - (wy + round(phase * 1.5))) < 0.5 and (x + k * 13) % 40 < 26:
                        c = mix(c, foam, 0.45 - k * 0.08)
            row.append((*c, a))
        rows.append(row)
    return width, height, rows


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else '.'
    for name, (w, h, px) in (('bk_sky.png', sky()), ('bk_horizon.png', horizon())):
        write_png(f'{out}/{name}', w, h, px)


if __name__ == '__main__':
    main()
