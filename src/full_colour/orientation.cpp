// The EXIF orientation of a photo, read with libexif, and the turn or mirror
// that makes the decoded picture upright.
#include <libexif/exif-data.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "full_colour/decoded_picture.h"

namespace mosslet::modern::detail {

namespace {

// Reads the orientation value from an EXIF block and later rearranges a decoded picture to match
// it. ExifOrientation yields a value from 1 to 8, with 1 standing for every block it cannot use.
// ApplyOrientation takes that value from the picture, passes whichever buffer is in use through
// Oriented, and then exchanges the sides for quarter turns.
constexpr std::array<std::uint8_t, 6> kExifHeader = {'E', 'x', 'i', 'f', 0, 0};

struct ExifDataUnref {
  void operator()(ExifData* data) const { exif_data_unref(data); }
};

// Walks the upright result and looks up the stored pixel for each place, so every target is
// written exactly once. For orientation 6 and a 3 x 2 source the result is 2 x 3, and its top left
// pixel comes from sx = 0, sy = 1, which is source[3].
template <typename T>
std::vector<T> Oriented(const std::vector<T>& source, std::uint32_t width, std::uint32_t height,
                        int orientation) {
  // The mapping below indexes by width and height, so a buffer of another size is returned
  // unchanged.
  if (source.size() != static_cast<std::size_t>(width) * height) return source;
  const bool swaps = orientation >= 5;
  const std::uint32_t outWidth = swaps ? height : width;
  const std::uint32_t outHeight = swaps ? width : height;
  std::vector<T> result(source.size());
  for (std::uint32_t y = 0; y < outHeight; ++y) {
    for (std::uint32_t x = 0; x < outWidth; ++x) {
      std::uint32_t sx = x;
      std::uint32_t sy = y;
      switch (orientation) {
        case 2:
          sx = width - 1 - x;
          break;  // mirrored
        case 3:
          sx = width - 1 - x;
          sy = height - 1 - y;
          break;  // upside down
        case 4:
          sy = height - 1 - y;
          break;  // mirrored, upside down
        case 5:
          sx = y;
          sy = x;
          break;  // transposed
        case 6:
          sx = y;
          sy = height - 1 - x;
          break;  // turned a quarter left
        case 7:
          sx = width - 1 - y;
          sy = height - 1 - x;
          break;  // transversed
        case 8:
          sx = width - 1 - y;
          sy = x;
          break;  // turned a quarter right
        default:
          break;
      }
      result[static_cast<std::size_t>(y) * outWidth + x] =
          source[static_cast<std::size_t>(sy) * width + sx];
    }
  }
  return result;
}

}  // namespace

int ExifOrientation(std::span<const std::uint8_t> exif) {
  // The lower bound also lets the header comparison read six bytes; the upper one keeps the
  // block's length within unsigned int.
  if (exif.size() < 8 || exif.size() > 0xFFFFFF) return 1;
  // libexif wants the "Exif" header in front of the TIFF structure; PNG and
  // WebP chunks usually leave it out.
  std::vector<std::uint8_t> block;
  if (!std::equal(kExifHeader.begin(), kExifHeader.end(), exif.begin())) {
    block.assign(kExifHeader.begin(), kExifHeader.end());
  }
  block.insert(block.end(), exif.begin(), exif.end());
  const std::unique_ptr<ExifData, ExifDataUnref> data(exif_data_new());
  if (data == nullptr) return 1;
  // Must precede the load: with this option set, libexif alters entries to suit the specification
  // while loading.
  exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_load_data(data.get(), block.data(), static_cast<unsigned int>(block.size()));
  ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  if (entry == nullptr || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 ||
      entry->data == nullptr || entry->size < 2) {
    return 1;
  }
  // The size check above covers this two-byte read. A stored 0 or 9 gives 1.
  const int value = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
  return value >= 1 && value <= 8 ? value : 1;
}

void ApplyOrientation(DecodedPicture& picture) {
  const int orientation = picture.orientation;
  // Reset first, so that a second call leaves the picture alone.
  picture.orientation = 1;
  if (orientation < 2 || orientation > 8) return;
  if (picture.indexed) {
    picture.indexes = Oriented(picture.indexes, picture.width, picture.height, orientation);
  } else {
    picture.pixels = Oriented(picture.pixels, picture.width, picture.height, orientation);
  }
  // Only after Oriented, which needs the sides as stored.
  if (orientation >= 5) std::swap(picture.width, picture.height);
}

}  // namespace mosslet::modern::detail
