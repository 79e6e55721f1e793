// The repeated-cell stage of the smallest-file encoder: its copies and pastes,
// drawn after layers that left every pixel it marks as pasted wrong, must
// give the picture, stay inside the screen and keep clipboards small.

#include "encoders/small/matches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "encoders/small/step_canvas.h"

namespace mosslet::encoders::detail {
namespace {

std::uint8_t Bayer(int x, int y) {
  static constexpr std::uint8_t kBayer[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return kBayer[y % 4][x % 4];
}

// A smooth picture of curved bands through a 4 x 4 ordered dither.
std::uint8_t SmoothDither(int x, int y, int width, int height) {
  const double fx = static_cast<double>(x) / width;
  const double fy = static_cast<double>(y) / height;
  const double value = 0.5 + 0.3 * std::sin(4.0 * fx + 3.0 * fy * fy) + 0.15 * std::cos(7.0 * fy);
  const int level = static_cast<int>(value * 15.0 * 16.0) + Bayer(x, y);
  return static_cast<std::uint8_t>(std::clamp(level / 16, 0, 15));
}

// Glyph cells of 8 x 8 in rows, as a menu screen has them.
std::uint8_t Glyphs(int x, int y, int, int) {
  const int cell = (x / 8 * 5 + y / 8 * 3) % 7;
  const int gx = x % 8;
  const int gy = y % 8;
  const bool on = (cell == 0 && gx == 2) || (cell == 1 && gy == 5) || (cell == 2 && gx == gy) ||
                  (cell == 3 && gx + gy == 7) || (cell == 4 && (gx == 1 || gy == 1));
  return on ? static_cast<std::uint8_t>(14 + cell % 2) : std::uint8_t{1};
}

// Every pixel of every 4 x 4 cell alike: nothing repeats.
std::uint8_t Noise(int x, int y, int, int) {
  std::mt19937 random(static_cast<std::uint32_t>(y * 1000 + x));
  return static_cast<std::uint8_t>(random() % 16);
}

// A period of 12 x 4 of two colours, for the smallest pictures and edges.
std::uint8_t Stripes(int x, int y, int, int) {
  return static_cast<std::uint8_t>((x % 12 < 5) != (y % 4 == 1) ? 3 : 9);
}

struct Case {
  const char* name;
  int width;
  int height;
  std::uint8_t (*pixel)(int x, int y, int width, int height);
  int screenRight;  // the screen's last column and row in picture coordinates
  int screenBottom;
  bool mostlyPasted;  // pastes put right over half the picture
  bool edgesPasted;   // and some pixels of its last row and column, cells cut short there
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

const Case kCases[] = {
    {"smooth_dither", 320, 200, SmoothDither, 639, 349, true, false},
    {"smooth_dither_of_odd_size", 318, 203, SmoothDither, 639, 349, true, true},
    {"smooth_dither_past_the_screen", 203, 150, SmoothDither, 130, 97, false, false},
    {"glyphs", 163, 101, Glyphs, 639, 349, true, false},
    {"noise", 64, 48, Noise, 639, 349, false, false},
    {"stripes_of_one_cell_row", 61, 4, Stripes, 639, 349, true, false},
    {"stripes_under_a_cell", 3, 3, Stripes, 639, 349, false, false},
    {"stripes_to_the_screen_edge", 640, 350, Stripes, 639, 349, true, false},
    {"stripes_wholly_off_the_screen", 40, 8, Stripes, -20, -1, false, false},
    {"one_pixel", 1, 1, Stripes, 639, 349, false, false},
};

Picture Draw(const Case& c) {
  Picture picture{c.width, c.height, {}};
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) picture.pixels.push_back(c.pixel(x, y, c.width, c.height));
  return picture;
}

class PlanMatchesTest : public ::testing::TestWithParam<Case> {};

TEST_P(PlanMatchesTest, PastesGiveThePictureOverWhateverTheLayersLeft) {
  const Case& c = GetParam();
  const Picture picture = Draw(c);
  Picture working;
  const std::vector<Step> steps = PlanMatches(picture, c.screenRight, c.screenBottom, working);
  ASSERT_EQ(working.width, picture.width);
  ASSERT_EQ(working.height, picture.height);

  // The layers draw every pixel not marked; the marked ones they may leave
  // in any colour, here a wrong one.
  std::vector<std::uint8_t> screen(picture.pixels.size());
  std::size_t marked = 0;
  for (std::size_t i = 0; i < screen.size(); ++i) {
    if (working.pixels[i] == kPasted) {
      ++marked;
      screen[i] = static_cast<std::uint8_t>((picture.pixels[i] + 7) % 16);
    } else {
      EXPECT_EQ(working.pixels[i], picture.pixels[i]) << "pixel " << i;
      screen[i] = picture.pixels[i];
    }
  }
  const auto inside = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < picture.width && y < picture.height && x <= c.screenRight &&
           y <= c.screenBottom;
  };
  StepCanvas canvas(Picture{picture.width, picture.height, screen});
  int clipWidth = 0;
  int clipHeight = 0;
  std::size_t pastes = 0;
  for (const Step& step : steps) {
    if (step.kind == Step::Kind::kCopy) {
      ASSERT_TRUE(inside(step.x0, step.y0) && inside(step.x1, step.y1));
      clipWidth = step.x1 - step.x0 + 1;
      clipHeight = step.y1 - step.y0 + 1;
      ASSERT_GT(clipWidth, 0);
      ASSERT_GT(clipHeight, 0);
      EXPECT_LE(clipWidth * clipHeight, 65536) << "a clipboard larger than the terminal keeps";
    } else {
      ASSERT_EQ(step.kind, Step::Kind::kPaste) << "only copies and pastes";
      ASSERT_TRUE(inside(step.x0, step.y0) &&
                  inside(step.x0 + clipWidth - 1, step.y0 + clipHeight - 1))
          << "paste at " << step.x0 << "," << step.y0;
      ++pastes;
    }
    ASSERT_TRUE(canvas.Draw(step)) << "a paste before any copy";
  }
  EXPECT_TRUE(canvas.Pixels() == picture.pixels) << "the pastes do not give the picture";
  if (c.mostlyPasted) {
    EXPECT_GT(2 * marked, picture.pixels.size());
    // Rectangles of several cells, not only cell by cell.
    EXPECT_GT(2 * marked, 3 * 16 * pastes);
  }
  if (c.edgesPasted) {
    const int right = std::min(c.width, c.screenRight + 1) - 1;
    const int bottom = std::min(c.height, c.screenBottom + 1) - 1;
    bool lastRow = false;
    bool lastColumn = false;
    for (int x = 0; x <= right; ++x) lastRow = lastRow || working.At(x, bottom) == kPasted;
    for (int y = 0; y <= bottom; ++y) lastColumn = lastColumn || working.At(right, y) == kPasted;
    EXPECT_TRUE(lastRow && lastColumn);
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, PlanMatchesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           return std::string(param.param.name);
                         });

// The bound on what blocks can paste: whole cells inside the screen whose
// pixels another cell repeats.
TEST(RepeatedCellPixels, CountsWholeCellsThatRepeatInsideTheScreen) {
  const auto picture = [](int width, int height, std::uint8_t (*pixel)(int, int, int, int)) {
    return Draw(Case{"", width, height, pixel, 639, 349, false, false});
  };
  // Rows of period 12 x 4: three kinds of cell, each 5 times in 15 columns.
  EXPECT_EQ(RepeatedCellPixels(picture(60, 4, Stripes), 639, 349), 15u * 16u);
  // The last two columns, cut short, and the cells past the screen's edge
  // do not count; a kind left alone inside the screen does not either.
  EXPECT_EQ(RepeatedCellPixels(picture(62, 6, Stripes), 639, 349), 15u * 16u);
  EXPECT_EQ(RepeatedCellPixels(picture(60, 4, Stripes), 15, 349), 2u * 16u);
  EXPECT_EQ(RepeatedCellPixels(picture(60, 4, Stripes), 11, 349), 0u);
  EXPECT_EQ(RepeatedCellPixels(picture(64, 48, Noise), 639, 349), 0u);
  EXPECT_EQ(RepeatedCellPixels(picture(3, 3, Stripes), 639, 349), 0u);
}

}  // namespace
}  // namespace mosslet::encoders::detail
