// Shifted pastes: on pictures with repeated edges and sprites the plan must
// find pastes, and whatever the cover leaves in the pixels it marks, its
// copies and pastes replayed in order must put back the picture exactly,
// inside the usable area.

#include "encoders/small/shifts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "encoders/small/step_canvas.h"

namespace mosslet::encoders::detail {
namespace {

using Draw = std::uint8_t (*)(int x, int y);

// A triangle whose sides step one column every two rows, over a background.
std::uint8_t Triangle(int x, int y) {
  const int dy = y - 10;
  return dy >= 0 && std::abs(x - 100) <= dy / 2 ? 14 : 1;
}

// A roof whose sides step 13 columns every 8 rows, over a house.
std::uint8_t Roof(int x, int y) {
  if (y >= 150) return 6;
  const int dy = y - 20;
  return dy >= 0 && std::abs(x - 160) * 8 <= dy * 13 ? 14 : 1;
}

// The same small sprite, a disc with an eye, four times on a field.
std::uint8_t Sprites(int x, int y) {
  const int dx = x % 60 - 30;
  const int dy = y % 50 - 25;
  if (dx * dx + dy * dy > 400) return 2;
  return dx > 3 && dx < 8 && dy > -6 && dy < -1 ? 0 : 12;
}

// Noise: repeats are few and short; whatever pastes there are must be exact.
std::uint8_t Noise(int x, int y) {
  const unsigned h = static_cast<unsigned>(x * 7919 + y * 104729) * 2654435761u;
  return static_cast<std::uint8_t>((h >> 29) % 3);
}

struct Case {
  const char* name;
  int width;
  int height;
  Draw draw;
  int screenRight;
  int screenBottom;
  bool pastes;  // the picture has edges or sprites enough to paste
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

Picture Make(const Case& c) {
  Picture picture{c.width, c.height, {}};
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) picture.pixels.push_back(c.draw(x, y));
  return picture;
}

class ShiftedPastes : public ::testing::TestWithParam<Case> {};

TEST_P(ShiftedPastes, RepaintWhatTheyMarkExactlyInsideTheScreen) {
  const Case& c = GetParam();
  const Picture picture = Make(c);
  ShiftedRepeats repeats(picture, c.screenRight, c.screenBottom);
  for (const auto& [corners, sideBySide] :
       {std::pair{1, false}, std::pair{12, false}, std::pair{1, true}, std::pair{12, true}}) {
    SCOPED_TRACE("at least " + std::to_string(corners) + " corners" +
                 (sideBySide ? ", grown side by side" : ""));
    Picture working;
    const std::vector<Step> steps = repeats.Plan(corners, sideBySide, working);
    ASSERT_EQ(working.pixels.size(), picture.pixels.size());
    if (c.pastes) {
      EXPECT_FALSE(steps.empty());
    }

    // What the cover leaves in marked pixels is anything: here noise.
    std::mt19937 random(3);
    std::vector<std::uint8_t> screen = picture.pixels;
    for (std::size_t i = 0; i < screen.size(); ++i) {
      if (working.pixels[i] == kPasted) {
        screen[i] = static_cast<std::uint8_t>(random() % kSmallColours);
      } else {
        ASSERT_EQ(working.pixels[i], picture.pixels[i]);
      }
    }
    StepCanvas canvas(Picture{c.width, c.height, screen});
    int clipWidth = 0;
    int clipHeight = 0;
    bool copied = false;
    for (const Step& step : steps) {
      ASSERT_TRUE(step.kind == Step::Kind::kCopy || step.kind == Step::Kind::kPaste);
      if (step.kind == Step::Kind::kCopy) {
        ASSERT_LE(0, step.x0);
        ASSERT_LE(0, step.y0);
        ASSERT_LE(step.x0, step.x1);
        ASSERT_LE(step.y0, step.y1);
        ASSERT_LE(step.x1, c.screenRight);
        ASSERT_LE(step.y1, c.screenBottom);
        ASSERT_LT(step.x1, c.width);
        ASSERT_LT(step.y1, c.height);
        clipWidth = step.x1 - step.x0 + 1;
        clipHeight = step.y1 - step.y0 + 1;
        copied = true;
      } else {
        ASSERT_TRUE(copied) << "a paste before any copy";
        ASSERT_LE(0, step.x0);
        ASSERT_LE(0, step.y0);
        ASSERT_LE(step.x0 + clipWidth - 1, std::min(c.screenRight, c.width - 1));
        ASSERT_LE(step.y0 + clipHeight - 1, std::min(c.screenBottom, c.height - 1));
      }
      ASSERT_TRUE(canvas.Draw(step));
    }
    EXPECT_EQ(canvas.Pixels(), picture.pixels);
  }
}

INSTANTIATE_TEST_SUITE_P(
    SmallCover, ShiftedPastes,
    ::testing::Values(Case{"triangle", 200, 120, Triangle, 639, 349, true},
                      Case{"roof", 320, 200, Roof, 639, 349, true},
                      Case{"roof_past_the_screen", 320, 200, Roof, 250, 120, true},
                      Case{"sprites", 240, 100, Sprites, 639, 349, true},
                      Case{"noise", 97, 61, Noise, 639, 349, false},
                      Case{"smaller_than_a_window", 7, 3, Triangle, 639, 349, false}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace mosslet::encoders::detail
