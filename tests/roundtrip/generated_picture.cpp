/*
 * Builds random 16-colour pictures and turns them into 4-bit BMP bytes. One generator, seeded by
 * the caller, supplies the palette, then the background, then the pattern's pixels, so adding or
 * moving a draw changes everything drawn after it. The finished picture holds one index per byte;
 * the encoder packs these two to a byte behind the headers and the palette.
 */
#include "generated_picture.h"

#include <algorithm>
#include <random>

namespace mosslet::testing {

namespace {

// Emits the lowest byte first whatever the host's byte order: 118 in 4 bytes becomes 76 00 00 00
// in hex.
void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFFu);
}

}  // namespace

const char* PatternName(Pattern pattern) {
  switch (pattern) {
    case Pattern::kFlat:
      return "Flat";
    case Pattern::kNoise2:
      return "Noise2";
    case Pattern::kNoise16:
      return "Noise16";
    case Pattern::kBlocks:
      return "Blocks";
    case Pattern::kRuns:
      return "Runs";
    case Pattern::kSpeckled:
      return "Speckled";
  }
  return "Unknown";
}

GeneratedPicture GeneratePicture(int width, int height, Pattern pattern, std::uint32_t seed) {
  std::mt19937 random(seed);
  // Gives 0 to bound - 1, so bound must be at least 1; the std::max(1, ...) calls below keep that
  // true for widths and heights of 1.
  auto below = [&random](int bound) {
    return std::uniform_int_distribution<int>(0, bound - 1)(random);
  };
  auto colour = [&below] { return static_cast<std::uint8_t>(below(16)); };

  GeneratedPicture picture;
  picture.width = width;
  picture.height = height;
  for (auto& entry : picture.rgb) {
    for (auto& component : entry) component = static_cast<std::uint8_t>(below(256));
  }
  const std::uint8_t background = colour();
  picture.indexes.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                         background);
  auto set = [&picture](int x, int y, std::uint8_t c) {
    picture.indexes[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                    static_cast<std::size_t>(x)] = c;
  };
  auto blocks = [&] {
    const int count = 1 + below(12);
    for (int i = 0; i < count; ++i) {
      const int x0 = below(width), y0 = below(height);
      // x1 and y1 are inclusive and clamped to the picture: with width 10, x0 = 8 and an offset of
      // 4, x1 is min(9, 12) = 9.
      const int x1 = std::min(width - 1, x0 + below(std::max(1, width / 2)));
      const int y1 = std::min(height - 1, y0 + below(std::max(1, height / 2)));
      const std::uint8_t c = colour();
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) set(x, y, c);
    }
  };

  switch (pattern) {
    case Pattern::kFlat:
      break;
    case Pattern::kNoise2: {
      const std::uint8_t other = colour();
      // The second colour may equal the background, in which case the picture has a single colour.
      for (auto& p : picture.indexes) p = below(2) != 0 ? other : background;
      break;
    }
    case Pattern::kNoise16:
      for (auto& p : picture.indexes) p = colour();
      break;
    case Pattern::kBlocks:
      blocks();
      break;
    case Pattern::kRuns:
      for (int y = 0; y < height; ++y) {
        // Row 0 has no row above to copy, so it is built from runs; later rows are copies one time
        // in three.
        if (y > 0 && below(3) == 0) {
          for (int x = 0; x < width; ++x) set(x, y, picture.At(x, y - 1));
          continue;
        }
        for (int x = 0; x < width;) {
          const int length = 1 + below(std::max(1, width / 3));
          const std::uint8_t c = colour();
          // This loop advances the outer x. A length of at least 1 guarantees progress, and min
          // cuts the last run at the right edge.
          for (int end = std::min(width, x + length); x < end; ++x) set(x, y, c);
        }
      }
      break;
    case Pattern::kSpeckled: {
      blocks();
      const int specks = 1 + below(std::max(1, width * height / 20));
      for (int i = 0; i < specks; ++i) set(below(width), below(height), colour());
      break;
    }
  }
  return picture;
}

std::string EncodeBmp4(const GeneratedPicture& picture) {
  const auto width = static_cast<std::uint32_t>(picture.width);
  const auto height = static_cast<std::uint32_t>(picture.height);
  // Rounds up to whole groups of 8 pixels, 4 bytes each: width 101 gives 4 * (108 / 8) = 52 bytes,
  // 51 of them holding pixels.
  const std::uint32_t rowBytes = 4 * ((width + 7) / 8);
  const std::uint32_t pixelOffset = 54 + 64;
  std::string out = "BM";
  PutLe(out, pixelOffset + rowBytes * height, 4);
  PutLe(out, 0, 4);
  PutLe(out, pixelOffset, 4);
  PutLe(out, 40, 4);
  PutLe(out, width, 4);
  PutLe(out, height, 4);
  PutLe(out, 1, 2);
  PutLe(out, 4, 2);
  PutLe(out, 0, 4);
  PutLe(out, rowBytes * height, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 16, 4);
  PutLe(out, 0, 4);
  for (const auto& entry : picture.rgb) {
    // BMP palette entries are stored blue, green, red, then a zero byte, the reverse of the order
    // in rgb.
    out += static_cast<char>(entry[2]);
    out += static_cast<char>(entry[1]);
    out += static_cast<char>(entry[0]);
    out += '\0';
  }
  for (int y = picture.height - 1; y >= 0; --y) {
    std::string row(rowBytes, '\0');
    for (int x = 0; x < picture.width; ++x) {
      // The left pixel of a pair takes the high four bits, so indexes 3 and 10 pack to 0x3A. An
      // index above 15 in the right pixel would spill into its neighbour.
      const unsigned shift = (x % 2 == 0) ? 4u : 0u;
      row[static_cast<std::size_t>(x / 2)] =
          static_cast<char>(static_cast<unsigned char>(row[static_cast<std::size_t>(x / 2)]) |
                            (picture.At(x, y) << shift));
    }
    out += row;
  }
  return out;
}

}  // namespace mosslet::testing
