/*
 * Surveys and repaints areas of the surface's one-byte pixels. Corners are inclusive, and the
 * surveys clip them to the surface after requiring that it is open. GrowRectangle builds on the
 * two searches: FindFirstPixel gives the corner, MeasureRun the width and then the check of each
 * row below. The only state between calls is the surface itself, and just FillOver changes it.
 */
#include "encoders/colour_survey.h"

#include <array>
#include <cstring>

#include "encoders/raster_access.h"

namespace mosslet::encoders {

using detail::ClippedRange;
using detail::ClipRange;
using platform::GraphicsSurface;

// Fills counts for the clipped area and returns its most frequent colour. The counts are cleared
// first, so nothing carries over from an earlier call, and an empty area leaves them all zero.
std::uint8_t CountColours(const GraphicsSurface& surface, ColourCounts& counts, std::uint16_t left,
                          std::uint16_t top, std::uint16_t right, std::uint16_t bottom) {
  detail::RequireOpenSurface(surface);
  counts.fill(0);
  const ClippedRange rows = ClipRange(top, bottom, surface.Height());
  const ClippedRange columns = ClipRange(left, right, surface.Width());
  if (!rows.Empty() && !columns.Empty()) {
    const int width = columns.last - columns.first + 1;
    const int height = rows.last - rows.first + 1;
    // The four tables cost a fixed clearing and summing of 1024 counters, so small areas skip
    // them: 64 by 64 uses them, 63 by 100 does not.
    if (width >= 64 && width * height >= 4096) {
      // Four tables taken in turn, so that a run of one colour does not make
      // each count wait for the one before.
      std::array<std::array<std::uint32_t, 256>, 4> part{};
      for (int y = rows.first; y <= rows.last; ++y) {
        const std::uint8_t* row = surface.Row(y) + columns.first;
        int x = 0;
        for (; x + 4 <= width; x += 4) {
          ++part[0][row[x]];
          ++part[1][row[x + 1]];
          ++part[2][row[x + 2]];
          ++part[3][row[x + 3]];
        }
        // Takes the columns left over by the steps of four: with a width of 70 these are 68 and
        // 69.
        for (; x < width; ++x) ++part[0][row[x]];
      }
      for (std::size_t c = 0; c < counts.size(); ++c) {
        counts[c] = part[0][c] + part[1][c] + part[2][c] + part[3][c];
      }
    } else {
      for (int y = rows.first; y <= rows.last; ++y) {
        const std::uint8_t* row = surface.Row(y);
        for (int x = columns.first; x <= columns.last; ++x) ++counts[row[x]];
      }
    }
  }
  // Strictly greater replaces, so ties go to the lowest index and an empty
  // count yields colour 0.
  std::uint8_t best = 0;
  std::uint32_t bestCount = 0;
  for (unsigned colour = 0; colour < counts.size(); ++colour) {
    if (counts[colour] > bestCount) {
      bestCount = counts[colour];
      best = static_cast<std::uint8_t>(colour);
    }
  }
  return best;
}

bool ColourPresent(const ColourCounts& counts, std::uint8_t colour) { return counts[colour] != 0; }

RunMeasure MeasureRun(const GraphicsSurface& surface, std::uint16_t row, std::uint16_t start,
                      std::uint16_t end, std::uint8_t colour) {
  detail::RequireOpenSurface(surface);
  RunMeasure run;
  if (start > end || row >= surface.Height()) return run;
  const ClippedRange columns = ClipRange(start, end, surface.Width());
  if (columns.Empty()) return run;
  const std::uint8_t* pixels = surface.Row(row);
  int x = columns.first;
  while (x <= columns.last && pixels[x] == colour) ++x;
  run.length = static_cast<std::uint16_t>(x - columns.first);
  run.found = run.length != 0;
  return run;
}

// Searches row by row from the top, so the hit is the leftmost pixel of the topmost row that has
// the colour. x and y are written only on success.
bool FindFirstPixel(const GraphicsSurface& surface, std::uint16_t left, std::uint16_t top,
                    std::uint16_t right, std::uint16_t bottom, std::uint8_t colour,
                    std::uint16_t& x, std::uint16_t& y) {
  detail::RequireOpenSurface(surface);
  const ClippedRange rows = ClipRange(top, bottom, surface.Height());
  const ClippedRange columns = ClipRange(left, right, surface.Width());
  if (rows.Empty() || columns.Empty()) return false;
  const auto span = static_cast<std::size_t>(columns.last - columns.first + 1);
  for (int row = rows.first; row <= rows.last; ++row) {
    const std::uint8_t* begin = surface.Row(row) + columns.first;
    const void* hit = std::memchr(begin, colour, span);
    if (hit != nullptr) {
      x = static_cast<std::uint16_t>(columns.first +
                                     (static_cast<const std::uint8_t*>(hit) - begin));
      y = static_cast<std::uint16_t>(row);
      return true;
    }
  }
  return false;
}

// Takes the first run in reading order and extends it downwards, so the result is not necessarily
// the largest rectangle. With a first run from x 10 to 14, a row below that has the colour only
// from 10 to 13 ends it. rect is left alone when the colour is absent.
bool GrowRectangle(const GraphicsSurface& surface, std::uint16_t left, std::uint16_t top,
                   std::uint16_t right, std::uint16_t bottom, std::uint8_t colour,
                   PixelRect& rect) {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  if (!FindFirstPixel(surface, left, top, right, bottom, colour, x, y)) return false;
  const RunMeasure first = MeasureRun(surface, y, x, right, colour);
  // FindFirstPixel has matched the pixel at x, so the length is at least 1 and right never falls
  // below x.
  PixelRect grown{x, y, static_cast<std::uint16_t>(x + first.length - 1), y};
  // A row counts only when the whole first span has the colour; a wider row
  // does not widen the rectangle.
  const int lastRow = std::min<int>(bottom, surface.Height() - 1);
  for (int row = y + 1; row <= lastRow; ++row) {
    const RunMeasure below =
        MeasureRun(surface, static_cast<std::uint16_t>(row), x, grown.right, colour);
    // The measure stops at grown.right, so below.length cannot exceed first.length, and a smaller
    // value means a gap in the span.
    if (below.length < first.length) break;
    grown.bottom = static_cast<std::uint16_t>(row);
  }
  rect = grown;
  return true;
}

void FillOver(GraphicsSurface& surface, std::uint16_t left, std::uint16_t top, std::uint16_t right,
              std::uint16_t bottom, std::uint8_t colour) {
  // The fill colour is set before the range is tested, so it changes even when nothing is painted.
  surface.SetSolidFill(colour);
  // The surface's bar swaps reversed corners; an empty range paints nothing.
  if (left > right || top > bottom) return;
  surface.FillBar(left, top, right, bottom);
}

}  // namespace mosslet::encoders
