#pragma once
// Internal: the encoders' direct view of the surface's rows. The surface is
// the picture and the record of what is still to be written, so these helpers
// read it live; they only spare the per-pixel call.

#include <algorithm>
#include <cstdint>

#include "platform/graphics_surface.h"

namespace mosslet::encoders::detail {

/// Raises the surface's own "not initialised" failure when it is closed, as
/// any pixel read would.
inline void RequireOpenSurface(const platform::GraphicsSurface& surface) {
  if (!surface.IsOpen()) (void)surface.ReadPixel(0, 0);
}

/// An inclusive range cut to [0, limit - 1]; empty when first > last.
struct ClippedRange {
  int first = 0;
  int last = -1;
  [[nodiscard]] bool Empty() const { return first > last; }
};

inline ClippedRange ClipRange(std::uint16_t first, std::uint16_t last, int limit) {
  ClippedRange range{first, std::min<int>(last, limit - 1)};
  return range;
}

}  // namespace mosslet::encoders::detail
