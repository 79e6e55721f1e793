#include "classic_readers/bmp_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <span>

#include "classic_readers/dos_input.h"
#include "classic_readers/row_tools.h"
#include "classic_readers/video_palette.h"
#include "results/result_codes.h"

namespace mosslet::imaging {

namespace {

constexpr std::uint32_t kMinInfoHeaderSize = 40;
constexpr std::int64_t kFileHeaderSize = 14;

// Why a header of a variant the reader does not take is refused.
Result VariantReason(const BmpHeader& header) {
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

std::int64_t BmpRowBytes(std::uint16_t bitsPerPixel, std::int64_t width) {
  if (bitsPerPixel == 4) return 4 * ((width + 7) / 8);
  return 4 * ((width + 3) / 4);
}

bool ReadBmpHeader(const std::string& name, BmpHeader& header) {
  header.bytes.fill(0);
  detail::DosInputFile file;
  if (file.Open(name) != 0) return false;
  return file.Read(header.bytes.data(), header.bytes.size()) == header.bytes.size();
}

namespace {

// What a header that the reader takes says about the file's layout.
struct BmpLayout {
  std::uint16_t bits = 0;
  std::int64_t width = 0;
  bool topDown = false;
  std::int64_t pictureRows = 0;
  std::int64_t rowBytes = 0;
  std::int64_t paletteOffset = 0;
  std::uint32_t fullPalette = 0;  // entries a palette of this depth has
  std::uint32_t entries = 0;      // entries the file holds
};

// 0 with the layout filled in, or kResultBmpNotAccepted with its reason.
// Sizes are bounded by the file before anything is allocated or sought.
Result CheckHeader(const BmpHeader& header, std::int64_t size, BmpLayout& layout, Result* reason) {
  const std::uint16_t bits = header.BitsPerPixel();
  if (header.Compression() != 0 || !header.HasSignature() || (bits != 4 && bits != 8)) {
    return Refuse(kResultBmpNotAccepted, VariantReason(header), reason);
  }
  if (header.InfoHeaderSize() < kMinInfoHeaderSize) {
    return Refuse(kResultBmpNotAccepted, kReasonBmpShortInfoHeader, reason);
  }
  layout.bits = bits;
  layout.width = header.Width();
  if (layout.width < 0) return Refuse(kResultBmpNotAccepted, kReasonBmpNegativeWidth, reason);
  layout.topDown = header.Height() < 0;
  layout.pictureRows =
      layout.topDown ? -static_cast<std::int64_t>(header.Height()) : header.Height();
  layout.rowBytes = BmpRowBytes(bits, layout.width);
  if (layout.rowBytes > size) {
    return Refuse(kResultBmpNotAccepted, kReasonBmpRowPastFile, reason);
  }
  layout.paletteOffset = kFileHeaderSize + header.InfoHeaderSize();
  if (layout.paletteOffset > size) {
    return Refuse(kResultBmpNotAccepted, kReasonBmpPalettePastFile, reason);
  }
  layout.fullPalette = 1u << bits;
  layout.entries = header.ColoursUsed() != 0 ? std::min(header.ColoursUsed(), layout.fullPalette)
                                             : layout.fullPalette;
  return kResultOk;
}

// Where the first row to read starts. Rows come from the pixel-data offset
// when it points into the file after the information header; otherwise the
// pixel data is taken to end where the file ends. Bottom-up files store the
// top of the picture last: the rows that the area cannot show are skipped.
std::int64_t FirstRowAt(const BmpHeader& header, const BmpLayout& layout, std::int64_t size,
                        std::int64_t rows) {
  const std::int64_t offset = header.PixelDataOffset();
  const std::int64_t base = (offset >= layout.paletteOffset && offset < size)
                                ? offset
                                : size - layout.rowBytes * layout.pictureRows;
  return layout.topDown ? base : base + (layout.pictureRows - rows) * layout.rowBytes;
}

// Reads and draws `rows` rows of `drawn` pixels from the file's position. At 4
// bits a failed read stops the drawing and is returned; at 8 a short row does
// not stop it: what the row buffer holds is drawn.
Result DrawRows(platform::GraphicsSurface& surface, detail::DosInputFile& file,
                const BmpLayout& layout, std::int16_t x1, std::int16_t y1, std::int64_t rows,
                std::span<std::uint8_t> row, std::span<std::uint8_t> pixels, std::size_t drawn) {
  for (std::int64_t k = 0; k < rows; ++k) {
    const int y = static_cast<int>(layout.topDown ? y1 + k : y1 + rows - 1 - k);
    (void)file.Read(row.data(), row.size());
    if (layout.bits == 4) {
      if (file.IoResult() != 0) return file.IoResult();
      SplitNibbles(row, pixels, row.size(), drawn);
      DrawRowOverBackground(surface, x1, y, pixels.first(drawn));
    } else {
      DrawRowOverBackground(surface, x1, y, row.first(drawn));
    }
  }
  return kResultOk;
}

// The palette entries the surface can show: all of them, or as many as it has
// colours.
std::uint16_t ShownEntries(const platform::GraphicsSurface& surface, std::uint32_t fullPalette) {
  std::uint16_t colours = static_cast<std::uint16_t>(fullPalette);
  if (colours - 1 > surface.LargestColour()) {
    colours = static_cast<std::uint16_t>(surface.LargestColour() + 1);
  }
  return colours;
}

// Loads the first `colours` palette entries (blue, green, red, reserved) into
// the surface's colour registers.
void LoadPalette(platform::GraphicsSurface& surface, const std::array<std::uint8_t, 1024>& bytes,
                 std::uint16_t colours) {
  std::array<platform::PaletteTriple, 256> triples{};
  for (std::size_t j = 0; j < colours; ++j) {
    triples[j] = platform::PaletteTriple{static_cast<std::uint8_t>(bytes[4 * j + 2] / 4),
                                         static_cast<std::uint8_t>(bytes[4 * j + 1] / 4),
                                         static_cast<std::uint8_t>(bytes[4 * j] / 4)};
  }
  SetPaletteEntries(surface, triples.data(), colours);
}

}  // namespace

std::uint16_t DrawBmp(platform::GraphicsSurface& surface, std::int16_t x1, std::int16_t y1,
                      std::int16_t x2, std::int16_t y2, bool setPalette, const std::string& name,
                      Result* reason) {
  const std::int64_t maxRows = static_cast<std::int64_t>(y2) - y1 + 1;
  const std::int64_t maxCols = static_cast<std::int64_t>(x2) - x1 + 1;

  detail::DosInputFile file;
  if (file.Open(name) != 0) return kResultFileNotOpen;
  const std::int64_t size = file.Size();
  BmpHeader header;
  (void)file.Read(header.bytes.data(), header.bytes.size());
  if (file.IoResult() != 0) return file.IoResult();
  BmpLayout layout;
  if (const Result refused = CheckHeader(header, size, layout, reason); refused != kResultOk) {
    return refused;
  }

  const std::int64_t rows = std::max<std::int64_t>(0, std::min(layout.pictureRows, maxRows));
  const std::int64_t cols = std::max<std::int64_t>(0, std::min(layout.width, maxCols));
  const auto rowSize = static_cast<std::size_t>(layout.rowBytes);
  const std::unique_ptr<std::uint8_t[]> rowBuffer(new (std::nothrow) std::uint8_t[rowSize + 1]());
  const std::size_t pixelSize = layout.bits == 4 ? static_cast<std::size_t>(cols) + 1 : 0;
  const std::unique_ptr<std::uint8_t[]> pixelBuffer(new (std::nothrow)
                                                        std::uint8_t[pixelSize + 1]());
  if (rowBuffer == nullptr || pixelBuffer == nullptr) return kResultNoMemory;

  // The palette follows the information header, whatever its size.
  std::array<std::uint8_t, 1024> paletteBytes{};
  file.SeekTo(layout.paletteOffset);
  (void)file.Read(paletteBytes.data(), static_cast<std::uint64_t>(layout.entries) * 4);
  if (layout.bits == 8 && file.IoResult() != 0) return file.IoResult();

  file.SeekTo(FirstRowAt(header, layout, size, rows));
  if (const Result failed =
          DrawRows(surface, file, layout, x1, y1, rows, std::span(rowBuffer.get(), rowSize),
                   std::span(pixelBuffer.get(), pixelSize), static_cast<std::size_t>(cols));
      failed != kResultOk) {
    return failed;
  }
  file.Close();
  const std::uint16_t colours = ShownEntries(surface, layout.fullPalette);
  if (setPalette) LoadPalette(surface, paletteBytes, colours);
  return file.IoResult();
}

}  // namespace mosslet::imaging
