// Curves as the terminal draws them: the circle's aspect, degenerate radii,
// and the angle rules of arcs and pie slices.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "replay/replayer.h"

namespace mosslet::replay {
namespace {

// Replays short RIP texts and judges the picture by its lit pixels, those whose colour index is
// not 0. CurveTest reduces the surface to a bounding box and a pixel count through LitExtent and
// compares them with the row. SameDrawingTest replays two texts on separate Replayers and compares
// the surfaces pixel by pixel, using LitExtent only to make sure something was drawn.
struct Extent {
  // The starting values lie outside the screen on the far side, so the first lit pixel replaces
  // all four edges. On a blank surface they stay as they are, which makes an empty Extent in a
  // table mean that nothing is lit.
  int left = 10000;
  int top = 10000;
  int right = -1;
  int bottom = -1;
  int pixels = 0;
  friend bool operator==(const Extent&, const Extent&) = default;
};

std::ostream& operator<<(std::ostream& out, const Extent& e) {
  return out << "(" << e.left << ", " << e.top << ")-(" << e.right << ", " << e.bottom << "), "
             << e.pixels << " pixels";
}

Extent LitExtent(const platform::GraphicsSurface& surface) {
  Extent e;
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      if (surface.ReadPixel(x, y) == 0) continue;
      e.left = std::min(e.left, x);
      e.top = std::min(e.top, y);
      e.right = std::max(e.right, x);
      e.bottom = std::max(e.bottom, y);
      ++e.pixels;
    }
  }
  return e;
}

struct CurveCase {
  const char* name;
  // The RIP text itself, not a path. Numbers are base 36: in "!|C8W4V40" the centre is 8W = 320,
  // 4V = 175 and the radius 40 = 144, so the columns run from 176 to 464 and, with a vertical
  // radius of 111, the rows from 64 to 286.
  const char* rip;
  // Edges are inclusive. The rectangle from 10 to 180 is 171 pixels wide, so a complete fill
  // lights 171 * 171, and the outline alone 4 * 170, as each corner is counted once.
  Extent lit;
};

std::ostream& operator<<(std::ostream& out, const CurveCase& c) { return out << c.name; }

class CurveTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveTest, LightsThesePixels) {
  const CurveCase& c = GetParam();
  Replayer replayer;
  const ReplayStatus status = replayer.ReplayFile(c.rip);
  ASSERT_TRUE(status.Ok()) << status.message;
  Extent lit = LitExtent(replayer.Surface());
  // A row with 0 pixels leaves the count open. Rows that expect a blank screen are still strict,
  // because one lit pixel would move the edges away from their starting values.
  if (c.lit.pixels == 0) lit.pixels = 0;  // the extent alone is checked
  EXPECT_EQ(lit, c.lit);
}

// Centre (100, 100) but where the case says otherwise.
INSTANTIATE_TEST_SUITE_P(
    Replayer, CurveTest,
    ::testing::Values(
        // The vertical radius is r * 0.775, rounded down: 144 gives 111.
        CurveCase{"CircleIsAspectCorrected", "!|C8W4V40", {176, 64, 464, 286, 0}},
        CurveCase{"RadiusZeroIsAPlusLikeRadiusOne", "!|C2S2S00", {99, 99, 101, 101, 4}},
        CurveCase{"RadiusOne", "!|C2S2S01", {99, 99, 101, 101, 4}},
        // Thick, radius 1 is flat (a 3 x 3 square) and radius 0 nothing.
        CurveCase{"ThickRadiusOneIsASquare", "!|=00000003|C2S2S01", {99, 99, 101, 101, 9}},
        CurveCase{"ThickRadiusZeroDrawsNothing", "!|=00000003|C2S2S00", {}},
        CurveCase{"OvalHasNoAspectCorrection", "!|O2S2S00A00K0A", {80, 90, 120, 110, 0}},
        CurveCase{"ThinArcWithEqualAnglesDrawsNothing", "!|A2S2S1E1E0K", {}},
        CurveCase{"ArcFrom360To0DrawsNothing", "!|A2S2SA0000K", {}},
        CurveCase{"ThickArcFrom360To360DrawsNothing", "!|=00000003|A2S2SA0A00K", {}},
        // A slice whose start is above its end is the one between them.
        CurveCase{"PieSliceDoesNotWrap", "!|I2S2S5K0U0K", {80, 85, 117, 106, 0}},
        CurveCase{"ArcFrom0To360IsWhole", "!|A2S2S00A00K", {80, 85, 120, 115, 0}},
        CurveCase{
            "ThickArcWithEqualAnglesIsWhole", "!|=00000003|A2S2S1E1E0K", {79, 84, 120, 116, 0}},
        CurveCase{"QuarterArc", "!|A2S2S002I0K", {100, 85, 120, 100, 0}},
        CurveCase{"PieSliceWithEqualAnglesIsTheCentre", "!|I2S2S1E1E0K", {100, 100, 100, 100, 1}},
        CurveCase{"CircleIsCutAtTheScreenEdge", "!|C00000K", {0, 0, 20, 15, 0}},
        // Flood fill inside a rectangle of colour 15 (the other colours are
        // not a border).
        CurveCase{"FloodFillStopsAtTheBorderColour",
                  "!|c0E|L1E1E3C3C|c0F|R0A0A5050|S010C|F14140F",
                  {10, 10, 180, 180, 171 * 171}},
        CurveCase{"FloodFillSeededOnTheBorderDoesNothing",
                  "!|R0A0A5050|S010C|F0A140F",
                  {10, 10, 180, 180, 4 * 170}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace mosslet::replay

namespace mosslet::replay {
namespace {

// Pairs of commands that draw the same pixels.
struct SameCase {
  const char* name;
  const char* rip;
  const char* same;
};

std::ostream& operator<<(std::ostream& out, const SameCase& c) { return out << c.name; }

class SameDrawingTest : public ::testing::TestWithParam<SameCase> {};

TEST_P(SameDrawingTest, DrawsTheSamePixels) {
  const SameCase& c = GetParam();
  // Each text gets a Replayer of its own, so colours, viewport or pixels from one cannot affect
  // the other.
  Replayer first;
  Replayer second;
  ASSERT_TRUE(first.ReplayFile(c.rip).Ok());
  ASSERT_TRUE(second.ReplayFile(c.same).Ok());
  const platform::GraphicsSurface& a = first.Surface();
  const platform::GraphicsSurface& b = second.Surface();
  int differing = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) differing += a.ReadPixel(x, y) != b.ReadPixel(x, y);
  }
  EXPECT_EQ(differing, 0);
  // Two blank screens would also be equal, so a pair that draws nothing must not pass.
  EXPECT_GT(LitExtent(a).pixels, 0);
}

// In the first row B4 is 400 and CI is 450; less 360 they are 40 and 90, written 14 and 2I. The
// viewport row sets a window from (700, 400) to (800, 500), beyond the 640 x 350 screen, then
// restores the full one, so only the last pixel shows. In the Bezier row the final 00 stands for
// the same count as 5K, which is 200.
INSTANTIATE_TEST_SUITE_P(
    Replayer, SameDrawingTest,
    ::testing::Values(
        SameCase{"ArcAnglesAbove360AreTakenModulo360", "!|A2S2SB4CI0K", "!|A2S2S142I0K"},
        SameCase{"ArcEndAbove360Wraps", "!|A2S2S2IB40K", "!|A2S2S2I140K"},
        SameCase{"SliceEndingAt450IsItsCentre", "!|c0E|I2S2S2ICI0K", "!|c0E|X2S2S"},
        SameCase{"ViewportOffTheScreenShowsNothing",
                 "!|vJGB4M8DW|B0A0A1O1O|L00001O1O|C0A0A0A|v0000HR9P|X0505", "!|X0505"},
        SameCase{"BezierWithoutACountIsDrawnIn200Pieces", "!|ZDW0KEG1OFK00GO1400",
                 "!|ZDW0KEG1OFK00GO145K"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace mosslet::replay
