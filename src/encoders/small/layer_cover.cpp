// Layers covered by bars and single pixels.

#include "encoders/small/layer_cover.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <queue>
#include <tuple>

namespace mosslet::encoders::detail {

namespace {

// A rectangle search gives up this many rows after its best height.
constexpr int kSearchRowsPastBest = 48;

/// How many of a layer's bars paint each of its pixels, 0 to 255 in eight
/// bit planes, a word of 64 pixels at a time, and which were counted past
/// 255. Bars widened as far as they go overlap less than that on any screen.
class PaintCounts {
 public:
  explicit PaintCounts(const BitRows& must)
      : must_(must),
        planes_(8, BitRows(must.Words() * 64, must.Rows())),
        over_(must.Words() * 64, must.Rows()) {}

  void Add(const Step& bar) {
    ForWords(bar, [&](int y, int index, std::uint64_t mask) {
      std::uint64_t carry = mask;
      for (BitRows& plane : planes_) {
        std::uint64_t& word = plane.Word(y, index);
        const std::uint64_t next = word & carry;
        word ^= carry;
        carry = next;
      }
      over_.Word(y, index) |= carry;
      return true;
    });
  }

  /// Pixels counted past 255 keep their count.
  void Remove(const Step& bar) {
    ForWords(bar, [&](int y, int index, std::uint64_t mask) {
      std::uint64_t borrow = mask & ~over_.Word(y, index);
      for (BitRows& plane : planes_) {
        std::uint64_t& word = plane.Word(y, index);
        const std::uint64_t next = ~word & borrow;
        word ^= borrow;
        borrow = next;
      }
      return true;
    });
  }

  /// The bar's pixels that it alone paints, counted up to 2 (2 as well when
  /// it paints a pixel counted past 255, whose count is not known), and where
  /// the first is.
  int Alone(const Step& bar, int& x, int& y) {
    int alone = 0;
    ForWords(bar, [&](int row, int index, std::uint64_t mask) {
      if ((over_.Word(row, index) & mask) != 0) {
        alone = 2;
        return false;
      }
      std::uint64_t ones = mask & planes_[0].Word(row, index);
      for (std::size_t p = 1; p < planes_.size(); ++p) ones &= ~planes_[p].Word(row, index);
      if (ones == 0) return true;
      if (alone == 0) {
        x = index * 64 + std::countr_zero(ones);
        y = row;
      }
      alone += Ones(ones);
      return alone < 2;
    });
    return std::min(alone, 2);
  }

  /// True when the pixel is counted twice or more.
  [[nodiscard]] bool Twice(int x, int y) {
    const std::uint64_t bit = std::uint64_t{1} << (x % 64);
    std::uint64_t more = over_.Word(y, x / 64);
    for (std::size_t p = 1; p < planes_.size(); ++p) more |= planes_[p].Word(y, x / 64);
    return (more & bit) != 0;
  }

 private:
  /// Calls visit(y, index, mask) for each word of the bar's pixels to paint
  /// while it returns true.
  template <class Visit>
  void ForWords(const Step& bar, Visit visit) {
    for (int y = bar.y0; y <= bar.y1; ++y) {
      for (int index = bar.x0 / 64; index <= bar.x1 / 64; ++index) {
        const std::uint64_t mask = must_.Masked(y, index, bar.x0, bar.x1);
        if (mask != 0 && !visit(y, index, mask)) return;
      }
    }
  }

  const BitRows& must_;
  std::vector<BitRows> planes_;
  BitRows over_;
};

/// Sorts one layer's bars by their corners and keeps each bar once.
void DropRepeatedBars(std::vector<Step>& bars) {
  const auto corners = [](const Step& bar) { return std::tie(bar.y0, bar.x0, bar.y1, bar.x1); };
  std::sort(bars.begin(), bars.end(),
            [&](const Step& a, const Step& b) { return corners(a) < corners(b); });
  bars.erase(std::unique(bars.begin(), bars.end(),
                         [&](const Step& a, const Step& b) { return corners(a) == corners(b); }),
             bars.end());
}

/// A greedy bar may paint over pixels of its own colour that an earlier bar
/// already took, so an earlier bar can end up painting nothing that another
/// does not. Such bars and pixels are dropped, the bars that paint fewest
/// first, and a bar left with one pixel to itself becomes that pixel.
void PruneLayer(const BitRows& must, std::vector<Step>& bars, std::vector<Step>& pixels) {
  // Widened bars often widen into the same one.
  DropRepeatedBars(bars);
  PaintCounts counts(must);
  std::vector<std::pair<int, std::size_t>> order;  // pixels to paint, bar
  order.reserve(bars.size());
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const Step& bar = bars[i];
    counts.Add(bar);
    int area = 0;
    for (int y = bar.y0; y <= bar.y1; ++y) area += must.CountIn(y, bar.x0, bar.x1);
    order.emplace_back(area, i);
  }
  // A single pixel that a bar paints is not needed; the bar counts it.
  std::erase_if(pixels, [&](const Step& pixel) {
    counts.Add(pixel);
    if (!counts.Twice(pixel.x0, pixel.y0)) return false;
    counts.Remove(pixel);
    return true;
  });
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<bool> dropped(bars.size(), false);
  for (const auto& [area, i] : order) {
    int x = 0;
    int y = 0;
    const int alone = counts.Alone(bars[i], x, y);
    if (alone > 1) continue;
    counts.Remove(bars[i]);
    dropped[i] = true;
    if (alone == 1) {
      const Step pixel{Step::Kind::kPixel,           bars[i].colour,
                       static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                       static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
      counts.Add(pixel);
      pixels.push_back(pixel);
    }
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    if (!dropped[i]) bars[kept++] = bars[i];
  }
  bars.resize(kept);
}

/// Widens a bar on each side while the row or column it would take is all
/// open (the layer's own colour, or one a later layer paints over): a larger
/// bar costs the same and may leave others needless.
void GrowBar(BitRows& open, Step& bar) {
  const int width = open.Words() * 64;
  const int height = open.Rows();
  const auto rowOpen = [&](int y) {
    return open.Count(y, bar.x0, bar.x1 - bar.x0 + 1) == bar.x1 - bar.x0 + 1;
  };
  const auto columnOpen = [&](int x) {
    for (int y = bar.y0; y <= bar.y1; ++y) {
      if (open.Count(y, x, 1) == 0) return false;
    }
    return true;
  };
  while (bar.y0 > 0 && rowOpen(bar.y0 - 1)) --bar.y0;
  while (bar.y1 + 1 < height && rowOpen(bar.y1 + 1)) ++bar.y1;
  while (bar.x0 > 0 && columnOpen(bar.x0 - 1)) --bar.x0;
  while (bar.x1 + 1 < width && columnOpen(bar.x1 + 1)) ++bar.x1;
}

/// The steps of one layer: every pixel of `colour`, and any pixel whose
/// colour has its bit in `allowed` (the layers still to come, and pasted
/// pixels) painted over where that saves commands. A greedy search over its
/// rectangles: from the first pixel still to paint, the rectangle of allowed
/// pixels that paints the most such pixels.
std::vector<Step> CoverLayer(const Picture& picture, std::uint8_t colour, std::uint32_t allowed,
                             LayerScratch& scratch) {
  const int width = picture.width;
  const int height = picture.height;
  if (scratch.ofColour.empty()) {
    scratch.ofColour.assign(kSmallColours + 1, BitRows(width, height));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) scratch.ofColour[picture.At(x, y)].Set(x, y);
  }
  BitRows must = scratch.ofColour[colour];
  BitRows open(width, height);  // pixels the layer may paint
  open.Unite(scratch.ofColour, allowed);

  std::vector<Step> bars;
  std::vector<Step> pixels;
  for (int y = 0; y < height; ++y) {
    for (int index = 0; index < must.Words(); ++index) {
      while (must.Word(y, index) != 0) {
        // From the first pixel still to paint, rectangles of allowed pixels
        // through it, one row taller at a time, as wide as every row allows
        // on both sides; the one that paints the most is taken.
        const int x = index * 64 + std::countr_zero(must.Word(y, index));
        int lo = x - open.RunLeft(y, x) + 1;
        int hi = x + open.RunRight(y, x) - 1;
        int gain = must.Count(y, lo, hi - lo + 1);
        int bestGain = gain;
        int bestLo = lo;
        int bestHi = hi;
        int bestH = 1;
        for (int h = 2; y + h - 1 < height; ++h) {
          const int r = y + h - 1;
          const int right = open.RunRight(r, x);
          if (right == 0) break;
          const int rowLo = x - open.RunLeft(r, x) + 1;
          const int rowHi = x + right - 1;
          if (rowLo > lo || rowHi < hi) {
            lo = std::max(lo, rowLo);
            hi = std::min(hi, rowHi);
            gain = 0;
            for (int row = y; row <= r; ++row) gain += must.Count(row, lo, hi - lo + 1);
          } else {
            gain += must.Count(r, lo, hi - lo + 1);
          }
          if (gain > bestGain) {
            bestGain = gain;
            bestLo = lo;
            bestHi = hi;
            bestH = h;
          } else if (h - bestH > kSearchRowsPastBest) {
            break;
          }
        }
        for (int row = y; row < y + bestH; ++row) must.Clear(row, bestLo, bestHi - bestLo + 1);
        const auto y0 = static_cast<std::int16_t>(y);
        if (bestGain == 1) {
          // The one pixel to paint is the first: every other was allowed only.
          const auto x0 = static_cast<std::int16_t>(x);
          pixels.push_back({Step::Kind::kPixel, colour, x0, y0, x0, y0});
        } else {
          bars.push_back({Step::Kind::kBar, colour, static_cast<std::int16_t>(bestLo), y0,
                          static_cast<std::int16_t>(bestHi),
                          static_cast<std::int16_t>(y + bestH - 1)});
        }
      }
    }
  }
  for (Step& bar : bars) GrowBar(open, bar);
  PruneLayer(scratch.ofColour[colour], bars, pixels);
  // The single pixels follow, for the cover to pair with other layers' ones.
  bars.insert(bars.end(), pixels.begin(), pixels.end());
  return bars;
}

/// About what a layer's steps take in the file: a bar 10 characters, a
/// single pixel 6, or less where it shares a patterned line.
std::size_t LayerCost(const std::vector<Step>& steps) {
  std::size_t cost = 0;
  for (const Step& step : steps) cost += step.kind == Step::Kind::kBar ? 10 : 5;
  return cost;
}

/// A cover chosen from the bars of other covers of the same layer (each of
/// which takes its bars in the order its own search met them, all widened as
/// far as they go): the bar that
/// paints the most pixels still to paint first, as long as it paints two or
/// more; what is left, pixel by pixel.
std::vector<Step> CoverFromBars(const BitRows& must, std::uint8_t colour, std::vector<Step> pool) {
  BitRows left = must;
  DropRepeatedBars(pool);
  const auto gainOf = [&](const Step& bar) {
    int gain = 0;
    for (int y = bar.y0; y <= bar.y1; ++y) gain += left.Count(y, bar.x0, bar.x1 - bar.x0 + 1);
    return gain;
  };
  std::priority_queue<std::pair<int, std::size_t>> queue;
  for (std::size_t i = 0; i < pool.size(); ++i) queue.emplace(gainOf(pool[i]), i);
  std::vector<Step> bars;
  while (!queue.empty()) {
    const std::size_t i = queue.top().second;
    queue.pop();
    const int gain = gainOf(pool[i]);
    if (gain < 2) continue;
    if (!queue.empty() && gain < queue.top().first) {
      queue.emplace(gain, i);
      continue;
    }
    const Step& bar = pool[i];
    for (int y = bar.y0; y <= bar.y1; ++y) left.Clear(y, bar.x0, bar.x1 - bar.x0 + 1);
    bars.push_back(bar);
  }
  std::vector<Step> pixels;
  for (int y = 0; y < left.Rows(); ++y) {
    for (int index = 0; index < left.Words(); ++index) {
      std::uint64_t word = left.Word(y, index);
      while (word != 0) {
        const auto x = static_cast<std::int16_t>(index * 64 + std::countr_zero(word));
        word &= word - 1;
        const auto y0 = static_cast<std::int16_t>(y);
        pixels.push_back({Step::Kind::kPixel, colour, x, y0, x, y0});
      }
    }
  }
  PruneLayer(must, bars, pixels);
  bars.insert(bars.end(), pixels.begin(), pixels.end());
  return bars;
}

/// The cheapest of the layer's covers in the orientations given, and of one
/// chosen from all their bars.
std::vector<Step> CoverLayerTurned(const Picture& picture, std::vector<Orientation>& turns,
                                   std::uint8_t colour, std::uint32_t allowed,
                                   LayerScratch& scratch) {
  std::vector<Step> best = CoverLayer(picture, colour, allowed, scratch);
  if (turns.empty()) return best;
  std::vector<Step> pool;
  const auto pick = [&](const std::vector<Step>& steps) {
    for (const Step& step : steps)
      if (step.kind == Step::Kind::kBar) pool.push_back(step);
  };
  pick(best);
  for (Orientation& turn : turns) {
    std::vector<Step> steps = CoverLayer(turn.picture, colour, allowed, turn.scratch);
    for (Step& step : steps) turn.Back(picture, step);
    pick(steps);
    if (LayerCost(steps) < LayerCost(best)) best.swap(steps);
  }
  std::vector<Step> chosen = CoverFromBars(scratch.ofColour[colour], colour, std::move(pool));
  if (LayerCost(chosen) < LayerCost(best)) best.swap(chosen);
  return best;
}

/// The layers still to come from place k of `order` on, pasted pixels among
/// them: what layer k may paint over.
std::uint32_t AllowedFrom(const std::vector<std::uint8_t>& order, std::size_t k) {
  std::uint32_t allowed = 1u << kPasted;
  for (std::size_t j = k; j < order.size(); ++j) allowed |= 1u << order[j];
  return allowed;
}

}  // namespace

const std::vector<Step>& LayerCovers::Cover(std::uint8_t colour, std::uint32_t allowed) {
  const std::uint64_t key = std::uint64_t{colour} << 32 | allowed;
  auto found = cache_.find(key);
  if (found != cache_.end()) return found->second;
  if (thorough_ && turns_.empty()) {
    for (int t = 1; t < 8; ++t) turns_.emplace_back(picture_, t);
  }
  return cache_.emplace(key, CoverLayerTurned(picture_, turns_, colour, allowed, scratch_))
      .first->second;
}

/// Covers the picture in layers of the colours in `order` (each present
/// colour once, the first the base layer), from `covers` of that picture.
std::vector<Step> CoverInLayers(const Picture& picture, const std::vector<std::uint8_t>& order,
                                LayerCovers& covers, Pairing pairing) {
  std::vector<Step> steps;
  if (order.empty()) return steps;
  if (order[0] != 0) {
    steps.push_back({Step::Kind::kBar, order[0], 0, 0, static_cast<std::int16_t>(picture.width - 1),
                     static_cast<std::int16_t>(picture.height - 1)});
  }
  std::vector<Step> pixels;  // every layer's single pixels, paired at the end
  for (std::size_t k = 1; k < order.size(); ++k) {
    for (const Step& step : covers.Cover(order[k], AllowedFrom(order, k)))
      (step.kind == Step::Kind::kPixel ? pixels : steps).push_back(step);
  }
  // Lines of more pixels leave fewer pairs and triples, which share their
  // patterns more often; a thorough cover is tried with them too.
  PairPixels(std::move(pixels), steps, covers.Thorough() ? 8 : 4, pairing);
  return steps;
}

/// The same, for one cover of a picture.
std::vector<Step> CoverInLayers(const Picture& picture, const std::vector<std::uint8_t>& order,
                                bool thorough, Pairing pairing) {
  LayerCovers covers(picture, thorough);
  return CoverInLayers(picture, order, covers, pairing);
}

}  // namespace mosslet::encoders::detail
