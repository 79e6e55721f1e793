/*
 * Checks DOS-style file calls against real files in the test's temporary directory. Opening,
 * reading, writing and seeking return an error code, 0 for success, and hand their result back
 * through the last argument. The read and write test takes one handle through a fixed chain, where
 * each step relies on the position the step before it left.
 */
#include "platform/dos_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace mosslet::platform {
namespace {

std::string TempPath(const char* name) { return std::string(::testing::TempDir()) + "/" + name; }

TEST(DosFile, MissingFileIsErrorTwoAndDirectoryIsAccessDenied) {
  // Starts at 0 so that the -1 expected below can only come from the failed open.
  std::int16_t handle = 0;
  EXPECT_EQ(DosOpen(TempPath("no-such-file.bin"), kDosOpenRead, handle), kDosFileNotFound);
  EXPECT_EQ(handle, -1);
  EXPECT_EQ(DosOpen(TempPath("no-such-dir/x.bin"), kDosOpenRead, handle), kDosFileNotFound);
  EXPECT_EQ(DosOpen(::testing::TempDir(), kDosOpenRead, handle), kDosAccessDenied);
}

TEST(DosFile, ReadSeekWriteAndTruncate) {
  const std::string path = TempPath("dos-file-rw.bin");
  { std::ofstream(path, std::ios::binary) << "abcdef"; }
  std::int16_t h = -1;
  ASSERT_EQ(DosOpen(path, kDosOpenReadWrite, h), 0);
  char buf[8] = {};
  std::uint16_t n = 0;
  ASSERT_EQ(DosRead(h, buf, 4, n), 0);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(std::string(buf, 4), "abcd");
  std::int32_t pos = 0;
  // Mode 1 counts from the current position: four bytes read, then one back, gives 3.
  ASSERT_EQ(DosSeek(h, -1, 1, pos), 0);
  EXPECT_EQ(pos, 3);
  ASSERT_EQ(DosWrite(h, "X", 1, n), 0);
  ASSERT_EQ(DosWrite(h, nullptr, 0, n), 0);  // cut at position 4
  ASSERT_EQ(DosSeek(h, 0, 2, pos), 0);
  EXPECT_EQ(pos, 4);
  ASSERT_EQ(DosSeek(h, 0, 0, pos), 0);
  ASSERT_EQ(DosRead(h, buf, 8, n), 0);
  // The X replaced the d at offset 3, and the empty write dropped "ef".
  EXPECT_EQ(std::string(buf, n), "abcX");
  ASSERT_EQ(DosRead(h, buf, 8, n), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(DosClose(h), 0);
  EXPECT_EQ(DosClose(h), kDosInvalidHandle);
  std::remove(path.c_str());
}

TEST(DosFile, ErrnoMapping) {
  EXPECT_EQ(DosErrorFromErrno(ENOENT), 2);
  EXPECT_EQ(DosErrorFromErrno(EMFILE), 4);
  EXPECT_EQ(DosErrorFromErrno(EACCES), 5);
  EXPECT_EQ(DosErrorFromErrno(EBADF), 6);
  EXPECT_EQ(DosErrorFromErrno(ENOSPC), 101);
}

}  // namespace
}  // namespace mosslet::platform
