#pragma once
// Reads a PNG back with libpng's own decoder so that tests see exactly what
// was written: header fields, the PLTE entries and one index per pixel.

#include <cstdint>
#include <string>
#include <vector>

namespace mosslet::testing {

struct PngPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int colourType = -1;
  int bitDepth = 0;
  std::vector<std::uint8_t> palette;  ///< r, g, b per PLTE entry
  std::vector<std::uint8_t> pixels;   ///< one index per pixel, rows top first
  std::string error;                  ///< set when reading failed

  [[nodiscard]] std::size_t PaletteEntries() const { return palette.size() / 3; }
  [[nodiscard]] std::uint8_t At(std::uint32_t x, std::uint32_t y) const {
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
};

/// Reads `path`; on failure the result's `error` says why.
[[nodiscard]] PngPicture ReadPng(const std::string& path);

}  // namespace mosslet::testing
