#pragma once
// The shared body of the full-colour decoder entries: the input's bytes go to
// one decoder in memory, and what it hands over is held to its promises.

#include <cstddef>
#include <cstdint>
#include <span>

#include "full_colour/decoded_picture.h"
#include "full_colour/modern_reader.h"
#include "fuzz_support.h"

namespace mosslet::fuzz {

/// Pictures of up to a million pixels: the largest the decoders take needs
/// more memory than the fuzzers allow.
inline constexpr std::uint64_t kFuzzPicturePixels = std::uint64_t{1} << 20;

inline void CheckDecoded(const modern::detail::DecodedPicture& picture) {
  const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  FuzzCheck(count > 0 && count <= kFuzzPicturePixels, "a decoded picture has an absurd size");
  if (picture.indexed) {
    FuzzCheck(picture.indexes.size() == count, "the indexes do not cover the picture");
    FuzzCheck(picture.palette.size() <= 256, "a palette of more than 256 colours");
  } else {
    FuzzCheck(picture.pixels.size() == count, "the pixels do not cover the picture");
  }
}

inline int FuzzDecoder(const std::uint8_t* data, std::size_t size, formats::PictureFormat format) {
  modern::detail::LimitPicturePixels(kFuzzPicturePixels);
  modern::detail::DecodedPicture picture;
  const Result result = modern::detail::DecodeBytes(std::span<const std::uint8_t>(data, size),
                                                    format, 640, 350, picture);
  FuzzCheck(result == 0 || result == kModernTruncated || result == kModernDecodeError ||
                result == kModernTooLarge || result == kResultNoMemory,
            "a decoder returned a code outside its vocabulary");
  if (result != 0) return 0;
  CheckDecoded(picture);
  FuzzCheck(picture.orientation >= 1 && picture.orientation <= 8, "an orientation outside 1..8");
  const std::uint32_t width = picture.width;
  const std::uint32_t height = picture.height;
  modern::detail::ApplyOrientation(picture);
  CheckDecoded(picture);
  FuzzCheck((picture.width == width && picture.height == height) ||
                (picture.width == height && picture.height == width),
            "turning the picture changed its size");
  return 0;
}

}  // namespace mosslet::fuzz
