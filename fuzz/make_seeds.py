#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/<target>/.

The picture seeds are copies of small test pictures (the fixtures folder is
given as the first argument, default /work/shared/fixtures); the other seeds
are built here in each entry's input layout, so that every seed can be made
again. Run it from anywhere: python3 fuzz/make_seeds.py [fixtures-folder]
"""

import os
import shutil
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
FIXTURES = sys.argv[1] if len(sys.argv) > 1 else "/work/shared/fixtures"

# Small pictures only: a few dozen KB per target at most.
PICTURES = {
    "pcx_reader": ["pcx16k-rose-101x66.pcx", "pcx256-cartoon16-333x200.pcx",
                   "pcx16p-flat-640x350.pcx", "pcx2-bilevel-101x77.pcx"],
    "bmp_reader": ["bmp4-1x100.bmp", "bmp8-1x1.bmp", "rw-wx-bitmap2.bmp", "rw-wx-bell.bmp",
                   "rw-wx-pat4.bmp", "rw-wx-info_mono.bmp", "bmp8-pal16-rose-70x46.bmp",
                   "rw-fpc-pilrc.bmp"],
    "ico_reader": ["ico4-stdorder-smiley-im.ico", "ico4-noise-ppmtowinicon.ico",
                   "ico-multi-32then16-pamtowinicon.ico", "rw-clang-bugcatcher.ico",
                   "ico8-pil-bmp.ico"],
}

# The conversion run's leading bytes: extension, screen, scan type, flags
# (bit 0: /PAL), line length (2 bytes), x offset (2), y offset (2).
RUN_EXTENSIONS = {".pcx": 0, ".bmp": 1, ".ico": 2, "": 3}
RUN_PICTURES = [("pcx16k-rose-101x66.pcx", 1, 4, 1, 72, 0, 0),
                ("rw-wx-bitmap2.bmp", 0, 1, 0, 20, 5, 0xFFFB),
                ("bmp8-1x1.bmp", 2, 2, 1, 0, 0, 0),
                ("rw-wx-bell.bmp", 0, 3, 1, 72, 0, 0),
                ("ico4-stdorder-smiley-im.ico", 1, 2, 0, 500, 16, 16),
                ("ico4-noise-ppmtowinicon.ico", 0, 4, 1, 72, 0, 0)]


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def picture_seeds():
    for target, names in PICTURES.items():
        for name in names:
            folder = os.path.join(CORPUS, target)
            os.makedirs(folder, exist_ok=True)
            shutil.copyfile(os.path.join(FIXTURES, name), os.path.join(folder, name))
    for name, screen, scan, flags, line, xoff, yoff in RUN_PICTURES:
        ext = os.path.splitext(name)[1]
        with open(os.path.join(FIXTURES, name), "rb") as picture:
            body = picture.read()
        head = bytes([RUN_EXTENSIONS[ext], screen, scan, flags]) + struct.pack("<hHH", line, xoff, yoff)
        write("conversion_run", "run-" + name, head + body)
        # The same picture with no extension, recognised by its first bytes.
        head = bytes([RUN_EXTENSIONS[""], screen, scan, flags]) + struct.pack("<hHH", line, xoff, yoff)
        write("conversion_run", "bare-" + name, head + body)


# The SaveObject entry: line length, flags, then (op, length, text) records.
# op: kind code in the low six bits (0: no prefix), 0x40 WriteCommand, 0x80 a
# two-byte length.
EXAMPLE = [(3, b""), (37, b""), (9, b"0F"), (34, b"010F"), (20, b"00001J0K"),
           (18, b"0A0A2S0A"), (17, b"1010"), (14, b"Hello|World!"),
           (50, b"00000000SCENE.RIP"), (53, b""), (53, b""), (53, b"")]


def save_object_seeds():
    def records(items, via_command=False):
        out = b""
        for kind, body in items:
            out += bytes([kind | (0x40 if via_command else 0), len(body)]) + body
        return out

    for line in (72, 20, 0):
        write("save_object", "example-%d" % line, struct.pack("<hB", line, 0) + records(EXAMPLE))
    write("save_object", "example-command-20",
          struct.pack("<hB", 20, 1) + records(EXAMPLE, via_command=True))
    write("save_object", "abandon-existing", struct.pack("<hB", 72, 3) + records(EXAMPLE[:4]))
    text = [(9, b"0F"), (14, b"a" * 11 + b"|b")]
    write("save_object", "escape-at-edge", struct.pack("<hB", 20, 0) + records(text))
    plain = [(0, b"Plain text line"), (9, b"0F"), (9, b"0E"), (0, b""), (0, b"!|c0F")]
    write("save_object", "plain-text", struct.pack("<hB", 20, 0) + records(plain))
    poly = b"".join(b"%02X%02X" % (i, i) for i in range(200))
    write("save_object", "long-polyline",
          struct.pack("<hB", 72, 0) + bytes([31 | 0x40 | 0x80]) + struct.pack("<H", len(poly)) + poly)


# The command encoder entry: kind code, flags, then the record.
def command_encoder_seeds():
    def rip_text(s):
        return bytes([len(s)]) + s + bytes(255 - len(s))

    write("command_encoder", "bar", bytes([20, 0]) + struct.pack("<4h", 0, 0, 639, 349))
    write("command_encoder", "palette", bytes([10, 0, 16]) + bytes(range(0, 64, 4)))
    write("command_encoder", "text", bytes([14, 0]) + rip_text(b"Hello|World!"))
    write("command_encoder", "text-xy", bytes([15, 0]) + struct.pack("<2h", 10, 20) + rip_text(b"Hi"))
    write("command_encoder", "polygon", bytes([29, 0]) + struct.pack("<h", 4) +
          struct.pack("<8h", 0, 0, 100, 0, 100, 100, 0, 0))
    write("command_encoder", "polyline", bytes([31, 0]) + struct.pack("<h", 3) +
          struct.pack("<6h", 1, 2, 3, 4, 5, 6))
    write("command_encoder", "mouse", bytes([36, 0]) + struct.pack("<4hBB", 0, 0, 10, 10, 1, 0) +
          rip_text(b"GO"))
    write("command_encoder", "load-icon", bytes([44, 0]) + struct.pack("<2h", 5, 5) +
          bytes([8]) + b"FACE.ICN" + bytes(4) + struct.pack("<2h", 0, 1))
    write("command_encoder", "button-style", bytes([45, 0]) + struct.pack("<3hi10h", 40, 20, 0, 0x1234,
                                                                           2, 15, 0, 15, 8, 7, 0, 0, 0, 0))
    write("command_encoder", "button", bytes([46, 0]) + struct.pack("<4h", 0, 0, 50, 20) +
          rip_text(b"OK") + bytes([0]) + bytes(12) + rip_text(b"Y") + struct.pack("<hH", 0, 89))
    write("command_encoder", "write-icon", bytes([43, 0]) + rip_text(b"C:\\ICONS\\FACE.ICN"))
    write("command_encoder", "block-mode", bytes([52, 0, 1, 2]) + struct.pack("<h", 3) + rip_text(b"X.RIP"))
    write("command_encoder", "pass-through", bytes([54, 0]) + rip_text(b"any text"))
    write("command_encoder", "no-record", bytes([18, 1]))


# The replay entry: screen, then a RIP file.
def rip_replay_seeds():
    example = (b"!|*|1K|c0F|S010F|B00001J0K|L0A0A2S0A|X1010|THello\\|World\\!\r\n"
               b"!|1R00000000SCENE.RIP\r\n!|#|#|#")
    write("rip_replay", "example", bytes([0]) + example)
    wrapped = (b"!|*|1K|Q000102030405060708090A0B0C0D0E0F|S010F|B0000\\\r\n"
               b"2S2S|c01|L00001010|X0505|a0F3F\r\n!|#|#|#")
    write("rip_replay", "wrapped", bytes([2]) + wrapped)
    write("rip_replay", "plain-and-cut", bytes([1]) + b"plain\n!|B0000\\")
    # One line per drawing command, with numbers enough for each; read
    # leniently in pieces of 8 (control byte 56).
    every = (b"!|*|W00|=00000003|c0E|L00001010|X0505|R05050A0A|C1010\n"
             b"!|O2020000Z0505|o3030000Z0505|A40400000Z05|V5050000Z0505|I60600000Z05\r\n"
             b"!|i7070000Z0505|P03000010101000|p03000010101000|l03000010101000\r"
             b"!|Z00001010202030300A|S0102|s55AA55AA55AA55AA0E|B00001010|F05050F\r\n"
             b"!|v00001010|E|Q000102030405060708090A0B0C0D0E0F|a0F3F|a0Fzz\r\n"
             b"!|w00001010000|e|Y00000100|@0505Hi|THo|m0505|g0505\r\n"
             b"!|1C0000101000|1P00000000|1B0000020200000F00000000000000000000000000000\r\n"
             b"!|1U00001010000000<>Ok\r\n!|1K|9\x1b|#|#|#")
    write("rip_replay", "every-command", bytes([56]) + every)
    write("rip_replay", "every-command-strict", bytes([4]) + every)


# The full-colour decoders: the project's own small pictures of each variant.
FORMATS = os.path.join(HERE, "..", "tests", "data", "formats")
DECODER_PICTURES = {
    "bmp_decoder": ["bmp1-24x16.bmp", "bmp2-24x16.bmp", "bmp4-rle-24x16.bmp", "bmp8-rle-24x16.bmp",
                    "bmp16-565-24x16.bmp", "bmp24-os2-24x16.bmp", "bmp24-topdown-24x16.bmp",
                    "bmp32-alpha-24x16.bmp"],
    "pcx_decoder": ["pcx1-24x16.pcx", "pcx2-packed-24x16.pcx", "pcx1x3-24x16.pcx",
                    "pcx8-white-24x16.pcx", "pcx24-24x16.pcx"],
    "ico_decoder": ["ico-png-pil.ico", "ico4-mask-im.ico", "cur32-alpha.cur"],
    "webp_decoder": ["lossless-24x16.webp", "lossy-24x16.webp", "anim-24x16.webp",
                     "orient6-webp-30x12.webp"],
    "tiff_decoder": ["rgb-lzw-24x16.tif", "palette-24x16.tif", "grey-24x16.tif", "pages-24x16.tif",
                     "rgb-strips5-24x16.tif", "rgb-tiled-24x16.tif", "rgb-planes-24x16.tif",
                     "rgb-jpeg-24x16.tif", "rgb-bottomup-24x16.tif"],
    "jpeg_decoder": ["orient6-30x12.jpg", "no-end-marker-24x16.jpg"],
}


# PNG and GIF: the decoders' own test pictures of each variant.
MODERN = os.path.join(HERE, "..", "tests", "data", "modern")
SIGNATURE_PICTURES = {
    "png_decoder": ["pal16-interlaced-32x16.png", "pal-trns-8x8.png", "grey16-16x8.png",
                    "grey2-9x4.png", "rgb-interlaced-33x17.png", "rgba-24x16.png"],
    "gif_decoder": ["anim-32x16.gif", "interlaced-32x16.gif", "transparent-16x16.gif",
                    "offset-frame-20x16.gif"],
}


def decoder_seeds():
    for folder, pictures in ((FORMATS, DECODER_PICTURES), (MODERN, SIGNATURE_PICTURES)):
        for target, names in pictures.items():
            for name in names:
                with open(os.path.join(folder, name), "rb") as f:
                    write(target, name, f.read())
    # The EXIF block of a turned photo, as its APP1 segment holds it.
    with open(os.path.join(FORMATS, "orient6-30x12.jpg"), "rb") as f:
        jpeg = f.read()
    at = jpeg.index(b"Exif\0\0")
    length = struct.unpack(">H", jpeg[at - 2:at])[0]
    write("exif_orientation", "orient6-app1", jpeg[at:at - 2 + length])


if __name__ == "__main__":
    decoder_seeds()
    picture_seeds()
    save_object_seeds()
    command_encoder_seeds()
    rip_replay_seeds()
