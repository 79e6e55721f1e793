#pragma once
// Internal: the command texts that the raster encoders write, with the offsets
// applied, and the extent that an encoder may work on.

#include <algorithm>
#include <cstdint>

#include "encoders/command_builder.h"
#include "encoders/raster_access.h"
#include "encoders/scan_encoders.h"

namespace mosslet::encoders::detail {

/// The job's extent cut to the surface; zero when there is nothing to encode.
struct Extent {
  int width = 0;
  int height = 0;
  [[nodiscard]] bool Empty() const { return width <= 0 || height <= 0; }
};

inline Extent UsableExtent(const EncodeJob& job) {
  RequireOpenSurface(job.surface);
  return {std::min<int>(job.width, job.surface.Width()),
          std::min<int>(job.height, job.surface.Height())};
}

/// "|S" pattern 1 (solid) in `colour`.
inline void WriteFillStyle(const EncodeJob& job, unsigned colour) {
  CommandBuilder("|S").Number(1).Number(static_cast<std::int32_t>(colour)).SendTo(job.sink);
}

/// "|B" over surface pixels (x0, y0)..(x1, y1); the offset sums are full width.
inline void WriteBar(const EncodeJob& job, int x0, int y0, int x1, int y1) {
  CommandBuilder("|B")
      .Number(x0 + job.xOffset)
      .Number(y0 + job.yOffset)
      .Number(x1 + job.xOffset)
      .Number(y1 + job.yOffset)
      .SendTo(job.sink);
}

/// Row commands take their offset sums as signed 16-bit numbers.
inline std::int32_t RowCoordinate(int value, std::int16_t offset) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value + offset));
}

/// The drawing colour and the row segments of scan types 2 and 3; the last
/// colour written lives for the whole encoder call.
class RowSegmentWriter {
 public:
  explicit RowSegmentWriter(const EncodeJob& job) : job_(job) {}

  void SetDrawColour(unsigned colour) {
    if (static_cast<int>(colour) == lastColour_) return;
    lastColour_ = static_cast<int>(colour);
    CommandBuilder("|c").Number(static_cast<std::int32_t>(colour)).SendTo(job_.sink);
  }

  /// "|X" for a single pixel, else "|L" from x1 to x2 on row y.
  void WriteRowSegment(int y, int x1, int x2) {
    const std::int32_t row = RowCoordinate(y, job_.yOffset);
    if (x1 == x2) {
      CommandBuilder("|X").Number(RowCoordinate(x1, job_.xOffset)).Number(row).SendTo(job_.sink);
    } else {
      CommandBuilder("|L")
          .Number(RowCoordinate(x1, job_.xOffset))
          .Number(row)
          .Number(RowCoordinate(x2, job_.xOffset))
          .Number(row)
          .SendTo(job_.sink);
    }
  }

 private:
  const EncodeJob& job_;
  int lastColour_ = -1;
};

}  // namespace mosslet::encoders::detail
