#pragma once
// Shared helpers of the modern-picture tests: the test pictures, their
// decoded truth (binary PPM written by ImageMagick) and scratch files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "full_colour/decoded_picture.h"
#include "platform/graphics_surface.h"

namespace mosslet::modern::testing {

using detail::Rgb;

inline std::string DataPath(const std::string& name) {
  return std::string(MOSSLET_TEST_DATA_DIR) + "/modern/" + name;
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Truth {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<Rgb> pixels;
};

/// Reads a binary PPM of maxval 255 ("P6", then width, height, 255, one blank).
inline Truth ReadPpm(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  Truth truth;
  std::size_t at = 0;
  const auto number = [&]() {
    while (at < bytes.size() &&
           (bytes[at] == ' ' || bytes[at] == '\n' || bytes[at] == '\r' || bytes[at] == '\t')) {
      ++at;
    }
    std::uint32_t value = 0;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') {
      value = value * 10 + static_cast<std::uint32_t>(bytes[at++] - '0');
    }
    return value;
  };
  if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6') {
    ADD_FAILURE() << "not a PPM: " << path;
    return truth;
  }
  at = 2;
  truth.width = number();
  truth.height = number();
  if (number() != 255) ADD_FAILURE() << "PPM maxval not 255: " << path;
  ++at;
  const std::size_t count = static_cast<std::size_t>(truth.width) * truth.height;
  if (bytes.size() - at < count * 3) {
    ADD_FAILURE() << "PPM too short: " << path;
    return truth;
  }
  for (std::size_t i = 0; i < count; ++i, at += 3) {
    truth.pixels.push_back(Rgb{bytes[at], bytes[at + 1], bytes[at + 2]});
  }
  return truth;
}

/// The largest channel difference between decoded pixels and their truth,
/// and where it first occurs, for a test's tolerance and its message.
struct WorstPixel {
  int difference = 0;
  std::size_t at = 0;
};

inline WorstPixel FindWorstPixel(const std::vector<Rgb>& pixels, const std::vector<Rgb>& truth) {
  WorstPixel worst;
  for (std::size_t i = 0; i < pixels.size() && i < truth.size(); ++i) {
    const int d = std::max({std::abs(pixels[i].red - truth[i].red),
                            std::abs(pixels[i].green - truth[i].green),
                            std::abs(pixels[i].blue - truth[i].blue)});
    if (d > worst.difference) worst = {d, i};
  }
  return worst;
}

/// The colour a surface pixel shows, on the 8-bit scale of the file (x 4).
inline Rgb ShownAt(const platform::GraphicsSurface& surface, int x, int y) {
  const platform::PaletteTriple shown = surface.ShownColour(surface.ReadPixel(x, y));
  return Rgb{static_cast<std::uint8_t>(shown.red * 4), static_cast<std::uint8_t>(shown.green * 4),
             static_cast<std::uint8_t>(shown.blue * 4)};
}

/// The standard EGA colour of a default colour index, on the 8-bit scale (0, 85, 170, 255).
inline Rgb StandardColour(unsigned index) {
  const platform::PaletteTriple c = platform::kStandardEgaColours[index & 15];
  const auto scale = [](std::uint8_t v) { return static_cast<std::uint8_t>(v / 21 * 85); };
  return Rgb{scale(c.red), scale(c.green), scale(c.blue)};
}

/// A file in a fresh scratch folder, removed with the object.
class ScratchFile {
 public:
  ScratchFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    static int made = 0;
    const std::string unique = std::to_string(::getpid()) + "-" + std::to_string(++made);
    folder_ = std::filesystem::temp_directory_path() / ("mosslet-modern-" + unique);
    std::filesystem::create_directories(folder_);
    path_ = (folder_ / name).string();
    std::ofstream out(path_, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  [[nodiscard]] const std::string& Path() const { return path_; }

 private:
  std::filesystem::path folder_;
  std::string path_;
};

}  // namespace mosslet::modern::testing

namespace mosslet::modern::detail {
inline void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "(" << int{c.red} << "," << int{c.green} << "," << int{c.blue} << ")";
}
}  // namespace mosslet::modern::detail
