// Shifted pastes: blocks found again elsewhere in the picture by a hash of
// every 16 x 8 window, each repeat grown as far as it stays exact.

#include "encoders/small_shifts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace mosslet::encoders::detail {

namespace {

// A repeat smaller than this window in either direction is never found, since growing starts only
// from a whole window that matches.
constexpr int kWindowWidth = 16;
constexpr int kWindowHeight = 8;
// A paste grows no longer than this on either side: a longer one finds
// little more to paint and costs its growth.
constexpr int kLongestSide = 128;
// Both hashes wrap modulo 2^64. Unsigned arithmetic makes that well defined, and taking a leading
// term off later is still exact under the same wrap.
constexpr std::uint64_t kAcross = 0x100000001b3ULL;
constexpr std::uint64_t kDown = 0x9e3779b97f4a7c15ULL;

/// A rectangle of the picture, corners included.
struct Box {
  int x0, y0, x1, y1;
  [[nodiscard]] bool Meets(const Box& other) const {
    return x0 <= other.x1 && other.x0 <= x1 && y0 <= other.y1 && other.y0 <= y1;
  }
};

std::uint64_t Power(std::uint64_t base, int exponent) {
  std::uint64_t result = 1;
  for (int i = 0; i < exponent; ++i) result *= base;
  return result;
}

// Plans in one pass over the windows, top to bottom and left to right. Each window's hash is
// looked up among the earlier ones, a hit is checked pixel by pixel and grown, and an accepted
// pair marks working_ and sourced_, which decide what later windows may do.
class Planner {
 public:
  Planner(const Picture& picture, int width, int height, int fewestCorners, Picture& working)
      : picture_(picture),
        width_(width),
        height_(height),
        fewestCorners_(fewestCorners),
        working_(working),
        sourced_(picture.pixels.size(), 0),
        corner_(picture.pixels.size(), 0) {
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const std::uint8_t pixel = picture.At(x, y);
        // A corner differs from at least one neighbour beside it and at least one above or below.
        // A pixel along a straight vertical edge has only the first, so it scores 0. The whole
        // picture is scanned, so pixels just outside the usable area still count as neighbours.
        const bool across = (x > 0 && picture.At(x - 1, y) != pixel) ||
                            (x + 1 < picture.width && picture.At(x + 1, y) != pixel);
        const bool down = (y > 0 && picture.At(x, y - 1) != pixel) ||
                          (y + 1 < picture.height && picture.At(x, y + 1) != pixel);
        corner_[Index(x, y)] = static_cast<std::uint8_t>(across && down);
      }
    }
  }

  // Needs a usable area of at least one window, or columns and rows would not be positive;
  // PlanShiftedPastes checks this first.
  std::vector<Step> Plan() {
    const int columns = width_ - kWindowWidth + 1;
    const int rows = height_ - kWindowHeight + 1;
    // Each row's hashes of its 16-pixel runs, then each window's of its 8.
    std::vector<std::uint64_t> runs(static_cast<std::size_t>(columns) *
                                    static_cast<std::size_t>(height_));
    // The weight of a run's leftmost pixel, which has been multiplied 15 times once all 16 are in.
    const std::uint64_t acrossTop = Power(kAcross, kWindowWidth - 1);
    for (int y = 0; y < height_; ++y) {
      std::uint64_t hash = 0;
      for (int x = 0; x < kWindowWidth; ++x) hash = hash * kAcross + picture_.At(x, y) + 1;
      for (int x = 0;; ++x) {
        runs[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
             static_cast<std::size_t>(x)] = hash;
        // Stop before rolling on: at the last column, x + kWindowWidth equals width_, one past the
        // usable area.
        if (x + 1 >= columns) break;
        // Takes off the leaving pixel at its full weight, shifts the rest up and adds the entering
        // one. The + 1 must match the one in the first run's hash, or the rolled value would drift
        // from a freshly computed one.
        hash = (hash - (picture_.At(x, y) + 1ULL) * acrossTop) * kAcross +
               picture_.At(x + kWindowWidth, y) + 1;
      }
    }
    const auto run = [&](int x, int y) {
      return runs[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
                  static_cast<std::size_t>(x)];
    };
    // Corners per column of a window's height, kept as the window moves down.
    std::vector<int> columnCorners(static_cast<std::size_t>(width_), 0);
    for (int y = 0; y < kWindowHeight; ++y)
      for (int x = 0; x < width_; ++x)
        columnCorners[static_cast<std::size_t>(x)] += corner_[Index(x, y)];
    std::vector<std::uint64_t> windows(static_cast<std::size_t>(columns), 0);
    for (int x = 0; x < columns; ++x) {
      for (int y = 0; y < kWindowHeight; ++y)
        windows[static_cast<std::size_t>(x)] =
            windows[static_cast<std::size_t>(x)] * kDown + run(x, y);
    }
    const std::uint64_t downTop = Power(kDown, kWindowHeight - 1);

    // Holds the earliest window with each hash, packed as y * columns + x. With 305 columns, the
    // window at (10, 2) is stored as 620, and 620 % 305 gives 10 and 620 / 305 gives 2.
    std::unordered_map<std::uint64_t, std::int32_t> first;
    std::vector<Step> steps;
    // No real box has these corners, so the first paste is always preceded by a copy.
    Box clipboard{-1, -1, -1, -1};
    struct Rejected {
      Box box;
      int dx, dy;
    };
    std::vector<Rejected> rejected;
    for (int y = 0; y < rows; ++y) {
      int corners = 0;
      for (int x = 0; x < kWindowWidth; ++x) corners += columnCorners[static_cast<std::size_t>(x)];
      for (int x = 0; x < columns; ++x) {
        if (x > 0) {
          corners += columnCorners[static_cast<std::size_t>(x + kWindowWidth - 1)] -
                     columnCorners[static_cast<std::size_t>(x - 1)];
        }
        // Such windows are skipped before the lookup, so they never become a source's starting
        // window either.
        if (corners == 0) continue;  // bars draw straight edges well enough
        const std::uint64_t hash = windows[static_cast<std::size_t>(x)];
        const auto [found, added] = first.try_emplace(hash, y * columns + x);
        if (added) continue;
        const int sx = found->second % columns;
        const int sy = found->second / columns;
        Box target{x, y, x + kWindowWidth - 1, y + kWindowHeight - 1};
        Box source{sx, sy, sx + kWindowWidth - 1, sy + kWindowHeight - 1};
        // Same is needed because different windows can share a hash. Steps are listed in the order
        // found, so a target over an earlier source would be put right only after the copy that
        // needed it. A source may lie on an earlier target, whose paste is already listed.
        if (source.Meets(target) || !Same(source, target) || Sourced(target) ||
            FreshCorners(target) == 0) {
          continue;
        }
        // A window inside a repeat already grown and found too small would
        // grow to the same again.
        const int dx = target.x0 - source.x0;
        const int dy = target.y0 - source.y0;
        // Windows are visited downwards, so a box that ends above this row can hold no later
        // window.
        std::erase_if(rejected, [&](const Rejected& r) { return r.box.y1 < y; });
        if (std::any_of(rejected.begin(), rejected.end(), [&](const Rejected& r) {
              return r.dx == dx && r.dy == dy && r.box.x0 <= target.x0 && target.x1 <= r.box.x1 &&
                     r.box.y0 <= target.y0 && target.y1 <= r.box.y1;
            })) {
          continue;
        }
        // Moves both boxes by the same amounts, so dx and dy still hold afterwards.
        Grow(source, target);
        if (FreshCorners(target) < fewestCorners_) {
          rejected.push_back({target, dx, dy});
          continue;
        }
        // Pastes in a row from the same source share one copy step.
        if (source.x0 != clipboard.x0 || source.y0 != clipboard.y0 || source.x1 != clipboard.x1 ||
            source.y1 != clipboard.y1) {
          clipboard = source;
          steps.push_back({Step::Kind::kCopy, 0, static_cast<std::int16_t>(source.x0),
                           static_cast<std::int16_t>(source.y0),
                           static_cast<std::int16_t>(source.x1),
                           static_cast<std::int16_t>(source.y1)});
        }
        // Only the target's top left is given, in both corner pairs; the size is that of the box
        // last copied.
        steps.push_back({Step::Kind::kPaste, 0, static_cast<std::int16_t>(target.x0),
                         static_cast<std::int16_t>(target.y0), static_cast<std::int16_t>(target.x0),
                         static_cast<std::int16_t>(target.y0)});
        // Marked pixels no longer count as fresh, so windows wholly inside this target are passed
        // over from here on.
        for (int py = target.y0; py <= target.y1; ++py)
          for (int px = target.x0; px <= target.x1; ++px) working_.pixels[Index(px, py)] = kPasted;
        for (int py = source.y0; py <= source.y1; ++py)
          for (int px = source.x0; px <= source.x1; ++px) sourced_[Index(px, py)] = 1;
      }
      // On the last row, y + kWindowHeight equals height_, so rolling further would read past the
      // runs.
      if (y + 1 >= rows) break;
      for (int x = 0; x < width_; ++x) {
        columnCorners[static_cast<std::size_t>(x)] +=
            corner_[Index(x, y + kWindowHeight)] - corner_[Index(x, y)];
      }
      for (int x = 0; x < columns; ++x) {
        std::uint64_t& window = windows[static_cast<std::size_t>(x)];
        // Rolls down as the runs roll across, but with no + 1, because whole run hashes are the
        // terms here.
        window = (window - run(x, y) * downTop) * kDown + run(x, y + kWindowHeight);
      }
    }
    return steps;
  }

 private:
  // The stride is the full picture width, not width_, while runs is laid out by columns; the two
  // must not be mixed.
  [[nodiscard]] std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(picture_.width) +
           static_cast<std::size_t>(x);
  }

  /// True when the two boxes of one size hold the same colours.
  [[nodiscard]] bool Same(const Box& source, const Box& target) const {
    for (int dy = 0; dy <= target.y1 - target.y0; ++dy) {
      for (int dx = 0; dx <= target.x1 - target.x0; ++dx) {
        if (picture_.At(source.x0 + dx, source.y0 + dy) !=
            picture_.At(target.x0 + dx, target.y0 + dy)) {
          return false;
        }
      }
    }
    return true;
  }

  [[nodiscard]] bool Sourced(const Box& box) const {
    for (int y = box.y0; y <= box.y1; ++y)
      for (int x = box.x0; x <= box.x1; ++x)
        if (sourced_[Index(x, y)] != 0) return true;
    return false;
  }

  /// Pixels of the box that start a rectangle and no paste puts right yet.
  [[nodiscard]] int FreshCorners(const Box& box) const {
    int count = 0;
    for (int y = box.y0; y <= box.y1; ++y) {
      for (int x = box.x0; x <= box.x1; ++x) {
        const std::size_t at = Index(x, y);
        count += corner_[at] != 0 && working_.pixels[at] != kPasted ? 1 : 0;
      }
    }
    return count;
  }

  /// Widens both boxes a row or column at a time, each side in turn, while
  /// they stay inside the usable area, apart, equal, and the target holds no
  /// source of an earlier paste.
  void Grow(Box& source, Box& target) const {
    // Ends after a round in which no side could move. Each success adds a row or column, and the
    // size limit bounds how many there can be.
    for (bool grew = true; grew;) {
      grew = false;
      for (int side = 0; side < 4; ++side) {
        Box s = source;
        Box t = target;
        // The target's newly added row or column. Only this needs checking, as the rest of the box
        // passed before.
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
        // Corners are inclusive, so a difference of 127 is a side of 128 and still allowed, while
        // 128 would be a side of 129.
        if (t.x1 - t.x0 >= kLongestSide || t.y1 - t.y0 >= kLongestSide) continue;
        // The bounds are tested first, so that Sourced and Same never index outside the picture.
        if (std::min({s.x0, s.y0, t.x0, t.y0}) < 0 || std::max(s.x1, t.x1) >= width_ ||
            std::max(s.y1, t.y1) >= height_ || s.Meets(t) || Sourced(strip)) {
          continue;
        }
        // The strip moved back onto the source. With t.x0 at 40 and s.x0 at 10, a strip starting
        // at x 40 is compared with pixels from x 10.
        const Box from{strip.x0 - (t.x0 - s.x0), strip.y0 - (t.y0 - s.y0), strip.x1 - (t.x0 - s.x0),
                       strip.y1 - (t.y0 - s.y0)};
        if (!Same(from, strip)) continue;
        source = s;
        target = t;
        grew = true;
      }
    }
  }

  // Held by reference, as is working_, so both pictures must outlive the planner.
  const Picture& picture_;
  int width_;
  int height_;
  int fewestCorners_;
  Picture& working_;
  std::vector<std::uint8_t> sourced_;  // pixels some paste copies from
  std::vector<std::uint8_t> corner_;   // differs from the pixel to its left and the one above
};

}  // namespace

std::vector<Step> PlanShiftedPastes(const Picture& picture, int screenRight, int screenBottom,
                                    int fewestCorners, Picture& working) {
  // Done before the size check, so the caller gets a full copy even when no paste is planned. The
  // planner also relies on its pixels having the same layout as the picture's.
  working = picture;
  // The screen limits are the last usable coordinates, so a screenRight of 319 allows 320 columns.
  const int width = std::min(picture.width, screenRight + 1);
  const int height = std::min(picture.height, screenBottom + 1);
  if (width < kWindowWidth || height < kWindowHeight) return {};
  return Planner(picture, width, height, fewestCorners, working).Plan();
}

}  // namespace mosslet::encoders::detail
