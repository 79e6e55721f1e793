#!/usr/bin/env python3
"""Writes src/replay/stroke_fonts.cpp, the stroke fonts that rip2png draws
fonts 1 to 10 with.

Sources (free fonts that Debian packages ship):
- Hershey fonts, from hershey-fonts-data (/usr/share/hershey-fonts). The
  Hershey Fonts were originally created by Dr. A. V. Hershey while working at
  the U. S. National Bureau of Standards. The format of the font data in that
  distribution was originally created by James Hurt, Cognition, Inc. (Their
  licence: free for any use with this acknowledgement; the data may be
  converted to any format except the NTIS one.)
- Roboto Condensed Bold, from fonts-roboto-unhinted
  (/usr/share/fonts/truetype/roboto/unhinted), Copyright 2015 Google Inc.,
  under the Apache License 2.0 (LICENSES/Apache-2.0.txt). Its contours make
  font 10's hollow letters.

Fonts 1 and 3 to 8 are Hershey faces at one pixel a unit: the terminal draws
the same pen paths, each glyph's leftmost point at its box's left. Fonts 2, 9 and 10
are other designs; their stand-ins are scaled glyph by glyph onto the box the
terminal's glyph fills, and in fonts 9 and 10 each separate piece (a dot, an
accent) onto the box of the terminal's piece, so that a fill seeded inside
one stays inside ours. stroke_metrics.tsv holds what was measured on the
terminal at size 4: each glyph's advance, the box its pixels fill and, for a
glyph of 2 to 4 separate pieces, each piece's box.
Characters 128 to 255 are the PC's code page 437: font 10 draws them from
Roboto where it has them; the Hershey faces draw an accented letter as the
letter alone and leave the rest blank, each with the terminal's advance.

Each glyph is written as its advance, then its pen path as pairs of
characters (x from the pen, height above the baseline; value = character -
'@'), a space lifting the pen.
Run: tools/fonts/make_stroke_fonts.py > src/replay/stroke_fonts.cpp
(tools/install-deps.sh --fonts installs its sources)."""
import os
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
HERSHEY = '/usr/share/hershey-fonts'
ROBOTO = '/usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Bold.ttf'

# The terminal's font number, its name, the stand-in, and the baseline: pixels
# from the text's y down to the baseline at size 4.
FACES = [
    (1, 'triplex', ('hershey', 'rowmant'), 31),
    (2, 'small', ('boxed hershey', 'futural'), 9),
    (3, 'sans-serif', ('hershey', 'rowmand'), 32),
    (4, 'gothic', ('hershey', 'gothgbt'), 32),
    (5, 'script', ('hershey', 'cursive'), 37),
    (6, 'simplex', ('hershey', 'rowmans'), 35),
    (7, 'triplex script', ('hershey', 'timesib'), 31),
    (8, 'complex', ('hershey', 'timesr'), 35),
    (9, 'european', ('boxed hershey', 'futural'), 55),
    (10, 'bold', ('boxed outline', ROBOTO), 60),
]

# Glyphs the terminal draws from another Hershey set than its face's: (font,
# character) -> (Hershey set, glyph's place in it), chosen as the glyph whose
# pixels are the terminal's at size 4.
SUBSTITUTES = {
    (1, 95): ('futural', 63),
    (1, 96): ('cyrilc_1', 64),
    (1, 124): ('futural', 41),
    (3, 39): ('futuram', 7),
    (3, 96): ('futuram', 7),
    (5, 33): ('scriptc', 1),
    (5, 34): ('scriptc', 2),
    (5, 35): ('cyrilc_1', 3),
    (5, 36): ('scriptc', 4),
    (5, 38): ('scriptc', 6),
    (5, 39): ('scriptc', 7),
    (5, 40): ('scriptc', 8),
    (5, 41): ('scriptc', 9),
    (5, 42): ('cyrilc_1', 10),
    (5, 44): ('scriptc', 12),
    (5, 46): ('cyrilc_1', 14),
    (5, 47): ('scriptc', 15),
    (5, 63): ('scriptc', 31),
    (5, 96): ('scriptc', 64),
    (6, 34): ('astrology', 2),
    (6, 35): ('cyrilc_1', 3),
    (6, 36): ('cyrilc_1', 4),
    (6, 38): ('cyrilc_1', 6),
    (6, 40): ('astrology', 8),
    (6, 41): ('astrology', 9),
    (6, 95): ('futural', 63),
    (6, 124): ('futural', 41),
    (7, 35): ('cyrilc_1', 3),
    (7, 45): ('gothgbt', 13),
    (8, 34): ('cyrillic', 2),
    (8, 35): ('cyrilc_1', 3),
    (8, 44): ('cyrilc_1', 12),
    (8, 46): ('cyrilc_1', 14),
    (8, 58): ('cyrilc_1', 26),
    (8, 59): ('cyrilc_1', 2),
    # Fonts 2 and 9: the Hershey glyph that, fitted to the terminal's box,
    # fills the most of its pixels.
    (2, 39): ('scripts', 7),
    (2, 44): ('timesi', 12),
    (2, 49): ('timesr', 17),
    (2, 54): ('timesi', 22),
    (2, 58): ('futuram', 26),
    (2, 73): ('timesr', 41),
    (2, 74): ('timesr', 42),
    (2, 96): ('futuram', 64),
    (2, 105): ('timesr', 73),
    (2, 108): ('timesr', 76),
    (2, 123): ('futuram', 91),
    (2, 125): ('futuram', 93),
    (9, 34): ('futuram', 2),
    (9, 35): ('rowmand', 3),
    (9, 52): ('timesi', 20),
    (9, 84): ('futuram', 52),
    (9, 96): ('futuram', 64),
    (9, 101): ('scripts', 69),
    (9, 102): ('timesr', 70),
    (9, 116): ('timesr', 84),
    (9, 123): ('futuram', 91),
    (9, 125): ('futuram', 93),
}

HERSHEY_BASELINE = 9  # the baseline's y in Hershey units (y grows downward)
CODES = range(32, 256)  # the characters each font has
CURVE_STEPS = 3       # lines a curve of an outline is drawn with
# Roboto Condensed Bold's marks, in its units: a round dot flattened and
# closed has 26 points and is at most 400 across; an accent sits above the
# lower case.
DOT_POINTS = 26
DOT_SIZE = 400
X_HEIGHT = 1100


def read_jhf(path):
    """Glyphs in file order: (bounds and path) strings of '(count) pairs'."""
    glyphs = []
    lines = open(path, encoding='latin-1').read().split('\n')
    i = 0
    while i < len(lines):
        line = lines[i].rstrip('\r')
        i += 1
        if not line.strip():
            continue
        count = int(line[5:8])
        data = line[8:]
        while len(data) < 2 * count and i < len(lines):
            data += lines[i].rstrip('\r')
            i += 1
        glyphs.append(data[:2 * count])
    return glyphs


def hershey_paths(glyph):
    """Pen paths of a Hershey glyph, as (x, height) points."""
    paths, path = [], []
    for k in range(2, len(glyph) - 1, 2):
        if glyph[k:k + 2] == ' R':
            if path:
                paths.append(path)
            path = []
            continue
        x = ord(glyph[k]) - ord('R')
        y = ord(glyph[k + 1]) - ord('R')
        path.append((x, HERSHEY_BASELINE - y))
    if path:
        paths.append(path)
    return paths


def outline_paths(font, code):
    """Closed contours of a glyph of a TrueType font, curves as short lines, in
    font units (height above the baseline)."""
    from fontTools.pens.basePen import BasePen

    class Flatten(BasePen):
        def __init__(self, glyphs):
            super().__init__(glyphs)
            self.paths = []

        def _moveTo(self, p):
            self.paths.append([p])

        def _lineTo(self, p):
            self.paths[-1].append(p)

        def _curveToOne(self, p1, p2, p3):
            p0 = self.paths[-1][-1]
            for i in range(1, CURVE_STEPS + 1):
                t = i / CURVE_STEPS
                u = 1 - t
                self.paths[-1].append(tuple(u**3 * a + 3 * u * u * t * b + 3 * u * t * t * c + t**3 * d
                                            for a, b, c, d in zip(p0, p1, p2, p3)))

        def _qCurveToOne(self, p1, p2):
            p0 = self.paths[-1][-1]
            for i in range(1, CURVE_STEPS + 1):
                t = i / CURVE_STEPS
                u = 1 - t
                self.paths[-1].append(tuple(u * u * a + 2 * u * t * b + t * t * c
                                            for a, b, c in zip(p0, p1, p2)))

        def _closePath(self):
            self.paths[-1].append(self.paths[-1][0])

    glyphs = font.getGlyphSet()
    name = font.getBestCmap().get(code)
    if name is None:
        return []
    pen = Flatten(glyphs)
    glyphs[name].draw(pen)
    return [p for p in pen.paths if len(p) > 1]


def read_metrics():
    """(font, code) -> (advance, box or None, boxes of its pieces) measured at
    size 4."""
    metrics = {}
    for line in open(os.path.join(HERE, 'stroke_metrics.tsv')):
        if line.startswith('#') or not line.strip():
            continue
        cells = [int(v) for v in line.split()]
        box = tuple(cells[3:7]) if len(cells) >= 7 else None
        pieces = [tuple(cells[k:k + 4]) for k in range(7, len(cells) - 3, 4)]
        metrics[(cells[0], cells[1])] = (cells[2], box, pieces)
    return metrics


NO_MEASURE = (0, None, [])  # DEL, which the terminal's texts never showed


def fit_to_box(paths, box, baseline, scale):
    """Scales paths onto box (x0, x1, top, bottom below the text's y); without a
    box, by the face's usual scale from the baseline."""
    xs = [x for p in paths for x, _ in p]
    ys = [y for p in paths for _, y in p]
    left, right, low, high = min(xs), max(xs), min(ys), max(ys)
    if box is None:
        return [[((x - left) * scale[0], y * scale[1]) for x, y in p] for p in paths]
    x0, x1, top, bottom = box

    def across(x):
        return x0 if right == left else x0 + (x - left) * (x1 - x0) / (right - left)

    def up(y):
        return baseline - bottom if high == low else (baseline - bottom) + (y - low) * (bottom - top) / (high - low)

    return [[(across(x), up(y)) for x, y in p] for p in paths]


def bounds(paths):
    xs = [x for p in paths for x, _ in p]
    ys = [y for p in paths for _, y in p]
    return min(xs), max(xs), min(ys), max(ys)


def inside(a, b):
    """Whether bounds a lie within bounds b."""
    return b[0] <= a[0] and a[1] <= b[1] and b[2] <= a[2] and a[3] <= b[3]


def pieces_of(paths):
    """The glyph's separate pieces: each outermost path with the paths whose
    bounds lie inside its own (a letter's counters), in path order."""
    boxes = [bounds([p]) for p in paths]

    owner = []
    for i, b in enumerate(boxes):
        outer = [j for j, o in enumerate(boxes) if j != i and inside(b, o) and not (inside(o, b) and j > i)]
        owner.append(outer[0] if outer else i)
    # A path inside one that is itself inside another belongs to the outermost.
    while any(owner[o] != o for o in owner):
        owner = [owner[o] for o in owner]
    return [[p for p, o in zip(paths, owner) if o == i] for i in range(len(paths)) if owner[i] == i]


def fit_pieces(paths, box, pieces, baseline, scale):
    """Fits each piece of the glyph (an accent, a dot) to the box of the
    terminal's piece nearest where the whole fit puts it, so that a fill seeded
    inside the terminal's piece lands inside ours; the whole fit unless the
    glyph has as many pieces as the terminal's and they pair one to one."""
    whole = fit_to_box(paths, box, baseline, scale)
    ours = pieces_of(paths)
    if len(pieces) < 2 or len(ours) != len(pieces):
        return whole
    placed = pieces_of(whole)

    def centre(b):
        return (b[0] + b[1]) / 2, (b[2] + b[3]) / 2

    def distance(piece, measured):
        x0, x1, low, high = bounds(piece)
        (ax, ay), (bx, by) = centre((x0, x1, baseline - high, baseline - low)), centre(measured)
        return (ax - bx) ** 2 + (ay - by) ** 2

    pairs = [min(range(len(pieces)), key=lambda k: distance(piece, pieces[k])) for piece in placed]
    if sorted(pairs) != list(range(len(pieces))):
        return whole
    fitted = []
    for piece, k in zip(ours, pairs):
        fitted.extend(fit_to_box(piece, pieces[k], baseline, scale))
    return fitted


def usual_scale(sources, metrics, number):
    """The median ratio of the measured boxes to the stand-in's glyphs."""
    across, up = [], []
    for code, paths in sources.items():
        box = metrics.get((number, code), NO_MEASURE)[1]
        if not paths or box is None:
            continue
        xs = [x for p in paths for x, _ in p]
        ys = [y for p in paths for _, y in p]
        if max(xs) > min(xs) and box[1] > box[0]:
            across.append((box[1] - box[0]) / (max(xs) - min(xs)))
        if max(ys) > min(ys) and box[3] > box[2]:
            up.append((box[3] - box[2]) / (max(ys) - min(ys)))
    across.sort()
    up.sort()
    return across[len(across) // 2], up[len(up) // 2]


def unaccented(code):
    """The ASCII letter that a code page 437 accented letter is made on, or None."""
    if code < 128:
        return None
    letter = unicodedata.normalize('NFD', bytes([code]).decode('cp437'))[0]
    return ord(letter) if letter.isascii() and letter.isalpha() else None


def encode(value):
    assert -31 <= value <= 62, value
    return chr(ord('@') + value)


def glyph_text(advance, paths):
    parts = [encode(advance)]
    for i, path in enumerate(paths):
        if i:
            parts.append(' ')
        points = []
        for x, y in path:
            point = (int(round(x)), int(round(y)))
            if not points or points[-1] != point:
                points.append(point)
        parts.extend(encode(x) + encode(y) for x, y in points)
    return ''.join(parts)


def c_string(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"') + '"'


def terminal_marks(paths, font):
    """Font 10's dots are rectangles, and its acute and grave accents wedges
    upright on the side they lean to: Roboto's round dots become rectangles on
    the same bounds, its acute accents its closing quote, the grave accents
    that quote mirrored."""
    quote = outline_paths(font, 0x2019)[0]

    def onto(shape, box, mirrored=False):
        x0, x1, low, high = bounds([shape])
        left, right, bottom, top = box
        out = []
        for x, y in shape:
            u = (x - x0) / (x1 - x0)
            out.append((right - u * (right - left) if mirrored else left + u * (right - left),
                        bottom + (y - low) * (top - bottom) / (high - low)))
        return out

    def alone(i):
        b = bounds([paths[i]])
        return not any(j != i and (inside(b, bounds([o])) or inside(bounds([o]), b)) for j, o in enumerate(paths))

    marked = []
    for i, path in enumerate(paths):
        left, right, bottom, top = bounds([path])
        if len(path) == DOT_POINTS and alone(i) and max(right - left, top - bottom) < DOT_SIZE:
            path = [(left, bottom), (right, bottom), (right, top), (left, top), (left, bottom)]
        elif len(path) == 5 and alone(i) and bottom > X_HEIGHT:
            # A slanted accent: its highest corner on the right is the acute.
            high = max(path, key=lambda p: p[1])
            low = min(path, key=lambda p: p[1])
            if high[0] != low[0]:
                path = onto(quote, (left, right, bottom, top), mirrored=high[0] < low[0])
        marked.append(path)
    return marked


def face_glyphs(number, source, baseline, metrics):
    kind, name = source
    if kind == 'boxed outline':
        from fontTools.ttLib import TTFont
        font = TTFont(name)
        # Characters past 126 are the PC's code page 437.
        sources = {code: terminal_marks(outline_paths(font, ord(bytes([code]).decode('cp437'))), font)
                   for code in CODES}
    else:
        sets = {}

        def hershey(face, place):
            if face not in sets:
                sets[face] = read_jhf('%s/%s.jhf' % (HERSHEY, face))
            return hershey_paths(sets[face][place])

        sources = {}
        for code in range(32, 127):
            face, place = SUBSTITUTES.get((number, code), (name, code - 32))
            sources[code] = hershey(face, place)
        for code in range(127, 256):
            sources[code] = []
    scale = usual_scale(sources, metrics, number) if kind.startswith('boxed') else (1, 1)
    texts = []
    for code in CODES:
        advance, box, pieces = metrics.get((number, code), NO_MEASURE)
        base = unaccented(code)
        if not kind.endswith('outline') and base:
            # A Hershey face has no accented letters: the letter alone, at
            # its own place, with the accented one's advance.
            texts.append(encode(advance) + texts[base - 32][1:])
            continue
        paths = sources[code]
        if paths and kind.startswith('boxed'):
            paths = fit_pieces(paths, box, pieces if number != 2 else [], baseline, scale)
        elif paths:
            # The glyph's leftmost point sits where the terminal's leftmost
            # pixel is: at the pen, but for a few glyphs (a digit "1" centred
            # in its advance).
            left = min(x for p in paths for x, _ in p) - (box[0] if box else 0)
            paths = [[(x - left, y) for x, y in p] for p in paths]
        texts.append(glyph_text(advance, paths))
    return texts


def main():
    metrics = read_metrics()
    out = sys.stdout
    out.write('// Generated by tools/fonts/make_stroke_fonts.py from Debian hershey-fonts-data and\n'
              '// fonts-roboto-unhinted. The Hershey Fonts were originally created by Dr. A. V.\n'
              '// Hershey while working at the U. S. National Bureau of Standards. The format of\n'
              '// the font data was originally created by James Hurt, Cognition, Inc. Font 10 is\n'
              '// drawn from Roboto Condensed Bold, Copyright 2015 Google Inc., under the Apache\n'
              '// License 2.0. Do not edit.\n\n'
              '#include "replay/stroke_fonts.h"\n\nnamespace mosslet::replay {\n\n'
              '// clang-format off\n')
    for number, name, source, baseline in FACES:
        out.write('// Font %d (%s): %s, characters 32 to 255.\n'
                  % (number, name, os.path.basename(source[1]).replace('.ttf', '')))
        out.write('constexpr const char* kFace%d[%d] = {\n' % (number, len(CODES)))
        for text in face_glyphs(number, source, baseline, metrics):
            out.write('    %s,\n' % c_string(text))
        out.write('};\n\n')
    out.write('const std::array<StrokeFace, 10> kStrokeFaces = {{\n')
    out.write(''.join('    {%d, kFace%d},\n' % (baseline, n) for n, _, _, baseline in FACES))
    out.write('}};\n// clang-format on\n\n}  // namespace mosslet::replay\n')


if __name__ == '__main__':
    main()
