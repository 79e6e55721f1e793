// The converter's files, inputs and messages on the real binary: what it may
// replace, what it refuses, how it reads inputs that are not regular files,
// what a signal leaves behind, and the reasons it gives on standard error.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "driver/messages.h"
#include "picture_files.h"
#include "support/run_program.h"

namespace mosslet::testing {
namespace {

// Runs the converter against awkward files, streams and signals, and checks the exit code, both
// output streams and the state of the folder afterwards. The Files fixture makes a folder for a
// test and removes it at the end. Plain cases sit in a table whose setup functions fill the folder
// and return the arguments, with a check function run after the converter. Cases that need pipes
// or redirection go through Shell, and the terminal and signal tests fork the converter themselves
// because they must act while it runs.
const std::string kMosslet = MOSSLET_EXE;
const std::string kNotice(driver::kNoticeText);
const std::string kCannotCreate = "Cannot create Save Object\n";
const std::string kErrorReading = "Error reading file\n";
const std::vector<std::vector<std::uint8_t>> kSmall = {{1, 1, 0, 0}, {1, 1, 0, 2}};
const std::string kSmallRip =
    "!|*|1K|S0101|B00000301|S0100|B02000300|B02010201|S0102|B03010301|#|#|#";

// A 32-bit cursor, which only "/MAP" reads.
const std::string kCursorFixture = std::string(MOSSLET_FORMATS) + "/cur32-alpha.cur";

// Runs a shell command line with $0 the converter and $1... the words given.
ProgramResult Shell(const std::string& script, const std::vector<std::string>& words) {
  std::vector<std::string> args = {"-c", script, kMosslet};
  args.insert(args.end(), words.begin(), words.end());
  return RunProgram("/bin/sh", args);
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order, so the names are sorted to compare with a literal
  // list. Names starting with a dot are included, so a hidden leftover shows up too.
  std::sort(names.begin(), names.end());
  return names;
}

// The bitwise form of the CRC that PNG chunks carry: start from all ones, feed the low bit first,
// invert at the end.
std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    // The cast keeps a byte such as 0x89 from being sign-extended and flipping the upper 24 bits
    // as well.
    crc ^= static_cast<unsigned char>(c);
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in only for a set bit, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// PNG stores numbers with the highest byte first: 13 becomes 00 00 00 0D and 8192 becomes 00 00 20
// 00.
std::string BigEndian(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

// A PNG signature, a grey header chunk of the given size and an empty data
// chunk: enough for a reader to learn the size.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
  // The explicit length 5 keeps the zero bytes, at which a plain literal would end. The type, two
  // sizes and these five bytes make 17, but the chunk length is 13 because PNG leaves the type out
  // of the length while the CRC covers it.
  const std::string header =
      "IHDR" + BigEndian(width) + BigEndian(height) + std::string("\x08\0\0\0\0", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + BigEndian(13) + header + BigEndian(Crc32(header)) +
         BigEndian(0) + "IDAT" + BigEndian(Crc32("IDAT"));
}

// The members are public because the setup and check functions of RunCase are not members of the
// fixture and reach the folder through a Files reference.
class Files : public ::testing::Test {
 public:
  void SetUp() override { dir = MakeTempDir(); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  std::string Picture(const std::string& name = "pic.bmp") {
    WriteFileBytes(Path(name), MakeBmp4(kSmall));
    return Path(name);
  }
  std::string dir;
};

// One case: a setup that makes the folder and returns the arguments, what the
// run must print and exit with, and what must hold in the folder afterwards.
struct RunCase {
  // Becomes part of the GoogleTest name, so it must be unique in the table and hold only letters,
  // digits or underscores.
  const char* name;
  // A function and not a ready list, because the folder's path is known only once SetUp has run.
  std::function<std::vector<std::string>(Files&)> setup;
  int exitCode;
  std::string output;     // standard output, exactly
  std::string errorsHas;  // a part of standard error; empty: standard error stays empty
  std::function<void(Files&)> check;
};

class FileRuns : public Files, public ::testing::WithParamInterface<RunCase> {};

TEST_P(FileRuns, PrintsExitsAndLeavesTheFolderAsTold) {
  const RunCase& c = GetParam();
  const std::vector<std::string> args = c.setup(*this);
  const ProgramResult r = RunProgram(kMosslet, args);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.output << r.errors;
  EXPECT_EQ(r.output, c.output);
  // An empty errorsHas is a strict demand for silence, not a skipped check, so an unexpected
  // warning fails the case.
  if (c.errorsHas.empty()) {
    EXPECT_EQ(r.errors, "");
  } else {
    EXPECT_NE(r.errors.find(c.errorsHas), std::string::npos) << r.errors;
    EXPECT_EQ(r.errors.rfind("mosslet: ", 0), 0u) << r.errors;
  }
  // A nullptr in the table makes an empty std::function, and calling that would throw.
  if (c.check) c.check(*this);
}

const RunCase kRunCases[] = {
    {"DanglingLinkMakesItsTarget",
     [](Files& f) {
       // The link's target is relative, so it is resolved from the link's own folder. The run must
       // create made.rip there and leave the link a link, not put a regular file in its place.
       EXPECT_EQ(symlink("made.rip", f.Path("link.rip").c_str()), 0);
       return std::vector<std::string>{f.Picture(), f.Path("link.rip")};
     },
     0, kNotice, "",
     [](Files& f) {
       EXPECT_EQ(ReadFileBytes(f.Path("made.rip")), kSmallRip);
       EXPECT_TRUE(std::filesystem::is_symlink(f.Path("link.rip")));
     }},
    {"DanglingLinkIntoAMissingFolderIsRefused",
     [](Files& f) {
       EXPECT_EQ(symlink("no/such/made.rip", f.Path("link.rip").c_str()), 0);
       return std::vector<std::string>{f.Picture(), f.Path("link.rip")};
     },
     1, kCannotCreate, "link.rip: cannot create or replace the output",
     [](Files& f) {
       // The exact list shows both that no temporary file stays and that the folder "no" was not
       // made on the way.
       EXPECT_EQ(Entries(f.dir), (std::vector<std::string>{"link.rip", "pic.bmp"}));
     }},
    {"InputAsOutputIsRefused",
     [](Files& f) {
       return std::vector<std::string>{f.Picture(), f.Path("pic.bmp")};
     },
     1, kCannotCreate, "pic.bmp: is the input picture itself",
     [](Files& f) { EXPECT_EQ(ReadFileBytes(f.Path("pic.bmp")), MakeBmp4(kSmall)); }},
    {"InputThroughALinkAsOutputIsRefused",
     [](Files& f) {
       EXPECT_EQ(symlink("pic.bmp", f.Path("other.rip").c_str()), 0);
       return std::vector<std::string>{f.Picture(), f.Path("other.rip")};
     },
     1, kCannotCreate, "other.rip: is the input picture itself",
     [](Files& f) { EXPECT_EQ(ReadFileBytes(f.Path("pic.bmp")), MakeBmp4(kSmall)); }},
    {"InputUnderASecondNameAsOutputIsRefused",
     [](Files& f) {
       // The two names are hard links to one file, and the input is spelled with an extra "./".
       // Comparing paths, even with links resolved, would not find the match; the identity of the
       // file has to be compared.
       EXPECT_EQ(link(f.Picture().c_str(), f.Path("hard.rip").c_str()), 0);
       return std::vector<std::string>{f.Path("./pic.bmp"), f.Path("hard.rip")};
     },
     1, kCannotCreate, "hard.rip: is the input picture itself",
     [](Files& f) { EXPECT_EQ(ReadFileBytes(f.Path("pic.bmp")), MakeBmp4(kSmall)); }},
    {"ExistingBmpOutputIsRefused",
     [](Files& f) {
       // The name says JPEG and the bytes say BMP: the refusal goes by content, and names what was
       // found.
       WriteFileBytes(f.Path("b.jpg"), MakeBmp4(kSmall));
       return std::vector<std::string>{f.Picture(), f.Path("b.jpg")};
     },
     1, kCannotCreate, "b.jpg: is a BMP picture",
     [](Files& f) { EXPECT_EQ(ReadFileBytes(f.Path("b.jpg")), MakeBmp4(kSmall)); }},
    {"ExistingPngOutputIsRefused",
     [](Files& f) {
       WriteFileBytes(f.Path("b.rip"), PngHeader(4, 4));
       return std::vector<std::string>{f.Picture(), f.Path("b.rip")};
     },
     1, kCannotCreate, "b.rip: is a PNG picture",
     [](Files& f) { EXPECT_EQ(ReadFileBytes(f.Path("b.rip")), PngHeader(4, 4)); }},
    {"ExistingCursorOutputIsRefused",
     [](Files& f) {
       WriteFileBytes(f.Path("b.cur"), ReadFileBytes(kCursorFixture));
       return std::vector<std::string>{f.Picture(), f.Path("b.cur")};
     },
     1, kCannotCreate, "b.cur: is a cursor",
     [](Files& f) { EXPECT_EQ(ReadFileBytes(f.Path("b.cur")), ReadFileBytes(kCursorFixture)); }},
    {"ExistingTextStartingWithALineFeedIsReplaced",
     [](Files& f) {
       // A PCX file also starts with a line feed, byte 0x0A, so that byte alone must not count as
       // a picture; otherwise this old text would be protected from being replaced.
       WriteFileBytes(f.Path("notes.rip"), "\n\nold notes");
       return std::vector<std::string>{f.Picture(), f.Path("notes.rip")};
     },
     0, kNotice, "", [](Files& f) { EXPECT_EQ(ReadFileBytes(f.Path("notes.rip")), kSmallRip); }},
    {"AThirdPictureIsNamedAsNotConverted",
     [](Files& f) {
       WriteFileBytes(f.Path("c.bmp"), MakeBmp4(kSmall));
       return std::vector<std::string>{f.Picture(), f.Path("out.rip"), f.Path("c.bmp")};
     },
     0, kNotice, "c.bmp: not converted: mosslet converts one picture at a time",
     [](Files& f) { EXPECT_EQ(ReadFileBytes(f.Path("out.rip")), kSmallRip); }},
    {"UnknownSwitchIsNamedAndIgnored",
     [](Files& f) {
       return std::vector<std::string>{f.Picture(), f.Path("out.rip"), "-M3"};
     },
     0, kNotice, "ignoring unknown switch -M3",
     [](Files& f) { EXPECT_EQ(ReadFileBytes(f.Path("out.rip")), kSmallRip); }},
    {"DefaultModeAndScanTypeOfTheUsageTextGiveNoWarning",
     [](Files& f) {
       return std::vector<std::string>{f.Picture(), f.Path("out.rip"), "/M1", "/s1", "word"};
     },
     0, kNotice, "", nullptr},
    {"XOffsetBeyond1295IsWarnedOfAndWritten",
     [](Files& f) {
       // The picture is 4 wide, so x runs from 1293 to 1293+3 = 1296. Two base-36 digits end at
       // ZZ, 35*36+35 = 1295. The run still succeeds and only warns.
       return std::vector<std::string>{f.Picture(), f.Path("out.rip"), "/XOFF=1293"};
     },
     0, kNotice, "/XOFF=1293 puts x at 1293 to 1296, outside 0 to 1295",
     [](Files& f) { EXPECT_TRUE(FileExists(f.Path("out.rip"))); }},
    {"NegativeYOffsetIsWarnedOf",
     [](Files& f) {
       return std::vector<std::string>{f.Picture(), f.Path("out.rip"), "/YOFF=-1"};
     },
     0, kNotice, "/YOFF=-1 puts y at -1 to 0, outside 0 to 1295", nullptr},
    {"OffsetsThatStayInsideGiveNoWarning",
     [](Files& f) {
       // The largest offsets that fit a 4 by 2 picture: 1292+3 and 1294+1 are both exactly 1295.
       return std::vector<std::string>{f.Picture(), f.Path("out.rip"), "/XOFF=1292", "/YOFF=1294"};
     },
     0, kNotice, "", nullptr},
    {"UnknownContentIsNamed",
     [](Files& f) {
       WriteFileBytes(f.Path("what"), "plain words");
       return std::vector<std::string>{f.Path("what"), f.Path("out.rip")};
     },
     1, kErrorReading, "what: not a picture any reader recognises", nullptr},
    {"ACursorWithoutMapIsNamedAsACursor",
     [](Files& f) {
       return std::vector<std::string>{kCursorFixture, f.Path("out.rip")};
     },
     1, kErrorReading,
     "cur32-alpha.cur: a cursor, which the classic readers do not take; add /MAP to convert it",
     nullptr},
    {"ACursorThatDoesNotDecodeIsStillNamedAsACursor",
     [](Files& f) {
       // Thirty bytes are enough to know a cursor but not to decode one. The line feed at the end
       // of the expected text proves that the advice to add /MAP is left off, since it would not
       // help here.
       WriteFileBytes(f.Path("cut.cur"), ReadFileBytes(kCursorFixture).substr(0, 30));
       return std::vector<std::string>{f.Path("cut.cur"), f.Path("out.rip")};
     },
     1, kErrorReading, "cut.cur: a cursor, which the classic readers do not take\n", nullptr},
    {"ATwentyFourBitBmpIsNamedAsSuch",
     [](Files& f) {
       return std::vector<std::string>{std::string(MOSSLET_FIXTURES) + "/bmp24-rose-70x46.bmp",
                                       f.Path("out.rip")};
     },
     1, kErrorReading, "bmp24-rose-70x46.bmp: 24-bit BMP not taken", nullptr},
    {"TruncatedPictureIsNamedAsSuch",
     [](Files& f) {
       // 64 rows of 32 bytes need 2048 bytes for the pixels alone, so a cut at 200 loses most of
       // them whatever the headers take.
       WriteFileBytes(f.Path("cut.bmp"), MakeBmp4(Flat(64, 64, 3)).substr(0, 200));
       return std::vector<std::string>{f.Path("cut.bmp"), f.Path("out.rip")};
     },
     1, kErrorReading, "cut.bmp: truncated", nullptr},
    {"PictureBeyondThePixelBoundNamesTheBound",
     [](Files& f) {
       // 8192 times 8192 is 2^26, twice the bound. The file has no pixel data at all, so the
       // reason must come from the size in the header and not from missing data.
       WriteFileBytes(f.Path("huge.png"), PngHeader(8192, 8192));
       return std::vector<std::string>{f.Path("huge.png"), f.Path("out.rip")};
     },
     1, kErrorReading, "huge.png: too large: the picture has more than 33554432 (2^25) pixels",
     nullptr},
    {"FullDiskIsNamed",
     [](Files& f) {
       return std::vector<std::string>{f.Picture(), "/dev/full"};
     },
     101, "Runtime error 101 at 0000:0000.\n", "/dev/full: cannot write the RIP file", nullptr},
    {"OutputNameEndingInASlashNamesAFolder",
     [](Files& f) {
       return std::vector<std::string>{f.Picture(), f.Path("x.rip/")};
     },
     1, kCannotCreate, "x.rip/: cannot create or replace the output: the name ends in \"/\"",
     [](Files& f) { EXPECT_EQ(Entries(f.dir), std::vector<std::string>{"pic.bmp"}); }},
    {"ExistingFileNamedWithASlashNamesAFolder",
     [](Files& f) {
       // The slash decides even though a regular file of that name exists, and the old file must
       // stay as it was.
       WriteFileBytes(f.Path("x.rip"), "old");
       return std::vector<std::string>{f.Picture(), f.Path("x.rip/")};
     },
     1, kCannotCreate, "x.rip/: cannot create or replace the output: the name ends in \"/\"",
     [](Files& f) { EXPECT_EQ(ReadFileBytes(f.Path("x.rip")), "old"); }},
    {"MissingOutputFolderIsNamed",
     [](Files& f) {
       return std::vector<std::string>{f.Picture(), f.Path("no/out.rip")};
     },
     1, kCannotCreate, "no/out.rip: cannot create or replace the output: its folder does not exist",
     nullptr},
};

INSTANTIATE_TEST_SUITE_P(Table, FileRuns, ::testing::ValuesIn(kRunCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A missing input keeps its message on standard output; the reason follows
// on standard error.
TEST_F(Files, MissingInputOrAFolderIsNamedWithItsReason) {
  const struct {
    std::string input;
    std::string reason;
  } cases[] = {{Path("none.bmp"), ": cannot read: No such file or directory"},
               {dir, ": is a folder, not a picture file"}};
  for (const auto& c : cases) {
    const ProgramResult r = RunProgram(kMosslet, {c.input, Path("out.rip")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output, c.input + " Not Found!\n");
    // The whole of standard error is compared, so a second message or another wording fails.
    EXPECT_EQ(r.errors, "mosslet: " + c.input + c.reason + "\n");
  }
  EXPECT_FALSE(FileExists(Path("out.rip")));
}

TEST_F(Files, UnreadablePictureIsNamed) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  // Tried with and without an extension, so that a refused permission is reported the same way
  // whether or not the name hints at a format.
  for (const char* name : {"locked.bmp", "locked"}) {
    const std::string pic = Picture(name);
    ASSERT_EQ(chmod(pic.c_str(), 0), 0);
    const ProgramResult r = RunProgram(kMosslet, {pic, Path("out.rip")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output, kErrorReading);
    EXPECT_EQ(r.errors, "mosslet: " + pic + ": cannot read: Permission denied\n");
  }
  EXPECT_FALSE(FileExists(Path("out.rip")));
}

TEST_F(Files, ReplacedOutputKeepsModeOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to another user";
  WriteFileBytes(Path("out.rip"), "old");
  // Owner and group get different numbers, so a run that mixed them up or copied only one would be
  // seen.
  ASSERT_EQ(chown(Path("out.rip").c_str(), 65534, 65533), 0);
  ASSERT_EQ(chmod(Path("out.rip").c_str(), 0600), 0);
  const ProgramResult r = RunProgram(kMosslet, {Picture(), Path("out.rip")});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  struct stat info {};
  ASSERT_EQ(stat(Path("out.rip").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65533u);
  // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadFileBytes(Path("out.rip")), kSmallRip);
}

// A file the user may write, in a folder the user may not: no temporary file
// can be made beside it, and the reason says exactly that.
TEST_F(Files, WritableOutputInALockedFolderIsRefusedWithItsReason) {
  // Another user may run the converter below and must be able to pass through this folder to reach
  // the picture and the output.
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  const std::string picture = Picture();
  ASSERT_EQ(mkdir(Path("locked").c_str(), 0755), 0);
  const std::string output = Path("locked/out.rip");
  WriteFileBytes(output, "old");
  std::vector<std::string> command = {kMosslet, picture, output};
  if (::geteuid() == 0) {
    // Permissions do not bind the superuser: the run is somebody else's.
    ASSERT_EQ(chown(output.c_str(), 65534, 65534), 0);
    // The output now belongs to user 65534, while the folder "locked" stays the superuser's with
    // mode 0755, so that user can write the file but not add one beside it.
    command.insert(command.begin(),
                   {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    if (!FileExists(command.front())) GTEST_SKIP() << "no setpriv to run as another user";
  } else {
    ASSERT_EQ(chmod(Path("locked").c_str(), 0555), 0);
  }
  const ProgramResult r =
      RunProgram(command.front(), std::vector<std::string>(command.begin() + 1, command.end()));
  // Done before the checks, because TearDown cannot delete a file out of a folder that its user
  // may not write.
  chmod(Path("locked").c_str(), 0755);
  EXPECT_EQ(r.exitCode, 1) << r.errors;
  EXPECT_EQ(r.output, kCannotCreate);
  EXPECT_EQ(r.errors,
            "mosslet: " + output +
                ": cannot create or replace the output: its folder may not be written, so "
                "the temporary file cannot be made beside it\n");
  EXPECT_EQ(ReadFileBytes(output), "old");
  EXPECT_EQ(Entries(Path("locked")), std::vector<std::string>{"out.rip"});
}

// Inputs that are not regular files, and standard input and output as "-".
struct StreamCase {
  const char* name;
  const char* script;  // $0 mosslet, $1 the picture, $2 the output, $3 a FIFO
  int exitCode;
  bool ripOnStandardOutput;  // else in $2
  bool noticeOnStandardError;
};

class StreamRuns : public Files, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(StreamRuns, ReadOnceAndWriteWhereTold) {
  const StreamCase& c = GetParam();
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  const ProgramResult r = Shell(c.script, {Picture(), Path("out.rip"), Path("fifo")});
  EXPECT_EQ(r.exitCode, c.exitCode) << r.errors;
  const std::string rip = c.ripOnStandardOutput ? r.output : ReadFileBytes(Path("out.rip"));
  // When the RIP text is in a file, the substr starts at 0 and standard output is the notice
  // alone. With "-" as output the notice has to move to standard error, or it would end up inside
  // the RIP text.
  const std::string notice =
      c.noticeOnStandardError ? r.errors : r.output.substr(c.ripOnStandardOutput ? rip.size() : 0);
  EXPECT_EQ(rip.substr(0, kSmallRip.size()), kSmallRip);
  EXPECT_EQ(rip.size(), kSmallRip.size());
  EXPECT_EQ(notice, kNotice);
}

// A FIFO's writer blocks until somebody opens it for reading, so cat runs in the background and
// wait collects it. FifoNamedAsBmp reaches the FIFO through a link ending in .bmp, so the
// extension must not make the converter treat it as a regular file. The input can be read just
// once in the pipe and FIFO rows.
INSTANTIATE_TEST_SUITE_P(
    Table, StreamRuns,
    ::testing::Values(
        StreamCase{"Fifo", "cat \"$1\" > \"$3\" & \"$0\" \"$3\" \"$2\"; wait", 0, false, false},
        StreamCase{"FifoNamedAsBmp",
                   "ln -s \"$3\" \"$3.bmp\"; cat \"$1\" > \"$3\" & \"$0\" \"$3.bmp\" \"$2\"; wait",
                   0, false, false},
        StreamCase{"PipeAsDashToDash", "cat \"$1\" | \"$0\" - -", 0, true, true},
        StreamCase{"FileAsDash", "\"$0\" - \"$2\" < \"$1\"", 0, false, false},
        StreamCase{"PipeAsDevStdin", "cat \"$1\" | \"$0\" /dev/stdin \"$2\"", 0, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

// A cursor that is not a regular file converts as the same file by name does.
class CursorStreams : public Files, public ::testing::WithParamInterface<const char*> {};

TEST_P(CursorStreams, ConvertAsTheFileByName) {
  // The run by name gives the reference bytes, so this test holds even if the conversion itself
  // changes; only a difference between the two ways of reading fails it.
  const ProgramResult byName = RunProgram(kMosslet, {kCursorFixture, Path("named.rip"), "/MAP"});
  ASSERT_EQ(byName.exitCode, 0) << byName.errors;
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  const ProgramResult r = Shell(GetParam(), {kCursorFixture, Path("out.rip"), Path("fifo")});
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(r.output, kNotice);
  EXPECT_EQ(ReadFileBytes(Path("out.rip")), ReadFileBytes(Path("named.rip")));
}

INSTANTIATE_TEST_SUITE_P(Scripts, CursorStreams,
                         ::testing::Values("cat \"$1\" | \"$0\" - \"$2\" /MAP",
                                           "cat \"$1\" > \"$3\" & \"$0\" \"$3\" \"$2\" /MAP; wait",
                                           "cat \"$1\" | \"$0\" /dev/stdin \"$2\" /MAP"));

// A FIFO as the output is opened only for a picture that reads: a refused
// one ends the run at once, though nothing reads the FIFO.
TEST_F(Files, RefusedPictureToAFifoWithNoReaderEndsAtOnce) {
  ASSERT_EQ(mkfifo(Path("out.fifo").c_str(), 0600), 0);
  WriteFileBytes(Path("what"), "plain words");
  // Opening a FIFO for writing blocks until a reader comes. A converter that opened it too early
  // would hang, and timeout would then end it with 124 instead of the expected 1.
  const ProgramResult r =
      Shell("timeout 20 \"$0\" \"$1\" \"$2\"", {Path("what"), Path("out.fifo")});
  EXPECT_EQ(r.exitCode, 1) << r.errors;
  EXPECT_EQ(r.output, kErrorReading);
  EXPECT_NE(r.errors.find("what: not a picture any reader recognises"), std::string::npos)
      << r.errors;
}

TEST_F(Files, EndlessDevicesAreRefusedAtOnce) {
  for (const char* device : {"/dev/zero", "/dev/urandom"}) {
    const auto start = std::chrono::steady_clock::now();
    const ProgramResult r = RunProgram(kMosslet, {device, Path("out.rip")});
    // A bound against a hang, not a speed check: one random stream in 256
    // opens like a PCX and is read up to the holding limit before it is
    // refused, seconds in a loaded sanitizer build.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << device;
    EXPECT_EQ(r.exitCode, 1) << device;
    EXPECT_EQ(r.output, kErrorReading) << device;
    // Only the name is checked, because the reason may differ with the random bytes that came.
    EXPECT_NE(r.errors.find(std::string(device) + ": "), std::string::npos) << r.errors;
  }
  EXPECT_FALSE(FileExists(Path("out.rip")));
}

TEST_F(Files, AStreamBeyondTheLimitIsRefusedAsTooLarge) {
  // A BMP header claims the stream, which then never ends.
  const ProgramResult r =
      Shell("{ cat \"$1\"; cat /dev/zero; } | \"$0\" - \"$2\"", {Picture(), Path("out.rip")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.output, kErrorReading);
  // 268435456 is 2^28 bytes. The converter is last in the pipeline, so the exit code checked above
  // is its own, not that of cat.
  EXPECT_NE(r.errors.find("-: too large: an input that is not a regular file may hold at most "
                          "268435456 bytes"),
            std::string::npos)
      << r.errors;
  EXPECT_FALSE(FileExists(Path("out.rip")));
}

// The bytes held from a pipe are the process's own memory: a limit on its
// address space refuses a stream it cannot hold, with that reason.
TEST_F(Files, AHeldStreamCountsAgainstTheAddressSpaceLimit) {
  if (MOSSLET_CLI_SANITIZED) {
    GTEST_SKIP() << "the sanitizers' shadow memory needs more address space than the limit";
  }
  // ulimit -v counts in units of 1024 bytes, so 200000 allows 204800000 bytes. The stream of over
  // 250000000 bytes exceeds that yet stays under the 268435456 limit, so the refusal must come
  // from memory running out and not from the size bound.
  const ProgramResult r =
      Shell("ulimit -v 200000 && { cat \"$1\"; head -c 250000000 /dev/zero; } | \"$0\" - \"$2\"",
            {Picture(), Path("out.rip")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.output, kErrorReading);
  EXPECT_NE(r.errors.find("-: cannot hold the input in memory"), std::string::npos) << r.errors;
  EXPECT_FALSE(FileExists(Path("out.rip")));
}

TEST_F(Files, ClosedStandardOutputIsNoFile) {
  // The shell's >&- closes descriptor 1 before the converter starts, so /dev/stdout leads nowhere.
  const ProgramResult r = Shell("\"$0\" \"$1\" /dev/stdout >&-", {Picture()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.errors.find("/dev/stdout: cannot create or replace the output"), std::string::npos)
      << r.errors;
}

// Nothing replaces the notice on a terminal, so the run ends at once instead
// of pausing 1.5 s for a reader.
TEST_F(Files, NoPauseAfterTheNoticeOnATerminal) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  // The other end of a pseudo-terminal can be opened only after grantpt and unlockpt.
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string terminal = ptsname(master);
  const std::string pic = Picture();
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  // Only standard output becomes the terminal. If execl fails, _exit leaves without running the
  // test program's own cleanup in the child, and 127 fails the status check.
  if (pid == 0) {
    const int slave = open(terminal.c_str(), O_RDWR);
    dup2(slave, 1);
    execl(kMosslet.c_str(), kMosslet.c_str(), pic.c_str(), Path("out.rip").c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  // The terminal's output is drained so that the notice never waits for room.
  std::thread drain([master] {
    char buffer[4096];
    // On Linux the read fails once the last handle on the terminal's other end is closed, which
    // ends the loop and the thread.
    while (read(master, buffer, sizeof buffer) > 0) {
    }
  });
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Taken before the join so that draining does not count. The join comes before close because the
  // thread still reads from master.
  const auto elapsed = std::chrono::steady_clock::now() - start;
  drain.join();  // the terminal reports its end once the run has closed it
  close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_LT(elapsed, std::chrono::milliseconds(1450));
  EXPECT_EQ(ReadFileBytes(Path("out.rip")), kSmallRip);
}

// A signal while the run waits for its input: the temporary file beside the
// output goes, the old output stays, and the run ends by that signal.
// True when the process has a file of folder open: the output's temporary
// file, named or not.
bool HoldsAFileIn(pid_t pid, const std::string& folder) {
  // Reads the links in /proc/<pid>/fd, which on Linux show a path inside the folder even for a
  // file that has no name there. A process that has gone sets the error code, and the answer is
  // then false.
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
    // The added slash keeps a sibling folder whose name merely starts the same from matching.
    if (!error && target.string().rfind(folder + "/", 0) == 0) return true;
  }
  return false;
}

// True when folder's file system has unnamed temporary files.
bool HasUnnamedFiles(const std::string& folder) {
  // O_TMPFILE takes a folder, not a file name; the file it makes vanishes on close, so the probe
  // leaves no trace. A file system without support makes open fail.
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

class SignalRuns : public Files, public ::testing::WithParamInterface<int> {};

TEST_P(SignalRuns, LeaveNothingAndEndByTheSignal) {
  const int signalNumber = GetParam();
  // Only an unnamed temporary file survives a SIGKILL unseen.
  if (signalNumber == SIGKILL && !HasUnnamedFiles(dir)) {
    GTEST_SKIP() << "the file system has no unnamed temporary files";
  }
  // Nobody ever writes to this FIFO, so the converter stops in opening it and the signal arrives
  // at a known point.
  ASSERT_EQ(mkfifo(Path("in.bmp").c_str(), 0600), 0);
  WriteFileBytes(Path("out.rip"), "old");
  const pid_t pid = fork();
  if (pid == 0) {
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, 1);
    dup2(devNull, 2);
    execl(kMosslet.c_str(), kMosslet.c_str(), Path("in.bmp").c_str(), Path("out.rip").c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  // The temporary file is made before the input is opened, which waits for a writer.
  for (int i = 0; i < 500 && !HoldsAFileIn(pid, dir); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(HoldsAFileIn(pid, dir));
  ASSERT_EQ(kill(pid, signalNumber), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The process must die by the signal itself, as a shell or parent expects. A handler that
  // cleaned up and then called exit would fail here, even with a code such as 130.
  EXPECT_TRUE(WIFSIGNALED(status));
  if (WIFSIGNALED(status)) {
    EXPECT_EQ(WTERMSIG(status), signalNumber);
  }
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"in.bmp", "out.rip"}));
  EXPECT_EQ(ReadFileBytes(Path("out.rip")), "old");
}

// SIGKILL cannot be caught, so no cleanup code runs for it; the kernel drops the unnamed file when
// the process ends. The other three can be handled.
INSTANTIATE_TEST_SUITE_P(Table, SignalRuns, ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGKILL));

}  // namespace
}  // namespace mosslet::testing
