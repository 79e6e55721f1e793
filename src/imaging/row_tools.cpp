#include "imaging/row_tools.h"

#include <algorithm>
#include <array>

namespace mosslet::imaging {

void SplitNibbles(std::span<const std::uint8_t> bytes, std::span<std::uint8_t> pixels,
                  std::size_t byteCount, std::size_t pixelCount) {
  const std::size_t usable = std::min(byteCount, bytes.size());
  std::size_t written = 0;
  for (std::size_t j = 0; j < usable; ++j) {
    if (written >= pixels.size()) return;
    pixels[written++] = static_cast<std::uint8_t>(bytes[j] >> 4);
    if (written >= pixels.size()) return;
    pixels[written++] = static_cast<std::uint8_t>(bytes[j] & 0x0F);
    if (written >= pixelCount) return;
  }
}

void DrawRowOverBackground(platform::GraphicsSurface& surface, int x, int y,
                           std::span<const std::uint8_t> pixels) {
  if (pixels.empty()) return;
  // Drawing on a surface that never opened ends the program, as any drawing does.
  if (!surface.IsOpen()) surface.SetLineColour(0);
  // A line in the most frequent value and then every pixel that differs from
  // it leave each pixel in its own value's low four bits; on a raster that no
  // one watches being drawn, the row is written in one pass to the same end.
  if (y < 0 || y > surface.LargestY()) return;
  const long width = surface.LargestX() + 1;
  std::uint8_t* row = surface.Row(y);
  for (std::size_t i = x < 0 ? static_cast<std::size_t>(-static_cast<long>(x)) : 0;
       i < pixels.size(); ++i) {
    const long px = static_cast<long>(x) + static_cast<long>(i);
    if (px >= width) break;
    row[px] = static_cast<std::uint8_t>(pixels[i] & 15u);
  }
}

}  // namespace mosslet::imaging
