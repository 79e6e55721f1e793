#pragma once
// Small valid pictures of each accepted kind, written byte by byte, and the
// field offsets that the hostile tables overwrite.

#include <cstddef>
#include <cstdint>
#include <string>

namespace mosslet::hostile {

/// A picture file's bytes.
using FileBytes = std::string;

void PutU8(FileBytes& bytes, std::size_t at, std::uint8_t value);
void PutU16(FileBytes& bytes, std::size_t at, std::uint16_t value);
void PutU32(FileBytes& bytes, std::size_t at, std::uint32_t value);

// Header fields by offset.
namespace pcx {
inline constexpr std::size_t kManufacturer = 0;
inline constexpr std::size_t kBitsPerPixel = 3;
inline constexpr std::size_t kLeft = 4;
inline constexpr std::size_t kTop = 6;
inline constexpr std::size_t kRight = 8;
inline constexpr std::size_t kBottom = 10;
inline constexpr std::size_t kPlanes = 65;
inline constexpr std::size_t kBytesPerLine = 66;
}  // namespace pcx
namespace bmp {
inline constexpr std::size_t kSignature = 0;
inline constexpr std::size_t kPixelOffset = 10;
inline constexpr std::size_t kInfoSize = 14;
inline constexpr std::size_t kWidth = 18;
inline constexpr std::size_t kHeight = 22;
inline constexpr std::size_t kBitsPerPixel = 28;
inline constexpr std::size_t kCompression = 30;
inline constexpr std::size_t kColoursUsed = 46;
}  // namespace bmp
namespace ico {
inline constexpr std::size_t kType = 2;
inline constexpr std::size_t kCount = 4;
inline constexpr std::size_t kEntryWidth = 6;
inline constexpr std::size_t kEntryBits = 12;
inline constexpr std::size_t kEntrySize = 14;
inline constexpr std::size_t kEntryOffset = 18;
inline constexpr std::size_t kImageWidth = 26;
inline constexpr std::size_t kImageHeight = 30;
inline constexpr std::size_t kImageBits = 36;
}  // namespace ico

/// A planar 16-colour PCX (1 bit x 4 planes), width a multiple of 8, whose
/// runs cross scan-line ends.
[[nodiscard]] FileBytes MakePlanarPcx(int width, int height);
/// A 256-colour PCX (8 bits x 1 plane, width even) with its palette at the end.
[[nodiscard]] FileBytes MakePcx256(int width, int height);
/// An uncompressed BMP of 4 or 8 bits per pixel with a full palette.
[[nodiscard]] FileBytes MakeBmp(int bitsPerPixel, int width, int height);
/// A one-image 32 x 32 icon of 4 bits per pixel: 766 bytes.
[[nodiscard]] FileBytes MakeIcon();

}  // namespace mosslet::hostile
