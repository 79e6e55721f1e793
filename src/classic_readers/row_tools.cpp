#include "classic_readers/row_tools.h"

#include <algorithm>
#include <array>

namespace mosslet::imaging {

void SplitNibbles(std::span<const std::uint8_t> bytes, std::span<std::uint8_t> pixels,
                  std::size_t byteCount, std::size_t pixelCount) {
  const std::size_t usable = std::min(byteCount, bytes.size());
  // The bytes split: up to the one that brings the pixels to pixelCount (at
  // least one), within the bytes there are.
  const std::size_t split = std::min(usable, std::max<std::size_t>(1, (pixelCount + 1) / 2));
  const std::size_t whole = std::min(split, pixels.size() / 2);
  for (std::size_t j = 0; j < whole; ++j) {
    pixels[2 * j] = static_cast<std::uint8_t>(bytes[j] >> 4);
    pixels[2 * j + 1] = static_cast<std::uint8_t>(bytes[j] & 0x0F);
  }
  // Where `pixels` ends half-way through a byte, that byte gives its high nibble.
  if (whole < split && 2 * whole < pixels.size()) {
    pixels[2 * whole] = static_cast<std::uint8_t>(bytes[whole] >> 4);
  }
}

void DrawRowOverBackground(platform::GraphicsSurface& surface, int x, int y,
                           std::span<const std::uint8_t> pixels) {
  if (pixels.empty()) return;
  surface.RequireOpen();
  // A line in the most frequent value and then every pixel that differs from
  // it leave each pixel in its own value's low four bits; on a raster that no
  // one watches being drawn, the row is written in one pass to the same end.
  if (y < 0 || y > surface.LargestY()) return;
  const long width = surface.LargestX() + 1;
  const long first = std::max(0L, -static_cast<long>(x));
  const long last = std::min(static_cast<long>(pixels.size()), width - static_cast<long>(x));
  if (first >= last) return;
  std::uint8_t* row = surface.Row(y);
  for (long i = first; i < last; ++i) {
    row[x + i] = static_cast<std::uint8_t>(pixels[static_cast<std::size_t>(i)] & 15u);
  }
}

}  // namespace mosslet::imaging
