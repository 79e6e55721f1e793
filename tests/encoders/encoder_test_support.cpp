/*
 * Supplies the encoder tests with surfaces and pictures and lets them look at the result. A test
 * opens a surface, draws on it from digit strings or from a loaded greyscale file, runs the code
 * under test and may then copy all pixels out for comparison. The file reader parses the header by
 * hand and fills the caller's picture only once the whole content has been checked.
 */
#include "encoders/encoder_test_support.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace mosslet::encoders::testing {

platform::GraphicsSurface OpenTestSurface() {
  platform::GraphicsSurface surface;
  (void)surface.OpenSurface(platform::kVgaDriver, platform::kVgaHighMode);
  return surface;
}

// Each character is one pixel, drawn from the top left corner: 0 to 9 stand for themselves and A
// to F for 10 to 15. Letters must be capitals, as 'a' would come out as 42.
void DrawRows(platform::GraphicsSurface& surface, const std::vector<std::string>& rows) {
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      const char digit = rows[y][x];
      const unsigned colour = digit >= 'A' ? static_cast<unsigned>(digit - 'A' + 10)
                                           : static_cast<unsigned>(digit - '0');
      surface.WritePixel(static_cast<int>(x), static_cast<int>(y), colour);
    }
  }
}

namespace {

// Skips blanks and comment lines, then reads one decimal number.
bool ReadHeaderNumber(const std::vector<char>& data, std::size_t& at, int& value) {
  while (at < data.size()) {
    if (data[at] == '#') {
      while (at < data.size() && data[at] != '\n') ++at;
    } else if (data[at] == ' ' || data[at] == '\n' || data[at] == '\r' || data[at] == '\t') {
      ++at;
    } else {
      break;
    }
  }
  if (at >= data.size() || data[at] < '0' || data[at] > '9') return false;
  // The limit is tested after each digit, so the value stays at or below 10 * 100000 + 9 and
  // cannot overflow an int, however many digits follow.
  value = 0;
  while (at < data.size() && data[at] >= '0' && data[at] <= '9') {
    value = value * 10 + (data[at] - '0');
    if (value > 100000) return false;
    ++at;
  }
  return true;
}

}  // namespace

bool LoadPgm(const std::string& path, IndexPicture& picture) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  const std::vector<char> data((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
  if (data.size() < 2 || data[0] != 'P' || data[1] != '5') return false;
  std::size_t at = 2;
  int width = 0;
  int height = 0;
  int maxValue = 0;
  // The || chain reads width, height and maximum in file order, each number starting where the
  // last one ended.
  if (!ReadHeaderNumber(data, at, width) || !ReadHeaderNumber(data, at, height) ||
      !ReadHeaderNumber(data, at, maxValue) || maxValue > 255 || at >= data.size()) {
    return false;
  }
  ++at;  // the one blank after the header
  // Multiplied as size_t because two sides of up to 100000 give a product beyond 32 bits.
  const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // The header check left at below data.size(), so after the one increment this subtraction cannot
  // wrap. Extra bytes after the pixels are accepted.
  if (data.size() - at < size) return false;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(data.begin() + static_cast<std::ptrdiff_t>(at),
                        data.begin() + static_cast<std::ptrdiff_t>(at + size));
  return true;
}

// Draws the part that fits on the surface and keeps the low four bits of each byte, so 18 is drawn
// as colour 2. The source index steps by the full picture width, even when the drawn width is cut.
void DrawPicture(platform::GraphicsSurface& surface, const IndexPicture& picture) {
  const int width = std::min(picture.width, surface.Width());
  const int height = std::min(picture.height, surface.Height());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      surface.WritePixel(x, y,
                         picture.pixels[static_cast<std::size_t>(y * picture.width + x)] & 15u);
    }
  }
}

// Copies row by row through Row, giving Width x Height bytes from the top left, so two snapshots
// of equal size can be compared directly.
std::vector<std::uint8_t> Snapshot(const platform::GraphicsSurface& surface) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(surface.Width() * surface.Height()));
  for (int y = 0; y < surface.Height(); ++y) {
    pixels.insert(pixels.end(), surface.Row(y), surface.Row(y) + surface.Width());
  }
  return pixels;
}

}  // namespace mosslet::encoders::testing
