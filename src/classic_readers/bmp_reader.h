#pragma once
// BMP reader: uncompressed Windows bitmaps of 4 or 8 bits per pixel, drawn on
// the surface with their pixel values as colour indexes, and their first 16
// palette entries loaded into it.
//
// File facts (numbers little-endian): a 14-byte file header ("BM", file size,
// reserved, pixel-data offset), then an information header of at least 40
// bytes whose first word is its own size, then the palette (blue, green, red,
// reserved per entry; "colours used" entries, or 16 / 256 when that is 0),
// then the pixel rows, each padded to a multiple of 4 bytes, bottom row first
// unless the height is negative.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/graphics_surface.h"
#include "results/result_codes.h"

namespace mosslet::imaging {

inline constexpr std::size_t kBmpHeaderSize = 54;

/// The first 54 bytes of a BMP file, with the fields the reader uses.
struct BmpHeader {
  std::array<std::uint8_t, kBmpHeaderSize> bytes{};

  [[nodiscard]] bool HasSignature() const { return bytes[0] == 'B' && bytes[1] == 'M'; }
  [[nodiscard]] std::uint32_t PixelDataOffset() const { return Dword(10); }
  [[nodiscard]] std::uint32_t InfoHeaderSize() const { return Dword(14); }
  [[nodiscard]] std::int32_t Width() const { return static_cast<std::int32_t>(Dword(18)); }
  [[nodiscard]] std::int32_t Height() const { return static_cast<std::int32_t>(Dword(22)); }
  [[nodiscard]] std::uint16_t BitsPerPixel() const {
    return static_cast<std::uint16_t>(bytes[28] | (bytes[29] << 8));
  }
  [[nodiscard]] std::uint32_t Compression() const { return Dword(30); }
  [[nodiscard]] std::uint32_t ColoursUsed() const { return Dword(46); }

 private:
  [[nodiscard]] std::uint32_t Dword(std::size_t at) const {
    return static_cast<std::uint32_t>(bytes[at]) |
           (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
  }
};

/// Bytes of one stored row: 4 x ((width + 7) div 8) at 4 bits per pixel,
/// 4 x ((width + 3) div 4) at 8. Width must not be negative.
[[nodiscard]] std::int64_t BmpRowBytes(std::uint16_t bitsPerPixel, std::int64_t width);

/// Sets the header to zeros and reads the first 54 bytes of `name` (opened for
/// reading only) into it. Returns true when all 54 arrived; otherwise the
/// header holds zeros after whatever could be read.
bool ReadBmpHeader(const std::string& name, BmpHeader& header);

/// Draws the BMP file `name` with its top-left corner at (x1, y1), clipped to
/// the area (x1, y1)-(x2, y2) (a taller picture shows its top part), and with
/// `setPalette` loads palette entries 0..15 into slots 0..15 (entries the file
/// lacks are black). Returns 0; 103 when the file does not open; 100 for a read
/// that delivered fewer bytes than asked, or the DOS error code; 1000 for a
/// file that is not an accepted variant (signature, compression, bits per
/// pixel, information header shorter than 40 bytes) or whose sizes are absurd
/// for it (negative width, a row or information header longer than the file);
/// 8 when no row buffer can be had. At 4 bits per pixel a short row stops the
/// drawing; at 8 the remaining rows are drawn from what the row buffer holds
/// and the failure is returned at the end. With 1000, the kReasonBmp* code
/// that says why goes to *reason when reason is given.
[[nodiscard]] std::uint16_t DrawBmp(platform::GraphicsSurface& surface, std::int16_t x1,
                                    std::int16_t y1, std::int16_t x2, std::int16_t y2,
                                    bool setPalette, const std::string& name,
                                    Result* reason = nullptr);

}  // namespace mosslet::imaging
