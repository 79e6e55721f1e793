/*
 * Decodes run-length coded pictures of 16 or 256 colours from a stream, draws them row by row and
 * then loads their palette. LoadPcx opens the file and hands it to DecodePcx, which reads the
 * header, has it checked and turned into a PcxLayout, and lets that layout set the buffer sizes
 * and the drawing path. Read failures are kept in the stream's status, so it is taken after the
 * header and after each scan line, while a palette failure stays there for LoadPcx. ReadPcxHeader
 * is a separate route that opens the file itself and draws nothing.
 */
#include "classic_readers/pcx_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "classic_readers/dos_input.h"
#include "classic_readers/row_tools.h"
#include "classic_readers/video_palette.h"
#include "platform/dos_file.h"
#include "results/result_codes.h"

namespace mosslet::imaging {

namespace {

constexpr std::uint8_t kPcxManufacturer = 10;
constexpr std::uint8_t kRunMarker = 0xC0;

enum class PcxVariant { kPlanar16, kPacked16, kByte256 };

// Zero-initialised storage that a failed request reports instead of throwing.
std::unique_ptr<std::uint8_t[]> TryAllocate(std::size_t size) {
  return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size]());
}

// Width of the inclusive range first..last taken as unsigned 16-bit numbers;
// 0 when last lies before first.
std::size_t AreaSpan(std::int16_t first, std::int16_t last) {
  // Negative corners become large numbers: 0..-1 is 0..65535 and spans 65536, while 10..19 spans
  // 10. The 1 is added as size_t, so the full range does not wrap to 0.
  const auto from = static_cast<std::uint16_t>(first);
  const auto to = static_cast<std::uint16_t>(last);
  return to >= from ? static_cast<std::size_t>(to - from) + 1 : 0;
}

// Why a colour count other than 16 and 256 is refused.
Result ColourCountReason(std::uint16_t colours) {
  switch (colours) {
    case 2:
      return kReasonPcx2Colours;
    case 4:
      return kReasonPcx4Colours;
    case 8:
      return kReasonPcx8Colours;
    // Also reached by the count 0 that PcxColourCount gives an unlisted pair, such as 8 bits in 3
    // planes.
    default:
      return kReasonPcxOtherLayout;
  }
}

}  // namespace

std::uint16_t PcxColourCount(const PcxHeader& header) {
  const std::uint8_t bits = header.BitsPerPixel();
  const std::uint8_t planes = header.Planes();
  if (bits == 1 && planes == 1) return 2;
  if (bits == 2 && planes == 1) return 4;
  if (bits == 1 && planes == 3) return 8;
  if (bits == 1 && planes == 4) return 16;
  // The second pair that gives 16; CheckHeader must look at the planes again to tell packed from
  // planar.
  if (bits == 4 && planes == 1) return 16;
  if (bits == 8 && planes == 1) return 256;
  return 0;
}

std::uint16_t PcxWidth(const PcxHeader& header) {
  // Edges 0 and 639 give 640; edges 0 and 65535 wrap to 0. Edge order is not checked here, only in
  // CheckHeader.
  return static_cast<std::uint16_t>(header.RightEdge() - header.LeftEdge() + 1);
}

std::uint16_t PcxHeight(const PcxHeader& header) {
  return static_cast<std::uint16_t>(header.BottomEdge() - header.TopEdge() + 1);
}

bool ReadPcxHeader(const std::string& name, PcxHeader& header,
                   std::array<std::uint8_t, kPcxPaletteSize>& palette) {
  detail::DosInputFile file;
  if (file.Open(name) != 0) return false;
  std::array<std::uint8_t, kPcxHeaderSize> read{};
  const std::uint64_t got = file.Read(read.data(), read.size());
  // Copies just the bytes that arrived, so after a short read the rest of the header keeps its
  // former contents.
  std::memcpy(header.bytes.data(), read.data(), got);
  if (got < kPcxHeaderSize) return false;
  if (header.Version() == 5 && header.BitsPerPixel() == 8) {
    const std::int64_t size = file.Size();
    // A file too short for the palette leaves `palette` as it was, and the call still returns
    // true.
    if (size >= static_cast<std::int64_t>(kPcxPaletteSize)) {
      std::array<std::uint8_t, kPcxPaletteSize> tail{};
      file.SeekTo(size - static_cast<std::int64_t>(kPcxPaletteSize));
      const std::uint64_t tailGot = file.Read(tail.data(), tail.size());
      std::memcpy(palette.data(), tail.data(), tailGot);
    }
  } else {
    const auto headerPalette = header.HeaderPalette();
    std::copy(headerPalette.begin(), headerPalette.end(), palette.begin());
  }
  return true;
}

std::uint16_t LoadPcx(platform::GraphicsSurface& surface, std::int16_t x1, std::int16_t y1,
                      std::int16_t x2, std::int16_t y2, bool setPalette, const std::string& name,
                      Result* reason) {
  const auto stream =
      BufferedFileStream::Create(name, platform::kDosOpenRead, kPcxStreamBufferSize);
  // There is no stream object to ask after a failed creation, so the cause comes from
  // StreamInitStatus.
  if (stream == nullptr) return StreamInitStatus;
  const std::int32_t size = stream->GetSize();
  const std::uint16_t result =
      DecodePcx(surface, *stream, size, x1, y1, x2, y2, setPalette, reason);
  stream->Destroy();
  // A failure left in the stream, such as a palette that could not be read:
  // a file shorter than a 256-colour palette cannot hold its palette at its
  // end, and the seek there before the file's start is what failed.
  const std::uint16_t pending = stream->TakeStatus();
  // For a 500-byte file the palette seek goes to 500 - 768 = -268. The test for result 0 keeps a
  // reason already stored by a refusal from being overwritten.
  if (result == 0 && pending == kResultStreamDosBase + platform::kDosInvalidAccess &&
      size < static_cast<std::int32_t>(kPcxPaletteSize) && reason != nullptr) {
    *reason = kResultShortRead;
  }
  // A decoding failure takes precedence; the pending status counts only when the picture itself
  // was decoded.
  return result != 0 ? result : pending;
}

namespace {

// What a header that the reader takes says about its scan lines.
struct PcxLayout {
  std::uint16_t colours = 0;
  PcxVariant variant = PcxVariant::kByte256;
  std::size_t bytesPerLine = 0;
  std::size_t pixelsPerRow = 0;  // filler pixels included
  std::size_t lineBytes = 0;     // all planes of one scan line
  std::size_t pictureRows = 0;
};

// 0 with the layout filled in, or kResultPcxNotAccepted with its reason.
Result CheckHeader(const PcxHeader& header, PcxLayout& layout, Result* reason) {
  // The first check that fails decides the reason, so a wrong colour layout is reported even if
  // the manufacturer byte is wrong too. The layout is filled in only after every check has passed.
  const std::uint16_t colours = PcxColourCount(header);
  if (colours != 16 && colours != 256) {
    return Refuse(kResultPcxNotAccepted, ColourCountReason(colours), reason);
  }
  if (header.Manufacturer() != kPcxManufacturer) {
    return Refuse(kResultPcxNotAccepted, kReasonPcxNotManufacturer10, reason);
  }
  // Sizes no picture can have: nothing per line, or edges out of order.
  const std::size_t bytesPerLine = header.BytesPerLine();
  if (bytesPerLine == 0) return Refuse(kResultPcxNotAccepted, kReasonPcxNoBytesPerLine, reason);
  if (header.BottomEdge() < header.TopEdge() || header.RightEdge() < header.LeftEdge()) {
    return Refuse(kResultPcxNotAccepted, kReasonPcxEdgesOutOfOrder, reason);
  }
  layout.colours = colours;
  layout.bytesPerLine = bytesPerLine;
  // With 80 bytes per line, a 256-colour row has 80 pixels, a packed row 160 and a planar row 640,
  // the last taking 320 bytes for its four planes.
  layout.pixelsPerRow = bytesPerLine;
  if (colours == 16 && header.Planes() == 4) {
    layout.variant = PcxVariant::kPlanar16;
    layout.pixelsPerRow = 8 * bytesPerLine;
  } else if (colours == 16) {
    layout.variant = PcxVariant::kPacked16;
    layout.pixelsPerRow = 2 * bytesPerLine;
  }
  layout.lineBytes = header.Planes() * bytesPerLine;
  // The edges are known to be in order here, so the difference is not negative. Unlike PcxHeight,
  // edges 0 and 65535 give 65536 rows, not 0.
  layout.pictureRows = static_cast<std::size_t>(header.BottomEdge() - header.TopEdge()) + 1;
  return kResultOk;
}

// Decodes `rows` scan lines and draws them from (left, top); the first stream
// failure stops it and is returned. Planar lines that fit the area go to the
// surface as image blocks, every other line as a row of colour indexes.
Result DrawScanLines(platform::GraphicsSurface& surface, StreamRoot& stream,
                     const PcxLayout& layout, int left, int top, std::size_t rows,
                     std::size_t areaColumns) {
  const std::size_t bytesPerLine = layout.bytesPerLine;
  const std::size_t lineBytes = layout.lineBytes;
  // A block carries the whole row, filler included, and is not cropped here; a row wider than the
  // area must take the index path, which cuts it to drawnPixels.
  const bool useImageBlocks = layout.variant == PcxVariant::kPlanar16 &&
                              surface.LargestColour() == 15 && layout.pixelsPerRow <= areaColumns;
  const std::size_t drawnPixels = std::min(layout.pixelsPerRow, areaColumns);

  // One row's worth of storage, sized from the validated header.
  const std::size_t scanLineSize = lineBytes + kPcxRunSpill;
  const auto scanLine = TryAllocate(scanLineSize);
  // Four bytes go before the planes and two after them; the last two keep the zeros from
  // TryAllocate.
  const std::size_t blockSize = useImageBlocks ? lineBytes + 6 : 0;
  const auto block = useImageBlocks ? TryAllocate(blockSize) : nullptr;
  // A 256-colour line already holds one index per byte and needs no second buffer.
  const std::size_t pixelRowSize =
      (!useImageBlocks && layout.variant != PcxVariant::kByte256) ? layout.pixelsPerRow : 0;
  const auto pixelRow = pixelRowSize > 0 ? TryAllocate(pixelRowSize) : nullptr;
  if (scanLine == nullptr || (blockSize > 0 && block == nullptr) ||
      (pixelRowSize > 0 && pixelRow == nullptr)) {
    return kResultNoMemory;
  }
  const std::span<std::uint8_t> line(scanLine.get(), scanLineSize);
  const std::span<std::uint8_t> pixels(pixelRow.get(), pixelRowSize);
  if (useImageBlocks) {
    // Blocks are used only when the row fits the area, at most 65536 pixels, so the width less 1
    // fits 16 bits. For 640 pixels it is 639, stored as 7Fh, 02h.
    const auto widthLess1 = static_cast<std::uint16_t>(layout.pixelsPerRow - 1);
    block[0] = static_cast<std::uint8_t>(widthLess1 & 0xFF);
    block[1] = static_cast<std::uint8_t>(widthLess1 >> 8);
    block[2] = 0;
    block[3] = 0;
  }

  // Lives outside the loop because a run may continue into the next scan line.
  PcxRunState runState;
  for (std::size_t i = 0; i < rows; ++i) {
    const int y = top + static_cast<int>(i);
    DecodePcxLine(stream, runState, line, lineBytes);
    // Taken before drawing, so a line cut short by a failed read is not shown.
    if (const std::uint16_t code = stream.TakeStatus(); code != 0) return code;
    switch (layout.variant) {
      case PcxVariant::kPlanar16:
        if (useImageBlocks) {
          // The surface's block rows hold colour bit 3 first; the file's planes
          // run from bit 0.
          for (std::size_t j = 0; j < bytesPerLine; ++j) {
            // Swapping in place is harmless to the next line: DecodePcxLine rebuilds a carried run
            // from runState, not from the bytes left in this buffer.
            std::swap(line[j], line[3 * bytesPerLine + j]);
            std::swap(line[bytesPerLine + j], line[2 * bytesPerLine + j]);
          }
          std::memcpy(block.get() + 4, line.data(), lineBytes);
          surface.PutImageRow(left, y, block.get(), blockSize);
        } else {
          PlanesToIndexes(line, pixels, bytesPerLine);
          DrawRowOverBackground(surface, left, y, pixels.first(drawnPixels));
        }
        break;
      case PcxVariant::kPacked16:
        // May write one pixel beyond drawnPixels when that is odd; the row buffer has room for it
        // and first() leaves it out.
        SplitNibbles(line, pixels, bytesPerLine, drawnPixels);
        DrawRowOverBackground(surface, left, y, pixels.first(drawnPixels));
        break;
      case PcxVariant::kByte256:
        // Just the low four bits of each index reach the raster, so index 23h is stored as 3.
        DrawRowOverBackground(surface, left, y, line.first(drawnPixels));
        break;
    }
  }
  return kResultOk;
}

// Loads the picture's palette into the surface: the 768 bytes that end the
// file for 256 colours (a failed read stays in the stream's status), else the
// header's 48. 8-bit file components become the adapter's 6-bit range.
void LoadPalette(platform::GraphicsSurface& surface, StreamRoot& stream, const PcxHeader& header,
                 std::uint16_t colours, std::int64_t end) {
  // Starts as zeros, so entries that a failed read does not deliver come out black.
  std::array<std::uint8_t, kPcxPaletteSize> palette{};
  if (colours == 256) {
    stream.SeekTo(static_cast<std::int32_t>(end - static_cast<std::int64_t>(kPcxPaletteSize)));
    stream.Read(palette.data(), static_cast<std::uint16_t>(kPcxPaletteSize));
  } else {
    const auto headerPalette = header.HeaderPalette();
    std::copy(headerPalette.begin(), headerPalette.end(), palette.begin());
  }
  const std::uint16_t slots = static_cast<std::uint16_t>(surface.LargestColour() + 1);
  std::array<platform::PaletteTriple, 256> triples{};
  // A 256-colour picture on a surface of 16 colours loads its first 16 entries. Where the surface
  // has more slots than the picture has colours, the remaining slots are set to black.
  const std::size_t loaded = std::min<std::size_t>(colours, slots);
  for (std::size_t k = 0; k < loaded; ++k) {
    // Dividing by 4 maps 255 to 63 and 128 to 32.
    triples[k] = platform::PaletteTriple{static_cast<std::uint8_t>(palette[3 * k] / 4),
                                         static_cast<std::uint8_t>(palette[3 * k + 1] / 4),
                                         static_cast<std::uint8_t>(palette[3 * k + 2] / 4)};
  }
  SetPaletteEntries(surface, triples.data(), slots);
}

}  // namespace

std::uint16_t DecodePcx(platform::GraphicsSurface& surface, StreamRoot& stream, std::int32_t size,
                        std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                        bool setPalette, Result* reason) {
  // Computed before the header read moves the position. A picture starting at 1000 with size 5000
  // ends at 6000, so its palette is sought at 5232.
  const std::int64_t end = static_cast<std::int64_t>(stream.GetPosition()) + size;

  PcxHeader header;
  stream.Read(header.bytes.data(), static_cast<std::uint16_t>(kPcxHeaderSize));
  if (const std::uint16_t code = stream.TakeStatus(); code != 0) return code;
  PcxLayout layout;
  if (const Result refused = CheckHeader(header, layout, reason); refused != kResultOk) {
    return refused;
  }

  // A 200-row picture in an area of 100 rows decodes only 100; the palette is therefore found by
  // an absolute seek, not by reading on.
  const std::size_t rows = std::min(layout.pictureRows, AreaSpan(y1, y2));
  // Unsigned like AreaSpan, so a corner of -1 means 65535, far to the right, not one pixel left of
  // the surface.
  const int left = static_cast<std::uint16_t>(x1);
  const int top = static_cast<std::uint16_t>(y1);
  if (const Result failed =
          DrawScanLines(surface, stream, layout, left, top, rows, AreaSpan(x1, x2));
      failed != kResultOk) {
    return failed;
  }
  if (const std::uint16_t code = stream.TakeStatus(); code != 0) return code;
  if (!setPalette) return 0;
  LoadPalette(surface, stream, header, layout.colours, end);
  return 0;
}

void DecodePcxLine(StreamRoot& stream, PcxRunState& state, std::span<std::uint8_t> destination,
                   std::size_t count) {
  const std::size_t room = destination.size();
  std::size_t carry = state.runCarry;
  // If the carried run covers the whole line, nothing is read: 40 carried bytes in a 10-byte line
  // leave 30 for the next.
  std::fill_n(destination.begin(), std::min(carry, room), state.runValue);
  while (carry < count) {
    std::uint8_t value = 0;
    stream.Read(&value, 1);
    state.runValue = value;
    if (value >= kRunMarker) {
      // C5h 07h gives five bytes of 7. A count of 0 still consumes the value byte but writes
      // nothing.
      const std::size_t n = value & 0x3Fu;
      stream.Read(&value, 1);
      state.runValue = value;
      // Without this test, room - carry would wrap to a huge number. `carry` advances even when
      // nothing fits, which keeps the decoder in step with the stream.
      if (carry < room)
        std::fill_n(destination.begin() + static_cast<std::ptrdiff_t>(carry),
                    std::min(n, room - carry), value);
      carry += n;
    } else {
      if (carry < room) destination[carry] = value;
      carry += 1;
    }
  }
  // With count 100, a run of 10 that starts at 98 ends at 108 and carries 8. A line that ends on a
  // literal carries 0.
  state.runCarry = static_cast<std::uint16_t>(carry - count);
}

void PlanesToIndexes(std::span<const std::uint8_t> scanLine, std::span<std::uint8_t> pixels,
                     std::size_t bytesPerLine) {
  // Byte j needs scanLine[3 * bytesPerLine + j] and pixels up to 8 * j + 7.
  const std::size_t lastPlaneStart = 3 * bytesPerLine;
  const std::size_t planeRoom =
      scanLine.size() > lastPlaneStart ? scanLine.size() - lastPlaneStart : 0;
  // Only whole groups of eight pixels are written; a remainder in `pixels` stays untouched.
  const std::size_t usableBytes = std::min({bytesPerLine, planeRoom, pixels.size() / 8});
  std::size_t out = 0;
  for (std::size_t j = 0; j < usableBytes; ++j) {
    const unsigned plane0 = scanLine[j];
    const unsigned plane1 = scanLine[bytesPerLine + j];
    const unsigned plane2 = scanLine[2 * bytesPerLine + j];
    const unsigned plane3 = scanLine[3 * bytesPerLine + j];
    for (int bit = 7; bit >= 0; --bit) {
      // Top bits 1, 0, 1, 1 in planes 0 to 3 give 1 + 4 + 8 = 13 for the leftmost pixel.
      const unsigned colour = ((plane0 >> bit) & 1u) | (((plane1 >> bit) & 1u) << 1) |
                              (((plane2 >> bit) & 1u) << 2) | (((plane3 >> bit) & 1u) << 3);
      pixels[out++] = static_cast<std::uint8_t>(colour);
    }
  }
}

}  // namespace mosslet::imaging
