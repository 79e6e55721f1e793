// Failed writes: the default handler ends the program with the run-time error
// line and the I/O error number as exit code, after removing the temporary
// file; a replaced handler sees the same code and leaves the object failed.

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

// Sends the child's standard output to path, so the parent can read it.
void RedirectStdout(const std::string& path) {
  std::fflush(stdout);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(fd, 1);
  ::close(fd);
}

// Makes writes past bytes fail with "file too large" instead of a signal.
void LimitFileSize(rlim_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  limit.rlim_cur = bytes;
  limit.rlim_max = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

TEST(RipSaveObjectDeathTest, FullDeviceEndsProgramWithRuntimeError101) {
  TempFolder folder;
  const std::string messages = folder.File("stdout.txt");
  EXPECT_EXIT(
      {
        RedirectStdout(messages);
        SaveObject save;
        if (!save.Create("/dev/full", 72)) std::_Exit(3);
        save.WriteText("|c0F");
        save.Close();  // the buffered bytes fail here
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(101), "");
  EXPECT_EQ(ReadAll(messages), "Runtime error 101 at 0000:0000.\n");
}

TEST(RipSaveObjectDeathTest, FullDeviceFailsWhenBufferFillsBeforeClose) {
  TempFolder folder;
  const std::string messages = folder.File("stdout.txt");
  EXPECT_EXIT(
      {
        RedirectStdout(messages);
        SaveObject save;
        if (!save.Create("/dev/full", 72)) std::_Exit(3);
        for (int i = 0; i < 100000; ++i) save.WriteText("|X1010");
        std::_Exit(0);  // never reached: the first flush fails
      },
      ::testing::ExitedWithCode(101), "");
  EXPECT_EQ(ReadAll(messages), "Runtime error 101 at 0000:0000.\n");
}

// A disk that fills up under a regular file: the existing output survives
// and the temporary file is gone.
TEST(RipSaveObjectDeathTest, FailedWriteLeavesExistingOutputAndNoTemporary) {
  TempFolder folder;
  const std::string path = folder.File("out.rip");
  const std::string messages = folder.File("stdout.txt");
  WriteAll(path, "OLD CONTENT");
  EXPECT_EXIT(
      {
        RedirectStdout(messages);
        LimitFileSize(70000);  // room for one flush, not two
        SaveObject save;
        if (!save.Create(path, 72)) std::_Exit(3);
        for (int i = 0; i < 30000; ++i) save.WriteText("|B00001J0K");
        save.Close();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(101), "");
  EXPECT_EQ(ReadAll(path), "OLD CONTENT");
  EXPECT_EQ(folder.Entries(), (std::set<std::string>{"out.rip", "stdout.txt"}));
  EXPECT_EQ(ReadAll(messages), "Runtime error 101 at 0000:0000.\n");
}

std::uint16_t seenCode = 0;
std::string seenLocation;
int handlerCalls = 0;

void RecordFailure(std::uint16_t code, std::string_view location) {
  seenCode = code;
  seenLocation = std::string(location);
  ++handlerCalls;
}

TEST(RipSaveObjectFailure, ReplacedHandlerSeesCodeOnceAndObjectStaysFailed) {
  const WriteFailureHandler previous = SetWriteFailureHandler(&RecordFailure);
  EXPECT_EQ(previous, &ExitOnWriteFailure);
  handlerCalls = 0;
  SaveObject save;
  ASSERT_TRUE(save.Create("/dev/full", 72));
  for (int i = 0; i < 30000; ++i) save.WriteText("|X1010");  // fails at the first flush
  EXPECT_EQ(handlerCalls, 1);
  EXPECT_EQ(seenCode, 101);
  EXPECT_EQ(seenLocation, kWriteFailureLocation);
  EXPECT_FALSE(save.IsOpen());
  save.WriteText("|c0F");
  save.Close();
  EXPECT_EQ(handlerCalls, 1);  // later writes and Close do nothing
  EXPECT_EQ(save.Status(), 101);
  // A new Create starts afresh.
  ASSERT_TRUE(save.Create("/dev/null", 72));
  save.WriteText("|c0F");
  save.Close();
  EXPECT_EQ(save.Status(), 0);
  EXPECT_EQ(SetWriteFailureHandler(nullptr), &RecordFailure);
  EXPECT_EQ(SetWriteFailureHandler(nullptr), &ExitOnWriteFailure);
}

TEST(RipSaveObjectFailure, FailureAtCloseIsReportedAndRemovesTemporary) {
  TempFolder folder;
  const std::string path = folder.File("out.rip");
  SetWriteFailureHandler(&RecordFailure);
  handlerCalls = 0;
  SaveObject save;
  ASSERT_TRUE(save.Create(path, 72));
  save.WriteText("|c0F");
  // A folder takes the output's name meanwhile: the rename at Close fails.
  std::filesystem::create_directories(path + "/inside");
  save.Close();
  SetWriteFailureHandler(nullptr);
  EXPECT_EQ(handlerCalls, 1);
  EXPECT_EQ(save.Status(), 5);
  EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"out.rip"});
}

}  // namespace
}  // namespace mosslet::rip
