#pragma once
// The benchmark's pictures: generated, 16-colour, one byte per pixel, and the
// 4-bit BMP files that carry them to the converter.

#include <cstdint>
#include <string>
#include <vector>

namespace mosslet::bench {

struct BenchPicture {
  std::string name;  // e.g. "noise16-640x480"
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // colour indexes 0..15, rows top first
};

/// Every benchmark picture: flat, cartoon, dither (ordered), noise16, noise2,
/// checker, diffused (an error-diffused photo-like picture) and text (a
/// menu screen of 8 x 8 glyphs), each at 640 x 350 and 640 x 480. The same
/// every call.
std::vector<BenchPicture> MakeBenchPictures();

/// Writes an uncompressed 4-bit BMP with the standard EGA colours; false on an
/// I/O failure.
[[nodiscard]] bool WriteBmp4(const std::string& path, const BenchPicture& picture);

/// Reads back a 4-bit BMP as WriteBmp4 writes it (bottom-up, uncompressed,
/// 16-entry palette); false for anything else.
[[nodiscard]] bool ReadBmp4(const std::string& path, BenchPicture& picture);

}  // namespace mosslet::bench
