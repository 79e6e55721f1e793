#!/usr/bin/env python3
"""Blurred CIELAB difference of what is shown from its source.

    scielab.py SOURCE SHOWN [SOURCE SHOWN ...]

Prints one score a pair: both pictures in linear light, blurred by a Gaussian
of sigma 1 pixel (mirrored at the edges), converted to CIELAB (D65), and the
CIE76 difference averaged over the source's area. SHOWN may be larger (a whole
screen); its top-left part of the source's size is compared. Any picture that
Pillow reads; transparency is composited over black, as the converter does.
The converter's own form of this measure is src/full_colour/blurred_difference.cpp.
"""
import sys

import numpy as np
from PIL import Image
from scipy.ndimage import gaussian_filter1d

# sRGB primaries to XYZ, rows divided by the D65 white point.
TO_XYZ = np.array([[0.4124564, 0.3575761, 0.1804375],
                   [0.2126729, 0.7151522, 0.0721750],
                   [0.0193339, 0.1191920, 0.9503041]]) / np.array([[0.95047], [1.0], [1.08883]])


def read_rgb(path):
    picture = Image.open(path)
    if picture.mode in ("RGBA", "LA", "PA") or "transparency" in picture.info:
        picture = picture.convert("RGBA")
        black = Image.new("RGBA", picture.size, (0, 0, 0, 255))
        picture = Image.alpha_composite(black, picture)
    return np.asarray(picture.convert("RGB"), dtype=np.float64) / 255.0


def linear(code):
    return np.where(code <= 0.04045, code / 12.92, ((code + 0.055) / 1.055) ** 2.4)


def blurred_lab(rgb):
    light = linear(rgb)
    for axis in (1, 0):
        light = gaussian_filter1d(light, sigma=1.0, axis=axis, mode="reflect", truncate=4.0)
    xyz = light @ TO_XYZ.T
    epsilon, kappa = 216.0 / 24389.0, 24389.0 / 27.0
    f = np.where(xyz > epsilon, np.cbrt(xyz), (kappa * xyz + 16.0) / 116.0)
    return np.stack([116.0 * f[..., 1] - 16.0, 500.0 * (f[..., 0] - f[..., 1]),
                     200.0 * (f[..., 1] - f[..., 2])], axis=-1)


def score(source, shown):
    height, width = source.shape[:2]
    if shown.shape[0] < height or shown.shape[1] < width:
        raise ValueError("the shown picture is smaller than the source")
    difference = blurred_lab(source) - blurred_lab(shown[:height, :width])
    return float(np.mean(np.sqrt(np.sum(difference * difference, axis=-1))))


def main(argv):
    if len(argv) < 3 or len(argv) % 2 == 0:
        sys.stderr.write("usage: scielab.py SOURCE SHOWN [SOURCE SHOWN ...]\n")
        return 2
    for source, shown in zip(argv[1::2], argv[2::2]):
        print("%.3f" % score(read_rgb(source), read_rgb(shown)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
