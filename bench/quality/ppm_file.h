/*
 * Moves a picture between disk and one flat run of RGB pixels; the reader fills the same struct
 * that the writer takes, and pixels must hold width * height entries.
 */
#pragma once
// Binary PPM (P6, maxval 255) in and out for the quality tools.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "full_colour/decoded_picture.h"

namespace mosslet::bench {

struct RgbPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<modern::detail::Rgb> pixels;
};

/// False (and a message on stderr) when the file is not a P6 of maxval 255.
[[nodiscard]] inline bool ReadPpm(const std::string& path, RgbPicture& picture) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    return false;
  }
  unsigned width = 0;
  unsigned height = 0;
  unsigned maxval = 0;
  // The single fgetc eats the one whitespace byte after maxval; a space in the format would also
  // swallow first pixel bytes that look like whitespace. Sides run from 1 to 32768, so the buffer
  // below stays within 3 * 2^30 bytes.
  const bool header = std::fscanf(file, "P6 %u %u %u", &width, &height, &maxval) == 3 &&
                      maxval == 255 && std::fgetc(file) != EOF && width > 0 && height > 0 &&
                      width <= 1u << 15 && height <= 1u << 15;
  bool ok = header;
  if (ok) {
    picture.width = width;
    picture.height = height;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 3);
    // On a short read the size is already set but no pixel is copied, so picture is usable only
    // after true.
    ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    picture.pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; ok && i < picture.pixels.size(); ++i) {
      picture.pixels[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
    }
  }
  std::fclose(file);
  if (!ok) std::fprintf(stderr, "%s is not a binary PPM of maxval 255\n", path.c_str());
  return ok;
}

[[nodiscard]] inline bool WritePpm(const std::string& path, const RgbPicture& picture) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::fprintf(file, "P6\n%u %u\n255\n", picture.width, picture.height);
  for (const modern::detail::Rgb& p : picture.pixels) {
    const std::uint8_t bytes[3] = {p.red, p.green, p.blue};
    std::fwrite(bytes, 1, 3, file);
  }
  // Closing flushes buffered bytes, so a full disk may show only here.
  return std::fclose(file) == 0;
}

}  // namespace mosslet::bench
