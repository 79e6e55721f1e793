/*
 * Numbers the fills a bar can take and works out their error over the picture. StyleOf turns a
 * fill number into a colour and an 8 x 8 bit pattern; the table's constructor blurs one such tile
 * per fill, compares it with the blurred source pixel by pixel, and folds the errors into running
 * sums. BestFill then reads four corners of those sums and never goes back to pixels.
 */
#include "encoders/budget/fills.h"

#include <cmath>
#include <cstddef>

namespace mosslet::encoders::budget {

namespace {

// Thresholds holding each of 0 to 63 once, so the cut-off 4 * level paints exactly that many
// pixels, and a higher level keeps every pixel of a lower one.
constexpr std::array<std::uint8_t, 64> kBayer = {
    0,  32, 8,  40, 2,  34, 10, 42, 48, 16, 56, 24, 50, 18, 58, 26, 12, 44, 4,  36, 14, 46,
    6,  38, 60, 28, 52, 20, 62, 30, 54, 22, 3,  35, 11, 43, 1,  33, 9,  41, 51, 19, 59, 27,
    49, 17, 57, 25, 15, 47, 7,  39, 13, 45, 5,  37, 63, 31, 55, 23, 61, 29, 53, 21};

}  // namespace

FillStyle StyleOf(int fill) {
  FillStyle style;
  if (fill < 16) {
    style.colour = static_cast<std::uint8_t>(fill);
    return style;
  }
  // Undoes the numbering 16 + (colour - 1) * kLevels + (level - 1): fill 47 is 31 past the solids,
  // so colour 1 + 31 / 15 = 3 at level 1 + 31 % 15 = 2.
  const int colour = 1 + (fill - 16) / kLevels;
  const int level = 1 + (fill - 16) % kLevels;
  style.colour = static_cast<std::uint8_t>(colour);
  style.solid = false;
  for (int y = 0; y < 8; ++y) {
    std::uint8_t row = 0;
    for (int x = 0; x < 8; ++x) {
      if (kBayer[static_cast<std::size_t>(y * 8 + x)] < 4 * level) {
        row = static_cast<std::uint8_t>(row | (0x80u >> x));
      }
    }
    style.rows[static_cast<std::size_t>(y)] = row;
  }
  return style;
}

// Cell counts round up: 10 pixels in cells of 4 give 3 columns, the last only 2 pixels wide.
FillTable::FillTable(const ScoreTarget& target, const std::array<Linear, 16>& palette, int screenX,
                     int screenY, int cell)
    : columns_((target.Width() + cell - 1) / cell),
      rows_((target.Height() + cell - 1) / cell),
      cell_(cell) {
  // Each fill's blurred picture, by screen phase.
  std::vector<std::array<Lab, 64>> tiles(kFills);
  for (int fill = 0; fill < kFills; ++fill) {
    const FillStyle style = StyleOf(fill);
    std::array<Linear, 64> tile{};
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        tile[static_cast<std::size_t>(y * 8 + x)] = palette[FillIndexAt(style, x, y)];
    const std::array<Linear, 64> blurred = BlurTile(tile);
    for (std::size_t i = 0; i < 64; ++i)
      tiles[static_cast<std::size_t>(fill)][i] = LabOf(blurred[i]);
  }
  // Row 0 and column 0 stay zero, so rectangles at the top or left edge need no special case.
  const auto stride = static_cast<std::size_t>(columns_ + 1);
  sums_.assign(stride * static_cast<std::size_t>(rows_ + 1) * kFills, 0);
  std::vector<std::uint32_t> cellSums(static_cast<std::size_t>(columns_) * kFills);
  const std::vector<Lab>& labs = target.Labs();
  const int width = target.Width();
  for (int row = 0; row < rows_; ++row) {
    std::fill(cellSums.begin(), cellSums.end(), 0);
    for (int y = row * cell; y < std::min(target.Height(), (row + 1) * cell); ++y) {
      const int phaseY = (y + screenY) & 7;
      for (int x = 0; x < width; ++x) {
        const Lab& want = labs[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)];
        // The phase counts from the screen's origin: with screenX 3, pixel 6 falls on pattern
        // column (6 + 3) & 7 = 1.
        const auto phase = static_cast<std::size_t>(phaseY * 8 + ((x + screenX) & 7));
        std::uint32_t* out = cellSums.data() + static_cast<std::size_t>(x / cell) * kFills;
        for (int fill = 0; fill < kFills; ++fill) {
          const Lab& got = tiles[static_cast<std::size_t>(fill)][phase];
          const float dl = want.l - got.l;
          const float da = want.a - got.a;
          const float db = want.b - got.b;
          // Cut down, not rounded: every fill loses the same on average.
          out[fill] += static_cast<std::uint32_t>(16.0f * std::sqrt(dl * dl + da * da + db * db));
        }
      }
    }
    // Running sums: this row of cells on top of the row above.
    for (int column = 0; column < columns_; ++column) {
      std::uint32_t* here = sums_.data() + (static_cast<std::size_t>(row + 1) * stride +
                                            static_cast<std::size_t>(column + 1)) *
                                               kFills;
      const std::uint32_t* left = here - kFills;
      const std::uint32_t* up = here - stride * kFills;
      const std::uint32_t* diagonal = up - kFills;
      const std::uint32_t* own = cellSums.data() + static_cast<std::size_t>(column) * kFills;
      for (int fill = 0; fill < kFills; ++fill) {
        // Left and up both contain the diagonal's sum, so it comes off once.
        here[fill] = own[fill] + left[fill] + up[fill] - diagonal[fill];
      }
    }
  }
}

FillTable::Best FillTable::BestFill(int x0, int y0, int x1, int y1) const {
  const std::uint32_t* a = At(x1, y1);
  const std::uint32_t* b = At(x0, y1);
  const std::uint32_t* c = At(x1, y0);
  const std::uint32_t* d = At(x0, y0);
  Best best{0, a[0] - b[0] - c[0] + d[0]};
  for (int fill = 1; fill < kFills; ++fill) {
    const std::uint32_t error = a[fill] - b[fill] - c[fill] + d[fill];
    // Strict, so a tie keeps the lower number and a solid fill beats an equal pattern; an empty
    // rectangle gives fill 0 with error 0.
    if (error < best.error) best = {fill, error};
  }
  return best;
}

}  // namespace mosslet::encoders::budget
