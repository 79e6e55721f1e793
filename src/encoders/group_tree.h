#pragma once
// Internal: scan type 4's max tree over a quadrant's candidate areas.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mosslet::encoders::detail {

/// Max tree over the nodes that each hold the largest key of eight pixels, in
/// row-major order; eight children to a node keep it shallow. A pixel's key
/// is its area above its own number, so that the root is at once the largest
/// area and, among equal areas, the last pixel that has it.
class GroupTree {
 public:
  static constexpr std::size_t kFan = 8;
  static constexpr unsigned kPixelBits = 24;  // a quadrant has fewer pixels

  /// The key of pixel `pixel` with `area`; an area of 0 keys as 0, so a pixel
  /// with nothing left never wins a tie.
  static std::uint64_t Key(std::size_t pixel, std::uint32_t area) {
    return area == 0 ? 0 : (static_cast<std::uint64_t>(area) << kPixelBits) | pixel;
  }

  /// Room for trees of up to `nodeCount` nodes, so that no tree moves to
  /// memory not yet touched.
  void Reserve(std::size_t nodeCount) { Shape(nodeCount, false); }

  /// Makes the tree `nodeCount` nodes wide, all 0. The caller writes keys
  /// through Nodes() and then Refresh()es the range it wrote.
  void Resize(std::size_t nodeCount) { Shape(nodeCount, true); }
  [[nodiscard]] std::uint64_t* Nodes() { return levels_[0].data(); }

  /// Gives one node a new key and brings the levels above it up to date,
  /// looking at a group again only where its largest went down.
  void Set(std::size_t node, std::uint64_t key) {
    std::uint64_t oldKey = levels_[0][node];
    if (oldKey == key) return;
    levels_[0][node] = key;
    for (std::size_t level = 1; level < levels_.size(); ++level) {
      node /= kFan;
      const std::uint64_t current = levels_[level][node];
      std::uint64_t updated = 0;
      if (key > current) {
        updated = key;
      } else if (oldKey == current) {
        updated = GroupMax(levels_[level - 1].data() + node * kFan);
      } else {
        break;  // neither the old nor the new key is the group's largest
      }
      if (updated == current) break;  // nothing above changes either
      levels_[level][node] = updated;
      oldKey = current;
      key = updated;
    }
  }

  /// Brings the levels above nodes first..last up to date after the caller
  /// changed them.
  void Refresh(std::size_t first, std::size_t last) {
    for (std::size_t level = 1; level < levels_.size(); ++level) {
      first /= kFan;
      last /= kFan;
      bool changed = false;
      for (std::size_t node = first; node <= last; ++node) {
        const std::uint64_t best = GroupMax(levels_[level - 1].data() + node * kFan);
        changed = changed || levels_[level][node] != best;
        levels_[level][node] = best;
      }
      if (!changed) break;  // nothing above changes either
    }
  }

  /// The largest area of all; 0 when every candidate is gone.
  [[nodiscard]] std::uint32_t MaxArea() const {
    return static_cast<std::uint32_t>(levels_.back()[0] >> kPixelBits);
  }
  /// The last pixel that has the largest area.
  [[nodiscard]] std::size_t LastOfMax() const {
    return static_cast<std::size_t>(levels_.back()[0] & ((std::uint64_t{1} << kPixelBits) - 1));
  }

  /// The first node of at least `least`; MaxArea() must be at least `least`.
  [[nodiscard]] std::size_t FirstAtLeast(std::uint32_t least) const {
    const std::uint64_t key = static_cast<std::uint64_t>(least) << kPixelBits;
    std::size_t node = 0;
    for (std::size_t level = levels_.size() - 1; level-- > 0;) {
      const std::uint64_t* group = levels_[level].data() + node * kFan;
      unsigned hits = 0;
      for (unsigned k = 0; k < kFan; ++k) hits |= static_cast<unsigned>(group[k] >= key) << k;
      node = node * kFan + static_cast<std::size_t>(std::countr_zero(hits));
    }
    return node;
  }

 private:
  void Shape(std::size_t nodeCount, bool resize) {
    std::size_t depth = 0;
    std::size_t count = std::max<std::size_t>(nodeCount, 1);
    for (;;) {
      const std::size_t padded = (count + kFan - 1) / kFan * kFan;
      if (levels_.size() <= depth) levels_.emplace_back();
      if (resize) {
        levels_[depth].assign(padded, 0);
      } else {
        levels_[depth].reserve(padded);
      }
      ++depth;
      if (count == 1) break;
      count = padded / kFan;
    }
    if (resize) levels_.resize(depth);
  }

  // In pairs, so that the comparisons do not wait on one another.
  static std::uint64_t GroupMax(const std::uint64_t* group) {
    static_assert(kFan == 8);
    const std::uint64_t a = std::max(group[0], group[1]);
    const std::uint64_t b = std::max(group[2], group[3]);
    const std::uint64_t c = std::max(group[4], group[5]);
    const std::uint64_t d = std::max(group[6], group[7]);
    return std::max(std::max(a, b), std::max(c, d));
  }

  // levels_[0] are the nodes over the pixels; the last level is the one root.
  std::vector<std::vector<std::uint64_t>> levels_;
};

}  // namespace mosslet::encoders::detail
