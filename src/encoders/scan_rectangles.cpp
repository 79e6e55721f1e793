// Scan type 1: rectangle cover.
//
// Each colour's rectangles are grown from its first remaining pixel in
// row-major order. Painting a rectangle over only turns that colour into the
// background, so the next first pixel always lies after the last one found:
// one row-major list of each colour's pixels, walked once and skipping those
// already painted, finds the same pixels as searching from the top again.

#include <cstring>
#include <vector>

#include "encoders/encoder_output.h"
#include "encoders/scan_types.h"

namespace mosslet::encoders {

namespace {

constexpr unsigned kCoveredColours = 16;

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

  // Row-major pixel positions of every colour to cover, bucketed by colour.
  std::vector<std::uint32_t> begin(kCoveredColours + 1, 0);
  for (unsigned c = 0; c < kCoveredColours; ++c) {
    const bool covered = c != bg && ColourPresent(job.counts, static_cast<std::uint8_t>(c));
    begin[c + 1] = begin[c] + (covered ? job.counts[c] : 0);
  }
  std::vector<std::uint32_t> positions(begin[kCoveredColours]);
  {
    std::vector<std::uint32_t> fillAt(begin.begin(), begin.end() - 1);
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* row = surface.Row(y);
      for (int x = 0; x < width; ++x) {
        const unsigned c = row[x];
        if (c < kCoveredColours && fillAt[c] < begin[c + 1]) {
          positions[fillAt[c]++] = static_cast<std::uint32_t>(y * width + x);
        }
      }
    }
  }

  // A row of one colour to compare spans against.
  std::vector<std::uint8_t> solid(static_cast<std::size_t>(width));
  for (unsigned c = 0; c < kCoveredColours; ++c) {
    if (begin[c] == begin[c + 1]) continue;
    const auto colour = static_cast<std::uint8_t>(c);
    std::memset(solid.data(), colour, solid.size());
    for (std::uint32_t i = begin[c]; i < begin[c + 1]; ++i) {
      const int top = static_cast<int>(positions[i]) / width;
      const int left = static_cast<int>(positions[i]) % width;
      const std::uint8_t* row = surface.Row(top);
      if (row[left] != colour) continue;  // painted over by an earlier rectangle
      int right = left;
      while (right + 1 < width && row[right + 1] == colour) ++right;
      const auto span = static_cast<std::size_t>(right - left + 1);
      int bottom = top;
      while (bottom + 1 < height &&
             std::memcmp(surface.Row(bottom + 1) + left, solid.data(), span) == 0) {
        ++bottom;
      }
      if (c != lastFill) {
        detail::WriteFillStyle(job, c);
        lastFill = c;
      }
      detail::WriteBar(job, left, top, right, bottom);
      FillOver(surface, static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(top),
               static_cast<std::uint16_t>(right), static_cast<std::uint16_t>(bottom), bg);
    }
  }
}

}  // namespace mosslet::encoders
