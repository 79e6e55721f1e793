#!/usr/bin/python3
"""Writes small picture files that ask the decoders for much memory: the
inputs of bench/decoder_memory.sh. Each is put together here from its format's
layout (zlib for the compressed strips, PIL's WebP and PNG writers for a
small picture inside).

    bench/make_bombs.py FOLDER
"""
import io
import os
import struct
import sys
import zlib

from PIL import Image


def chunk(tag, payload):
    pad = b"\0" if len(payload) % 2 else b""
    return tag + struct.pack("<I", len(payload)) + payload + pad


def webp_animation(width, height):
    """An animation of one 1 x 1 frame on a width x height canvas."""
    still = io.BytesIO()
    Image.new("RGBA", (1, 1), (10, 20, 30, 255)).save(still, "WEBP", lossless=True)
    frame_bitstream = still.getvalue()[12:]  # the VP8L chunk
    vp8x = struct.pack("<B3x", 0x12) + (width - 1).to_bytes(3, "little") + (
        height - 1).to_bytes(3, "little")
    anim = struct.pack("<IH", 0, 0)
    anmf = (0).to_bytes(3, "little") * 2 + (0).to_bytes(3, "little") * 2 + (100).to_bytes(
        3, "little") + b"\0"
    body = b"WEBP" + chunk(b"VP8X", vp8x) + chunk(b"ANIM", anim) + chunk(
        b"ANMF", anmf + frame_bitstream)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def png_text_chunk(claimed):
    """A 16 x 8 PNG with a text chunk after its header that claims `claimed`
    bytes and holds the rest of the file."""
    still = io.BytesIO()
    Image.new("RGB", (16, 8), (10, 20, 30)).save(still, "PNG")
    data = still.getvalue()
    ihdr_end = 8 + 25
    return data[:ihdr_end] + struct.pack(">I", claimed) + b"iTXt" + data[ihdr_end:]


def tiff(width, height, bits, samples, rows_per_strip, data_rows=None, extra=1):
    """A little-endian deflate TIFF of zero samples, RGB plus `extra` samples
    (the first unassociated alpha); data_rows cuts the data short."""
    row_bytes = width * samples * bits // 8
    strips = []
    for top in range(0, height, rows_per_strip):
        rows = min(rows_per_strip, height - top)
        if data_rows is not None:
            rows = min(rows, max(data_rows - top, 0))
        strips.append(zlib.compress(bytes(row_bytes * rows), 9)[: None if data_rows is None else 40])
    tags = []
    offset = 8
    entries = 10 + (1 if extra else 0)
    ifd_size = 2 + 12 * entries + 4
    extra_data = b""

    def array(values, code):
        nonlocal extra_data
        kind = {3: "H", 4: "I"}[code]
        packed = struct.pack("<%d%s" % (len(values), kind), *values)
        if len(packed) <= 4:
            return packed.ljust(4, b"\0"), len(values)
        where = 8 + ifd_size + len(extra_data)
        extra_data += packed
        return struct.pack("<I", where), len(values)

    # Strip offsets are known once the arrays before the strips are laid out.
    data_start = 8 + ifd_size + 4 * 2 * len(strips) + 2 * samples + 2 * extra + 64
    offsets, position = [], data_start
    for strip in strips:
        offsets.append(position)
        position += len(strip)
    for tag, code, values in [
        (256, 4, [width]), (257, 4, [height]), (258, 3, [bits] * samples), (259, 3, [8]),
        (262, 3, [2]), (273, 4, offsets), (277, 3, [samples]), (278, 4, [rows_per_strip]),
        (279, 4, [len(s) for s in strips]), (284, 3, [1])] + (
            [(338, 3, [2] + [0] * (extra - 1))] if extra else []):
        value, count = array(values, code)
        tags.append(struct.pack("<HHI", tag, code, count) + value)
    head = b"II*\0" + struct.pack("<I", offset)
    ifd = struct.pack("<H", len(tags)) + b"".join(tags) + b"\0\0\0\0"
    body = head + ifd + extra_data
    body = body.ljust(data_start, b"\0")
    return body + b"".join(strips)


def main():
    folder = sys.argv[1]
    files = {
        "webp-animation-8192x4096.webp": webp_animation(8192, 4096),
        "png-text-chunk-256MB.png": png_text_chunk(0x10000000),
        "tiff-rgba16-strips.tif": tiff(8192, 4096, 16, 4, 16),
        "tiff-rgba16-one-strip.tif": tiff(8192, 4096, 16, 4, 4096),
        "tiff-rgba8-one-strip.tif": tiff(8192, 4096, 8, 4, 4096),
        "tiff-rgba16-padded.tif": tiff(8192, 4096, 16, 6, 16, extra=3),
        "tiff-cut-short.tif": tiff(8192, 3700, 16, 4, 3700, data_rows=1),
        "tiff-rgba8-cut-short.tif": tiff(8192, 4000, 8, 4, 4000, data_rows=1),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
