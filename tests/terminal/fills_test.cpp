// Flood fill over boxes of many widths, seeded at every column: the fill works
// eight pixels at a time, so a run's ends fall at every place in a word.

#include "terminal/fills.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "terminal/draw_state.h"
#include "terminal/screen.h"

namespace mosslet::terminal {
namespace {

constexpr std::uint8_t kBorder = 4;

/// A fresh 640 x 350 screen with the outline of a box in the border colour:
/// its inside is columns left..right, rows top..bottom (screen coordinates).
Scene BoxScene(int left, int top, int right, int bottom) {
  Scene scene(ScreenMode::kEga350);
  ResetScreen(scene, /*keepDrawingSettings=*/false);
  for (int x = left - 1; x <= right + 1; ++x) {
    scene.surface.Row(top - 1)[x] = kBorder;
    scene.surface.Row(bottom + 1)[x] = kBorder;
  }
  for (int y = top; y <= bottom; ++y) {
    scene.surface.Row(y)[left - 1] = kBorder;
    scene.surface.Row(y)[right + 1] = kBorder;
  }
  return scene;
}

/// The first pixel where two screens differ, or "" when none does.
std::string FirstDifference(const Scene& got, const Scene& want) {
  for (int y = 0; y < want.surface.Height(); ++y) {
    for (int x = 0; x < want.surface.Width(); ++x) {
      if (got.surface.Row(y)[x] != want.surface.Row(y)[x])
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
               std::to_string(got.surface.Row(y)[x]) + ", not " +
               std::to_string(want.surface.Row(y)[x]);
    }
  }
  return "";
}

struct BoxCase {
  int left;   ///< first column inside the box
  int width;  ///< columns inside the box
  unsigned pattern;
};

std::ostream& operator<<(std::ostream& out, const BoxCase& c) {
  return out << c.width << " wide from column " << c.left << ", pattern " << c.pattern;
}

class FloodFillBox : public ::testing::TestWithParam<BoxCase> {};

// A box's inside is painted whole, as a bar of the same pattern paints it,
// from whichever column the fill is seeded at; nothing outside it changes.
TEST_P(FloodFillBox, PaintsTheInsideFromEverySeed) {
  const BoxCase& c = GetParam();
  const int top = 20;
  const int bottom = 26;
  const int right = c.left + c.width - 1;
  Scene want = BoxScene(c.left, top, right, bottom);
  want.state.fill.pattern = c.pattern;
  want.state.fill.colour = 2;
  want.FillRectInView(c.left, top, right, bottom);
  for (int seed = c.left; seed <= right; ++seed) {
    // Of a wide box, the columns near its ends: every place in a word.
    if (seed > c.left + 17 && seed < right - 17) continue;
    Scene scene = BoxScene(c.left, top, right, bottom);
    scene.state.fill.pattern = c.pattern;
    scene.state.fill.colour = 2;
    FloodFill(scene, seed, seed % 2 == 0 ? top : bottom, kBorder);
    ASSERT_EQ(FirstDifference(scene, want), "") << "seeded at column " << seed;
  }
}

// Widths around the eight-pixel words; boxes at the screen's left edge, at
// odd columns and against its right edge. Patterns only where every row of
// the inside has a column the pattern paints.
INSTANTIATE_TEST_SUITE_P(Widths, FloodFillBox,
                         ::testing::Values(BoxCase{1, 1, 1}, BoxCase{1, 2, 1}, BoxCase{5, 7, 1},
                                           BoxCase{5, 8, 1}, BoxCase{5, 9, 1}, BoxCase{8, 15, 1},
                                           BoxCase{8, 16, 1}, BoxCase{3, 17, 1}, BoxCase{13, 63, 1},
                                           BoxCase{13, 64, 1}, BoxCase{11, 65, 1},
                                           BoxCase{1, 638, 1}, BoxCase{620, 19, 1},
                                           BoxCase{3, 23, 9}, BoxCase{6, 40, 3},
                                           BoxCase{1, 638, 12}));

class FloodFillComb : public ::testing::TestWithParam<int> {};

// Teeth of one width side by side, a border column between each two: a fill
// seeded in one tooth paints that tooth alone, though the border columns on
// either side of it and of its neighbours share its eight-pixel words.
TEST_P(FloodFillComb, PaintsOneToothAlone) {
  const int width = GetParam();
  const int top = 30;
  const int bottom = 33;
  const int teeth = 12;
  const auto comb = [&] {
    Scene scene = BoxScene(1, top, teeth * (width + 1) - 1, bottom);
    for (int t = 1; t < teeth; ++t) {
      for (int y = top; y <= bottom; ++y) scene.surface.Row(y)[t * (width + 1)] = kBorder;
    }
    return scene;
  };
  for (int t = 0; t < teeth; ++t) {
    const int left = t * (width + 1) + 1;
    Scene want = comb();
    want.state.fill.colour = 2;
    want.FillRectInView(left, top, left + width - 1, bottom);
    for (int seed = left; seed < left + width; ++seed) {
      Scene scene = comb();
      scene.state.fill.colour = 2;
      FloodFill(scene, seed, top + seed % 4, kBorder);
      ASSERT_EQ(FirstDifference(scene, want), "") << "tooth " << t << ", seeded at " << seed;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, FloodFillComb, ::testing::Values(1, 2, 3, 5, 6, 7, 8, 9));

// The marks of what one fill painted are gone before the next: a second fill
// of the same place, in another colour or another viewport, paints it again.
TEST(FloodFill, FillsAgainWhereTheLastFillPainted) {
  Scene scene = BoxScene(10, 10, 100, 40);
  scene.state.fill.colour = 2;
  FloodFill(scene, 50, 20, kBorder);
  scene.state.fill.colour = 3;
  FloodFill(scene, 50, 20, kBorder);
  scene.state.viewport = {5, 5, 120, 60};
  scene.state.fill.colour = 5;
  FloodFill(scene, 45, 15, kBorder);
  Scene want = BoxScene(10, 10, 100, 40);
  want.state.fill.colour = 5;
  want.FillRectInView(10, 10, 100, 40);
  EXPECT_EQ(FirstDifference(scene, want), "");
}

}  // namespace
}  // namespace mosslet::terminal
