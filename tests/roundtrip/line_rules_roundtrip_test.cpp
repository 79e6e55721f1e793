// The RIP writer's line rules read back: whatever mix of commands the
// SaveObject lays out, at any line length, the reader gets back exactly the
// command texts that went in, and the plain texts stay out of the drawing.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "mosslet/rip/command_text.h"
#include "mosslet/rip/save_object.h"
#include "replay/rip_reader.h"
#include "support/files.h"

namespace mosslet::testing {
namespace {

namespace fs = std::filesystem;

struct Piece {
  std::string text;
  bool isCommand;  // false: plain text, which the file carries but does not draw
};

// Deals out random pieces from one seeded generator, so a failure can be repeated from the seed in
// its message together with the line length in the test's name.
class PieceMaker {
 public:
  explicit PieceMaker(std::uint32_t seed) : random_(seed) {}

  Piece Next() {
    // Ten equally likely cases; 9 reaches the default, which repeats case 0, so this short command
    // comes up two times in ten.
    switch (Below(10)) {
      case 0:
        return {"|c" + Digits(2), true};
      case 1:
        return {"|B" + Digits(8), true};
      case 2:
        return {Pick({"|*", "|1K", "|#", "|S01" + Digits(2), "|X" + Digits(4), "|L" + Digits(8)}),
                true};
      case 3:
        return {"|Q" + Digits(32), true};
      case 4:
        // Gives 2 to 2 + 4 * 119 = 478 digits, well beyond 255, the longest line length tested.
        return {"|l" + Digits(2 + 4 * Below(120)),
                true};  // a poly-line, often past any line length
      case 5:
        return {Pick({"|T", "|@" + Digits(4), "|1t" + Digits(1)}) + Text(Below(90)), true};
      case 6:
        // The literal is split because a \x escape swallows every hex digit after it; written as
        // one, the four zeros would become part of the escape.
        return {Pick({"|1M00", "|1U", "|1R00000000", std::string("|9\x1b") + "0000"}) +
                    Text(Below(120)),
                true};
      case 7:
        // At least 200 characters of text, so the piece is longer than a 72-character line even
        // before any escaping.
        return {Pick({"|T", "|1D"}) + Text(200 + Below(50)), true};
      case 8:
        // One of these begins with a bar and another contains one, yet both must come back as text
        // and not as commands. The empty one must leave no trace.
        return {Pick({"", "Plain text line", "|b not a command", "a|b\\c"}), false};
      default:
        return {"|c" + Digits(2), true};
    }
  }

 private:
  int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }
  // The list must not be empty, since Below needs a bound of at least 1.
  std::string Pick(std::initializer_list<std::string> options) {
    auto it = options.begin();
    std::advance(it, Below(static_cast<int>(options.size())));
    return *it;
  }
  std::string Digits(int count) {
    static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string digits;
    for (int i = 0; i < count; ++i) digits += kDigits[Below(36)];
    return digits;
  }
  // Text arguments: the characters that need escaping come often.
  std::string Text(int count) {
    static const char kChars[] = "!!||\\\\abcXYZ019 <>.";
    std::string text;
    // The - 1 leaves out the terminating NUL. Six of the 19 characters are exclamation marks, bars
    // or backslashes.
    for (int i = 0; i < count; ++i) text += kChars[Below(static_cast<int>(sizeof kChars - 1))];
    return text;
  }

  std::mt19937 random_;
};

// The parameter is the line length handed to the writer. Length 0 is a case of its own: the test
// then expects no plain text lines back.
class LineRulesRoundTrip : public ::testing::TestWithParam<std::int16_t> {};

TEST_P(LineRulesRoundTrip, ReaderGetsBackEveryCommand) {
  const std::int16_t lineLength = GetParam();
  // The process id and the line length keep test processes that run at the same time from sharing
  // a file.
  const fs::path file = fs::temp_directory_path() / ("mosslet-lines-" + std::to_string(::getpid()) +
                                                     "-" + std::to_string(lineLength) + ".rip");
  for (std::uint32_t seed = 1; seed <= 150; ++seed) {
    // The line lengths are all below 7919, so no two pairs of seed and length start the generator
    // alike: seed 1 at length 20 gives 7939.
    PieceMaker maker(seed * 7919u + static_cast<std::uint32_t>(lineLength));
    std::vector<Piece> pieces;
    // Runs from 1 to 40 pieces: seed 39 gives 40, seed 40 gives 1.
    const int count = 1 + static_cast<int>(seed % 40);
    pieces.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) pieces.push_back(maker.Next());

    rip::SaveObject writer;
    ASSERT_TRUE(writer.Create(file.string(), lineLength));
    std::vector<std::string> expected;
    std::size_t plainLines = 0;
    for (const Piece& piece : pieces) {
      rip::CommandText text;
      text.Assign(piece.text);
      writer.WriteCommand(text);
      if (piece.isCommand) expected.push_back(piece.text);
      // Counts the text lines the reader should report: an empty piece adds none, and at line
      // length 0 no piece does.
      if (!piece.isCommand && !piece.text.empty() && lineLength != 0) ++plainLines;
    }
    writer.Close();
    const std::string written = ReadAll(file);

    replay::RipScript script;
    const replay::ReplayStatus status = replay::SplitCommands(written, script);
    ASSERT_TRUE(status.Ok()) << status.message << "\n" << written;
    std::vector<std::string> texts;
    for (const replay::RipCommand& command : script.commands) texts.push_back(command.text);
    // Compares whole texts in order, so a lost, merged, split or wrongly unescaped command shows
    // up.
    ASSERT_EQ(texts, expected) << "seed " << seed << ", file:\n" << written;
    EXPECT_EQ(script.textLines, plainLines) << "seed " << seed << ", file:\n" << written;
  }
  std::error_code ignored;
  // Reached only when every seed got past its ASSERT checks; a failed one returns earlier and its
  // file stays behind.
  fs::remove(file, ignored);
}

INSTANTIATE_TEST_SUITE_P(RoundTrip, LineRulesRoundTrip, ::testing::Values(0, 20, 21, 33, 72, 255),
                         [](const auto& testInfo) {
                           return "Line" + std::to_string(testInfo.param);
                         });

}  // namespace
}  // namespace mosslet::testing
