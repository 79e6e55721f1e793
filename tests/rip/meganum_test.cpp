/*
 * Checks the number formatter in three ways: against a table of worked results, against a plain
 * model of the digit rule, and for its use of reserved memory. The string-returning, appending and
 * two-digit buffer forms must give the same digits. The model is compared first over a dense range
 * in base 36, then over random bases, values and digit counts that reach past the accepted limits.
 */
#include "mosslet/rip/meganum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace mosslet::rip {
namespace {

// The digit rule written out plainly: collect remainders, reverse, pad.
std::string ReferenceMegaNum(int base, std::int32_t value, int digitCount) {
  // Zero, a negative value and a base outside 2 to 36 all leave the text empty here, so only
  // padding remains. For 349 in base 36 the remainders are 25 and 9, which gives "P9", reversed to
  // "9P".
  std::string text;
  if (base >= 2 && base <= 36 && value != 0) {
    while (value > 0) {
      const int digit = value % base;
      text += static_cast<char>(digit < 10 ? '0' + digit : 'A' + (digit - 10));
      value /= base;
    }
    std::reverse(text.begin(), text.end());
  }
  while (static_cast<int>(text.size()) < std::min(digitCount, 255)) text.insert(0, "0");
  return text;
}

struct MegaNumCase {
  std::int16_t base;
  std::int32_t value;
  std::int16_t digitCount;
  const char* expected;
};

class RipMegaNumCases : public ::testing::TestWithParam<MegaNumCase> {};

TEST_P(RipMegaNumCases, FormatsAndAppends) {
  const MegaNumCase& c = GetParam();
  EXPECT_EQ(FormatMegaNum(c.base, c.value, c.digitCount), c.expected);
  // The text starts non-empty to show that appending keeps what is already there.
  std::string out = "|B";
  AppendMegaNum(out, c.base, c.value, c.digitCount);
  EXPECT_EQ(out, std::string("|B") + c.expected);
  if (c.base == 36 && c.digitCount == 2) {
    // The encoders' inline path for the same case.
    char text[8];
    // Eight characters are enough: the largest 32-bit value takes six digits in base 36, "ZIK0ZJ".
    // The call's result marks where the digits end.
    EXPECT_EQ(std::string(text, FormatMegaNum2To(text, c.value)), c.expected);
  }
}

constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();

// The digit count is a minimum, not a limit: 1296 is 36 times 36, so with two digits asked for it
// still gives "100".
INSTANTIATE_TEST_SUITE_P(
    Table, RipMegaNumCases,
    ::testing::Values(
        // Base 36, the fields of the RIP commands.
        MegaNumCase{36, 0, 2, "00"}, MegaNumCase{36, 5, 2, "05"}, MegaNumCase{36, 35, 2, "0Z"},
        MegaNumCase{36, 36, 2, "10"}, MegaNumCase{36, 349, 2, "9P"}, MegaNumCase{36, 639, 2, "HR"},
        MegaNumCase{36, 1295, 2, "ZZ"}, MegaNumCase{36, 1296, 2, "100"},
        MegaNumCase{36, -1, 2, "00"}, MegaNumCase{36, -36, 2, "00"},
        MegaNumCase{36, kMin32, 2, "00"}, MegaNumCase{36, 7, 1, "7"}, MegaNumCase{36, 40, 1, "14"},
        MegaNumCase{36, 12345, 4, "09IX"}, MegaNumCase{36, 0, 6, "000000"},
        MegaNumCase{36, kMax32, 2, "ZIK0ZJ"}, MegaNumCase{36, kMax32, 0, "ZIK0ZJ"},
        MegaNumCase{36, 1679615, 4, "ZZZZ"}, MegaNumCase{36, 1679616, 4, "10000"},
        MegaNumCase{36, 65535, 4, "1EKF"},
        // No padding asked for.
        MegaNumCase{36, 0, 0, ""}, MegaNumCase{36, 0, -5, ""}, MegaNumCase{36, 35, -1, "Z"},
        // Other bases produce digits; bases outside 2 to 36 only the padding.
        MegaNumCase{16, 255, 2, "FF"}, MegaNumCase{2, 5, 0, "101"},
        MegaNumCase{10, 1234, 6, "001234"},
        MegaNumCase{2, kMax32, 0, "1111111111111111111111111111111"}, MegaNumCase{1, 77, 2, "00"},
        MegaNumCase{0, 77, 2, "00"}, MegaNumCase{37, 77, 2, "00"}, MegaNumCase{-36, 77, 2, "00"},
        MegaNumCase{37, 77, 0, ""},
        MegaNumCase{std::numeric_limits<std::int16_t>::min(), 1, 1, "0"}));

TEST(RipMegaNum, PaddingStopsAt255Characters) {
  // The limit counts the whole text, digits included, so 254 zeros stand before the "1".
  EXPECT_EQ(FormatMegaNum(36, 1, 255), std::string(254, '0') + "1");
  EXPECT_EQ(FormatMegaNum(36, 1, 256), std::string(254, '0') + "1");
  EXPECT_EQ(FormatMegaNum(36, 0, std::numeric_limits<std::int16_t>::max()), std::string(255, '0'));
}

// The look-up table of the two-digit case and the general loop must agree
// with the plain rule everywhere, not just on the listed examples.
TEST(RipMegaNum, AgreesWithPlainRuleOnGeneratedInputs) {
  // The range crosses 1296 and 46656, where a third and a fourth base 36 digit appear.
  for (std::int32_t value = -40; value <= 50000; ++value) {
    for (const int digits : {0, 1, 2, 3, 4, 6}) {
      ASSERT_EQ(FormatMegaNum(36, value, static_cast<std::int16_t>(digits)),
                ReferenceMegaNum(36, value, digits))
          << value << " " << digits;
    }
    char text[8];
    ASSERT_EQ(std::string(text, FormatMegaNum2To(text, value)), ReferenceMegaNum(36, value, 2))
        << value;
  }
  // The fixed seed makes a failure repeatable with the same library. The distributions include
  // both ends, so bases 1 and 37 and digit counts on both sides of 255 come up.
  std::mt19937 random(12345);
  std::uniform_int_distribution<std::int32_t> anyValue(kMin32, kMax32);
  std::uniform_int_distribution<int> anyBase(-2, 40);
  std::uniform_int_distribution<int> anyDigits(-3, 300);
  for (int i = 0; i < 200000; ++i) {
    const auto base = static_cast<std::int16_t>(anyBase(random));
    const std::int32_t value = anyValue(random);
    const auto digits = static_cast<std::int16_t>(anyDigits(random));
    ASSERT_EQ(FormatMegaNum(base, value, digits), ReferenceMegaNum(base, value, digits))
        << base << " " << value << " " << digits;
  }
}

TEST(RipMegaNum, AppendDoesNotAllocateWhenRoomIsReserved) {
  std::string out;
  out.reserve(4096);
  const char* before = out.data();
  // A thousand two-digit numbers fill 2000 of the 4096 reserved characters. The last is 999, or 27
  // times 36 plus 27, hence "RR" at the end.
  for (std::int32_t v = 0; v < 1000; ++v) AppendMegaNum(out, 36, v, 2);
  EXPECT_EQ(out.data(), before);
  EXPECT_EQ(out.size(), 2000u);
  EXPECT_EQ(out.substr(0, 6), "000102");
  EXPECT_EQ(out.substr(1998), "RR");
}

}  // namespace
}  // namespace mosslet::rip
