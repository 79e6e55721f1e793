#pragma once
// Small PCX, BMP and ICO files built from bytes in the tests, so that each case
// shows the one thing it is about.

#include <array>
#include <cstdint>
#include <vector>

#include "classic_readers/test_support.h"
#include "platform/graphics_surface.h"

namespace mosslet::imaging::testing {

/// A picture as rows of colour indexes, top row first.
using IndexRows = std::vector<Bytes>;

/// Rows of `width` x `height` pixels whose value is f(x, y).
template <class F>
IndexRows MakeRows(int width, int height, F f) {
  IndexRows rows(static_cast<std::size_t>(height), Bytes(static_cast<std::size_t>(width)));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(f(x, y));
    }
  }
  return rows;
}

/// Every value with its low four bits kept: what the surface shows.
[[nodiscard]] IndexRows LowNibbles(const IndexRows& rows);

// ---- PCX -------------------------------------------------------------------

struct PcxFields {
  std::uint8_t manufacturer = 10;
  std::uint8_t version = 5;
  std::uint8_t bitsPerPixel = 8;
  std::uint8_t planes = 1;
  std::uint16_t left = 0;
  std::uint16_t top = 0;
  std::uint16_t right = 0;
  std::uint16_t bottom = 0;
  std::uint16_t bytesPerLine = 0;
  std::array<std::uint8_t, 48> headerPalette{};
};

[[nodiscard]] Bytes PcxHeaderBytes(const PcxFields& fields);

/// Decoded scan lines (planes one after the other, BPL bytes each) of `rows`
/// for the fields's variant: 1 x 4 planar, 4 x 1 packed, 8 x 1 bytes. Pixels
/// beyond a row's width are 0.
[[nodiscard]] Bytes PcxScanLines(const PcxFields& fields, const IndexRows& rows);

/// Run-length encodes `decoded` as one stream: runs of up to 63 equal bytes,
/// and single bytes of C0h or more as a run of one. Runs cross line ends.
[[nodiscard]] Bytes EncodePcxRuns(const Bytes& decoded);

/// Encodes line by line, so that no run crosses a line end, the way most
/// writers do.
[[nodiscard]] Bytes EncodePcxLines(const Bytes& decoded, std::size_t lineBytes);

/// A 768-byte palette where entry i is (r(i), g(i), b(i)) = (i, 255 - i, 7 i).
[[nodiscard]] Bytes RampPalette768();

/// Header, encoded data, and for 8-bit pictures a marker byte 0Ch and `palette`.
[[nodiscard]] Bytes MakePcx(const PcxFields& fields, const Bytes& encoded,
                            const Bytes& palette = {});

/// The colour registers 0..15 a palette of 8-bit (r, g, b) triples loads.
[[nodiscard]] std::array<platform::PaletteTriple, 16> LoadedTriples(const Bytes& rgbPalette);

// ---- BMP -------------------------------------------------------------------

struct BmpFields {
  std::uint16_t bitsPerPixel = 8;
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: rows stored top first
  std::uint32_t infoHeaderSize = 40;
  std::uint32_t compression = 0;
  std::uint32_t coloursUsed = 0;    // also the palette entries written, when not 0
  std::uint32_t trailingBytes = 0;  // after the pixel data
  std::uint32_t gapBytes = 0;       // between the palette and the pixel data
  bool pixelOffsetValid = true;     // false: offset field 0
  char signature[2] = {'B', 'M'};
};

/// Row bytes of a stored BMP row.
[[nodiscard]] std::size_t BmpStoredRowBytes(std::uint16_t bitsPerPixel, std::int32_t width);

/// A BMP of `rows` (top first, |height| rows of width pixels) with palette
/// entry i = (blue, green, red) = (bgr(i)).
[[nodiscard]] Bytes MakeBmp(const BmpFields& fields, const IndexRows& rows);

/// Palette entry i of MakeBmp as the 8-bit (red, green, blue) it holds.
[[nodiscard]] std::array<std::uint8_t, 3> BmpPaletteEntry(std::size_t i);

// ---- ICO -------------------------------------------------------------------

struct IcoImage {
  std::int32_t width = 32;
  std::int32_t height = 64;  // colour bitmap plus mask
  std::uint16_t bitsPerPixel = 4;
  std::uint32_t compression = 0;
  std::array<std::uint32_t, 16> palette{};  // 0xRRGGBB
  IndexRows pixels;                         // top row first
};

/// The 16 standard Windows icon colours in their usual order, 0xRRGGBB.
[[nodiscard]] std::array<std::uint32_t, 16> StandardIconPalette();

/// An icon file holding `images` in that order, each with its directory entry.
/// A 32 x 32 4-bit image is info header (40) + palette (64) + 512 + mask 128.
[[nodiscard]] Bytes MakeIco(const std::vector<IcoImage>& images);

}  // namespace mosslet::imaging::testing
