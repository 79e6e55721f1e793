/*
 * Checks the command classifier against a slower model: an ordered search through a table that
 * pairs text prefixes with kind numbers. Fixed cases cover the edges, then the pointer form and
 * the view form are both compared with the model over a sweep of short texts. The same table also
 * checks the way back, from kind to prefix. A separate sweep over kind numbers checks which layout
 * class each one gets.
 */
#include "mosslet/rip/command_kind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mosslet::rip {
namespace {

// The prefixes as the classifier is described: two-character ones first,
// then three-character ones, each list in its test order.
const std::vector<std::pair<std::string, int>>& ReferencePrefixes() {
  // The numbers 1 to 53 each occur once. No entry is the start of another, since "|1" and "|9"
  // have no entry of their own, so a two-character hit cannot hide a longer one: "|1K" passes all
  // the two-character entries and stops at 37.
  static const std::vector<std::pair<std::string, int>> prefixes = {
      {"|Z", 28},     {"|i", 27},  {"|I", 26},  {"|V", 25},     {"|A", 24},  {"|T", 14},
      {"|m", 13},     {"|>", 8},   {"|H", 7},   {"|g", 6},      {"|E", 5},   {"|e", 4},
      {"|o", 23},     {"|O", 22},  {"|c", 9},   {"|W", 12},     {"|X", 17},  {"|L", 18},
      {"|R", 19},     {"|B", 20},  {"|F", 32},  {"|S", 34},     {"|C", 21},  {"|=", 33},
      {"|s", 35},     {"|Y", 16},  {"|@", 15},  {"|Q", 10},     {"|a", 11},  {"|P", 29},
      {"|p", 30},     {"|l", 31},  {"|w", 1},   {"|*", 3},      {"|v", 2},   {"|#", 53},
      {"|9\x1b", 52}, {"|1F", 51}, {"|1R", 50}, {"|1G", 49},    {"|1T", 38}, {"|1t", 39},
      {"|1E", 40},    {"|1C", 41}, {"|1P", 42}, {"|1I", 44},    {"|1W", 43}, {"|1B", 45},
      {"|1U", 46},    {"|1K", 37}, {"|1M", 36}, {"|1\x1b", 48}, {"|1D", 47},
  };
  return prefixes;
}

int ReferenceClassify(std::string_view text) {
  for (const auto& [prefix, code] : ReferencePrefixes()) {
    // substr stops at the end of the text, so a text shorter than the prefix compares unequal:
    // "|1" does not match "|1K".
    if (text.substr(0, prefix.size()) == prefix) return code;
  }
  return 54;
}

int Code(CommandKind kind) { return static_cast<int>(kind); }

struct ClassifyCase {
  std::string text;
  int expected;
};

class RipClassifyCases : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(RipClassifyCases, BothFormsGiveTheKind) {
  const ClassifyCase& c = GetParam();
  EXPECT_EQ(Code(ClassifyCommand(c.text.c_str())), c.expected);
  EXPECT_EQ(Code(ClassifyCommand(std::string_view(c.text))), c.expected);
}

// The long "|9\x1b" text is split into two literals because a hex escape takes in all the hex
// digits that follow it; joined, the zeros would become part of the escape.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, RipClassifyCases,
    ::testing::Values(ClassifyCase{"", 54}, ClassifyCase{"|", 54}, ClassifyCase{"|1", 54},
                      ClassifyCase{"|9", 54}, ClassifyCase{"|#", 53}, ClassifyCase{"|#|#|#", 53},
                      ClassifyCase{"|b", 54}, ClassifyCase{"|B", 20},
                      ClassifyCase{"|B00001J0K", 20}, ClassifyCase{"|1M0000002S0K1000000HELLO", 36},
                      ClassifyCase{"|1m", 54}, ClassifyCase{"|9A", 54}, ClassifyCase{"|9\x1b", 52},
                      ClassifyCase{"|9\x1b"
                                   "00000000<>",
                                   52},
                      ClassifyCase{"|1\x1b", 48}, ClassifyCase{"!|B00001J0K", 54},
                      ClassifyCase{" |B", 54}, ClassifyCase{"|1K", 37}, ClassifyCase{"|*", 3},
                      ClassifyCase{"|c0F", 9}, ClassifyCase{"|C0F", 21}, ClassifyCase{"|1T", 38},
                      ClassifyCase{"|1t", 39}, ClassifyCase{"Plain text line", 54}));

TEST(RipClassify, EveryPrefixGivesItsOwnCodeAndPrefix) {
  for (const auto& [prefix, code] : ReferencePrefixes()) {
    EXPECT_EQ(Code(ClassifyCommand(prefix.c_str())), code) << prefix;
    // Parameters after the prefix must not change the answer.
    EXPECT_EQ(Code(ClassifyCommand((prefix + "0A0A").c_str())), code) << prefix;
    EXPECT_EQ(CommandPrefix(static_cast<CommandKind>(code)), prefix) << code;
  }
  EXPECT_EQ(CommandPrefix(CommandKind::kOther), "");
  EXPECT_EQ(CommandPrefix(static_cast<CommandKind>(0)), "");
  EXPECT_EQ(CommandPrefix(static_cast<CommandKind>(55)), "");
}

// Every text of up to three characters that starts with "|" (any byte after
// it), so a slip in the look-up tables shows wherever it is.
TEST(RipClassify, AgreesWithOrderedPrefixSearchOnAllShortTexts) {
  // NUL is left out because the pointer form would stop there while the view form reads on. A
  // second value of 0 therefore tests "|" alone, and a third value of -1 or 0 tests the
  // two-character text.
  for (int second = 0; second < 256; ++second) {
    for (int third = -1; third < 256; ++third) {
      std::string text = "|";
      if (second != 0) text += static_cast<char>(second);
      if (second != 0 && third > 0) text += static_cast<char>(third);
      const int expected = ReferenceClassify(text);
      ASSERT_EQ(Code(ClassifyCommand(text.c_str())), expected) << second << " " << third;
      ASSERT_EQ(Code(ClassifyCommand(std::string_view(text))), expected) << second << " " << third;
    }
  }
  EXPECT_EQ(Code(ClassifyCommand(static_cast<const char*>(nullptr))), 54);
}

TEST(RipClassify, ViewOfALongerTextLooksOnlyAtItsOwnCharacters) {
  // The "M" still lies in memory right behind the two-character view, so a classifier that read
  // past the view's end would answer kMouseRegion.
  const std::string_view text = "|1M00";
  EXPECT_EQ(ClassifyCommand(text.substr(0, 2)), CommandKind::kOther);  // "|1"
  EXPECT_EQ(ClassifyCommand(text.substr(0, 3)), CommandKind::kMouseRegion);
}

TEST(RipLineClass, EveryKindHasItsClass) {
  const std::vector<int> ownLine = {36, 46, 50, 52};
  const std::vector<int> flowing = {14, 15, 39, 47, 48, 51};
  // The range runs past both ends of the known kinds: 0 and 54 to 60 must come out verbatim. The
  // two lists share no number, so the order of the overrides below does not matter.
  for (int code = 0; code <= 60; ++code) {
    LineClass expected = LineClass::kPacked;
    if (code < 1 || code > 53) expected = LineClass::kVerbatim;
    if (std::find(ownLine.begin(), ownLine.end(), code) != ownLine.end()) {
      expected = LineClass::kOwnLine;
    }
    if (std::find(flowing.begin(), flowing.end(), code) != flowing.end()) {
      expected = LineClass::kFlowing;
    }
    EXPECT_EQ(LineClassOf(static_cast<CommandKind>(code)), expected) << code;
  }
}

}  // namespace
}  // namespace mosslet::rip
