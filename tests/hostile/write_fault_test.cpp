// Output that cannot be written. A full disk ends the run with the run-time
// error line and the I/O error number as exit code, and leaves no partial
// file; an output that cannot be created gives "Cannot create Save Object".

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "hostile_pictures.h"
#include "run_checks.h"

namespace mosslet::hostile {
namespace {

constexpr int kDiskFull = 101;
constexpr std::string_view kCannotCreate = "Cannot create Save Object\n";

// A picture whose RIP file is far larger than the free room left below.
FileBytes BusyPicture() { return MakeBmp(8, 160, 120); }

// Holds a run to a single line made of a fixed start, something after it and a closing full stop.
// The checks are EXPECTs, so one bad run reports all its mismatches together.
void ExpectRuntimeError101(const ChildResult& run) {
  EXPECT_EQ(run.exitCode, kDiskFull) << Describe(run);
  const std::string prefix = "Runtime error 101 at ";
  EXPECT_EQ(run.output.substr(0, prefix.size()), prefix) << Describe(run);
  // The length test must come first: size() - 2 would wrap on very short output, and compare
  // throws when its start lies past the end. The prefix has 21 characters, so at least 24 are
  // needed, which leaves one or more between the prefix and the full stop.
  EXPECT_TRUE(run.output.size() > prefix.size() + 2 &&
              run.output.compare(run.output.size() - 2, 2, ".\n") == 0)
      << Describe(run);
  // On empty output find gives npos and size() - 1 wraps to the same value, so this check alone
  // would pass; the prefix check above catches that case.
  EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line only: " << Describe(run);
}

class WriteFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeScratchFolder();
    ASSERT_FALSE(folder_.empty());
    input_ = folder_ + "/busy.bmp";
    WriteBytes(input_, BusyPicture());
  }
  void TearDown() override { RemoveTree(folder_); }

  std::string folder_;
  std::string input_;
};

TEST_F(WriteFaultTest, DevFullGivesTheRuntimeErrorLine) {
  struct stat info {};
  if (::stat("/dev/full", &info) != 0) GTEST_SKIP() << "no /dev/full here";
  for (const std::vector<std::string>& switches :
       {std::vector<std::string>{}, std::vector<std::string>{"/LINE=0"},
        std::vector<std::string>{"/S4", "/PAL"}}) {
    std::vector<std::string> args{input_, "/dev/full"};
    args.insert(args.end(), switches.begin(), switches.end());
    ExpectRuntimeError101(RunChild(MossletPath(), args, ConverterLimits()));
  }
}

// A small tmpfs, filled up: the run's temporary file cannot be written out.
class FullFilesystemTest : public WriteFaultTest,
                           public ::testing::WithParamInterface<std::size_t> {
 protected:
  void SetUp() override {
    WriteFaultTest::SetUp();
    // An ASSERT in the base SetUp returns only from that function, so its failure has to be looked
    // for before folder_ is used.
    if (HasFatalFailure()) return;
    mountPoint_ = folder_ + "/small";
    ASSERT_EQ(::mkdir(mountPoint_.c_str(), 0755), 0);
    if (::mount("mosslet-full", mountPoint_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") !=
        0) {
      // Saved at once, because rmdir may overwrite errno before the skip message is built.
      const int err = errno;
      ::rmdir(mountPoint_.c_str());
      mountPoint_.clear();
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(err);
    }
    // Set only after a successful mount, so TearDown does not try to unmount after a skip or a
    // failed mkdir.
    mounted_ = true;
  }
  void TearDown() override {
    // Has to come before the base TearDown: a folder that is still a mount point cannot be
    // removed. MNT_DETACH lets the unmount go through even while something holds the filesystem
    // open.
    if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
    WriteFaultTest::TearDown();
  }

  // Fills the filesystem and then frees `room` bytes of it again.
  void FillLeaving(std::size_t room) {
    const std::string filler = mountPoint_ + "/filler";
    FILE* out = std::fopen(filler.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    const std::string block(4096, 'x');
    std::size_t written = 0;
    while (std::fwrite(block.data(), 1, block.size(), out) == block.size()) {
      written += block.size();
      if (std::fflush(out) != 0) break;
    }
    std::fclose(out);
    // The comparison keeps the unsigned subtraction from wrapping when no more than room was
    // written; the filler is then cut to nothing.
    ASSERT_EQ(::truncate(filler.c_str(), static_cast<off_t>(written > room ? written - room : 0)),
              0);
  }

  std::string mountPoint_;
  bool mounted_ = false;
};

TEST_P(FullFilesystemTest, LeavesNoPartialFileAndKeepsTheOldOne) {
  const std::size_t room = GetParam();
  for (const bool existing : {false, true}) {
    const std::string output = mountPoint_ + "/out.rip";
    ::unlink(output.c_str());
    ::unlink((mountPoint_ + "/filler").c_str());
    // The old output goes in first, while there is room for it.
    if (existing) WriteBytes(output, kOldOutput);
    FillLeaving(room);
    // The ASSERTs in FillLeaving leave only that function, so the loop has to stop itself.
    if (HasFatalFailure()) return;
    const ChildResult run = RunChild(MossletPath(), {input_, output}, ConverterLimits());
    ExpectRuntimeError101(run);
    // FolderEntries sorts its names, so these lists are written in that order. Comparing the whole
    // folder also finds a temporary file left behind under some other name.
    const std::vector<std::string> expected = existing
                                                  ? std::vector<std::string>{"filler", "out.rip"}
                                                  : std::vector<std::string>{"filler"};
    EXPECT_EQ(FolderEntries(mountPoint_), expected)
        << "room " << room << ", existing output " << existing;
    if (existing) {
      EXPECT_EQ(ReadBytes(output).value_or("<missing>"), kOldOutput);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Room, FullFilesystemTest, ::testing::Values(0, 4096, 16384),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                           // gtest accepts only letters, digits and underscores in these names;
                           // 4096 becomes free_4096.
                           return "free_" + std::to_string(param.param);
                         });

// Outputs that cannot be created at all.
struct UncreatableCase {
  std::string name;
  std::string output;  ///< relative to the test's folder
  bool needsNonRoot;
};

// Cases show by name in test reports.
void PrintTo(const UncreatableCase& c, std::ostream* os) { *os << c.name; }

class UncreatableOutputTest : public WriteFaultTest,
                              public ::testing::WithParamInterface<UncreatableCase> {};

TEST_P(UncreatableOutputTest, SaysCannotCreateSaveObject) {
  const UncreatableCase& c = GetParam();
  if (c.needsNonRoot && ::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
  WriteBytes(folder_ + "/file.txt", "a regular file, not a folder\n");
  ASSERT_EQ(::mkdir((folder_ + "/folder").c_str(), 0755), 0);
  // Mode 0555 drops the write bits but keeps read and search, so FolderEntries can still list the
  // folder after the run.
  ASSERT_EQ(::mkdir((folder_ + "/locked").c_str(), 0555), 0);
  // Taken once the helper file and folders exist, so a difference after the run comes from the
  // converter.
  const std::vector<std::string> before = FolderEntries(folder_);

  const ChildResult run =
      RunChild(MossletPath(), {input_, folder_ + "/" + c.output}, ConverterLimits());
  EXPECT_EQ(run.exitCode, 1) << Describe(run);
  EXPECT_EQ(run.output, kCannotCreate) << Describe(run);
  EXPECT_EQ(FolderEntries(folder_), before) << "the run left something behind";
  EXPECT_TRUE(FolderEntries(folder_ + "/folder").empty());
  EXPECT_TRUE(FolderEntries(folder_ + "/locked").empty());
  ::chmod((folder_ + "/locked").c_str(), 0755);
}

// The first five outputs fail because of the path itself: a parent that is a regular file, a
// parent that does not exist, or a name that is a folder. Only the last depends on permissions,
// hence its flag.
INSTANTIATE_TEST_SUITE_P(
    Outputs, UncreatableOutputTest,
    ::testing::Values(UncreatableCase{"under_a_regular_file", "file.txt/out.rip", false},
                      UncreatableCase{"in_a_missing_folder", "missing/out.rip", false},
                      UncreatableCase{"deep_in_missing_folders", "missing/deeper/out.rip", false},
                      UncreatableCase{"a_folder_itself", "folder", false},
                      UncreatableCase{"empty_name_under_folder", "folder/", false},
                      UncreatableCase{"in_a_read_only_folder", "locked/out.rip", true}),
    [](const ::testing::TestParamInfo<UncreatableCase>& param) { return param.param.name; });

}  // namespace
}  // namespace mosslet::hostile
