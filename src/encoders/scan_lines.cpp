// Scan types 2 and 3: row lines.
//
// For one colour, trying every column of a row as a run start and skipping
// over each run found yields exactly the maximal runs of that colour, left to
// right, and painting them over never makes a run of another colour longer or
// shorter. So each row is cut into its maximal runs once, and the runs are
// written grouped by colour, ascending, each group left to right.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "encoders/encoder_output.h"
#include "encoders/scan_encoders.h"

namespace mosslet::encoders {

namespace {

struct Run {
  std::uint16_t start;
  std::uint16_t end;
};

// The surface holds colour indexes 0..15 only.
constexpr unsigned kColours = 16;

/// The maximal runs of one row, grouped by colour, each group left to right.
class RowRuns {
 public:
  // Runs of one colour are at least two pixels apart, so a row holds at most
  // (width + 1) / 2 of them.
  explicit RowRuns(int width)
      : width_(static_cast<std::size_t>(width)), room_(width_ / 2 + 1), runs_(kColours * room_) {}

  /// Cuts row[0..width-1] into runs.
  void Cut(const std::uint8_t* row) {
    count_.fill(0);
    const int width = static_cast<int>(width_);
    int start = 0;
    for (int from = 0; from < width; from += 64) {
      for (std::uint64_t ends = detail::RunEndMask(row, from, width); ends != 0; ends &= ends - 1) {
        const int end = from + std::countr_zero(ends);
        const unsigned colour = row[end] & (kColours - 1);
        runs_[colour * room_ + count_[colour]++] = {static_cast<std::uint16_t>(start),
                                                    static_cast<std::uint16_t>(end)};
        start = end + 1;
      }
    }
  }

  /// The runs of `colour` (below 16), left to right.
  [[nodiscard]] const Run* Begin(unsigned colour) const { return runs_.data() + colour * room_; }
  [[nodiscard]] const Run* End(unsigned colour) const { return Begin(colour) + count_[colour]; }

 private:
  std::size_t width_;
  std::size_t room_;
  std::vector<Run> runs_;  // kColours groups of room_ runs each
  std::array<std::uint32_t, kColours> count_{};
};

/// Writes the runs of every colour up to `largestColour` but `background` on
/// row y and paints them in the background.
void WriteRowRuns(const EncodeJob& job, detail::RowSegmentWriter& writer, RowRuns& runs, int y,
                  int width, unsigned largestColour, std::uint8_t background) {
  std::uint8_t* row = job.surface.Row(y);
  runs.Cut(row);
  const unsigned lastColour = std::min(largestColour, kColours - 1);
  for (unsigned c = 0; c <= lastColour; ++c) {
    if (c == background || runs.Begin(c) == runs.End(c)) continue;
    writer.SetDrawColour(c);
    for (const Run* run = runs.Begin(c); run != runs.End(c); ++run) {
      writer.WriteRowSegment(y, run->start, run->end);
    }
  }
  // Every run but the background's has been written, so the whole row is
  // painted; a colour above largestColour (none on this surface) would stay.
  if (lastColour == kColours - 1) {
    std::memset(row, background, static_cast<std::size_t>(width));
  } else {
    for (int x = 0; x < width; ++x) {
      if (row[x] <= lastColour) row[x] = background;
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
    WriteRowRuns(job, writer, runs, y, extent.width, largestColour, rowBackground);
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
    WriteRowRuns(job, writer, runs, y, extent.width, largestColour, bg);
  }
}

void WriteRowLineStyle(CommandSink& sink) {
  detail::CommandBuilder("|=").Number(0).Number(0).Number(0).Number(1).SendTo(sink);
}

}  // namespace mosslet::encoders
