/*
 * Turns the picture on a surface into drawing-command texts in four ways, reading it pixel by
 * pixel. Each scan counts colours into job.counts, writes the most frequent one as background,
 * then searches for the other colours. Whatever is written as a bar, line or pixel is at once
 * painted over in the background colour, which is how the repeated searches move on and come to an
 * end. The surface is therefore used up by a run and must be drawn again before another. Width and
 * height must be at least 1, since the last column and row are computed as unsigned 16-bit values
 * one below them.
 */
#include "encoders/reference_encoders.h"

#include <string>

#include "mosslet/rip/meganum.h"

namespace mosslet::encoders::reference {

using platform::GraphicsSurface;

// Clears all counters first, so counts describes only this area afterwards. An empty area leaves
// every count at 0 and returns colour 0.
std::uint8_t CountColours(const GraphicsSurface& surface, ColourCounts& counts, std::uint16_t left,
                          std::uint16_t top, std::uint16_t right, std::uint16_t bottom) {
  for (auto& counter : counts) counter = 0;
  if (!(top > bottom)) {
    // The counters are 32-bit because a 16-bit one would wrap to 0 after 65535 and never pass a
    // bound of 65535.
    for (std::uint32_t y = top; y <= bottom; ++y) {
      for (std::uint32_t x = left; x <= right; ++x) {
        ++counts[surface.ReadPixel(static_cast<int>(x), static_cast<int>(y))];
      }
    }
  }
  std::uint32_t bestCount = 0;
  std::uint8_t result = 0;
  for (std::uint32_t colour = 0; colour <= 255; ++colour) {
    // The strict comparison lets the lowest colour win a tie: in the row 2211 both colours count
    // 2, and 1 is returned.
    if (counts[colour] > bestCount) {
      bestCount = counts[colour];
      result = static_cast<std::uint8_t>(colour);
    }
  }
  return result;
}

bool ColourPresent(const ColourCounts& counts, std::uint8_t colour) { return counts[colour] != 0; }

// The run has to begin at start itself; nothing is skipped to reach the colour. A different first
// pixel, or start past end, gives length 0 and found false.
RunMeasure MeasureRun(const GraphicsSurface& surface, std::uint16_t row, std::uint16_t start,
                      std::uint16_t end, std::uint8_t colour) {
  RunMeasure run;
  run.length = 0;
  run.found = false;
  if (start > end) return run;
  for (std::uint32_t x = start; x <= end; ++x) {
    if (surface.ReadPixel(static_cast<int>(x), row) != colour) break;
    ++run.length;
    run.found = true;
  }
  return run;
}

// Searches row by row, left to right in each, so every row above the hit is free of the colour.
// GrowRectangle's callers rely on that. x and y stay unchanged when nothing is found.
bool FindFirstPixel(const GraphicsSurface& surface, std::uint16_t left, std::uint16_t top,
                    std::uint16_t right, std::uint16_t bottom, std::uint8_t colour,
                    std::uint16_t& x, std::uint16_t& y) {
  for (std::uint32_t row = top; row <= bottom; ++row) {
    for (std::uint32_t column = left; column <= right; ++column) {
      if (surface.ReadPixel(static_cast<int>(column), static_cast<int>(row)) == colour) {
        x = static_cast<std::uint16_t>(column);
        y = static_cast<std::uint16_t>(row);
        return true;
      }
    }
  }
  return false;
}

// The run at the first pixel found fixes the width, and rows are added below while they hold that
// whole span. For 0110 / 0110 / 0100 and colour 1 this gives columns 1..2, rows 0..1; the pixel
// left in row 2 is for the next call. rect is written only on success.
bool GrowRectangle(const GraphicsSurface& surface, std::uint16_t left, std::uint16_t top,
                   std::uint16_t right, std::uint16_t bottom, std::uint8_t colour,
                   PixelRect& rect) {
  std::uint16_t foundX = 0;
  std::uint16_t foundY = 0;
  if (!reference::FindFirstPixel(surface, left, top, right, bottom, colour, foundX, foundY))
    return false;
  PixelRect grown{foundX, foundY, foundX, foundY};
  const std::uint16_t n =
      reference::MeasureRun(surface, grown.top, grown.left, right, colour).length;
  // n is at least 1, because the run starts on the pixel just found, so the subtraction cannot go
  // below the left column.
  grown.right = static_cast<std::uint16_t>(grown.left + n - 1);
  for (std::uint32_t y = grown.top + 1u; y <= bottom; ++y) {
    const RunMeasure below = reference::MeasureRun(surface, static_cast<std::uint16_t>(y),
                                                   grown.left, grown.right, colour);
    // The measurement stops at grown.right, so a length below n means that another colour
    // interrupts the span.
    if (below.length < n) break;
    grown.bottom = static_cast<std::uint16_t>(y);
  }
  rect = grown;
  return true;
}

// Also leaves the surface's solid fill set to this colour.
void FillOver(GraphicsSurface& surface, std::uint16_t left, std::uint16_t top, std::uint16_t right,
              std::uint16_t bottom, std::uint8_t colour) {
  surface.SetSolidFill(colour);
  surface.FillBar(left, top, right, bottom);
}

// A row that fails part way is not counted, and no row below it is looked at.
std::uint16_t CountFullRows(const GraphicsSurface& surface, std::uint16_t firstRow,
                            std::uint16_t lastRow, std::uint16_t left, std::uint16_t right,
                            std::uint8_t colour) {
  std::uint16_t rows = 0;
  for (std::uint32_t y = firstRow; y <= lastRow; ++y) {
    for (std::uint32_t x = left; x <= right; ++x) {
      if (surface.ReadPixel(static_cast<int>(x), static_cast<int>(y)) != colour) return rows;
    }
    ++rows;
  }
  return rows;
}

// Each pixel of the colour gives one candidate: its full run to the right, times the rows below
// that hold the whole run. Narrower but taller shapes from the same pixel are not tried, so for 11
// / 10 the top-left pixel offers only the 2 x 1 bar.
bool FindLargestRectangle(const GraphicsSurface& surface, std::uint16_t left, std::uint16_t top,
                          std::uint16_t right, std::uint16_t bottom, std::uint8_t colour,
                          std::uint32_t pictureArea, PixelRect& rect) {
  bool found = false;
  PixelRect best;
  std::uint32_t bestArea = 0;
  for (std::uint32_t y = top; y <= bottom; ++y) {
    for (std::uint32_t x = left; x <= right; ++x) {
      const RunMeasure run = reference::MeasureRun(surface, static_cast<std::uint16_t>(y),
                                                   static_cast<std::uint16_t>(x), right, colour);
      if (!run.found) continue;
      const std::uint16_t n = run.length;
      const auto lastColumn = static_cast<std::uint16_t>(x + n - 1);
      const std::uint16_t h =
          reference::CountFullRows(surface, static_cast<std::uint16_t>(y), bottom,
                                   static_cast<std::uint16_t>(x), lastColumn, colour);
      const PixelRect candidate{static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y),
                                lastColumn, static_cast<std::uint16_t>(y + h - 1)};
      const std::uint32_t area = static_cast<std::uint32_t>(n) * h;
      // With >=, the later of two equal areas in scan order replaces the earlier one.
      if (!found || area >= bestArea) {
        found = true;
        best = candidate;
        bestArea = area;
        // The search ends at the first candidate above a tenth of the picture, even if a larger
        // one follows. For 20 x 30 = 600 an area of 60 goes on and 61 stops. The product is 64-bit
        // because ten times a 32-bit area can overflow.
        if (10u * static_cast<std::uint64_t>(area) > pictureArea) {
          rect = best;
          return true;
        }
      }
    }
  }
  if (found) rect = best;
  return found;
}

namespace {

// Base 36 with at least two digits: 10 becomes 0A and 639 becomes HR, while 1296 takes three
// digits, 100.
std::string Number(std::int32_t value) { return rip::FormatMegaNum(36, value, 2); }

void WriteFillStyle(EncodeJob& job, std::uint8_t colour) {
  job.sink.WriteText("|S" + Number(1) + Number(colour));
}

// The sums stay 32-bit here, unlike those in RowWriter: column 1 with offset 32767 is written as
// 32768, PA8.
void WriteBar(EncodeJob& job, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  job.sink.WriteText("|B" + Number(x0 + job.xOffset) + Number(y0 + job.yOffset) +
                     Number(x1 + job.xOffset) + Number(y1 + job.yOffset));
}

// The drawing colour and the row segments, with their sums as signed 16-bit.
struct RowWriter {
  EncodeJob& job;
  // No colour equals -1, so the first SetDrawColour always writes its text.
  std::int16_t lastColour = -1;

  void SetDrawColour(std::uint8_t colour) {
    if (colour == lastColour) return;
    lastColour = colour;
    job.sink.WriteText("|c" + Number(colour));
  }
  // The casts wrap a sum past 32767 to a negative number: column 1 with offset 32767 becomes
  // -32768, which is written as 00. A segment of one column is written as a pixel.
  void WriteRowSegment(std::uint16_t y, std::uint16_t x1, std::uint16_t x2) {
    const auto sx1 = static_cast<std::int16_t>(x1 + job.xOffset);
    const auto sx2 = static_cast<std::int16_t>(x2 + job.xOffset);
    const auto sy = static_cast<std::int16_t>(y + job.yOffset);
    if (x1 == x2) {
      job.sink.WriteText("|X" + Number(sx1) + Number(sy));
    } else {
      job.sink.WriteText("|L" + Number(sx1) + Number(sy) + Number(sx2) + Number(sy));
    }
  }
};

}  // namespace

void ScanRectangles(EncodeJob& job) {
  GraphicsSurface& surface = job.surface;
  const std::uint16_t w = job.width;
  const std::uint16_t h = job.height;
  const auto right = static_cast<std::uint16_t>(w - 1);
  const auto bottom = static_cast<std::uint16_t>(h - 1);
  // The counts are taken before any painting and not updated later. They still tell which colours
  // to search for, as painting only ever adds background pixels.
  const std::uint8_t bg = reference::CountColours(surface, job.counts, 0, 0, right, bottom);
  WriteFillStyle(job, bg);
  WriteBar(job, 0, 0, w - 1, h - 1);
  // The fill style for bg has just been written, so the first other colour always writes its own.
  std::uint8_t lastFill = bg;
  for (std::uint8_t c = 0; c <= 15; ++c) {
    std::uint16_t startRow = 0;
    if (c == bg || !reference::ColourPresent(job.counts, c)) continue;
    PixelRect rect;
    // Ends because every rectangle found is painted in bg, which differs from c, leaving fewer
    // pixels of c each time.
    while (reference::GrowRectangle(surface, 0, startRow, right, bottom, c, rect)) {
      if (c != lastFill) {
        WriteFillStyle(job, c);
        lastFill = c;
      }
      WriteBar(job, rect.left, rect.top, rect.right, rect.bottom);
      reference::FillOver(surface, rect.left, rect.top, rect.right, rect.bottom, bg);
      // Rows above rect.top hold no more of c, but its own row may. In 0101 the second 1 is found
      // only by starting on the same row again.
      if (rect.top > startRow) startRow = rect.top;
    }
  }
}

namespace {

// Every colour but `skip` on row y, each run from every column tried as a
// start, written as a line or pixel and filled over in `skip`.
void WriteRowRuns(EncodeJob& job, RowWriter& writer, std::uint16_t y, std::uint16_t right,
                  std::uint8_t skip) {
  GraphicsSurface& surface = job.surface;
  // Ascending colours group the runs, so each colour needs at most one drawing-colour text per
  // row.
  for (std::uint32_t c = 0; c <= surface.LargestColour(); ++c) {
    if (c == skip) continue;
    const auto colour = static_cast<std::uint8_t>(c);
    std::uint32_t x = 0;
    while (x <= right) {
      const RunMeasure run =
          reference::MeasureRun(surface, y, static_cast<std::uint16_t>(x), right, colour);
      if (run.found) {
        const auto last = static_cast<std::uint16_t>(x + run.length - 1);
        writer.SetDrawColour(colour);
        writer.WriteRowSegment(y, static_cast<std::uint16_t>(x), last);
        reference::FillOver(surface, static_cast<std::uint16_t>(x), y, last, y, skip);
        // Goes straight past the run; the next column is either another colour or beyond right.
        x += run.length;
      } else {
        x += 1;
      }
    }
  }
}

}  // namespace

void ScanRowLines(EncodeJob& job) {
  GraphicsSurface& surface = job.surface;
  const auto right = static_cast<std::uint16_t>(job.width - 1);
  // One writer serves all rows, so a row background equal to the last colour drawn writes no new
  // colour text.
  RowWriter writer{job};
  for (std::uint32_t row = 0; row + 1 <= job.height; ++row) {
    const auto y = static_cast<std::uint16_t>(row);
    // Each row overwrites the counts, so job.counts describes only the last row at the end.
    const std::uint8_t rb = reference::CountColours(surface, job.counts, 0, y, right, y);
    writer.SetDrawColour(rb);
    writer.WriteRowSegment(y, 0, right);
    WriteRowRuns(job, writer, y, right, rb);
  }
}

// One bar covers the picture, then the other colours are drawn row by row as lines and pixels.
// Fill style and drawing colour are tracked apart, so the first run writes its colour text
// whatever the bar's colour was.
void ScanBackgroundLines(EncodeJob& job) {
  GraphicsSurface& surface = job.surface;
  const auto right = static_cast<std::uint16_t>(job.width - 1);
  const auto bottom = static_cast<std::uint16_t>(job.height - 1);
  RowWriter writer{job};
  const std::uint8_t bg = reference::CountColours(surface, job.counts, 0, 0, right, bottom);
  WriteFillStyle(job, bg);
  WriteBar(job, 0, 0, job.width - 1, job.height - 1);
  for (std::uint32_t row = 0; row <= bottom; ++row) {
    const auto y = static_cast<std::uint16_t>(row);
    WriteRowRuns(job, writer, y, right, bg);
  }
}

namespace {

// Passed through all four quadrants, so that a colour continuing from one into the next does not
// repeat its fill style.
struct QuadrantState {
  EncodeJob& job;
  std::uint8_t bg;
  std::uint8_t lastFill;
};

void CoverQuadrant(QuadrantState& state, std::int16_t left, std::int16_t top, std::int16_t right,
                   std::int16_t bottom) {
  // The early stop is measured against the whole picture, not the quadrant.
  const std::uint32_t pictureArea = static_cast<std::uint32_t>(state.job.width) * state.job.height;
  for (std::uint8_t c = 0; c <= 15; ++c) {
    // The counts cover the whole picture, so a colour may pass here and still be absent from this
    // quadrant. The search then fails at once and no fill style is written.
    if (c == state.bg || !reference::ColourPresent(state.job.counts, c)) continue;
    PixelRect rect;
    while (reference::FindLargestRectangle(
        state.job.surface, static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(top),
        static_cast<std::uint16_t>(right), static_cast<std::uint16_t>(bottom), c, pictureArea,
        rect)) {
      if (c != state.lastFill) {
        WriteFillStyle(state.job, c);
        state.lastFill = c;
      }
      WriteBar(state.job, rect.left, rect.top, rect.right, rect.bottom);
      reference::FillOver(state.job.surface, rect.left, rect.top, rect.right, rect.bottom,
                          state.bg);
    }
  }
}

// A bound of -1 (a width or height of 1) becomes 0.
std::int16_t NotBelowZero(std::int32_t bound) {
  return static_cast<std::int16_t>(bound < 0 ? 0 : bound);
}

}  // namespace

void ScanQuadrants(EncodeJob& job) {
  const std::uint16_t w = job.width;
  const std::uint16_t h = job.height;
  const std::uint8_t bg =
      reference::CountColours(job.surface, job.counts, 0, 0, static_cast<std::uint16_t>(w - 1),
                              static_cast<std::uint16_t>(h - 1));
  WriteFillStyle(job, bg);
  WriteBar(job, 0, 0, w - 1, h - 1);
  QuadrantState state{job, bg, bg};
  const std::int32_t hw = w / 2;
  const std::int32_t hh = h / 2;
  // For a width of 8 midX is 3, for a width of 1 it is 0.
  const std::int16_t midX = NotBelowZero(hw - 1);
  const std::int16_t midY = NotBelowZero(hh - 1);
  const auto lastX = static_cast<std::int16_t>(w - 1);
  const auto lastY = static_cast<std::int16_t>(h - 1);
  // Neighbouring quadrants share column midX and row midY. What an earlier quadrant covered there
  // is already background, so it is not written twice: with a width of 8, a run over columns 2..5
  // becomes bars 2..3 and 4..5.
  CoverQuadrant(state, 0, 0, midX, midY);
  CoverQuadrant(state, midX, 0, lastX, midY);
  CoverQuadrant(state, 0, midY, midX, lastY);
  CoverQuadrant(state, midX, midY, lastX, lastY);
}

void RunEncoder(ScanType scanType, EncodeJob& job) {
  if (scanType == ScanType::kRowLines) {
    // The qualified names keep argument-dependent lookup on EncodeJob from bringing in functions
    // of the same name from its own namespace.
    reference::ScanRowLines(job);
  } else if (scanType == ScanType::kBackgroundLines) {
    reference::ScanBackgroundLines(job);
  } else if (scanType == ScanType::kQuadrants) {
    reference::ScanQuadrants(job);
  } else {
    reference::ScanRectangles(job);
  }
}

}  // namespace mosslet::encoders::reference
