/*
 * Builds PCX, BMP and ICO files in memory from field structures and rows of pixel values, along
 * with the colours a test should find after reading them. A PCX goes through three steps: rows are
 * packed into scan lines, these are run-length coded, and the header and an optional palette are
 * put around them. BMP and ICO files are laid out in one pass, with rows stored padded to four
 * bytes, and their offsets are worked out before the data is written. Header fields are mostly
 * written as given, so a test can describe a file that a reader has to refuse.
 */
#include "classic_readers/picture_builders.h"

#include <algorithm>

namespace mosslet::imaging::testing {

// Gives the colours a 16-colour surface shows for 8-bit pixels: 200 (0xC8) becomes 8.
IndexRows LowNibbles(const IndexRows& rows) {
  IndexRows out = rows;
  for (Bytes& row : out) {
    for (std::uint8_t& value : row) value &= 0x0F;
  }
  return out;
}

// ---- PCX -------------------------------------------------------------------

Bytes PcxHeaderBytes(const PcxFields& fields) {
  ByteWriter w;
  w.U8(fields.manufacturer).U8(fields.version).U8(1).U8(fields.bitsPerPixel);
  w.U16(fields.left).U16(fields.top).U16(fields.right).U16(fields.bottom);
  w.U16(72).U16(72);
  for (const std::uint8_t b : fields.headerPalette) w.U8(b);
  w.U8(0).U8(fields.planes).U16(fields.bytesPerLine).U16(1);
  // The fields above take 70 bytes with a palette of 48; zeros fill the header up to its fixed
  // 128.
  w.Fill(128 - w.size(), 0);
  return w.bytes();
}

// Packs each row into planes * bytesPerLine bytes. A row shorter than the line leaves zeros as
// filler, and pixels that do not fit are dropped. In four planes, colour 5 at x = 10 with 2 bytes
// per plane sets 0x20 in line[1] for bit 0 and in line[5] for bit 2. Four-bit pixels go high half
// first, so 1, 2 become 0x12. Other depths store one byte per pixel.
Bytes PcxScanLines(const PcxFields& fields, const IndexRows& rows) {
  const std::size_t bpl = fields.bytesPerLine;
  const std::size_t lineBytes = bpl * fields.planes;
  Bytes out;
  for (const Bytes& row : rows) {
    Bytes line(lineBytes, 0);
    for (std::size_t x = 0; x < row.size(); ++x) {
      const unsigned c = row[x];
      if (fields.bitsPerPixel == 1 && fields.planes == 4) {
        if (x >= 8 * bpl) break;
        for (unsigned k = 0; k < 4; ++k) {
          if ((c >> k) & 1u) line[k * bpl + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
        }
      } else if (fields.bitsPerPixel == 4) {
        if (x >= 2 * bpl) break;
        line[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? (c & 15) << 4 : (c & 15));
      } else {
        if (x >= bpl) break;
        line[x] = static_cast<std::uint8_t>(c);
      }
    }
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

// Codes equal neighbours as runs without regard to line ends, so a run may span two lines. The
// length has six bits, hence the limit of 63: 64 bytes of 7 become 0xFF 0x07 and a single 0x07.
Bytes EncodePcxRuns(const Bytes& decoded) {
  Bytes out;
  std::size_t i = 0;
  while (i < decoded.size()) {
    std::size_t run = 1;
    while (i + run < decoded.size() && run < 63 && decoded[i + run] == decoded[i]) ++run;
    // A lone byte of 0xC0 or more would be taken for a run length, so it is written as a run of
    // one: 0xC8 becomes 0xC1 0xC8.
    if (run > 1 || decoded[i] >= 0xC0) {
      out.push_back(static_cast<std::uint8_t>(0xC0 | run));
    }
    out.push_back(decoded[i]);
    i += run;
  }
  return out;
}

// Codes each line by itself so that runs stop at line ends. `lineBytes` must not be 0, or the loop
// would not advance; a last piece shorter than a line is coded as it is.
Bytes EncodePcxLines(const Bytes& decoded, std::size_t lineBytes) {
  Bytes out;
  for (std::size_t at = 0; at < decoded.size(); at += lineBytes) {
    const auto end =
        decoded.begin() + static_cast<std::ptrdiff_t>(std::min(at + lineBytes, decoded.size()));
    const Bytes encoded =
        EncodePcxRuns(Bytes(decoded.begin() + static_cast<std::ptrdiff_t>(at), end));
    out.insert(out.end(), encoded.begin(), encoded.end());
  }
  return out;
}

// Each component follows its own rule, so swapped components or a shifted start are noticed. The
// third wraps at 256: entry 37 has 259 - 256 = 3.
Bytes RampPalette768() {
  Bytes palette;
  for (unsigned i = 0; i < 256; ++i) {
    palette.push_back(static_cast<std::uint8_t>(i));
    palette.push_back(static_cast<std::uint8_t>(255 - i));
    palette.push_back(static_cast<std::uint8_t>(7 * i));
  }
  return palette;
}

Bytes MakePcx(const PcxFields& fields, const Bytes& encoded, const Bytes& palette) {
  ByteWriter w;
  w.Append(PcxHeaderBytes(fields)).Append(encoded);
  // The marker byte 0x0C stands before the palette, so the 768 bytes of colours are the last in
  // the file. With an empty palette neither is written.
  if (!palette.empty()) w.U8(0x0C).Append(palette);
  return w.bytes();
}

// The register values expected for the first sixteen colours: 8-bit components are divided by 4 to
// fit 0 to 63, so 255 becomes 63. Colours that the palette is too short to hold stay zero.
std::array<platform::PaletteTriple, 16> LoadedTriples(const Bytes& rgbPalette) {
  std::array<platform::PaletteTriple, 16> triples{};
  for (std::size_t i = 0; i < 16 && 3 * i + 2 < rgbPalette.size(); ++i) {
    triples[i] = platform::PaletteTriple{static_cast<std::uint8_t>(rgbPalette[3 * i] / 4),
                                         static_cast<std::uint8_t>(rgbPalette[3 * i + 1] / 4),
                                         static_cast<std::uint8_t>(rgbPalette[3 * i + 2] / 4)};
  }
  return triples;
}

// ---- BMP -------------------------------------------------------------------

std::size_t BmpStoredRowBytes(std::uint16_t bitsPerPixel, std::int32_t width) {
  // Returns before the cast below, which would turn a negative width into a huge size.
  if (width <= 0) return 0;
  const std::size_t bits = static_cast<std::size_t>(width) * bitsPerPixel;
  // Rounds up to whole groups of 32 bits: 5 pixels of 4 bits are 20 bits and take 4 bytes, 3
  // pixels of 24 bits are 72 bits and take 12.
  return 4 * ((bits + 31) / 32);
}

std::array<std::uint8_t, 3> BmpPaletteEntry(std::size_t i) {
  // Components are in the order red, green, blue, while the file stores them the other way round.
  // The second wraps at 256, so entry 23 has 0 there.
  return {static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 11 + 3),
          static_cast<std::uint8_t>(i * 5)};
}

Bytes MakeBmp(const BmpFields& fields, const IndexRows& rows) {
  const std::uint32_t fullPalette = fields.bitsPerPixel <= 8 ? (1u << fields.bitsPerPixel) : 0;
  // A count given in the header replaces the full palette: a 4-bit picture with 3 colours used
  // gets 3 entries and not 16.
  const std::uint32_t entries = fields.coloursUsed != 0 ? fields.coloursUsed : fullPalette;
  // The fixed fields take 40 bytes whatever size is claimed, so a smaller claim appears in the
  // size field without moving what follows. A larger one is filled with zeros.
  const std::uint32_t infoBytes = std::max<std::uint32_t>(fields.infoHeaderSize, 40);
  const std::size_t rowBytes = BmpStoredRowBytes(fields.bitsPerPixel, fields.width);
  // Widened before the sign is changed, as the lowest 32-bit value has no positive counterpart in
  // 32 bits.
  const std::uint32_t absHeight = static_cast<std::uint32_t>(
      fields.height < 0 ? -static_cast<std::int64_t>(fields.height) : fields.height);
  const std::uint32_t offset = 14 + infoBytes + 4 * entries + fields.gapBytes;
  const std::size_t pixelBytes = rowBytes * absHeight;
  const std::size_t fileSize = offset + pixelBytes + fields.trailingBytes;

  ByteWriter w;
  w.U8(static_cast<unsigned char>(fields.signature[0]))
      .U8(static_cast<unsigned char>(fields.signature[1]));
  w.U32(static_cast<std::uint32_t>(fileSize)).U32(0).U32(fields.pixelOffsetValid ? offset : 0);
  w.U32(fields.infoHeaderSize).I32(fields.width).I32(fields.height).U16(1).U16(fields.bitsPerPixel);
  w.U32(fields.compression).U32(static_cast<std::uint32_t>(pixelBytes)).U32(2835).U32(2835);
  w.U32(fields.coloursUsed).U32(0);
  w.Fill(14 + infoBytes - w.size(), 0);
  for (std::uint32_t i = 0; i < entries; ++i) {
    const auto rgb = BmpPaletteEntry(i);
    w.U8(rgb[2]).U8(rgb[1]).U8(rgb[0]).U8(0);
  }
  // Bytes that are not zero, so a reader that takes the pixels from right behind the palette and
  // ignores the offset gets wrong values.
  w.Fill(fields.gapBytes, 0x5A);
  Bytes pixels(pixelBytes, 0);
  for (std::uint32_t stored = 0; stored < absHeight; ++stored) {
    // A positive height means the bottom row is stored first: with 3 rows, stored row 0 is picture
    // row 2. A negative height stores them from the top.
    const std::uint32_t pictureRow = fields.height < 0 ? stored : absHeight - 1 - stored;
    if (pictureRow >= rows.size()) continue;
    const Bytes& row = rows[pictureRow];
    std::uint8_t* out = pixels.data() + static_cast<std::size_t>(stored) * rowBytes;
    for (std::size_t x = 0; x < row.size() && x < static_cast<std::size_t>(fields.width); ++x) {
      switch (fields.bitsPerPixel) {
        case 1:
          // The leftmost pixel is the highest bit: x = 10 goes to bit 5 of byte 1.
          out[x / 8] |= static_cast<std::uint8_t>((row[x] & 1u) << (7 - x % 8));
          break;
        case 4:
          out[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? (row[x] & 15u) << 4 : row[x] & 15u);
          break;
        case 8:
          out[x] = row[x];
          break;
        default: {
          const std::size_t bytesPerPixel = fields.bitsPerPixel / 8u;
          // All bytes of a pixel get the same value, so the picture is the same whichever order
          // the colour bytes are read in.
          for (std::size_t k = 0; k < bytesPerPixel; ++k) out[x * bytesPerPixel + k] = row[x];
          break;
        }
      }
    }
  }
  w.Append(pixels);
  w.Fill(fields.trailingBytes, 0xEE);
  return w.bytes();
}

// ---- ICO -------------------------------------------------------------------

std::array<std::uint32_t, 16> StandardIconPalette() {
  // Written as 0xRRGGBB; the image writer below sends the low byte first, which gives the blue,
  // green, red order of the file.
  return {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
          0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
}

namespace {

Bytes IcoImageBytes(const IcoImage& image) {
  // The height in an icon's bitmap header counts the colour rows and the mask rows together, so a
  // picture of 32 rows has a height of 64.
  const std::int32_t bitmapRows = image.height / 2;
  const std::size_t rowBytes = BmpStoredRowBytes(image.bitsPerPixel, image.width);
  const std::size_t maskRowBytes = BmpStoredRowBytes(1, image.width);
  const std::uint32_t entries = image.bitsPerPixel <= 8 ? (1u << image.bitsPerPixel) : 0;
  ByteWriter w;
  w.U32(40).I32(image.width).I32(image.height).U16(1).U16(image.bitsPerPixel);
  w.U32(image.compression)
      .U32(static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(bitmapRows)));
  w.U32(0).U32(0).U32(0).U32(0);
  for (std::uint32_t i = 0; i < entries; ++i) {
    // Only sixteen colours are supplied; the other entries of an 8-bit palette are black.
    const std::uint32_t rgb = i < 16 ? image.palette[i] : 0;
    w.U8(rgb & 0xFF).U8((rgb >> 8) & 0xFF).U8((rgb >> 16) & 0xFF).U8(0);
  }
  for (std::int32_t stored = 0; stored < bitmapRows; ++stored) {
    Bytes row(rowBytes, 0);
    // Rows are stored from the bottom up. A picture row that was not supplied stays zero.
    const auto pictureRow = static_cast<std::size_t>(bitmapRows - 1 - stored);
    if (pictureRow < image.pixels.size()) {
      const Bytes& values = image.pixels[pictureRow];
      for (std::size_t x = 0; x < values.size() && x < static_cast<std::size_t>(image.width); ++x) {
        if (image.bitsPerPixel == 4) {
          row[x / 2] |=
              static_cast<std::uint8_t>(x % 2 == 0 ? (values[x] & 15u) << 4 : values[x] & 15u);
        } else if (image.bitsPerPixel == 8) {
          row[x] = values[x];
        } else {
          const std::size_t bytesPerPixel = image.bitsPerPixel / 8u;
          for (std::size_t k = 0; k < bytesPerPixel; ++k) row[x * bytesPerPixel + k] = values[x];
        }
      }
    }
    w.Append(row);
  }
  // Every pixel marked transparent: the reader must not apply the mask.
  w.Fill(maskRowBytes * static_cast<std::size_t>(bitmapRows), 0xFF);
  return w.bytes();
}

}  // namespace

// Builds the images first, because the directory in front of them needs their sizes. The first
// image begins after 6 bytes and 16 for each entry, at 38 when there are two.
Bytes MakeIco(const std::vector<IcoImage>& images) {
  std::vector<Bytes> data;
  data.reserve(images.size());
  for (const IcoImage& image : images) data.push_back(IcoImageBytes(image));
  ByteWriter w;
  w.U16(0).U16(1).U16(static_cast<unsigned>(images.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const IcoImage& image = images[i];
    // Sizes have one byte each, so 256 is stored as 0. The height is halved here because the
    // directory gives the picture alone, without the mask.
    w.U8(static_cast<unsigned>(image.width) & 0xFF)
        .U8(static_cast<unsigned>(image.height / 2) & 0xFF);
    w.U8(image.bitsPerPixel == 4 ? 16 : 0).U8(0).U16(1).U16(image.bitsPerPixel);
    w.U32(static_cast<std::uint32_t>(data[i].size())).U32(offset);
    offset += static_cast<std::uint32_t>(data[i].size());
  }
  // Must keep the order of the directory, as the offsets were summed in that order.
  for (const Bytes& d : data) w.Append(d);
  return w.bytes();
}

}  // namespace mosslet::imaging::testing
