#!/usr/bin/env python3
"""Draws the HUD's pop-ups and what they show: the radio message with its four portraits, the
help note, the achievement toast with its three panels and an icon template, the reward,
collection and all-collections pop-ups, the message bottle with its eight letters, the record
with a sleeve and a disc for each record, and the three supply pictures of the delivery.

All vector art. Pop-ups are menu art laid out on the 960 x 640 design (the radio message from
its own corner, placed by the HUD); the supply pictures are clip art (a tile is 124 units).
The frames that the code waits for (stops, "out", "fadeToNext", the events) are fixed here.
Deterministic. Usage: hud_popups.py LIBRARY_JSON NAMES_TXT
"""
import json
import re
import sys

FONT = 'DejaVu Sans'


def shape(*steps):
    return {'kind': 'shape', 'draw': [list(s) for s in steps]}


def text(t, size, colour, width, align='left', height=None, multiline=False, bold=True):
    sym = {'kind': 'text', 'text': t, 'font': FONT, 'size': size, 'bold': bold, 'color': colour,
           'width': width, 'height': height or size + 10, 'align': align}
    if multiline:
        sym['multiline'] = True
        sym['wordWrap'] = True
    return sym


def glow(sym, colour='@ink', strength=3):
    sym = dict(sym)
    sym['filters'] = [{'type': 'glow', 'color': colour, 'alpha': 0.6, 'blur': 3, 'strength': strength}]
    return sym


def clip(children, **extra):
    sym = {'kind': 'clip', 'children': children}
    sym.update(extra)
    return sym


def pill_button(word, colour, shade, light, w=120, h=50):
    def face(fill, dy):
        return clip([{'symbol': shape(('fill', shade), ('roundRect', -w / 2, -h / 2 + 4, w, h, h)),
                      'name': 'Lip'},
                     {'symbol': shape(('fill', fill), ('roundRect', -w / 2, -h / 2 + dy, w, h, h)), 'name': 'Back'},
                     {'symbol': text(word, 20, '@ink', w, 'center'), 'x': -w / 2, 'y': -h / 2 + 11 + dy,
                      'name': 'Label'}])
    return {'kind': 'button', 'up': face(colour, 0), 'over': face(light, 0), 'down': face(colour, 4),
            'hit': shape(('fill', colour), ('roundRect', -w / 2, -h / 2, w, h + 4, h))}


def ok_button():
    return pill_button('OK', '@sun', '@sunShade', '@sunLight')


def next_button():
    return pill_button('NEXT  >', '@teal', '@sea', '@surf', w=140)


def pop_keys(x, y, first, stop, out, end, dy=30):
    """In: rises and fades in from `first` to `stop`; holds; out: fades and sinks to `end`."""
    return {'x': x, 'y': y + dy, 'alpha': 0, 'tween': 'easeOut',
            'keys': [{'frame': stop, 'y': y, 'alpha': 1}, {'frame': out, 'y': y, 'alpha': 1, 'tween': 'easeIn'},
                     {'frame': end, 'y': y + dy, 'alpha': 0}]}


def scale_keys(x, y, stop, out, end):
    """In: grows from 0.6 with a small overshoot; out: shrinks and fades."""
    mid = max(2, stop - 4)
    return {'x': x, 'y': y, 'scale': 0.6, 'alpha': 0, 'tween': 'easeOut',
            'keys': [{'frame': mid, 'scale': 1.06, 'alpha': 1, 'tween': 'easeInOut'},
                     {'frame': stop, 'scale': 1},
                     {'frame': out, 'scale': 1, 'alpha': 1, 'tween': 'easeIn'},
                     {'frame': min(end, out + 12), 'scale': 0.7, 'alpha': 0}]}


def child(name, symbol, keys):
    c = {'name': name, 'symbol': symbol}
    c.update(keys)
    return c


def card(w, h, fill='@pearl', rim=None):
    steps = [('fill', '@ink', 0.25), ('roundRect', -w / 2 + 4, -h / 2 + 8, w, h, 36)]
    if rim:
        steps += [('fill', rim), ('roundRect', -w / 2 - 6, -h / 2 - 6, w + 12, h + 12, 44)]
    steps += [('fill', fill), ('roundRect', -w / 2, -h / 2, w, h, 36)]
    return shape(*steps)


# --- portraits ---------------------------------------------------------------------------------

def portrait(who, expert):
    """A head and shoulders on a round porthole, 180 units square from its top-left."""
    steps = [('fill', '@rockShade'), ('circle', 90, 90, 90), ('fill', '@shallow'), ('circle', 90, 90, 80)]
    if who == 'Captain':
        steps += [('fill', '@deep'), ('roundRect', 38, 128, 104, 70, 40),       # coat
                  ('fill', '@sun'), ('circle', 78, 150, 4), ('circle', 102, 150, 4),
                  ('fill', '@sandLight'), ('circle', 90, 92, 36),               # face
                  ('fill', '@pearl'), ('ellipse', 56, 98, 68, 44),              # beard
                  ('fill', '@sandLight'), ('ellipse', 74, 96, 32, 14),
                  ('fill', '@ink'), ('circle', 78, 86, 4), ('circle', 102, 86, 4),
                  ('fill', '@deep'), ('roundRect', 50, 46, 80, 26, 14),         # cap
                  ('fill', '@ink'), ('rect', 46, 66, 88, 8),
                  ('fill', '@sun'), ('circle', 90, 58, 6)]
    else:
        steps += [('fill', '@foam'), ('roundRect', 38, 128, 104, 70, 40),       # lab coat
                  ('fill', '@teal'), ('poly', 82, 128, 98, 128, 90, 150),
                  ('fill', '@sand'), ('circle', 90, 92, 36),
                  ('fill', '@wood'), ('ellipse', 52, 50, 76, 38),               # hair
                  ('fill', '@ink'), ('circle', 78, 90, 3.5), ('circle', 102, 90, 3.5),
                  ('line', 3, '@ink'), ('fill', '@surf', 0.4), ('circle', 78, 90, 10), ('circle', 102, 90, 10),
                  ('noLine',), ('fill', '@coralDark'), ('ellipse', 82, 108, 16, 6)]
    if expert:
        # The loot expert's form: a gold ring round the porthole and a badge.
        steps = [('fill', '@sunShade'), ('circle', 90, 90, 94)] + steps + [
            ('fill', '@sunShade'), ('circle', 148, 146, 24), ('fill', '@sun'), ('circle', 148, 144, 22),
            ('fill', '@ink'), ('poly', 148, 128, 153, 139, 165, 140, 156, 148, 159, 160,
                               148, 153, 137, 160, 140, 148, 131, 140, 143, 139)]
    return shape(*steps)


# --- the radio message -----------------------------------------------------------------------

def radio_popup():
    # AnimHolder: 1-13 in (stop), 14-48 the fade to the next line ("fade to next done" on 36,
    # stop on 48), 49-59 out ("message done" on 59).
    back = shape(('fill', '@ink', 0.25), ('roundRect', 6, 10, 820, 250, 40), ('fill', '@pearl'),
                 ('roundRect', 0, 0, 820, 250, 40), ('fill', '@surf', 0.5), ('roundRect', 14, 14, 200, 222, 30))
    holder_keys = lambda x, y: pop_keys(x, y, 1, 13, 49, 59)
    speech_keys = {'x': 234, 'y': 58, 'alpha': 0, 'tween': 'easeOut',
                   'keys': [{'frame': 13, 'y': 28, 'alpha': 1}, {'frame': 14, 'alpha': 1, 'tween': 'linear'},
                            {'frame': 25, 'alpha': 0}, {'frame': 36, 'alpha': 0, 'tween': 'linear'},
                            {'frame': 48, 'alpha': 1}, {'frame': 49, 'alpha': 1, 'tween': 'easeIn'},
                            {'frame': 59, 'y': 58, 'alpha': 0}]}
    speech = clip([{'name': 'Label', 'symbol': text('', 24, '@ink', 560, height=150, multiline=True)}])
    character = clip([
        {'name': 'PortraitHolder', 'x': 0, 'y': 0,
         'symbol': clip([{'name': 'Placeholder', 'symbol': shape(('fill', '@rock', 0.5), ('circle', 90, 90, 90))}])},
        {'name': 'Radio', 'x': 150, 'y': 150, 'symbol': shape(
            ('fill', '@rockShade'), ('roundRect', 0, 0, 40, 52, 10), ('fill', '@alert'), ('circle', 20, 16, 7),
            ('line', 3, '@rockShade'), ('moveTo', 30, 0), ('lineTo', 38, -22))}]
    )
    anim = clip([
        child('Back', back, holder_keys(0, 0)),
        child('CharacterHolder', character, holder_keys(24, 34)),
        child('Speech', speech, speech_keys),
        child('OkButton', ok_button(), holder_keys(730, 214)),
        child('NextButton', next_button(), holder_keys(720, 214)),
    ], frames=59, labels={'fadeToNext': 14, 'out': 49},
        scripts={'13': ['stop'], '36': ['event:fade to next done'], '48': ['stop'],
                 '59': ['stop', 'event:message done']})
    return clip([{'name': 'AnimHolder', 'symbol': anim}])


# --- the help note ---------------------------------------------------------------------------

def note_face(title, lines, fill):
    body = '\n'.join(lines)
    return clip([
        {'symbol': shape(('fill', '@ink', 0.25), ('roundRect', -196, -176, 400, 360, 30),
                         ('fill', fill), ('roundRect', -200, -180, 400, 360, 30),
                         ('fill', '@sunShade', 0.7), ('rect', -40, -196, 80, 30))},
        {'symbol': text(title, 28, '@ink', 360, 'center'), 'x': -180, 'y': -150},
        {'symbol': text(body, 19, '@ink', 340, 'left', height=220, multiline=True, bold=False),
         'x': -170, 'y': -96},
    ])


def help_note():
    # 1-48 in (stop on 48), "out" 49-100 ("message done" on 100). The note turns over when played:
    # 1 the front (stop), 2-10 to the back (stop), 11-20 back to the front, wrapping to 1.
    front = note_face('MISSIONS', ['Three missions wait on the boat.',
                                   'Finish them during your dives to',
                                   'earn experience and climb the ranks.',
                                   '', 'Flip the note for more.'], '@pearl')
    back = note_face('RANKS', ['Each rank you reach may carry',
                               'a reward: coins, boosts or even',
                               'a new suit.',
                               '', 'See your missions from the',
                               'main menu between dives.'], '@sandLight')
    note = clip([
        {'symbol': front, 'frames': [1, 5], 'tween': 'easeIn', 'keys': [{'frame': 5, 'scaleX': 0.02}]},
        {'symbol': back, 'frames': [6, 15], 'scaleX': 0.02, 'tween': 'easeOut',
         'keys': [{'frame': 10, 'scaleX': 1}, {'frame': 11, 'scaleX': 1, 'tween': 'easeIn'},
                  {'frame': 15, 'scaleX': 0.02}]},
        {'symbol': front, 'frames': [16, 20], 'scaleX': 0.02, 'tween': 'easeOut',
         'keys': [{'frame': 20, 'scaleX': 1}]},
    ], frames=20, scripts={'1': ['stop'], '10': ['stop']})
    in_out = lambda x, y, dy: {'x': x, 'y': y - 420, 'rotation': -8, 'tween': 'easeOut',
                               'keys': [{'frame': 18, 'y': y + 8, 'rotation': 2, 'tween': 'easeInOut'},
                                        {'frame': 26, 'y': y, 'rotation': 0},
                                        {'frame': 49, 'y': y, 'tween': 'easeIn'},
                                        {'frame': 72, 'y': y + 560 + dy, 'rotation': 6}]}
    return clip([
        child('Note', note, in_out(480, 300, 0)),
        child('FlipButton', pill_button('FLIP', '@teal', '@sea', '@surf'), in_out(400, 530, 0)),
        child('OkButton', ok_button(), in_out(560, 530, 0)),
    ], frames=100, labels={'out': 49}, scripts={'48': ['stop'], '100': ['stop', 'event:message done']})


# --- the achievement toast -------------------------------------------------------------------

def achievement_panel(rim, shade):
    # Snapshotted from its own origin, so its texts start at (0, 0).
    labels = clip([
        {'name': 'AchievementName', 'x': 0, 'y': 0, 'symbol': text('Achievement', 30, '@ink', 390)},
        {'name': 'Description', 'x': 0, 'y': 44,
         'symbol': text('What it took', 20, '@ink', 390, height=60, multiline=True, bold=False)},
        {'name': 'Reward', 'x': 398, 'y': 4, 'symbol': text('0pts', 26, shade, 110, 'right')},
    ], filters=[{'type': 'glow', 'color': '@white', 'alpha': 0.8, 'blur': 2, 'strength': 2}])
    return clip([
        {'name': 'Back', 'symbol': shape(('fill', '@ink', 0.3), ('roundRect', 4, 8, 678, 150, 40),
                                         ('fill', rim), ('roundRect', 0, 0, 678, 150, 40),
                                         ('fill', '@pearl'), ('roundRect', 8, 8, 662, 134, 32),
                                         ('fill', shade, 0.25), ('circle', 75, 75, 60))},
        {'name': 'IconHolder', 'x': 20, 'y': 20,
         'symbol': clip([{'name': 'Placeholder', 'symbol': shape(('fill', '@rock', 0.4), ('circle', 55, 55, 55))}])},
        {'name': 'Progress', 'x': 150, 'y': 122, 'symbol': shape(('fill', '@rock', 0.4), ('roundRect', 0, 0, 500, 12, 12),
                                                                 ('fill', rim), ('roundRect', 0, 0, 260, 12, 12))},
        {'name': 'LabelHolder', 'x': 150, 'y': 18, 'symbol': labels},
    ])


def achievement_toast():
    # Slides up and holds, slides down; "Anim done" on 84.
    holder = clip([{'name': 'Placeholder', 'symbol': shape(('fill', '@pearl'), ('roundRect', 0, 0, 678, 150, 40))}])
    return clip([{'name': 'Holder', 'symbol': holder, 'y': 200, 'alpha': 0, 'tween': 'easeOut',
                  'keys': [{'frame': 12, 'y': 0, 'alpha': 1}, {'frame': 72, 'y': 0, 'alpha': 1, 'tween': 'easeIn'},
                           {'frame': 84, 'y': 200, 'alpha': 0}]}],
                frames=84, scripts={'84': ['stop', 'event:Anim done']})


def achievement_icon_template():
    return {
        'comment': 'An achievement\'s icon: a medal in a colour of its own with the name in words.',
        'params': {'colour': {'pick': ['@coral', '@kelp', '@sun', '@teal', '@violet', '@copper', '@shallow'],
                              'by': 'icon'},
                   'label': {'words': 'icon'}},
        'samples': [{'icon': 'First_Plunge'}, {'icon': 'Rank_2'}],
        'symbol': clip([
            {'name': 'Medal', 'symbol': shape(('fill', '@ink', 0.25), ('circle', 57, 59, 50), ('fill', '{colour}'),
                                              ('circle', 55, 55, 50), ('fill', '@white', 0.25), ('circle', 55, 55, 38),
                                              ('fill', '@foam'),
                                              ('poly', 55, 24, 63, 44, 85, 45, 68, 58, 74, 80, 55, 68, 36, 80,
                                               42, 58, 25, 45, 47, 44))},
            {'name': 'Label', 'x': 0, 'y': 84, 'symbol': text('{label}', 11, '@ink', 110, 'center', height=24,
                                                             multiline=True)}])
    }


# --- reward, collection, all collections ---------------------------------------------------

def icon_drawing(kind):
    c = 60  # the marker's box is 120 square
    if kind == 'SuperBoost' or kind == 'TurboBoost':
        colour = '@sun' if kind == 'SuperBoost' else '@violet'
        return shape(('fill', '@ink', 0.25), ('circle', c + 2, c + 4, 52), ('fill', colour), ('circle', c, c, 52),
                     ('fill', '@foam'), ('poly', 60, 18, 84, 62, 68, 62, 74, 102, 44, 52, 58, 52, 50, 18))
    if kind in ('AttackBuff', 'DefenceBuff', 'AirBuff'):
        colour = {'AttackBuff': '@coral', 'DefenceBuff': '@kelp', 'AirBuff': '@teal'}[kind]
        sign = {'AttackBuff': [('fill', '@foam'), ('poly', 40, 84, 78, 34, 86, 42, 48, 92)],
                'DefenceBuff': [('fill', '@foam'), ('poly', 40, 36, 80, 36, 80, 66, 60, 90, 40, 66)],
                'AirBuff': [('fill', '@foam'), ('circle', 52, 70, 12), ('circle', 72, 48, 9), ('circle', 60, 30, 6)]}[kind]
        return shape(('fill', '@ink', 0.25), ('roundRect', 14, 18, 96, 96, 24), ('fill', colour),
                     ('roundRect', 12, 12, 96, 96, 24), *sign)
    if kind == 'Key':
        return shape(('fill', '@sunShade'), ('circle', 38, 62, 24), ('fill', '@sun'), ('circle', 38, 60, 24),
                     ('fill', '@pearl'), ('circle', 38, 60, 10), ('fill', '@sun'), ('rect', 58, 54, 48, 12),
                     ('rect', 88, 66, 8, 16), ('rect', 74, 66, 8, 12))
    if kind == 'Coins':
        return shape(('fill', '@sunShade'), ('circle', 44, 70, 34), ('fill', '@sun'), ('circle', 44, 66, 34),
                     ('fill', '@sunShade'), ('circle', 78, 56, 30), ('fill', '@sunLight'), ('circle', 78, 52, 30),
                     ('fill', '@sunShade'), ('roundRect', 72, 36, 12, 32, 6))
    # Other: an empty frame the picture is centred in.
    return shape(('fill', '@surf', 0.35), ('roundRect', 0, 0, 120, 120, 24))


ICON_FRAMES = ['SuperBoost', 'TurboBoost', 'AttackBuff', 'DefenceBuff', 'AirBuff', 'Key', 'Coins', 'Other']


def icon_marker(frames):
    return clip([{'symbol': icon_drawing(k), 'frames': [i + 1, i + 1]} for i, k in enumerate(frames)],
                frames=len(frames), labels={k: i + 1 for i, k in enumerate(frames)}, scripts={'1': ['stop']})


def message(title_text):
    # Title and Holder are snapshotted from their own origins: their labels sit at (0, 0).
    title = glow(clip([{'name': 'Label', 'symbol': text(title_text, 26, '@sea', 440, 'center')}]), '@white', 2)
    holder = glow(clip([{'name': 'Label', 'symbol': text('', 30, '@ink', 440, 'center')}]), '@white', 2)
    return clip([{'name': 'Title', 'symbol': title, 'x': -220, 'y': 0},
                 {'name': 'Holder', 'symbol': holder, 'x': -220, 'y': 40}])


def reward_like(title_text, frames):
    # In 1-19 (stop on 19), "out" 20-39 ("message done" on 39).
    k = lambda x, y: scale_keys(x, y, 19, 20, 39)
    return clip([
        child('Panel', card(460, 380, rim='@sun'), k(480, 320)),
        child('IconHolder', clip([{'name': 'IconMarker', 'x': -60, 'y': -60, 'symbol': icon_marker(frames)}]),
              k(480, 236)),
        child('Message', message(title_text), k(480, 330)),
        child('OkButton', ok_button(), k(480, 460)),
    ], frames=39, labels={'out': 20}, scripts={'19': ['stop'], '39': ['stop', 'event:message done']})


def all_loot_popup():
    # A long in with fireworks (stop on 97), "out" 98-117 ("message done" on 117).
    k = lambda x, y: scale_keys(x, y, 16, 98, 117)
    # Snapshotted once from its own origin, as it stands.
    msg = glow(clip([
        {'x': 0, 'y': 0, 'symbol': text('EVERY COLLECTION', 32, '@sea', 440, 'center')},
        {'x': 0, 'y': 40, 'symbol': text('COMPLETE!', 40, '@coralDark', 440, 'center')},
        {'x': 0, 'y': 96, 'symbol': text('The finest collector under the sea.', 18, '@ink', 440, 'center',
                                         bold=False)}]), '@white', 2)
    stars = []
    for i, (x, y, c) in enumerate([(300, 170, '@sun'), (660, 160, '@coral'), (250, 420, '@teal'),
                                   (700, 430, '@violet'), (480, 120, '@kelp')]):
        start = 10 + i * 14
        stars.append({'symbol': shape(('fill', c), ('poly', 0, -24, 7, -7, 24, 0, 7, 7, 0, 24, -7, 7, -24, 0,
                                                      -7, -7)),
                      'frames': [start, min(start + 30, 97)], 'x': x, 'y': y, 'scale': 0.2, 'alpha': 1,
                      'tween': 'easeOut', 'keys': [{'frame': min(start + 30, 97), 'scale': 1.6, 'alpha': 0,
                                                    'rotation': 90}]})
    return clip([child('Panel', card(520, 340, rim='@sun'), k(480, 320))] + stars + [
        {'name': 'Message', 'symbol': msg, 'x': 260, 'y': 250},
        child('OkButton', ok_button(), k(480, 440)),
    ], frames=117, labels={'out': 98}, scripts={'97': ['stop'], '117': ['stop', 'event:message done']})


# --- the message bottle and the letters ------------------------------------------------------

STORIES = {
    'Red': ('@alert', 'Day one adrift. The mast is gone, the map with it. I have a bottle and a pencil.'),
    'Green': ('@kelp', 'An island! Coconuts, a spring, and a goat who thinks he is the captain.'),
    'Grey': ('@rock', 'Fog for a week. The goat has eaten my second pencil. I write with charcoal.'),
    'Cyan': ('@teal', 'Dolphins came to the reef at dawn. I swear one of them winked at me.'),
    'Yellow': ('@sunShade', 'Found gold in the cave behind the falls. Cannot eat gold. Sad.'),
    'Pink': ('@coral', 'Built a raft from palm and rope. The goat refuses to come aboard.'),
    'Blue': ('@shallow', 'Open sea again. The raft holds. The stars point east, so east I go.'),
    'Black': ('@ink', 'A ship on the horizon! If you find this, I am home. Keep the goat.'),
}


def message_image(colour, story, name):
    return clip([
        {'symbol': shape(('fill', '@sandLight'), ('roundRect', 0, 0, 380, 470, 14),
                         ('fill', '@sand', 0.6), ('rect', 0, 0, 380, 16), ('rect', 0, 454, 380, 16),
                         ('fill', colour), ('circle', 330, 410, 26), ('fill', '@white', 0.3), ('circle', 322, 402, 9))},
        {'symbol': text('The %s Letter' % name, 26, colour, 340, 'center'), 'x': 20, 'y': 36},
        {'symbol': text(story, 22, '@ink', 330, height=300, multiline=True, bold=False), 'x': 26, 'y': 96},
    ])


def bottle_popup():
    # In 1-48 (stop on 48), "out" 49-100 ("message done" on 100). The scroll unrolls under its mask.
    scroll = clip([
        {'name': 'Paper', 'symbol': shape(('fill', '@ink', 0.25), ('roundRect', -196, -240, 400, 490, 20),
                                          ('fill', '@sand'), ('roundRect', -200, -246, 400, 492, 20),
                                          ('fill', '@sandShade'), ('roundRect', -214, -262, 428, 30, 30),
                                          ('roundRect', -214, 234, 428, 30, 30))},
        {'name': 'MessageHolder', 'x': -190, 'y': -235,
         'symbol': clip([{'name': 'Placeholder', 'symbol': shape(('fill', '@sandLight'),
                                                                 ('rect', 0, 0, 380, 470))}])},
        {'name': 'Mask', 'symbol': shape(('fill', '@white'), ('rect', -190, -235, 380, 470))},
    ])
    return clip([
        {'name': 'Scroll', 'symbol': scroll, 'x': 480, 'y': 300, 'scaleY': 0.05, 'alpha': 0, 'tween': 'easeOut',
         'keys': [{'frame': 8, 'scaleY': 0.05, 'alpha': 1, 'tween': 'easeOut'}, {'frame': 30, 'scaleY': 1},
                  {'frame': 49, 'scaleY': 1, 'tween': 'easeIn'}, {'frame': 70, 'scaleY': 0.05, 'alpha': 1},
                  {'frame': 80, 'alpha': 0}]},
        child('OkButton', ok_button(), pop_keys(480, 590, 1, 40, 49, 64)),
    ], frames=100, labels={'out': 49}, scripts={'48': ['stop'], '100': ['stop', 'event:message done']})


# --- the record, the sleeves and the discs ---------------------------------------------------

RECORDS = {
    'Blue': ('@shallow', '@deep', 'Deep Blue Grooves'),
    'Gold': ('@sun', '@sunShade', 'Golden Oldies'),
    'Green': ('@kelp', '@kelpDark', 'Kelp Forest Funk'),
    'Red': ('@coral', '@coralDark', 'Red Tide Rhythms'),
    'Turquoise': ('@teal', '@sea', 'Lagoon Lounge'),
    'White': ('@foam', '@rockLight', 'Whitecap Waltzes'),
    'Yellow': ('@sunLight', '@sunShade', 'Sunny Side Up'),
}


def sleeve(colour, shade, title):
    return clip([
        {'symbol': shape(('fill', shade), ('rect', 0, 0, 300, 300), ('fill', colour), ('rect', 10, 10, 280, 280),
                         ('fill', '@white', 0.25), ('circle', 150, 130, 90), ('fill', shade, 0.8), ('circle', 150, 130, 60),
                         ('fill', '@white', 0.5), ('ellipse', 104, 96, 30, 16))},
        {'symbol': text(title, 22, '@ink', 280, 'center'), 'x': 10, 'y': 238},
    ])


def disc(colour, shade):
    return shape(('fill', '@ink'), ('circle', 140, 140, 140), ('line', 2, '@rockShade'), ('fill', '@ink'),
                 ('circle', 140, 140, 118), ('circle', 140, 140, 96), ('circle', 140, 140, 74), ('noLine',),
                 ('fill', colour), ('circle', 140, 140, 46), ('fill', shade), ('circle', 140, 140, 6),
                 ('fill', '@white', 0.12), ('poly', 140, 140, 60, 20, 100, 8))


def record_popup():
    # In 1-35 (stop on 35): the sleeve drops in and the disc slides out; "out" 36-87 ("message
    # done" on 87).
    placeholder = lambda w: clip([{'name': 'Placeholder', 'symbol': shape(('fill', '@rock', 0.4),
                                                                          ('rect', 0, 0, w, w))}])
    record_open = clip([
        {'name': 'RecordVinyl', 'symbol': placeholder(280), 'x': -140, 'y': -140, 'tween': 'none',
         'keys': [{'frame': 12, 'x': -140, 'tween': 'easeOut'}, {'frame': 35, 'x': 10}]},
        {'name': 'RecordSleeve', 'symbol': placeholder(300), 'x': -300, 'y': -150, 'tween': 'none',
         'keys': [{'frame': 12, 'x': -150, 'tween': 'easeOut'}, {'frame': 35, 'x': -300}]},
    ], frames=35, scripts={'35': ['stop']})
    return clip([
        child('RecordOpen', record_open, scale_keys(480, 300, 10, 36, 87)),
        child('OkButton', ok_button(), pop_keys(480, 520, 1, 20, 36, 52)),
    ], frames=87, labels={'out': 36}, scripts={'35': ['stop'], '87': ['stop', 'event:message done']})


# --- the delivered supplies --------------------------------------------------------------------

def consumable(colour, sign):
    # A torpedo-dropped crate, clip art standing on its bottom edge (about 0.9 of a tile).
    return shape(('fill', '@ink', 0.25), ('roundRect', 10, 24, 100, 96, 16), ('fill', '@woodShade'),
                 ('roundRect', 6, 18, 100, 96, 16), ('fill', '@wood'), ('roundRect', 6, 14, 100, 92, 16),
                 ('fill', '@woodLight'), ('rect', 6, 40, 100, 8), ('rect', 6, 78, 100, 8),
                 ('fill', colour), ('circle', 56, 62, 28), *sign)


def main():
    library, names = sys.argv[1:3]
    symbols = {
        'RadioPopUp': radio_popup(),
        'HelpNotePopup': help_note(),
        'HUD_Achievement_PopUp': achievement_toast(),
        'AchievementPanel_Bronze': achievement_panel('@copper', '@copperShade'),
        'AchievementPanel_Silver': achievement_panel('@rockLight', '@rockShade'),
        'AchievementPanel_Gold': achievement_panel('@sun', '@sunShade'),
        'RewardPopUp': reward_like('YOUR REWARD', ICON_FRAMES),
        'CollectionCompletePopUp': reward_like('COLLECTION COMPLETE!', ['Other']),
        'AllLootCollectedPopUp': all_loot_popup(),
        'BottleMessagePopUp': bottle_popup(),
        'RecordPopUp': record_popup(),
        'Consumable_Air': consumable('@teal', [('fill', '@foam'), ('circle', 48, 70, 10), ('circle', 66, 52, 7)]),
        'Consumable_AttBuff': consumable('@coral', [('fill', '@foam'), ('poly', 38, 80, 70, 42, 76, 48, 44, 86)]),
        'Consumable_DefBuff': consumable('@kelp', [('fill', '@foam'), ('poly', 40, 44, 72, 44, 72, 66, 56, 84,
                                                                        40, 66)]),
    }
    for who in ('Captain', 'Scientist'):
        symbols['Radio_' + who] = portrait(who, False)
        symbols['Radio_%s_Expert' % who] = portrait(who, True)
    for name, (colour, story) in STORIES.items():
        symbols['MessageImage_Story_' + name] = message_image(colour, story, name)
    for name, (colour, shade, title) in RECORDS.items():
        symbols['RecordSleeve_Vinyl_' + name] = sleeve(colour, shade, title)
        symbols['RecordDisc_Vinyl_' + name] = disc(colour, shade)
    # The collection pop-up's picture is the collection's icon, drawn by collections.py.
    templates = {'Achievement_{icon}': achievement_icon_template()}
    with open(library, 'w') as f:
        json.dump({'comment': 'Drawn by tools/art-gen/hud_popups.py; do not edit by hand.', 'symbols': symbols,
                   'templates': templates}, f, indent=1, sort_keys=True)
        f.write('\n')
    # The icons the achievements name come from the template; the list holds them for the check.
    with open('data/achievements.xml') as f:
        icons = sorted(set(re.findall(r'<icon>([^<]+)</icon>', f.read())))
    with open(names, 'w') as f:
        f.write('# Art the HUD\'s pop-ups name (tools/art-gen/hud_popups.py).\n')
        for name in sorted(symbols) + icons:
            f.write(name + '\n')


if __name__ == '__main__':
    main()
