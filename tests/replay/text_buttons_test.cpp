// Text, buttons and the clipboard: the rules measured on the terminal, on
// small fixtures, and hostile fields that must neither crash nor hang.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "replay/replayer.h"

namespace mosslet::replay {
namespace {

// Rows of hex digits ("." for colour 0) of the rectangle at (x, y).
std::vector<std::string> Area(const platform::GraphicsSurface& surface, int x, int y, int width,
                              int height) {
  std::vector<std::string> rows;
  for (int row = y; row < y + height; ++row) {
    std::string text;
    for (int column = x; column < x + width; ++column) {
      const unsigned c = surface.ReadPixel(column, row);
      text += c == 0 ? '.' : "0123456789ABCDEF"[c];
    }
    rows.push_back(text);
  }
  return rows;
}

std::size_t LitPixels(const platform::GraphicsSurface& surface) {
  std::size_t count = 0;
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) count += surface.ReadPixel(x, y) != 0;
  }
  return count;
}

struct AreaCase {
  const char* name;
  const char* rip;
  int x, y;  // the area shown, 6 wide and 3 high
  std::vector<std::string> area;
};

std::ostream& operator<<(std::ostream& out, const AreaCase& c) { return out << c.name; }

class ClipboardAndButtonTest : public ::testing::TestWithParam<AreaCase> {};

TEST_P(ClipboardAndButtonTest, PaintsTheseAndNoOtherPixelsNearby) {
  const AreaCase& c = GetParam();
  Replayer replayer;
  const ReplayStatus status = replayer.ReplayFile(c.rip);
  ASSERT_TRUE(status.Ok()) << status.message;
  EXPECT_EQ(Area(replayer.Surface(), c.x, c.y, 6, 3), c.area);
}

// The block copied in each paste case: colours 1 2 / 4 8 at (0,0)-(1,1).
#define BLOCK "!|S0101|B00000000|S0102|B01000100|S0104|B00010001|S0108|B01010101"
INSTANTIATE_TEST_SUITE_P(
    Measured, ClipboardAndButtonTest,
    ::testing::Values(
        AreaCase{
            "PasteCopies", BLOCK "|1C000001010|1P0A0A000", 10, 10, {"12....", "48....", "......"}},
        // Over colour 3: XOR, OR and AND side by side, then NOT.
        AreaCase{"PasteModes",
                 BLOCK "|1C000001010|S0103|B0A0A1320|1P0A0A010|1P0C0A020|1P0E0A030",
                 10,
                 10,
                 {"213312", "7B7B..", "333333"}},
        AreaCase{"PasteNot",
                 BLOCK "|1C000001010|S0103|B0A0A1320|1P0A0A040",
                 10,
                 10,
                 {"ED3333", "B73333", "333333"}},
        AreaCase{"PasteAtViewportCoordinates",
                 BLOCK "|1C000001010|v0A0AHR9P|1P0101000",
                 10,
                 10,
                 {"......", ".12...", ".48..."}},
        AreaCase{"PasteCutAtTheBottom",
                 BLOCK "|1C000001010|1P0A9P000",
                 10,
                 348,
                 {"......", "12....", "......"}},
        AreaCase{"PastePastTheRightEdgeRefused",
                 BLOCK "|1C000001010|1PHR0A000|1PHQ0C000",
                 634,
                 10,
                 {"......", "......", "....12"}},
        AreaCase{"CopyIsAtViewportCoordinates",
                 BLOCK "|v0000HR9P|S0105|B0A0A0B0B|v0A0AHR9P|1C000001010|v0000HR9P|1P0K0K000",
                 20,
                 20,
                 {"55....", "55....", "......"}},
        // A plain button of face (2,2)-(3,3) with a bevel of 1: lit above and
        // left, shaded below and right, the mitres in the corner colour (12).
        AreaCase{"BevelMitres",
                 "!|1B00000200LC010F000F080700000E0C000000|1U0202040400000<><>",
                 1,
                 1,
                 {"CFFC..", "F778..", "F778.."}},
        AreaCase{"NoButtonTypeDrawsNothing",
                 "!|1B00000200E8010F000F080700000E0C000000|1U0202040400000<>Hi<>",
                 1,
                 1,
                 {"......", "......", "......"}}),
    [](const ::testing::TestParamInfo<AreaCase>& row) { return std::string(row.param.name); });
#undef BLOCK

TEST(Text, GoesOnWhereTheLastTextEndedAndLinesDoNotMoveIt) {
  Replayer withMoves;
  ASSERT_TRUE(withMoves.ReplayFile("!|m0A0A|TA|L0000HR9P|TB|@1414C|TD").Ok());
  Replayer inOneGo;
  ASSERT_TRUE(inOneGo.ReplayFile("!|L0000HR9P|@0A0AAB|@1414CD").Ok());
  EXPECT_EQ(Area(withMoves.Surface(), 0, 0, 64, 40), Area(inOneGo.Surface(), 0, 0, 64, 40));
}

TEST(Text, ACharacterThatDoesNotFitTheViewportWholeIsLeftOut) {
  Replayer replayer;
  // The viewport is 12 pixels wide: "A" fits, "B" would pass its edge.
  ASSERT_TRUE(replayer.ReplayFile("!|v0A0A0L0L|@0000AB").Ok());
  const std::size_t lit = LitPixels(replayer.Surface());
  Replayer onlyA;
  ASSERT_TRUE(onlyA.ReplayFile("!|@0A0AA").Ok());
  EXPECT_GT(lit, 0u);
  EXPECT_EQ(lit, LitPixels(onlyA.Surface()));
}

// Text only ever moves the text position rightward, in every font at its
// largest size: however much text goes by, the position neither wraps round
// nor stops text at a position moved back.
TEST(Text, TheTextPositionStaysBoundedWhateverTextGoesBy) {
  const std::string text = "!|T" + std::string(3000, 'W') + "\r\n";
  for (const char* font : {"!|Y0000ZZ\r\n", "!|Y0001ZZ\r\n", "!|Y0100ZZ\r\n", "!|Y0A01ZZ\r\n"}) {
    SCOPED_TRACE(font);
    Replayer replayer;
    ASSERT_TRUE(replayer.ReplayFile(font).Ok());
    int last = replayer.State().textX;
    for (int i = 0; i < 100; ++i) {
      ASSERT_TRUE(replayer.ReplayFile(text).Ok());
      EXPECT_GE(replayer.State().textX, last);
      last = replayer.State().textX;
    }
    // A move brings text back onto the screen.
    ASSERT_TRUE(replayer.ReplayFile("!|Y000001|m0000|TA\r\n").Ok());
    EXPECT_EQ(replayer.State().textX, 8);
    EXPECT_GT(LitPixels(replayer.Surface()), 0u);
  }
}

// Fields at their largest, or texts cut short: each is replayed without a
// fault and within the screen.
TEST(TextButtonsClipboard, HostileFieldsAreReplayedSafely) {
  const char* const cases[] = {
      "!|Y0000ZZ00|@0000Huge",              // a cell far larger than the screen
      "!|Y0A01ZZ00|@ZZZZStroke|TMore",      // the largest stroke size, vertical, off screen
      "!|Y0100ZZ00|@0000\x01\x7f\xff",      // characters a stroke font has no glyph for
      "!|YZZ000100|@0000Unknown font",      // no such font
      "!|1C0000ZZZZ0|1P0000000|1PZZZZ040",  // copy past the screen both ways
      "!|1C00000000|1P0000ZZ0",             // a paste mode far above 4
      "!|1B0000ZZZZZZZZZZZZZZZZZZZZZZZZZZ000000|1U0000ZZZZZZZ0<>L<>",    // every field at most
      "!|1B000002007C00000F0F080700000E07000000|1U0A0A0A0A0000<>x<>",    // an empty chisel face
      "!|1B00000200LC020F000F080700000E07000000|1U0A0A2S2S0000",         // no texts at all
      "!|1B0000020ZZZ020F000F080700000E07000000|1UZZZZ00000000<>Hot<>",  // clipboard button, empty
      "!|w0000ZZZZ00|e|g0000",  // a text window past the screen
  };
  for (const char* rip : cases) {
    Replayer replayer;
    const ReplayStatus status = replayer.ReplayFile(rip);
    EXPECT_TRUE(status.Ok()) << rip << ": " << status.message;
  }
}

}  // namespace
}  // namespace mosslet::replay
