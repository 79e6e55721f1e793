// Scan types 2 and 3: row lines.
//
// For one colour, trying every column of a row as a run start and skipping
// over each run found yields exactly the maximal runs of that colour, left to
// right, and painting them over never makes a run of another colour longer or
// shorter. So each row is cut into its maximal runs once, and the runs are
// written grouped by colour, ascending, each group left to right.

#include <array>
#include <vector>

#include "encoders/encoder_output.h"
#include "encoders/scan_types.h"

namespace mosslet::encoders {

namespace {

struct Run {
  std::uint16_t start;
  std::uint16_t end;
};

/// The maximal runs of one row, grouped by colour in ascending order.
class RowRuns {
 public:
  explicit RowRuns(int width)
      : runs_(static_cast<std::size_t>(width)), sorted_(static_cast<std::size_t>(width)) {}

  /// Cuts row[0..width-1] into runs; colours above `largestColour` and
  /// `skipColour` are left out.
  void Cut(const std::uint8_t* row, int width, unsigned largestColour, unsigned skipColour) {
    count_.fill(0);
    std::size_t total = 0;
    int x = 0;
    while (x < width) {
      const std::uint8_t colour = row[x];
      const int start = x;
      while (x + 1 < width && row[x + 1] == colour) ++x;
      if (colour <= largestColour && colour != skipColour) {
        runs_[total++] = {colour, static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(x)};
        ++count_[colour];
      }
      ++x;
    }
    std::array<std::uint32_t, 257> at{};
    for (unsigned c = 0; c < 256; ++c) at[c + 1] = at[c] + count_[c];
    begin_ = at;
    for (std::size_t i = 0; i < total; ++i) {
      sorted_[at[runs_[i].colour]++] = {runs_[i].start, runs_[i].end};
    }
  }

  /// The runs of `colour`, left to right.
  [[nodiscard]] const Run* Begin(unsigned colour) const { return sorted_.data() + begin_[colour]; }
  [[nodiscard]] const Run* End(unsigned colour) const {
    return sorted_.data() + begin_[colour + 1];
  }

 private:
  struct ColouredRun {
    std::uint8_t colour;
    std::uint16_t start;
    std::uint16_t end;
  };
  std::vector<ColouredRun> runs_;
  std::vector<Run> sorted_;
  std::array<std::uint32_t, 256> count_{};
  std::array<std::uint32_t, 257> begin_{};
};

/// Writes the runs of every colour but `background` on row y and paints them
/// in `paint`.
void WriteRowRuns(const EncodeJob& job, detail::RowSegmentWriter& writer, RowRuns& runs, int y,
                  int width, unsigned largestColour, unsigned background, std::uint8_t paint) {
  std::uint8_t* row = job.surface.Row(y);
  runs.Cut(row, width, largestColour, background);
  for (unsigned c = 0; c <= largestColour; ++c) {
    if (c == background) continue;
    for (const Run* run = runs.Begin(c); run != runs.End(c); ++run) {
      writer.SetDrawColour(c);
      writer.WriteRowSegment(y, run->start, run->end);
      for (int x = run->start; x <= run->end; ++x) row[x] = paint;
    }
  }
}

}  // namespace

void ScanRowLines(EncodeJob& job) {
  const detail::Extent extent = detail::UsableExtent(job);
  if (extent.Empty()) return;
  const unsigned largestColour = std::min<unsigned>(job.surface.LargestColour(), 255);
  detail::RowSegmentWriter writer(job);
  RowRuns runs(extent.width);
  for (int y = 0; y < extent.height; ++y) {
    const std::uint8_t rowBackground =
        CountColours(job.surface, job.counts, 0, static_cast<std::uint16_t>(y),
                     static_cast<std::uint16_t>(extent.width - 1), static_cast<std::uint16_t>(y));
    writer.SetDrawColour(rowBackground);
    writer.WriteRowSegment(y, 0, extent.width - 1);
    WriteRowRuns(job, writer, runs, y, extent.width, largestColour, rowBackground, rowBackground);
  }
}

void ScanBackgroundLines(EncodeJob& job) {
  const detail::Extent extent = detail::UsableExtent(job);
  if (extent.Empty()) return;
  const unsigned largestColour = std::min<unsigned>(job.surface.LargestColour(), 255);
  detail::RowSegmentWriter writer(job);
  const std::uint8_t bg =
      CountColours(job.surface, job.counts, 0, 0, static_cast<std::uint16_t>(extent.width - 1),
                   static_cast<std::uint16_t>(extent.height - 1));
  detail::WriteFillStyle(job, bg);
  detail::WriteBar(job, 0, 0, extent.width - 1, extent.height - 1);
  RowRuns runs(extent.width);
  for (int y = 0; y < extent.height; ++y) {
    WriteRowRuns(job, writer, runs, y, extent.width, largestColour, bg, bg);
  }
}

}  // namespace mosslet::encoders
