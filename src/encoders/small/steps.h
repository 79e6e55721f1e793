#pragma once
// Internal: what the smallest-file encoder's stages share, the picture as
// colour indexes and the drawing steps of a cover in picture coordinates.
// Each stage (layers, repeated blocks, shifted pastes) plans steps on these;
// the cover writes them with the state commands they need.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mosslet::encoders::detail {

inline constexpr int kSmallColours = 16;
// The working picture's mark for a pixel that a paste will put right: every
// layer may paint it.
inline constexpr std::uint8_t kPasted = kSmallColours;
// The largest coordinate that the two-digit fields of the cover's commands
// hold: a step's coordinates, offsets added, lie in 0 .. kLargestCoordinate.
inline constexpr int kLargestCoordinate = 1295;

/// The picture's colour indexes, rows top first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  [[nodiscard]] std::uint8_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

/// One drawing step of the cover, in picture coordinates. A copy takes the
/// rectangle to the clipboard; a paste puts it with its top-left at (x0, y0).
/// A patterned line paints only the pixels of its pattern's 1-bits and leaves
/// the others as they were. A trapezoid (for RIPterm 1.54 only) is a filled
/// polygon with its outline: of rows, from its top edge (x0, y0) .. (x1, y0)
/// to its bottom edge (x2, y1) .. (x3, y1); of columns (pattern 1), from its
/// left edge (x0, y0) .. (x0, y1) to its right edge (x1, x2) .. (x1, x3). An
/// edge of one point makes it a triangle. A line (for RIPterm 1.54 only) is
/// solid and thin, from (x0, y0) to (x1, y1) in any direction. An oval (for
/// RIPterm 1.54 only) is filled and outlined, centred on (x0, y0), of radii
/// x1 across and y1 down.
struct Step {
  enum class Kind : std::uint8_t {
    kBar,
    kPixel,
    kCopy,
    kPaste,
    kPatternLine,
    kTrapezoid,
    kLine,
    kOval
  };
  Kind kind;
  std::uint8_t colour;
  std::int16_t x0, y0, x1, y1;
  std::uint16_t pattern = 0;  // a patterned line's: bit i paints the i-th pixel from (x0, y0)
  std::int16_t x2 = 0;        // a trapezoid's bottom edge, or its right one's ends
  std::int16_t x3 = 0;
};

/// A point of a polygon.
struct Corner {
  int x;
  int y;
};

/// A trapezoid's corners in order round it, an edge of one point once: 3 or 4.
inline int TrapezoidCorners(const Step& t, Corner (&corners)[4]) {
  int n = 0;
  const auto add = [&](int x, int y) {
    if (n == 0 || corners[n - 1].x != x || corners[n - 1].y != y) corners[n++] = {x, y};
  };
  if ((t.pattern & 1u) != 0) {
    add(t.x0, t.y0);
    add(t.x1, t.x2);
    add(t.x1, t.x3);
    add(t.x0, t.y1);
  } else {
    add(t.x0, t.y0);
    add(t.x1, t.y0);
    add(t.x3, t.y1);
    add(t.x2, t.y1);
  }
  if (n > 1 && corners[n - 1].x == corners[0].x && corners[n - 1].y == corners[0].y) --n;
  return n;
}

}  // namespace mosslet::encoders::detail
