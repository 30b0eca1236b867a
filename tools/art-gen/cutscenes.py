#!/usr/bin/env python3
"""Draws the full-screen cut-scenes of a boosted launch and of an emergency torpedo.

The two boost scenes send the diver down in a diving bell: the bell drops over the diver, is
battered shut (one crash cue per blow: two for the super boost, nine for the turbo), hums up,
drops out of sight, plunges through the deep behind the launch caption and bursts open in a white
flash, under which the dive starts. The bell clip holds the main menu's `DiveAnim` as `Diver`;
the hub stops it and stands the dressed diver in its `PlayerHolder`. The bell's cues are sent to
the scene that holds it (`^audioEvent:play:...`, `^event:Begin descent`).

The three torpedo scenes run over the HUD's white-out: the water shows, the supply torpedo of
the type (air, attack, defence) races in, glints, climbs away towards the diver, and the picture
goes back to white on the frame that hands the torpedo to the dive.

Menu art on the 960 x 640 design: `Bk` and the `WhiteOut` flashes fill it (the hub stretches
them to the screen); the bell, the caption, the torpedo, its bubbles and its shine are placed in
design units (the hub scales and shifts them). The frames the hub relies on are fixed here.
Deterministic. Usage: cutscenes.py LIBRARY_JSON NAMES_TXT
"""
import json
import math
import sys

FONT = 'DejaVu Sans'
W, H = 960, 640

# The frames each boost scene fixes: the backing's "Bk blocker", "Ready for game", the last frame
# (stop, "Boost anim complete"); and its bell's cues.
BOOSTS = {
    'Super': {'scene': 'SuperBoostAnim', 'bell': 'SuperBoostBellHolderClip_344',
              'caption': 'SUPER BOOST!', 'blocker': 91, 'ready': 203, 'end': 211,
              'clamp': 16, 'crashes': [37, 46], 'hum': 57, 'release': 83, 'descent': 87,
              'explosion': 198, 'metal': '@sun', 'metalShade': '@sunShade'},
    'Turbo': {'scene': 'TurboBoostAnim', 'bell': 'TurboBoostBellHolderClip_366',
              'caption': 'TURBO BOOST!', 'blocker': 117, 'ready': 231, 'end': 239,
              'clamp': 16, 'crashes': [37, 46, 55, 60, 64, 70, 74, 77, 81], 'hum': 86,
              'release': 101, 'descent': 115, 'explosion': 225, 'metal': '@sun',
              'metalShade': '@sunShade', 'thrusters': True},
}
TORPEDOS = {
    'TorpedoAirAnim': ('AIR', '@teal', '@sea'),
    'TorpedoAttackAnim': ('ATTACK', '@alert', '@coralDark'),
    'TorpedoDefenceAnim': ('DEFENCE', '@kelp', '@kelpDark'),
}
TORPEDO_END = 70


def shape(*steps):
    return {'kind': 'shape', 'draw': [list(s) for s in steps]}


def text(t, size, colour, width, align='center'):
    return {'kind': 'text', 'text': t, 'font': FONT, 'size': size, 'bold': True, 'color': colour,
            'width': width, 'height': size + 14, 'align': align}


def clip(children, frames=1, scripts=None, labels=None):
    sym = {'kind': 'clip', 'frames': frames, 'children': children}
    if scripts:
        sym['scripts'] = scripts
    if labels:
        sym['labels'] = labels
    return sym


def cue(sound):
    return '^audioEvent:play:' + sound


def backing():
    """Deep water over the whole design, lighter at the top, with two faint shafts."""
    return shape(['linear', ['@sea', '@deep', '@abyss'], [1, 1, 1], [0, 140, 255], 90, 0, 0, W, H],
                 ['rect', 0, 0, W, H],
                 ['fill', '@surf', 0.08], ['poly', 180, 0, 300, 0, 200, H, 40, H],
                 ['fill', '@surf', 0.06], ['poly', 620, 0, 700, 0, 780, H, 660, H])


def white():
    return shape(['fill', '@white'], ['rect', 0, 0, W, H])


def flash(frame_in, frame_full, frame_out, peak=1.0):
    """A white-out child: rises from 0 to `peak` and falls back to 0."""
    keys = []
    if frame_full > frame_in:
        keys.append({'frame': frame_full, 'alpha': peak, 'tween': 'easeIn'})
    keys.append({'frame': frame_out, 'alpha': 0})
    return {'frames': [frame_in, frame_out], 'alpha': 0 if frame_full > frame_in else peak,
            'tween': 'easeOut' if frame_full > frame_in else 'easeIn', 'keys': keys}


def bubbles(count, height, frames, spread):
    """A looping column of bubbles rising `height` units in `frames` frames, each a step of the
    loop behind the one before, so that the column is full on every frame."""
    children = []
    for i in range(count):
        r = 6 + (i * 7) % 10
        x = (i * 373) % spread - spread / 2
        phase = i / count
        top = max(2, round(frames * (1 - phase)))
        keys = [{'frame': top, 'y': -height}]
        if top < frames:
            keys += [{'frame': top + 1, 'y': 0, 'tween': 'linear'},
                     {'frame': frames, 'y': round(-height * phase + height / frames, 1)}]
        children.append({'symbol': shape(['fill', '@surf', 0.55], ['circle', 0, 0, r],
                                         ['fill', '@foam', 0.8], ['circle', -r / 3, -r / 3, r / 3]),
                         'x': x, 'y': round(-height * phase, 1), 'tween': 'linear', 'keys': keys})
    return clip(children, frames)


def streaks(frames=10):
    """Speed lines rushing up past the plunging bell, looping."""
    lines = []
    for i in range(9):
        x = -260 + i * 65
        length = 120 + (i * 53) % 140
        y0 = 320 - (i * 97) % 400
        lines.append({'symbol': shape(['fill', '@surf', 0.35], ['roundRect', 0, 0, 6, length, 6]),
                      'x': x, 'y': y0, 'tween': 'linear',
                      'keys': [{'frame': frames, 'y': y0 - 360}]})
    return clip(lines, frames)


def bell_body(metal, shade):
    """The bell's shell with its porthole cut out (even-odd), bolts and a lifting eye."""
    return shape(['fill', shade], ['roundRect', -112, 86, 224, 26, 12],
                 ['fill', metal], ['moveTo', -100, 90], ['lineTo', -100, -60],
                 ['curveTo', -100, -170, 0, -170], ['curveTo', 100, -170, 100, -60],
                 ['lineTo', 100, 90], ['lineTo', -100, 90], ['circle', 0, -10, 62],
                 ['fill', shade], ['circle', 0, -10, 62], ['circle', 0, -10, 52],
                 ['fill', '@sunLight', 0.5], ['roundRect', -80, -120, 26, 70, 26],
                 ['fill', '@rockShade'], ['circle', -70, 60, 7], ['circle', 70, 60, 7],
                 ['circle', -70, -40, 7], ['circle', 70, -40, 7],
                 ['fill', '@rock'], ['roundRect', -18, -196, 36, 36, 14],
                 ['fill', shade], ['circle', 0, -178, 8])


def thrusters():
    """The turbo bell's red thruster pods at its sides, the crest on its dome and the two fins
    under its foot, drawn behind the shell: the same bell that bursts open at the start of the
    dive (the dive's bell pieces, tools/art-gen/effects.py)."""
    return shape(['fill', '@coralDark'], ['roundRect', -140, -104, 64, 196, 30],
                 ['roundRect', 76, -104, 64, 196, 30],
                 ['fill', '@alert'], ['roundRect', -136, -108, 56, 192, 28],
                 ['roundRect', 80, -108, 56, 192, 28],
                 ['fill', '@foam'], ['rect', -132, -84, 48, 14], ['rect', 84, -84, 48, 14],
                 ['fill', '@alert'], ['poly', -56, -140, -38, -216, 3, -226, 42, -216, 60, -140],
                 ['fill', '@foam'], ['rect', -44, -190, 90, 8],
                 ['fill', '@coralDark'], ['poly', 30, 100, 96, 100, 84, 140, 44, 128],
                 ['poly', -30, 100, -96, 100, -84, 140, -44, 128])


def bell_keys(b, dx=0, dy=0):
    """Where the bell's parts stand: lowered over the diver, shaken at each crash, dropped out
    of sight at the descent, back in from the top, plunging with a bob until the burst."""
    d, e = b['descent'], b['explosion']
    keys = [{'frame': b['clamp'] - 1, 'x': dx, 'y': dy, 'rotation': 0},
            {'frame': b['clamp'], 'x': dx, 'y': dy + 8},
            {'frame': b['clamp'] + 2, 'x': dx, 'y': dy}]
    for c in b['crashes']:
        keys += [{'frame': c, 'x': dx + 10, 'rotation': 4},
                 {'frame': c + 1, 'x': dx - 8, 'rotation': -3},
                 {'frame': c + 2, 'x': dx, 'rotation': 0}]
    # The hum: a shiver that grows until the release.
    for f in range(b['hum'], b['release'], 4):
        keys += [{'frame': f, 'x': dx + 3}, {'frame': f + 2, 'x': dx - 3}]
    keys += [{'frame': b['release'], 'x': dx, 'y': dy},
             {'frame': d, 'y': dy, 'tween': 'easeIn'},
             {'frame': d + 12, 'y': dy + 820},
             {'frame': d + 13, 'y': dy - 820, 'tween': 'easeOut'},
             {'frame': d + 32, 'y': dy + 20, 'tween': 'easeInOut'}]
    f = d + 32
    up = True
    while f + 12 < e - 2:
        f += 12
        keys.append({'frame': f, 'y': dy + (-10 if up else 20), 'tween': 'easeInOut'})
        up = not up
    return keys


def bell(b):
    d, e, end = b['descent'], b['explosion'], b['end']
    shell_span = [1, e - 1]
    scripts = {str(b['clamp']): [cue('boost 1b')],
               str(b['hum']): [cue('boost 3')],
               str(b['release']): [cue('boost 0'), cue('boost 4')],
               str(d): ['^event:Begin descent'],
               str(e): [cue('boost explosion')],
               str(end): ['stop']}
    for c in b['crashes']:
        scripts[str(c)] = [cue('boost crash')]

    def part(name, symbol, dx=0, dy=0):
        # The shell comes down from above; the diver already stands where the bell will close
        # over him, and the hub lines the bell up by where he stands on the first frame.
        start = dy if name == 'Diver' else dy - 760
        child = {'symbol': symbol, 'frames': shell_span, 'x': dx, 'y': start,
                'tween': 'easeOut', 'keys': bell_keys(b, dx, dy)}
        if name:
            child['name'] = name
        return child

    glow = {'symbol': shape(['radial', ['@surf', '@surf'], [0.7, 0], [0, 255], -160, -40, 320, 220],
                            ['ellipse', -160, -40, 320, 220]),
            'frames': [b['hum'], e - 1], 'y': 90, 'alpha': 0, 'tween': 'easeIn',
            'keys': [{'frame': b['release'], 'alpha': 1},
                     {'frame': d, 'y': 90, 'tween': 'easeIn'},
                     {'frame': d + 12, 'y': 90 + 820},
                     {'frame': d + 13, 'y': 90 - 820, 'tween': 'easeOut'},
                     {'frame': d + 32, 'y': 110}]}
    star = []
    for i in range(16):
        r = 150 if i % 2 == 0 else 60
        star += [round(r * math.cos(i * math.pi / 8), 1), round(r * math.sin(i * math.pi / 8), 1)]
    burst = {'symbol': shape(['fill', '@foam', 0.9], ['poly'] + star),
             'frames': [e, end], 'scale': 0.2, 'tween': 'easeOut',
             'keys': [{'frame': e + 6, 'scale': 2.4, 'alpha': 0.6}, {'frame': end, 'alpha': 0}]}
    return clip([
        {'symbol': streaks(), 'frames': [d + 13, e - 1], 'y': -40},
        glow,
        part(None, shape(['fill', '@abyss'], ['circle', 0, -10, 60])),
        # The diver stands in the porthole: the holder's foot is at the bell's origin line.
        part('Diver', 'DiveAnim', -20, -50),
    ] + ([part(None, thrusters())] if b.get('thrusters') else []) + [
        part(None, bell_body(b['metal'], b['metalShade'])),
        burst,
    ], end, scripts)


def caption(words):
    return clip([
        {'symbol': shape(['fill', '@ink', 0.35], ['roundRect', 0, 8, 520, 96, 48],
                         ['fill', '@sun'], ['roundRect', 0, 0, 520, 96, 48],
                         ['fill', '@sunLight'], ['roundRect', 16, 8, 488, 30, 30])},
        {'symbol': text(words, 46, '@ink', 520), 'y': 18},
    ])


def boost_scene(b):
    bl, ready, end, d, e = b['blocker'], b['ready'], b['end'], b['descent'], b['explosion']
    mid = (d + e) // 2
    return clip([
        {'name': 'Bk', 'symbol': backing(), 'frames': [bl - 3, ready - 1], 'alpha': 0,
         'tween': 'linear', 'keys': [{'frame': bl, 'alpha': 1}]},
        {'symbol': bubbles(14, 700, 40, 900), 'frames': [bl, ready - 1], 'x': 480, 'y': 700},
        {'name': 'BoostBellHolder', 'symbol': b['bell'], 'x': 480, 'y': 320},
        {'name': 'Message', 'symbol': caption(b['caption']), 'frames': [bl + 12, e - 4],
         'x': 220, 'y': 24, 'scale': 0.4, 'alpha': 0, 'tween': 'easeOut',
         'keys': [{'frame': bl + 20, 'x': 220, 'scale': 1, 'alpha': 1},
                  {'frame': e - 14, 'x': 220, 'tween': 'easeIn'},
                  {'frame': e - 4, 'x': 220, 'y': -140, 'alpha': 0}]},
        # The splash of the jump that started it all, the launch, a flash half-way down and the
        # burst, under whose white the dive is built.
        dict(flash(1, 1, 8), name='WhiteOut1', symbol=white()),
        dict(flash(d - 3, d, d + 8), name='WhiteOut2', symbol=white()),
        dict(flash(mid, mid + 2, mid + 8, 0.5), name='WhiteOut3', symbol=white()),
        {'name': 'WhiteOut4', 'symbol': white(), 'frames': [e, end], 'alpha': 0,
         'tween': 'easeIn', 'keys': [{'frame': e + 3, 'alpha': 1},
                                     {'frame': ready, 'alpha': 1, 'tween': 'easeOut'},
                                     {'frame': end, 'alpha': 0}]},
    ], end, {str(bl): ['event:Bk blocker'], str(ready): ['event:Ready for game'],
             str(end): ['stop', 'event:Boost anim complete']})


def torpedo(words, body, shade):
    """The supply torpedo, nose to the right, centred on its origin."""
    return clip([
        {'symbol': shape(['fill', '@rockShade'], ['poly', -170, -20, -210, -62, -186, -62,
                                                  -140, -20],
                         ['poly', -170, 20, -210, 62, -186, 62, -140, 20],
                         ['fill', shade], ['roundRect', -170, -44, 300, 96, 90],
                         ['fill', body], ['roundRect', -170, -50, 300, 92, 90],
                         ['fill', '@rockLight'], ['moveTo', 110, -50],
                         ['curveTo', 190, -48, 196, -4], ['curveTo', 190, 40, 110, 42],
                         ['lineTo', 110, -50],
                         ['fill', '@foam', 0.35], ['roundRect', -140, -40, 240, 16, 16])},
        {'symbol': text(words, 30, '@foam', 240), 'x': -150, 'y': -22},
    ])


def shine():
    return shape(['fill', '@foam', 0.7], ['poly', -20, -60, 10, -60, -10, 60, -40, 60],
                 ['fill', '@foam', 0.4], ['poly', 18, -60, 30, -60, 10, 60, -2, 60])


def torpedo_scene(words, body, shade):
    end = TORPEDO_END
    path = [{'frame': 30, 'x': 480, 'y': 330, 'rotation': 0, 'tween': 'easeInOut'},
            {'frame': 40, 'y': 316, 'tween': 'easeInOut'},
            {'frame': 48, 'y': 330, 'rotation': 0, 'tween': 'easeIn'},
            {'frame': 64, 'x': 560, 'y': -220, 'rotation': -70}]
    return clip([
        {'name': 'Bk', 'symbol': backing()},
        # The trail streams back from the tail: a rising column turned on its side.
        {'name': 'Bubbles', 'symbol': bubbles(10, 260, 24, 60), 'x': -470, 'y': 330,
         'rotation': -90, 'tween': 'easeOut',
         'keys': [{'frame': 30, 'x': 310, 'y': 330, 'tween': 'easeInOut'},
                  {'frame': 48, 'x': 310, 'y': 330, 'tween': 'easeIn'},
                  {'frame': 64, 'x': 520, 'y': -60, 'rotation': -160}]},
        {'name': 'Torpedo', 'symbol': torpedo(words, body, shade), 'x': -300, 'y': 330,
         'tween': 'easeOut', 'keys': path},
        {'name': 'Shine', 'symbol': shine(), 'frames': [30, 46], 'x': 330, 'y': 326,
         'tween': 'easeInOut', 'keys': [{'frame': 46, 'x': 640}]},
        # Out of the HUD's white, the engine's kick, the climb, and back to white for the
        # delivery.
        dict(flash(1, 1, 10), name='WhiteOut1', symbol=white()),
        dict(flash(29, 30, 36, 0.6), name='WhiteOut2', symbol=white()),
        dict(flash(48, 50, 56, 0.3), name='WhiteOut3', symbol=white()),
        {'name': 'WhiteOut4', 'symbol': white(), 'frames': [58, end], 'alpha': 0,
         'tween': 'easeIn', 'keys': [{'frame': end, 'alpha': 1}]},
    ], end, {str(end): ['stop', 'event:Supply anim complete']})


def main():
    library, names = sys.argv[1], sys.argv[2]
    symbols = {}
    for b in BOOSTS.values():
        symbols[b['bell']] = bell(b)
        symbols[b['scene']] = boost_scene(b)
    for name, (words, body, shade) in TORPEDOS.items():
        symbols[name] = torpedo_scene(words, body, shade)
    doc = {'comment': 'Written by tools/art-gen/cutscenes.py; edit that, not this.',
           'symbols': symbols}
    with open(library, 'w') as f:
        json.dump(doc, f, indent=1)
        f.write('\n')
    with open(names, 'w') as f:
        f.write('# The cut-scenes the hub plays (tools/art-gen/cutscenes.py).\n')
        for b in BOOSTS.values():
            f.write(b['scene'] + '\n' + b['bell'] + '\n')
        for name in TORPEDOS:
            f.write(name + '\n')


if __name__ == '__main__':
    main()
