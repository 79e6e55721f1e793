#!/usr/bin/env python3
"""The /BUDGET=n benchmark table:

    budget_table.py MOSSLET RIP2PNG PHOTO_DIR [BUDGET ...] [-- SWITCH ...]

For each photo (640 x 350 PNG files, as bench/quality/make_photos.py makes
them) and each budget (default 16000 32000 64000): the /BUDGET=n /PAL file's
bytes, its score and the time taken; the best hand-made reduction that fits
the same budget (a box average to 1/2, 1/4, 1/8 or 1/16, blown back up with
nearest pixels, then /SMALL or /SMALL /PAL), and the unreduced /SMALL and
/SMALL /PAL files' best score where one fits; and the exact /SMALL /PAL
/DITHER file's score. Scores are the blurred CIELAB
difference of bench/quality/scielab.py; times are processor seconds of the
/BUDGET= run. Switches after "--" are added to the /BUDGET= runs. Prints a
Markdown table; DITHER=FILE takes the exact dither's scores from a table of
"name score" lines instead (the scores of an earlier /DITHER).
"""
import os
import resource
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "quality"))
import scielab  # noqa: E402

FACTORS = (2, 4, 8, 16)


def convert(mosslet, source, rip, switches):
    """Converts and gives the processor time taken (user and system): on a
    shared machine the wall clock says more about the others."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run([mosslet, source, rip] + switches, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def shown_score(rip2png, rip, png, source_rgb):
    subprocess.run([rip2png, rip, png], check=True, stdout=subprocess.DEVNULL)
    return scielab.score(source_rgb, scielab.read_rgb(png))


def reduced(source, factor, path):
    """Box average to 1/factor, blown back up with nearest pixels."""
    if factor == 1:
        return source
    width, height = Image.open(source).size
    small = Image.open(source).convert("RGB").reduce(factor)
    big = small.resize((small.width * factor, small.height * factor), Image.NEAREST)
    big.crop((0, 0, width, height)).save(path)
    return path


def main(argv):
    if len(argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    mosslet, rip2png, photos = argv[1], argv[2], argv[3]
    rest = argv[4:]
    extra = []
    if "--" in rest:
        extra = rest[rest.index("--") + 1:]
        rest = rest[:rest.index("--")]
    budgets = [int(b) for b in rest] or [16000, 32000, 64000]
    fixed = {}
    if os.environ.get("DITHER"):
        with open(os.environ["DITHER"]) as table:
            for line in table:
                if line.strip():
                    key, value = line.split()
                    fixed[key] = float(value)
    print("| picture | budget | bytes | score | hand-made best | ratio | unreduced | exact dither | ratio | cpu s |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    with tempfile.TemporaryDirectory() as work:
        rip = os.path.join(work, "out.rip")
        png = os.path.join(work, "out.png")
        for name in sorted(os.listdir(photos)):
            if not name.endswith(".png"):
                continue
            source = os.path.join(photos, name)
            source_rgb = scielab.read_rgb(source)
            if name[:-4] in fixed:
                dither = fixed[name[:-4]]
            else:
                convert(mosslet, source, rip, ["/SMALL", "/PAL", "/DITHER"])
                dither = shown_score(rip2png, rip, png, source_rgb)
            # Every hand-made reduction once: its bytes and score.
            hand = []
            unreduced = []
            for switches in (["/SMALL"], ["/SMALL", "/PAL"]):
                convert(mosslet, source, rip, switches)
                unreduced.append((os.path.getsize(rip),
                                  shown_score(rip2png, rip, png, source_rgb)))
            for factor in FACTORS:
                picture = reduced(source, factor, os.path.join(work, "reduced.png"))
                for switches in (["/SMALL"], ["/SMALL", "/PAL"]):
                    convert(mosslet, picture, rip, switches)
                    hand.append((os.path.getsize(rip), shown_score(rip2png, rip, png, source_rgb)))
            for budget in budgets:
                seconds = convert(mosslet, source, rip, ["/BUDGET=%d" % budget, "/PAL"] + extra)
                size = os.path.getsize(rip)
                score = shown_score(rip2png, rip, png, source_rgb)
                fitting = [s for b, s in hand if b <= budget]
                best = min(fitting) if fitting else float("nan")
                exact = [s for b, s in unreduced if b <= budget]
                print("| %s | %d | %d | %.2f | %.2f | %.2f | %s | %.2f | %.2f | %.2f |" %
                      (name[:-4], budget, size, score, best, score / best,
                       "%.2f" % min(exact) if exact else "-", dither, score / dither, seconds))
                sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
