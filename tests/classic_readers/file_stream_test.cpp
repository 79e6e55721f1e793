/*
 * Runs BufferedFileStream against real files in a scratch folder, mostly with tiny buffers so that
 * calls cross buffer edges. Two positions matter throughout: the DOS one, which moves by whole
 * buffers, and the logical one, which counts what the caller has read or written; the stream has
 * to reconcile them whenever it switches direction, seeks or truncates. A failed operation leaves
 * a code in the stream that blocks later ones until TakeStatus fetches and clears it, whereas
 * PeekStatus leaves it in place. A failed Create returns no stream, so its code goes to the shared
 * StreamInitStatus instead.
 */
#include "classic_readers/file_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "classic_readers/test_support.h"
#include "platform/dos_file.h"

namespace mosslet::imaging {
namespace {

using testing::Bytes;
using testing::ReadWholeFile;
using testing::ScratchDir;

// Byte i is (i * 7 + 3) modulo 256: 3, 10, 17 and so on. Since 7 is odd, 256 neighbouring bytes
// all differ, so data taken from a slightly wrong position never matches. The first zero comes at
// index 219, which lets shorter files tell real data from zero filling.
Bytes Counting(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

// Copies the characters alone, with no terminating zero, so it can be compared directly with a
// file's contents.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// ---- Create ----------------------------------------------------------------

struct CreateSizeCase {
  std::uint16_t size;
  bool accepted;
};

class CreateSize : public ::testing::TestWithParam<CreateSizeCase> {};

TEST_P(CreateSize, AcceptsOneTo65520Only) {
  ScratchDir dir;
  const std::string path = dir.Write("f.bin", Counting(10));
  // A value that neither outcome produces, so the test shows that Create sets the status on
  // success as well as on failure.
  StreamInitStatus = 4711;
  const auto stream = BufferedFileStream::Create(path, platform::kDosOpenRead, GetParam().size);
  EXPECT_EQ(stream != nullptr, GetParam().accepted);
  EXPECT_EQ(StreamInitStatus, GetParam().accepted ? 0 : kResultBadBufferSize);
  if (stream != nullptr) {
    EXPECT_EQ(stream->BufferSize(), GetParam().size);
  }
}

// The accepted range is tested at both ends and just beyond them: 0 and 1, then 65520 and 65521.
INSTANTIATE_TEST_SUITE_P(Sizes, CreateSize,
                         ::testing::Values(CreateSizeCase{0, false}, CreateSizeCase{1, true},
                                           CreateSizeCase{8192, true}, CreateSizeCase{65520, true},
                                           CreateSizeCase{65521, false},
                                           CreateSizeCase{65535, false}));

TEST(CreateStream, MissingFileGives10002) {
  ScratchDir dir;
  const auto stream =
      BufferedFileStream::Create(dir.PathOf("absent.pcx"), platform::kDosOpenRead, 8192);
  EXPECT_EQ(stream, nullptr);
  // Failures reported by DOS are offset by a base of 10000, so "file not found", error 2, arrives
  // as 10002.
  EXPECT_EQ(StreamInitStatus, kResultStreamDosBase + platform::kDosFileNotFound);
}

TEST(CreateStream, FolderGivesAccessDenied) {
  ScratchDir dir;
  // The path exists, so the answer has to differ from that for a missing file.
  std::filesystem::create_directory(dir.PathOf("sub"));
  const auto stream = BufferedFileStream::Create(dir.PathOf("sub"), platform::kDosOpenRead, 16);
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(StreamInitStatus, kResultStreamDosBase + platform::kDosAccessDenied);
}

// A layer above the buffer layer that records what passes through the table.
class RecordingStream : public BufferedFileStream {
 public:
  // Each override counts or records and then calls the base version, so the stream behaves as
  // usual while showing which operations went through virtual dispatch.
  RecordingStream() = default;
  void Close() override {
    ++closeCalls;
    BufferedFileStream::Close();
  }
  void Flush() override {
    ++flushCalls;
    BufferedFileStream::Flush();
  }
  void SetStatus(std::uint16_t code) override {
    statusCodes.push_back(code);
    BufferedFileStream::SetStatus(code);
  }
  // Shared by all instances because the test that needs it ends with a null stream and has no
  // object left to ask.
  static inline int closeCalls = 0;
  int flushCalls = 0;
  std::vector<std::uint16_t> statusCodes;
};

TEST(CreateStream, NoMemoryClosesTheFileAndGives8) {
  ScratchDir dir;
  const std::string path = dir.Write("f.bin", Counting(10));
  // The counter outlives each test, so it is reset before use.
  RecordingStream::closeCalls = 0;
  // The last argument stands in for the buffer's allocation and yields an empty pointer, as if
  // memory had run out. The file is already open by then and has to be closed again.
  const auto stream = BufferedFileStream::Create<RecordingStream>(
      path, platform::kDosOpenRead, 64,
      [](std::uint16_t) { return std::unique_ptr<std::uint8_t[]>(); });
  EXPECT_EQ(stream, nullptr);
  // This code is a plain 8 with no DOS base added, unlike failures to open the file.
  EXPECT_EQ(StreamInitStatus, kResultNoMemory);
  // Destroy ran Close through the table of the layer that was created.
  EXPECT_EQ(RecordingStream::closeCalls, 1);
}

TEST(CreateStream, GoodCreateClearsAnEarlierInitStatus) {
  ScratchDir dir;
  const std::string path = dir.Write("f.bin", Counting(10));
  StreamInitStatus = kResultBadBufferSize;
  const auto stream = BufferedFileStream::Create(path, platform::kDosOpenRead, 16);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(StreamInitStatus, 0);
  // The stream holds its own status, separate from StreamInitStatus, and starts with none.
  EXPECT_EQ(stream->PeekStatus(), 0);
}

// ---- Reading ---------------------------------------------------------------

TEST(StreamRead, TenBytesWhenFourRemainGivesFourThenZeros) {
  ScratchDir dir;
  const Bytes data = Counting(20);
  const auto stream =
      BufferedFileStream::Create(dir.Write("f.bin", data), platform::kDosOpenRead, 8);
  ASSERT_NE(stream, nullptr);
  std::array<std::uint8_t, 16> sink{};
  // Uses up exactly two buffers of 8, which leaves 4 of the 20 bytes for the next call.
  stream->Read(sink.data(), 16);
  ASSERT_EQ(stream->PeekStatus(), 0);
  std::array<std::uint8_t, 10> out;
  // The filler shows that Read itself writes the zeros after the last real byte; without it,
  // leftovers could pass for them.
  out.fill(0xAA);
  stream->Read(out.data(), 10);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(out[i], data[16 + i]) << i;
  for (std::size_t i = 4; i < 10; ++i) EXPECT_EQ(out[i], 0) << i;
  // The four bytes that did exist are delivered although the call as a whole fails.
  EXPECT_EQ(stream->PeekStatus(), kResultStreamEndOfFile);
}

TEST(StreamRead, ByteByByteBatchesDosReadsByTheBuffer) {
  ScratchDir dir;
  // One byte more than the buffer holds, so the last byte needs a second fill.
  const Bytes data = Counting(8193);
  const auto stream =
      BufferedFileStream::Create(dir.Write("f.bin", data), platform::kDosOpenRead, 8192);
  ASSERT_NE(stream, nullptr);
  // The count runs on from earlier activity, so the test compares differences.
  const std::uint64_t before = platform::DosReadCallCount();
  for (std::size_t i = 0; i < data.size(); ++i) {
    std::uint8_t byte = 0;
    stream->Read(&byte, 1);
    ASSERT_EQ(byte, data[i]) << i;
    if (i == 8191) {
      // Index 8191 is the last byte of the first buffer: 8192 single-byte reads have cost one DOS
      // call.
      EXPECT_EQ(platform::DosReadCallCount() - before, 1u);
    }
  }
  EXPECT_EQ(platform::DosReadCallCount() - before, 2u);
  // The second fill brought one byte. Reaching the exact end is not an error; asking beyond it is.
  EXPECT_EQ(stream->BufferFill(), 1);
  EXPECT_EQ(stream->PeekStatus(), 0);
  // Only an 8194th byte makes the third read, which finds nothing.
  std::uint8_t extra = 0xAA;
  stream->Read(&extra, 1);
  EXPECT_EQ(platform::DosReadCallCount() - before, 3u);
  EXPECT_EQ(extra, 0);
  EXPECT_EQ(stream->PeekStatus(), kResultStreamEndOfFile);
}

TEST(StreamRead, ReadLargerThanTheBufferArrivesWhole) {
  ScratchDir dir;
  const Bytes data = Counting(1000);
  const auto stream =
      BufferedFileStream::Create(dir.Write("f.bin", data), platform::kDosOpenRead, 7);
  ASSERT_NE(stream, nullptr);
  std::vector<std::uint8_t> out(1000);
  // A single request of 1000 bytes equals 142 full buffers of 7 and a rest of 6, so it cannot be
  // served by one fill.
  stream->Read(out.data(), 1000);
  EXPECT_EQ(out, data);
  EXPECT_EQ(stream->PeekStatus(), 0);
  EXPECT_EQ(stream->GetPosition(), 1000);
}

TEST(StreamRead, GetSizeMidReadKeepsTheLogicalPosition) {
  ScratchDir dir;
  const Bytes data = Counting(300);
  const auto stream =
      BufferedFileStream::Create(dir.Write("f.bin", data), platform::kDosOpenRead, 64);
  ASSERT_NE(stream, nullptr);
  std::array<std::uint8_t, 5> first{};
  stream->Read(first.data(), 5);
  EXPECT_EQ(stream->GetPosition(), 5);
  // Finding the size moves the DOS position, which already stands at 64 after the first fill while
  // the caller is at 5. The logical position has to be restored, or the next read would return the
  // wrong byte.
  EXPECT_EQ(stream->GetSize(), 300);
  EXPECT_EQ(stream->GetPosition(), 5);
  std::uint8_t next = 0;
  stream->Read(&next, 1);
  // The sixth byte is 5 * 7 + 3 = 38, so the bytes already buffered were neither skipped nor
  // repeated.
  EXPECT_EQ(next, data[5]);
  EXPECT_EQ(stream->PeekStatus(), 0);
}

TEST(StreamRead, SeekFromEachOrigin) {
  ScratchDir dir;
  const Bytes data = Counting(100);
  const auto stream =
      BufferedFileStream::Create(dir.Write("f.bin", data), platform::kDosOpenRead, 16);
  ASSERT_NE(stream, nullptr);
  struct Step {
    std::int32_t position;
    std::uint8_t origin;
    std::int32_t landsAt;
  };
  // Each step reads 3 bytes after the move, so "current" counts from there.
  const Step steps[] = {{10, kSeekFromStart, 10},
                        {5, kSeekFromCurrent, 18},
                        {-2, kSeekFromEnd, 98},
                        {-50, kSeekFromCurrent, 50}};
  // The first step lands at 10 and reads to 13, so moving by 5 lands at 18. Two bytes before the
  // end is 98; reading those reaches 100, and moving back 50 lands at 50.
  for (const Step& step : steps) {
    stream->Seek(step.position, step.origin);
    EXPECT_EQ(stream->GetPosition(), step.landsAt);
    std::array<std::uint8_t, 3> out{};
    // Only two bytes remain at 98. Asking for a third would leave an end-of-file code and block
    // the step after it.
    stream->Read(out.data(), step.landsAt == 98 ? 2 : 3);
    EXPECT_EQ(out[0], data[static_cast<std::size_t>(step.landsAt)]);
    ASSERT_EQ(stream->PeekStatus(), 0);
  }
}

// ---- Switching between reading and writing ---------------------------------

TEST(StreamReadWrite, WriteAfterReadLandsAtTheLogicalPosition) {
  ScratchDir dir;
  const std::string path = dir.Write("f.txt", Text("0123456789"));
  {
    const auto stream = BufferedFileStream::Create(path, platform::kDosOpenReadWrite, 8);
    ASSERT_NE(stream, nullptr);
    std::array<std::uint8_t, 3> out{};
    stream->Read(out.data(), 3);  // the DOS position is now 8, the logical one 3
    // The write has to discard the five unread bytes and go back from 8 to 3; otherwise AB would
    // replace 89 instead of 34.
    stream->Write("AB", 2);
    EXPECT_EQ(stream->GetPosition(), 5);
    // Destroy has to write out the waiting bytes, since no Flush comes before it; its status can
    // still be taken afterwards.
    stream->Destroy();
    EXPECT_EQ(stream->TakeStatus(), 0);
  }
  EXPECT_EQ(ReadWholeFile(path), Text("012AB56789"));
}

TEST(StreamReadWrite, ReadAfterWriteWritesTheWaitingBytesFirst) {
  ScratchDir dir;
  const std::string path = dir.Write("f.txt", Text("0123456789"));
  const auto stream = BufferedFileStream::Create(path, platform::kDosOpenReadWrite, 8);
  ASSERT_NE(stream, nullptr);
  stream->Write("XY", 2);
  EXPECT_EQ(ReadWholeFile(path), Text("0123456789"));  // still waiting in the buffer
  std::array<std::uint8_t, 2> out{};
  // The read needs the buffer that still holds XY, so those bytes must go to the file first.
  // Reading then continues at position 2, behind them.
  stream->Read(out.data(), 2);
  EXPECT_EQ(ReadWholeFile(path), Text("XY23456789"));
  EXPECT_EQ(out[0], '2');
  EXPECT_EQ(out[1], '3');
  EXPECT_EQ(stream->GetPosition(), 4);
}

TEST(StreamReadWrite, WritesLongerThanTheBufferGoOutInOrder) {
  ScratchDir dir;
  const std::string path = dir.Write("f.bin", Bytes{});
  const Bytes data = Counting(1000);
  const auto stream = BufferedFileStream::Create(path, platform::kDosOpenReadWrite, 64);
  ASSERT_NE(stream, nullptr);
  // 300 bytes are four buffers of 64 and 44 more, so the second write starts in a partly filled
  // buffer.
  stream->Write(data.data(), 300);
  stream->Write(data.data() + 300, 700);
  EXPECT_EQ(stream->GetPosition(), 1000);
  // 1000 is not a multiple of 64, so the tail may still be waiting in memory until this call.
  stream->Flush();
  EXPECT_EQ(ReadWholeFile(path), data);
  EXPECT_EQ(stream->GetSize(), 1000);
}

TEST(StreamReadWrite, TruncateCutsAtTheLogicalPosition) {
  ScratchDir dir;
  const std::string path = dir.Write("f.txt", Text("0123456789"));
  const auto stream = BufferedFileStream::Create(path, platform::kDosOpenReadWrite, 8);
  ASSERT_NE(stream, nullptr);
  std::array<std::uint8_t, 4> out{};
  // Loads 8 bytes but consumes 4. The cut below has to fall at 4, not at the DOS position.
  stream->Read(out.data(), 4);
  stream->Truncate();
  EXPECT_EQ(stream->PeekStatus(), 0);
  EXPECT_EQ(ReadWholeFile(path), Text("0123"));
  // Lands directly after the cut, which shows that the old bytes 4567 in the buffer are forgotten.
  stream->Write("Z", 1);
  stream->Flush();
  EXPECT_EQ(ReadWholeFile(path), Text("0123Z"));
}

TEST(StreamReadWrite, OperationsReachOneAnotherThroughTheTable) {
  ScratchDir dir;
  const std::string path = dir.Write("f.txt", Text("0123456789"));
  const auto stream =
      BufferedFileStream::Create<RecordingStream>(path, platform::kDosOpenReadWrite, 8);
  ASSERT_NE(stream, nullptr);
  stream->Seek(2, kSeekFromStart);
  stream->Truncate();
  (void)stream->GetSize();  // two seeks
  // One flush for Seek, one for Truncate and one for each of the two seeks in GetSize.
  EXPECT_EQ(stream->flushCalls, 4);
  std::array<std::uint8_t, 4> out{};
  stream->Read(out.data(), 4);  // past the cut end
  // The file was cut to 2 bytes and the position is back at 2, so the read finds nothing. Its code
  // goes through the overridden SetStatus, and just once.
  ASSERT_EQ(stream->statusCodes.size(), 1u);
  EXPECT_EQ(stream->statusCodes[0], kResultStreamEndOfFile);
}

TEST(StreamWrite, FullDiskGivesAShortWriteCode) {
  // Linux offers this device, which can be opened for writing but refuses data as a full disk
  // does; elsewhere the test is skipped.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const auto stream = BufferedFileStream::Create("/dev/full", platform::kDosOpenWrite, 16);
  ASSERT_NE(stream, nullptr);
  stream->Write("0123456789", 10);
  EXPECT_EQ(stream->PeekStatus(), 0);  // still in the buffer
  stream->Flush();
  EXPECT_EQ(stream->TakeStatus(), kResultStreamShortWrite);
}

// ---- Sticky status ---------------------------------------------------------

enum class Failure { kReadPastEnd, kSeekBeforeStart, kWriteOnReadOnlyHandle };
// The call made while an error is held. Each value occurs in at least one case of the table below.
enum class Later { kRead, kGetPosition, kWrite, kSeek, kTruncate, kClose };

struct StickyCase {
  const char* name;
  Failure failure;
  std::uint16_t code;
  Later later;
};

class StickyStatus : public ::testing::TestWithParam<StickyCase> {};

// Causes one failure, makes one later call and then checks that the first code is still held and
// the file unchanged. The table pairs failures with later calls but does not cover every
// combination.
TEST_P(StickyStatus, LaterCallsDoNothingUntilTaken) {
  const StickyCase& c = GetParam();
  ScratchDir dir;
  const Bytes data = Text("0123456789");
  const std::string path = dir.Write("f.txt", data);
  // The write failure needs a handle that refuses writing; the other cases can write, so an
  // unchanged file there shows that the stream itself held back.
  const std::uint16_t mode = c.failure == Failure::kWriteOnReadOnlyHandle
                                 ? platform::kDosOpenRead
                                 : platform::kDosOpenReadWrite;
  const auto stream = BufferedFileStream::Create(path, mode, 4);
  ASSERT_NE(stream, nullptr);
  std::array<std::uint8_t, 3> head{};
  // Stops at 3 in a buffer of 4, so every failure starts with one unread byte waiting.
  stream->Read(head.data(), 3);
  ASSERT_EQ(stream->PeekStatus(), 0);

  switch (c.failure) {
    case Failure::kReadPastEnd: {
      std::array<std::uint8_t, 20> sink{};
      // Only 7 bytes are left, so the request runs past the end.
      stream->Read(sink.data(), 20);
      break;
    }
    case Failure::kSeekBeforeStart:
      // From position 3 this aims at -97.
      stream->Seek(-100, kSeekFromCurrent);
      break;
    case Failure::kWriteOnReadOnlyHandle:
      stream->Write("W", 1);
      // The write alone only fills the buffer. DOS refuses the byte when the flush hands it over,
      // which is when the code appears.
      stream->Flush();
      break;
  }
  ASSERT_EQ(stream->PeekStatus(), c.code);
  const std::int16_t handle = stream->Handle();

  switch (c.later) {
    case Later::kRead: {
      std::array<std::uint8_t, 4> out;
      out.fill(0xAA);
      // A blocked read still clears the caller's memory, so old contents cannot be taken for data.
      stream->Read(out.data(), 4);
      for (const std::uint8_t b : out) EXPECT_EQ(b, 0);
      break;
    }
    case Later::kGetPosition:
      EXPECT_EQ(stream->GetPosition(), -1);
      break;
    case Later::kWrite: {
      // Buffer counters are compared because a write that merely queued its bytes would reach the
      // file later, once the status is taken.
      const std::uint16_t pos = stream->BufferPos();
      const std::uint16_t fill = stream->BufferFill();
      stream->Write("QQ", 2);
      EXPECT_EQ(stream->BufferPos(), pos);
      EXPECT_EQ(stream->BufferFill(), fill);
      break;
    }
    case Later::kSeek:
      stream->Seek(0, kSeekFromStart);
      break;
    case Later::kTruncate:
      stream->Truncate();
      break;
    case Later::kClose:
      stream->Close();
      // Close is blocked like the rest, so the file stays open until the status has been taken and
      // Destroy runs.
      EXPECT_EQ(stream->Handle(), handle);
      break;
  }
  // The first failure is still the one held, and nothing reached the file.
  EXPECT_EQ(stream->TakeStatus(), c.code);
  EXPECT_EQ(stream->PeekStatus(), 0);
  stream->Destroy();
  // Read after Destroy so that bytes flushed late, such as the W or QQ above, would be noticed.
  EXPECT_EQ(ReadWholeFile(path), data);
}

constexpr std::uint16_t kEof = kResultStreamEndOfFile;
// A move before the start of the file is reported as DOS's "invalid access" error, added to the
// base.
constexpr std::uint16_t kBadSeek = kResultStreamDosBase + platform::kDosInvalidAccess;
// Serves two situations: a write refused by a read-only handle, and use of a stream after Destroy.
constexpr std::uint16_t kBadHandle = kResultStreamDosBase + platform::kDosInvalidHandle;

INSTANTIATE_TEST_SUITE_P(
    Cases, StickyStatus,
    ::testing::Values(
        StickyCase{"EofThenRead", Failure::kReadPastEnd, kEof, Later::kRead},
        StickyCase{"EofThenPosition", Failure::kReadPastEnd, kEof, Later::kGetPosition},
        StickyCase{"EofThenWrite", Failure::kReadPastEnd, kEof, Later::kWrite},
        StickyCase{"EofThenTruncate", Failure::kReadPastEnd, kEof, Later::kTruncate},
        StickyCase{"EofThenClose", Failure::kReadPastEnd, kEof, Later::kClose},
        StickyCase{"SeekThenRead", Failure::kSeekBeforeStart, kBadSeek, Later::kRead},
        StickyCase{"SeekThenSeek", Failure::kSeekBeforeStart, kBadSeek, Later::kSeek},
        StickyCase{"SeekThenWrite", Failure::kSeekBeforeStart, kBadSeek, Later::kWrite},
        StickyCase{"WriteThenPosition", Failure::kWriteOnReadOnlyHandle, kBadHandle,
                   Later::kGetPosition},
        StickyCase{"WriteThenRead", Failure::kWriteOnReadOnlyHandle, kBadHandle, Later::kRead},
        StickyCase{"WriteThenTruncate", Failure::kWriteOnReadOnlyHandle, kBadHandle,
                   Later::kTruncate}),
    [](const ::testing::TestParamInfo<StickyCase>& p) { return std::string(p.param.name); });

TEST(StickyStatus, TakingTheStatusLetsTheStreamWorkAgain) {
  ScratchDir dir;
  const Bytes data = Counting(10);
  const auto stream =
      BufferedFileStream::Create(dir.Write("f.bin", data), platform::kDosOpenRead, 4);
  ASSERT_NE(stream, nullptr);
  std::array<std::uint8_t, 20> sink{};
  stream->Read(sink.data(), 20);
  EXPECT_EQ(stream->GetPosition(), -1);
  EXPECT_EQ(stream->TakeStatus(), kResultStreamEndOfFile);
  // Possible only now that the status is taken; before that the seek would have been ignored. The
  // failed read had consumed the file, so the test moves back to a byte it can check.
  stream->SeekTo(4);
  std::uint8_t byte = 0;
  stream->Read(&byte, 1);
  EXPECT_EQ(byte, data[4]);
  EXPECT_EQ(stream->PeekStatus(), 0);
}

TEST(StickyStatus, SetStatusReplacesTheCodeHeld) {
  ScratchDir dir;
  const auto stream =
      BufferedFileStream::Create(dir.Write("f.bin", Counting(4)), platform::kDosOpenRead, 4);
  ASSERT_NE(stream, nullptr);
  stream->SetStatus(10100);
  // Setting a code directly overwrites the held one. The first code survives in the cases above
  // because blocked operations do not report a new one.
  stream->SetStatus(10006);
  EXPECT_EQ(stream->PeekStatus(), 10006);
  EXPECT_EQ(stream->TakeStatus(), 10006);
  EXPECT_EQ(stream->TakeStatus(), 0);
}

TEST(StreamDestroy, ReadAndWriteAfterDestroyFailWithoutTouchingMemory) {
  ScratchDir dir;
  const auto stream =
      BufferedFileStream::Create(dir.Write("f.bin", Counting(4)), platform::kDosOpenRead, 4);
  ASSERT_NE(stream, nullptr);
  // Gives up the file and sets the handle to -1, while the object itself lives on until the
  // pointer goes out of scope, so the calls below still have something to act on.
  stream->Destroy();
  EXPECT_EQ(stream->TakeStatus(), 0);
  EXPECT_EQ(stream->Handle(), -1);
  stream->Write("AB", 2);
  // The write fails at once here. With a read-only handle it waits in the buffer until the flush,
  // but after Destroy it must not be queued at all.
  EXPECT_EQ(stream->TakeStatus(), kBadHandle);
  std::array<std::uint8_t, 2> out;
  out.fill(0xAA);
  stream->Read(out.data(), 2);
  // The promise to clear the output on failure holds for a destroyed stream too.
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(stream->TakeStatus(), kBadHandle);
}

}  // namespace
}  // namespace mosslet::imaging
