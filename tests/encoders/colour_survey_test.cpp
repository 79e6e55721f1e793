// The colour survey, run on the shipped tools and on the literal reference
// alike, so that both are held to the same cases.

#include "encoders/colour_survey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoders/encoder_test_support.h"
#include "encoders/reference_encoders.h"

namespace mosslet::encoders {
namespace {

using platform::GraphicsSurface;
using testing::DrawRows;
using testing::OpenTestSurface;

// One set of survey functions behind pointers, so that a single test body can run on either
// implementation. A signature changed in one implementation must change in the other and here, or
// the tables below no longer compile.
struct SurveyTools {
  const char* name;
  std::uint8_t (*countColours)(const GraphicsSurface&, ColourCounts&, std::uint16_t, std::uint16_t,
                               std::uint16_t, std::uint16_t);
  RunMeasure (*measureRun)(const GraphicsSurface&, std::uint16_t, std::uint16_t, std::uint16_t,
                           std::uint8_t);
  bool (*findFirstPixel)(const GraphicsSurface&, std::uint16_t, std::uint16_t, std::uint16_t,
                         std::uint16_t, std::uint8_t, std::uint16_t&, std::uint16_t&);
  bool (*growRectangle)(const GraphicsSurface&, std::uint16_t, std::uint16_t, std::uint16_t,
                        std::uint16_t, std::uint8_t, PixelRect&);
  void (*fillOver)(GraphicsSurface&, std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t,
                   std::uint8_t);
};

const SurveyTools kShipped{"shipped",      CountColours,  MeasureRun,
                           FindFirstPixel, GrowRectangle, FillOver};
const SurveyTools kReference{"reference",
                             reference::CountColours,
                             reference::MeasureRun,
                             reference::FindFirstPixel,
                             reference::GrowRectangle,
                             reference::FillOver};

// Each test starts with a newly opened surface and a zeroed count table. Tests that loop over
// cases open the surface again themselves, because the fixture is built once per test and not once
// per case.
class SurveyTest : public ::testing::TestWithParam<SurveyTools> {
 protected:
  GraphicsSurface surface_ = OpenTestSurface();
  ColourCounts counts_{};
  const SurveyTools& tools_ = GetParam();
};

// Row 0 = 1 1 2 2 2 0, row 1 = 2 2 2 2 0 0.
const std::vector<std::string> kExampleRows = {"112220", "222200"};

// The bounds are inclusive on all four sides, and expected is the colour with the highest count.
struct CountCase {
  const char* name;
  std::vector<std::string> rows;
  std::uint16_t left, top, right, bottom;
  std::uint8_t expected;
  std::vector<std::pair<unsigned, std::uint32_t>> counters;  // the non-zero ones
};

TEST_P(SurveyTest, CountColoursTable) {
  // In the worked example colour 0 occurs 1 + 2 = 3 times, colour 1 twice and colour 2 3 + 4 = 7
  // times, which adds up to the 6 x 2 = 12 pixels of the area. Colour 2 is therefore the result.
  // An empty area gives colour 0 and an all-zero table.
  const std::vector<CountCase> cases = {
      {"worked example", kExampleRows, 0, 0, 5, 1, 2, {{0, 3}, {1, 2}, {2, 7}}},
      {"tie goes to the lower index", {"3311"}, 0, 0, 3, 0, 1, {{1, 2}, {3, 2}}},
      {"one row of the example", kExampleRows, 0, 1, 5, 1, 2, {{0, 2}, {2, 4}}},
      {"one pixel", kExampleRows, 5, 0, 5, 0, 0, {{0, 1}}},
      {"left past right counts nothing", kExampleRows, 3, 0, 2, 1, 0, {}},
      {"top past bottom counts nothing", kExampleRows, 0, 1, 5, 0, 0, {}},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh surface keeps pixels of the previous case out of this one.
    surface_ = OpenTestSurface();
    DrawRows(surface_, c.rows);
    counts_.fill(99);  // every call rewrites the whole table
    EXPECT_EQ(tools_.countColours(surface_, counts_, c.left, c.top, c.right, c.bottom), c.expected);
    // Starts at zero, so a counter that the case does not list must have been cleared from 99 as
    // well.
    ColourCounts expected{};
    for (const auto& [colour, count] : c.counters) expected[colour] = count;
    EXPECT_EQ(counts_, expected);
  }
}

TEST_P(SurveyTest, WholeSurfaceOfOneColourIsCountedInFull) {
  surface_.SetSolidFill(9);
  surface_.FillBar(0, 0, 639, 479);
  EXPECT_EQ(tools_.countColours(surface_, counts_, 0, 0, 639, 479), 9);
  // 640 x 480 = 307200 does not fit in 16 bits, so this also checks that a counter is wide enough
  // for a full surface.
  EXPECT_EQ(counts_[9], 307200u);
  for (unsigned colour = 0; colour < 256; ++colour) {
    if (colour != 9) {
      EXPECT_FALSE(ColourPresent(counts_, static_cast<std::uint8_t>(colour)));
    }
  }
  EXPECT_TRUE(ColourPresent(counts_, 9));
}

TEST(CountColoursLargeAreas, AgreeWithTheReference) {
  // Large rectangles take the shipped count's four-table path; odd widths and
  // left edges off a multiple of four leave pixels for its tail loop.
  GraphicsSurface surface = OpenTestSurface();
  std::uint32_t seed = 12345;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      // Unsigned arithmetic wraps, so the picture is the same on each run. The choices below use
      // the higher bits, since the low bits of such a generator repeat quickly. A top nibble of 0
      // to 2, about 3 pixels in 16, gives noise; the others form patches 37 wide and 23 high in
      // colours 0, 3, 6, 9 and 12.
      seed = seed * 1103515245u + 12345u;
      // Mostly long runs of a few colours, with some noise.
      const unsigned colour = (seed >> 28) < 3 ? (seed >> 20) & 15 : ((x / 37 + y / 23) % 5) * 3;
      surface.Row(y)[x] = static_cast<std::uint8_t>(colour);
    }
  }
  // Widths are right - left + 1: columns 3 to 200 are 198 pixels, two more than a multiple of
  // four, and columns 575 to 639 are 65, one more. Columns 1 to 64 are exactly 64 pixels but start
  // off a multiple of four.
  const PixelRect areas[] = {{0, 0, 639, 479},     {3, 5, 200, 300}, {1, 0, 64, 479},
                             {575, 400, 639, 479}, {2, 7, 639, 479}, {100, 100, 163, 163}};
  for (const PixelRect& area : areas) {
    ColourCounts shipped{};
    ColourCounts literal{};
    const std::uint8_t shippedBest =
        CountColours(surface, shipped, area.left, area.top, area.right, area.bottom);
    const std::uint8_t literalBest =
        reference::CountColours(surface, literal, area.left, area.top, area.right, area.bottom);
    EXPECT_EQ(shippedBest, literalBest) << area.left << "," << area.top;
    EXPECT_EQ(shipped, literal) << area.left << "," << area.top;
  }
}

// The run is measured on row 0, from start up to and including end.
struct RunCase {
  const char* name;
  std::string row;
  std::uint16_t start, end;
  std::uint8_t colour;
  RunMeasure expected;
};

TEST_P(SurveyTest, MeasureRunTable) {
  // The expected pair tells whether the start pixel has the colour and how long the run is. The
  // measure does not search ahead: "0111" from column 0 gives {false, 0} although the colour
  // follows, while from column 1 it covers columns 1 to 3 and gives 3.
  const std::vector<RunCase> cases = {
      {"start pixel differs, colour follows", "0111", 0, 3, 1, {false, 0}},
      {"run to the end column", "0111", 1, 3, 1, {true, 3}},
      {"end column caps the run", "0111", 1, 2, 1, {true, 2}},
      {"first differing pixel ends the run", "1101", 0, 3, 1, {true, 2}},
      {"single pixel range", "0111", 3, 3, 1, {true, 1}},
      {"start past end", "1111", 2, 1, 1, {false, 0}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    surface_ = OpenTestSurface();
    DrawRows(surface_, {c.row});
    EXPECT_EQ(tools_.measureRun(surface_, 0, c.start, c.end, c.colour), c.expected);
  }
}

struct FindCase {
  const char* name;
  std::vector<std::string> rows;
  std::uint16_t left, top, right, bottom;
  std::uint8_t colour;
  bool found;
  std::uint16_t x, y;  // kept at 77, 88 when not found
};

TEST_P(SurveyTest, FindFirstPixelTable) {
  // In the first case (2, 1) wins over (1, 2): the upper row comes first, even though the lower
  // match lies further left.
  const std::vector<FindCase> cases = {
      {"row-major order", {"0000", "0010", "0100"}, 0, 0, 3, 2, 1, true, 2, 1},
      {"left bound skips columns", {"1000", "0100"}, 1, 0, 3, 1, 1, true, 1, 1},
      {"top bound skips rows", {"1000", "0001"}, 0, 1, 3, 1, 1, true, 3, 1},
      {"absent colour", {"0000"}, 0, 0, 3, 0, 5, false, 77, 88},
      {"left past right", {"1111"}, 2, 0, 1, 0, 1, false, 77, 88},
      {"top past bottom", {"1111", "1111"}, 0, 1, 3, 0, 1, false, 77, 88},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    surface_ = OpenTestSurface();
    DrawRows(surface_, c.rows);
    // Marker values that show whether a failed search leaves its output arguments alone.
    std::uint16_t x = 77;
    std::uint16_t y = 88;
    EXPECT_EQ(tools_.findFirstPixel(surface_, c.left, c.top, c.right, c.bottom, c.colour, x, y),
              c.found);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

// The bounds limit the search and the growth alike; rect holds left, top, right and bottom, all
// inclusive.
struct GrowCase {
  const char* name;
  std::vector<std::string> rows;
  std::uint16_t left, top, right, bottom;
  std::uint8_t colour;
  bool found;
  PixelRect rect;  // kept at {7, 7, 7, 7} when not found
};

TEST_P(SurveyTest, GrowRectangleTable) {
  const PixelRect kept{7, 7, 7, 7};
  // The first matching pixel in row order fixes the span, and each row below must fill that span
  // completely. For colour 2 the span is columns 2 to 4 of row 0; row 1 has colour 0 in column 4,
  // so the height stays at one row. In the "first span" case columns 1 to 2 are filled in rows 0
  // and 1, but row 2 lacks column 2, which gives {1, 0, 2, 1}.
  const std::vector<GrowCase> cases = {
      {"example, colour 2: row 1 falls short", kExampleRows, 0, 0, 5, 1, 2, true, {2, 0, 4, 0}},
      {"example, colour 1", kExampleRows, 0, 0, 5, 1, 1, true, {0, 0, 1, 0}},
      {"example, colour 0 on row 1", kExampleRows, 0, 1, 5, 1, 0, true, {4, 1, 5, 1}},
      {"a wider row below does not widen", {"110", "111"}, 0, 0, 2, 1, 1, true, {0, 0, 1, 1}},
      {"short by one pixel ends it", {"111", "110"}, 0, 0, 2, 1, 1, true, {0, 0, 2, 0}},
      {"stops at the area's bottom", {"11", "11", "11"}, 0, 0, 1, 1, 1, true, {0, 0, 1, 1}},
      {"first run ends at the area's right", {"1111", "1111"}, 0, 0, 2, 1, 1, true, {0, 0, 2, 1}},
      {"rows below keep to the first span",
       {"0110", "1111", "0100"},
       0,
       0,
       3,
       2,
       1,
       true,
       {1, 0, 2, 1}},
      {"absent colour", kExampleRows, 0, 0, 5, 1, 9, false, kept},
      {"empty area", kExampleRows, 4, 0, 3, 1, 2, false, kept},
  };
  for (const GrowCase& c : cases) {
    SCOPED_TRACE(c.name);
    surface_ = OpenTestSurface();
    DrawRows(surface_, c.rows);
    PixelRect rect = kept;
    EXPECT_EQ(tools_.growRectangle(surface_, c.left, c.top, c.right, c.bottom, c.colour, rect),
              c.found);
    EXPECT_EQ(rect, c.rect);
  }
}

TEST_P(SurveyTest, AbsentColourIsNeverFound) {
  DrawRows(surface_, kExampleRows);
  PixelRect rect{1, 2, 3, 4};
  // Repeated calls show that a failed search changes neither the later answers nor the caller's
  // rectangle.
  for (int call = 0; call < 3; ++call) {
    EXPECT_FALSE(tools_.growRectangle(surface_, 0, 0, 5, 1, 7, rect));
    EXPECT_EQ(rect, (PixelRect{1, 2, 3, 4}));
  }
}

TEST_P(SurveyTest, FillOverPaintsTheRectangleCornersIncluded) {
  DrawRows(surface_, {"11111", "11111", "11111", "11111"});
  tools_.fillOver(surface_, 1, 1, 3, 2, 6);
  // The frame of ones checks that nothing beyond columns 1 to 3 and rows 1 to 2 is painted.
  const std::vector<std::string> expected = {"11111", "16661", "16661", "11111"};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(surface_.ReadPixel(x, y),
                expected[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] - '0')
          << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, SurveyTest, ::testing::Values(kShipped, kReference),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Bounds past the surface are cut to it: nothing outside is read or painted.
TEST(SurveyBounds, RectanglesPastTheSurfaceAreCut) {
  // These cases call the shipped functions directly and are not run on the reference.
  GraphicsSurface surface = OpenTestSurface();
  ColourCounts counts{};
  EXPECT_EQ(CountColours(surface, counts, 0, 0, 65535, 65535), 0);
  EXPECT_EQ(counts[0], 307200u);
  surface.WritePixel(639, 479, 4);
  EXPECT_EQ(MeasureRun(surface, 479, 639, 65535, 4), (RunMeasure{true, 1}));
  // Row 480 and column 640 are the first ones outside the surface. A run that starts there is
  // empty, whereas one that starts inside, as above, is cut at column 639.
  EXPECT_EQ(MeasureRun(surface, 480, 0, 10, 0), (RunMeasure{false, 0}));
  EXPECT_EQ(MeasureRun(surface, 0, 640, 700, 0), (RunMeasure{false, 0}));
  PixelRect rect;
  ASSERT_TRUE(GrowRectangle(surface, 600, 400, 65535, 65535, 4, rect));
  // The search skips the zeros from (600, 400) onwards and meets the single pixel in the last
  // corner, so the rectangle cannot grow in either direction.
  EXPECT_EQ(rect, (PixelRect{639, 479, 639, 479}));
  FillOver(surface, 630, 470, 65535, 65535, 2);
  EXPECT_EQ(surface.ReadPixel(639, 479), 2);
  EXPECT_EQ(surface.ReadPixel(629, 479), 0);
}

}  // namespace
}  // namespace mosslet::encoders
