// Repeated blocks on grids of a few sizes, each dividing the one before.

#include "encoders/small/tiles.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace mosslet::encoders::detail {

namespace {

// A block is pasted only where the cover would start this many rectangles
// in it: a paste costs about what one bar does.
constexpr int kCornersToPaste = 2;

/// Pixels of the block that start a new rectangle: different from the pixel
/// to their left and from the one above (the picture's own neighbours, or
/// none at its edges). Roughly the bars and pixels the cover would spend on
/// the block; a straight edge through it counts for none.
int Corners(const Picture& picture, int x0, int y0, TileSize size) {
  int corners = 0;
  for (int y = y0; y < y0 + size.height; ++y) {
    for (int x = x0; x < x0 + size.width; ++x) {
      const std::uint8_t pixel = picture.At(x, y);
      if ((x == 0 || picture.At(x - 1, y) != pixel) && (y == 0 || picture.At(x, y - 1) != pixel)) {
        ++corners;
      }
    }
  }
  return corners;
}

}  // namespace

std::vector<Step> PlanTiles(const Picture& picture, const std::vector<TileSize>& sizes,
                            int screenRight, int screenBottom, Picture& working) {
  working = picture;
  const auto width = static_cast<std::size_t>(picture.width);
  std::vector<std::vector<Step>> levels;
  for (const TileSize size : sizes) {
    std::vector<Step>& steps = levels.emplace_back();
    const int columns = std::min(picture.width, screenRight + 1) / size.width;
    const int rows = std::min(picture.height, screenBottom + 1) / size.height;
    struct Kind {
      int first;  // block index of the drawn one
      std::vector<int> others;
    };
    std::vector<Kind> kinds;
    // Kinds by a hash of their pixels; where two kinds' hashes meet, the
    // later goes to the next free one.
    std::unordered_map<std::uint64_t, std::size_t> index;
    const auto same = [&](int a, int b) {
      for (int dy = 0; dy < size.height; ++dy) {
        const std::uint8_t* lineA =
            working.pixels.data() +
            static_cast<std::size_t>(a / columns * size.height + dy) * width +
            static_cast<std::size_t>(a % columns * size.width);
        const std::uint8_t* lineB =
            working.pixels.data() +
            static_cast<std::size_t>(b / columns * size.height + dy) * width +
            static_cast<std::size_t>(b % columns * size.width);
        if (!std::equal(lineA, lineA + size.width, lineB)) return false;
      }
      return true;
    };
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        std::uint64_t hash = 14695981039346656037u;  // FNV-1a
        bool taken = false;
        for (int y = row * size.height; y < (row + 1) * size.height; ++y) {
          const std::uint8_t* line = working.pixels.data() + static_cast<std::size_t>(y) * width;
          for (int x = column * size.width; x < (column + 1) * size.width; ++x) {
            taken = taken || line[x] == kPasted;
            hash = (hash ^ line[x]) * 1099511628211u;
          }
        }
        if (taken ||
            Corners(picture, column * size.width, row * size.height, size) < kCornersToPaste) {
          continue;
        }
        const int block = row * columns + column;
        for (;; ++hash) {
          const auto [where, added] = index.try_emplace(hash, kinds.size());
          if (added) {
            kinds.push_back({block, {}});
            break;
          }
          if (same(kinds[where->second].first, block)) {
            kinds[where->second].others.push_back(block);
            break;
          }
        }
      }
    }
    const auto corner = [&](int block) {
      return std::pair{static_cast<std::int16_t>(block % columns * size.width),
                       static_cast<std::int16_t>(block / columns * size.height)};
    };
    for (const Kind& kind : kinds) {
      if (kind.others.empty()) continue;
      const auto [x0, y0] = corner(kind.first);
      steps.push_back({Step::Kind::kCopy, 0, x0, y0, static_cast<std::int16_t>(x0 + size.width - 1),
                       static_cast<std::int16_t>(y0 + size.height - 1)});
      for (const int block : kind.others) {
        const auto [x, y] = corner(block);
        steps.push_back({Step::Kind::kPaste, 0, x, y, x, y});
        for (int dy = 0; dy < size.height; ++dy) {
          std::uint8_t* line = working.pixels.data() + static_cast<std::size_t>(y + dy) * width;
          std::fill(line + x, line + x + size.width, kPasted);
        }
      }
    }
  }
  std::vector<Step> steps;
  for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
    steps.insert(steps.end(), level->begin(), level->end());
  }
  return steps;
}

bool PastedEnough(const Picture& working) {
  const auto pasted =
      static_cast<std::size_t>(std::count(working.pixels.begin(), working.pixels.end(), kPasted));
  return 50 * pasted >= working.pixels.size();
}

}  // namespace mosslet::encoders::detail
