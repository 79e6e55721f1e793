#pragma once
// The encoders' common tools over the live surface: a colour count with the
// most frequent colour, a presence test, the length of a one-colour run, the
// first pixel of a colour, a rectangle grown from it, and the fill that paints
// a rectangle over. Coordinates are unsigned and every range is inclusive;
// a range whose start lies past its end is empty.
//
// Bounds may reach past the surface: such rectangles are cut to the surface,
// so no pixel outside it is ever read, counted or painted.

#include <array>
#include <cstdint>

#include "platform/graphics_surface.h"

namespace mosslet::encoders {

/// Pixel counters by colour index. Every count rewrites the whole table;
/// presence tests read what the last count left.
using ColourCounts = std::array<std::uint32_t, 256>;

/// An inclusive rectangle of surface pixels.
struct PixelRect {
  std::uint16_t left = 0;
  std::uint16_t top = 0;
  std::uint16_t right = 0;
  std::uint16_t bottom = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

/// What a run measurement found: `found` exactly when the start pixel has the
/// colour; `length` is 0 when not found, else at most end - start + 1.
struct RunMeasure {
  bool found = false;
  std::uint16_t length = 0;
  friend bool operator==(const RunMeasure&, const RunMeasure&) = default;
};

/// Sets every counter to 0, counts the rectangle's pixels by colour, and
/// returns the most frequent colour, ties to the lowest index; 0 when the
/// rectangle is empty.
[[nodiscard]] std::uint8_t CountColours(const platform::GraphicsSurface& surface,
                                        ColourCounts& counts, std::uint16_t left, std::uint16_t top,
                                        std::uint16_t right, std::uint16_t bottom);

/// True when the last count saw the colour at least once.
[[nodiscard]] bool ColourPresent(const ColourCounts& counts, std::uint8_t colour);

/// The run of `colour` on `row` that begins at `start`, reaching at most to `end`.
[[nodiscard]] RunMeasure MeasureRun(const platform::GraphicsSurface& surface, std::uint16_t row,
                                    std::uint16_t start, std::uint16_t end, std::uint8_t colour);

/// The first pixel of `colour` in row-major order within the rectangle. On
/// false, `x` and `y` keep what they held.
[[nodiscard]] bool FindFirstPixel(const platform::GraphicsSurface& surface, std::uint16_t left,
                                  std::uint16_t top, std::uint16_t right, std::uint16_t bottom,
                                  std::uint8_t colour, std::uint16_t& x, std::uint16_t& y);

/// The rectangle grown from the first pixel of `colour` in the search area: as
/// wide as that pixel's run (to the area's right edge), as tall as the rows
/// below that carry the colour over that whole span (to the area's bottom
/// edge). On false (the colour is absent), `rect` keeps what it held.
[[nodiscard]] bool GrowRectangle(const platform::GraphicsSurface& surface, std::uint16_t left,
                                 std::uint16_t top, std::uint16_t right, std::uint16_t bottom,
                                 std::uint8_t colour, PixelRect& rect);

/// Sets the solid fill to `colour` and fills the rectangle, corners included.
/// The fill setting stays in effect.
void FillOver(platform::GraphicsSurface& surface, std::uint16_t left, std::uint16_t top,
              std::uint16_t right, std::uint16_t bottom, std::uint8_t colour);

}  // namespace mosslet::encoders
