// Every PCX picture in full colour: 1, 2, 4 or 8 bits in one to four planes
// (2 to 256 colours), and 24-bit pictures of three 8-bit planes.
#include <algorithm>
#include <array>

#include "full_colour/byte_view.h"
#include "full_colour/decoded_picture.h"
#include "full_colour/modern_reader.h"

namespace mosslet::modern::detail {

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kPaletteAtEnd = 768;

// The run-length stream of scan lines; a run may cross from one line into the
// next, as many writers let it.
class PcxRuns {
 public:
  PcxRuns(std::span<const std::uint8_t> data, bool encoded) : data_(data), encoded_(encoded) {}

  // Fills one scan line; false when the data ends first.
  bool Line(std::span<std::uint8_t> line) {
    std::size_t filled = 0;
    while (filled < line.size()) {
      if (carry_ > 0) {
        const std::size_t take = std::min<std::size_t>(carry_, line.size() - filled);
        std::fill_n(line.begin() + static_cast<std::ptrdiff_t>(filled), take, value_);
        filled += take;
        carry_ -= take;
        continue;
      }
      if (at_ >= data_.size()) return false;
      const std::uint8_t byte = data_[at_++];
      if (!encoded_ || byte < 0xC0) {
        line[filled++] = byte;
        continue;
      }
      if (at_ >= data_.size()) return false;
      carry_ = byte & 0x3F;
      value_ = data_[at_++];
    }
    return true;
  }

  /// How many bytes of the data the lines have taken.
  [[nodiscard]] std::size_t Taken() const { return at_; }

 private:
  std::span<const std::uint8_t> data_;
  bool encoded_;
  std::size_t at_ = 0;
  std::size_t carry_ = 0;
  std::uint8_t value_ = 0;
};

// The colours of a picture of up to 16: the header's 16, except that a
// two-colour picture whose header holds one colour twice (old writers leave
// it all zero) is black and white.
std::vector<Rgb> HeaderPalette(const ByteView& file, unsigned colours) {
  std::vector<Rgb> palette;
  for (unsigned i = 0; i < colours && i < 16; ++i) {
    const std::size_t at = 16 + 3 * i;
    palette.push_back(Rgb{file.U8(at), file.U8(at + 1), file.U8(at + 2)});
  }
  if (colours == 2 && palette[0] == palette[1]) palette = {Rgb{0, 0, 0}, Rgb{255, 255, 255}};
  return palette;
}

}  // namespace

Result DecodePcx(std::span<const std::uint8_t> bytes, DecodedPicture& picture) {
  const ByteView file(bytes);
  if (file.Size() < kHeaderSize) return kModernTruncated;
  if (file.U8(0) != 10) return kModernDecodeError;
  const std::uint8_t encoding = file.U8(2);
  const unsigned bits = file.U8(3);
  const unsigned planes = file.U8(65);
  const std::uint16_t bytesPerLine = file.U16(66);
  const int left = file.U16(4);
  const int top = file.U16(6);
  const int right = file.U16(8);
  const int bottom = file.U16(10);
  if (encoding > 1 || right < left || bottom < top) return kModernDecodeError;
  const auto width = static_cast<std::uint32_t>(right - left + 1);
  const auto height = static_cast<std::uint32_t>(bottom - top + 1);

  const bool truecolour = bits == 8 && (planes == 3 || planes == 4);
  const bool paletted = (bits == 1 && planes >= 1 && planes <= 4) ||
                        ((bits == 2 || bits == 4) && planes == 1) || (bits == 8 && planes == 1);
  if (!truecolour && !paletted) return kModernDecodeError;
  if (static_cast<std::uint64_t>(bytesPerLine) * 8 < static_cast<std::uint64_t>(width) * bits) {
    return kModernDecodeError;
  }
  if (!PictureSizeAllowed(width, height)) return kModernTooLarge;
  // Two bytes of a run give at most 63: a file too short for the picture it
  // declares is refused before its rows are held.
  const std::uint64_t lineBytes = static_cast<std::uint64_t>(bytesPerLine) * planes;
  const std::uint64_t shortest =
      encoding == 1 ? (lineBytes * height + 62) / 63 * 2 : lineBytes * height;
  if (file.Size() - kHeaderSize < shortest) return kModernTruncated;

  picture.width = width;
  picture.height = height;
  picture.indexed = paletted;
  const std::size_t count = static_cast<std::size_t>(width) * height;
  std::vector<std::uint8_t> line(static_cast<std::size_t>(bytesPerLine) * planes);
  PcxRuns runs(file.From(kHeaderSize), encoding == 1);
  if (truecolour) {
    picture.pixels.resize(count);
  } else {
    picture.indexes.resize(count);
  }
  for (std::uint32_t y = 0; y < height; ++y) {
    if (!runs.Line(line)) return kModernTruncated;
    const std::size_t first = static_cast<std::size_t>(y) * width;
    if (truecolour) {
      // Red, green and blue planes; a fourth (alpha) plane is not shown.
      for (std::uint32_t x = 0; x < width; ++x) {
        picture.pixels[first + x] = Rgb{line[x], line[bytesPerLine + x],
                                        line[2 * static_cast<std::size_t>(bytesPerLine) + x]};
      }
      continue;
    }
    const unsigned perByte = 8 / bits;
    const unsigned valueMask = (1u << bits) - 1;
    for (std::uint32_t x = 0; x < width; ++x) {
      unsigned index = 0;
      for (unsigned plane = 0; plane < planes; ++plane) {
        const std::uint8_t byte =
            line[static_cast<std::size_t>(plane) * bytesPerLine + x / perByte];
        const unsigned shift = 8 - bits * (x % perByte + 1);
        index |= ((byte >> shift) & valueMask) << (plane * bits);
      }
      picture.indexes[first + x] = static_cast<std::uint8_t>(index);
    }
  }

  if (paletted) {
    const unsigned colours = 1u << (bits * planes);
    if (colours == 256) {
      // The last 768 bytes, after the marker byte 12 that the format puts
      // before them; in a cut file they would be the picture's own rows.
      if (file.Size() < kHeaderSize + runs.Taken() + kPaletteAtEnd + 1) return kModernTruncated;
      const std::size_t at = file.Size() - kPaletteAtEnd;
      for (std::size_t i = 0; i < 256; ++i) {
        picture.palette.push_back(
            Rgb{file.U8(at + 3 * i), file.U8(at + 3 * i + 1), file.U8(at + 3 * i + 2)});
      }
    } else {
      picture.palette = HeaderPalette(file, colours);
    }
  }
  return 0;
}

}  // namespace mosslet::modern::detail
