/*
 * Covers a picture with rectangles that never overlap, by greedy splitting. A priority queue holds
 * at most one candidate per region, the best split found for its present shape; taking it shrinks
 * that region, adds the cut-off part as a new region and weighs both again. Each split taken is
 * also recorded as a step, so replaying the first steps through the same cutting routine gives the
 * rectangles as they stood at that point.
 */
#include "encoders/budget/tree.h"

#include <algorithm>
#include <cstdint>
#include <queue>

namespace mosslet::encoders::budget {

namespace {

// "|B" and four two-digit numbers.
constexpr double kBarBytes = 10;
// Split positions tried along a side, at most.
constexpr int kPositions = 32;

double FillBytes(int fill) { return fill < 16 ? 6 : 20; }

struct Candidate {
  double ratio = 0;  // error saved per byte
  std::uint32_t saved = 0;
  int region = -1;
  Bar part;
  friend bool operator<(const Candidate& a, const Candidate& b) { return a.ratio < b.ratio; }
};

/// Takes `part` out of `region`, which keeps the rest.
void Remove(Bar& region, const Bar& part) {
  // The part shares three sides with the region, so the first side that differs tells which end to
  // cut. With a region of x 0..10 and a part of x 4..10, the region keeps 0..4.
  if (part.x0 > region.x0) {
    region.x1 = part.x0;
  } else if (part.x1 < region.x1) {
    region.x0 = part.x1;
  } else if (part.y0 > region.y0) {
    region.y1 = part.y0;
  } else {
    region.y0 = part.y1;
  }
}

class Grower {
 public:
  explicit Grower(const FillTable& table) : table_(table), used_(kFills, 0) {}

  // One more rectangle, and the fill's command where no rectangle has the
  // fill yet: the rectangles of one fill are written together.
  [[nodiscard]] double Cost(int fill) const {
    return kBarBytes + (used_[static_cast<std::size_t>(fill)] > 0 ? 0 : FillBytes(fill));
  }

  [[nodiscard]] Candidate Best(int index) const {
    const Bar& r = regions_[static_cast<std::size_t>(index)];
    Candidate best;
    best.region = index;
    const auto tryPart = [&](int x0, int y0, int x1, int y1) {
      const FillTable::Best fit = table_.BestFill(x0, y0, x1, y1);
      const std::uint32_t now = table_.Error(r.fill, x0, y0, x1, y1);
      // An equal or worse fit leaves here, which also keeps the unsigned subtraction below from
      // wrapping.
      if (fit.error >= now) return;
      const std::uint32_t saved = now - fit.error;
      const double ratio = saved / Cost(fit.fill);
      if (ratio > best.ratio) {
        best.ratio = ratio;
        best.saved = saved;
        best.part = Bar{x0, y0, x1, y1, fit.fill};
      }
    };
    const auto positions = [](int from, int to, auto visit) {
      const int span = to - from;
      if (span < 2) return;
      // A span of up to 33 cells gets every inner position; one of 100 gets 32, at offsets 3, 6, 9
      // and on to 96. None falls on an end, so both pieces hold at least one cell.
      const int count = std::min(span - 1, kPositions);
      for (int i = 1; i <= count; ++i) {
        visit(from + static_cast<int>(static_cast<long long>(i) * span / (count + 1)));
      }
    };
    positions(r.x0, r.x1, [&](int p) {
      tryPart(r.x0, r.y0, p, r.y1);
      tryPart(p, r.y0, r.x1, r.y1);
    });
    positions(r.y0, r.y1, [&](int p) {
      tryPart(r.x0, r.y0, r.x1, p);
      tryPart(r.x0, p, r.x1, r.y1);
    });
    return best;
  }

  SplitTree Grow(std::size_t byteLimit) {
    SplitTree tree;
    const FillTable::Best first = table_.BestFill(0, 0, table_.Columns(), table_.Rows());
    tree.first = Bar{0, 0, table_.Columns(), table_.Rows(), first.fill};
    used_[static_cast<std::size_t>(first.fill)] = 1;
    double bytes = Cost(first.fill);
    regions_.push_back(tree.first);
    std::priority_queue<Candidate> queue;
    const auto consider = [&](int index) {
      const Candidate candidate = Best(index);
      if (candidate.saved > 0) queue.push(candidate);
    };
    consider(0);
    // The limit is tested before a split is taken, so the last one may carry the total past it.
    while (!queue.empty() && bytes < static_cast<double>(byteLimit)) {
      Candidate candidate = queue.top();
      queue.pop();
      // A candidate weighed before its fill came into use costs less now.
      const double ratio = candidate.saved / Cost(candidate.part.fill);
      if (ratio > candidate.ratio * 1.001 && !queue.empty() && ratio < queue.top().ratio) {
        candidate.ratio = ratio;
        queue.push(candidate);
        continue;
      }
      // Charged before the count goes up, so that a fill new to the picture pays for its command:
      // fill 20 costs 30 bytes here, and 10 for each later part.
      bytes += Cost(candidate.part.fill);
      ++used_[static_cast<std::size_t>(candidate.part.fill)];
      tree.steps.push_back({candidate.region - 1, candidate.part});
      Remove(regions_[static_cast<std::size_t>(candidate.region)], candidate.part);
      regions_.push_back(candidate.part);
      consider(candidate.region);
      consider(static_cast<int>(regions_.size()) - 1);
    }
    return tree;
  }

 private:
  const FillTable& table_;
  std::vector<int> used_;
  // Region 0 is the first rectangle, region i + 1 the part of split i.
  std::vector<Bar> regions_;
};

}  // namespace

std::vector<Bar> SplitTree::Leaves(std::size_t count) const {
  count = std::min(count, steps.size());
  std::vector<Bar> leaves{first};
  leaves.reserve(count + 1);
  for (std::size_t i = 0; i < count; ++i) {
    // The part of split i sits at index i + 1, so a `from` of -1 reaches the first rectangle.
    Remove(leaves[static_cast<std::size_t>(steps[i].from + 1)], steps[i].part);
    leaves.push_back(steps[i].part);
  }
  return leaves;
}

// The grower's counts and regions are not reset after a run, so each call makes a fresh one.
SplitTree GrowTree(const FillTable& table, std::size_t byteLimit) {
  return Grower(table).Grow(byteLimit);
}

}  // namespace mosslet::encoders::budget
