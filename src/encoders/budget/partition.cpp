/*
 * Cuts the grid of cells into bars by halving rectangles, weighing colour error against a price
 * per bar. The constructor finds the best single fill of every rectangle that the halving can
 * reach, so Cut can run with different prices and grounds on the same tables. Cut works out least
 * costs from the smallest rectangles up, then follows the recorded choices from the whole picture
 * down, listing a bar after the one it lies on.
 */
#include "encoders/budget/partition.h"

#include <algorithm>
#include <limits>

namespace mosslet::encoders::budget {

// The count is 16 + 15 * 15 = 241, so the highest fill number is 240.
static_assert(kFills <= 256, "a rectangle's best fill is kept in a byte");

std::vector<Partition::Interval> Partition::Halves(int length) {
  std::vector<Interval> intervals{{0, length}};
  for (std::size_t i = 0; i < intervals.size(); ++i) {
    // A copy, since push_back may move the vector's storage.
    const Interval whole = intervals[i];
    if (whole.to - whole.from < 2) continue;
    const int middle = (whole.from + whole.to) / 2;
    // The index the next push_back will fill. Length 5 splits into [0,2) and [2,5) and ends with 2
    // * 5 - 1 = 9 intervals, the single cells left unsplit.
    intervals[i].low = static_cast<int>(intervals.size());
    intervals.push_back({whole.from, middle});
    intervals[i].high = static_cast<int>(intervals.size());
    intervals.push_back({middle, whole.to});
  }
  return intervals;
}

Partition::Partition(const FillTable& table)
    : table_(table), xs_(Halves(table.Columns())), ys_(Halves(table.Rows())) {
  bestError_.resize(xs_.size() * ys_.size());
  bestFill_.resize(xs_.size() * ys_.size());
  for (std::size_t y = 0; y < ys_.size(); ++y) {
    for (std::size_t x = 0; x < xs_.size(); ++x) {
      const FillTable::Best best = table_.BestFill(xs_[x].from, ys_[y].from, xs_[x].to, ys_[y].to);
      bestError_[At(x, y)] = best.error;
      bestFill_[At(x, y)] = static_cast<std::uint8_t>(best.fill);
    }
  }
}

int Partition::WholeFill() const { return bestFill_[At(0, 0)]; }

// Needs at least one ground, and fewer than 256, as 255 marks none. The first is taken to be on
// the screen already: the walk starts on it and adds no bar for it.
std::vector<Bar> Partition::Cut(double price, std::span<const int> grounds) const {
  // What each rectangle costs at best on each ground, and how: 0 a bar, 1
  // the ground, 2 halved across, 3 halved down; and the ground laid under it
  // first, if any. Halves have higher indexes than their whole,
  // so a pass from the last index up meets the halves first.
  const std::size_t kinds = grounds.size();
  const std::size_t count = bestError_.size();
  std::vector<double> cost(kinds * count);
  std::vector<std::uint8_t> how(kinds * count);
  constexpr std::uint8_t kNone = 255;
  std::vector<std::uint8_t> laid(kinds * count, kNone);
  std::vector<double> base(kinds);
  for (std::size_t y = ys_.size(); y-- > 0;) {
    for (std::size_t x = xs_.size(); x-- > 0;) {
      const std::size_t at = At(x, y);
      const Interval& across = xs_[x];
      const Interval& down = ys_[y];
      std::size_t lowest = 0;
      for (std::size_t k = 0; k < kinds; ++k) {
        const double* costs = cost.data() + k * count;
        double best = bestError_[at] + price;
        std::uint8_t choice = 0;
        const double onGround =
            table_.Error(grounds[k], across.from, down.from, across.to, down.to);
        // A tie goes to the ground, which needs no bar; halves must be strictly cheaper to be
        // chosen.
        if (onGround <= best) {
          best = onGround;
          choice = 1;
        }
        if (across.low >= 0) {
          const double halves = costs[At(static_cast<std::size_t>(across.low), y)] +
                                costs[At(static_cast<std::size_t>(across.high), y)];
          if (halves < best) {
            best = halves;
            choice = 2;
          }
        }
        if (down.low >= 0) {
          const double halves = costs[At(x, static_cast<std::size_t>(down.low))] +
                                costs[At(x, static_cast<std::size_t>(down.high))];
          if (halves < best) {
            best = halves;
            choice = 3;
          }
        }
        base[k] = best;
        how[k * count + at] = choice;
        if (best < base[lowest]) lowest = k;
      }
      for (std::size_t k = 0; k < kinds; ++k) {
        cost[k * count + at] = base[k];
        // Laying the cheapest ground costs one more bar: at price 100, with 900 on this ground and
        // 300 on the lowest, the cost falls to 400. This waits until base is known for all
        // grounds.
        if (k != lowest && base[lowest] + price < base[k]) {
          cost[k * count + at] = base[lowest] + price;
          laid[k * count + at] = static_cast<std::uint8_t>(lowest);
        }
      }
    }
  }
  std::vector<Bar> bars;
  struct Step {
    std::size_t x;
    std::size_t y;
    std::size_t kind;
    int under;
  };
  std::vector<Step> todo{{0, 0, 0, -1}};
  while (!todo.empty()) {
    Step step = todo.back();
    todo.pop_back();
    const std::size_t at = At(step.x, step.y);
    const Interval& across = xs_[step.x];
    const Interval& down = ys_[step.y];
    if (const std::uint8_t other = laid[step.kind * count + at]; other != kNone) {
      // The choices below are now those of the new ground, and bars placed on it carry its index
      // as the one under them; -1 stands for the starting ground.
      step.kind = other;
      bars.push_back({across.from, down.from, across.to, down.to, grounds[step.kind], step.under});
      step.under = static_cast<int>(bars.size()) - 1;
    }
    switch (how[step.kind * count + at]) {
      case 0:
        bars.push_back({across.from, down.from, across.to, down.to, bestFill_[at], step.under});
        break;
      case 1:
        break;
      case 2:
        // Both halves inherit the ground and may still lay another of their own. They do not
        // overlap, so the order the stack takes them in does not matter.
        todo.push_back({static_cast<std::size_t>(across.low), step.y, step.kind, step.under});
        todo.push_back({static_cast<std::size_t>(across.high), step.y, step.kind, step.under});
        break;
      default:
        todo.push_back({step.x, static_cast<std::size_t>(down.low), step.kind, step.under});
        todo.push_back({step.x, static_cast<std::size_t>(down.high), step.kind, step.under});
        break;
    }
  }
  return bars;
}

}  // namespace mosslet::encoders::budget
