#pragma once
// What the three decoders hand over: a whole picture in memory, either as
// palette indexes or as 8-bit RGB, transparency already composited over black.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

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
};

/// True when width x height is within kMaxModernPixels (checked by division, so
/// nothing overflows) and neither is 0.
[[nodiscard]] bool PictureSizeAllowed(std::uint64_t width, std::uint64_t height);

/// Reads the whole file. 0, a DOS error code, or kModernTooLarge.
[[nodiscard]] std::uint16_t ReadWholeFile(const std::string& fileName,
                                          std::vector<std::uint8_t>& bytes);

/// Each decoder fills `picture` from the file's bytes and returns 0, or
/// kModernTruncated, kModernDecodeError or kModernTooLarge; on failure the
/// picture's content is unspecified.
[[nodiscard]] std::uint16_t DecodePng(std::span<const std::uint8_t> bytes, DecodedPicture& picture);
/// The first frame, on the picture's logical screen; the rest of the screen is transparent.
[[nodiscard]] std::uint16_t DecodeGif(std::span<const std::uint8_t> bytes, DecodedPicture& picture);
[[nodiscard]] std::uint16_t DecodeJpeg(std::span<const std::uint8_t> bytes,
                                       DecodedPicture& picture);

/// Reads the file and decodes it by its signature: 0 or a result code of
/// DrawModernPicture (kModernDecodeError for a file of no known signature).
[[nodiscard]] std::uint16_t DecodeFile(const std::string& fileName, DecodedPicture& picture);

/// RGB of every pixel of an indexed picture; indexes beyond the palette are black.
[[nodiscard]] std::vector<Rgb> ExpandIndexes(const DecodedPicture& picture);

/// Composites an 8-bit component of the given alpha over black, rounded.
[[nodiscard]] constexpr std::uint8_t OverBlack(std::uint8_t value, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((value * alpha + 127) / 255);
}

}  // namespace mosslet::modern::detail
