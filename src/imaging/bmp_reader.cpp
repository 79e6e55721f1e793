/*
 * Draws uncompressed 4-bit and 8-bit BMP pictures onto a paletted surface, clipped to a given
 * rectangle. DrawBmp reads the header, refuses what it cannot take with a finer reason, then reads
 * the palette, seeks to the first visible row and draws one row at a time from a reused buffer.
 * The palette is kept aside and loaded only after the rows, so an early return leaves the
 * surface's palette as it was. ReadBmpHeader only fetches the header bytes and judges nothing
 * about them.
 */
#include "imaging/bmp_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <span>

#include "imaging/dos_input.h"
#include "imaging/row_tools.h"
#include "imaging/video_palette.h"
#include "results/result_codes.h"

namespace mosslet::imaging {

namespace {

constexpr std::uint32_t kMinInfoHeaderSize = 40;
constexpr std::int64_t kFileHeaderSize = 14;

// Why a header of a variant the reader does not take is refused.
Result VariantReason(const BmpHeader& header) {
  // The tests run from the most basic fault to the finest, so a file with several gets the first:
  // a compressed 24-bit file is reported as compressed, not as 24-bit.
  if (!header.HasSignature()) return kReasonBmpNoSignature;
  if (header.Compression() != 0) return kReasonBmpCompressed;
  switch (header.BitsPerPixel()) {
    case 1:
      return kReasonBmp1Bit;
    case 16:
      return kReasonBmp16Bit;
    case 24:
      return kReasonBmp24Bit;
    case 32:
      return kReasonBmp32Bit;
    default:
      return kReasonBmpOtherBits;
  }
}

}  // namespace

// Rows are padded to a multiple of four bytes. Nine 4-bit pixels need 5 bytes and give 4 * (16 /
// 8) = 8; five 8-bit pixels give 4 * (8 / 4) = 8.
std::int64_t BmpRowBytes(std::uint16_t bitsPerPixel, std::int64_t width) {
  if (bitsPerPixel == 4) return 4 * ((width + 7) / 8);
  return 4 * ((width + 3) / 4);
}

bool ReadBmpHeader(const std::string& name, BmpHeader& header) {
  // Clearing first means a file that does not open leaves an all-zero header, not an earlier
  // file's values.
  header.bytes.fill(0);
  detail::DosInputFile file;
  if (file.Open(name) != 0) return false;
  return file.Read(header.bytes.data(), header.bytes.size()) == header.bytes.size();
}

std::uint16_t DrawBmp(platform::GraphicsSurface& surface, std::int16_t x1, std::int16_t y1,
                      std::int16_t x2, std::int16_t y2, bool setPalette, const std::string& name,
                      Result* reason) {
  // Both corners are inclusive, hence the + 1, and the widening comes first so that the difference
  // of two 16-bit values cannot overflow.
  const std::int64_t maxRows = static_cast<std::int64_t>(y2) - y1 + 1;
  const std::int64_t maxCols = static_cast<std::int64_t>(x2) - x1 + 1;

  detail::DosInputFile file;
  if (file.Open(name) != 0) return kResultFileNotOpen;
  const std::int64_t size = file.Size();
  BmpHeader header;
  (void)file.Read(header.bytes.data(), header.bytes.size());
  if (file.IoResult() != 0) return file.IoResult();

  const std::uint16_t bits = header.BitsPerPixel();
  if (header.Compression() != 0 || !header.HasSignature() || (bits != 4 && bits != 8)) {
    return Refuse(kResultBmpNotAccepted, VariantReason(header), reason);
  }
  if (header.InfoHeaderSize() < kMinInfoHeaderSize) {
    return Refuse(kResultBmpNotAccepted, kReasonBmpShortInfoHeader, reason);
  }

  // Sizes are bounded by the file before anything is allocated or sought.
  const std::int64_t width = header.Width();
  if (width < 0) return Refuse(kResultBmpNotAccepted, kReasonBmpNegativeWidth, reason);
  const bool topDown = header.Height() < 0;
  // A negative height marks rows stored top first. It is widened before the sign changes because
  // the lowest 32-bit value has no positive counterpart.
  const std::int64_t pictureRows =
      topDown ? -static_cast<std::int64_t>(header.Height()) : header.Height();
  const std::int64_t rowBytes = BmpRowBytes(bits, width);
  // This caps the row buffer at the file's size, whatever width the header claims.
  if (rowBytes > size) return Refuse(kResultBmpNotAccepted, kReasonBmpRowPastFile, reason);
  const std::int64_t paletteOffset = kFileHeaderSize + header.InfoHeaderSize();
  if (paletteOffset > size) {
    return Refuse(kResultBmpNotAccepted, kReasonBmpPalettePastFile, reason);
  }

  const std::uint32_t fullPalette = 1u << bits;
  // Zero colours used means a full palette. The cap at 16 or 256 entries also keeps the read below
  // within the 1024 bytes of paletteBytes.
  const std::uint32_t entries =
      header.ColoursUsed() != 0 ? std::min(header.ColoursUsed(), fullPalette) : fullPalette;
  // A reversed rectangle gives zero rows or columns instead of a negative count; the palette can
  // still be loaded.
  const std::int64_t rows = std::max<std::int64_t>(0, std::min(pictureRows, maxRows));
  const std::int64_t cols = std::max<std::int64_t>(0, std::min(width, maxCols));

  const auto rowSize = static_cast<std::size_t>(rowBytes);
  const std::unique_ptr<std::uint8_t[]> rowBuffer(new (std::nothrow) std::uint8_t[rowSize + 1]());
  // SplitNibbles stores pixels in pairs, so an odd count needs one spare place: 5 columns take 3
  // bytes, which yield 6 pixels.
  const std::size_t pixelSize = bits == 4 ? static_cast<std::size_t>(cols) + 1 : 0;
  const std::unique_ptr<std::uint8_t[]> pixelBuffer(new (std::nothrow)
                                                        std::uint8_t[pixelSize + 1]());
  if (rowBuffer == nullptr || pixelBuffer == nullptr) return kResultNoMemory;
  const std::span<std::uint8_t> row(rowBuffer.get(), rowSize);
  const std::span<std::uint8_t> pixels(pixelBuffer.get(), pixelSize);
  const auto drawn = static_cast<std::size_t>(cols);

  // The palette follows the information header, whatever its size.
  std::array<std::uint8_t, 1024> paletteBytes{};
  file.SeekTo(paletteOffset);
  (void)file.Read(paletteBytes.data(), static_cast<std::uint64_t>(entries) * 4);
  // A failed palette read ends only an 8-bit picture here; a 4-bit one goes on to its rows.
  if (bits == 8 && file.IoResult() != 0) return file.IoResult();

  // Rows come from the pixel-data offset when it points into the file after
  // the information header; otherwise the pixel data is taken to end where the
  // file ends.
  const std::int64_t offset = header.PixelDataOffset();
  const std::int64_t base =
      (offset >= paletteOffset && offset < size) ? offset : size - rowBytes * pictureRows;
  // Bottom-up files store the top of the picture last: skip the rows that the
  // area cannot show.
  const std::int64_t start = topDown ? base : base + (pictureRows - rows) * rowBytes;
  file.SeekTo(start);

  for (std::int64_t k = 0; k < rows; ++k) {
    // Bottom-up rows arrive lowest first. With y1 = 10 and 60 rows, k = 0 lands on y = 69 and k =
    // 59 on y = 10.
    const int y = static_cast<int>(topDown ? y1 + k : y1 + rows - 1 - k);
    (void)file.Read(row.data(), row.size());
    if (bits == 4) {
      if (file.IoResult() != 0) return file.IoResult();
      SplitNibbles(row, pixels, row.size(), drawn);
      DrawRowOverBackground(surface, x1, y, pixels.first(drawn));
    } else {
      // A short row does not stop the drawing: what the buffer holds is drawn.
      DrawRowOverBackground(surface, x1, y, row.first(drawn));
    }
  }
  file.Close();

  std::uint16_t colours = static_cast<std::uint16_t>(fullPalette);
  // A 256-colour file on a surface whose largest colour is 15 loads just its first 16 entries.
  if (colours - 1 > surface.LargestColour()) {
    colours = static_cast<std::uint16_t>(surface.LargestColour() + 1);
  }
  if (setPalette) {
    std::array<platform::PaletteTriple, 256> triples{};
    for (std::size_t j = 0; j < colours; ++j) {
      // File entries are blue, green, red and a spare byte. Dividing by 4 brings 0..255 down to
      // the palette's 0..63, and entries the file did not supply stay black.
      triples[j] = platform::PaletteTriple{static_cast<std::uint8_t>(paletteBytes[4 * j + 2] / 4),
                                           static_cast<std::uint8_t>(paletteBytes[4 * j + 1] / 4),
                                           static_cast<std::uint8_t>(paletteBytes[4 * j] / 4)};
    }
    SetPaletteEntries(surface, triples.data(), colours);
  }
  return file.IoResult();
}

}  // namespace mosslet::imaging
