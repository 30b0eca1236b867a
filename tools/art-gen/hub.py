#!/usr/bin/env python3
"""Draws the hub's own art: the achievement toast that slides in from the top of the menu, the
five achievement panels (one per pie colour) that the toast and the achievements screen fill,
and the icon template every achievement's picture comes from.

All of it is menu art (960 x 640 units); the toast is drawn 678 units wide and the hub shows it
390 units wide. Vector art only, so nothing goes to the bitmap folder. Deterministic.
Usage: hub.py ACHIEVEMENTS_XML LIBRARY_JSON NAMES_TXT
"""
import json
import re
import sys

TOAST_WIDTH = 678
PANEL_HEIGHT = 120
ICON_SIZE = 96
# The toast's timeline: in over 10 frames, held, out by frame 84, where it reports its end.
TOAST_FRAMES = 84

# Keeps the percentage readable over any pie colour.
OUTLINE = [{'type': 'glow', 'color': '@ink', 'alpha': 0.9, 'blur': 4, 'strength': 4}]

PANELS = {
    'Blue': '#1574FF',
    'Green': '#24A306',
    'Red': '#EE0000',
    'Turquoise': '#32CDD2',
    'Yellow': '#FFF600',
}


def text(value, size, width, height, bold=False, align='left', color='@white', wrap=False):
    field = {'kind': 'text', 'text': value, 'font': 'DejaVu Sans', 'size': size, 'color': color,
             'bold': bold, 'align': align, 'width': width, 'height': height}
    if wrap:
        field['multiline'] = True
        field['wordWrap'] = True
    return field


def panel(colour):
    """One achievement panel: the plate, the icon well, the progress pie's holder and the texts."""
    plate = {'kind': 'shape', 'draw': [
        ['fill', '@ink', 0.88], ['roundRect', 0, 0, TOAST_WIDTH, PANEL_HEIGHT, 28],
        ['fill', colour], ['roundRect', 0, 0, 18, PANEL_HEIGHT, 18],
        ['rect', 9, 0, 9, PANEL_HEIGHT],
        ['fill', '@white', 0.12], ['roundRect', 22, 6, TOAST_WIDTH - 28, 40, 20],
        ['end']]}
    well = {'kind': 'shape', 'draw': [
        ['fill', '@abyss'], ['circle', ICON_SIZE / 2, ICON_SIZE / 2, ICON_SIZE / 2],
        ['line', 4, colour], ['circle', ICON_SIZE / 2, ICON_SIZE / 2, ICON_SIZE / 2 - 2],
        ['noLine'], ['end']]}
    placeholder = {'kind': 'shape', 'draw': [
        ['fill', '@rock', 0.6], ['circle', ICON_SIZE / 2, ICON_SIZE / 2, ICON_SIZE / 2 - 8],
        ['end']]}
    ring = {'kind': 'shape', 'draw': [
        ['line', 3, colour, 0.5], ['circle', ICON_SIZE / 2, ICON_SIZE / 2, ICON_SIZE / 2 - 2],
        ['noLine'], ['end']]}
    return {'kind': 'clip', 'children': [
        {'name': 'Plate', 'symbol': plate},
        {'name': 'Well', 'symbol': well, 'x': 14, 'y': 12},
        {'name': 'IconHolder', 'symbol': {'kind': 'clip', 'children': [
            {'name': 'Placeholder', 'symbol': placeholder}]}, 'x': 14, 'y': 12},
        # The code draws the pie at radius 90 round FillHolder's origin: the well's centre,
        # scaled to sit inside the ring. Label reads the percentage over it.
        {'name': 'Progress', 'symbol': {'kind': 'clip', 'children': [
            {'name': 'Ring', 'symbol': ring},
            {'name': 'FillHolder', 'symbol': {'kind': 'clip'}, 'x': ICON_SIZE / 2,
             'y': ICON_SIZE / 2, 'scaleX': 42 / 90, 'scaleY': 42 / 90},
            {'name': 'Label', 'symbol': dict(text('0%', 24, ICON_SIZE, 34, bold=True,
                                                  align='center'), filters=OUTLINE),
             'y': ICON_SIZE / 2 - 17}]}, 'x': 14, 'y': 12},
        {'name': 'LabelHolder', 'symbol': {'kind': 'clip', 'children': [
            {'name': 'AchievementName', 'symbol': text('Achievement', 30, 440, 40, bold=True),
             'x': 126, 'y': 8},
            {'name': 'Description',
             'symbol': text('What earns it.', 19, 400, 62, color='@foam', wrap=True),
             'x': 126, 'y': 50},
            {'name': 'Reward', 'symbol': text('0', 30, 130, 44, bold=True, align='right',
                                               color=colour), 'x': 534, 'y': 38}]}},
    ]}


def toast():
    """The toast: an empty holder that drops in, waits and rises out, then says it is done."""
    return {'kind': 'clip', 'frames': TOAST_FRAMES,
            'scripts': {str(TOAST_FRAMES): ['stop', 'event:Anim done']},
            'children': [
                {'name': 'Holder', 'symbol': {'kind': 'clip'}, 'y': -PANEL_HEIGHT - 20,
                 'tween': 'easeOut',
                 'keys': [{'frame': 10, 'y': 0}, {'frame': 72, 'y': 0, 'tween': 'easeIn'},
                          {'frame': TOAST_FRAMES, 'y': -PANEL_HEIGHT - 20}]}]}


def icon_template():
    """Achievement_{linkName}: a medal in a colour of its own with the link name's words."""
    medal = {'kind': 'clip', 'children': [
        {'name': 'Disc', 'symbol': {'kind': 'shape', 'draw': [
            ['fill', '{colour}'], ['circle', ICON_SIZE / 2, ICON_SIZE / 2, ICON_SIZE / 2 - 6],
            ['fill', '@white', 0.25], ['circle', ICON_SIZE / 2 - 12, ICON_SIZE / 2 - 14, 14],
            ['line', 4, '@sunShade'],
            ['circle', ICON_SIZE / 2, ICON_SIZE / 2, ICON_SIZE / 2 - 8], ['noLine'],
            ['end']]}},
        {'name': 'Label', 'symbol': text('{label}', 13, ICON_SIZE - 16, 36, bold=True,
                                         align='center', color='@ink', wrap=True),
         'x': 8, 'y': ICON_SIZE / 2 - 12}]}
    return {'params': {
        'colour': {'pick': ['@sun', '@coral', '@teal', '@kelp', '@violet', '@surf', '@copper'],
                   'by': 'linkName'},
        'label': {'words': 'linkName'}},
        'samples': [{'linkName': 'Rank_2'}, {'linkName': 'Loving_the_job'}],
        'symbol': medal}


def main():
    achievements, library, names = sys.argv[1:4]
    with open(achievements) as f:
        icons = sorted(set(re.findall(r'<icon>([^<]+)</icon>', f.read())))
    symbols = {'Menu_Achievement_PopUp': toast()}
    for name, colour in PANELS.items():
        symbols['AchievementHolder_' + name] = panel(colour)
    with open(library, 'w') as f:
        json.dump({'comment': 'Drawn by tools/art-gen/hub.py; do not edit by hand.',
                   'symbols': symbols,
                   'templates': {'Achievement_{linkName}': icon_template()}}, f,
                  separators=(',', ':'))
        f.write('\n')
    with open(names, 'w') as f:
        f.write('# Art the hub names (tools/art-gen/hub.py).\n')
        for name in sorted(symbols):
            f.write(name + '\n')
        # Every achievement's picture, made by the icon template.
        for name in icons:
            f.write(name + '\n')


if __name__ == '__main__':
    main()
