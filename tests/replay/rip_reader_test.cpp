// How a RIP file is cut into command texts, and how its numbers are read.

#include "replay/rip_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/example_commands.h"

namespace mosslet::replay {
namespace {

// Checks how RIP text is cut into commands and how base-36 numbers are read out of them, under a
// strict and a lenient reading. Two tables drive the cutting: strict rows go through SplitCommands
// in one piece, while lenient rows go through a CommandReader that passes each command to a
// handler and must be closed with Finish. The number tests build RipCommand values by hand and
// pass them to ReadFields, which takes the reading and the line to report from the command.
// Failures come back as a ReplayStatus whose code and line are compared.
struct Expected {
  std::string text;
  std::size_t line;
  // True when the input ran out with the command still open. A later bar or a line end closes a
  // command, so in "!|c0F|X0000" the first has false and the second true.
  bool endsAtEndOfFile;
};

struct SplitCase {
  // Becomes the last part of the test's name, so it must be unique within its table and hold
  // nothing but letters, digits and underscores, as GoogleTest requires.
  const char* name;
  std::string file;
  std::vector<Expected> commands;
  // Lines that hold something but do not open with '!'. Empty lines and continuation lines are not
  // counted.
  std::size_t textLines;
};

// GoogleTest prints a failing parameter through this operator; without it the report would show
// the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const SplitCase& c) { return out << c.name; }

class SplitCommandsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandsTest, GivesTheCommandsATerminalSees) {
  const SplitCase& c = GetParam();
  RipScript script;
  // With no reading passed, the strict rules apply. LoneCrIsACharacter depends on this: the CR
  // stays in the command, where the lenient reading ends the line at it.
  const ReplayStatus status = SplitCommands(c.file, script);
  ASSERT_TRUE(status.Ok()) << status.message;
  // An ASSERT, because the loop below indexes both lists by the expected count and would run past
  // the end of a shorter result.
  ASSERT_EQ(script.commands.size(), c.commands.size());
  for (std::size_t i = 0; i < c.commands.size(); ++i) {
    SCOPED_TRACE("command " + std::to_string(i));
    EXPECT_EQ(script.commands[i].text, c.commands[i].text);
    EXPECT_EQ(script.commands[i].line, c.commands[i].line);
    EXPECT_EQ(script.commands[i].endsAtEndOfFile, c.commands[i].endsAtEndOfFile);
  }
  EXPECT_EQ(script.textLines, c.textLines);
}

// The C++ literals double each backslash, so EscapedBackslash has two in the file and one in the
// command. A backslash before a line end vanishes together with that line end: "|L0A0A" and "2S0A"
// join into "|L0A0A2S0A".
INSTANTIATE_TEST_SUITE_P(
    ReplaySplit, SplitCommandsTest,
    ::testing::Values(
        SplitCase{"EmptyFile", "", {}, 0},
        SplitCase{
            "OneLineTwoCommands", "!|c0F|X0000", {{"|c0F", 1, false}, {"|X0000", 1, true}}, 0},
        SplitCase{
            "CrLfLines", "!|c0F\r\n!|X0000\r\n", {{"|c0F", 1, false}, {"|X0000", 2, false}}, 0},
        SplitCase{"LfLines", "!|c0F\n!|X0000\n", {{"|c0F", 1, false}, {"|X0000", 2, false}}, 0},
        SplitCase{"LineWithoutBangIsNotDrawn", "!|c0F\n|X0000\n", {{"|c0F", 1, false}}, 1},
        SplitCase{"BangMustOpenTheLine", " !|c01\r\nPlain text\r\n!|c02", {{"|c02", 3, true}}, 2},
        SplitCase{"EmptyLinesAreNotText", "\r\n\n!|c01\r\n\r\n", {{"|c01", 3, false}}, 0},
        SplitCase{"EscapesInsideACommand", "!|THello\\|World\\!", {{"|THello|World!", 1, true}}, 0},
        SplitCase{
            "EscapedBackslash", "!|Ta\\\\b|c01", {{"|Ta\\b", 1, false}, {"|c01", 1, true}}, 0},
        SplitCase{"ContinuationCrLf",
                  "!|L0A0A\\\r\n2S0A\r\n!|X0000",
                  {{"|L0A0A2S0A", 1, false}, {"|X0000", 3, true}},
                  0},
        SplitCase{"ContinuationLf", "!|T\\\nHello\\\\\n", {{"|THello\\", 1, false}}, 0},
        SplitCase{"ContinuationLineIsNotARipLine", "!|T\\\r\n!x\r\n", {{"|T!x", 1, false}}, 0},
        SplitCase{"CommandOnAContinuationLine",
                  "!|c01\\\r\n|c02\r\n",
                  {{"|c01", 1, false}, {"|c02", 2, false}},
                  0},
        SplitCase{"TextBeforeTheFirstBarIsIgnored", "!ab\\|c|c01", {{"|c01", 1, true}}, 0},
        SplitCase{"LoneCrIsACharacter", "!|c01\r", {{"|c01\r", 1, true}}, 0},
        SplitCase{"BareBars", "!||c0F|", {{"|", 1, false}, {"|c0F", 1, false}, {"|", 1, true}}, 0},
        SplitCase{"BangLineWithNoCommands", "!\r\n!\r\n", {}, 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Read as the terminal reads: each row was played on RIPterm 1.54.
struct LenientCase {
  const char* name;
  std::string file;
  std::vector<Expected> commands;  // endsAtEndOfFile stays false: such commands are dropped
  // Counted differently from the strict table: a line with text before its "!|" counts although
  // its command runs, and so does a line whose '!' has no bar after it.
  std::size_t textLines;
  // Commands still open when the input ends, which are dropped and not handed over. "!|c01|X0000"
  // gives 1, but an open closing "|#" gives 0.
  std::size_t cutOffAtEnd;
};

std::ostream& operator<<(std::ostream& out, const LenientCase& c) { return out << c.name; }

class LenientSplitTest : public ::testing::TestWithParam<LenientCase> {};

TEST_P(LenientSplitTest, GivesTheCommandsTheTerminalRuns) {
  const LenientCase& c = GetParam();
  std::vector<RipCommand> commands;
  // The handler runs as commands are completed, and a default ReplayStatus tells the reader to go
  // on. The lambda holds the vector by reference, so the vector is declared first and outlives the
  // reader.
  CommandReader reader(Reading::kLenient, [&commands](const RipCommand& command) {
    commands.push_back(command);
    return ReplayStatus{};
  });
  // Fed one byte at a time: a CR LF or an escape split between two reads
  // must read as in one piece.
  for (const char c2 : c.file) ASSERT_TRUE(reader.Feed(std::string_view(&c2, 1)).Ok());
  // Finish comes before the counts are read: until the input ends, a last '!' could still be
  // followed by a bar. Dropping an open command is not a failure here, so the status must be Ok.
  ASSERT_TRUE(reader.Finish().Ok());
  ASSERT_EQ(commands.size(), c.commands.size());
  for (std::size_t i = 0; i < c.commands.size(); ++i) {
    SCOPED_TRACE("command " + std::to_string(i));
    EXPECT_EQ(commands[i].text, c.commands[i].text);
    EXPECT_EQ(commands[i].line, c.commands[i].line);
    // Each command carries its reading along, since ReadFields has no such parameter and goes by
    // the command.
    EXPECT_EQ(commands[i].reading, Reading::kLenient);
  }
  EXPECT_EQ(reader.TextLines(), c.textLines);
  EXPECT_EQ(reader.CutOffAtEnd(), c.cutOffAtEnd);
}

INSTANTIATE_TEST_SUITE_P(
    ReplaySplit, LenientSplitTest,
    ::testing::Values(
        LenientCase{
            "CrOnlyLines", "!|c0F\r!|X0000\r", {{"|c0F", 1, false}, {"|X0000", 2, false}}, 0, 0},
        LenientCase{"CrEndsTheCommandLine", "!|c01\rabc|c02\r\n", {{"|c01", 1, false}}, 1, 0},
        LenientCase{
            "LfInsideACommandIsReadThrough", "!|L0A0K\nHR0K\r\n", {{"|L0A0KHR0K", 1, false}}, 0, 0},
        LenientCase{"LfOnlyLinesLoseNothing",
                    "!|c0F\n!|X0000\n",
                    {{"|c0F!", 1, false}, {"|X0000", 2, false}},
                    0,
                    0},
        LenientCase{"LineAfterAnLfGoesOnWithTheCommand",
                    "!|c01\nabc|c02\r\n",
                    {{"|c01abc", 1, false}, {"|c02", 2, false}},
                    0,
                    0},
        LenientCase{"BangBarAfterText", "hello !|c01\r\n", {{"|c01", 1, false}}, 1, 0},
        LenientCase{"BangWithoutBarAfterTextIsText", "hello !abc|c01\r\n", {}, 1, 0},
        LenientCase{"BangBeforeAnythingButABarIsText", "!abc|c01\r\n!!|c02\r\n!\r\n!", {}, 4, 0},
        LenientCase{"BarWithoutBangIsText", "|c01\r\n\r\n  !|c02\r\n", {{"|c02", 3, false}}, 2, 0},
        LenientCase{"NulIsReadThrough",
                    std::string("!|c0\0"
                                "1\r\n",
                                8),
                    {{"|c01", 1, false}},
                    0,
                    0},
        LenientCase{"OpenAtTheEndIsDropped", "!|c01|X0000", {{"|c01", 1, false}}, 0, 1},
        LenientCase{"ClosingHashesAtTheEndAreNotCounted",
                    "!|c01|#|#|#",
                    {{"|c01", 1, false}, {"|#", 1, false}, {"|#", 1, false}},
                    0,
                    0},
        LenientCase{"EndingBarRunsTheLast",
                    "!|c01|X0000|",
                    {{"|c01", 1, false}, {"|X0000", 1, false}},
                    0,
                    0},
        LenientCase{"CrAtTheEndRunsTheLast", "!|c01\r", {{"|c01", 1, false}}, 0, 0},
        LenientCase{"ContinuationsAndEscapes",
                    "!|c0\\\r\n1|T\\|x\\\n!\r\n",
                    {{"|c01", 1, false}, {"|T|x!", 2, false}},
                    0,
                    0},
        LenientCase{"EscapeAtTheEndIsDropped", "!|c01\\", {}, 0, 1},
        LenientCase{"RemarkKeepsOneCharacterAndDropsTheLine",
                    "!|c01|!Rabc|L00000000\r\n!|!\r\n!|! x|c03\r\n!|c02\r\n",
                    {{"|c01", 1, false},
                     {"|!R", 1, false},
                     {"|!", 2, false},
                     {"|! ", 3, false},
                     {"|c02", 4, false}},
                    0,
                    0}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ReplaySplit, OverlongCommandsAreCutOrRefused) {
  const std::string file = "!|T" + std::string(kMaxCommandBytes + 10, 'x') + "|c01\r\n";
  RipScript script;
  ASSERT_TRUE(SplitCommands(file, script, Reading::kLenient).Ok());
  ASSERT_EQ(script.commands.size(), 2u);
  // The limit covers the bar and the letter too: the command is kMaxCommandBytes + 12 bytes long,
  // so its last 12 are dropped. Reading then goes on to the next bar.
  EXPECT_EQ(script.commands[0].text.size(), kMaxCommandBytes);
  EXPECT_EQ(script.commands[1].text, "|c01");
  // The strict reading refuses the same input instead of shortening it, and reports the line of
  // the long command.
  const ReplayStatus strict = SplitCommands(file, script, Reading::kStrict);
  EXPECT_EQ(strict.code, kCommandTooLong);
  EXPECT_EQ(strict.line, 1u);
}

TEST(ReplaySplit, AHandlersFailureStopsTheReading) {
  std::size_t seen = 0;
  CommandReader reader(Reading::kStrict, [&seen](const RipCommand& command) {
    ++seen;
    // The failure is returned on the second command, so "|c03" must not be delivered although it
    // sits in the same piece of input.
    return command.text == "|c02" ? ReplayStatus{kValueOutOfRange, command.line, "no"}
                                  : ReplayStatus{};
  });
  // This piece ends inside "|c04", so the next Feed would complete that command if the reader had
  // not stopped.
  EXPECT_EQ(reader.Feed("!|c01|c02|c03\r\n!|c04").code, kValueOutOfRange);
  EXPECT_EQ(reader.Feed("|c05\r\n").code, kValueOutOfRange);  // sticky
  EXPECT_EQ(reader.Finish().code, kValueOutOfRange);
  EXPECT_EQ(seen, 2u);
}

TEST(ReplaySplit, BackslashAtTheEndOfTheFileCutsTheCommandOff) {
  struct Case {
    std::string file;
    std::size_t line;
  };
  const Case cases[] = {{"!|c0F\\", 1}, {"!|c0F\r\n!|L00\\\r\n00\\", 2}, {"!\\", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    RipScript script;
    const ReplayStatus status = SplitCommands(c.file, script);
    EXPECT_EQ(status.code, kCommandCutOff);
    EXPECT_EQ(status.line, c.line);
  }
}

TEST(ReplaySplit, TheWriterLineLengthsGiveTheSameCommands) {
  // One command sequence laid out with line lengths 72, 20 and 0.
  const std::string files[] = {
      "!|*|1K|c0F|S010F|B00001J0K|L0A0A2S0A|X1010|THello\\|World\\!\r\n"
      "!|1R00000000SCENE.RIP\r\n"
      "!|#|#|#",
      "!|*|1K|c0F|S010F\r\n"
      "!|B00001J0K\r\n"
      "!|L0A0A2S0A|X1010|T\\\r\n"
      "Hello\\|World\\!\r\n"
      "!|1R00000000SCENE.R\\\r\n"
      "IP\r\n"
      "!|#|#|#",
      "!|*|1K|c0F|S010F|B00001J0K|L0A0A2S0A|X1010|THello\\|World\\!|1R00000000SCENE.RIP|#|#|#",
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    RipScript script;
    ASSERT_TRUE(SplitCommands(file, script).Ok());
    std::vector<std::string> texts;
    for (const RipCommand& command : script.commands) texts.push_back(command.text);
    EXPECT_EQ(texts, testing::kWorkedCommands);
    // None of the layouts ends with a line end, so the last "|#" is still open when the file
    // stops.
    EXPECT_TRUE(script.commands.back().endsAtEndOfFile);
    // "Hello..." and "IP" open lines without a '!', but they continue the line before and so are
    // not text.
    EXPECT_EQ(script.textLines, 0u);
  }
}

TEST(ReplayNumbers, ParseMegaNum) {
  struct Case {
    const char* digits;
    std::optional<std::uint32_t> value;
  };
  // Digits are 0-9 then A-Z, the highest place first: "HR" is 17 * 36 + 27 = 639. Six digits reach
  // 2176782335. "1000000" is one more and would still fit in 32 bits, yet seven digits are
  // refused. An empty text is refused too and does not read as 0.
  const Case cases[] = {
      {"00", 0u},
      {"05", 5u},
      {"0Z", 35u},
      {"10", 36u},
      {"9P", 349u},
      {"HR", 639u},
      {"ZZ", 1295u},
      {"100", 1296u},
      {"7", 7u},
      {"09IX", 12345u},
      {"ZIK0ZJ", 2147483647u},
      {"ZZZZZZ", 2176782335u},
      {"", std::nullopt},
      {"0a", std::nullopt},
      {"z", std::nullopt},
      {"0-", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"!0", std::nullopt},
      {"1000000", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    EXPECT_EQ(ParseMegaNum(c.digits), c.value);
  }
}

TEST(ReplayNumbers, ReadFieldsChecksEveryField) {
  struct Case {
    const char* text;
    // Decides how missing digits are reported: as a cut-off command if the file ended there, as a
    // malformed number if the line did.
    bool endsAtEndOfFile;
    // With 0 the command takes no numbers, so a single character after its letter is already
    // trailing.
    std::size_t fieldCount;
    std::uint16_t code;
  };
  const Case cases[] = {
      {"|B0000HR9P", false, 4, kReplayOk},
      {"|B0000HR9P", true, 4, kReplayOk},
      {"|B0000HR9", false, 4, kMalformedNumber},  // half a field, then the line ends
      {"|B0000HR9", true, 4, kCommandCutOff},     // the file ends there
      {"|B0000", true, 4, kCommandCutOff},
      {"|B0000", false, 4, kMalformedNumber},
      {"|B00x0HR9P", true, 4, kMalformedNumber},  // a bad digit is bad wherever it is
      {"|B00x", true, 4, kMalformedNumber},
      {"|B0000hr9p", false, 4, kMalformedNumber},
      {"|B0000HR9P0", false, 4, kTrailingCharacters},
      {"|B0000HR9P ", true, 4, kTrailingCharacters},
      {"|*", false, 0, kReplayOk},
      {"|*x", false, 0, kTrailingCharacters},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const RipCommand command{c.text, 7, c.endsAtEndOfFile};
    std::uint32_t fields[4] = {};
    // The numbers begin after the two characters "|B" and are two digits wide, which is what the
    // two 2s say.
    const ReplayStatus status = ReadFields(command, 2, 2, fields, c.fieldCount);
    EXPECT_EQ(status.code, c.code) << status.message;
    if (c.code != kReplayOk) {
      EXPECT_EQ(status.line, 7u);
    }
  }
  std::uint32_t fields[4] = {};
  // Distinct values show that the order is kept and each pair is read alone: 0A is 10, 0K is 20,
  // I1 is 18 * 36 + 1 = 649 and A9 is 10 * 36 + 9 = 369.
  ASSERT_TRUE(ReadFields(RipCommand{"|B0A0KI1A9", 1, false}, 2, 2, fields, 4).Ok());
  EXPECT_EQ(fields[0], 10u);
  EXPECT_EQ(fields[1], 20u);
  EXPECT_EQ(fields[2], 649u);
  EXPECT_EQ(fields[3], 369u);
}

TEST(ReplayNumbers, LenientFieldsDropOnlyWhatTheTerminalDrops) {
  struct Case {
    const char* text;
    std::uint16_t code;
    std::uint32_t last;  // the fourth number, when read
  };
  // A last number cut short is read from the digit it has, so "9" gives 9 and not 9 * 36. This
  // helps the last number alone: in "|B0000H" the short one is the third, the fourth is missing,
  // and the command is dropped.
  const Case cases[] = {
      {"|B0000hr9p", kReplayOk, 349},     // lower-case digits
      {"|B0000HR9PXYZ", kReplayOk, 349},  // characters after the last number
      {"|B0000HR9", kReplayOk, 9},        // the last number cut short
      {"|B0000HRa", kReplayOk, 10},
      {"|B0000H", kCommandDropped, 0},     // a number cut short, then one missing
      {"|B0000HR", kCommandDropped, 0},    // the last number missing
      {"|B0000", kCommandDropped, 0},      // numbers missing
      {"|B00#0HR9P", kCommandDropped, 0},  // not a digit
      {"|B00 0HR9P", kCommandDropped, 0},
      {"|B00\t0HR9P", kCommandDropped, 0},
      {"|B00!0HR9P", kCommandDropped, 0},
      {"|B0000HR#", kCommandDropped, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::uint32_t fields[4] = {};
    const ReplayStatus status =
        ReadFields(RipCommand{c.text, 3, false, Reading::kLenient}, 2, 2, fields, 4);
    EXPECT_EQ(status.code, c.code) << status.message;
    if (c.code == kReplayOk) {
      // Every accepted row has HR or hr as its third number, so a short or lower-case ending must
      // leave 639 intact.
      EXPECT_EQ(fields[2], 639u);
      EXPECT_EQ(fields[3], c.last);
    } else {
      EXPECT_EQ(status.line, 3u);
    }
  }
  // Case is ignored in the lenient reading, so 'h' is 17 like 'H'; the strict reading refuses the
  // same text.
  EXPECT_EQ(ParseMegaNum("hR", Reading::kLenient), 639u);
  EXPECT_EQ(ParseMegaNum("hR", Reading::kStrict), std::nullopt);
}

TEST(ReplayFile, UnreadableFilesFailBeforeAnyCommand) {
  // The first path cannot be opened. The second is a directory, which on Linux can be opened for
  // reading but fails at the first read, so both kinds of failure must give the same code.
  for (const char* path : {"/nonexistent/dir/none.rip", "/"}) {
    SCOPED_TRACE(path);
    std::size_t commands = 0;
    CommandReader reader(Reading::kLenient, [&commands](const RipCommand&) {
      ++commands;
      return ReplayStatus{};
    });
    const ReplayStatus status = StreamRipFile(path, reader);
    EXPECT_EQ(status.code, kInputUnreadable);
    // The message must name the path, so that a user can tell which file failed.
    EXPECT_NE(status.message.find(path), std::string::npos);
    EXPECT_EQ(commands, 0u);
  }
}

}  // namespace
}  // namespace mosslet::replay
