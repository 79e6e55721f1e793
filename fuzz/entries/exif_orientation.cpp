// The EXIF orientation of a block of the input's bytes, and the turn it asks
// for on a small picture.
#include "decoder_check.h"
#include "fuzz_entries.h"

namespace mosslet::fuzz {

int FuzzExifOrientation(const std::uint8_t* data, std::size_t size) {
  const int orientation =
      modern::detail::ExifOrientation(std::span<const std::uint8_t>(data, size));
  FuzzCheck(orientation >= 1 && orientation <= 8, "an orientation outside 1..8");
  modern::detail::DecodedPicture picture;
  picture.width = 3;
  picture.height = 2;
  picture.pixels.resize(6);
  picture.orientation = orientation;
  modern::detail::ApplyOrientation(picture);
  CheckDecoded(picture);
  return 0;
}

}  // namespace mosslet::fuzz
