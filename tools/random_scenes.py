#!/usr/bin/env python3
"""Writes seeded random RIP scenes, one drawing family at a time, to compare
rip2png's screen with a terminal's (render each scene there, then compare the
colour indexes pixel by pixel).

  random_scenes.py OUTDIR [--count N] [--seed S] [--family NAME]...

Each scene is OUTDIR/FAMILY-NN.rip; the same seed always writes the same files.
Families: lines, polygons, ovals, bars, fills, beziers, thick, arcs."""
import argparse
import os
import random

DIGITS = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ'


def meganum(value, width=2):
    text = ''
    for _ in range(width):
        text = DIGITS[value % 36] + text
        value //= 36
    return text


def nums(*values):
    return ''.join(meganum(v) for v in values)


def point(rng):
    return rng.randrange(640), rng.randrange(350)


def style(rng):
    """A fill style: solid, standard pattern or user pattern."""
    kind = rng.random()
    if kind < 0.4:
        return '|S' + nums(1, rng.randrange(1, 16))
    if kind < 0.8:
        return '|S' + nums(rng.randrange(2, 12), rng.randrange(1, 16))
    return '|s' + nums(*[rng.randrange(256) for _ in range(8)], rng.randrange(1, 16))


def lines(rng, thick=False):
    out = []
    for _ in range(rng.randrange(8, 20)):
        out.append('|c' + nums(rng.randrange(1, 16)))
        if thick or rng.random() < 0.3:
            out.append('|=' + nums(rng.choice((0, 1, 2, 3, 4))) + meganum(rng.randrange(65536), 4) +
                       nums(3 if thick else 1))
        out.append('|L' + nums(*point(rng), *point(rng)))
    return out


def polygons(rng):
    out = []
    for _ in range(rng.randrange(3, 7)):
        out.append('|c' + nums(rng.randrange(16)))
        out.append(style(rng))
        cx, cy = point(rng)
        pts = [(min(639, max(0, cx + rng.randrange(-120, 121))), min(349, max(0, cy + rng.randrange(-80, 81))))
               for _ in range(rng.randrange(3, 9))]
        cmd = rng.choice('pPl')
        out.append('|' + cmd + nums(len(pts)) + ''.join(nums(x, y) for x, y in pts))
    return out


def ovals(rng):
    out = []
    for _ in range(rng.randrange(4, 10)):
        out.append('|c' + nums(rng.randrange(1, 16)))
        out.append(style(rng))
        x, y = point(rng)
        rx, ry = rng.randrange(0, 120), rng.randrange(0, 90)
        kind = rng.random()
        if kind < 0.4:
            out.append('|o' + nums(x, y, rx, ry))
        elif kind < 0.7:
            out.append('|O' + nums(x, y, 0, 360, rx, ry))
        else:
            out.append('|C' + nums(x, y, rx))
    return out


def bars(rng):
    out = []
    for _ in range(rng.randrange(4, 12)):
        out.append(style(rng))
        out.append('|B' + nums(*point(rng), *point(rng)))
    return out


def fills(rng):
    out = ['|c' + nums(15)]
    for _ in range(rng.randrange(6, 14)):
        kind = rng.random()
        if kind < 0.4:
            out.append('|R' + nums(*point(rng), *point(rng)))
        elif kind < 0.7:
            out.append('|C' + nums(*point(rng), rng.randrange(5, 80)))
        else:
            out.append('|L' + nums(*point(rng), *point(rng)))
    for _ in range(rng.randrange(2, 5)):
        out.append(style(rng))
        out.append('|F' + nums(*point(rng), 15))
    return out


def beziers(rng):
    out = []
    for _ in range(rng.randrange(3, 8)):
        out.append('|c' + nums(rng.randrange(1, 16)))
        if rng.random() < 0.3:
            out.append('|=' + nums(0, 0, 0) + nums(rng.choice((1, 3))))
        out.append('|Z' + ''.join(nums(*point(rng)) for _ in range(4)) + nums(rng.randrange(1, 60)))
    return out


def arcs(rng):
    out = []
    for _ in range(rng.randrange(4, 10)):
        out.append('|c' + nums(rng.randrange(1, 16)))
        out.append('|=' + nums(0, 0, 0) + nums(rng.choice((1, 1, 3))))
        out.append(style(rng))
        x, y = point(rng)
        a, b = rng.randrange(361), rng.randrange(361)
        r = rng.randrange(1, 100)
        cmd = rng.choice('AVIi')
        if cmd in 'AI':
            out.append('|' + cmd + nums(x, y, a, b, r))
        else:
            out.append('|' + cmd + nums(x, y, a, b, r, rng.randrange(1, 80)))
    return out


FAMILIES = {
    'lines': lines, 'polygons': polygons, 'ovals': ovals, 'bars': bars, 'fills': fills,
    'beziers': beziers, 'thick': lambda rng: lines(rng, thick=True), 'arcs': arcs,
}


def write_scene(path, commands):
    rows, row = [], '!|*'
    for command in commands:
        if len(row) + len(command) > 70:
            rows.append(row)
            row = '!'
        row += command
    rows.append(row)
    with open(path, 'w', newline='') as out:
        out.write('\r\n'.join(rows) + '\r\n')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('outdir')
    parser.add_argument('--count', type=int, default=12)
    parser.add_argument('--seed', type=int, default=24)
    parser.add_argument('--family', action='append', choices=sorted(FAMILIES))
    args = parser.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    for name in args.family or list(FAMILIES):
        # Each family has its own stream, so adding one leaves the others as they were.
        rng = random.Random(f'{args.seed}-{name}')
        for n in range(args.count):
            write_scene(os.path.join(args.outdir, f'{name}-{n:02d}.rip'), FAMILIES[name](rng))


if __name__ == '__main__':
    main()
