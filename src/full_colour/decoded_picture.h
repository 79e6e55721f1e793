#pragma once
// What the decoders hand over: a whole picture in memory, either as palette
// indexes or as 8-bit RGB, transparency already composited over black.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "full_colour/modern_reader.h"

namespace mosslet::modern::detail {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct DecodedPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  /// True: `indexes` holds one palette index per pixel and `palette` the file's
  /// colours (as many as the file gave, at most 256). False: `pixels` holds RGB.
  bool indexed = false;
  std::vector<std::uint8_t> indexes;
  std::vector<Rgb> palette;
  std::vector<Rgb> pixels;
  /// EXIF orientation as stored (1 upright, 2 to 8 mirrored and/or turned);
  /// ApplyOrientation turns the picture upright and sets it to 1.
  int orientation = 1;
  /// Something the decoder forgave in the file, for standard error; empty when none.
  std::string warning;
  /// Why the decoder failed where it knows more than its result says
  /// (kReasonMemoryBound beside kModernTooLarge); 0 otherwise.
  Result reason = kResultOk;
};

/// True when width x height is within kMaxModernPixels (checked by division, so
/// nothing overflows) and neither is 0.
[[nodiscard]] bool PictureSizeAllowed(std::uint64_t width, std::uint64_t height);
/// Lowers the pixel bound of PictureSizeAllowed for this process (never raises
/// it past kMaxModernPixels): the fuzzers' memory limit is below what a
/// largest picture needs.
void LimitPicturePixels(std::uint64_t pixels);

/// Reads the whole file. 0, a DOS error code, or kModernTooLarge.
[[nodiscard]] Result ReadWholeFile(const std::string& fileName, std::vector<std::uint8_t>& bytes);

/// Each decoder fills `picture` from the file's bytes and returns 0, or
/// kModernTruncated, kModernDecodeError, kModernTooLarge (past the decoders'
/// bounds) or kResultNoMemory (memory ran out); on failure the picture's
/// content is unspecified.
[[nodiscard]] Result DecodePng(std::span<const std::uint8_t> bytes, DecodedPicture& picture);
/// The first frame, on the picture's logical screen grown to hold the whole
/// frame; the rest of the screen is transparent.
[[nodiscard]] Result DecodeGif(std::span<const std::uint8_t> bytes, DecodedPicture& picture);
[[nodiscard]] Result DecodeJpeg(std::span<const std::uint8_t> bytes, DecodedPicture& picture);

/// A WebP picture, or the first frame of an animated one.
[[nodiscard]] Result DecodeWebp(std::span<const std::uint8_t> bytes, DecodedPicture& picture);
/// The first page of a TIFF file.
[[nodiscard]] Result DecodeTiff(std::span<const std::uint8_t> bytes, DecodedPicture& picture);
/// The same, taking the library's colour in bands of at most bandBytes (4 a
/// pixel, at least one row) rather than the whole picture at once.
inline constexpr std::uint64_t kTiffBandBytes = std::uint64_t{16} * 1024 * 1024;
[[nodiscard]] Result DecodeTiff(std::span<const std::uint8_t> bytes, DecodedPicture& picture,
                                std::uint64_t bandBytes);
/// A BMP file of any bit depth, compression and header.
[[nodiscard]] Result DecodeBmp(std::span<const std::uint8_t> bytes, DecodedPicture& picture);
/// A device-independent bitmap: `bytes` begins with its information header;
/// pixelOffset is where its pixels start in `bytes` (0: right after the
/// palette). An icon's bitmap is twice its height and ends in its AND mask,
/// whose set bits show black.
[[nodiscard]] Result DecodeDib(std::span<const std::uint8_t> bytes, std::size_t pixelOffset,
                               bool icon, DecodedPicture& picture);
/// A PCX picture of any of its colour layouts.
[[nodiscard]] Result DecodePcx(std::span<const std::uint8_t> bytes, DecodedPicture& picture);
/// The image of an icon or cursor file that suits a screen of the given size
/// best among those that decode; when none does, the best one's failure.
[[nodiscard]] Result DecodeIco(std::span<const std::uint8_t> bytes, std::uint32_t screenWidth,
                               std::uint32_t screenHeight, DecodedPicture& picture);

/// Turns the AND mask of an icon's bitmap (rows bottom first, maskRowBytes
/// each) into black pixels; an indexed picture with any becomes RGB.
void ApplyIconMask(std::span<const std::uint8_t> mask, std::uint64_t maskRowBytes,
                   DecodedPicture& picture);

/// The orientation value (1 to 8) of an EXIF block, with or without its
/// "Exif" header; 1 when it has none or cannot be read.
[[nodiscard]] int ExifOrientation(std::span<const std::uint8_t> exif);
/// Turns or mirrors the picture as its orientation says.
void ApplyOrientation(DecodedPicture& picture);

/// Decodes in-memory bytes by `format`, or by their signature when that is kUnknown;
/// the picture keeps its stored orientation.
[[nodiscard]] Result DecodeBytes(std::span<const std::uint8_t> bytes, formats::PictureFormat format,
                                 std::uint32_t screenWidth, std::uint32_t screenHeight,
                                 DecodedPicture& picture);

/// Reads the file and decodes it by `format`, or by its signature when that is
/// kUnknown: 0 or a result code of DrawModernPicture
/// (kModernDecodeError for a file of no known signature). Icons choose their
/// image for a screen of screenWidth x screenHeight. The picture comes upright.
[[nodiscard]] Result DecodeFile(const std::string& fileName, formats::PictureFormat format,
                                std::uint32_t screenWidth, std::uint32_t screenHeight,
                                DecodedPicture& picture);
/// The same by the file's signature, for a 640 x 480 screen.
[[nodiscard]] Result DecodeFile(const std::string& fileName, DecodedPicture& picture);

/// RGB of every pixel of an indexed picture; indexes beyond the palette are black.
[[nodiscard]] std::vector<Rgb> ExpandIndexes(const DecodedPicture& picture);

/// Composites an 8-bit component of the given alpha over black, rounded.
[[nodiscard]] constexpr std::uint8_t OverBlack(std::uint8_t value, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((value * alpha + 127) / 255);
}

}  // namespace mosslet::modern::detail
