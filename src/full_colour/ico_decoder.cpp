// Icons and cursors in full colour: of the images the directory lists, the
// one that suits the screen best (the largest that fits it, then the most
// colours), whether a bitmap of 1 to 32 bits with its mask or a PNG; when
// that one does not decode, the next best.
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "full_colour/byte_view.h"
#include "full_colour/decoded_picture.h"
#include "full_colour/modern_reader.h"

namespace mosslet::modern::detail {

namespace {

constexpr std::size_t kDirectoryHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// What the images tried may cost together, in pixels: twice the largest
// picture. A directory may list one bad image thousands of times; without a
// bound each listing would be decoded again, for hours on a file of a few KB.
constexpr std::uint64_t kTriedPixels = 2 * kMaxModernPixels;
// Each image tried costs at least this, so that many tiny ones end too.
constexpr std::uint64_t kLeastImageCost = 4096;

struct Candidate {
  std::span<const std::uint8_t> data;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::uint32_t bits = 0;  // bits per pixel, for the colour count
};

bool IsPng(std::span<const std::uint8_t> data) {
  return data.size() >= kPngSignature.size() &&
         std::equal(kPngSignature.begin(), kPngSignature.end(), data.begin());
}

// The size and depth an image says it has, from its own header rather than
// the directory, whose bytes often disagree.
bool Describe(std::span<const std::uint8_t> data, Candidate& candidate) {
  const ByteView image(data);
  candidate.data = data;
  if (IsPng(data)) {
    if (!image.Holds(16, 10)) return false;
    const auto big32 = [&](std::size_t at) {
      return (static_cast<std::uint32_t>(image.U8(at)) << 24) |
             (static_cast<std::uint32_t>(image.U8(at + 1)) << 16) |
             (static_cast<std::uint32_t>(image.U8(at + 2)) << 8) | image.U8(at + 3);
    };
    candidate.width = big32(16);
    candidate.height = big32(20);
    const std::uint32_t depth = image.U8(24);
    const std::uint8_t colourType = image.U8(25);
    const std::uint32_t channels = colourType == 2   ? 3
                                   : colourType == 4 ? 2
                                   : colourType == 6 ? 4
                                                     : 1;
    candidate.bits = depth * channels;
    return true;
  }
  const std::uint32_t headerSize = image.U32(0);
  if (headerSize < 40 || !image.Holds(0, headerSize)) return false;
  const std::int32_t width = image.S32(4);
  const std::int32_t height = image.S32(8);
  if (width <= 0 || height <= 1) return false;
  candidate.width = static_cast<std::uint64_t>(width);
  candidate.height = static_cast<std::uint64_t>(height) / 2;
  candidate.bits = image.U16(14);
  return true;
}

// Better for a screen of screenWidth x screenHeight: a fitting image over one
// that does not, then the larger (or, when neither fits, the smaller), then
// the more colours.
bool Better(const Candidate& a, const Candidate& b, std::uint32_t screenWidth,
            std::uint32_t screenHeight) {
  const auto fits = [&](const Candidate& c) {
    return c.width <= screenWidth && c.height <= screenHeight;
  };
  if (fits(a) != fits(b)) return fits(a);
  const std::uint64_t areaA = a.width * a.height;
  const std::uint64_t areaB = b.width * b.height;
  if (areaA != areaB) return fits(a) ? areaA > areaB : areaA < areaB;
  return a.bits > b.bits;
}

}  // namespace

Result DecodeIco(std::span<const std::uint8_t> bytes, std::uint32_t screenWidth,
                 std::uint32_t screenHeight, DecodedPicture& picture) {
  const ByteView file(bytes);
  if (file.Size() < kDirectoryHeaderSize) return kModernTruncated;
  const std::uint16_t type = file.U16(2);
  const std::uint16_t count = file.U16(4);
  if (file.U16(0) != 0 || (type != 1 && type != 2) || count == 0) return kModernDecodeError;
  if (!file.Holds(kDirectoryHeaderSize, kEntrySize * count)) return kModernTruncated;

  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = kDirectoryHeaderSize + kEntrySize * i;
    const std::uint32_t size = file.U32(entry + 8);
    const std::uint32_t offset = file.U32(entry + 12);
    const std::span<const std::uint8_t> data = file.Part(offset, size);
    Candidate candidate;
    if (data.empty() || !Describe(data, candidate)) continue;
    candidates.push_back(candidate);
  }
  if (candidates.empty()) return kModernDecodeError;
  // Best first, the directory's order among equals; an image that does not
  // decode gives way to the next, and the best one's failure is the icon's.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](const Candidate& a, const Candidate& b) {
                     return Better(a, b, screenWidth, screenHeight);
                   });
  Result first = kResultOk;
  std::uint64_t tried = 0;
  for (const Candidate& candidate : candidates) {
    // A size past the bound is refused before any decoding: it costs little.
    const std::uint64_t cost = std::max(PictureSizeAllowed(candidate.width, candidate.height)
                                            ? candidate.width * candidate.height
                                            : 0,
                                        kLeastImageCost);
    if (first != kResultOk && cost > kTriedPixels - tried) break;
    tried += cost;
    DecodedPicture image;
    const Result result = IsPng(candidate.data) ? DecodePng(candidate.data, image)
                                                : DecodeDib(candidate.data, 0, true, image);
    if (result == kResultOk) {
      picture = std::move(image);
      return kResultOk;
    }
    if (first == kResultOk) first = result;
  }
  return first;
}

}  // namespace mosslet::modern::detail
