#pragma once
// Internal: rectangles chosen by a split tree. The first covers the whole
// picture in its best fill; each split takes from a rectangle a part that
// shares three of its sides and gives the part the fill that suits it best.
// The rectangles never overlap, so they may be written in any order, a fill
// at a time. The split that saves the most error per byte goes first.

#include <cstddef>
#include <vector>

#include "encoders/budget/fills.h"

namespace mosslet::encoders::budget {

/// Cells [x0, x1) x [y0, y1) in one fill.
struct Bar {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  int fill = 0;
};

/// The splits in the order they were chosen: split i takes `part` from the
/// rectangle that split `from` made (-1: the first rectangle).
struct SplitTree {
  Bar first;
  struct Step {
    int from = -1;
    Bar part;
  };
  std::vector<Step> steps;

  /// The rectangles after the first `count` splits.
  [[nodiscard]] std::vector<Bar> Leaves(std::size_t count) const;
};

/// Splits until their estimated bytes reach `byteLimit` or none saves any
/// error.
[[nodiscard]] SplitTree GrowTree(const FillTable& table, std::size_t byteLimit);

}  // namespace mosslet::encoders::budget
