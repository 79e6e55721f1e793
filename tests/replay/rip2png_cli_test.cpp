// The real rip2png program: arguments, the PNG it writes (read back with
// libpng), and its failures.

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "png_read.h"
#include "support/files.h"

namespace mosslet::testing {
namespace {

namespace fs = std::filesystem;

// Wraps an argument for the shell that std::system starts. Nothing is special inside single quotes
// except the quote itself, which is written by closing, adding an escaped quote and opening again:
// it's becomes 'it'\''s'. An empty text becomes '', which still reaches the program as an
// argument.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

struct RunResult {
  // Stays -1 when the command did not end by exiting, so it cannot be mistaken for a real exit
  // code.
  int exitCode = -1;
  std::string standardError;
  std::string standardOutput;
};

// Gives each test a folder of its own and runs the program through the shell. Tests put their
// files in that folder with Path, start the program with Run and use Entries to see what it left
// behind.
class Rip2PngCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and `dir_` may be set only
    // after the call.
    std::string pattern = (fs::temp_directory_path() / "rip2png-test-XXXXXX").string();
    // A fatal failure in SetUp keeps the test body from running, so no test works with an empty
    // `dir_`.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The overload taking an error code does not throw when something cannot be removed, so
    // cleaning up cannot fail a test.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  fs::path Path(const std::string& name) const { return dir_ / name; }

  /// Runs the program; `input`, when given, is the file its standard input
  /// reads.
  RunResult Run(const std::vector<std::string>& args, const std::string& input = {}) const {
    // RIP2PNG_PATH comes from the build. The path and the arguments are all quoted, since the
    // whole command is one string that the shell splits again.
    std::string command = Quote(RIP2PNG_PATH);
    for (const std::string& arg : args) command += " " + Quote(arg);
    const fs::path errors = dir_ / "stderr.txt";
    const fs::path output = dir_ / "stdout.txt";
    command += " 2>" + Quote(errors.string()) + " >" + Quote(output.string());
    // Without `input` the program inherits the standard input of the test itself.
    if (!input.empty()) command += " <" + Quote(input);
    const int status = std::system(command.c_str());
    RunResult result;
    // std::system returns a wait status, not an exit code, so it has to be unpacked.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.standardError = ReadAll(errors);
    result.standardOutput = ReadAll(output);
    // The captured output lies in the test's folder and must be gone before the test calls
    // Entries, which would list it otherwise. Both files have been read by now.
    fs::remove(errors);
    fs::remove(output);
    return result;
  }

  // Files in the folder apart from the ones a test made itself.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    // A directory iterator has no defined order, so the names are sorted to compare them with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

// Turns a component of 0 to 63 into 0 to 255, rounded to the nearest; 31 is half of 63 rounded
// down. 21 gives (5355 + 31) / 63 = 85, 42 gives 170 and 63 gives 255.
unsigned Scale(unsigned component) { return (component * 255 + 31) / 63; }

// A misuse of the command line writes nothing, exits 2 and shows the usage
// on standard error.
TEST_F(Rip2PngCli, AMisusePrintsTheUsageAndExitsTwo) {
  const std::string kTimeLimitMessage = "--time-limit needs a number of seconds from 0 to 86400";
  WriteAll(Path("in.rip"), "!|X0000");
  const std::string in = Path("in.rip").string();
  const std::string out = Path("out.png").string();
  // The time limits tried are negative, fractional, one second too long, empty and absent. A third
  // file name is reported as an unknown switch, as is /M4, although /M2 and /M3 exist.
  const struct {
    std::vector<std::string> args;
    std::string message;  // before the usage; empty for none
  } cases[] = {
      {{}, ""},
      {{in}, ""},
      {{in, out, "/M4"}, "unknown switch /M4"},
      {{in, out, "--bogus"}, "unknown switch --bogus"},
      {{"-x", in, out}, "unknown switch -x"},
      {{in, out, Path("third.png").string()}, "unknown switch " + Path("third.png").string()},
      {{in, out, "--icons"}, "--icons needs a folder after it"},
      {{in, out, "--time-limit"}, kTimeLimitMessage},
      {{in, out, "--time-limit", "-1"}, kTimeLimitMessage},
      {{in, out, "--time-limit", "1.5"}, kTimeLimitMessage},
      {{in, out, "--time-limit", "86401"}, kTimeLimitMessage},
      {{in, out, "--time-limit", ""}, kTimeLimitMessage},
      {{"-d"}, "-d needs a folder after it"},
      {{"-d", dir_.string()}, "-d needs at least one input file"},
  };
  for (const auto& c : cases) {
    const RunResult result = Run(c.args);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(result.exitCode, 2);
    // Looks for the message, a line break and the usage as one piece, so nothing may stand between
    // them. Where no message is expected, the usage alone has to be found.
    EXPECT_NE(result.standardError.find(c.message + (c.message.empty() ? "" : "\n") +
                                        "usage: rip2png INPUT.rip OUTPUT.png [/M2 | /M3]"),
              std::string::npos)
        << result.standardError;
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_FALSE(fs::exists(Path("out.png")));
  }
}

TEST_F(Rip2PngCli, HelpAndVersionGoToStandardOutput) {
  // The third case shows that help may be spelled in capitals and takes precedence over the
  // unknown switch /M9 and over x.rip, which does not exist.
  const struct {
    std::vector<std::string> args;
    std::string begins;
  } cases[] = {
      {{"--help"}, "usage: rip2png INPUT.rip OUTPUT.png"},
      {{"-h"}, "usage: rip2png INPUT.rip OUTPUT.png"},
      {{"x.rip", "--HELP", "/M9"}, "usage: rip2png INPUT.rip OUTPUT.png"},
      {{"--version"}, "rip2png (Mosslet) "},
  };
  for (const auto& c : cases) {
    const RunResult result = Run(c.args);
    EXPECT_EQ(result.exitCode, 0);
    // Matches at position 0 only, so the text has to open with these words.
    EXPECT_EQ(result.standardOutput.rfind(c.begins, 0), 0u) << result.standardOutput;
    EXPECT_EQ(result.standardError, "");
  }
  // The help names every option.
  const std::string help = Run({"--help"}).standardOutput;
  for (const char* option :
       {"-d OUTDIR", "/M2", "/M3", "--strict", "--aspect", "--icons DIR", "--time-limit SECONDS"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST_F(Rip2PngCli, ADashReadsStandardInput) {
  WriteAll(Path("in.rip"), "!|c0E|X0102|L00050A05\r\n!|1I0000000X\r\n");
  // The picture made from the named file is the reference; the other two ways of reading must give
  // the same bytes.
  const RunResult byName = Run({Path("in.rip").string(), Path("named.png").string()});
  ASSERT_EQ(byName.exitCode, 0) << byName.standardError;
  const RunResult piped = Run({"-", Path("piped.png").string()}, Path("in.rip").string());
  ASSERT_EQ(piped.exitCode, 0) << piped.standardError;
  EXPECT_EQ(ReadAll(Path("piped.png")), ReadAll(Path("named.png")));
  // Through a pipe as well as from a file.
  const std::string command = "cat " + Quote(Path("in.rip").string()) + " | " +
                              Quote(RIP2PNG_PATH) + " - - > " + Quote(Path("out.png").string()) +
                              " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadAll(Path("out.png")), ReadAll(Path("named.png")));
  WriteAll(Path("bad.rip"), "!|c0\r\n");
  // An error has no file name to show in this case, so the message has to say "standard input"
  // instead.
  const RunResult strict =
      Run({"-", Path("strict.png").string(), "--strict"}, Path("bad.rip").string());
  EXPECT_EQ(strict.exitCode, 1);
  EXPECT_NE(strict.standardError.find("rip2png: standard input, line 1: "), std::string::npos)
      << strict.standardError;
}

// Bytes of the file that a message quotes are shown, never sent raw to the
// terminal that shows the message.
TEST_F(Rip2PngCli, MessagesShowOnlyPrintableAscii) {
  // Control characters appear in caret notation, ESC as ^[ and DEL as ^?, and bytes from 0x80 up
  // as \x with two capital hex digits. The last case is one accented letter in UTF-8, shown as its
  // two separate bytes.
  const struct {
    std::string rip;
    std::string shown;
  } cases[] = {
      {"!|c0\x9b", "\"|c0\\x9B\""},
      {"!|X0\x1b[2J", "\"|X0^[[2J\""},
      {"!|X0\xff\x80\x7f", "\"|X0\\xFF\\x80^?\""},
      {"!|c\xc3\xa9", "\"|c\\xC3\\xA9\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    WriteAll(Path("in.rip"), c.rip);
    const RunResult result = Run({Path("in.rip").string(), Path("out.png").string(), "--strict"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.standardError.find(c.shown), std::string::npos) << result.standardError;
    for (const char byte : result.standardError) {
      // Where char is signed, a byte such as 0x9B would be negative; as an unsigned value it is
      // 155 and fails the range check as intended.
      const auto value = static_cast<unsigned char>(byte);
      EXPECT_TRUE(byte == '\n' || (value >= 0x20 && value < 0x7f)) << static_cast<int>(value);
    }
  }
}

TEST_F(Rip2PngCli, AspectRepeatsRowsToTheFourThreeShape) {
  // Row y of the screen in colour y % 15 + 1.
  std::string rip = "!";
  // Draws all 480 rows of the tallest mode; in the lower modes the rows past the bottom edge are
  // clipped. Row 479 is 13 * 36 + 11, written DB. The colours run from 1 to 15, so an unpainted
  // row, colour 0, can never pass for a painted one.
  for (int y = 0; y < 480; ++y) {
    const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    rip += std::string("|c0") + digits[y % 15 + 1] + "|L00" + digits[y / 36] + digits[y % 36] +
           "HR" + digits[y / 36] + digits[y % 36];
  }
  WriteAll(Path("in.rip"), rip + "\r\n");
  for (const auto& [mode, height] : std::vector<std::pair<std::string, std::uint32_t>>{
           {"/M1", 350}, {"/M2", 200}, {"/M3", 480}}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> args = {Path("in.rip").string(), Path("out.png").string(), "--aspect"};
    // "/M1" is just this test's label for the default screen, so it is not passed to the program.
    if (mode != "/M1") args.push_back(mode);
    ASSERT_EQ(Run(args).exitCode, 0);
    const PngPicture png = ReadPng(Path("out.png").string());
    ASSERT_EQ(png.error, "");
    ASSERT_EQ(png.width, 640u);
    ASSERT_EQ(png.height, 480u);
    std::vector<int> repeats(height, 0);
    for (std::uint32_t y = 0; y < 480; ++y) {
      // Which screen row belongs at output row y. With 200 rows, y = 0, 1 and 2 all give row 0 and
      // y = 3 gives 600 / 480 = 1; with 480 rows each y gives itself.
      const std::uint32_t source = y * height / 480;
      ++repeats[source];
      EXPECT_EQ(png.At(0, y), source % 15 + 1) << y;
      EXPECT_EQ(png.At(639, y), source % 15 + 1) << y;
    }
    // Every row shows, none more than once more than another.
    EXPECT_GE(*std::min_element(repeats.begin(), repeats.end()), 480 / static_cast<int>(height));
    EXPECT_LE(*std::max_element(repeats.begin(), repeats.end()),
              (480 + static_cast<int>(height) - 1) / static_cast<int>(height));
  }
}

TEST_F(Rip2PngCli, WritesAnIndexedPngOfTheScreen) {
  // The bar covers (0,0) to (2,1), the pixel lies at (5,0) and the line runs along row 2 from
  // column 0 to 5. None of them overlap, which the count at the end relies on.
  WriteAll(Path("in.rip"), "!|*|1K|S0103|B00000201|c0E|X0500|L00020502\r\n!|#|#|#");
  const RunResult result = Run({Path("in.rip").string(), Path("out.png").string()});
  ASSERT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");  // nothing was skipped
  const PngPicture png = ReadPng(Path("out.png").string());
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.width, 640u);
  EXPECT_EQ(png.height, 350u);
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(png.PaletteEntries(), 16u);
  // The colours are written out here as 0 to 63 components instead of being taken from the
  // library, so a mistake in its table would show.
  const unsigned standard[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                    {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (unsigned i = 0; i < 16; ++i) {
    for (unsigned k = 0; k < 3; ++k) EXPECT_EQ(png.palette[3 * i + k], Scale(standard[i][k])) << i;
  }
  EXPECT_EQ(png.palette[6 * 3 + 1], 85);  // brown's green: 21 of 63 is 85 of 255
  const std::vector<std::string> expected = {"333..E", "333...", "EEEEEE", "......"};
  for (std::uint32_t y = 0; y < expected.size(); ++y) {
    for (std::uint32_t x = 0; x < 6; ++x) {
      const char want = expected[y][x];
      // Turns a picture character back into an index: "E" gives 14, "3" gives 3 and a dot gives 0.
      EXPECT_EQ(png.At(x, y), want == '.' ? 0 : (want >= 'A' ? want - 'A' + 10 : want - '0'))
          << x << "," << y;
    }
  }
  // Counts over the whole picture, so a painted pixel outside the 6 x 4 corner checked above fails
  // too.
  std::size_t nonZero = 0;
  for (const std::uint8_t index : png.pixels) nonZero += index != 0;
  EXPECT_EQ(nonZero, 6u + 1u + 6u);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"in.rip", "out.png"}));  // no temporary left
}

TEST_F(Rip2PngCli, ScreenModeSwitches) {
  WriteAll(Path("in.rip"), "!|S0102|B0000HRDR\r\n");
  // The switches ignore case, and of two modes the last one given wins.
  const struct {
    std::vector<std::string> switches;
    std::uint32_t height;
  } cases[] = {{{}, 350}, {{"/M2"}, 200}, {{"/M3"}, 480}, {{"/m3"}, 480}, {{"/M3", "/M2"}, 200}};
  for (const auto& c : cases) {
    std::vector<std::string> args = {Path("in.rip").string(), Path("out.png").string()};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    ASSERT_EQ(Run(args).exitCode, 0);
    const PngPicture png = ReadPng(Path("out.png").string());
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.width, 640u);
    EXPECT_EQ(png.height, c.height);
    // The bar reaches row 495, beyond all three heights, so the bottom right pixel is painted
    // whatever the mode.
    EXPECT_EQ(png.At(639, c.height - 1), 2);
  }
}

TEST_F(Rip2PngCli, PaletteCommandsChangeThePlte) {
  // Entry i gets EGA value 63 - i, then entry 3 pure red and entry 15 black.
  WriteAll(Path("in.rip"), "!|*|Q1R1Q1P1O1N1M1L1K1J1I1H1G1F1E1D1C|a0310|a0F00|c03|X0000\r\n");
  ASSERT_EQ(Run({Path("in.rip").string(), Path("out.png").string()}).exitCode, 0);
  const PngPicture png = ReadPng(Path("out.png").string());
  ASSERT_EQ(png.PaletteEntries(), 16u);
  // Adds up one component from its two bits: a third is worth 21, two thirds are worth 42. Entry 1
  // has value 62, which lacks bit 1, so its blue is 21, or 85 after scaling.
  auto level = [](unsigned value, unsigned third, unsigned twoThirds) {
    return Scale(((value & third) ? 21u : 0u) + ((value & twoThirds) ? 42u : 0u));
  };
  for (unsigned i = 0; i < 16; ++i) {
    const unsigned value = i == 3 ? 36 : (i == 15 ? 0 : 63 - i);
    EXPECT_EQ(png.palette[3 * i], level(value, 32, 4)) << i;
    EXPECT_EQ(png.palette[3 * i + 1], level(value, 16, 2)) << i;
    EXPECT_EQ(png.palette[3 * i + 2], level(value, 8, 1)) << i;
  }
  EXPECT_EQ(png.palette[9], 255);  // entry 3: red
  EXPECT_EQ(png.palette[10], 0);
  EXPECT_EQ(png.At(0, 0), 3);  // the index is the colour index, not a colour
}

TEST_F(Rip2PngCli, SkippedKindsAreSummarised) {
  // Four commands of three kinds cannot be drawn here; the icon is among them because no such file
  // exists. The colour command is carried out and must stay out of the summary.
  WriteAll(Path("in.rip"), "!|1WHi|1WHo|1R00000000A.RIP|1I00000000ICON.ICN|c01\r\nplain\r\n");
  const RunResult result = Run({Path("in.rip").string(), Path("out.png").string()});
  ASSERT_EQ(result.exitCode, 0);
  EXPECT_NE(result.standardError.find("|1W x2"), std::string::npos) << result.standardError;
  EXPECT_NE(result.standardError.find("|1R x1"), std::string::npos) << result.standardError;
  EXPECT_NE(result.standardError.find("|1I x1"), std::string::npos) << result.standardError;
  EXPECT_NE(result.standardError.find("1 line(s) of plain text"), std::string::npos)
      << result.standardError;
  // Carried-out commands are not listed, so "|c" may not turn up anywhere on standard error.
  EXPECT_EQ(result.standardError.find("|c"), std::string::npos) << result.standardError;
}

// One command sequence written with line lengths 72, 20 and 0.
TEST_F(Rip2PngCli, WriterLineLengthsRenderTheSamePicture) {
  // A backslash at the end of a line continues the command on the next one, even in the middle of
  // a word, as in "SCENE.R" and "IP". The backslashes before the bar and the bang keep those
  // characters part of the text.
  const std::string files[] = {
      "!|*|1K|c0F|S010F|B00001J0K|L0A0A2S0A|X1010|1WHello\\|World\\!\r\n"
      "!|1R00000000SCENE.RIP\r\n"
      "!|#|#|#",
      "!|*|1K|c0F|S010F\r\n"
      "!|B00001J0K\r\n"
      "!|L0A0A2S0A|X1010|1W\\\r\n"
      "Hello\\|World\\!\r\n"
      "!|1R00000000SCENE.R\\\r\n"
      "IP\r\n"
      "!|#|#|#",
      "!|*|1K|c0F|S010F|B00001J0K|L0A0A2S0A|X1010|1WHello\\|World\\!|1R00000000SCENE.RIP|#|#|#",
  };
  std::vector<PngPicture> pictures;
  for (const std::string& file : files) {
    WriteAll(Path("in.rip"), file);
    const RunResult result = Run({Path("in.rip").string(), Path("out.png").string()});
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    // Both kinds are counted once however the lines are broken, and the summary lists them in the
    // order of their names, not of the file.
    EXPECT_NE(result.standardError.find("|1R x1, |1W x1"), std::string::npos)
        << result.standardError;
    pictures.push_back(ReadPng(Path("out.png").string()));
    ASSERT_EQ(pictures.back().error, "");
  }
  const PngPicture& first = pictures[0];
  // The bar (0,0)-(55,20), the line on row 10 to x 100, the pixel at (36,36).
  EXPECT_EQ(first.At(55, 20), 15);
  EXPECT_EQ(first.At(56, 20), 0);
  EXPECT_EQ(first.At(100, 10), 15);
  EXPECT_EQ(first.At(101, 10), 0);
  EXPECT_EQ(first.At(36, 36), 15);
  std::size_t lit = 0;
  for (const std::uint8_t index : first.pixels) lit += index != 0;
  // The bar has 56 x 21 pixels. The line covers columns 10 to 100 of row 10, of which 10 to 55
  // already belong to the bar, leaving 45 more. The last one is the single pixel.
  EXPECT_EQ(lit, 56u * 21u + 45u + 1u);
  for (std::size_t i = 1; i < pictures.size(); ++i) {
    EXPECT_EQ(pictures[i].pixels, first.pixels) << "file " << i;
    EXPECT_EQ(pictures[i].palette, first.palette) << "file " << i;
  }
}

struct FailureCase {
  const char* name;
  std::string rip;  // empty: no input file at all
  // A part of the message to look for; the path in front of it changes from run to run.
  std::string message;
};

// Adds a parameter to the fixture above, so these cases get the same folder and the same Run as
// the plain tests.
class Rip2PngFailure : public Rip2PngCli, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(Rip2PngFailure, ExitsWithOneAndLeavesNoPng) {
  const FailureCase& c = GetParam();
  if (!c.rip.empty()) WriteAll(Path("in.rip"), c.rip);
  const RunResult result = Run({Path("in.rip").string(), Path("out.png").string(), "--strict"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.standardError.find(c.message), std::string::npos) << result.standardError;
  EXPECT_FALSE(fs::exists(Path("out.png")));
  // Comparing the full list also catches a temporary file left behind, which the check for out.png
  // alone would miss.
  EXPECT_EQ(Entries(),
            c.rip.empty() ? std::vector<std::string>{} : std::vector<std::string>{"in.rip"});
}

INSTANTIATE_TEST_SUITE_P(
    Rip2PngCli, Rip2PngFailure,
    ::testing::Values(FailureCase{"MissingInput", "", "in.rip: No such file or directory"},
                      FailureCase{"MalformedNumber", "!|c0F\r\n!|S0101|B00x00101\r\n",
                                  "line 2: malformed number"},
                      FailureCase{"CutOffAtTheEnd", "!|c0F\r\n\r\n!|B0000",
                                  "line 3: command cut off at the end of the file"},
                      FailureCase{"BackslashAtTheEnd", "!|c0F|THello\\", "line 1: command cut off"},
                      FailureCase{"ValueOutOfRange", "!|c10", "line 1: value out of range"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Without --strict the files above are read as a terminal reads them: the
// faulty command is left out, the rest is drawn, and standard error says so.
TEST_F(Rip2PngCli, TerminalReadingLeavesFaultyCommandsOut) {
  // The valid pixel stands after the faulty bar in the first case and before the fault in the
  // other two, so drawing has to go on past a fault as well as keep what it had.
  const struct {
    std::string file;
    std::string line;  // of the command left out
  } cases[] = {{"!|c0E\r\n!|S0101|B00#00101\r\n!|X0000\r\n", "2"},
               {"!|c0E|X0000\r\n\r\n!|B0000", "3"},
               {"!|c0E|X0000\r\n!|THello\\", "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteAll(Path("in.rip"), c.file);
    const RunResult result = Run({Path("in.rip").string(), Path("out.png").string()});
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_NE(result.standardError.find("1 faulty or unfinished command(s) left out"),
              std::string::npos)
        << result.standardError;
    EXPECT_NE(result.standardError.find("in.rip, line " + c.line + ": the first left out: "),
              std::string::npos)
        << result.standardError;
    const PngPicture png = ReadPng(Path("out.png").string());
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.At(0, 0), 14);
    // The first case's bar would have reached (1,0), so colour 0 there shows that the command was
    // dropped whole, not drawn with a guessed number.
    EXPECT_EQ(png.At(1, 0), 0);
  }
}

// However little memory the program gets, it ends with a message and exit 1
// (or the loader refuses to start it), never by an escaping exception.
TEST_F(Rip2PngCli, RunningOutOfMemoryIsACleanFailure) {
  if (RIP2PNG_SANITIZED) GTEST_SKIP() << "the sanitizers reserve far more address space";
  std::string rip = "!|*|c0E|S0102|B0000HRDR|C0A0A05|1C00001010|1P0505\r\n";
  // Makes a file of about 1.4 MB, 20000 lines of 71 bytes, so that reading it takes a noticeable
  // share of the smaller limits.
  for (int i = 0; i < 20000; ++i) rip += "!|X0000|T" + std::string(60, 'x') + "\r\n";
  WriteAll(Path("in.rip"), rip);
  bool cleanFailureSeen = false;
  int lastExit = -1;
  // Tries 61 limits from 2 MB to 32 MB, so that memory runs out at many different points of the
  // program's work.
  for (int limitKb = 2048; limitKb <= 32768; limitKb += 512) {
    SCOPED_TRACE(limitKb);
    const fs::path errors = Path("stderr.txt");
    // The limit is set in the shell that std::system starts and passes from there to rip2png; the
    // test process itself keeps its memory.
    const std::string command = "ulimit -v " + std::to_string(limitKb) + "; " +
                                Quote(RIP2PNG_PATH) + " " + Quote(Path("in.rip").string()) + " " +
                                Quote(Path("out.png").string()) + " 2>" + Quote(errors.string());
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    lastExit = WEXITSTATUS(status);
    const std::string message = ReadAll(errors);
    // 127 is what is left when the program could not be started. An escaping exception ends in a
    // signal, which shows either as a status above 128 from the shell or as a failure of the check
    // before this one.
    ASSERT_TRUE(lastExit == 0 || lastExit == 1 || lastExit == 127) << lastExit << ": " << message;
    if (lastExit == 1) {
      EXPECT_EQ(message.rfind("rip2png: ", 0), 0u) << message;
      // Nothing removes out.png between rounds, so this also expects that no limit fails once a
      // smaller one has been enough.
      EXPECT_FALSE(fs::exists(Path("out.png")));
      cleanFailureSeen = true;
    }
  }
  // Without this the test would pass even if the smallest limits stopped the loader and the next
  // one already sufficed, with no failure inside the program seen.
  EXPECT_TRUE(cleanFailureSeen);
  EXPECT_EQ(lastExit, 0);  // 32 MB are plenty
}

TEST_F(Rip2PngCli, FailureLeavesAnOldPngAsItWas) {
  WriteAll(Path("in.rip"), "!|c0");
  WriteAll(Path("out.png"), "old picture");
  EXPECT_EQ(Run({Path("in.rip").string(), Path("out.png").string(), "--strict"}).exitCode, 1);
  // The old file has to survive byte for byte, so a failing run may not open it for writing or
  // delete it first.
  EXPECT_EQ(ReadAll(Path("out.png")), "old picture");
}

TEST_F(Rip2PngCli, SuccessReplacesAnOldPng) {
  WriteAll(Path("in.rip"), "!|X0000\r\n");
  WriteAll(Path("out.png"), "old picture");
  ASSERT_EQ(Run({Path("in.rip").string(), Path("out.png").string()}).exitCode, 0);
  // 15 is the default drawing colour, so the file now holds the new picture and can be decoded as
  // a PNG.
  EXPECT_EQ(ReadPng(Path("out.png").string()).At(0, 0), 15);
}

TEST_F(Rip2PngCli, UnwritableOutputIsAnError) {
  WriteAll(Path("in.rip"), "!|X0000");
  const RunResult result = Run({Path("in.rip").string(), Path("no-such-dir/out.png").string()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.standardError.find("no-such-dir"), std::string::npos) << result.standardError;
  // The output folder is not created on the way to the error.
  EXPECT_EQ(Entries(), std::vector<std::string>{"in.rip"});
}

// "-d": each input's PNG in the folder under the input's name; a file that
// fails is named and the rest are still written.
TEST_F(Rip2PngCli, ManyFilesGoIntoAFolder) {
  fs::create_directories(Path("art/set1"));
  fs::create_directories(Path("art/set2"));
  fs::create_directory(Path("out"));
  // Each good file paints the first pixel in a colour of its own, so the index found there later
  // tells which input a PNG was made from.
  WriteAll(Path("art/set1/FIRST.RIP"), "!|c01|X0000\r\n");
  WriteAll(Path("art/set1/bad.rip"), "!|c0\r\n");
  WriteAll(Path("art/set2/second.rip"), "!|c02|X0000\r\n");
  WriteAll(Path("art/set2/FIRST.RIP"), "!|c03|X0000\r\n");
  WriteAll(Path("out/second.png"), "old picture");
  const RunResult result =
      Run({"-d", Path("out").string(), Path("art/set1/FIRST.RIP").string(),
           Path("art/set1/bad.rip").string(), Path("art/none.rip").string(),
           Path("art/set2/second.rip").string(), Path("art/set2/FIRST.RIP").string(), "--strict"});
  // One failing input is enough for exit code 1, even though other pictures were written.
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.standardError.find("bad.rip, line 1: "), std::string::npos)
      << result.standardError;
  EXPECT_NE(result.standardError.find("none.rip"), std::string::npos) << result.standardError;
  // A second file of one name would replace the first one's picture.
  EXPECT_NE(result.standardError.find("set2/FIRST.RIP: "), std::string::npos)
      << result.standardError;
  EXPECT_EQ(result.standardError.find('\r'), std::string::npos);  // no progress off a terminal
  std::vector<std::string> written;
  for (const auto& entry : fs::directory_iterator(Path("out")))
    written.push_back(entry.path().filename().string());
  std::sort(written.begin(), written.end());
  // Both FIRST.RIP files map to FIRST.png. Index 1 below shows that the picture from set1 stayed
  // and the one from set2, which would have given 3, was refused. second.png, in contrast, was
  // there before the run and is replaced.
  EXPECT_EQ(written, (std::vector<std::string>{"FIRST.png", "second.png"}));
  EXPECT_EQ(ReadPng(Path("out/FIRST.png").string()).At(0, 0), 1);
  EXPECT_EQ(ReadPng(Path("out/second.png").string()).At(0, 0), 2);

  WriteAll(Path("art/set2/third.rip"), "!|X0000\r\n");
  // The switches apply to files written with -d too: the 200 rows of /M2 come out as 480 with
  // --aspect.
  const RunResult good =
      Run({"-d", Path("out").string(), Path("art/set2/third.rip").string(), "/M2", "--aspect"});
  EXPECT_EQ(good.exitCode, 0) << good.standardError;
  EXPECT_EQ(ReadPng(Path("out/third.png").string()).height, 480u);
  // A folder that cannot take the pictures is named, with why, and nothing is written.
  const struct {
    // The second entry is an existing file, to tell "not a folder" from "no such folder".
    const char* folder;
    const char* why;
  } unusable[] = {{"nowhere", ": no such folder"}, {"art/set2/third.rip", ": not a folder"}};
  for (const auto& c : unusable) {
    const RunResult bad = Run({"-d", Path(c.folder).string(), Path("art/set2/third.rip").string()});
    EXPECT_EQ(bad.exitCode, 1) << c.folder;
    EXPECT_NE(bad.standardError.find(std::string(c.folder) + c.why), std::string::npos)
        << bad.standardError;
  }
  EXPECT_FALSE(fs::exists(Path("nowhere")));
}

/// A 2 x 1 icon file of one colour.
std::string SmallIcon(std::uint8_t colour) {
  // The first four bytes are the width and height, each less one and low byte first: 1 and 0 for 2
  // x 1. They are listed as characters because a string literal would end at the first zero byte.
  std::string bytes = {'\x01', '\0', '\0', '\0'};
  // One byte per colour plane follows, highest plane first, with the top two bits set for the two
  // pixels if the colour has that bit. Colour 5 is 0101, which gives 0, 0xC0, 0 and 0xC0.
  for (int plane = 3; plane >= 0; --plane)
    bytes += static_cast<char>(((colour >> plane) & 1) != 0 ? 0xC0 : 0);
  return bytes + '\0';
}

TEST_F(Rip2PngCli, IconsComeFromTheIconFolderThenBesideTheFile) {
  fs::create_directory(Path("icons"));
  fs::create_directory(Path("scene"));
  // Places the icons at (0,0), (10,10) and (40,40), as 14 in base 36 is 40. The names carry no
  // extension, and BOTH has to match both.icn despite its case.
  WriteAll(Path("scene/in.rip"), "!|1I000000010BESIDE|1I0A0A00010BOTH|1I141400010GONE\r\n");
  WriteAll(Path("scene/BESIDE.ICN"), SmallIcon(3));
  WriteAll(Path("scene/both.icn"), SmallIcon(4));
  WriteAll(Path("icons/BOTH.ICN"), SmallIcon(5));
  // BOTH exists in two folders with different colours. Without the switch the one beside the input
  // is used, giving 4; with it the icon folder is searched first, giving 5. BESIDE is found next
  // to the input in either case.
  const struct {
    std::vector<std::string> extra;
    int both;
  } cases[] = {{{}, 4}, {{"--icons", Path("icons").string()}, 5}};
  for (const auto& c : cases) {
    std::vector<std::string> args = {Path("scene/in.rip").string(), Path("out.png").string()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const RunResult result = Run(args);
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    const PngPicture png = ReadPng(Path("out.png").string());
    EXPECT_EQ(png.At(0, 0), 3);
    // Column 11 is the second pixel of the two-pixel icon at column 10, so this checks its width
    // as well as its colour.
    EXPECT_EQ(png.At(11, 10), c.both);
    EXPECT_EQ(png.At(40, 40), 0);
    EXPECT_NE(result.standardError.find("icon \"GONE\" not drawn: not found"), std::string::npos)
        << result.standardError;
    // Icons that were drawn do not count as skipped, so of three |1I commands just the one for
    // GONE remains.
    EXPECT_NE(result.standardError.find("|1I x1"), std::string::npos) << result.standardError;
  }
}

}  // namespace
}  // namespace mosslet::testing
