// How a RIP file is cut into command texts, and how its numbers are read.

#include "replay/rip_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mosslet::replay {
namespace {

struct Expected {
  std::string text;
  std::size_t line;
  bool endsAtEndOfFile;
};

struct SplitCase {
  const char* name;
  std::string file;
  std::vector<Expected> commands;
  std::size_t textLines;
};

std::ostream& operator<<(std::ostream& out, const SplitCase& c) { return out << c.name; }

class SplitCommandsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandsTest, GivesTheCommandsATerminalSees) {
  const SplitCase& c = GetParam();
  RipScript script;
  const ReplayStatus status = SplitCommands(c.file, script);
  ASSERT_TRUE(status.Ok()) << status.message;
  ASSERT_EQ(script.commands.size(), c.commands.size());
  for (std::size_t i = 0; i < c.commands.size(); ++i) {
    SCOPED_TRACE("command " + std::to_string(i));
    EXPECT_EQ(script.commands[i].text, c.commands[i].text);
    EXPECT_EQ(script.commands[i].line, c.commands[i].line);
    EXPECT_EQ(script.commands[i].endsAtEndOfFile, c.commands[i].endsAtEndOfFile);
  }
  EXPECT_EQ(script.textLines, c.textLines);
}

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
  const std::vector<std::string> expected = {"|*",
                                             "|1K",
                                             "|c0F",
                                             "|S010F",
                                             "|B00001J0K",
                                             "|L0A0A2S0A",
                                             "|X1010",
                                             "|THello|World!",
                                             "|1R00000000SCENE.RIP",
                                             "|#",
                                             "|#",
                                             "|#"};
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    RipScript script;
    ASSERT_TRUE(SplitCommands(file, script).Ok());
    std::vector<std::string> texts;
    for (const RipCommand& command : script.commands) texts.push_back(command.text);
    EXPECT_EQ(texts, expected);
    EXPECT_TRUE(script.commands.back().endsAtEndOfFile);
    EXPECT_EQ(script.textLines, 0u);
  }
}

TEST(ReplayNumbers, ParseMegaNum) {
  struct Case {
    const char* digits;
    std::optional<std::uint32_t> value;
  };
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
    bool endsAtEndOfFile;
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
    const ReplayStatus status = ReadFields(command, 2, 2, fields, c.fieldCount);
    EXPECT_EQ(status.code, c.code) << status.message;
    if (c.code != kReplayOk) {
      EXPECT_EQ(status.line, 7u);
    }
  }
  std::uint32_t fields[4] = {};
  ASSERT_TRUE(ReadFields(RipCommand{"|B0A0KI1A9", 1, false}, 2, 2, fields, 4).Ok());
  EXPECT_EQ(fields[0], 10u);
  EXPECT_EQ(fields[1], 20u);
  EXPECT_EQ(fields[2], 649u);
  EXPECT_EQ(fields[3], 369u);
}

TEST(ReplayFile, MissingFileIsUnreadable) {
  std::string contents = "old";
  const ReplayStatus status = ReadRipFile("/nonexistent/dir/none.rip", contents);
  EXPECT_EQ(status.code, kInputUnreadable);
  EXPECT_NE(status.message.find("/nonexistent/dir/none.rip"), std::string::npos);
  EXPECT_TRUE(contents.empty());
}

TEST(ReplayFile, DirectoryIsUnreadable) {
  std::string contents;
  EXPECT_EQ(ReadRipFile("/", contents).code, kInputUnreadable);
}

}  // namespace
}  // namespace mosslet::replay
