// Scan type 1: rectangle cover.
//
// Each colour's rectangles are grown from its first remaining pixel in
// row-major order. Painting a rectangle over only turns that colour into the
// background, so the next first pixel always lies after the last one found:
// one row-major walk per colour, resumed just right of each rectangle found,
// finds the same pixels as searching from the top again.

#include <bit>
#include <cstring>

#include "encoders/encoder_output.h"
#include "encoders/scan_encoders.h"

namespace mosslet::encoders {

namespace {

constexpr unsigned kCoveredColours = 16;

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

  for (unsigned c = 0; c < kCoveredColours; ++c) {
    if (c == bg || !ColourPresent(job.counts, static_cast<std::uint8_t>(c))) continue;
    const auto colour = static_cast<std::uint8_t>(c);
    // Every rectangle turns only pixels of this colour into the background,
    // so the count says when the last one has been covered.
    std::uint32_t remaining = job.counts[c];
    for (int top = 0; top < height && remaining > 0; ++top) {
      std::uint8_t* row = surface.Row(top);
      for (int x = 0; x < width;) {
        const std::uint64_t matches = detail::ColourMask(row, x, width, colour);
        if (matches == 0) {
          x += 64;
          continue;
        }
        const int bit = std::countr_zero(matches);
        const int left = x + bit;
        int right = left + std::countr_one(matches >> bit) - 1;
        if (right == x + 63) {  // the run goes on past these 64 pixels
          while (right + 1 < width && row[right + 1] == colour) ++right;
        }
        int bottom = top;
        while (bottom + 1 < height && SpanHas(surface.Row(bottom + 1), left, right, colour))
          ++bottom;
        if (c != lastFill) {
          detail::WriteFillStyle(job, c);
          lastFill = c;
        }
        detail::WriteBar(job, left, top, right, bottom);
        // Only the rows below need painting now: the walk goes on right of
        // this bar, and to the searches for the other colours a pixel of this
        // colour is no match, just as the background is. The whole picture is
        // painted at the end.
        const auto span = static_cast<std::size_t>(right - left + 1);
        for (int y = top + 1; y <= bottom; ++y) std::memset(surface.Row(y) + left, bg, span);
        remaining -=
            static_cast<std::uint32_t>(span) * static_cast<std::uint32_t>(bottom - top + 1);
        x = right + 1;
      }
    }
  }
  // Every colour but the background has been covered: the picture is now all
  // background, as painting each bar with FillOver would have left it. (The
  // solid fill that FillOver would leave set is used by nothing afterwards.)
  for (int y = 0; y < height; ++y) std::memset(surface.Row(y), bg, static_cast<std::size_t>(width));
}

}  // namespace mosslet::encoders
