#!/usr/bin/env python3
"""The dither benchmark's pictures, each cut to the screen's 4:3 shape
(centred) and resized to 640 x 350, as 24-bit PNG files:

    make_photos.py OUT_DIR [EXTRA.png ...]

The photos are the colour samples that scikit-image ships (the Debian package
python3-skimage); each EXTRA picture is treated the same way, under its own
name. Transparency is composited over black, as the converter does.
"""
import os
import sys

from PIL import Image
from skimage import data

PHOTOS = {
    "astronaut": data.astronaut,
    "chelsea": data.chelsea,
    "coffee": data.coffee,
    "hubble": data.hubble_deep_field,
    "immunohistochemistry": data.immunohistochemistry,
    "logo": data.logo,
    "motorcycle": lambda: data.stereo_motorcycle()[0],
    "retina": data.retina,
    "rocket": data.rocket,
}
SIZE = (640, 350)


def screen_picture(picture):
    picture = picture.convert("RGBA")
    picture = Image.alpha_composite(Image.new("RGBA", picture.size, (0, 0, 0, 255)), picture)
    width, height = picture.size
    if width * 3 > height * 4:
        cut = (width - height * 4 // 3) // 2
        picture = picture.crop((cut, 0, cut + height * 4 // 3, height))
    else:
        cut = (height - width * 3 // 4) // 2
        picture = picture.crop((0, cut, width, cut + width * 3 // 4))
    return picture.convert("RGB").resize(SIZE, Image.LANCZOS)


def main(argv):
    if len(argv) < 2:
        sys.stderr.write("usage: make_photos.py OUT_DIR [EXTRA.png ...]\n")
        return 2
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    for name, photo in PHOTOS.items():
        picture = Image.fromarray(photo())
        screen_picture(picture).save(os.path.join(out, name + ".png"))
    for path in argv[2:]:
        name = os.path.splitext(os.path.basename(path))[0]
        screen_picture(Image.open(path)).save(os.path.join(out, name + ".png"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
