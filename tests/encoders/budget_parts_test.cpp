// The byte-budget encoder's parts: the fills' patterns, the error tables
// against a literal sum, the cut's rectangles, and the palette for fills.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "encoders/budget/fills.h"
#include "encoders/budget/measure.h"
#include "encoders/budget/palette.h"
#include "encoders/budget/partition.h"

namespace mosslet::encoders::budget {
namespace {

/// A picture of gentle colour changes with a few sharp edges.
std::vector<Rgb> TestPicture(int width, int height) {
  std::vector<Rgb> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool box = x > width / 3 && x < width / 2 && y > height / 4;
      pixels.push_back({static_cast<std::uint8_t>(box ? 250 : 4 * x % 256),
                        static_cast<std::uint8_t>(box ? 30 : 3 * y % 256),
                        static_cast<std::uint8_t>((x * y) % 200)});
    }
  }
  return pixels;
}

std::array<Linear, 16> StandardColours() {
  std::array<Linear, 16> colours{};
  for (std::size_t i = 0; i < 16; ++i) colours[i] = EgaLinear(kStandardEgaValues[i]);
  return colours;
}

TEST(BudgetFills, EachLevelPaintsFourPixelsMoreOfACell) {
  for (int fill = 0; fill < kFills; ++fill) {
    const FillStyle style = StyleOf(fill);
    int painted = 0;
    for (const std::uint8_t row : style.rows) painted += std::popcount(row);
    if (fill < 16) {
      EXPECT_TRUE(style.solid);
      EXPECT_EQ(style.colour, fill);
    } else {
      EXPECT_FALSE(style.solid);
      EXPECT_GE(style.colour, 1);
      EXPECT_EQ(painted, 4 * (1 + (fill - 16) % kLevels)) << "fill " << fill;
    }
  }
}

struct TableCase {
  int screenX;
  int screenY;
  int cell;
};

class BudgetTable : public ::testing::TestWithParam<TableCase> {};

// The running sums against the errors added up pixel by pixel, for every
// fill, over rectangles of cells at the picture's edges and inside it.
TEST_P(BudgetTable, RectangleErrorsAreTheSumsOfTheirPixels) {
  const TableCase& c = GetParam();
  constexpr int kWidth = 37;
  constexpr int kHeight = 23;
  const ScoreTarget target(TestPicture(kWidth, kHeight), kWidth, kHeight);
  const std::array<Linear, 16> colours = StandardColours();
  const FillTable table(target, colours, c.screenX, c.screenY, c.cell);
  ASSERT_EQ(table.Columns(), (kWidth + c.cell - 1) / c.cell);
  ASSERT_EQ(table.Rows(), (kHeight + c.cell - 1) / c.cell);
  // Each fill's blurred look at each screen phase, as the table must see it.
  for (const int fill : {0, 7, 15, 16, 29, 120, kFills - 1}) {
    const FillStyle style = StyleOf(fill);
    std::array<Linear, 64> tile{};
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        tile[static_cast<std::size_t>(y * 8 + x)] = colours[FillIndexAt(style, x, y)];
    const std::array<Linear, 64> blurred = BlurTile(tile);
    const int rects[][4] = {{0, 0, table.Columns(), table.Rows()},
                            {1, 2, 3, 5},
                            {0, 0, 1, 1},
                            {table.Columns() - 2, table.Rows() - 1, table.Columns(), table.Rows()}};
    for (const auto& r : rects) {
      std::uint64_t sum = 0;
      for (int y = r[1] * c.cell; y < std::min(kHeight, r[3] * c.cell); ++y) {
        for (int x = r[0] * c.cell; x < std::min(kWidth, r[2] * c.cell); ++x) {
          const Lab got = LabOf(
              blurred[static_cast<std::size_t>(((y + c.screenY) & 7) * 8 + ((x + c.screenX) & 7))]);
          sum += static_cast<std::uint32_t>(
              16.0f * DeltaE(target.Labs()[static_cast<std::size_t>(y * kWidth + x)], got));
        }
      }
      EXPECT_NEAR(static_cast<double>(table.Error(fill, r[0], r[1], r[2], r[3])),
                  static_cast<double>(sum), 2.0 + static_cast<double>(sum) * 1e-5)
          << "fill " << fill << " rectangle " << r[0] << "," << r[1] << " " << r[2] << "," << r[3];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Phases, BudgetTable,
                         ::testing::Values(TableCase{0, 0, 1}, TableCase{3, 5, 1},
                                           TableCase{0, 0, 2}, TableCase{13, 7, 2},
                                           TableCase{5, 1, 3}));

// Whatever the price, the cut's bars lie inside the picture and apart, the
// ground's fill is no bar's, and a higher price never takes more bars.
TEST(BudgetPartition, CutsAreApartInsideAndShrinkAsBarsCostMore) {
  constexpr int kWidth = 90;
  constexpr int kHeight = 61;
  const ScoreTarget target(TestPicture(kWidth, kHeight), kWidth, kHeight);
  const FillTable table(target, StandardColours(), 0, 0, 1);
  const Partition partition(table);
  const int ground = partition.WholeFill();
  std::size_t before = std::numeric_limits<std::size_t>::max();
  for (const double price : {0.5, 10.0, 300.0, 1e4, 1e6, 1e12}) {
    const std::vector<Bar> cut = partition.Cut(price, ground);
    std::vector<int> cover(static_cast<std::size_t>(kWidth * kHeight), 0);
    for (const Bar& bar : cut) {
      EXPECT_NE(bar.fill, ground);
      ASSERT_TRUE(bar.x0 >= 0 && bar.y0 >= 0 && bar.x1 <= kWidth && bar.y1 <= kHeight &&
                  bar.x0 < bar.x1 && bar.y0 < bar.y1);
      for (int y = bar.y0; y < bar.y1; ++y)
        for (int x = bar.x0; x < bar.x1; ++x) ++cover[static_cast<std::size_t>(y * kWidth + x)];
    }
    EXPECT_LE(*std::max_element(cover.begin(), cover.end()), 1) << "price " << price;
    EXPECT_LE(cut.size(), before) << "price " << price;
    before = cut.size();
  }
  EXPECT_TRUE(partition.Cut(1e12, ground).empty());
}

/// The cut's error plus its price: the bars painted in their order, each
/// after the one it lies on, the rest the ground.
double Weighed(const FillTable& table, const std::vector<Bar>& cut, int ground, double price) {
  std::vector<int> fills(static_cast<std::size_t>(table.Columns() * table.Rows()), ground);
  for (const Bar& bar : cut) {
    for (int y = bar.y0; y < bar.y1; ++y)
      for (int x = bar.x0; x < bar.x1; ++x)
        fills[static_cast<std::size_t>(y * table.Columns() + x)] = bar.fill;
  }
  double error = price * static_cast<double>(cut.size());
  for (int y = 0; y < table.Rows(); ++y)
    for (int x = 0; x < table.Columns(); ++x)
      error +=
          table.Error(fills[static_cast<std::size_t>(y * table.Columns() + x)], x, y, x + 1, y + 1);
  return error;
}

// A large square of one colour with a few dots of another on it: with the
// square's fill among the grounds, bars may lie on a bar of it instead of
// cutting around it. Each such bar lies inside the one under it, which comes
// first, and the cut is never worse than the ground's alone, better where
// the bars are dear.
TEST(BudgetPartition, BarsLieOnALaidGroundInsteadOfCuttingAroundIt) {
  constexpr int kWidth = 64;
  constexpr int kHeight = 48;
  const auto inDot = [](int x, int y) {
    for (const auto& [dx, dy] : {std::pair{20, 20}, std::pair{41, 15}, std::pair{30, 33}})
      if (x >= dx && x < dx + 3 && y >= dy && y < dy + 3) return true;
    return false;
  };
  std::vector<Rgb> pixels;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool square = x >= 8 && x < 56 && y >= 8 && y < 40;
      pixels.push_back(EgaRgb(kStandardEgaValues[inDot(x, y) ? 4 : square ? 14 : 1]));
    }
  }
  const ScoreTarget target(pixels, kWidth, kHeight);
  const FillTable table(target, StandardColours(), 0, 0, 1);
  const Partition partition(table);
  const std::vector<int> grounds{1, 14};
  for (const double price : {100.0, 2000.0, 1e5}) {
    const std::vector<Bar> plain = partition.Cut(price, grounds[0]);
    const std::vector<Bar> laid = partition.Cut(price, grounds);
    for (std::size_t i = 0; i < laid.size(); ++i) {
      const Bar& bar = laid[i];
      if (bar.under < 0) continue;
      ASSERT_LT(static_cast<std::size_t>(bar.under), i);
      const Bar& under = laid[static_cast<std::size_t>(bar.under)];
      EXPECT_TRUE(bar.x0 >= under.x0 && bar.y0 >= under.y0 && bar.x1 <= under.x1 &&
                  bar.y1 <= under.y1);
    }
    const double weighedPlain = Weighed(table, plain, grounds[0], price);
    const double weighedLaid = Weighed(table, laid, grounds[0], price);
    EXPECT_LE(weighedLaid, weighedPlain + 1e-6) << "price " << price;
    if (price > 1e4) {
      EXPECT_LT(weighedLaid, weighedPlain) << "price " << price;
    }
  }
}

TEST(BudgetPalette, SixteenDistinctColoursAroundDistinctGrounds) {
  for (const auto& size : {std::pair{1, 1}, std::pair{64, 40}}) {
    const ScoreTarget target(TestPicture(size.first, size.second), size.first, size.second);
    const std::vector<std::array<std::uint8_t, 16>> palettes = ChooseFillPalettes(target, 2);
    ASSERT_EQ(palettes.size(), 2u);
    EXPECT_NE(palettes[0][0], palettes[1][0]);
    for (const auto& values : palettes) {
      EXPECT_EQ(std::set<std::uint8_t>(values.begin(), values.end()).size(), 16u);
      for (const std::uint8_t value : values) EXPECT_LT(value, 64);
    }
  }
}

}  // namespace
}  // namespace mosslet::encoders::budget
