// The file and the picture bounds that the three decoders share.
#include <algorithm>

#include "full_colour/decoded_picture.h"
#include "full_colour/modern_reader.h"
#include "platform/dos_file.h"

namespace mosslet::modern::detail {

namespace {
// Bounds a picture's pixel count, reads a file into memory and turns palette indexes into colours.
// The pixel limit is shared by the whole process: LimitPicturePixels sets it and
// PictureSizeAllowed tests against it.
std::uint64_t pixelLimit = kMaxModernPixels;
}  // namespace

bool PictureSizeAllowed(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0) return false;
  // Dividing avoids an overflowing product and is still exact: with a limit of 100 and height 30
  // the quotient is 3, so width 3 passes and 4 does not.
  return width <= pixelLimit / height;
}

// A later call may raise the limit again, up to kMaxModernPixels; 0 refuses every picture.
void LimitPicturePixels(std::uint64_t pixels) { pixelLimit = std::min(pixels, kMaxModernPixels); }

Result ReadWholeFile(const std::string& fileName, std::vector<std::uint8_t>& bytes) {
  std::int16_t handle = -1;
  if (const Result opened = platform::DosOpen(fileName, platform::kDosOpenRead, handle);
      opened != 0) {
    return opened;
  }
  Result result = 0;
  std::int32_t size = 0;
  std::int32_t start = 0;
  // Seeking to the end yields the size; the second seek returns to the start for reading.
  result = platform::DosSeek(handle, 0, 2, size);
  if (result == 0) result = platform::DosSeek(handle, 0, 0, start);
  if (result == 0 && (size < 0 || static_cast<std::uint64_t>(size) > kMaxModernFileBytes)) {
    result = kModernTooLarge;
  }
  if (result == 0) {
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
      // A request must fit the 16-bit count: 70000 bytes are asked for as 32768, 32768 and 4464.
      constexpr std::size_t kChunk = 32768;
      const auto want = static_cast<std::uint16_t>(std::min(kChunk, bytes.size() - filled));
      std::uint16_t got = 0;
      result = platform::DosRead(handle, bytes.data() + filled, want, got);
      if (result != 0) break;
      if (got == 0) {
        // The file shrank since its size was taken: keep what arrived.
        bytes.resize(filled);
        break;
      }
      filled += got;
    }
  }
  // Reached after every successful open, whatever failed since; an earlier failure outranks one
  // from closing.
  const Result closed = platform::DosClose(handle);
  return result != 0 ? result : closed;
}

std::vector<Rgb> ExpandIndexes(const DecodedPicture& picture) {
  // A full 256 entries keep any 8-bit index in range, even when the palette is shorter.
  std::array<Rgb, 256> colours{};
  std::copy_n(picture.palette.begin(), std::min<std::size_t>(picture.palette.size(), 256),
              colours.begin());
  std::vector<Rgb> pixels(picture.indexes.size());
  std::transform(picture.indexes.begin(), picture.indexes.end(), pixels.begin(),
                 [&colours](std::uint8_t index) { return colours[index]; });
  return pixels;
}

}  // namespace mosslet::modern::detail
