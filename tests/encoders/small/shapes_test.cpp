// Single pixels joined into lines for RIPterm 1.54: whatever the pixels,
// the steps must paint the same screen as rip2png draws it, and pixels that
// lie on one line must take fewer steps.

#include "encoders/small/shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "encoders/command_builder.h"
#include "encoders/small/step_writer.h"
#include "platform/graphics_surface.h"
#include "replay/replayer.h"

namespace mosslet::encoders::detail {
namespace {

struct Pixel {
  int x;
  int y;
  std::uint8_t colour;
};

struct JoinCase {
  const char* name;
  std::vector<Pixel> pixels;
  std::size_t mostSteps;  // what the joined steps may number at most
  int screenRight = 639;
  int screenBottom = 349;
};

void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }

std::vector<Pixel> Along(int x, int y, int dx, int dy, int count, std::uint8_t colour) {
  std::vector<Pixel> pixels;
  pixels.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) pixels.push_back({x + i * dx, y + i * dy, colour});
  return pixels;
}

/// The pixels of a solid thin line as rip2png draws it, row by row.
std::vector<Pixel> Drawn(int x0, int y0, int x1, int y1, std::uint8_t colour) {
  replay::Replayer replayer(replay::ScreenMode::kEga350);
  TextLog texts;
  CommandBuilder("|L").Number(x0).Number(y0).Number(x1).Number(y1).SendTo(texts);
  std::string file = "!|=00000001|c01";
  texts.ForEach([&](std::string_view text) { file += text; });
  EXPECT_TRUE(replayer.ReplayFile(file + "\r\n").Ok());
  std::vector<Pixel> pixels;
  const platform::GraphicsSurface& screen = replayer.Surface();
  for (int y = 0; y < screen.Height(); ++y)
    for (int x = 0; x < screen.Width(); ++x)
      if (screen.Row(y)[x] != 0) pixels.push_back({x, y, colour});
  return pixels;
}

std::vector<Pixel> Joined(std::vector<Pixel> a, const std::vector<Pixel>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

/// The screen rip2png shows for the steps, on a ground of colour 0.
std::vector<std::uint8_t> Replayed(const std::vector<Step>& steps, int width = 640,
                                   int height = 350) {
  platform::GraphicsSurface unused;
  TextLog texts;
  ColourCounts counts{};
  EncodeJob job{unused, 640, 350, 0, 0, texts, counts};
  WriteSteps(steps, job, texts);
  std::string file = "!|*";
  texts.ForEach([&](std::string_view text) { file += text; });
  file += "\r\n";
  replay::Replayer replayer(replay::ScreenMode::kEga350);
  EXPECT_TRUE(replayer.ReplayFile(file).Ok());
  const platform::GraphicsSurface& screen = replayer.Surface();
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < height; ++y)
    pixels.insert(pixels.end(), screen.Row(y), screen.Row(y) + width);
  return pixels;
}

class PixelsAsLines : public ::testing::TestWithParam<JoinCase> {};

TEST_P(PixelsAsLines, PaintTheSamePixelsInFewerSteps) {
  const JoinCase& c = GetParam();
  std::vector<Step> steps;
  for (const Pixel& p : c.pixels) {
    const auto x = static_cast<std::int16_t>(p.x);
    const auto y = static_cast<std::int16_t>(p.y);
    steps.push_back({Step::Kind::kPixel, p.colour, x, y, x, y});
  }
  const std::vector<Step> joined = DrawPixelsAsLines(steps, c.screenRight, c.screenBottom);
  EXPECT_LE(joined.size(), c.mostSteps);
  EXPECT_EQ(Replayed(joined), Replayed(steps));
  for (const Step& step : joined) {
    if (step.kind != Step::Kind::kLine) continue;
    EXPECT_LE(std::max(step.x0, step.x1), c.screenRight);
    EXPECT_LE(std::max(step.y0, step.y1), c.screenBottom);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PixelsAsLines,
    ::testing::Values(JoinCase{"diagonal", Along(10, 10, 1, 1, 9, 4), 1},
                      JoinCase{"rising_diagonal", Along(40, 30, 1, -1, 12, 14), 1},
                      JoinCase{"steep_slope_of_two", Drawn(20, 20, 25, 30, 2), 1},
                      JoinCase{"shallow_slope_of_two", Drawn(60, 80, 80, 70, 7), 1},
                      JoinCase{"two_colours_crossing",
                               Joined(Along(100, 100, 1, 1, 7, 3), Along(106, 100, -1, 1, 3, 12)),
                               4},
                      JoinCase{"two_colours_in_line",
                               Joined(Along(100, 100, 1, 1, 4, 3), Along(104, 104, 1, 1, 4, 12)),
                               2},
                      // A pixel set twice in different colours: the later one shows, so
                      // the pixels keep their order.
                      JoinCase{"pixel_set_twice",
                               Joined(Along(5, 5, 1, 1, 6, 9), std::vector<Pixel>{{7, 7, 1}}), 7},
                      JoinCase{"apart", {{3, 3, 5}, {9, 4, 5}, {3, 20, 5}}, 3},
                      // The line would run past the screen's last column; what is left
                      // on it is still joined.
                      JoinCase{"to_the_screen_edge", Along(630, 10, 1, 1, 10, 6), 5, 635, 349}));

// Ellipses x^2 / a^2 + y^2 / b^2 <= 1 of colour 4 on a ground of colour 9,
// covered as a layer cover would: the ground as one bar, then each row of
// the ellipse as a bar, then a later layer's bar of colour 12 over them.
struct OvalCase {
  const char* name;
  int cx, cy, a, b;
  bool ovalPays;  // an oval and its repairs are cheaper than the rows
  Step later = {Step::Kind::kBar, 12, 0, 0, -1, -1};
};

void PrintTo(const OvalCase& c, std::ostream* os) { *os << c.name; }

class PartsAsOvals : public ::testing::TestWithParam<OvalCase> {};

TEST_P(PartsAsOvals, RepaintThePictureWithTheirRepairs) {
  const OvalCase& c = GetParam();
  Picture picture{200, 150, std::vector<std::uint8_t>(200 * 150, 9)};
  const auto c16 = [](int value) { return static_cast<std::int16_t>(value); };
  std::vector<Step> steps{{Step::Kind::kBar, 9, 0, 0, 199, 149}};
  for (int y = std::max(0, c.cy - c.b); y <= std::min(149, c.cy + c.b); ++y) {
    const double dy = static_cast<double>(y - c.cy) / c.b;
    const int half = static_cast<int>(c.a * std::sqrt(std::max(0.0, 1.0 - dy * dy)));
    const int x0 = std::max(0, c.cx - half);
    const int x1 = std::min(199, c.cx + half);
    for (int x = x0; x <= x1; ++x) picture.pixels[static_cast<std::size_t>(y * 200 + x)] = 4;
    steps.push_back({Step::Kind::kBar, 4, c16(x0), c16(y), c16(x1), c16(y)});
  }
  if (c.later.x1 >= c.later.x0) {
    steps.push_back(c.later);
    for (int y = c.later.y0; y <= c.later.y1; ++y)
      for (int x = c.later.x0; x <= c.later.x1; ++x)
        picture.pixels[static_cast<std::size_t>(y * 200 + x)] = 12;
  }
  ASSERT_EQ(Replayed(steps, 200, 150), picture.pixels);
  const std::vector<Step> drawn = DrawPartsAsOvals(picture, steps);
  EXPECT_EQ(Replayed(drawn, 200, 150), picture.pixels);
  const bool oval = std::any_of(drawn.begin(), drawn.end(),
                                [](const Step& step) { return step.kind == Step::Kind::kOval; });
  EXPECT_EQ(oval, c.ovalPays);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PartsAsOvals,
    ::testing::Values(
        OvalCase{"disc", 100, 75, 60, 60, true}, OvalCase{"wide_ellipse", 100, 75, 90, 40, true},
        OvalCase{"tall_ellipse", 100, 75, 35, 70, true},
        OvalCase{
            "under_a_later_bar", 100, 75, 60, 60, true, {Step::Kind::kBar, 12, 90, 10, 120, 140}},
        OvalCase{"cut_by_the_edge", 20, 75, 60, 60, false},
        OvalCase{"too_small", 100, 75, 3, 3, false}));

}  // namespace
}  // namespace mosslet::encoders::detail
