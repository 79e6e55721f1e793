#pragma once
// Internal: the fills a bar may take, and the error of every fill over any
// rectangle of the picture in a few look-ups.
//
// A fill is a solid colour, or a colour mixed with colour 0 by an 8 x 8
// ordered pattern (a user fill pattern paints colour 0 with its 0-bits). The
// terminal anchors patterns to the screen, so a pattern's blurred picture
// repeats every 8 pixels, and each fill's error at each pixel is known
// before any bar is placed: summed over a grid of cells, a table of running
// sums gives the error of any rectangle of cells.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "encoders/budget/measure.h"

namespace mosslet::encoders::budget {

/// Solid colours 0..15, then colours 1..15 each at levels 1..15 (4 to 60 of
/// the 64 pixels of a cell painted in the colour, the rest colour 0).
inline constexpr int kLevels = 15;
inline constexpr int kFills = 16 + 15 * kLevels;

struct FillStyle {
  std::uint8_t colour = 0;
  bool solid = true;
  std::array<std::uint8_t, 8> rows{};  // a pattern's rows, bit 7 the column x mod 8 = 0
};

[[nodiscard]] FillStyle StyleOf(int fill);

/// The colour index a fill paints at screen position (x, y).
[[nodiscard]] inline std::uint8_t FillIndexAt(const FillStyle& style, int x, int y) {
  if (style.solid) return style.colour;
  return ((style.rows[static_cast<std::size_t>(y & 7)] >> (7 - (x & 7))) & 1u) != 0 ? style.colour
                                                                                    : 0;
}

/// Error sums of every fill over rectangles of cells of cell x cell pixels.
/// The picture's pixel (0, 0) stands at screen position (screenX, screenY).
class FillTable {
 public:
  FillTable(const ScoreTarget& target, const std::array<Linear, 16>& palette, int screenX,
            int screenY, int cell);

  [[nodiscard]] int Columns() const { return columns_; }
  [[nodiscard]] int Rows() const { return rows_; }
  [[nodiscard]] int Cell() const { return cell_; }

  /// The error of `fill` over cells [x0, x1) x [y0, y1), in units of 1/16 of
  /// a colour difference.
  [[nodiscard]] std::uint32_t Error(int fill, int x0, int y0, int x1, int y1) const {
    return At(x1, y1)[fill] - At(x0, y1)[fill] - At(x1, y0)[fill] + At(x0, y0)[fill];
  }

  struct Best {
    int fill = 0;
    std::uint32_t error = 0;
  };
  /// The fill of least error over the rectangle.
  [[nodiscard]] Best BestFill(int x0, int y0, int x1, int y1) const;

 private:
  [[nodiscard]] const std::uint32_t* At(int x, int y) const {
    return sums_.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_ + 1) +
                           static_cast<std::size_t>(x)) *
                              kFills;
  }

  int columns_;
  int rows_;
  int cell_;
  // Running sums, modulo 2^32: a rectangle's own sum is far smaller.
  std::vector<std::uint32_t> sums_;
};

}  // namespace mosslet::encoders::budget
