#pragma once
// Random 16-colour pictures for the round trip, and the 4-bit BMP files that
// carry them to the converter.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mosslet::testing {

/// How a generated picture's pixels are chosen.
enum class Pattern : std::uint8_t {
  kFlat,      ///< one colour
  kNoise2,    ///< each pixel one of 2 colours
  kNoise16,   ///< each pixel any of 16 colours
  kBlocks,    ///< a background with overlapping one-colour rectangles
  kRuns,      ///< rows of runs of random length, some rows repeated
  kSpeckled,  ///< blocks with a few single pixels of other colours
};

struct GeneratedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indexes;                  ///< rows top first
  std::array<std::array<std::uint8_t, 3>, 16> rgb{};  ///< 8-bit red, green, blue

  [[nodiscard]] std::uint8_t At(int x, int y) const {
    return indexes[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)];
  }
};

/// A picture of the given size and pattern, with a random palette; the same
/// seed always gives the same picture.
[[nodiscard]] GeneratedPicture GeneratePicture(int width, int height, Pattern pattern,
                                               std::uint32_t seed);

/// The picture as an uncompressed 4-bit BMP: 54-byte header, 16 palette
/// entries, rows bottom first, each padded to a multiple of 4 bytes.
[[nodiscard]] std::string EncodeBmp4(const GeneratedPicture& picture);

[[nodiscard]] const char* PatternName(Pattern pattern);

}  // namespace mosslet::testing
