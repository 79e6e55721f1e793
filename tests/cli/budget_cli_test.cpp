// "/BUDGET=n" as a user meets it: refused values, files within their budget
// from every kind of reader and switch, and the notice of the file's size.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"

namespace mosslet::testing {
namespace {

const std::string kMosslet = MOSSLET_EXE;

std::string Data(const std::string& name) {
  return std::string(MOSSLET_TEST_DATA_DIR) + "/" + name;
}

class BudgetRefused : public ::testing::TestWithParam<const char*> {};

// A refusal must show in every channel: exit code 1, the switch named in the error text, nothing
// on standard output, and no file left behind.
TEST_P(BudgetRefused, ExitsOneWithTheReasonAndWritesNothing) {
  const std::string dir = MakeTempDir();
  const ProgramResult result =
      RunProgram(kMosslet, {Data("fixtures/bmp4-logo-333x250.bmp"), dir + "/out.rip", GetParam()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.errors.find("/BUDGET="), std::string::npos) << result.errors;
  EXPECT_EQ(result.output, "");
  EXPECT_FALSE(FileExists(dir + "/out.rip"));
}

// 1999 sits one below the smallest budget that BudgetFits runs with, which pins the lower limit at
// 2000. 16k and 1e5 would be large enough if suffixes or exponents were understood, so their
// refusal shows that they are not.
INSTANTIATE_TEST_SUITE_P(Values, BudgetRefused,
                         ::testing::Values("/BUDGET=1999", "/BUDGET=0", "/BUDGET=", "/BUDGET=-1",
                                           "/BUDGET=$FFFF", "/BUDGET=16k", "/BUDGET=1e5"));

struct BudgetRun {
  const char* input;
  std::vector<std::string> switches;
  std::size_t budget;
};

class BudgetFits : public ::testing::TestWithParam<BudgetRun> {};

// The budget is an inclusive limit. An ASSERT guards the exit code because without a successful
// run there is no file worth measuring.
TEST_P(BudgetFits, NeverExceedsTheBudgetAndTellsTheSize) {
  const BudgetRun& run = GetParam();
  const std::string dir = MakeTempDir();
  std::vector<std::string> args = {Data(run.input), dir + "/out.rip",
                                   "/BUDGET=" + std::to_string(run.budget)};
  args.insert(args.end(), run.switches.begin(), run.switches.end());
  const ProgramResult result = RunProgram(kMosslet, args);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  const std::string file = ReadFileBytes(dir + "/out.rip");
  EXPECT_LE(file.size(), run.budget);
  EXPECT_TRUE(file.starts_with("!|*"));
  std::string size = std::to_string(file.size());
  // Inserts thousands separators from the right, which leaves the positions still to come
  // unshifted: 15987 gets one comma at index 2 and becomes 15,987. The test at > 3 keeps a
  // three-digit size from starting with a comma.
  for (std::size_t at = size.size(); at > 3; at -= 3) size.insert(at - 3, ",");
  EXPECT_NE(result.errors.find(size + " bytes"), std::string::npos) << result.errors;
  // The notice must name all three modem speeds, whatever the size of the file.
  for (const char* speed : {"2,400 bit/s", "14,400 bit/s", "33,600 bit/s"}) {
    EXPECT_NE(result.errors.find(speed), std::string::npos) << result.errors;
  }
}

// The budgets run from the lower limit of 2000 up to 100000, which is more than 16 bits can hold.
// The inputs mix BMP, PCX, PNG and JPEG, and the switches vary too, so that the limit is tried
// along several paths.
INSTANTIATE_TEST_SUITE_P(
    Readers, BudgetFits,
    ::testing::Values(BudgetRun{"fixtures/bmp4-logo-333x250.bmp", {}, 2000},
                      BudgetRun{"fixtures/bmp4-logo-333x250.bmp", {"/PAL", "/LINE=20"}, 5000},
                      BudgetRun{"fixtures/bmp8-photo-640x480.bmp", {"/MAP", "/PAL"}, 16000},
                      BudgetRun{
                          "fixtures/bmp8-photo-640x480.bmp", {"/MAP", "/M3", "/DITHER"}, 9000},
                      BudgetRun{"fixtures/bmp8-photo-640x480.bmp", {"/M2", "/XOFF=100"}, 4000},
                      BudgetRun{"fixtures/pcx16k-rose-101x66.pcx", {"/YOFF=300", "/PAL"}, 3000},
                      BudgetRun{"formats/scene3-24x16.png", {"/FIT", "/PAL"}, 2000},
                      BudgetRun{"formats/orient6-30x12.jpg", {"/DITHER"}, 100000}));

}  // namespace
}  // namespace mosslet::testing
