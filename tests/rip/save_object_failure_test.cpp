// Failed writes: the object removes its temporary file, stays failed and
// says so at Close; it never ends its caller. A handler, when one is
// installed, hears of the failure once.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "mosslet/rip/save_object.h"
#include "rip/temp_folder.h"

namespace mosslet::rip {
namespace {

using testing::ReadAll;
using testing::TempFolder;
using testing::WriteAll;

// Makes writes past bytes fail with "file too large" instead of a signal.
void LimitFileSize(rlim_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  limit.rlim_cur = bytes;
  limit.rlim_max = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Where a write fails: the object is failed from then on, Close says so and
// the program goes on (no handler is installed).
struct FailureCase {
  const char* name;
  int writes;  // of "|X1010"
  bool failedBeforeClose;
};

class FullDevice : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FullDevice, TheObjectFailsAndTheCallerGoesOn) {
  SaveObject save;
  ASSERT_TRUE(save.Create("/dev/full", 72));
  for (int i = 0; i < GetParam().writes; ++i) save.WriteText("|X1010");
  EXPECT_EQ(save.Failed(), GetParam().failedBeforeClose);
  EXPECT_FALSE(save.Close());
  EXPECT_TRUE(save.Failed());
  EXPECT_EQ(save.Status(), 101);
  EXPECT_FALSE(save.IsOpen());
  EXPECT_FALSE(save.Close());  // still failed, nothing more to close
  EXPECT_EQ(save.Status(), 101);
}

INSTANTIATE_TEST_SUITE_P(Table, FullDevice,
                         ::testing::Values(FailureCase{"AtClose", 1, false},
                                           FailureCase{"WhenTheBufferFills", 100000, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// A disk that fills up under a regular file: the existing output survives,
// the temporary file is gone and the caller hears of it from Close.
TEST(RipSaveObjectDeathTest, FailedWriteLeavesExistingOutputAndNoTemporary) {
  TempFolder folder;
  const std::string path = folder.File("out.rip");
  WriteAll(path, "OLD CONTENT");
  EXPECT_EXIT(
      {
        LimitFileSize(70000);  // room for one flush, not two
        SaveObject save;
        if (!save.Create(path, 72)) std::_Exit(3);
        for (int i = 0; i < 30000; ++i) save.WriteText("|B00001J0K");
        std::_Exit(!save.Close() && save.Status() == 101 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadAll(path), "OLD CONTENT");
  EXPECT_EQ(folder.Entries(), (std::set<std::string>{"out.rip"}));
}

// What a handler heard, through its context.
struct Heard {
  std::uint16_t code = 0;
  std::string location;
  int calls = 0;
};

void RecordFailure(void* context, std::uint16_t code, std::string_view location) {
  Heard& heard = *static_cast<Heard*>(context);
  heard.code = code;
  heard.location = std::string(location);
  ++heard.calls;
}

TEST(RipSaveObjectFailure, HandlerHearsTheCodeOnceAndTheObjectStaysFailed) {
  Heard heard;
  SaveObject save;
  save.SetFailureHandler(&RecordFailure, &heard);
  ASSERT_TRUE(save.Create("/dev/full", 72));
  for (int i = 0; i < 30000; ++i) save.WriteText("|X1010");  // fails at the first flush
  EXPECT_EQ(heard.calls, 1);
  EXPECT_EQ(heard.code, 101);
  EXPECT_EQ(heard.location, kWriteFailureLocation);
  EXPECT_FALSE(save.IsOpen());
  save.WriteText("|c0F");
  EXPECT_FALSE(save.Close());
  EXPECT_EQ(heard.calls, 1);  // later writes and Close do nothing
  EXPECT_EQ(save.Status(), 101);
  // A new Create starts afresh, with the same handler.
  ASSERT_TRUE(save.Create("/dev/null", 72));
  EXPECT_FALSE(save.Failed());
  save.WriteText("|c0F");
  EXPECT_TRUE(save.Close());
  EXPECT_EQ(save.Status(), 0);
  ASSERT_TRUE(save.Create("/dev/full", 72));
  save.WriteText("|c0F");
  EXPECT_FALSE(save.Close());
  EXPECT_EQ(heard.calls, 2);
  // Another object has a handler of its own, or none.
  SaveObject other;
  ASSERT_TRUE(other.Create("/dev/full", 72));
  other.WriteText("|c0F");
  EXPECT_FALSE(other.Close());
  EXPECT_EQ(heard.calls, 2);
}

TEST(RipSaveObjectFailure, FailureAtCloseIsReportedAndRemovesTemporary) {
  TempFolder folder;
  const std::string path = folder.File("out.rip");
  Heard heard;
  SaveObject save;
  save.SetFailureHandler(&RecordFailure, &heard);
  ASSERT_TRUE(save.Create(path, 72));
  save.WriteText("|c0F");
  // A folder takes the output's name meanwhile: the rename at Close fails.
  std::filesystem::create_directories(path + "/inside");
  EXPECT_FALSE(save.Close());
  EXPECT_EQ(heard.calls, 1);
  EXPECT_EQ(save.Status(), 5);
  EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"out.rip"});
}

}  // namespace
}  // namespace mosslet::rip
