// The same files replayed as the terminal reads them and as strictly as the
// converter's own files are checked: what the lenient reading draws, and the
// failure and line the strict one reports instead.

#include <gtest/gtest.h>

#include <string>

#include "replay/replayer.h"

namespace mosslet::replay {
namespace {

// A screen position and the colour number expected there; 0 means that nothing was drawn.
struct Pixel {
  int x;
  int y;
  int colour;
};

// One file with the outcome of both readings. A strict line of 0 goes with success, while failures
// count lines from 1.
struct ReadingCase {
  const char* name;
  std::string file;
  std::vector<Pixel> lenientPixels;  // as RIPterm 1.54 showed them
  std::size_t dropped;               // lenient: commands left out
  std::uint16_t strictCode;
  std::size_t strictLine;
};

std::ostream& operator<<(std::ostream& out, const ReadingCase& c) { return out << c.name; }

class ReadingTest : public ::testing::TestWithParam<ReadingCase> {};

// Two separate replayers are used so that what the lenient run draws or counts cannot affect the
// strict one. The lenient run must succeed for every file in the table, even where it leaves a
// command out.
TEST_P(ReadingTest, LenientDrawsWhatStrictRefuses) {
  const ReadingCase& c = GetParam();
  Replayer lenient;
  ASSERT_TRUE(lenient.ReplayFile(c.file, Reading::kLenient).Ok());
  // Just a few telling pixels are checked, such as one on a line that must be drawn and one on a
  // line that must be missing.
  for (const Pixel& p : c.lenientPixels) {
    EXPECT_EQ(lenient.Surface().ReadPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
  }
  EXPECT_EQ(lenient.DroppedCount(), c.dropped);

  Replayer strict;
  const ReplayStatus status = strict.ReplayFile(c.file, Reading::kStrict);
  EXPECT_EQ(status.code, c.strictCode) << status.message;
  EXPECT_EQ(status.line, c.strictLine) << status.message;
}

// Coordinates are base 36, so "L0a0khr0k" runs from 10,20 to 639,20. In the case cut in the
// middle, 1Y is row 70 and 22 is row 74: the first line lacks its last number and is dropped, the
// second is drawn. Strict reading does not take a lone CR as a line end, hence the trailing
// characters after "c0E". The unended case goes the other way round: the lenient reading drops a
// last command without a line end, and the strict one accepts it.
INSTANTIATE_TEST_SUITE_P(
    Replay, ReadingTest,
    ::testing::Values(
        ReadingCase{"LowerCaseDigits",
                    "!|c0E|L0a0khr0k\r\n",
                    {{10, 20, 14}, {629, 20, 14}},
                    0,
                    kMalformedNumber,
                    1},
        ReadingCase{"CharactersAfterTheLastNumber",
                    "!|c0E|L0A0UHR0UXYZ\r\n",
                    {{10, 30, 14}, {629, 30, 14}},
                    0,
                    kTrailingCharacters,
                    1},
        ReadingCase{
            "CrOnlyLineEnds", "!|c0E\r!|L0A0AHR0A\r", {{10, 10, 14}}, 0, kTrailingCharacters, 1},
        ReadingCase{
            "LfInsideACommand", "!|c0E|L0A0K\nHR0K\r\n", {{10, 20, 14}}, 0, kMalformedNumber, 1},
        ReadingCase{"CutInTheMiddleThenTheNext",
                    "!|c0E|L0A1YHR|L0A22HR22\r\n",
                    {{10, 70, 0}, {10, 74, 14}},
                    1,
                    kMalformedNumber,
                    1},
        ReadingCase{"BadDigitThenTheNextLine",
                    "!|c0E|L0A28H#28\r\n!|X0000\r\n",
                    {{10, 80, 0}, {0, 0, 14}},
                    1,
                    kMalformedNumber,
                    1},
        ReadingCase{"CutOffAtTheEnd", "!|c0E\r\n!|L0A0AHR0", {{10, 10, 0}}, 1, kCommandCutOff, 2},
        ReadingCase{"UnendedAtTheEnd", "!|c0E\r\n!|X0000", {{0, 0, 0}}, 1, kReplayOk, 0},
        ReadingCase{"BackslashAtTheEnd",
                    "!|c0E|X0000|X0101\\",
                    {{0, 0, 14}, {1, 1, 0}},
                    1,
                    kCommandCutOff,
                    1},
        ReadingCase{
            "BangBarAfterText", "x\r\nhello !|c0E|L0A0AHR0A\r\n", {{10, 10, 14}}, 0, kReplayOk, 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace mosslet::replay
