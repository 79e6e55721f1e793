// Lines as the terminal draws them: which pixels, from which end the style's
// pattern starts, thick lines, and the line styles it refuses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "replay/replayer.h"

namespace mosslet::replay {
namespace {

// Turns the top-left part of the screen into one string per row, so that an expected picture can
// be written as text and a mismatch prints as two pictures that can be compared by eye.
std::vector<std::string> Corner(const platform::GraphicsSurface& surface, int width, int height) {
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      const unsigned c = surface.ReadPixel(x, y);
      // Colours are four bits wide, so the index stays within the 16 digits. Colour 0 becomes a
      // dot, which means a pixel painted in colour 0 looks the same as one never touched.
      row += c == 0 ? '.' : "0123456789ABCDEF"[c];
    }
    rows.push_back(row);
  }
  return rows;
}

// One command file and the picture it must leave. The name also becomes the last part of the
// test's name, so it has to be unique in the table and made of letters and digits.
struct LineCase {
  const char* name;
  const char* rip;
  std::vector<std::string> corner;  // 20 wide, 4 high
};

// GoogleTest uses this to print the parameter, so a failure shows the case's name.
std::ostream& operator<<(std::ostream& out, const LineCase& c) { return out << c.name; }

class LineTest : public ::testing::TestWithParam<LineCase> {};

// Each case gets a fresh replayer, so line style, thickness and colour start from their defaults
// and no case depends on another.
TEST_P(LineTest, PaintsExactlyThesePixels) {
  const LineCase& c = GetParam();
  Replayer replayer;
  const ReplayStatus status = replayer.ReplayFile(c.rip);
  ASSERT_TRUE(status.Ok()) << status.message;
  // Only these 20 columns and 4 rows are compared. Many lines go on to column 39, written 13 in
  // base 36.
  EXPECT_EQ(Corner(replayer.Surface(), 20, 4), c.corner);
}

// Numbers are base 36, two digits each, except the four-digit pattern between style and thickness
// in "=". In "=041LJ901" the pattern 1LJ9 is 74565, or 0x12345; its low sixteen bits, 0x2345, are
// used lowest bit first, giving C.C...C.CC...C.. and then repeating. The direction of a flat line
// matters: the dotted style skips two pixels, then paints two, so starting at column 39 it ends
// with columns 1 and 0 painted, while starting at 0 it leaves them blank. A refused style or
// thickness leaves the earlier "=" in force.
INSTANTIATE_TEST_SUITE_P(
    Replayer, LineTest,
    ::testing::Values(LineCase{"TieBetweenTwoRowsGoesToTheLowerEnd",
                               "!|L00000201|L03010500",
                               {"F....F..............", ".FFFF...............",
                                "....................", "...................."}},
                      LineCase{"TieBetweenTwoColumnsGoesToTheLowerEnd",
                               "!|L01000002|L02000302",
                               {".FF.................", "F..F................",
                                "F..F................", "...................."}},
                      LineCase{"DottedStartsAtTheFirstEndOfAFlatLine",
                               "!|=01000001|L13000000",
                               {"FF..FF..FF..FF..FF..", "....................",
                                "....................", "...................."}},
                      LineCase{"PatternStartsAtTheUpperEnd",
                               "!|=04000301|L00030000|L02000203",
                               {"F.F.................", "F.F.................",
                                "....................", "...................."}},
                      LineCase{"CentreStyle",
                               "!|=02000001|L00001300",
                               {"...FFFF...FFFFFF...F", "....................",
                                "....................", "...................."}},
                      LineCase{"UserPatternTakesTheLowSixteenBits",
                               "!|c0C|=041LJ901|L00001300",
                               {"C.C...C.CC...C..C.C.", "....................",
                                "....................", "...................."}},
                      LineCase{"UserPatternOfZeroDrawsNothing",
                               "!|=04000001|L00001300",
                               {"....................", "....................",
                                "....................", "...................."}},
                      LineCase{"ThickFlatLineIsThreeRowsHigh",
                               "!|=00000003|L01010401",
                               {".FFFF...............", ".FFFF...............",
                                ".FFFF...............", "...................."}},
                      LineCase{"ThickSteepLineIsThreeColumnsWide",
                               "!|=00000003|L01000103",
                               {"FFF.................", "FFF.................",
                                "FFF.................", "FFF................."}},
                      LineCase{"ThickPointAndShallowLineSpreadVertically",
                               "!|=00000003|L01010101|L03010502",
                               {".F.F................", ".F.FFF..............",
                                ".F.FFF..............", "....FF.............."}},
                      LineCase{"ThickDottedLineRepeatsTheBitAcross",
                               "!|=01000003|L00010701",
                               {"..FF..FF............", "..FF..FF............",
                                "..FF..FF............", "...................."}},
                      LineCase{"StyleAbove4IsIgnored",
                               "!|=01000001|=05000001|L00001300",
                               {"..FF..FF..FF..FF..FF", "....................",
                                "....................", "...................."}},
                      LineCase{"ThicknessAbove3IsIgnored",
                               "!|=00000003|=01000004|L00011301",
                               {"FFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFF",
                                "FFFFFFFFFFFFFFFFFFFF", "...................."}},
                      LineCase{"Thickness0And2AreThin",
                               "!|=00000000|L00001300|=00000002|L00021302",
                               {"FFFFFFFFFFFFFFFFFFFF", "....................",
                                "FFFFFFFFFFFFFFFFFFFF", "...................."}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace mosslet::replay
