#!/usr/bin/python3
"""Writes the pictures of every BMP, PCX, icon, WebP and TIFF variant that the
full-colour decoders read into tests/data/formats/, each with its truth.

Run with /usr/bin/python3 (PIL 9.4), ImageMagick 6 (/usr/bin/convert) and
netpbm installed. Each picture is written by one of those programs from a
source drawn here; a few variants that none of them writes (2-bit and RLE4
BMP, top-down BMP, cursor) are put together here from the format's layout.
The truth of every picture, `NAME.ppm`, is ImageMagick's own decoding of the
file composited over black (of PNG and WebP with an orientation, PIL's, as
ImageMagick 6 leaves them as stored; of the 2-bit BMP, which no independent program
reads, and of the one-bit PCX, which they read differently, the pixels it
was written from) (its image `[N]` for icons, the first frame or
page otherwise, turned upright by its EXIF orientation). The tests read the
committed files; run this again only to change them.
"""
import io
import os
import struct
import subprocess
import sys
import tempfile

from PIL import Image, ImageOps

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "formats")
CONVERT = "/usr/bin/convert"
TMP = tempfile.mkdtemp()

EGA = [
    (0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
    (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
    (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255),
]
# A made-up scene: a sky, grass and a roof of three colours.
SCENE3 = [(110, 170, 240), (40, 160, 40), (190, 40, 30)]


def out(name):
    return os.path.join(OUT, name)


def tmp(name):
    return os.path.join(TMP, name)


def run(*args, stdout=None):
    subprocess.run(args, check=True, stdout=stdout)


def truth(picture, name=None, frame="[0]", orient=False):
    """ImageMagick's decoding of `picture` as NAME.ppm."""
    name = name or os.path.splitext(os.path.basename(picture))[0]
    extra = ["-auto-orient"] if orient else []
    run(CONVERT, picture + frame, *extra, "-background", "black", "-alpha", "remove",
        "-alpha", "off", "-depth", "8", "ppm:" + out(name + ".ppm"))


def source_truth(im, name):
    """For a file that no independent decoder reads: the pixels it was built from."""
    im.convert("RGB").save(out(name + ".ppm"))


def gradient(width, height):
    im = Image.new("RGB", (width, height))
    im.putdata([((x * 255) // (width - 1), (y * 255) // (height - 1), ((x + y) * 97) % 256)
                for y in range(height) for x in range(width)])
    return im


def paletted(width, height, colours):
    im = Image.new("P", (width, height))
    flat = [c for rgb in colours for c in rgb]
    im.putpalette(flat + [0] * (768 - len(flat)))
    im.putdata([(x // 2 + y * 3) % len(colours) for y in range(height) for x in range(width)])
    return im


def scene(width, height):
    im = Image.new("P", (width, height))
    im.putpalette([c for rgb in SCENE3 for c in rgb] + [0] * (768 - 9))
    im.putdata([2 if y < height // 3 and abs(x - width // 2) < y + 2 else (0 if y < height // 2 else 1)
                for y in range(height) for x in range(width)])
    return im


def rgba(width, height):
    im = Image.new("RGBA", (width, height))
    im.putdata([((x * 40) % 256, (y * 60) % 256, 200, 255 if x < width // 2 else (y * 255) // (height - 1))
                for y in range(height) for x in range(width)])
    return im


def ppm(im, name):
    path = tmp(name + ".ppm")
    im.convert("RGB").save(path)
    return path


def colours(n):
    return [((i * 53) % 256, (i * 101 + 40) % 256, (i * 151 + 90) % 256) for i in range(n)]


def bmp_file(width, height, bits, palette, rows, compression=0, top_down=False, info=40):
    """A BMP put together from its layout; rows are the stored pixel bytes."""
    pal = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    data = b"".join(rows)
    offset = 14 + info + len(pal)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    height_field = -height if top_down else height
    dib = struct.pack("<IiiHHIIiiII", info, width, height_field, 1, bits, compression, len(data),
                      2835, 2835, len(palette), 0)
    return header + dib + pal + data


def packed_rows(indexes, width, height, bits):
    rows = []
    for y in reversed(range(height)):
        value = 0
        count = 0
        row = bytearray()
        for x in range(width):
            value = (value << bits) | indexes[y * width + x]
            count += bits
            if count == 8:
                row.append(value)
                value = count = 0
        if count:
            row.append(value << (8 - count))
        while len(row) % 4:
            row.append(0)
        rows.append(bytes(row))
    return rows


def rle4(indexes, width, height):
    """RLE4 rows, bottom first: runs of two alternating colours, absolute
    runs for the rest, an end of line after each row."""
    data = bytearray()
    for y in reversed(range(height)):
        row = indexes[y * width:(y + 1) * width]
        x = 0
        while x < width:
            run_length = 1
            while x + run_length < width and run_length < 255 and row[x + run_length] == row[x]:
                run_length += 1
            if run_length >= 3 or width - x < 3:
                data += bytes((run_length, (row[x] << 4) | row[x]))
                x += run_length
            else:
                n = min(width - x, 6)
                chunk = row[x:x + n]
                data += bytes((0, n))
                packed = bytearray()
                for i in range(0, n, 2):
                    hi = chunk[i]
                    lo = chunk[i + 1] if i + 1 < n else 0
                    packed.append((hi << 4) | lo)
                if len(packed) % 2:
                    packed.append(0)
                data += packed
                x += n
        data += bytes((0, 0))
    data += bytes((0, 1))
    return [bytes(data)]


def main():
    os.makedirs(OUT, exist_ok=True)
    w, h = 24, 16
    grad = gradient(w, h)
    grad_ppm = ppm(grad, "grad")

    # ---- BMP ----
    two = paletted(w, h, [(20, 30, 40), (230, 220, 90)])
    run("ppmtobmp", "-bpp=1", ppm(two, "two"), stdout=open(out("bmp1-24x16.bmp"), "wb"))
    four = colours(4)
    idx4 = [(x // 3 + y) % 4 for y in range(h) for x in range(w)]
    open(out("bmp2-24x16.bmp"), "wb").write(bmp_file(w, h, 2, four, packed_rows(idx4, w, h, 2)))
    # Neither ImageMagick nor PIL reads 2-bit BMP.
    two_bit = Image.new("RGB", (w, h))
    two_bit.putdata([four[i] for i in idx4])
    source_truth(two_bit, "bmp2-24x16")
    sixteen = colours(16)
    idx16 = [(x // 2 + y) % 16 for y in range(h) for x in range(w)]
    run("ppmtobmp", "-bpp=4", ppm(paletted(w, h, sixteen), "sixteen"),
        stdout=open(out("bmp4-24x16.bmp"), "wb"))
    run(CONVERT, ppm(paletted(w, h, colours(200)), "c200"), "-type", "Palette", "-compress", "None",
        "BMP3:" + out("bmp8-many-24x16.bmp"))
    run(CONVERT, grad_ppm, "-define", "bmp:subtype=RGB565", out("bmp16-565-24x16.bmp"))
    run(CONVERT, grad_ppm, "-define", "bmp:subtype=RGB555", out("bmp16-555-24x16.bmp"))
    run("ppmtobmp", "-bpp=24", grad_ppm, stdout=open(out("bmp24-24x16.bmp"), "wb"))
    rgba(w, h).save(tmp("rgba.png"))
    run(CONVERT, tmp("rgba.png"), "BMP:" + out("bmp32-alpha-24x16.bmp"))
    # PIL: 32 bits, a 40-byte header, the fourth byte unused.
    grad.convert("RGBA").save(out("bmp32-24x16.bmp"))
    run(CONVERT, ppm(paletted(w, h, colours(40)), "c40"), "-type", "Palette", "-compress", "RLE",
        "BMP3:" + out("bmp8-rle-24x16.bmp"))
    open(out("bmp4-rle-24x16.bmp"), "wb").write(
        bmp_file(w, h, 4, sixteen, rle4(idx16, w, h), compression=2))
    run("ppmtobmp", "-os2", "-bpp=24", grad_ppm, stdout=open(out("bmp24-os2-24x16.bmp"), "wb"))
    run("ppmtobmp", "-os2", "-bpp=8", ppm(paletted(w, h, colours(40)), "c40b"),
        stdout=open(out("bmp8-os2-24x16.bmp"), "wb"))
    rows24 = []
    for y in range(h):  # stored top row first
        row = b"".join(bytes((b, g, r)) for (r, g, b) in (grad.getpixel((x, y)) for x in range(w)))
        rows24.append(row + b"\0" * ((4 - len(row) % 4) % 4))
    open(out("bmp24-topdown-24x16.bmp"), "wb").write(bmp_file(w, h, 24, [], rows24, top_down=True))
    for name in ["bmp1-24x16", "bmp4-24x16", "bmp8-many-24x16", "bmp16-565-24x16",
                 "bmp16-555-24x16", "bmp24-24x16", "bmp32-alpha-24x16", "bmp32-24x16",
                 "bmp8-rle-24x16", "bmp4-rle-24x16", "bmp24-os2-24x16", "bmp8-os2-24x16",
                 "bmp24-topdown-24x16"]:
        truth(out(name + ".bmp"))

    # ---- PCX ----
    run("ppmtopcx", "-quiet", ppm(two, "two"), stdout=open(out("pcx1-24x16.pcx"), "wb"))
    run("ppmtopcx", "-quiet", "-packed", ppm(paletted(w, h, four), "four"),
        stdout=open(out("pcx2-packed-24x16.pcx"), "wb"))
    run("ppmtopcx", "-quiet", "-planes=2", ppm(paletted(w, h, four), "four"),
        stdout=open(out("pcx1x2-24x16.pcx"), "wb"))
    run("ppmtopcx", "-quiet", "-planes=3", ppm(paletted(w, h, colours(8)), "eight"),
        stdout=open(out("pcx1x3-24x16.pcx"), "wb"))
    run("ppmtopcx", "-quiet", "-packed", ppm(paletted(w, h, sixteen), "sixteen"),
        stdout=open(out("pcx4-packed-24x16.pcx"), "wb"))
    run("ppmtopcx", "-quiet", "-planes=4", ppm(paletted(w, h, sixteen), "sixteen"),
        stdout=open(out("pcx1x4-24x16.pcx"), "wb"))
    run("ppmtopcx", "-quiet", ppm(paletted(w, h, colours(200)), "c200"),
        stdout=open(out("pcx8-many-24x16.pcx"), "wb"))
    white = Image.new("RGB", (w, h), (255, 255, 255))
    white.putpixel((0, 0), (0, 0, 0))
    for i in range(1, 40):
        white.putpixel((i % w, i // w), colours(40)[i])
    run(CONVERT, ppm(white, "white"), "-type", "Palette", "PCX:" + out("pcx8-white-24x16.pcx"))
    run("ppmtopcx", "-quiet", "-24bit", grad_ppm, stdout=open(out("pcx24-24x16.pcx"), "wb"))
    # Of a one-bit PCX ImageMagick shows the bits inverted and PIL in black and
    # white; the file's header holds the two colours it was written from.
    source_truth(two, "pcx1-24x16")
    for name in ["pcx2-packed-24x16", "pcx1x2-24x16", "pcx1x3-24x16",
                 "pcx4-packed-24x16", "pcx1x4-24x16", "pcx8-many-24x16", "pcx8-white-24x16",
                 "pcx24-24x16"]:
        truth(out(name + ".pcx"))

    # ---- icons and cursors ----
    sizes = []
    for side in (16, 32, 48):
        gradient(side, side).save(tmp("s%d.png" % side))
        sizes.append(tmp("s%d.png" % side))
    # ImageMagick: three sizes, written as bitmaps in the order given.
    run(CONVERT, *sizes, out("ico-sizes-im.ico"))
    truth(out("ico-sizes-im.ico"), frame="[2]")
    # PIL: every size compressed as PNG.
    Image.open(tmp("s48.png")).convert("RGBA").save(out("ico-png-pil.ico"), sizes=[(16, 16), (48, 48)])
    truth(out("ico-png-pil.ico"), frame="[1]")
    # A 32-bit image with alpha.
    rgba(32, 32).save(tmp("rgba32.png"))
    run(CONVERT, tmp("rgba32.png"), out("ico32-alpha-im.ico"))
    truth(out("ico32-alpha-im.ico"))
    # 16 colours, 32 x 32, with a transparent corner.
    pam = paletted(32, 32, sixteen).convert("RGBA")
    for y in range(8):
        for x in range(8):
            pam.putpixel((x, y), (0, 0, 0, 0))
    pam.save(tmp("ico4.png"))
    run(CONVERT, tmp("ico4.png"), "-colors", "16", out("ico4-mask-im.ico"))
    truth(out("ico4-mask-im.ico"))
    # A cursor: an icon whose directory says type 2, hot spot (3, 4).
    data = bytearray(open(out("ico32-alpha-im.ico"), "rb").read())
    data[2] = 2
    struct.pack_into("<HH", data, 6 + 4, 3, 4)
    open(out("cur32-alpha.cur"), "wb").write(bytes(data))
    truth(out("ico32-alpha-im.ico"), name="cur32-alpha")

    # ---- WebP ----
    grad.save(out("lossless-24x16.webp"), lossless=True)  # PIL
    truth(out("lossless-24x16.webp"))
    run(CONVERT, tmp("rgba.png"), "-define", "webp:lossless=true", out("alpha-24x16.webp"))
    truth(out("alpha-24x16.webp"))
    grad.save(out("lossy-24x16.webp"), quality=90)
    truth(out("lossy-24x16.webp"))
    frames = [paletted(w, h, EGA[i:] + EGA[:i]).convert("RGB") for i in range(3)]
    frames[0].save(out("anim-24x16.webp"), save_all=True, append_images=frames[1:], lossless=True,
                   duration=100)
    truth(out("anim-24x16.webp"))

    # ---- TIFF ----
    run(CONVERT, grad_ppm, "-compress", "None", out("rgb-24x16.tif"))
    run(CONVERT, grad_ppm, "-compress", "LZW", out("rgb-lzw-24x16.tif"))
    run(CONVERT, ppm(paletted(w, h, sixteen), "sixteen"), "-type", "Palette", out("palette-24x16.tif"))
    run(CONVERT, grad_ppm, "-colorspace", "Gray", out("grey-24x16.tif"))
    run(CONVERT, tmp("rgba.png"), out("rgba-24x16.tif"))
    run(CONVERT, grad_ppm, ppm(white, "white"), out("pages-24x16.tif"))
    # Layouts that a decoder reading in bands of rows must get right.
    run(CONVERT, grad_ppm, "-compress", "Zip", "-define", "tiff:rows-per-strip=5",
        out("rgb-strips5-24x16.tif"))
    run(CONVERT, grad_ppm, "-compress", "LZW", "-define", "tiff:tile-geometry=16x16",
        out("rgb-tiled-24x16.tif"))
    run(CONVERT, grad_ppm, "-compress", "Zip", "-interlace", "plane", out("rgb-planes-24x16.tif"))
    run(CONVERT, grad_ppm, "-compress", "JPEG", "-quality", "95", "-define",
        "tiff:rows-per-strip=8", out("rgb-jpeg-24x16.tif"))
    run(CONVERT, grad_ppm, "-compress", "None", "-orient", "bottom-left",
        out("rgb-bottomup-24x16.tif"))
    truth(out("rgb-bottomup-24x16.tif"), orient=True)
    for name in ["rgb-24x16", "rgb-lzw-24x16", "palette-24x16", "grey-24x16", "rgba-24x16",
                 "pages-24x16", "rgb-strips5-24x16", "rgb-tiled-24x16", "rgb-planes-24x16",
                 "rgb-jpeg-24x16"]:
        truth(out(name + ".tif"))

    # ---- orientation and paletted rule ----
    wide = gradient(30, 12)  # a wide stored picture: turned, it stands 12 x 30
    for value in (3, 6, 8):
        exif = Image.Exif()
        exif[0x0112] = value
        wide.save(out("orient%d-30x12.jpg" % value), quality=95, exif=exif.tobytes())
        truth(out("orient%d-30x12.jpg" % value), orient=True)
    # ImageMagick 6 does not read the orientation of PNG and WebP: PIL turns these.
    exif = Image.Exif()
    exif[0x0112] = 6
    wide.save(out("orient6-png-30x12.png"), exif=exif.tobytes())
    wide.save(out("orient6-webp-30x12.webp"), lossless=True, exif=exif.tobytes())
    for name in ("orient6-png-30x12.png", "orient6-webp-30x12.webp"):
        upright = ImageOps.exif_transpose(Image.open(out(name)))
        upright.convert("RGB").save(out(os.path.splitext(name)[0] + ".ppm"))
    # A JPEG without its end marker, and its truth from the whole file.
    whole = tmp("whole.jpg")
    grad.save(whole, quality=95)
    data = open(whole, "rb").read()
    assert data.endswith(b"\xff\xd9")
    open(out("no-end-marker-24x16.jpg"), "wb").write(data[:-2])
    truth(whole, name="no-end-marker-24x16")

    # Three-colour scene as a paletted PNG and GIF, and the standard EGA colours in order.
    scene(w, h).save(out("scene3-24x16.png"))
    truth(out("scene3-24x16.png"))
    scene(w, h).save(out("scene3-24x16.gif"))
    truth(out("scene3-24x16.gif"))
    run(CONVERT, out("scene3-24x16.png"), "PNG24:" + out("scene3-rgb-24x16.png"))
    paletted(w, h, EGA).save(out("ega-order-24x16.png"))
    truth(out("ega-order-24x16.png"))


if __name__ == "__main__":
    sys.exit(main())
