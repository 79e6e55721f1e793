// The converter as a user runs it: the real binary, its output bytes, its
// messages and exit codes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "driver/messages.h"
#include "picture_files.h"
#include "support/run_program.h"

namespace mosslet::testing {
namespace {

// Runs the compiled converter as a child process on small pictures and compares the results with
// exact strings. The Cli fixture supplies a folder, Picture writes a BMP into it, and Convert runs
// the binary, checks the exit code and the notice, and hands back the bytes of out.rip. Tests that
// expect a refusal call RunProgram themselves and look at what was printed and left behind.
// Coordinates in the expected RIP text are two base-36 digits, so they can be worked out by hand.
const std::string kMosslet = MOSSLET_EXE;

// The picture of the worked examples: rows 1 1 0 0 and 1 1 0 2.
const std::vector<std::vector<std::uint8_t>> kSmall = {{1, 1, 0, 0}, {1, 1, 0, 2}};
// The first bar fills the whole picture with colour 1, from 0,0 to 3,1. Later bars paint over it:
// colour 0 on 2,0 to 3,0 and on 2,1, then colour 2 on 3,1. The order of the commands therefore
// matters.
const std::string kSmallRip =
    "!|*|1K|S0101|B00000301|S0100|B02000300|B02010201|S0102|B03010301|#|#|#";

std::string UsageAndNotice() {
  return std::string(driver::kUsageText) + std::string(driver::kNoticeText);
}

class Cli : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir(); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Picture(const std::vector<std::vector<std::uint8_t>>& rows,
                      const std::string& name = "pic.bmp") {
    WriteFileBytes(Path(name), MakeBmp4(rows));
    return Path(name);
  }
  // Converts and returns the RIP file's bytes.
  std::string Convert(const std::string& input, const std::vector<std::string>& switches) {
    std::vector<std::string> args = {input, Path("out.rip")};
    args.insert(args.end(), switches.begin(), switches.end());
    const ProgramResult r = RunProgram(kMosslet, args);
    // These checks are non-fatal because GoogleTest's ASSERT macros cannot be used in a function
    // that returns a value; after a failed run the read below still happens.
    EXPECT_EQ(r.exitCode, 0) << r.output << r.errors;
    EXPECT_EQ(r.output, driver::kNoticeText);
    // Repeated calls in one test write to the same out.rip, so tests compare the returned bytes
    // and not the files.
    return ReadFileBytes(Path("out.rip"));
  }
  std::string dir_;
};

TEST_F(Cli, UsageWithNoOrOneArgumentExitsZeroAndCreatesNothing) {
  // The lone argument names a picture that does not exist, yet usage is printed and the exit code
  // is 0; the run must not create that path either.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{Path("in.bmp")}}) {
    const ProgramResult r = RunProgram(kMosslet, args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, UsageAndNotice());
  }
  EXPECT_FALSE(FileExists(Path("in.bmp")));
}

TEST_F(Cli, HelpPrintsUsageNoticeAndSwitchesOnStandardOutput) {
  const ProgramResult r = RunProgram(kMosslet, {"--help"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, UsageAndNotice() + std::string(driver::kSwitchesText));
  EXPECT_EQ(r.errors, "");
}

TEST_F(Cli, MissingInputIsNamedAsTypedAndExitsOne) {
  const std::string typed = Path("No_Such.Pcx");
  const ProgramResult r = RunProgram(kMosslet, {typed, Path("out.rip")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.output, typed + " Not Found!\n");
  EXPECT_FALSE(FileExists(Path("out.rip")));
  // A folder is not a picture file either.
  const ProgramResult d = RunProgram(kMosslet, {dir_, Path("out.rip")});
  EXPECT_EQ(d.output, dir_ + " Not Found!\n");
  EXPECT_EQ(d.exitCode, 1);
}

TEST_F(Cli, ConvertsTheWorkedExample) { EXPECT_EQ(Convert(Picture(kSmall), {}), kSmallRip); }

struct SwitchCase {
  std::vector<std::string> switches;
  std::string rip;
};

class CliSwitches : public Cli, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(CliSwitches, OutputBytes) {
  EXPECT_EQ(Convert(Picture(kSmall), GetParam().switches), GetParam().rip);
}

// Values /LINE does not take (10, empty, abc, 500) leave the default output. With /LINE=20, a
// command that would pass 20 characters starts a new line: "!|*|1K|S0101" is 12 long and a
// 10-character bar would make 22. /XOFF=$10 is hexadecimal, so x 0 to 3 becomes 16 to 19, written
// 0G to 0J. /XOFF=-5 puts x 0 to 3 below zero, and they are written as 00. /YOFF=36 turns rows 0
// and 1 into 10 and 11 in base 36.
INSTANTIATE_TEST_SUITE_P(
    Table, CliSwitches,
    ::testing::Values(
        SwitchCase{{"/line=10"}, kSmallRip}, SwitchCase{{"/LINE="}, kSmallRip},
        SwitchCase{{"/LINE=abc"}, kSmallRip}, SwitchCase{{"/LINE=500"}, kSmallRip},
        SwitchCase{{"/LINE=20"},
                   "!|*|1K|S0101\r\n!|B00000301|S0100\r\n!|B02000300\r\n!|B02010201|S0102\r\n"
                   "!|B03010301|#|#|#"},
        SwitchCase{{"/XOFF=$10"},
                   "!|*|1K|S0101|B0G000J01|S0100|B0I000J00|B0I010I01|S0102|B0J010J01|#|#|#"},
        SwitchCase{{"/XOFF=-5"},
                   "!|*|1K|S0101|B00000001|S0100|B00000000|B00010001|S0102|B00010001|#|#|#"},
        SwitchCase{{"/XOFF=1.5"}, kSmallRip},
        SwitchCase{{"/YOFF=36", "/S2"},
                   "!|*|1K|=00000001|c00|L00100310|c01|L00100110|L00110311|c00|X0211|c02\r\n"
                   "!|X0311|#|#|#"},
        SwitchCase{{"/S3"},
                   "!|*|1K|=00000001|S0101|B00000301|c00|L02000300|X0201|c02|X0301|#|#|#"}));

// The terminals decide only what /SMALL may draw with.
TEST_F(Cli, TerminalsChangeNothingForTheScanTypes) {
  std::vector<std::vector<std::uint8_t>> shapes(12, std::vector<std::uint8_t>(20));
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x)
      shapes[y][x] = static_cast<std::uint8_t>((x - 9) * (x - 9) + (y - 6) * (y - 6) < 30 ? 4
                                               : x > y                                    ? 1
                                                                                          : 0);
  const std::string pic = Picture(shapes);
  for (const std::vector<std::string>& scan :
       {std::vector<std::string>{}, {"/S2"}, {"/S3"}, {"/S4"}, {"/S2", "/PAL"}}) {
    const std::string plain = Convert(pic, scan);
    for (const std::string terminals : {"/TERM=RIPTERM", "/TERM=ALL", "/term=ripterm"}) {
      std::vector<std::string> switches = scan;
      switches.push_back(terminals);
      EXPECT_EQ(Convert(pic, switches), plain) << terminals;
    }
  }
}

TEST_F(Cli, UnknownTerminalsAreRefusedWithAReason) {
  const std::string pic = Picture(kSmall);
  WriteFileBytes(Path("old.rip"), "kept");
  for (const std::string terminals : {"/TERM=SYNCTERM", "/TERM=", "/term=all2"}) {
    const ProgramResult r = RunProgram(kMosslet, {pic, Path("old.rip"), "/SMALL", terminals});
    EXPECT_EQ(r.exitCode, 1) << terminals;
    EXPECT_EQ(r.output, "") << terminals;
    EXPECT_NE(r.errors.find(terminals + ": unknown terminals"), std::string::npos) << r.errors;
    EXPECT_EQ(ReadFileBytes(Path("old.rip")), "kept");
  }
}

TEST_F(Cli, LastModeSwitchWins) {
  // One pixel wide and 300 high, so the last row tells which mode applied: 8B is 8*36+11 = 299,
  // the full height, while 5J is 5*36+19 = 199, a cut to 200 rows. Running both orders rules out a
  // fixed preference.
  const std::string tall = Picture(Flat(1, 300, 5));
  EXPECT_EQ(Convert(tall, {}), "!|*|1K|S0105|B0000008B|#|#|#");
  EXPECT_EQ(Convert(tall, {"/M3", "/M2"}), "!|*|1K|S0105|B0000005J|#|#|#");
  EXPECT_EQ(Convert(tall, {"/M2", "/m3"}), "!|*|1K|S0105|B0000008B|#|#|#");
}

TEST_F(Cli, SlashSOneIsNoSwitch) {
  std::vector<std::vector<std::uint8_t>> noise(8, std::vector<std::uint8_t>(8));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      noise[y][x] = static_cast<std::uint8_t>((x * 7 + y * 3 + x * y) % 5);
  const std::string pic = Picture(noise);
  const std::string s4 = Convert(pic, {"/S4"});
  EXPECT_EQ(Convert(pic, {"/S4", "/S1"}), s4);
  // The default scan must give other bytes than /S4 for this picture, or the check above could not
  // notice an /S1 that went back to the default.
  EXPECT_NE(Convert(pic, {}), s4);
}

TEST_F(Cli, WidthIsClampedToTheSurface) {
  // HR is 17*36+27 = 639, the last of 640 columns, so 700 is cut to 640. A width of 639 ends at
  // HQ, 638, and is left alone.
  EXPECT_EQ(Convert(Picture(Flat(700, 1, 3)), {}), "!|*|1K|S0103|B0000HR00|#|#|#");
  EXPECT_EQ(Convert(Picture(Flat(639, 1, 3)), {}), "!|*|1K|S0103|B0000HQ00|#|#|#");
}

TEST_F(Cli, PaletteCommandComesAfterTheOpeningCommands) {
  // Q carries sixteen two-digit values; 0K is 20 and 1K to 1R are 56 to 63, the default EGA
  // palette numbers.
  EXPECT_EQ(Convert(Picture(Flat(2, 2, 9)), {"/PAL"}),
            "!|*|1K|Q0001020304050K071K1L1M1N1O1P1Q1R|S0109|B00000101|#|#|#");
}

TEST_F(Cli, FailedReadLeavesAnExistingOutputUntouched) {
  WriteFileBytes(Path("out.rip"), "precious");
  WriteFileBytes(Path("bad.bmp"), "BM\x01\x02");
  const ProgramResult r = RunProgram(kMosslet, {Path("bad.bmp"), Path("out.rip")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.output, "Error reading file\n");
  EXPECT_EQ(ReadFileBytes(Path("out.rip")), "precious");
}

TEST_F(Cli, FailedReadLeavesNoNewFile) {
  WriteFileBytes(Path("bad.pcx"), "not a picture");
  const ProgramResult r = RunProgram(kMosslet, {Path("bad.pcx"), Path("new.rip")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.output, "Error reading file\n");
  EXPECT_FALSE(FileExists(Path("new.rip")));
}

TEST_F(Cli, UnwritableOutputFolderCannotCreateSaveObject) {
  const ProgramResult r = RunProgram(kMosslet, {Picture(kSmall), Path("missing/out.rip")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.output, "Cannot create Save Object\n");
  EXPECT_FALSE(FileExists(Path("missing")));
}

TEST_F(Cli, SuccessfulRunReplacesAnExistingOutput) {
  // The old text is longer than the 70 bytes that replace it, so writing over it without cutting
  // the file short would leave a tail.
  WriteFileBytes(Path("out.rip"),
                 "old contents that are longer than the new ones............"
                 "....................................................");
  EXPECT_EQ(Convert(Picture(kSmall), {}), kSmallRip);
}

TEST_F(Cli, OutputThroughAPipe) {
  const ProgramResult r = RunProgram(kMosslet, {Picture(kSmall), "/dev/stdout"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, kSmallRip + std::string(driver::kNoticeText));
}

TEST_F(Cli, FullDiskIsARuntimeErrorWithItsCode) {
  const ProgramResult r = RunProgram(kMosslet, {Picture(kSmall), "/dev/full"});
  EXPECT_EQ(r.exitCode, 101);
  EXPECT_EQ(r.output.rfind("Runtime error 101 at ", 0), 0u) << r.output;
}

TEST_F(Cli, ReadOnlyPictureIsConverted) {
  const std::string pic = Picture(kSmall);
  ASSERT_EQ(chmod(pic.c_str(), 0444), 0);
  EXPECT_EQ(Convert(pic, {}), kSmallRip);
}

}  // namespace
}  // namespace mosslet::testing

namespace mosslet::testing {
namespace {

TEST_F(Cli, StandardOutputSentToAFileKeepsTheRipTextAndTheNotice) {
  const std::string pic = Picture(kSmall);
  // The shell opens both.txt as descriptor 1, and on Linux opening /dev/stdout gives a second
  // handle with its own offset. RIP text written through that handle would be overwritten by a
  // notice starting at offset 0, so both must be found, in order.
  const ProgramResult r = RunProgram(
      "/bin/sh", {"-c", "\"$0\" \"$1\" /dev/stdout > \"$2\"", kMosslet, pic, Path("both.txt")});
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(ReadFileBytes(Path("both.txt")), kSmallRip + std::string(driver::kNoticeText));
}

}  // namespace
}  // namespace mosslet::testing
