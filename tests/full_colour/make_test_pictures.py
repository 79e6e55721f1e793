#!/usr/bin/env python3
"""Writes the PNG, GIF and JPEG test pictures into tests/data/modern/.

The pictures are written by ImageMagick (convert), from sources drawn here as
plain PPM/PAM files; each comes with its decoded truth, `NAME.ppm`, the
picture composited over black as ImageMagick itself decodes it. The broken
files are cut or patched from the good ones. Run it again only to change the
pictures; the tests read the committed files.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "modern")
CONVERT = os.environ.get("CONVERT", "/usr/bin/convert")

# Sixteen colours of no particular order, none of them an EGA colour.
ODD16 = [
    (12, 34, 56), (200, 10, 10), (10, 200, 10), (10, 10, 200),
    (250, 240, 100), (90, 20, 140), (30, 160, 170), (240, 130, 20),
    (128, 128, 128), (60, 60, 60), (220, 220, 230), (150, 75, 0),
    (255, 192, 203), (0, 100, 60), (100, 0, 50), (180, 250, 180),
]
# The standard EGA colours in their default order.
EGA = [
    (0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
    (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
    (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255),
]


def write_ppm(path, width, height, pixel):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.write(bytes(c for y in range(height) for x in range(width) for c in pixel(x, y)))


def write_pam_rgba(path, width, height, pixel):
    with open(path, "wb") as f:
        f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n"
                % (width, height))
        f.write(bytes(c for y in range(height) for x in range(width) for c in pixel(x, y)))


def convert(*args):
    # No dates or comments in the files, so that writing them again changes nothing.
    subprocess.run([CONVERT, *args[:-1], "-strip", args[-1]], check=True)


def truth(name, frame=""):
    """NAME.ppm: what ImageMagick decodes, over black, 8 bits."""
    src = os.path.join(OUT, name) + frame
    convert(src, "-background", "black", "-alpha", "remove", "-depth", "8",
            os.path.join(OUT, os.path.splitext(name)[0] + ".ppm"))


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def paint_transparent_png_entry(path):
    """Gives the fully transparent palette entries a loud colour: only alpha may hide it."""
    d = bytearray(open(path, "rb").read())
    at, alphas, plte = 8, b"", None
    while at < len(d):
        n = struct.unpack(">I", d[at:at + 4])[0]
        kind = bytes(d[at + 4:at + 8])
        if kind == b"tRNS":
            alphas = bytes(d[at + 8:at + 8 + n])
        if kind == b"PLTE":
            plte = at
        at += 12 + n
    n = struct.unpack(">I", d[plte:plte + 4])[0]
    for i, a in enumerate(alphas):
        if a == 0:
            d[plte + 8 + 3 * i:plte + 11 + 3 * i] = b"\xff\x00\xff"
    d[plte + 8 + n:plte + 12 + n] = struct.pack(">I", zlib.crc32(bytes(d[plte + 4:plte + 8 + n])))
    open(path, "wb").write(d)


def paint_transparent_gif_entry(path):
    """The same for the transparent index of the first graphic control block."""
    d = bytearray(open(path, "rb").read())
    gct = 3 * (2 << (d[10] & 7))
    at = d.find(b"\x21\xf9\x04", 13 + gct)
    assert d[at + 3] & 1, "no transparent index"
    index = d[at + 6]
    d[13 + 3 * index:16 + 3 * index] = b"\xff\x00\xff"
    open(path, "wb").write(d)


def main():
    os.makedirs(OUT, exist_ok=True)
    tmp = tempfile.mkdtemp()
    src = lambda n: os.path.join(tmp, n)
    out = lambda n: os.path.join(OUT, n)

    # A paletted PNG of 16 colours, and the same picture interlaced.
    write_ppm(src("odd16.ppm"), 32, 16, lambda x, y: ODD16[(x // 2 + 3 * y) % 16])
    convert(src("odd16.ppm"), "-define", "png:bit-depth=4", "PNG8:" + out("pal16-32x16.png"))
    truth("pal16-32x16.png")
    convert(src("odd16.ppm"), "-interlace", "PNG", "-define", "png:bit-depth=4",
            "PNG8:" + out("pal16-interlaced-32x16.png"))
    truth("pal16-interlaced-32x16.png")
    # 256 entries but only some of them used, as 8-bit indexes: not kept.
    write_ppm(src("many.ppm"), 20, 20, lambda x, y: (x * 12, y * 12, (x * y) % 256))
    convert(src("many.ppm"), "PNG8:" + out("pal-many-20x20.png"))
    truth("pal-many-20x20.png")

    # Truecolour with alpha: opaque EGA colours, fully transparent pixels of
    # any colour, and white at alphas that land exactly on the two greys.
    def rgba(x, y):
        if y < 4:
            return EGA[x % 16] + (255,)
        if y < 8:
            return ((x * 37) % 256, (x * 91) % 256, 200, 0)
        if y < 12:
            return (255, 255, 255, 170)
        return (255, 255, 255, 85)
    write_pam_rgba(src("rgba.pam"), 24, 16, rgba)
    convert(src("rgba.pam"), "PNG32:" + out("rgba-24x16.png"))
    truth("rgba-24x16.png")
    # Truecolour interlaced, no alpha.
    write_ppm(src("ega.ppm"), 33, 17, lambda x, y: EGA[(x + y) % 16])
    convert(src("ega.ppm"), "-interlace", "PNG", "PNG24:" + out("rgb-interlaced-33x17.png"))
    truth("rgb-interlaced-33x17.png")
    # Sixteen-bit grey.
    write_ppm(src("grey.ppm"), 16, 8, lambda x, y: (x * 16 + y, x * 16 + y, x * 16 + y))
    convert(src("grey.ppm"), "-colorspace", "Gray", "-depth", "16", "-define", "png:color-type=0",
            "-define", "png:bit-depth=16", out("grey16-16x8.png"))
    convert(out("grey16-16x8.png"), "-depth", "8", out("grey16-16x8.ppm"))
    # Two-bit grey: four levels packed four to a byte.
    write_ppm(src("grey2.ppm"), 9, 4, lambda x, y: ((x + y) % 4 * 85,) * 3)
    convert(src("grey2.ppm"), "-colorspace", "Gray", "-define", "png:color-type=0",
            "-define", "png:bit-depth=2", out("grey2-9x4.png"))
    truth("grey2-9x4.png")
    # A paletted PNG with a transparent entry.
    write_pam_rgba(src("ptrns.pam"), 8, 8,
                   lambda x, y: (0, 0, 0, 0) if x < 2 else ODD16[(x + y) % 4] + (255,))
    convert(src("ptrns.pam"), "PNG8:" + out("pal-trns-8x8.png"))
    paint_transparent_png_entry(out("pal-trns-8x8.png"))
    truth("pal-trns-8x8.png")
    # Wider and taller than the surface: red left, blue right, green bottom.
    def big(x, y):
        if y >= 300:
            return (0, 170, 0)
        return (255, 85, 85) if x < 350 else (0, 0, 170)
    write_ppm(src("big.ppm"), 700, 360, big)
    convert(src("big.ppm"), "PNG24:" + out("rgb-700x360.png"))

    # Paletted, four colours in stripes, larger than every surface.
    write_ppm(src("stripes.ppm"), 1280, 700, lambda x, y: ODD16[(x // 64) % 4 + 4])
    convert(src("stripes.ppm"), "PNG8:" + out("pal4-1280x700.png"))

    # GIF: three frames, interlaced, transparent, first frame off the corner.
    for i in range(3):
        write_ppm(src("f%d.ppm" % i), 32, 16, lambda x, y, i=i: EGA[(x // 4 + y // 4 + 5 * i) % 16])
    convert("-delay", "10", src("f0.ppm"), src("f1.ppm"), src("f2.ppm"), out("anim-32x16.gif"))
    truth("anim-32x16.gif", "[0]")
    convert(src("odd16.ppm"), "-interlace", "GIF", out("interlaced-32x16.gif"))
    truth("interlaced-32x16.gif")
    write_pam_rgba(src("gtrans.pam"), 16, 16,
                   lambda x, y: (0, 0, 0, 0) if (x + y) % 3 == 0 else EGA[(x * y) % 15 + 1] + (255,))
    convert(src("gtrans.pam"), out("transparent-16x16.gif"))
    paint_transparent_gif_entry(out("transparent-16x16.gif"))
    truth("transparent-16x16.gif")
    write_ppm(src("small.ppm"), 10, 8, lambda x, y: EGA[12] if x < 5 else EGA[14])
    convert(src("small.ppm"), "-repage", "20x16+5+4", out("offset-frame-20x16.gif"))
    convert(out("offset-frame-20x16.gif"), "-background", "black", "-flatten", "-depth", "8",
            out("offset-frame-20x16.ppm"))

    # JPEG: colour blocks, baseline and progressive; grey; CMYK.
    write_ppm(src("blocks.ppm"), 64, 32, lambda x, y: EGA[(x // 16 + 4 * (y // 16)) % 8 + 8])
    convert(src("blocks.ppm"), "-quality", "95", out("baseline-64x32.jpg"))
    truth("baseline-64x32.jpg")
    convert(src("blocks.ppm"), "-quality", "95", "-interlace", "JPEG", out("progressive-64x32.jpg"))
    truth("progressive-64x32.jpg")
    convert(src("grey.ppm"), "-colorspace", "Gray", "-quality", "95", out("grey-16x8.jpg"))
    truth("grey-16x8.jpg")
    convert(src("blocks.ppm"), "-colorspace", "CMYK", "-quality", "95", out("cmyk-64x32.jpg"))
    convert(out("cmyk-64x32.jpg"), "-colorspace", "sRGB", "-depth", "8", out("cmyk-64x32.ppm"))

    # Broken files, each from a good one.
    png = open(out("pal16-32x16.png"), "rb").read()
    bad = bytearray(png)
    bad[16] ^= 0x01  # the width inside IHDR, so its checksum no longer matches
    open(out("broken-crc.png"), "wb").write(bad)
    ihdr = struct.pack(">IIBBBBB", 100000, 100000, 8, 2, 0, 0, 0)
    idat = zlib.compress(b"\x00" * 301)
    open(out("broken-huge.png"), "wb").write(
        png[:8] + png_chunk(b"IHDR", ihdr) + png_chunk(b"IDAT", idat) + png_chunk(b"IEND", b""))
    open(out("broken-cut.png"), "wb").write(png[: len(png) // 2])

    gif = open(out("transparent-16x16.gif"), "rb").read()
    huge = bytearray(gif)
    huge[6:10] = struct.pack("<HH", 65535, 65535)
    open(out("broken-huge.gif"), "wb").write(huge)
    open(out("broken-cut.gif"), "wb").write(gif[: len(gif) * 2 // 3])
    frame = bytearray(gif)
    at = frame.find(b"\x2c", 13 + 3 * (2 << (gif[10] & 7)))  # the first image descriptor
    frame[at + 5:at + 9] = struct.pack("<HH", 65535, 65535)
    open(out("broken-huge-frame.gif"), "wb").write(frame)
    open(out("broken-noframe.gif"), "wb").write(gif[:13] + gif[13:13 + 3 * (2 << (gif[10] & 7))] + b";")

    jpg = open(out("progressive-64x32.jpg"), "rb").read()
    sof = max(jpg.find(b"\xff\xc2"), jpg.find(b"\xff\xc0"))
    huge = bytearray(jpg)
    huge[sof + 5:sof + 9] = struct.pack(">HH", 65500, 65500)
    open(out("broken-huge.jpg"), "wb").write(huge)
    zero = bytearray(jpg)
    zero[sof + 5:sof + 7] = struct.pack(">H", 0)  # no rows
    open(out("broken-zero-height.jpg"), "wb").write(zero)
    open(out("broken-cut.jpg"), "wb").write(jpg[: len(jpg) // 2])


if __name__ == "__main__":
    sys.exit(main())
