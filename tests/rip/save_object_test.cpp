/*
 * Checks the bytes that SaveObject puts in a file and what it does to the file system while doing
 * so. Most tests follow one path: Create with a path and line length, write texts, Close, then
 * read the file back and compare it whole, line breaks included. The layout tables run that path
 * through one helper, so a new layout rule needs only a new row. Further tests cover replacing,
 * abandoning, permissions, links, pipes and moves, where the moment of Close matters because an
 * existing file keeps its old content until then. The last group holds the fast path for short
 * packed commands to the results of the general one.
 */
#include "mosslet/rip/save_object.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "mosslet/rip/command_kind.h"
#include "rip/packed_text.h"
#include "rip/temp_folder.h"
#include "support/example_commands.h"

namespace mosslet::rip {
namespace {

using mosslet::testing::kWorkedCommands;
using testing::ReadAll;
using testing::TempFolder;
using testing::WriteAll;

// Writes the texts through a new object with the line length and returns the file.
std::string WriteFile(std::int16_t lineLength, const std::vector<std::string>& texts) {
  TempFolder folder;
  const std::string path = folder.File("out.rip");
  SaveObject save;
  // EXPECT rather than ASSERT, since GoogleTest's ASSERT macros can return only from functions
  // that return void. A failed Create is therefore recorded and the helper carries on.
  EXPECT_TRUE(save.Create(path, lineLength));
  for (const std::string& text : texts) save.WriteText(text);
  save.Close();
  // Read after Close, so a failure while the remaining output is written or the file is put in
  // place counts too.
  EXPECT_EQ(save.Status(), 0);
  return ReadAll(path);
}

// One row of the layout tables: the texts are written in order at the given line length, and the
// file must equal the expected string byte for byte. Line length 0 puts the whole output on one
// line. The name becomes part of the test's name, so it may hold only letters and digits and must
// be unique within its table.
struct LayoutCase {
  const char* name;
  std::int16_t lineLength;
  std::vector<std::string> texts;
  std::string expected;
};

// GoogleTest finds this by argument lookup and uses it in failure messages; otherwise it would
// dump the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class RipSaveObjectLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RipSaveObjectLayout, FileHoldsExactBytes) {
  const LayoutCase& c = GetParam();
  EXPECT_EQ(WriteFile(c.lineLength, c.texts), c.expected);
}

// The same commands at three line lengths. At 20, "!|*|1K|c0F|S010F" takes 16 columns, so the 10
// of "|B00001J0K" no longer fit and a new "!" line starts. The flowing "|T" text may instead be
// split: its line holds 19 characters, a backslash fills column 20, and the rest follows without a
// "!". The "|1R" command gets a line to itself, closed by a line break, while the final "|#|#|#"
// line is left without one.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, RipSaveObjectLayout,
    ::testing::Values(LayoutCase{"Length72", 72, kWorkedCommands,
                                 "!|*|1K|c0F|S010F|B00001J0K|L0A0A2S0A|X1010|THello\\|World\\!\r\n"
                                 "!|1R00000000SCENE.RIP\r\n"
                                 "!|#|#|#"},
                      LayoutCase{"Length20", 20, kWorkedCommands,
                                 "!|*|1K|c0F|S010F\r\n"
                                 "!|B00001J0K\r\n"
                                 "!|L0A0A2S0A|X1010|T\\\r\n"
                                 "Hello\\|World\\!\r\n"
                                 "!|1R00000000SCENE.R\\\r\n"
                                 "IP\r\n"
                                 "!|#|#|#"},
                      LayoutCase{"SingleLine", 0, kWorkedCommands,
                                 "!|*|1K|c0F|S010F|B00001J0K|L0A0A2S0A|X1010|THello\\|World\\!"
                                 "|1R00000000SCENE.RIP|#|#|#"}),
    [](const auto& param) { return std::string(param.param.name); });

// Rows that sit on the borders of the rules. "!|c0F|B00001J0K" is 15 characters, so it stays whole
// at length 15 and splits at 14. The 302-character text in SingleLineNeverBreaks is cut to its
// first 255, which leaves "|T" and 253 letters after the "!". Packed text is escaped in
// single-line output but not when written whole at length 72, as the two rows with an inner "!"
// show.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, RipSaveObjectLayout,
    ::testing::Values(
        LayoutCase{"ClosedAtOnce", 72, {}, ""},
        LayoutCase{"PackedReachesLineLengthExactly", 15, {"|c0F", "|B00001J0K"}, "!|c0F|B00001J0K"},
        LayoutCase{
            "PackedOneOverStartsNewLine", 14, {"|c0F", "|B00001J0K"}, "!|c0F\r\n!|B00001J0K"},
        // The escaped "|" lands at column 18; the break comes before the next character.
        LayoutCase{"EscapeRunsOnePastLineLength",
                   20,
                   {"|c0F", "|Taaaaaaaaaaa|b"},
                   "!|c0F|Taaaaaaaaaaa\\|\\\r\nb"},
        // Too long for any line: wrapped from a new line, and the next command
        // continues the continuation line.
        LayoutCase{"LongPackedIsWrapped",
                   20,
                   {"|c0F", "|l0500000101020203030404", "|c0E"},
                   "!|c0F\r\n!|l0500000101020203\\\r\n030404|c0E"},
        LayoutCase{"PlainTextFirst",
                   20,
                   {"Plain text line", "|c0F", "|c0E"},
                   "Plain text line\r\n!|c0F|c0E"},
        LayoutCase{"TextStartingWithBangIsVerbatim",
                   72,
                   {"|c0F", "!|B00001J0K", "|c0E"},
                   "!|c0F\r\n!|B00001J0K\r\n!|c0E"},
        LayoutCase{"VerbatimIsNotEscaped", 72, {"a|b!c\\d"}, "a|b!c\\d\r\n"},
        LayoutCase{
            "EmptyTextEndsLineAndAddsEmptyLine", 72, {"|c0F", "", "|c0E"}, "!|c0F\r\n\r\n!|c0E"},
        LayoutCase{"EmptyTextFirst", 72, {""}, "\r\n"},
        LayoutCase{"PackedWrittenWholeIsNotEscaped", 72, {"|c0F!|\\"}, "!|c0F!|\\"},
        // Flowing text that opens a line gets the "!"; escaping starts after "!|".
        LayoutCase{"FlowingOpensLine", 72, {"|THi!|"}, "!|THi\\!\\|"},
        LayoutCase{"FlowingKeepsLineOpen", 72, {"|THi", "|c0F"}, "!|THi|c0F"},
        // A command does not begin on a continuation line.
        LayoutCase{"FlowingBreaksBeforeItsBar",
                   20,
                   {"|c0F", "|B00001J0K", "|W00", "|Tab"},
                   "!|c0F|B00001J0K|W00\r\n!|Tab"},
        LayoutCase{"OwnLineEndsOpenLineAndEscapes",
                   72,
                   {"|c0F", "|1R00000000A|B", "|c0E"},
                   "!|c0F\r\n!|1R00000000A\\|B\r\n!|c0E"},
        LayoutCase{"OwnLineFirst", 72, {"|1R00000000X.RIP"}, "!|1R00000000X.RIP\r\n"},
        LayoutCase{
            "SingleLineDropsNonCommands", 0, {"Plain", "|c0F", "", "|THi!", "!|B"}, "!|c0F|THi\\!"},
        LayoutCase{"SingleLineEscapesPacked", 0, {"|c0F!x"}, "!|c0F\\!x"},
        LayoutCase{"SingleLineNeverBreaks",
                   0,
                   {std::string("|T") + std::string(300, 'a')},
                   "!|T" + std::string(253, 'a')},
        // A degenerate line length still ends, breaking before every character.
        LayoutCase{"LineLengthOne", 1, {"|c0F"}, "\\\r\n!\\\r\n|\\\r\nc\\\r\n0\\\r\nF"},
        LayoutCase{"NegativeLineLength", -5, {"|c"}, "\\\r\n!\\\r\n|\\\r\nc"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(RipSaveObject, WriteCommandLeavesBangInCallersTextWriteTextDoesNot) {
  TempFolder folder;
  SaveObject save;
  ASSERT_TRUE(save.Create(folder.File("out.rip"), 72));
  CommandText text;
  text.Assign("|c0F");
  // The "!" that opens the line is inserted into the caller's own buffer, so a CommandText may
  // differ after the call and should not be reused as if unchanged.
  save.WriteCommand(text);
  EXPECT_STREQ(text.c_str(), "!|c0F");
  CommandText second;
  second.Assign("|c0E");
  save.WriteCommand(second);  // the line is open: no "!" this time
  EXPECT_STREQ(second.c_str(), "|c0E");
  std::string caller = "|c0D";
  save.WriteText(caller);
  EXPECT_EQ(caller, "|c0D");
  save.Close();
  EXPECT_EQ(ReadAll(folder.File("out.rip")), "!|c0F|c0E|c0D");
}

TEST(RipSaveObject, FullTextLosesItsLastCharacterToTheBang) {
  TempFolder folder;
  SaveObject save;
  // Longer than the 1024 characters of a full text, so no wrapping interferes with the result.
  ASSERT_TRUE(save.Create(folder.File("out.rip"), 2000));
  CommandText text;
  // 2 + 1021 + 1 gives exactly 1024 characters. The closing "y" differs from the rest so that its
  // loss can be seen.
  const std::string full = "|B" + std::string(1021, 'x') + "y";
  ASSERT_EQ(full.size(), CommandText::kCapacity);
  text.Assign(full);
  save.WriteCommand(text);
  // The inserted "!" shifts the text by one place in a full buffer, so 1023 of the original
  // characters remain and the "y" drops out, both in the buffer and in the file.
  EXPECT_EQ(text.View(), "!" + full.substr(0, 1023));
  save.Close();
  EXPECT_EQ(ReadAll(folder.File("out.rip")), "!" + full.substr(0, 1023));
}

TEST(RipSaveObject, TextWithoutNulCountsAs1024Characters) {
  TempFolder folder;
  SaveObject save;
  ASSERT_TRUE(save.Create(folder.File("out.rip"), 0));
  CommandText text;
  // Fills the whole array and leaves no terminator, so the length must come from the capacity and
  // not from a search that runs on past the end.
  text.chars.fill('a');
  text.chars[0] = '|';
  text.chars[1] = 'T';
  save.WriteCommand(text);
  save.Close();
  // Here the "!" costs no character: the file holds 1 + 1024 bytes, unlike the full packed text in
  // the test before.
  EXPECT_EQ(ReadAll(folder.File("out.rip")), "!|T" + std::string(1022, 'a'));
}

TEST(RipSaveObject, WriteTextKeepsFirst255Characters) {
  // The limit falls just before the "bbb". The 255 characters that stay are not wrapped at 72,
  // because text that does not start with a bar goes out verbatim.
  EXPECT_EQ(WriteFile(72, {std::string(255, 'a') + "bbb"}), std::string(255, 'a') + "\r\n");
}

// count pixel commands at line length 72: "!" and 11 of them to a line.
std::string PixelLines(int count) {
  std::string expected;
  for (int i = 0; i < count; ++i) {
    // "!" and 11 commands of 6 characters make 67 columns; a twelfth would reach 73, one past the
    // limit.
    if (i % 11 == 0) expected += i == 0 ? "!" : "\r\n!";
    expected += "|X1010";
  }
  return expected;
}

TEST(RipSaveObject, LongOutputGoesOutWhole) {
  // More than the write buffer holds, so it is flushed several times.
  EXPECT_EQ(WriteFile(72, std::vector<std::string>(30000, "|X1010")), PixelLines(30000));
}

// ---- The file on disk -------------------------------------------------------

TEST(RipSaveObjectFile, CloseReplacesExistingFileAndLeavesNoTemporary) {
  TempFolder folder;
  const std::string path = folder.File("out.rip");
  WriteAll(path, "OLD CONTENT");
  SaveObject save;
  ASSERT_TRUE(save.Create(path, 72));
  save.WriteText("|c0F");
  EXPECT_EQ(ReadAll(path), "OLD CONTENT");  // nothing replaced before Close
  save.Close();
  EXPECT_EQ(ReadAll(path), "!|c0F");
  // A temporary file left behind would appear as a second entry.
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"out.rip"});
  EXPECT_FALSE(save.IsOpen());
}

TEST(RipSaveObjectFile, AbandonedOrDestroyedObjectLeavesExistingFileAsItWas) {
  TempFolder folder;
  const std::string path = folder.File("out.rip");
  WriteAll(path, "OLD CONTENT");
  {
    // The inner scope destroys the object without Close, which must discard the output just as
    // Abandon does. The loop writes 200,000 characters of commands, so the discarded output is
    // more than what still sits in memory.
    SaveObject save;
    ASSERT_TRUE(save.Create(path, 72));
    for (int i = 0; i < 20000; ++i) save.WriteText("|B00001J0K");  // past one buffer
  }
  EXPECT_EQ(ReadAll(path), "OLD CONTENT");
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"out.rip"});
  SaveObject save;
  ASSERT_TRUE(save.Create(path, 72));
  save.WriteText("|c0F");
  save.Abandon();
  // Close after Abandon must not put the discarded output in place.
  save.Close();  // nothing left to close
  EXPECT_EQ(ReadAll(path), "OLD CONTENT");
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"out.rip"});
}

TEST(RipSaveObjectFile, AbandonedNewFileLeavesNothing) {
  TempFolder folder;
  {
    SaveObject save;
    ASSERT_TRUE(save.Create(folder.File("new.rip"), 72));
    save.WriteText("|c0F");
  }
  EXPECT_TRUE(folder.Entries().empty());
}

TEST(RipSaveObjectFile, CreateFailsAndLeavesNothingWhereFileCannotBeMade) {
  TempFolder folder;
  std::filesystem::create_directory(folder.File("sub"));
  // In order: a folder that does not exist, a name taken by a folder, the same with a trailing
  // slash, and an empty name.
  for (const std::string& name :
       {folder.File("missing/out.rip"), folder.File("sub"), folder.File("sub/"), std::string()}) {
    SaveObject save;
    EXPECT_FALSE(save.Create(name, 72)) << name;
    EXPECT_NE(save.Status(), 0) << name;
    EXPECT_FALSE(save.IsOpen());
    save.WriteText("|c0F");  // does nothing, and does not crash
    save.Close();
  }
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"sub"});
  // Looks inside the folder as well, since a name ending in a slash could leave a stray file there
  // and not beside it.
  EXPECT_TRUE(std::filesystem::is_empty(folder.File("sub")));
}

TEST(RipSaveObjectFile, CreateRefusesReadOnlyOutputAndUnwritableFolder) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  TempFolder folder;
  const std::string locked = folder.File("locked.rip");
  WriteAll(locked, "KEEP");
  ::chmod(locked.c_str(), 0444);
  SaveObject save;
  // Replacing a file by renaming needs write permission only on its folder, which this test has.
  // The refusal must therefore come from the mode of the file itself.
  EXPECT_FALSE(save.Create(locked, 72));
  EXPECT_EQ(save.Status(), 5);
  EXPECT_EQ(ReadAll(locked), "KEEP");
  std::filesystem::create_directory(folder.File("ro"));
  ::chmod(folder.File("ro").c_str(), 0555);
  EXPECT_FALSE(save.Create(folder.File("ro/out.rip"), 72));
  EXPECT_EQ(save.Status(), 5);
  ::chmod(folder.File("ro").c_str(), 0755);
  EXPECT_TRUE(std::filesystem::is_empty(folder.File("ro")));
}

TEST(RipSaveObjectFile, NewFileGetsUmaskPermissionsExistingFileKeepsItsOwn) {
  TempFolder folder;
  // The umask belongs to the whole process, so the old one is put back as soon as the file is
  // finished.
  const mode_t old = ::umask(027);
  SaveObject save;
  ASSERT_TRUE(save.Create(folder.File("new.rip"), 72));
  save.Close();
  ::umask(old);
  struct stat info {};
  ASSERT_EQ(::stat(folder.File("new.rip").c_str(), &info), 0);
  // 0666 with the bits of 027 removed is 0640, the mode an ordinary newly created file would get.
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  const std::string existing = folder.File("existing.rip");
  WriteAll(existing, "x");
  ::chmod(existing.c_str(), 0604);
  // The same object is used again after Close, so Create must start afresh.
  ASSERT_TRUE(save.Create(existing, 72));
  save.Close();
  ASSERT_EQ(::stat(existing.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
}

TEST(RipSaveObjectFile, SymbolicLinkStaysALinkToTheNewContent) {
  TempFolder folder;
  WriteAll(folder.File("real.rip"), "OLD");
  // The target is relative and so is resolved from the link's folder, not from the working
  // directory.
  std::filesystem::create_symlink("real.rip", folder.File("link.rip"));
  SaveObject save;
  ASSERT_TRUE(save.Create(folder.File("link.rip"), 72));
  save.WriteText("|c0F");
  save.Close();
  // Renaming a new file over the link's own name would have turned the link into a regular file
  // and left the old content in "real.rip".
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.rip")));
  EXPECT_EQ(ReadAll(folder.File("real.rip")), "!|c0F");
  EXPECT_EQ(folder.Entries(), (std::set<std::string>{"link.rip", "real.rip"}));
}

TEST(RipSaveObjectFile, LongNamesAreNotCut) {
  TempFolder folder;
  // A path of more than 255 characters, and a name of 250 (the temporary
  // file's name must still fit the folder).
  std::string deep = folder.Path();
  for (int i = 0; i < 4; ++i) deep += "/" + std::string(80, static_cast<char>('a' + i));
  std::filesystem::create_directories(deep);
  // File names are commonly limited to 255 bytes, so only 5 are left. A temporary name made by
  // adding a longer suffix to this one would not fit.
  const std::string longName = deep + "/" + std::string(250, 'n');
  ASSERT_GT(longName.size(), 500u);
  SaveObject save;
  ASSERT_TRUE(save.Create(longName, 72));
  save.WriteText("|c0F");
  save.Close();
  EXPECT_EQ(save.Status(), 0);
  EXPECT_EQ(ReadAll(longName), "!|c0F");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(deep),
                          std::filesystem::directory_iterator()),
            1);  // no temporary left beside it
}

TEST(RipSaveObjectFile, PipeIsWrittenDirectlyAndOnlyWhenBufferFillsOrCloses) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  SaveObject save;
  // Opening the write end by its path gives Create a name that leads to a pipe, which cannot be
  // replaced by a rename.
  ASSERT_TRUE(save.Create("/dev/fd/" + std::to_string(fds[1]), 72));
  for (int i = 0; i < 1000; ++i) save.WriteText("|X1010");
  int pending = -1;
  // FIONREAD gives the number of bytes waiting in the pipe without reading them.
  ASSERT_EQ(::ioctl(fds[0], FIONREAD, &pending), 0);
  EXPECT_EQ(pending, 0);  // 6000 bytes written, none of them as a system call yet
  // The output goes out here, before anything reads the pipe. It is 6271 bytes with line starts
  // and breaks, well within a Linux pipe's default capacity, so the call does not block.
  save.Close();
  ::close(fds[1]);
  std::string got;
  char chunk[4096];
  // The loop ends when read returns 0, which happens only once every write end is closed; hence
  // both closes above.
  for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;) got.append(chunk, n);
  ::close(fds[0]);
  EXPECT_EQ(got, PixelLines(1000));
}

TEST(RipSaveObjectFile, DeviceIsWrittenDirectly) {
  SaveObject save;
  ASSERT_TRUE(save.Create("/dev/null", 72));
  save.WriteText("|c0F");
  save.Close();
  EXPECT_EQ(save.Status(), 0);
  // A rename over the path would have left a regular file in place of the device.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST(RipSaveObjectFile, MovedObjectKeepsWriting) {
  TempFolder folder;
  SaveObject first;
  ASSERT_TRUE(first.Create(folder.File("out.rip"), 72));
  first.WriteText("|c0F");
  SaveObject second(std::move(first));
  EXPECT_FALSE(first.IsOpen());  // NOLINT(bugprone-use-after-move): the moved-from state
  // The open line moves along with the file, so this command joins it without a new "!".
  second.WriteText("|c0E");
  SaveObject third;
  third = std::move(second);
  third.WriteText("|c0D");
  // Closing the two emptied objects first shows that they no longer own the file: the third can
  // still finish it.
  first.Close();
  second.Close();  // NOLINT(bugprone-use-after-move): closing a moved-from object is allowed
  third.Close();
  EXPECT_EQ(ReadAll(folder.File("out.rip")), "!|c0F|c0E|c0D");
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"out.rip"});
}

}  // namespace
}  // namespace mosslet::rip

namespace mosslet::rip {
namespace {

// The writer's inline shortcut must agree with the classifier on which "|x"
// texts are packed, or a flowing command would be packed unescaped.
TEST(RipSaveObjectShortcut, PackedTableAgreesWithTheClassifier) {
  for (unsigned c = 0; c < 256; ++c) {
    // The view below is given its length of 2, so that the NUL at c = 0 is tested as a character
    // and does not end the text.
    const char text[3] = {'|', static_cast<char>(c), '\0'};
    // "1" and "9" are ruled out before the classifier is asked, so the table must hold false for
    // them whatever it would answer.
    const bool packed =
        c != '1' && c != '9' &&
        LineClassOf(ClassifyCommand(std::string_view(text, 2))) == LineClass::kPacked;
    EXPECT_EQ(detail::kPackedLevel0[c], packed) << "|" << static_cast<char>(c);
  }
}

TEST(RipSaveObjectShortcut, PackedTextsLayOutAsWriteTextDoes) {
  // Packed commands of every length from 2 to 16, so that lines end at every
  // column, in front of and after a flowing text and a level-1 command.
  std::vector<std::string> texts;
  for (int n = 0; n < 400; ++n) {
    // 7 and 15 share no factor, so any 15 values of n in a row give each length from 2 to 16 once:
    // 2, 9, 16, 8 and so on.
    const std::size_t length = 2 + static_cast<std::size_t>(n * 7 % 15);
    std::string text = "|" + std::string(1, "BLXcS*#"[n % 7]);
    while (text.size() < length) text += static_cast<char>('0' + n % 10);
    texts.push_back(text);
    if (n % 97 == 0) texts.emplace_back("|THello|World!");
    if (n % 89 == 0) texts.emplace_back("|1K");
  }
  // 0 is single-line output, 1 breaks before every character, and 17 just holds "!" and a command
  // of 16 characters.
  for (std::int16_t lineLength : {std::int16_t{0}, std::int16_t{1}, std::int16_t{17},
                                  std::int16_t{20}, std::int16_t{72}, std::int16_t{255}}) {
    TempFolder folder;
    const std::string path = folder.File("packed.rip");
    SaveObject save;
    ASSERT_TRUE(save.Create(path, lineLength));
    for (const std::string& text : texts) {
      // The conditions for taking the shortcut: at most 16 characters, and a command letter that
      // the table marks as packed. Other texts take the general path in the same file, so the two
      // must also agree on the column they leave behind.
      if (text.size() <= 16 && detail::kPackedLevel0[static_cast<unsigned char>(text[1])]) {
        save.WritePackedText(text);
      } else {
        save.WriteText(text);
      }
    }
    save.Close();
    // The expected bytes come from writing the same texts through WriteText alone.
    EXPECT_EQ(ReadAll(path), WriteFile(lineLength, texts)) << "line length " << lineLength;
  }
}

TEST(RipSaveObjectShortcut, ShortCopyOnEveryLengthStopsAtAnyNul) {
  // Bytes next to the NUL test's borders: 0x01 and 0x80 must not look like a NUL.
  constexpr char kFill[] = {'A', '\x01', '\x80', '\xFF', '\x81', '|', '\x7F'};
  for (std::size_t length = 2; length <= 16; ++length) {
    for (char fill : kFill) {
      std::string text(length, fill);
      // Every second character is a different letter, so bytes copied to the wrong place show up;
      // the fill stays at the odd positions.
      for (std::size_t i = 0; i < length; i += 2) text[i] = static_cast<char>('A' + i);
      // Four bytes more than the longest text, so a write just past the end lands in the dots.
      char out[20];
      std::memset(out, '.', sizeof out);
      ASSERT_TRUE(detail::CopyShortWithoutNul(out, text.data(), length)) << length;
      EXPECT_EQ(std::string(out, length), text);
      EXPECT_EQ(out[length], '.') << "wrote past the text of length " << length;
      // Puts the NUL at each position in turn, as a test that skipped even one byte of some length
      // would miss it. Only the result is checked here, not what was copied.
      for (std::size_t at = 0; at < length; ++at) {
        std::string withNul = text;
        withNul[at] = '\0';
        EXPECT_FALSE(detail::CopyShortWithoutNul(out, withNul.data(), length))
            << length << " at " << at;
      }
    }
  }
}

}  // namespace
}  // namespace mosslet::rip
