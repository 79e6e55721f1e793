// Shifted pastes: blocks found again elsewhere in the picture by a hash of
// every 8 x 4 window, each repeat grown as far as it stays exact.

#include "encoders/small/shifts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mosslet::encoders::detail {

namespace {

constexpr int kWindowWidth = 8;
constexpr int kWindowHeight = 4;
// A paste grows no longer than this on either side: a longer one finds
// little more to paint and costs its growth.
constexpr int kLongestSide = 128;
constexpr std::uint64_t kAcross = 0x100000001b3ULL;
constexpr std::uint64_t kDown = 0x9e3779b97f4a7c15ULL;

std::uint64_t Power(std::uint64_t base, int exponent) {
  std::uint64_t result = 1;
  for (int i = 0; i < exponent; ++i) result *= base;
  return result;
}

/// Window hashes to the first window of each, open addressing, doubled
/// when half full; a hash of 0 marks an empty slot, so a window's hash of 0
/// is taken as 1.
class FirstWindows {
 public:
  /// The first window entered with this hash; enters `window` when none.
  std::int32_t FirstOf(std::uint64_t hash, std::int32_t window) {
    if (hash == 0) hash = 1;
    if (2 * (count_ + 1) > keys_.size()) Grow();
    std::size_t slot = Find(hash);
    if (keys_[slot] == hash) return values_[slot];
    keys_[slot] = hash;
    values_[slot] = window;
    ++count_;
    return window;
  }

 private:
  [[nodiscard]] std::size_t Find(std::uint64_t hash) const {
    const std::size_t mask = keys_.size() - 1;
    std::size_t slot = static_cast<std::size_t>((hash * 0x9e3779b97f4a7c15ULL) >> (64 - bits_));
    while (keys_[slot] != 0 && keys_[slot] != hash) slot = (slot + 1) & mask;
    return slot;
  }

  void Grow() {
    std::vector<std::uint64_t> keys(std::max<std::size_t>(2 * keys_.size(), 1024), 0);
    std::vector<std::int32_t> values(keys.size(), 0);
    keys.swap(keys_);
    values.swap(values_);
    bits_ = std::countr_zero(keys_.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == 0) continue;
      const std::size_t slot = Find(keys[i]);
      keys_[slot] = keys[i];
      values_[slot] = values[i];
    }
  }

  std::vector<std::uint64_t> keys_;
  std::vector<std::int32_t> values_;
  std::size_t count_ = 0;
  int bits_ = 0;
};

}  // namespace

ShiftedRepeats::ShiftedRepeats(const Picture& picture, int screenRight, int screenBottom)
    : picture_(picture),
      width_(std::min(picture.width, screenRight + 1)),
      height_(std::min(picture.height, screenBottom + 1)),
      corner_(picture.pixels.size(), 0) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t pixel = picture.At(x, y);
      const bool across = (x > 0 && picture.At(x - 1, y) != pixel) ||
                          (x + 1 < picture.width && picture.At(x + 1, y) != pixel);
      const bool down = (y > 0 && picture.At(x, y - 1) != pixel) ||
                        (y + 1 < picture.height && picture.At(x, y + 1) != pixel);
      corner_[Index(x, y)] = static_cast<std::uint8_t>(across && down);
    }
  }
  if (width_ < kWindowWidth || height_ < kWindowHeight) return;
  columns_ = width_ - kWindowWidth + 1;
  rows_ = height_ - kWindowHeight + 1;
  const auto windowCount = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
  earlier_.assign(windowCount, -1);

  // Each row's hashes of its runs of a window's width, then each window's.
  std::vector<std::uint64_t> runs(static_cast<std::size_t>(columns_) *
                                  static_cast<std::size_t>(height_));
  const auto runAt = [&](int x, int y) -> std::uint64_t& {
    return runs[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_) +
                static_cast<std::size_t>(x)];
  };
  const std::uint64_t acrossTop = Power(kAcross, kWindowWidth - 1);
  for (int y = 0; y < height_; ++y) {
    std::uint64_t hash = 0;
    for (int x = 0; x < kWindowWidth; ++x) hash = hash * kAcross + picture_.At(x, y) + 1;
    for (int x = 0;; ++x) {
      runAt(x, y) = hash;
      if (x + 1 >= columns_) break;
      hash = (hash - (picture_.At(x, y) + 1ULL) * acrossTop) * kAcross +
             picture_.At(x + kWindowWidth, y) + 1;
    }
  }
  // Corners per column of a window's height, kept as the window moves down.
  std::vector<int> columnCorners(static_cast<std::size_t>(width_), 0);
  for (int y = 0; y < kWindowHeight; ++y)
    for (int x = 0; x < width_; ++x)
      columnCorners[static_cast<std::size_t>(x)] += corner_[Index(x, y)];
  std::vector<std::uint64_t> windows(static_cast<std::size_t>(columns_), 0);
  for (int x = 0; x < columns_; ++x) {
    for (int y = 0; y < kWindowHeight; ++y)
      windows[static_cast<std::size_t>(x)] =
          windows[static_cast<std::size_t>(x)] * kDown + runAt(x, y);
  }
  const std::uint64_t downTop = Power(kDown, kWindowHeight - 1);
  FirstWindows first;
  for (int y = 0; y < rows_; ++y) {
    int corners = 0;
    for (int x = 0; x < kWindowWidth; ++x) corners += columnCorners[static_cast<std::size_t>(x)];
    for (int x = 0; x < columns_; ++x) {
      if (x > 0) {
        corners += columnCorners[static_cast<std::size_t>(x + kWindowWidth - 1)] -
                   columnCorners[static_cast<std::size_t>(x - 1)];
      }
      if (corners == 0) continue;  // bars draw straight edges well enough
      const std::int32_t window = y * columns_ + x;
      const std::int32_t found = first.FirstOf(windows[static_cast<std::size_t>(x)], window);
      if (found != window) earlier_[static_cast<std::size_t>(window)] = found;
    }
    if (y + 1 >= rows_) break;
    for (int x = 0; x < width_; ++x) {
      columnCorners[static_cast<std::size_t>(x)] +=
          corner_[Index(x, y + kWindowHeight)] - corner_[Index(x, y)];
    }
    for (int x = 0; x < columns_; ++x) {
      std::uint64_t& hash = windows[static_cast<std::size_t>(x)];
      hash = (hash - runAt(x, y) * downTop) * kDown + runAt(x, y + kWindowHeight);
    }
  }
}

std::vector<Step> ShiftedRepeats::Plan(int fewestCorners, bool sideBySide, Picture& working) {
  working = picture_;
  working_ = &working;
  sourced_.assign(picture_.pixels.size(), 0);
  std::vector<Step> steps;
  Box clipboard{-1, -1, -1, -1};
  struct Rejected {
    Box box;
    int dx, dy;
  };
  std::vector<Rejected> rejected;
  for (int y = 0; y < rows_; ++y) {
    std::erase_if(rejected, [&](const Rejected& r) { return r.box.y1 < y; });
    for (int x = 0; x < columns_; ++x) {
      const std::int32_t found =
          earlier_[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_) +
                   static_cast<std::size_t>(x)];
      if (found < 0) continue;
      if (working.pixels[Index(x, y)] == kPasted &&
          working.pixels[Index(x + kWindowWidth - 1, y + kWindowHeight - 1)] == kPasted) {
        continue;  // inside a paste already, most likely
      }
      const int sx = found % columns_;
      const int sy = found / columns_;
      Box target{x, y, x + kWindowWidth - 1, y + kWindowHeight - 1};
      Box source{sx, sy, sx + kWindowWidth - 1, sy + kWindowHeight - 1};
      if (source.Meets(target) || FreshCorners(target) == 0 || Sourced(target) ||
          !Same(source, target)) {
        continue;
      }
      // A window inside a repeat already grown and found too small would
      // grow to the same again.
      const int dx = target.x0 - source.x0;
      const int dy = target.y0 - source.y0;
      if (std::any_of(rejected.begin(), rejected.end(), [&](const Rejected& r) {
            return r.dx == dx && r.dy == dy && r.box.x0 <= target.x0 && target.x1 <= r.box.x1 &&
                   r.box.y0 <= target.y0 && target.y1 <= r.box.y1;
          })) {
        continue;
      }
      Grow(source, target, sideBySide);
      if (FreshCorners(target) < fewestCorners) {
        rejected.push_back({target, dx, dy});
        continue;
      }
      if (source.x0 != clipboard.x0 || source.y0 != clipboard.y0 || source.x1 != clipboard.x1 ||
          source.y1 != clipboard.y1) {
        clipboard = source;
        steps.push_back({Step::Kind::kCopy, 0, static_cast<std::int16_t>(source.x0),
                         static_cast<std::int16_t>(source.y0), static_cast<std::int16_t>(source.x1),
                         static_cast<std::int16_t>(source.y1)});
      }
      steps.push_back({Step::Kind::kPaste, 0, static_cast<std::int16_t>(target.x0),
                       static_cast<std::int16_t>(target.y0), static_cast<std::int16_t>(target.x0),
                       static_cast<std::int16_t>(target.y0)});
      for (int py = target.y0; py <= target.y1; ++py)
        for (int px = target.x0; px <= target.x1; ++px) working.pixels[Index(px, py)] = kPasted;
      for (int py = source.y0; py <= source.y1; ++py)
        for (int px = source.x0; px <= source.x1; ++px) sourced_[Index(px, py)] = 1;
    }
  }
  working_ = nullptr;
  return steps;
}

std::size_t ShiftedRepeats::Index(int x, int y) const {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(picture_.width) +
         static_cast<std::size_t>(x);
}

/// True when the two boxes of one size hold the same colours.
bool ShiftedRepeats::Same(const Box& source, const Box& target) const {
  const auto width = static_cast<std::size_t>(target.x1 - target.x0 + 1);
  for (int dy = 0; dy <= target.y1 - target.y0; ++dy) {
    const std::uint8_t* from = picture_.pixels.data() + Index(source.x0, source.y0 + dy);
    const std::uint8_t* to = picture_.pixels.data() + Index(target.x0, target.y0 + dy);
    // A column's strip is a pixel a row: no call for each.
    if (width == 1 ? *from != *to : !std::equal(from, from + width, to)) return false;
  }
  return true;
}

bool ShiftedRepeats::Sourced(const Box& box) const {
  const auto width = static_cast<std::size_t>(box.x1 - box.x0 + 1);
  for (int y = box.y0; y <= box.y1; ++y) {
    const std::uint8_t* row = sourced_.data() + Index(box.x0, y);
    if (width == 1 ? *row != 0 : std::find(row, row + width, std::uint8_t{1}) != row + width) {
      return true;
    }
  }
  return false;
}

/// Pixels of the box that start a rectangle and no paste puts right yet.
int ShiftedRepeats::FreshCorners(const Box& box) const {
  const auto width = static_cast<std::size_t>(box.x1 - box.x0 + 1);
  int count = 0;
  for (int y = box.y0; y <= box.y1; ++y) {
    const std::uint8_t* corners = corner_.data() + Index(box.x0, y);
    const std::uint8_t* marks = working_->pixels.data() + Index(box.x0, y);
    for (std::size_t i = 0; i < width; ++i) {
      count += corners[i] != 0 && marks[i] != kPasted ? 1 : 0;
    }
  }
  return count;
}

/// Widens both boxes a row or column at a time while they stay inside the
/// usable area, apart, equal, and the target holds no source of an earlier
/// paste: each side in turn, or `sideBySide` each side as far as it goes
/// before the next. A side that cannot grow never can later: its next strip
/// only gets longer.
void ShiftedRepeats::Grow(Box& source, Box& target, bool sideBySide) const {
  const auto widen = [&](std::size_t side) {
    Box s = source;
    Box t = target;
    Box strip{};
    switch (side) {
      case 0:
        --s.y0, --t.y0;
        strip = {t.x0, t.y0, t.x1, t.y0};
        break;
      case 1:
        ++s.y1, ++t.y1;
        strip = {t.x0, t.y1, t.x1, t.y1};
        break;
      case 2:
        --s.x0, --t.x0;
        strip = {t.x0, t.y0, t.x0, t.y1};
        break;
      default:
        ++s.x1, ++t.x1;
        strip = {t.x1, t.y0, t.x1, t.y1};
        break;
    }
    const Box from{strip.x0 - (t.x0 - s.x0), strip.y0 - (t.y0 - s.y0), strip.x1 - (t.x0 - s.x0),
                   strip.y1 - (t.y0 - s.y0)};
    if (t.x1 - t.x0 >= kLongestSide || t.y1 - t.y0 >= kLongestSide ||
        std::min({s.x0, s.y0, t.x0, t.y0}) < 0 || std::max(s.x1, t.x1) >= width_ ||
        std::max(s.y1, t.y1) >= height_ || s.Meets(t) || Sourced(strip) || !Same(from, strip)) {
      return false;
    }
    source = s;
    target = t;
    return true;
  };
  std::array<bool, 4> open{true, true, true, true};
  while (std::find(open.begin(), open.end(), true) != open.end()) {
    for (std::size_t side = 0; side < open.size(); ++side) {
      if (!open[side]) continue;
      open[side] = widen(side);
      while (sideBySide && open[side]) open[side] = widen(side);
    }
  }
}

}  // namespace mosslet::encoders::detail
