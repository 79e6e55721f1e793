#include "encoders/budget/partition.h"

#include <algorithm>
#include <limits>

namespace mosslet::encoders::budget {

static_assert(kFills <= 256, "a rectangle's best fill is kept in a byte");

std::vector<Partition::Interval> Partition::Halves(int length) {
  std::vector<Interval> intervals{{0, length}};
  for (std::size_t i = 0; i < intervals.size(); ++i) {
    const Interval whole = intervals[i];
    if (whole.to - whole.from < 2) continue;
    const int middle = (whole.from + whole.to) / 2;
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

std::vector<Bar> Partition::Cut(double price, int ground) const {
  // What each rectangle costs at best, and how: 0 a bar, 1 the ground, 2
  // halved across, 3 halved down. Halves have higher indexes than their
  // whole, so a pass from the last index up meets the halves first.
  std::vector<double> cost(bestError_.size());
  std::vector<std::uint8_t> how(bestError_.size());
  for (std::size_t y = ys_.size(); y-- > 0;) {
    for (std::size_t x = xs_.size(); x-- > 0;) {
      const std::size_t at = At(x, y);
      const Interval& across = xs_[x];
      const Interval& down = ys_[y];
      double best = bestError_[at] + price;
      std::uint8_t choice = 0;
      const double onGround = table_.Error(ground, across.from, down.from, across.to, down.to);
      if (onGround <= best) {
        best = onGround;
        choice = 1;
      }
      if (across.low >= 0) {
        const double halves = cost[At(static_cast<std::size_t>(across.low), y)] +
                              cost[At(static_cast<std::size_t>(across.high), y)];
        if (halves < best) {
          best = halves;
          choice = 2;
        }
      }
      if (down.low >= 0) {
        const double halves = cost[At(x, static_cast<std::size_t>(down.low))] +
                              cost[At(x, static_cast<std::size_t>(down.high))];
        if (halves < best) {
          best = halves;
          choice = 3;
        }
      }
      cost[at] = best;
      how[at] = choice;
    }
  }
  std::vector<Bar> bars;
  std::vector<std::pair<std::size_t, std::size_t>> todo{{0, 0}};
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    const std::size_t at = At(x, y);
    const Interval& across = xs_[x];
    const Interval& down = ys_[y];
    switch (how[at]) {
      case 0:
        bars.push_back({across.from, down.from, across.to, down.to, bestFill_[at]});
        break;
      case 1:
        break;
      case 2:
        todo.emplace_back(static_cast<std::size_t>(across.low), y);
        todo.emplace_back(static_cast<std::size_t>(across.high), y);
        break;
      default:
        todo.emplace_back(x, static_cast<std::size_t>(down.low));
        todo.emplace_back(x, static_cast<std::size_t>(down.high));
        break;
    }
  }
  return bars;
}

}  // namespace mosslet::encoders::budget
