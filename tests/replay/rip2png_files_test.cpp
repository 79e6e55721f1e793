// Where the real rip2png puts its PNG: regular files replaced by rename with
// their mode, owner and group kept, devices and pipes written directly, links
// followed, "-" for standard output, the input never replaced, and a failed
// write reported with no PNG left.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "png_read.h"
#include "support/files.h"

namespace mosslet::testing {
namespace {

namespace fs = std::filesystem;

// Runs a table of cases through one test body: a case prepares the folder, a shell line starts the
// program there, and exit code, standard error and the files left are compared with the row. SetUp
// writes kRip as the input of each case, and the body reads it back afterwards to prove it
// unchanged. Cases that make devices or change owners are skipped unless run by the superuser.
const std::string kRip = "!|*|1K|S0104|B00000A0A|#|#|#\r\n";

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Asks for more than a readable file: index 4 at the origin is what S0104 and the bar
// (0,0)-(10,10) in kRip put there. The error is tested first, so At is not called on a picture
// that failed to load.
bool IsPng(const fs::path& path) {
  const PngPicture picture = ReadPng(path.string());
  return picture.error.empty() && picture.width == 640 && picture.height == 350 &&
         picture.At(0, 0) == 4;
}

// A case: what to make in the folder, the shell line to run ($0 rip2png, $1
// the RIP file, $2 the folder), the exit code, a part of standard error
// (empty: none), and what must hold afterwards.
struct FileCase {
  const char* name;
  bool needsRoot;
  // May be empty, as may check; the test calls each only if it is set.
  std::function<void(const fs::path&)> setup;
  const char* script;
  int exitCode;
  const char* errorsHas;
  std::function<void(const fs::path&)> check;
};

class Rip2PngFiles : public ::testing::TestWithParam<FileCase> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rip2png-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    WriteAll(dir_ / "in.rip", kRip);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path dir_;
};

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

TEST_P(Rip2PngFiles, PutsThePngWhereTold) {
  const FileCase& c = GetParam();
  if (c.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "needs the superuser";
  if (c.setup) c.setup(dir_);
  // The leading dot would trip the search for temporaries below, so this file is removed before
  // it.
  const fs::path errors = dir_ / ".stderr";
  // Two shells read this line. The outer one strips the quotes, so $0, $1 and $2 reach the inner
  // sh unexpanded and there name the program, the input and the folder.
  const std::string command = "sh -c " + Quote(c.script) + " " + Quote(RIP2PNG_PATH) + " " +
                              Quote((dir_ / "in.rip").string()) + " " + Quote(dir_.string()) +
                              " 2>" + Quote(errors.string());
  const int status = std::system(command.c_str());
  const std::string stderrText = ReadAll(errors);
  fs::remove(errors);
  ASSERT_TRUE(WIFEXITED(status));
  // In a case with a pipe this is the status of cat, the last command; there the check of the
  // written file speaks for the program.
  EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << stderrText;
  // An empty text demands silence; find would match it in any output.
  if (std::string(c.errorsHas).empty()) {
    EXPECT_EQ(stderrText, "");
  } else {
    EXPECT_NE(stderrText.find(c.errorsHas), std::string::npos) << stderrText;
  }
  EXPECT_EQ(ReadAll(dir_ / "in.rip"), kRip);
  // No temporary file is left behind.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    // rfind from position 0 returns 0 just for names that begin with a dot.
    EXPECT_NE(entry.path().filename().string().rfind('.', 0), 0u) << entry.path();
  }
  if (c.check) c.check(dir_);
}

void MakeDevice(const fs::path& path, unsigned minorNumber) {
  // A private copy of /dev/null (1, 3) or /dev/full (1, 7): a fault cannot
  // touch the system's own.
  ASSERT_EQ(mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minorNumber)), 0);
}

// symlink_status does not follow links, so a link to a device does not pass.
bool IsCharacterDevice(const fs::path& path) {
  return fs::is_character_file(fs::symlink_status(path));
}

// A pipe cannot seek and a redirected file can, so "-" is tried with both. The hard link case
// gives the input a second name for the same inode, which comparing paths would not reveal.
const FileCase kCases[] = {
    {"NewName", false, nullptr, "\"$0\" \"$1\" \"$2/new.png\"", 0, "",
     [](const fs::path& d) { EXPECT_TRUE(IsPng(d / "new.png")); }},
    {"DeviceIsWrittenNotReplaced", true, [](const fs::path& d) { MakeDevice(d / "null", 3); },
     "\"$0\" \"$1\" \"$2/null\"", 0, "",
     [](const fs::path& d) { EXPECT_TRUE(IsCharacterDevice(d / "null")); }},
    {"FullDeviceFailsAndStaysADevice", true, [](const fs::path& d) { MakeDevice(d / "full", 7); },
     "\"$0\" \"$1\" \"$2/full\"", 1, "full: cannot write: No space left on device",
     [](const fs::path& d) { EXPECT_TRUE(IsCharacterDevice(d / "full")); }},
    {"DevStdoutDownAPipe", false, nullptr, "\"$0\" \"$1\" /dev/stdout | cat > \"$2/piped.png\"", 0,
     "", [](const fs::path& d) { EXPECT_TRUE(IsPng(d / "piped.png")); }},
    {"DashDownAPipe", false, nullptr, "\"$0\" \"$1\" - | cat > \"$2/piped.png\"", 0, "",
     [](const fs::path& d) { EXPECT_TRUE(IsPng(d / "piped.png")); }},
    {"DashToAFile", false, nullptr, "\"$0\" \"$1\" - > \"$2/sent.png\"", 0, "",
     [](const fs::path& d) { EXPECT_TRUE(IsPng(d / "sent.png")); }},
    {"LinkIsFollowedAndKept", false,
     [](const fs::path& d) {
       // The link's text is relative, so it is resolved from the link's folder, not from the
       // working directory.
       WriteAll(d / "target.png", "old");
       fs::create_symlink("target.png", d / "link.png");
     },
     "\"$0\" \"$1\" \"$2/link.png\"", 0, "",
     [](const fs::path& d) {
       // A rename onto the link's own path would destroy the link and leave the target old.
       EXPECT_TRUE(fs::is_symlink(d / "link.png"));
       EXPECT_TRUE(IsPng(d / "target.png"));
     }},
    {"DanglingLinkMakesItsTarget", false,
     [](const fs::path& d) { fs::create_symlink("made.png", d / "link.png"); },
     "\"$0\" \"$1\" \"$2/link.png\"", 0, "",
     [](const fs::path& d) {
       EXPECT_TRUE(fs::is_symlink(d / "link.png"));
       EXPECT_TRUE(IsPng(d / "made.png"));
     }},
    {"ModeIsKept", false,
     [](const fs::path& d) {
       WriteAll(d / "old.png", "old");
       // 0600 is narrower than the 0644 a new file gets under the common umask 022, so a mode that
       // was not carried over shows.
       fs::permissions(d / "old.png", fs::perms::owner_read | fs::perms::owner_write);
     },
     "\"$0\" \"$1\" \"$2/old.png\"", 0, "",
     [](const fs::path& d) {
       EXPECT_EQ(fs::status(d / "old.png").permissions() & fs::perms::all,
                 fs::perms::owner_read | fs::perms::owner_write);
       EXPECT_TRUE(IsPng(d / "old.png"));
     }},
    {"OwnerAndGroupAreKept", true,
     [](const fs::path& d) {
       WriteAll(d / "theirs.png", "old");
       // Two different numbers, so ids that are swapped or only half restored show up.
       ASSERT_EQ(chown((d / "theirs.png").c_str(), 65534, 65533), 0);
     },
     "\"$0\" \"$1\" \"$2/theirs.png\"", 0, "",
     [](const fs::path& d) {
       struct stat info {};
       ASSERT_EQ(stat((d / "theirs.png").c_str(), &info), 0);
       EXPECT_EQ(info.st_uid, 65534u);
       EXPECT_EQ(info.st_gid, 65533u);
       EXPECT_TRUE(IsPng(d / "theirs.png"));
     }},
    {"InputAsOutputIsRefused", false, nullptr, "\"$0\" \"$1\" \"$1\"", 1,
     "in.rip: is the input file itself", nullptr},
    {"InputUnderASecondNameIsRefused", false,
     [](const fs::path& d) { fs::create_hard_link(d / "in.rip", d / "same.png"); },
     "\"$0\" \"$1\" \"$2/same.png\"", 1, "same.png: is the input file itself", nullptr},
    {"MissingFolderIsRefused", false, nullptr, "\"$0\" \"$1\" \"$2/no/out.png\"", 1,
     "no/out.png: cannot create or replace the output: No such file or directory",
     [](const fs::path& d) { EXPECT_FALSE(fs::exists(d / "no")); }},
};

INSTANTIATE_TEST_SUITE_P(Table, Rip2PngFiles, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace mosslet::testing
