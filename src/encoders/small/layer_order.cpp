// The base layer and the order of the others, tried and improved.

#include "encoders/small/layer_order.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "encoders/small/layer_cover.h"

namespace mosslet::encoders::detail {

namespace {

/// After the base layer `byCount[0]`, the layers one by one, each the colour
/// that would start the fewest rectangles of its own, all colours not yet
/// painted being its "don't care": by runs of those colours on a row that
/// hold the colour, a run that lies exactly under one of the row above that
/// holds it too not counted.
std::vector<std::uint8_t> CheapestLayersFirst(const Picture& picture,
                                              const std::vector<std::uint8_t>& byCount) {
  std::vector<std::uint8_t> order{byCount[0]};
  std::uint32_t left = 0;  // colours still to paint, one bit each
  for (std::size_t k = 1; k < byCount.size(); ++k) left |= 1u << byCount[k];
  struct Run {
    int start;
    int end;
    std::uint32_t colours;
  };
  std::vector<Run> above;
  std::vector<Run> here;
  while (left != 0) {
    std::array<std::uint32_t, kSmallColours> cost{};
    above.clear();
    // The last colour left needs no costs.
    for (int y = 0; y < picture.height && std::popcount(left) > 1; ++y) {
      here.clear();
      const std::uint8_t* row = picture.pixels.data() + static_cast<std::size_t>(y) *
                                                            static_cast<std::size_t>(picture.width);
      for (int x = 0; x < picture.width;) {
        if ((left >> row[x] & 1u) == 0) {
          ++x;
          continue;
        }
        Run run{x, x, 0};
        for (; x < picture.width && (left >> row[x] & 1u) != 0; ++x) {
          run.colours |= 1u << row[x];
          run.end = x;
        }
        here.push_back(run);
      }
      std::size_t a = 0;
      for (const Run& run : here) {
        while (a < above.size() && above[a].start < run.start) ++a;
        std::uint32_t fresh = run.colours;
        if (a < above.size() && above[a].start == run.start && above[a].end == run.end) {
          fresh &= ~above[a].colours;
        }
        for (; fresh != 0; fresh &= fresh - 1)
          ++cost[static_cast<std::size_t>(std::countr_zero(fresh))];
      }
      above.swap(here);
    }
    int pick = -1;
    for (std::size_t k = 1; k < byCount.size(); ++k) {
      const int c = byCount[k];
      if ((left >> c & 1u) == 0) continue;
      if (pick < 0 || cost[static_cast<std::size_t>(c)] < cost[static_cast<std::size_t>(pick)])
        pick = c;
    }
    order.push_back(static_cast<std::uint8_t>(pick));
    left &= ~(1u << pick);
  }
  return order;
}

/// The colour of at least half the picture's edge pixels, or -1: the
/// background that shapes stand on, even where a shape is larger than it.
int EdgeColour(const Picture& picture) {
  std::array<std::uint32_t, kSmallColours> counts{};
  std::uint32_t edge = 0;
  const auto count = [&](int x, int y) {
    ++counts[picture.At(x, y)];
    ++edge;
  };
  for (int x = 0; x < picture.width; ++x) {
    count(x, 0);
    if (picture.height > 1) count(x, picture.height - 1);
  }
  for (int y = 1; y + 1 < picture.height; ++y) {
    count(0, y);
    if (picture.width > 1) count(picture.width - 1, y);
  }
  const auto most = std::max_element(counts.begin(), counts.end());
  return 2 * *most >= edge ? static_cast<int>(most - counts.begin()) : -1;
}

/// The others after `base`, from the most frequent down.
std::vector<std::uint8_t> OnBase(std::uint8_t base, const std::vector<std::uint8_t>& byCount) {
  std::vector<std::uint8_t> order{base};
  for (const std::uint8_t c : byCount) {
    if (c != base) order.push_back(c);
  }
  return order;
}

}  // namespace

std::vector<std::vector<std::uint8_t>> LayerOrders(const Picture& picture) {
  std::array<std::uint32_t, kSmallColours> counts{};
  for (const std::uint8_t pixel : picture.pixels) ++counts[pixel];
  std::vector<std::uint8_t> byCount;
  for (int c = 0; c < kSmallColours; ++c) {
    if (counts[static_cast<std::size_t>(c)] != 0) byCount.push_back(static_cast<std::uint8_t>(c));
  }
  std::stable_sort(byCount.begin(), byCount.end(),
                   [&](std::uint8_t a, std::uint8_t b) { return counts[a] > counts[b]; });
  std::vector<std::vector<std::uint8_t>> orders{byCount};
  // The same order twice would cost a second cover for nothing.
  std::vector<std::uint8_t> cheapest = CheapestLayersFirst(picture, byCount);
  if (cheapest != byCount) orders.push_back(std::move(cheapest));
  const int edge = EdgeColour(picture);
  if (edge >= 0 && edge != byCount[0]) {
    orders.push_back(OnBase(static_cast<std::uint8_t>(edge), byCount));
  }
  // Colour 0 as the base pays only where it is about as common as the most
  // frequent colour.
  if (edge != 0 && counts[0] != 0 && byCount[0] != 0 && 2 * counts[0] >= counts[byCount[0]]) {
    orders.push_back(OnBase(0, byCount));
  }
  return orders;
}

void ImproveOrder(const Picture& picture, bool thorough, bool thoroughCover, std::size_t bestBytes,
                  std::vector<std::uint8_t>& order, const KeepIfSmaller& keepIfSmaller) {
  constexpr std::size_t kMostBytesToSearchWide = 60000;
  constexpr int kPasses = 4;
  constexpr std::size_t kReach = 3;
  // A small picture affords the search whatever its file's size.
  if ((!thorough && bestBytes > kMostBytesToSearch) || order.size() < 2) return;
  const bool wide = thorough && bestBytes <= kMostBytesToSearchWide;
  LayerCovers covers(picture, thoroughCover);
  const auto tryOrder = [&](const std::vector<std::uint8_t>& tried) {
    const std::vector<Step> steps = CoverInLayers(picture, tried, covers);
    if (!keepIfSmaller(steps)) return false;
    order = tried;
    return true;
  };
  for (int pass = 0; pass < kPasses + (wide ? 1 : 0); ++pass) {
    const bool widePass = wide && pass == 0;
    bool better = false;
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
      for (std::size_t d = 1; d <= (widePass ? order.size() : kReach) && i + d < order.size();
           ++d) {
        std::vector<std::uint8_t> tried = order;
        std::swap(tried[i], tried[i + d]);
        better = tryOrder(tried) || better;
        if (!widePass || d == 1) continue;
        // Moved down, then up: the layers between shift by one place.
        for (const bool down : {true, false}) {
          tried = order;
          const auto first = tried.begin() + static_cast<std::ptrdiff_t>(i);
          const auto last = first + static_cast<std::ptrdiff_t>(d);
          if (down) {
            std::rotate(first, first + 1, last + 1);
          } else {
            std::rotate(first, last, last + 1);
          }
          better = tryOrder(tried) || better;
        }
      }
    }
    if (!better) break;
  }
}

}  // namespace mosslet::encoders::detail
