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
  std::array<std::uint32_t, 256> counts{};
  for (const std::uint8_t value : pixels) ++counts[value];
  // max_element keeps the first of equal counts: the lowest value wins a tie.
  const auto background =
      static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
  surface.SetLineColour(background);
  const int last = x + static_cast<int>(pixels.size()) - 1;
  surface.DrawLine(x, y, last, y);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i] != background) surface.WritePixel(x + static_cast<int>(i), y, pixels[i]);
  }
}

}  // namespace mosslet::imaging
