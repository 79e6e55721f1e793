#!/usr/bin/env python3
"""The /BUDGET=n figure: one photo as the source, as the exact /SMALL /PAL
/DITHER file and as /BUDGET=16000, 32000 and 64000 /PAL files, each shown as
rip2png replays it, with its bytes and its blurred CIELAB score:

    figure.py MOSSLET RIP2PNG PHOTO OUT.png [X Y WIDTH HEIGHT]

The panels are a part of the screen at its own pixels (X Y WIDTH HEIGHT, by
default the top-left 320 x 175), since a pattern's dots blur when shrunk.
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "quality"))
import scielab  # noqa: E402

CAPTION = 18


def main(argv):
    if len(argv) not in (5, 9):
        sys.stderr.write(__doc__)
        return 2
    mosslet, rip2png, photo, out = argv[1:5]
    x, y, width, height = (int(v) for v in argv[5:9]) if len(argv) == 9 else (0, 0, 320, 175)
    source = scielab.read_rgb(photo)
    panels = [("source", Image.open(photo).convert("RGB"))]
    runs = [("exact /SMALL /PAL /DITHER", ["/SMALL", "/PAL", "/DITHER"])]
    runs += [("/BUDGET=%d /PAL" % b, ["/BUDGET=%d" % b, "/PAL"]) for b in (16000, 32000, 64000)]
    with tempfile.TemporaryDirectory() as work:
        rip = os.path.join(work, "out.rip")
        png = os.path.join(work, "out.png")
        for name, switches in runs:
            subprocess.run([mosslet, photo, rip] + switches, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            subprocess.run([rip2png, rip, png], check=True, stdout=subprocess.DEVNULL)
            score = scielab.score(source, scielab.read_rgb(png))
            label = "%s: %d bytes, score %.2f" % (name, os.path.getsize(rip), score)
            panels.append((label, Image.open(png).convert("RGB")))
    columns = 3
    rows = (len(panels) + columns - 1) // columns
    figure = Image.new("RGB", (columns * width, rows * (height + CAPTION)), (255, 255, 255))
    draw = ImageDraw.Draw(figure)
    for i, (label, picture) in enumerate(panels):
        left = (i % columns) * width
        top = (i // columns) * (height + CAPTION)
        figure.paste(picture.crop((x, y, x + width, y + height)), (left, top + CAPTION))
        draw.text((left + 4, top + 3), label, fill=(0, 0, 0))
    figure.save(out, optimize=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
