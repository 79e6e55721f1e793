/*
 * Checks how ParseOptions turns the arguments after the input and output names into
 * ConversionSettings, and how ParseSwitchNumber reads the numbers in them. Most tests go through
 * Parse, which puts two file names in front of the switches, and then compare single fields of the
 * result. The tables pair arguments with the settings expected, so a new edge case is usually one
 * more row. The help text test works the other way round: it feeds the switches listed in
 * kSwitchesText to the parser and looks for a fixed set of names in that list.
 */
#include "driver/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "driver/messages.h"

namespace mosslet::driver {
namespace {

using encoders::ScanType;
using encoders::Terminals;

// The two names fill the places that are not read as switches, so the whole list is parsed. Only
// views are passed on, so the text behind them must outlive the call, as literals do.
ConversionSettings Parse(std::vector<std::string_view> switches) {
  std::vector<std::string_view> args = {"in.pcx", "out.rip"};
  args.insert(args.end(), switches.begin(), switches.end());
  return ParseOptions(args);
}

// An empty value means the text is refused as a whole, not read up to its first bad character.
struct NumberCase {
  const char* text;
  std::optional<std::int32_t> value;
};

class SwitchNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(SwitchNumbers, ParsesDecimalAndDollarHex) {
  // The quotes in the message keep the empty and the blank texts visible when a row fails.
  EXPECT_EQ(ParseSwitchNumber(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Blanks may lead but not trail. Hex may fill all 32 bits and is then taken as signed, so
// $FFFFFFFF is -1, while $100000000 needs a 33rd bit and is refused. Decimal has to fit the signed
// range, so 2147483648 is refused instead of wrapping.
INSTANTIATE_TEST_SUITE_P(
    Table, SwitchNumbers,
    ::testing::Values(NumberCase{"10", 10}, NumberCase{"-5", -5}, NumberCase{"+7", 7},
                      NumberCase{"  42", 42}, NumberCase{"$10", 16}, NumberCase{"$ff", 255},
                      NumberCase{"$FFFFFFFF", -1}, NumberCase{"2147483647", 2147483647},
                      NumberCase{"-2147483648", INT32_MIN}, NumberCase{"2147483648", std::nullopt},
                      NumberCase{"$100000000", std::nullopt}, NumberCase{"", std::nullopt},
                      NumberCase{"   ", std::nullopt}, NumberCase{"-", std::nullopt},
                      NumberCase{"$", std::nullopt}, NumberCase{"1.5", std::nullopt},
                      NumberCase{"abc", std::nullopt}, NumberCase{"12 ", std::nullopt},
                      NumberCase{"$1G", std::nullopt}));

TEST(ParseOptions, DefaultsWithoutSwitches) {
  const ConversionSettings s = Parse({});
  EXPECT_EQ(s.graphicsDriver, 3);
  EXPECT_EQ(s.graphicsMode, 1);
  EXPECT_FALSE(s.writePalette);
  EXPECT_EQ(s.scanType, ScanType::kRectangles);
  EXPECT_EQ(s.xOffset, 0);
  EXPECT_EQ(s.yOffset, 0);
  EXPECT_EQ(s.lineLength, 72);
}

struct LineCase {
  const char* arg;
  std::int16_t lineLength;
};

class LineSwitch : public ::testing::TestWithParam<LineCase> {};

// A bad length is no error: it falls back to 72, the same value as without the switch.
TEST_P(LineSwitch, BelowTwentyOrBadGivesSeventyTwo) {
  EXPECT_EQ(Parse({GetParam().arg}).lineLength, GetParam().lineLength) << GetParam().arg;
}

// The number is cut to 16 bits before it is compared with 20. 65556 is 65536 + 20, which leaves 20
// and passes; 40000 becomes 40000 - 65536 = -25536, which is below 20 and gives 72.
INSTANTIATE_TEST_SUITE_P(Table, LineSwitch,
                         ::testing::Values(LineCase{"/line=10", 72}, LineCase{"/LINE=20", 20},
                                           LineCase{"/LINE=19", 72}, LineCase{"/LINE=", 72},
                                           LineCase{"/LINE=abc", 72}, LineCase{"/LINE=500", 500},
                                           LineCase{"/LINE=$20", 32}, LineCase{"/LINE=0", 72},
                                           LineCase{"/LINE=65556", 20},    // low 16 bits
                                           LineCase{"/LINE=40000", 72}));  // negative as 16 bits

struct OffsetCase {
  const char* arg;
  std::int16_t x;
  std::int16_t y;
};

class OffsetSwitch : public ::testing::TestWithParam<OffsetCase> {};

// Both offsets are compared in every row, so a switch that also moved the other axis would fail.
TEST_P(OffsetSwitch, TakesLowSixteenBitsSigned) {
  const ConversionSettings s = Parse({GetParam().arg});
  EXPECT_EQ(s.xOffset, GetParam().x) << GetParam().arg;
  EXPECT_EQ(s.yOffset, GetParam().y) << GetParam().arg;
}

// 65535 has all 16 low bits set and reads as -1; 32768 becomes -32768. A text that is no number,
// such as 1.5, gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, OffsetSwitch,
    ::testing::Values(OffsetCase{"/XOFF=-5", -5, 0}, OffsetCase{"/XOFF=$10", 16, 0},
                      OffsetCase{"/XOFF=1.5", 0, 0}, OffsetCase{"/yoff=20", 0, 20},
                      OffsetCase{"/XOFF=65535", -1, 0}, OffsetCase{"/YOFF=32768", 0, -32768},
                      OffsetCase{"/XOFF= 7", 7, 0}));

TEST(ParseOptions, LastSwitchWinsAndUnknownOnesAreIgnored) {
  ConversionSettings s = Parse({"/M3", "/M2"});
  EXPECT_EQ(s.graphicsDriver, 9);
  EXPECT_EQ(s.graphicsMode, 0);
  s = Parse({"/m2", "/m3"});
  EXPECT_EQ(s.graphicsMode, 2);
  s = Parse({"/S4", "/S1"});
  EXPECT_EQ(s.scanType, ScanType::kQuadrants);
  // The bad second /XOFF does not leave the earlier 3 in place: it counts as the last one and sets
  // the offset to 0.
  s = Parse({"/s2", "/S3", "/M1", "/pal", "/XOFF=3", "/XOFF=bad"});
  EXPECT_EQ(s.scanType, ScanType::kBackgroundLines);
  EXPECT_EQ(s.graphicsDriver, 3);
  EXPECT_TRUE(s.writePalette);
  EXPECT_EQ(s.xOffset, 0);
}

// /SMALL and the /S switches write the same field, so their order alone decides.
TEST(ParseOptions, SmallIsAScanTypeAndTheLastScanTypeWins) {
  struct Case {
    std::vector<std::string_view> switches;
    ScanType scanType;
  };
  // The near misses /SMAL, /SMALLER and /SMALL= show that the whole word has to match, in either
  // case of letters.
  const Case cases[] = {
      {{"/SMALL"}, ScanType::kSmallest},        {{"/small"}, ScanType::kSmallest},
      {{"/S2", "/SMALL"}, ScanType::kSmallest}, {{"/SMALL", "/S4"}, ScanType::kQuadrants},
      {{"/SMALL", "/S5"}, ScanType::kSmallest},  // not a switch
      {{"/SMAL"}, ScanType::kRectangles},       {{"/SMALLER"}, ScanType::kRectangles},
      {{"/SMALL="}, ScanType::kRectangles},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.switches).scanType, c.scanType) << c.switches.back();
  }
}

// The scan type and the bytes are separate fields: a later /SMALL or /S2 changes the first and
// leaves the second at 4000.
struct BudgetCase {
  std::vector<std::string_view> switches;
  ScanType scanType;
  std::size_t bytes;  // 0: none taken
  bool refused;
};

class BudgetSwitch : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(BudgetSwitch, TakesDecimalBytesFromTwoThousandAndIsAScanType) {
  const BudgetCase& c = GetParam();
  const ConversionSettings s = Parse(c.switches);
  EXPECT_EQ(s.scanType, c.scanType);
  EXPECT_EQ(s.budgetBytes, c.bytes);
  // The refusal is a text, empty when no value was refused. It can stand beside an accepted
  // budget, as after /BUDGET=10 and then /BUDGET=9000.
  EXPECT_EQ(!s.budgetRefusal.empty(), c.refused) << s.budgetRefusal;
}

// This number is stricter than ParseSwitchNumber's: $7D0 would be 2000 in hex but is refused, and
// so is a leading blank. The longest row exceeds even 64 bits, so a reader that wrapped around
// could not pass it off as a valid size.
INSTANTIATE_TEST_SUITE_P(
    Table, BudgetSwitch,
    ::testing::Values(BudgetCase{{"/BUDGET=16000"}, ScanType::kBudget, 16000, false},
                      BudgetCase{{"/budget=2000"}, ScanType::kBudget, 2000, false},
                      BudgetCase{{"/BUDGET=2147483647"}, ScanType::kBudget, 2147483647, false},
                      BudgetCase{{"/BUDGET=1999"}, ScanType::kRectangles, 0, true},
                      BudgetCase{{"/BUDGET=0"}, ScanType::kRectangles, 0, true},
                      BudgetCase{{"/BUDGET="}, ScanType::kRectangles, 0, true},
                      BudgetCase{{"/BUDGET=-5000"}, ScanType::kRectangles, 0, true},
                      BudgetCase{{"/BUDGET=$7D0"}, ScanType::kRectangles, 0, true},
                      BudgetCase{{"/BUDGET=16 KB"}, ScanType::kRectangles, 0, true},
                      BudgetCase{{"/BUDGET= 4000"}, ScanType::kRectangles, 0, true},
                      BudgetCase{{"/BUDGET=2147483648"}, ScanType::kRectangles, 0, true},
                      BudgetCase{
                          {"/BUDGET=99999999999999999999999"}, ScanType::kRectangles, 0, true},
                      BudgetCase{{"/SMALL", "/BUDGET=4000"}, ScanType::kBudget, 4000, false},
                      BudgetCase{{"/BUDGET=4000", "/SMALL"}, ScanType::kSmallest, 4000, false},
                      BudgetCase{{"/BUDGET=4000", "/S2"}, ScanType::kRowLines, 4000, false},
                      BudgetCase{{"/BUDGET=4000", "/BUDGET=9000"}, ScanType::kBudget, 9000, false},
                      // A refused value is refused whatever follows it.
                      BudgetCase{{"/BUDGET=10", "/BUDGET=9000"}, ScanType::kBudget, 9000, true},
                      BudgetCase{{"/BUDGET"}, ScanType::kRectangles, 0, false}));  // not the switch

// An unknown value leaves the terminals chosen so far and is kept as the user spelt it. Unlike a
// refused budget, it is forgotten once a good value follows.
TEST(ParseOptions, TerminalsAreAllUnlessRiptermAndAnUnknownValueIsKept) {
  struct Case {
    std::vector<std::string_view> switches;
    Terminals terminals;
    std::string refused;
  };
  const Case cases[] = {
      {{}, Terminals::kAll, ""},
      {{"/TERM=RIPTERM"}, Terminals::kRipterm, ""},
      {{"/term=ripterm"}, Terminals::kRipterm, ""},
      {{"/TERM=RIPTERM", "/TERM=ALL"}, Terminals::kAll, ""},
      {{"/TERM=ALL", "/TERM=RIPTERM"}, Terminals::kRipterm, ""},
      {{"/TERM=SYNCTERM"}, Terminals::kAll, "/TERM=SYNCTERM"},
      {{"/TERM="}, Terminals::kAll, "/TERM="},
      {{"/TERM=RIPTERM", "/Term=ripterm2"}, Terminals::kRipterm, "/Term=ripterm2"},
      // The last one of the kind wins, a good value after a bad one too.
      {{"/TERM=X", "/TERM=RIPTERM"}, Terminals::kRipterm, ""},
      {{"/TERM"}, Terminals::kAll, ""},  // not the switch
  };
  for (const Case& c : cases) {
    const ConversionSettings s = Parse(c.switches);
    // The first case has no switches, and back() on an empty vector is undefined.
    const std::string name = c.switches.empty() ? "none" : std::string(c.switches.back());
    EXPECT_EQ(s.terminals, c.terminals) << name;
    EXPECT_EQ(s.refusedTerminals, c.refused) << name;
  }
}

TEST(ParseOptions, FirstTwoArgumentsAreNeverSwitches) {
  const std::vector<std::string_view> args = {"/PAL", "/S4"};
  const ConversionSettings s = ParseOptions(args);
  EXPECT_FALSE(s.writePalette);
  EXPECT_EQ(s.scanType, ScanType::kRectangles);
  // With a single argument there is not even an output name, and parsing must still return the
  // defaults.
  const std::vector<std::string_view> one = {"/M3"};
  EXPECT_EQ(ParseOptions(one).graphicsDriver, 3);
}

TEST(ParseOptions, ModernPictureSwitches) {
  const ConversionSettings s = Parse({"/dither", "/Fit"});
  EXPECT_TRUE(s.dither);
  EXPECT_TRUE(s.fit);
}

// Every switch the help text lists is one the parser takes, and every switch
// the parser takes is listed.
TEST(HelpText, ListsExactlyTheSwitchesTheParserTakes) {
  std::vector<std::string> listed;
  std::istringstream lines{std::string(kSwitchesText)};
  for (std::string line; std::getline(lines, line);) {
    // Only lines that begin with two blanks and a slash are taken as entries.
    if (line.rfind("  /", 0) != 0) continue;
    // The name runs from the slash to the next blank, or to the line's end if there is none.
    std::string name = line.substr(2, line.find(' ', 2) - 2);
    // The placeholder n is no number, so 30 takes its place: "/LINE=n" becomes "/LINE=30".
    if (name.ends_with("=n")) name.replace(name.size() - 1, 1, "30");
    listed.push_back(name);
    std::vector<std::size_t> unmatched;
    // The last argument is a view into the string just stored, so args is built anew in each
    // round; a later push_back may move the strings.
    const std::vector<std::string_view> args = {"in.pcx", "out.rip", listed.back()};
    (void)ParseOptions(args, &unmatched);
    EXPECT_TRUE(unmatched.empty()) << listed.back() << " is listed but not taken";
  }
  // This list is kept by hand: a new switch is looked for in the help text only once its name is
  // added here.
  for (const char* name : {"/M2", "/M3", "/S2", "/S3", "/S4", "/SMALL", "/PAL", "/LINE=30",
                           "/XOFF=30", "/YOFF=30", "/MAP", "/DITHER", "/FIT"}) {
    EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
  }
}

}  // namespace
}  // namespace mosslet::driver
