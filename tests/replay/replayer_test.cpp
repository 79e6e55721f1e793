// Replaying commands onto the surface: what each drawn command paints, the
// palette commands, the commands that are skipped, and the failures.

#include "replay/replayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "terminal/ega_palette.h"

namespace mosslet::replay {
namespace {

// The top-left corner of the screen as rows of hex digits ("." for colour 0).
std::vector<std::string> Corner(const platform::GraphicsSurface& surface, int width, int height) {
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      const unsigned c = surface.ReadPixel(x, y);
      // The index has to stay below 16, the number of digits in the string. Colour 14 becomes "E",
      // while colour 0 becomes a dot so that painted pixels stand out when a failed comparison is
      // printed.
      row += c == 0 ? '.' : "0123456789ABCDEF"[c];
    }
    rows.push_back(row);
  }
  return rows;
}

// Counts the pixels of a colour other than 0 that lie right of or below the top-left `width` x
// `height` rectangle. Corner reports the pixels inside it, so the two together account for the
// whole screen.
std::size_t PixelsOutside(const platform::GraphicsSurface& surface, int width, int height) {
  std::size_t count = 0;
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      if ((x >= width || y >= height) && surface.ReadPixel(x, y) != 0) ++count;
    }
  }
  return count;
}

// One replay and the picture it must leave on an otherwise empty screen. Numbers in `rip` are base
// 36, two digits for a coordinate or colour: "c0E" selects colour 14 and "X0201" sets the pixel at
// column 2, row 1.
struct DrawCase {
  const char* name;
  const char* rip;
  // Compared whole with what Corner returns, so a case needs exactly five strings of six
  // characters, even where rows are empty.
  std::vector<std::string> corner;  // 6 wide, 5 high
};

// GoogleTest prints a parameter through this operator when a case fails; without it the message
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const DrawCase& c) { return out << c.name; }

class DrawTest : public ::testing::TestWithParam<DrawCase> {};

// Checks the corner pixel by pixel and then that the rest of the screen is still colour 0, so a
// command that paints too much fails as surely as one that paints too little.
TEST_P(DrawTest, PaintsExactlyThesePixels) {
  const DrawCase& c = GetParam();
  Replayer replayer;
  const ReplayStatus status = replayer.ReplayFile(c.rip);
  ASSERT_TRUE(status.Ok()) << status.message;
  EXPECT_EQ(Corner(replayer.Surface(), 6, 5), c.corner);
  EXPECT_EQ(PixelsOutside(replayer.Surface(), 6, 5), 0u);
}

// The user pattern case works out as follows: BK is 11 * 36 + 20 = 416, whose low eight bits are
// 0xA0, or 1010 0000, hence "C.C..."; 28 is 80, or 0101 0000, and 6O is 240, or 1111 0000. In the
// anchored pattern case the dots between the 4s lie where the first bar had painted 3, which shows
// that the unset bits of a pattern paint colour 0. In the case of pattern 12 and above, colour 14
// would show as E if the ignored commands still changed the colour.
INSTANTIATE_TEST_SUITE_P(
    Replayer, DrawTest,
    ::testing::Values(
        DrawCase{"PixelInDrawingColour",
                 "!|c0E|X0201",
                 {"......", "..E...", "......", "......", "......"}},
        DrawCase{"DefaultDrawingColourIs15",
                 "!|X0000",
                 {"F.....", "......", "......", "......", "......"}},
        DrawCase{"BarIncludesBothCorners",
                 "!|S0103|B01010302",
                 {"......", ".333..", ".333..", "......", "......"}},
        DrawCase{"BarWithCornersSwapped",
                 "!|S0103|B03020101",
                 {"......", ".333..", ".333..", "......", "......"}},
        DrawCase{"DefaultFillIsSolid15",
                 "!|B00000100",
                 {"FF....", "......", "......", "......", "......"}},
        DrawCase{"FillColourIsRemembered",
                 "!|S0102|c05|B00000000|X0100|B02000200",
                 {"252...", "......", "......", "......", "......"}},
        DrawCase{"FillPatternIsAnchoredToTheScreenAndOpaque",
                 "!|S0103|B00000504|S0904|B01000404",
                 {"34..43", "3.44.3", "34..43", "3.44.3", "34..43"}},
        DrawCase{"EmptyFillPaintsColour0",
                 "!|S0103|B00000504|S000E|B01010403",
                 {"333333", "3....3", "3....3", "3....3", "333333"}},
        DrawCase{"UserFillPatternTakesEachRowsLowEightBits",
                 "!|sBK286O00000000000C|B00000503",
                 {"C.C...", ".C.C..", "CCCC..", "......", "......"}},
        DrawCase{"FillPattern12AndAboveAreIgnored",
                 "!|S0204|S0C0E|S0Z0E|B00000501",
                 {"444444", "444444", "......", "......", "......"}},
        DrawCase{"HorizontalLine",
                 "!|c05|L01000400",
                 {".5555.", "......", "......", "......", "......"}},
        DrawCase{"HorizontalLineRightToLeft",
                 "!|c05|L04000100",
                 {".5555.", "......", "......", "......", "......"}},
        DrawCase{
            "VerticalLine", "!|c06|L02010204", {"......", "..6...", "..6...", "..6...", "..6..."}},
        DrawCase{"VerticalLineUpward",
                 "!|c06|L02040201",
                 {"......", "..6...", "..6...", "..6...", "..6..."}},
        DrawCase{"LineOfOnePixel",
                 "!|c07|L03030303",
                 {"......", "......", "......", "...7..", "......"}},
        DrawCase{
            "DiagonalLine", "!|c09|L00000303", {"9.....", ".9....", "..9...", "...9..", "......"}},
        DrawCase{
            "ShallowLine", "!|c09|L00000301", {"99....", "..99..", "......", "......", "......"}},
        DrawCase{"ShallowLineReversed",
                 "!|c09|L03010000",
                 {"99....", "..99..", "......", "......", "......"}},
        DrawCase{
            "SteepLine", "!|c09|L00000103", {"9.....", "9.....", ".9....", ".9....", "......"}},
        DrawCase{"ResetClearsButKeepsColoursAndStyles",
                 "!|c03|S0904|=01000001|B00000505|*|X0100|B02000500|L00010501",
                 {".3..44", "..33..", "......", "......", "......"}},
        DrawCase{"SkippedCommandsDrawNothing",
                 "!|1WHello|1I0000|1D00300NAME|v00000101",
                 {"......", "......", "......", "......", "......"}},
        DrawCase{"PlainTextIsNotDrawn",
                 "|c0F|X0000\r\n!|X0101",
                 {"......", ".F....", "......", "......", "......"}},
        DrawCase{"NoMoreAndMouseResetDrawNothing",
                 "!|1K|#|#|#",
                 {"......", "......", "......", "......", "......"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ZZ is 35 * 36 + 35 = 1295, far outside the 640 x 350 screen, while HR is 639 and 9P is 349. The
// bar therefore covers the screen in colour 2. The line from (0,1295) to (1295,0) runs where x + y
// is 1295, and the last pixel reaches just 988, so it misses the screen altogether.
TEST(Replayer, DrawingOffTheScreenIsClipped) {
  Replayer replayer;
  const ReplayStatus status =
      replayer.ReplayFile("!|S0102|B0000ZZZZ|c03|LZZ00ZZZZ|XZZZZ|L00ZZZZ00|LHR9PZZZZ");
  ASSERT_TRUE(status.Ok()) << status.message;
  const platform::GraphicsSurface& surface = replayer.Surface();
  EXPECT_EQ(surface.ReadPixel(0, 0), 2);
  EXPECT_EQ(surface.ReadPixel(639, 349), 3);  // the last line starts on the last pixel
  // The left neighbour keeps the bar's colour, so the clipped commands left no mark beside the one
  // pixel they share with the screen.
  EXPECT_EQ(surface.ReadPixel(638, 349), 2);
}

// Whatever a replay left, a restarted replayer shows the next file as a new
// one does: screen, palette, drawing state, clipboard, counts and settings.
TEST(Replayer, ARestartedReplayerIsANewOne) {
  // Moves as much state as it can away from the defaults: palette entry 15, line style, user fill
  // pattern, colours, clipboard, viewport, font and write mode. "Q" and "S9" lack digits, which
  // the lenient reading tolerates.
  const std::string_view earlier =
      "!|a0F05|=040XPM01|s2D4Q2D4Q2D4Q2D4Q0C|c0E|S0204|B00001010|1C000001010"
      "|v01010Z0Z|w00000A0A10|Y01000200|W01|C0A0A05|F0A0A0E|Q|S9|T?|L00050905\r\n";
  // Starts with a line, a bar and a paste before it has set any colour, style or clipboard, so
  // whatever survived the restart would change the pixels compared below.
  const std::string_view next =
      "|L000A630A|B10101818|1P202000|F1414\r\n|T|C40400A|F4040000F|@0505Hi|S0107|o5050080A\r\n";
  for (const ScreenMode mode : {ScreenMode::kEga350, ScreenMode::kVga200, ScreenMode::kVga480}) {
    Replayer reused(mode);
    // Given to the reused replayer alone. If Restart kept the limit, the second replay could end
    // with a different code from the fresh one. The limit may also cut the first replay short,
    // which is why that status is discarded.
    reused.SetTimeLimit(std::chrono::milliseconds(1));
    reused.SetIconFolders({"."});
    (void)reused.ReplayFile(earlier, Reading::kLenient);
    reused.Restart();
    Replayer fresh(mode);
    const ReplayStatus reusedStatus = reused.ReplayFile(next, Reading::kLenient);
    const ReplayStatus freshStatus = fresh.ReplayFile(next, Reading::kLenient);
    EXPECT_EQ(reusedStatus.code, freshStatus.code);
    const platform::GraphicsSurface& a = reused.Surface();
    const platform::GraphicsSurface& b = fresh.Surface();
    // The heights must agree before the loops run, because they read both surfaces within the
    // bounds of `b`. The assertion inside the loops stops at the first differing pixel instead of
    // reporting thousands.
    ASSERT_EQ(a.Height(), b.Height());
    for (int y = 0; y < b.Height(); ++y) {
      for (int x = 0; x < b.Width(); ++x)
        ASSERT_EQ(a.ReadPixel(x, y), b.ReadPixel(x, y)) << x << "," << y;
    }
    EXPECT_EQ(reused.EgaPalette(), fresh.EgaPalette());
    EXPECT_EQ(reused.State().drawColour, fresh.State().drawColour);
    EXPECT_EQ(reused.State().fill.pattern, fresh.State().fill.pattern);
    EXPECT_EQ(reused.State().line.Bits(), fresh.State().line.Bits());
    EXPECT_EQ(reused.State().writeMode, fresh.State().writeMode);
    EXPECT_EQ(reused.State().font.font, fresh.State().font.font);
    EXPECT_EQ(reused.State().clipboard.pixels, fresh.State().clipboard.pixels);
    // The fresh replayer has seen just `next`, so counts carried over from `earlier` would make
    // the reused one's totals larger.
    EXPECT_EQ(reused.SkippedCounts(), fresh.SkippedCounts());
    EXPECT_EQ(reused.ReplayedCount(), fresh.ReplayedCount());
    EXPECT_EQ(reused.DroppedCount(), fresh.DroppedCount());
    EXPECT_EQ(reused.TextLines(), fresh.TextLines());
    EXPECT_EQ(reused.MissingIcons(), fresh.MissingIcons());
  }
}

// DR is 13 * 36 + 27 = 495, below the last row of the tallest mode, so one bar fills the screen in
// all three modes. Finding colour 6 in the last row after the reset shows that the whole height
// can still be drawn on.
TEST(Replayer, ScreenModes) {
  const std::pair<ScreenMode, int> modes[] = {
      {ScreenMode::kEga350, 350}, {ScreenMode::kVga200, 200}, {ScreenMode::kVga480, 480}};
  for (const auto& [mode, height] : modes) {
    Replayer replayer(mode);
    EXPECT_EQ(replayer.Surface().Width(), 640);
    EXPECT_EQ(replayer.Surface().Height(), height);
    // "|*" keeps the screen's size.
    ASSERT_TRUE(replayer.ReplayFile("!|S0105|B0000HRDR|*|S0106|B0000HRDR").Ok());
    EXPECT_EQ(replayer.Surface().Height(), height);
    EXPECT_EQ(replayer.Surface().ReadPixel(639, height - 1), 6);
  }
}

// A line whose ideal course never passes exactly between two pixels has one
// right answer: along its longer axis, the nearest pixel to the ideal line.
TEST(Replayer, SlantedLinesFollowTheIdealLine) {
  // A fixed seed gives the same lines on each run with the same standard library, so a failure can
  // be repeated.
  std::mt19937 random(20240607);
  // Both ends lie in 0 to 60, so the line does too, and the scan further down needs to look at no
  // more than that square.
  std::uniform_int_distribution<int> coordinate(0, 60);
  int checked = 0;
  while (checked < 300) {
    const int x0 = coordinate(random), y0 = coordinate(random);
    const int x1 = coordinate(random), y1 = coordinate(random);
    const int dx = x1 - x0, dy = y1 - y0;
    // Level and upright lines have their own cases in DrawTest. Two equal points must be left out
    // as well, since `steps` would be 0 and the remainder taken below would divide by it.
    if (dx == 0 || dy == 0) continue;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int steps = xMajor ? std::abs(dx) : std::abs(dy);
    const int major = xMajor ? dx : dy;
    const int minor = xMajor ? dy : dx;
    std::set<std::pair<int, int>> expected;
    bool tie = false;
    for (int i = 0; i <= steps; ++i) {
      // Offset along the minor axis is i * minor / steps; round to nearest.
      const int numerator = 2 * i * std::abs(minor);
      // The offset is exactly halfway between two pixels when this remainder equals `steps`. From
      // (0,0) to (2,1), i = 1 gives 2 % 4 = 2, a tie; from (0,0) to (3,1) the remainders are 0, 2,
      // 4 and 0, none of them 3.
      if (numerator % (2 * steps) == steps) tie = true;
      // Rounds the distance first and applies the sign afterwards, because integer division
      // truncates towards zero and would round negative offsets differently. For (0,0) to (3,1), i
      // = 1 gives (2 + 3) / 6 = 0 and i = 2 gives (4 + 3) / 6 = 1.
      const int rounded = (numerator + steps) / (2 * steps) * (minor < 0 ? -1 : 1);
      const int along = i * (major < 0 ? -1 : 1);
      expected.insert(xMajor ? std::pair{x0 + along, y0 + rounded}
                             : std::pair{x0 + rounded, y0 + along});
    }
    // With a tie either pixel is equally near, so the line proves nothing; it is replaced by
    // another draw and does not count towards the 300.
    if (tie) continue;
    ++checked;
    Replayer replayer;
    // Two base-36 digits, high one first: 60 becomes "1O", as 60 = 1 * 36 + 24. It holds for 0 to
    // 1295; a larger value would index past the digits.
    auto mega = [](int v) {
      const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
      return std::string{digits[v / 36], digits[v % 36]};
    };
    const std::string rip = "!|c0C|L" + mega(x0) + mega(y0) + mega(x1) + mega(y1);
    ASSERT_TRUE(replayer.ReplayFile(rip).Ok());
    std::set<std::pair<int, int>> drawn;
    for (int y = 0; y <= 60; ++y) {
      for (int x = 0; x <= 60; ++x) {
        if (replayer.Surface().ReadPixel(x, y) == 12) drawn.insert({x, y});
      }
    }
    // Sets ignore the order in which pixels were painted, so a line may be drawn from either end,
    // but a pixel too many or too few fails.
    EXPECT_EQ(drawn, expected) << rip;
  }
}

// Two bits of the value feed each component, one worth 21 and one worth 42: bits 32 and 4 for red,
// 16 and 2 for green, 8 and 1 for blue. So 20 = 16 + 4 gives red 42 and green 21.
TEST(Replayer, EgaValueColours) {
  struct Case {
    std::uint8_t value;
    platform::PaletteTriple rgb;
  };
  const Case cases[] = {
      {0, {0, 0, 0}},   {63, {63, 63, 63}}, {20, {42, 21, 0}}, {36, {63, 0, 0}}, {9, {0, 0, 63}},
      {32, {21, 0, 0}}, {4, {42, 0, 0}},    {16, {0, 21, 0}},  {2, {0, 42, 0}},  {8, {0, 0, 21}},
      {1, {0, 0, 42}},  {56, {21, 21, 21}}, {7, {42, 42, 42}}, {18, {0, 63, 0}},
  };
  for (const Case& c : cases) {
    // The cast makes the trace show a number; a std::uint8_t would be printed as a character.
    SCOPED_TRACE(static_cast<int>(c.value));
    EXPECT_EQ(terminal::EgaValueToRgb(c.value), c.rgb);
  }
}

TEST(Replayer, DefaultPaletteIsTheStandardEgaColours) {
  Replayer replayer;
  EXPECT_EQ(replayer.EgaPalette(), terminal::kDefaultEgaPalette);
  const auto rgb = replayer.RgbPalette();
  // Checks two routes to the same colours: the RGB palette a new replayer reports, and the default
  // EGA values converted one by one.
  for (unsigned i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rgb[i], platform::kStandardEgaColours[i]);
    EXPECT_EQ(terminal::EgaValueToRgb(terminal::kDefaultEgaPalette[i]),
              platform::kStandardEgaColours[i]);
  }
}

TEST(Replayer, PaletteCommands) {
  Replayer replayer;
  // Entries 0..15 are 63, 62, ..., 48.
  ASSERT_TRUE(replayer.ReplayFile("!|Q1R1Q1P1O1N1M1L1K1J1I1H1G1F1E1D1C").Ok());
  for (unsigned i = 0; i < 16; ++i) {
    EXPECT_EQ(replayer.EgaPalette()[i], 63 - i);
    EXPECT_EQ(replayer.RgbPalette()[i], terminal::EgaValueToRgb(static_cast<std::uint8_t>(63 - i)));
  }
  ASSERT_TRUE(replayer.ReplayFile("!|a0310|a0F00").Ok());
  // 10 in base 36 is 36, that is 32 + 4, both red bits. Entry 4 still holds 63 - 4 = 59 from the
  // previous call, so the palette carries over from one ReplayFile to the next.
  EXPECT_EQ(replayer.EgaPalette()[3], 36);
  EXPECT_EQ(replayer.RgbPalette()[3], (platform::PaletteTriple{63, 0, 0}));
  EXPECT_EQ(replayer.EgaPalette()[15], 0);
  EXPECT_EQ(replayer.EgaPalette()[4], 59);
  // "|*" brings the default palette back.
  ASSERT_TRUE(replayer.ReplayFile("!|*").Ok());
  EXPECT_EQ(replayer.EgaPalette(), terminal::kDefaultEgaPalette);
}

// A replay given a time stops once past it, in either reading, at the
// line it reached; without one it draws everything.
TEST(Replayer, ATimeLimitStopsTheReplayWhereItHasGot) {
  // Thousands of flood fills of the whole screen take far longer than 1 ms.
  std::string rip;
  // One reset and fill per line, so the line number in the status tells how far the replay got.
  for (int i = 0; i < 5000; ++i) rip += "!|*|F0A0A0F\r\n";
  for (const Reading reading : {Reading::kLenient, Reading::kStrict}) {
    Replayer replayer;
    replayer.SetTimeLimit(std::chrono::milliseconds(1));
    const ReplayStatus status = replayer.ReplayFile(rip, reading);
    EXPECT_EQ(status.code, kReplayTimeUp);
    EXPECT_GT(status.line, 1u);
    EXPECT_LT(status.line, 5000u);
    // Running out of time is not a faulty command and must not be counted as one.
    EXPECT_EQ(replayer.DroppedCount(), 0u);
  }
  Replayer unlimited;
  EXPECT_TRUE(unlimited.ReplayFile("!|*|F0A0A0F|*|F0A0A0F\r\n").Ok());
}

TEST(Replayer, SkippedCommandsAreCountedByKind) {
  Replayer replayer;
  // The escaped bar keeps "|x" inside the second |1W's text, so it is not a command of its own.
  // The literal is split after \x1b because a hex escape would swallow the zeros that follow. In
  // "|||1" the first two bars are commands without a letter, and "|1" is a level prefix without
  // one.
  const std::string rip =
      "!|*|1K|1WHello|1W\\|x|1R00000000SCENE.RIP|9\x1b"
      "00000000A.RIP<>|1D00300NAME|b|S0201|c01|#\r\n"
      "!|1M00|||1|1I|L00000000\r\n"
      "plain text\r\n";
  const ReplayStatus status = replayer.ReplayFile(rip);
  ASSERT_TRUE(status.Ok()) << status.message;
  const std::map<std::string, std::size_t> expected = {{"|1W", 2}, {"|1R", 1}, {"|9\x1b", 1},
                                                       {"|1D", 1}, {"|b", 1},  {"|1M", 1},
                                                       {"|", 2},   {"|1", 1},  {"|1I", 1}};
  EXPECT_EQ(replayer.SkippedCounts(), expected);
  EXPECT_EQ(replayer.ReplayedCount(), 6u);  // |*, |1K, |S0201, |c01, |#, |L
  EXPECT_EQ(replayer.TextLines(), 1u);
}

// `line` counts from 1 and names the line on which the failing command begins, even if the fault
// shows up on a later one.
struct FailureCase {
  const char* name;
  std::string rip;
  std::uint16_t code;
  std::size_t line;
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.name; }

class FailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureTest, IsReportedWithItsLine) {
  const FailureCase& c = GetParam();
  Replayer replayer;
  // Called without a Reading, ReplayFile stops at a faulty command and returns its code; the
  // lenient reading has to be asked for.
  const ReplayStatus status = replayer.ReplayFile(c.rip);
  EXPECT_EQ(status.code, c.code) << status.message;
  EXPECT_EQ(status.line, c.line) << status.message;
  EXPECT_FALSE(status.message.empty());
}

// A field cut short by a line end or the next bar is a malformed number, while one cut short by
// the end of the file is a cut-off command: compare "!|c0" followed by a new line with "!|c0"
// alone. For the ranges, 0G is 16, just above colour 15, and 1S is 36 + 28 = 64, just above
// palette value 63.
INSTANTIATE_TEST_SUITE_P(
    Replayer, FailureTest,
    ::testing::Values(
        FailureCase{"BadDigit", "!|c0g", kMalformedNumber, 1},
        FailureCase{"LowerCaseDigits", "!|B0000hr9p", kMalformedNumber, 1},
        FailureCase{"ShortFieldBeforeLineEnd", "!|c0\r\n!|X0000", kMalformedNumber, 1},
        FailureCase{"ShortFieldBeforeNextCommand", "\r\n!|c0|X0000", kMalformedNumber, 2},
        FailureCase{"MissingFieldOnALaterLine", "plain\n!|c0F\n!|L0000\n", kMalformedNumber, 3},
        FailureCase{"ContinuedCommandReportsItsFirstLine", "!|L00\\\n0000\n", kMalformedNumber, 1},
        FailureCase{"FileEndsInsideFields", "!|c0", kCommandCutOff, 1},
        FailureCase{"FileEndsInsideFieldsOnLine3", "\r\n\r\n!|c0F|X00", kCommandCutOff, 3},
        FailureCase{"FileEndsAfterAContinuation", "!|S0101\r\n!|B0000\\\r\n", kCommandCutOff, 2},
        FailureCase{"FileEndsInABackslash", "!|c0F\\", kCommandCutOff, 1},
        FailureCase{"FileEndsAfterABar", "!|c0F|", kCommandCutOff, 1},
        FailureCase{"FileEndsAfterLevelOnePrefix", "!|c0F|1", kCommandCutOff, 1},
        FailureCase{"FileEndsInsidePalette", "!|Q000102", kCommandCutOff, 1},
        FailureCase{"ColourAbove15", "!|c0G", kValueOutOfRange, 1},
        FailureCase{"FillColourAbove15", "!|S0110", kValueOutOfRange, 1},
        FailureCase{"PaletteValueAbove63", "!|Q0001020304050K071K1L1M1N1O1P1Q1S", kValueOutOfRange,
                    1},
        FailureCase{"PaletteIndexAbove15", "!|a0G00", kValueOutOfRange, 1},
        FailureCase{"SinglePaletteValueAbove63", "!|a001S", kValueOutOfRange, 1},
        FailureCase{"ExtraDigit", "!|c0F0", kTrailingCharacters, 1},
        FailureCase{"ThreeDigitCoordinate", "!|X1000000", kTrailingCharacters, 1},
        FailureCase{"ResetWithText", "!|*x", kTrailingCharacters, 1},
        FailureCase{"NoMoreWithText", "!|#|#x", kTrailingCharacters, 1}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A failed replay does not undo what came before it, so the surface holds a partial picture when
// the status is an error.
TEST(Replayer, CommandsBeforeAFailureAreDrawn) {
  Replayer replayer;
  EXPECT_EQ(replayer.ReplayFile("!|c02|X0000\r\n!|X01").code, kCommandCutOff);
  EXPECT_EQ(replayer.Surface().ReadPixel(0, 0), 2);
}

}  // namespace
}  // namespace mosslet::replay

namespace mosslet::replay {
namespace {

// Files made of the characters that matter to the line rules and the
// numbers, in any order: every one gives a result, never a crash or a read
// outside the text (the sanitizer build checks that).
TEST(Replayer, HostileFilesGiveAResult) {
  // Bangs, bars, backslashes and new lines appear twice so that they are picked more often, which
  // yields more commands, escapes and continued lines.
  const std::string alphabet = "!!||\\\\\r\n\n0123456789AZaz*#1KQSBcLX9 \x1b";
  std::mt19937 random(77);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> length(0, 200);
  std::size_t failures = 0;
  for (int i = 0; i < 3000; ++i) {
    // The leading "!" lets the first line open as a command line; otherwise more of the files
    // would be plain text.
    std::string file = "!";
    for (std::size_t n = length(random); n > 0; --n) file += alphabet[pick(random)];
    Replayer replayer;
    const ReplayStatus status = replayer.ReplayFile(file);
    if (!status.Ok()) {
      ++failures;
      // Searching backwards from position 0 tests just the beginning of the text.
      EXPECT_NE(DescribeResult(status.code).rfind("error ", 0), 0u) << file;  // a named code
      EXPECT_GE(status.line, 1u) << file;
      EXPECT_FALSE(status.message.empty()) << file;
    }
  }
  EXPECT_GT(failures, 0u);  // the alphabet does reach the failure paths
}

}  // namespace
}  // namespace mosslet::replay
