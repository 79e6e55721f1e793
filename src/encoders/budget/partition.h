#pragma once
// Internal: the picture cut into rectangles of one fill each, the cut that
// costs least error for its bytes. Each rectangle is either kept whole in its
// best fill (a bar), or in the ground's fill (no bar: the ground is one bar
// under everything), or halved across or down, and so on down to single
// cells. The halves form a fixed family of rectangles (both ways halved from
// the whole), so every rectangle's best fill is found once, and each price
// of a byte (error saved per byte, the Lagrange multiplier) gives its best
// cut by one pass over the family.

#include <cstdint>
#include <vector>

#include "encoders/budget/fills.h"

namespace mosslet::encoders::budget {

/// Cells [x0, x1) x [y0, y1) in one fill, drawn after the bar it lies on
/// (an index into the same cut; -1 for the picture's ground).
struct Bar {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  int fill = 0;
  int under = -1;
};

class Partition {
 public:
  explicit Partition(const FillTable& table);

  /// The fill of least error over the whole picture.
  [[nodiscard]] int WholeFill() const;

  /// The cut that minimises error + price x bars, where rectangles in the
  /// ground's fill cost no bar: the picture's ground is grounds[0], and any
  /// rectangle may lay one of the others as a bar of its own and cut the
  /// rest over that (a large area of one fill with a few others on it costs
  /// a bar for each of them, not for each piece around them). The picture's
  /// ground is not among the rectangles.
  [[nodiscard]] std::vector<Bar> Cut(double price, std::span<const int> grounds) const;
  /// The same with the picture's ground alone: no bar lies on another.
  [[nodiscard]] std::vector<Bar> Cut(double price, int ground) const {
    return Cut(price, std::span<const int>(&ground, 1));
  }

 private:
  /// Intervals of cells along one side: the whole, then the halves of each
  /// interval longer than one cell.
  struct Interval {
    int from;
    int to;
    int low = -1;  // the halves' indexes, -1 for a single cell
    int high = -1;
  };
  static std::vector<Interval> Halves(int length);

  [[nodiscard]] std::size_t At(std::size_t x, std::size_t y) const { return y * xs_.size() + x; }

  const FillTable& table_;
  std::vector<Interval> xs_;
  std::vector<Interval> ys_;
  std::vector<std::uint32_t> bestError_;  // by rectangle
  std::vector<std::uint8_t> bestFill_;
};

}  // namespace mosslet::encoders::budget
