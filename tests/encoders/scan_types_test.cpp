// The four scan types on small pictures whose texts are known, run on the
// shipped encoders and on the literal reference alike.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoders/encoder_test_support.h"
#include "encoders/reference_encoders.h"
#include "encoders/run_encoder.h"

namespace mosslet::encoders {
namespace {

using platform::GraphicsSurface;
using testing::DrawRows;
using testing::OpenTestSurface;
using testing::RecordingSink;
using Texts = std::vector<std::string>;

// One implementation under test. Both RunEncoder functions share this signature, so a single
// function pointer lets every ScanTest body run unchanged on either of them.
struct Encoders {
  const char* name;
  void (*run)(ScanType, EncodeJob&);
};
const Encoders kShipped{"shipped", RunEncoder};
const Encoders kReference{"reference", reference::RunEncoder};

// One picture with the exact texts it must give. The rows must not be empty and must be equally
// long, because Encode takes the width from the first row. The scan type is a plain number so that
// values outside 1..4 can be tried too.
struct ScanCase {
  const char* name;
  std::int16_t scanType;
  std::vector<std::string> rows;  // the picture; its extent is their size
  std::int16_t xOffset;
  std::int16_t yOffset;
  Texts expected;
};

// The picture of every scan type's worked example: 1 1 0 0 over 1 1 0 2.
const std::vector<std::string> kSmall = {"1100", "1102"};

class ScanTest : public ::testing::TestWithParam<Encoders> {
 protected:
  struct Outcome {
    Texts texts;
    GraphicsSurface surface;
  };

  // Runs one case on a fresh surface. Encoders paint over the picture while they work, so a
  // surface that has been encoded no longer holds the input for another run.
  Outcome Encode(const ScanCase& c) const {
    Outcome outcome{{}, OpenTestSurface()};
    DrawRows(outcome.surface, c.rows);
    RecordingSink sink;
    ColourCounts counts{};
    // The job works on this surface, sink and counts directly, so the results are read from those
    // objects after the run.
    EncodeJob job{outcome.surface,
                  static_cast<std::uint16_t>(c.rows.front().size()),
                  static_cast<std::uint16_t>(c.rows.size()),
                  c.xOffset,
                  c.yOffset,
                  sink,
                  counts};
    GetParam().run(static_cast<ScanType>(c.scanType), job);
    outcome.texts = sink.texts;
    return outcome;
  }

  // Compares whole text lists, so a missing, extra or reordered text fails the case. EXPECT_EQ
  // lets the later cases still run, and the trace names the one that failed.
  void ExpectTexts(const std::vector<ScanCase>& cases) const {
    for (const ScanCase& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(Encode(c).texts, c.expected);
    }
  }
};

// Coordinates are base-36 digits, at least two each: |B holds x0 y0 x1 y1, and |S ends in the fill
// colour. In the worked example colour 1 has four pixels, 0 three and 2 one, so a bar of 1 covers
// the extent first. The other colours follow in ascending order, each searched from the top row by
// row. A rectangle grows right before it grows down: 0110, 0110, 0100 gives a 2 x 2 bar and then
// the single pixel below.
TEST_P(ScanTest, RectangleCover) {
  ExpectTexts({
      {"worked example",
       1,
       kSmall,
       0,
       0,
       {"|S0101", "|B00000301", "|S0100", "|B02000300", "|B02010201", "|S0102", "|B03010301"}},
      {"one colour gives two texts",
       1,
       {"44444", "44444", "44444"},
       0,
       0,
       {"|S0104", "|B00000402"}},
      {"tied most frequent colours: the lower is the background",
       1,
       {"2211"},
       0,
       0,
       {"|S0101", "|B00000300", "|S0102", "|B00000100"}},
      {"a colour only in the last pixel",
       1,
       {"000", "001"},
       0,
       0,
       {"|S0100", "|B00000201", "|S0101", "|B02010201"}},
      {"each colour's fill style once",
       1,
       {"1020", "0102"},
       0,
       0,
       {"|S0100", "|B00000301", "|S0101", "|B00000000", "|B01010101", "|S0102", "|B02000200",
        "|B03010301"}},
      {"search restarts on the last rectangle's row",
       1,
       {"0101", "1010"},
       0,
       0,
       {"|S0100", "|B00000301", "|S0101", "|B01000100", "|B03000300", "|B00010001", "|B02010201"}},
      {"the rectangle grows down the whole span",
       1,
       {"0110", "0110", "0100"},
       0,
       0,
       {"|S0100", "|B00000302", "|S0101", "|B01000201", "|B01020102"}},
      {"negative offset below 0 writes two zeros",
       1,
       {"0001"},
       -2,
       0,
       {"|S0100", "|B00000100", "|S0101", "|B01000100"}},
      {"a sum past 1295 keeps all its digits", 1, {"0"}, 32767, 1296, {"|S0100", "|BPA7100PA7100"}},
  });
}

// The corners are inclusive and the offsets are added to both: 639 + 10 = 649 is I1 and 349 + 20 =
// 369 is A9, while without offsets they are HR and 9P.
TEST_P(ScanTest, RectangleCoverOfAFullScreenWithOffsets) {
  const std::vector<std::string> screen(350, std::string(640, '0'));
  ExpectTexts({
      {"offsets 10 and 20", 1, screen, 10, 20, {"|S0100", "|B0A0KI1A9"}},
      {"offsets 0", 1, screen, 0, 0, {"|S0100", "|B0000HR9P"}},
  });
}

// Each row has its own background, the most frequent colour or the lower on a tie: row 1100 is
// drawn as a line of 0 with a run of 1 over it. A |c text appears only when the colour changes, so
// row 1102, with background 1, needs none after that run. Runs of one pixel become |X. With offset
// 32767, column 1 sums to 32768, which wraps to a negative 16-bit value and is written as 00.
TEST_P(ScanTest, RowLines) {
  ExpectTexts({
      {"worked example",
       2,
       kSmall,
       0,
       0,
       {"|c00", "|L00000300", "|c01", "|L00000100", "|L00010301", "|c00", "|X0201", "|c02",
        "|X0301"}},
      {"one pixel wide: the only pixel is the row background",
       2,
       {"1", "2", "2"},
       0,
       0,
       {"|c01", "|X0000", "|c02", "|X0001", "|X0002"}},
      {"a row of one colour", 2, {"333"}, 0, 0, {"|c03", "|L00000200"}},
      {"a run in the last columns is written in full",
       2,
       {"00011"},
       0,
       0,
       {"|c00", "|L00000400", "|c01", "|L03000400"}},
      {"a single pixel in the last column",
       2,
       {"0001"},
       0,
       0,
       {"|c00", "|L00000300", "|c01", "|X0300"}},
      {"runs grouped by colour, ascending, left to right",
       2,
       {"2131213"},
       0,
       0,
       {"|c01", "|L00000600", "|c02", "|X0000", "|X0400", "|c03", "|X0200", "|X0600"}},
      {"same background on the next row: no colour text",
       2,
       {"55", "55"},
       0,
       0,
       {"|c05", "|L00000100", "|L00010101"}},
      {"offsets are added to every x and y",
       2,
       {"01"},
       3,
       4,
       {"|c00", "|L03040404", "|c01", "|X0404"}},
      {"the offset sums are signed 16-bit",
       2,
       {"01"},
       32767,
       0,
       {"|c00", "|LPA7000000", "|c01", "|X0000"}},
  });
}

// One bar lays the picture's background, then only runs of other colours are drawn, with |c left
// out while the colour stays the same. At offset 32767 the two kinds of sum part: column 1 is PA8
// (32768) in the bar, but wraps negative and becomes 00 in the |X text.
TEST_P(ScanTest, BackgroundLines) {
  ExpectTexts({
      {"worked example",
       3,
       kSmall,
       0,
       0,
       {"|S0101", "|B00000301", "|c00", "|L02000300", "|X0201", "|c02", "|X0301"}},
      {"one colour gives two texts", 3, {"55"}, 0, 0, {"|S0105", "|B00000100"}},
      {"stripes: a colour text at each change, one line per stripe row",
       3,
       {"000", "222", "222", "000", "333", "000", "000", "000"},
       0,
       0,
       {"|S0100", "|B00000207", "|c02", "|L00010201", "|L00020202", "|c03", "|L00040204"}},
      {"a run that ends in the last column",
       3,
       {"0000", "0011"},
       0,
       0,
       {"|S0100", "|B00000301", "|c01", "|L02010301"}},
      {"the bar's sums are full width, the lines' 16-bit",
       3,
       {"01"},
       32767,
       0,
       {"|S0100", "|BPA700PA800", "|c01", "|X0000"}},
  });
}

// Each colour's rectangles are sought quadrant by quadrant, largest first, until a candidate's
// area times ten exceeds the picture's area; that candidate is taken without looking further.
TEST_P(ScanTest, QuadrantCover) {
  // 20 x 30: the search stops at an area of 61; the top-left quadrant is
  // columns 0..9, rows 0..14.
  std::vector<std::string> early(30, std::string(20, '0'));
  // This block is 9 x 7 = 63 pixels, already past the stop at 61, so it is written before the
  // larger 10 x 7 = 70 block below it. Row 7 stays 0 to keep the two from joining.
  for (int y = 0; y <= 6; ++y) early[static_cast<std::size_t>(y)].replace(0, 9, 9, '1');
  for (int y = 8; y <= 14; ++y) early[static_cast<std::size_t>(y)].replace(0, 10, 10, '1');
  // 22 x 34: the stop is at an area of 75 exactly; two such rectangles.
  std::vector<std::string> boundary(34, std::string(22, '0'));
  // The picture has 748 pixels and each block 5 x 15 = 75, so 750 just passes. The left block
  // therefore comes first; without the stop, the tie rule would put the right one first. Column 5
  // keeps them apart.
  for (int y = 0; y <= 14; ++y) {
    boundary[static_cast<std::size_t>(y)].replace(0, 5, 5, '1');
    boundary[static_cast<std::size_t>(y)].replace(6, 5, 5, '1');
  }
  std::vector<std::string> ties(20, std::string(20, '0'));
  // Three single pixels are far below the stop at 41 of 400, so the whole quadrant is searched and
  // the tie rule alone decides: (1,3), then (2,0), then (0,0).
  ties[0][0] = '1';
  ties[0][2] = '1';
  ties[3][1] = '1';
  ExpectTexts({
      {"worked example",
       4,
       {"20000000", "22200000", "00000000", "00000000"},
       0,
       0,
       {"|S0100", "|B00000703", "|S0102", "|B00010201", "|B00000000"}},
      {"one colour gives two texts", 4, {"111", "111"}, 0, 0, {"|S0101", "|B00000201"}},
      {"the first rectangle past a tenth is taken, not the largest",
       4,
       early,
       0,
       0,
       {"|S0100", "|B00000J0T", "|S0101", "|B00000806", "|B0008090E"}},
      {"an area whose tenfold just passes the picture's stops the search",
       4,
       boundary,
       0,
       0,
       {"|S0100", "|B00000L0X", "|S0101", "|B0000040E", "|B06000A0E"}},
      {"equal areas: the later in scan order first",
       4,
       ties,
       0,
       0,
       {"|S0100", "|B00000J0J", "|S0101", "|B01030103", "|B02000200", "|B00000000"}},
      {"a rectangle across the middle column: one bar per quadrant, one fill style",
       4,
       {"00000000", "00000000", "00000000", "00111100"},
       0,
       0,
       {"|S0100", "|B00000703", "|S0101", "|B02030303", "|B04030503"}},
      {"a tiny picture takes the first candidate at once",
       4,
       {"000", "010", "011"},
       0,
       0,
       {"|S0100", "|B00000202", "|S0101", "|B01010102", "|B02020202"}},
      {"one column: the quadrants begin at column 0",
       4,
       {"1", "2", "1"},
       0,
       0,
       {"|S0101", "|B00000002", "|S0102", "|B00010001"}},
      {"one row: the quadrants begin at row 0",
       4,
       {"10201"},
       0,
       0,
       {"|S0100", "|B00000400", "|S0101", "|B00000000", "|B04000400", "|S0102", "|B02000200"}},
      {"one pixel", 4, {"7"}, 5, 6, {"|S0107", "|B05060506"}},
      {"offsets on the bars",
       4,
       {"00", "01"},
       -1,
       100,
       {"|S0100", "|B002S002T", "|S0101", "|B002T002T"}},
  });
}

TEST_P(ScanTest, LargeQuadrantOfOneColourIsTakenAtOnce) {
  // 640 x 480 with its top-left quadrant in colour 3: area 76,800 passes
  // 30,720 on the first candidate.
  std::vector<std::string> rows(480, std::string(640, '0'));
  // The block's inclusive corner is 319,239, written as 8V and 6N.
  for (int y = 0; y < 240; ++y) rows[static_cast<std::size_t>(y)].replace(0, 320, 320, '3');
  ExpectTexts({{"quadrant", 4, rows, 0, 0, {"|S0100", "|B0000HRDB", "|S0103", "|B00008V6N"}}});
}

TEST_P(ScanTest, AnyOtherScanTypeIsRectangleCover) {
  const Texts rectangles = {"|S0101",     "|B00000301", "|S0100",    "|B02000300",
                            "|B02010201", "|S0102",     "|B03010301"};
  // Type 1 is the yardstick here; the others lie below, just above and far outside the range 1..4,
  // and must give the same texts.
  for (std::int16_t scanType : std::initializer_list<std::int16_t>{0, 1, 5, -1, 32767}) {
    SCOPED_TRACE(scanType);
    EXPECT_EQ(Encode({"", scanType, kSmall, 0, 0, {}}).texts, rectangles);
  }
}

// Each encoder leaves the picture area in its background colour: the row's
// own in scan type 2, the picture's in the others. The rest of the surface is
// never touched.
TEST_P(ScanTest, SurfaceAfterwardsShowsTheBackground) {
  // Colours 1 and 3 tie at four pixels each, so the lower, 1, is the picture's background. By rows
  // the backgrounds are 0 (a tie with 1), 1 and 3, which is why type 2 expects three different
  // rows.
  const std::vector<std::string> picture = {"1100", "1102", "3333"};
  struct Case {
    std::int16_t scanType;
    std::vector<std::string> expected;
  };
  for (const Case& c : std::vector<Case>{{1, {"11110", "11110", "11110"}},
                                         {2, {"00000", "11110", "33330"}},
                                         {3, {"11110", "11110", "11110"}},
                                         {4, {"11110", "11110", "11110"}}}) {
    SCOPED_TRACE(c.scanType);
    std::vector<std::string> rows = picture;
    // The extra column touches the extent's right edge, so a paint or fill that runs one pixel too
    // far changes a 5.
    for (auto& row : rows) row += "5";  // outside the extent
    ScanCase scan{"", c.scanType, rows, 0, 0, {}};
    Outcome outcome{{}, OpenTestSurface()};
    DrawRows(outcome.surface, rows);
    RecordingSink sink;
    ColourCounts counts{};
    // The job is built by hand because Encode would take the extent from the rows and include the
    // fifth column; here it is 4 x 3.
    EncodeJob job{outcome.surface, 4, 3, 0, 0, sink, counts};
    GetParam().run(static_cast<ScanType>(c.scanType), job);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) {
        const char want =
            x == 4 ? '5' : c.expected[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        EXPECT_EQ(outcome.surface.ReadPixel(x, y), want - '0') << x << "," << y;
      }
    }
  }
}

// Runs every ScanTest body once per implementation, with the implementation's name as the test's
// suffix.
INSTANTIATE_TEST_SUITE_P(Encoders, ScanTest, ::testing::Values(kShipped, kReference),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// The shipped encoders cut an extent to the surface and write nothing for an
// empty one; the run never hands them either, but no call may read or paint
// outside the raster.
TEST(ScanExtent, ExtentPastTheSurfaceIsCut) {
  for (std::int16_t scanType : std::initializer_list<std::int16_t>{1, 2, 3, 4}) {
    SCOPED_TRACE(scanType);
    GraphicsSurface surface = OpenTestSurface();
    RecordingSink sink;
    ColourCounts counts{};
    EncodeJob job{surface, 65535, 65535, 0, 0, sink, counts};
    RunEncoder(static_cast<ScanType>(scanType), job);
    ASSERT_FALSE(sink.texts.empty());
    // Type 2 draws lines row by row, so only the others have a background bar as their second
    // text. Its corner HR, DB is 639,479, the surface's last pixel.
    if (scanType != 2) {
      EXPECT_EQ(sink.texts[1], "|B0000HRDB");
    }
    // The counts hold the last survey made: type 2 counts each row afresh and ends with one row of
    // 640, while the others count the whole 640 x 480 = 307200 pixels once.
    EXPECT_EQ(counts[0], scanType == 2 ? 640u : 307200u);
  }
}

TEST(ScanExtent, EmptyExtentWritesNothing) {
  for (std::int16_t scanType : std::initializer_list<std::int16_t>{1, 2, 3, 4}) {
    GraphicsSurface surface = OpenTestSurface();
    RecordingSink sink;
    ColourCounts counts{};
    // Each job has just one zero dimension, so either alone must be enough to stop the encoder.
    // Both write to the same sink, which must still be empty at the end.
    EncodeJob wide{surface, 5, 0, 0, 0, sink, counts};
    RunEncoder(static_cast<ScanType>(scanType), wide);
    EncodeJob tall{surface, 0, 5, 0, 0, sink, counts};
    RunEncoder(static_cast<ScanType>(scanType), tall);
    EXPECT_TRUE(sink.texts.empty()) << scanType;
  }
}

}  // namespace
}  // namespace mosslet::encoders
