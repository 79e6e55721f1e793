// Scan type 1: rectangle cover.
//
// Each colour's rectangles are grown from its first remaining pixel in
// row-major order. Painting a rectangle over only turns that colour into the
// background, so the next first pixel always lies after the last one found:
// one row-major list of each colour's pixels, walked once and skipping those
// already painted, finds the same pixels as searching from the top again.

#include <array>
#include <cstring>
#include <vector>

#include "encoders/encoder_output.h"
#include "encoders/scan_types.h"

namespace mosslet::encoders {

namespace {

constexpr unsigned kCoveredColours = 16;
constexpr unsigned kColumnBits = 16;  // a column below 65536
constexpr std::uint32_t kColumnMask = (1u << kColumnBits) - 1;

// True when row[left..right] all have the colour.
bool SpanHas(const std::uint8_t* row, int left, int right, std::uint8_t colour) {
  for (int x = left; x <= right; ++x) {
    if (row[x] != colour) return false;
  }
  return true;
}

}  // namespace

void ScanRectangles(EncodeJob& job) {
  const detail::Extent extent = detail::UsableExtent(job);
  if (extent.Empty()) return;
  platform::GraphicsSurface& surface = job.surface;
  const int width = extent.width;
  const int height = extent.height;

  const std::uint8_t bg =
      CountColours(surface, job.counts, 0, 0, static_cast<std::uint16_t>(width - 1),
                   static_cast<std::uint16_t>(height - 1));
  detail::WriteFillStyle(job, bg);
  detail::WriteBar(job, 0, 0, width - 1, height - 1);
  unsigned lastFill = bg;

  // Row-major pixel positions of every colour, bucketed by colour; a
  // position is the row shifted past the column's bits.
  std::array<std::uint32_t, 257> begin{};
  for (unsigned c = 0; c < 256; ++c) begin[c + 1] = begin[c] + job.counts[c];
  std::vector<std::uint32_t> positions(begin[256]);
  {
    std::array<std::uint32_t, 256> fillAt{};
    std::copy(begin.begin(), begin.end() - 1, fillAt.begin());
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* row = surface.Row(y);
      const auto rowBits = static_cast<std::uint32_t>(y) << kColumnBits;
      for (int x = 0; x < width; ++x) {
        positions[fillAt[row[x]]++] = rowBits | static_cast<std::uint32_t>(x);
      }
    }
  }

  for (unsigned c = 0; c < kCoveredColours; ++c) {
    if (c == bg || !ColourPresent(job.counts, static_cast<std::uint8_t>(c))) continue;
    const auto colour = static_cast<std::uint8_t>(c);
    for (std::uint32_t i = begin[c]; i < begin[c + 1]; ++i) {
      const int top = static_cast<int>(positions[i] >> kColumnBits);
      const int left = static_cast<int>(positions[i] & kColumnMask);
      std::uint8_t* row = surface.Row(top);
      if (row[left] != colour) continue;  // painted over by an earlier rectangle
      int right = left;
      while (right + 1 < width && row[right + 1] == colour) ++right;
      int bottom = top;
      while (bottom + 1 < height && SpanHas(surface.Row(bottom + 1), left, right, colour)) ++bottom;
      if (c != lastFill) {
        detail::WriteFillStyle(job, c);
        lastFill = c;
      }
      detail::WriteBar(job, left, top, right, bottom);
      // Painted straight on the raster: the solid fill that FillOver would
      // leave set is used by nothing afterwards.
      for (int y = top; y <= bottom; ++y)
        std::memset(surface.Row(y) + left, bg, static_cast<std::size_t>(right - left + 1));
    }
  }
}

}  // namespace mosslet::encoders
