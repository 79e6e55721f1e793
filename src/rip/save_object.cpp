/*
 * Lays out commands as lines of a file, collects the bytes in a buffer and writes them to an
 * output that gets its final name only on a successful close. Create must succeed before a write
 * has any effect; the write methods differ only in how early they can take a short path, and meet
 * in WriteChars when none fits. They share column_, the length of the open line so far, where 0
 * means that no line is open. The first failed write gives up the output and sets fd_ to -1, so
 * later writes do nothing.
 */
#include "mosslet/rip/save_object.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "mosslet/rip/command_kind.h"
#include "platform/output_place.h"
#include "rip/layout_meter.h"
#include "rip/packed_text.h"

namespace mosslet::rip {

namespace {

// DOS error numbers, as the rest of the program reports them.
constexpr std::uint16_t kFileNotFound = 2;
constexpr std::uint16_t kPathNotFound = 3;
constexpr std::uint16_t kTooManyOpenFiles = 4;
constexpr std::uint16_t kAccessDenied = 5;
constexpr std::uint16_t kInvalidHandle = 6;
constexpr std::uint16_t kNoMemory = 8;
constexpr std::uint16_t kInvalidAccess = 12;
constexpr std::uint16_t kInvalidData = 13;
constexpr std::uint16_t kDiskWriteError = 101;

// Several errno values share one code, and a value not listed becomes 13, so a failure is never
// reported as 0.
std::uint16_t DosErrorFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
      return kNoMemory;
    case EINVAL:
      return kInvalidAccess;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
    case EIO:
      return kDiskWriteError;
    default:
      return kInvalidData;
  }
}

// Puts "!" before the text, cutting it at the buffer's capacity; returns the
// new length.
std::size_t PutBangInFront(char* chars, std::size_t length, std::size_t capacity) {
  // The buffer needs capacity + 1 bytes. With capacity 10, a text of 10 keeps 9 characters, the
  // new length is 10 and the NUL lands at index 10.
  const std::size_t kept = length < capacity ? length : capacity - 1;
  std::memmove(chars + 1, chars, kept);
  chars[0] = '!';
  chars[kept + 1] = '\0';
  return kept + 1;
}

constexpr bool NeedsEscape(char c) { return c == '!' || c == '\\' || c == '|'; }

}  // namespace

void RemoveTemporaryFilesOnSignals() noexcept { platform::RemoveTemporaryFilesOnSignals(); }

SaveObject::SaveObject() noexcept = default;

SaveObject::~SaveObject() { Abandon(); }

// The source gives up its descriptor and paths, so its destructor has no output to discard. The
// strings are cleared by hand because a moved-from string may still hold text.
SaveObject::SaveObject(SaveObject&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      status_(other.status_),
      lineLength_(other.lineLength_),
      column_(std::exchange(other.column_, 0)),
      failed_(std::exchange(other.failed_, false)),
      buffer_(std::move(other.buffer_)),
      bufferPos_(std::exchange(other.bufferPos_, 0)),
      tempPath_(std::move(other.tempPath_)),
      targetPath_(std::move(other.targetPath_)),
      unnamed_(std::exchange(other.unnamed_, false)),
      failureHandler_(other.failureHandler_),
      failureContext_(other.failureContext_) {
  other.tempPath_.clear();
  other.targetPath_.clear();
}

SaveObject& SaveObject::operator=(SaveObject&& other) noexcept {
  if (this != &other) {
    // The output this object still holds must go before its fields are overwritten, or its
    // descriptor would be lost. The self-test above keeps an assignment to itself from discarding
    // its own output.
    Abandon();
    fd_ = std::exchange(other.fd_, -1);
    status_ = other.status_;
    lineLength_ = other.lineLength_;
    column_ = std::exchange(other.column_, 0);
    failed_ = std::exchange(other.failed_, false);
    buffer_ = std::move(other.buffer_);
    bufferPos_ = std::exchange(other.bufferPos_, 0);
    tempPath_ = std::move(other.tempPath_);
    targetPath_ = std::move(other.targetPath_);
    unnamed_ = std::exchange(other.unnamed_, false);
    failureHandler_ = other.failureHandler_;
    failureContext_ = other.failureContext_;
    other.tempPath_.clear();
    other.targetPath_.clear();
  }
  return *this;
}

// Starting again on an open object discards its unfinished output. A refusal leaves the DOS code
// in status_ and does not call the failure handler.
bool SaveObject::Create(const std::string& fileName, std::int16_t lineLength) {
  Abandon();
  status_ = 0;
  failed_ = false;
  column_ = 0;
  lineLength_ = lineLength;
  const auto refuse = [this](std::uint16_t code) {
    status_ = static_cast<std::int16_t>(code);
    Release();
    return false;
  };
  if (fileName.empty()) return refuse(kFileNotFound);
  // Allocated before the output is opened, so running out of memory leaves no file behind; nothrow
  // turns it into code 8 instead of an exception.
  buffer_.reset(new (std::nothrow) char[kBufferSize]);
  if (!buffer_) return refuse(kNoMemory);

  platform::OutputPlace place;
  if (const int err = platform::OpenOutput(fileName, place); err != 0) {
    return refuse(DosErrorFromErrno(err));
  }
  fd_ = place.fd;
  tempPath_ = std::move(place.tempPath);
  targetPath_ = std::move(place.targetPath);
  unnamed_ = place.unnamed;
  return true;
}

// The characters are handed on in place, and WriteChars may shift them to put "!" in front, so the
// caller's text can be changed on return.
void SaveObject::WriteCommand(CommandText& text) {
  if (fd_ < 0) return;
  const std::size_t length = text.size();
  text.data()[length] = '\0';
  WriteChars(text.data(), length, CommandText::kCapacity);
}

void SaveObject::WriteChars(char* chars, std::size_t length, std::size_t capacity) {
  const CommandKind kind = ClassifyCommand(std::string_view(chars, length));

  // In this mode column_ is only a flag: it becomes 1 with the opening "!" and does not grow,
  // since nothing is wrapped.
  if (lineLength_ == 0) {
    // One line for the whole file: only the first command opens it.
    if (kind == CommandKind::kOther) return;
    if (column_ == 0) {
      Put('!');
      column_ = 1;
    }
    WriteEscaped(chars, length);
    return;
  }

  switch (LineClassOf(kind)) {
    case LineClass::kOwnLine:
      if (column_ != 0) EndLine();
      OpenLine();
      WriteWrapped(chars, length);
      EndLine();
      return;
    case LineClass::kVerbatim:
      if (column_ != 0) EndLine();
      PutRun(chars, length);
      EndLine();
      return;
    case LineClass::kFlowing:
      // The "!" goes into the text itself, so WriteWrapped counts it towards the line.
      if (column_ == 0) length = PutBangInFront(chars, length, capacity);
      WriteWrapped(chars, length);
      return;
    case LineClass::kPacked: {
      // The layout meter counts by the same rule.
      const detail::PackedPlace place =
          detail::PlacePacked(column_, static_cast<int>(length), lineLength_);
      if (place == detail::PackedPlace::kOnOpenLine) {
        PutRun(chars, length);
        column_ += static_cast<int>(length);
        return;
      }
      if (place == detail::PackedPlace::kAfterLineEnd) EndLine();
      // No line is open here, so the length including "!" is also the new column. With a line
      // length of 80, a command of 79 characters just fits as one run; one of 80 becomes 81 and is
      // wrapped.
      length = PutBangInFront(chars, length, capacity);
      if (static_cast<int>(length) <= lineLength_) {
        PutRun(chars, length);
        column_ = static_cast<int>(length);
      } else {
        WriteWrapped(chars, length);
      }
      return;
    }
  }
}

void SaveObject::WriteText(std::string_view text) {
  // The common case: a short packed command with no NUL in it
  // that still fits on the open line goes straight into the buffer.
  const std::size_t length = text.size();
  // The length test comes first because text[0] and text[1] are read later in the same condition.
  // Asking for 16 free bytes covers the longest text let through, so no flush is needed. If the
  // copy meets a NUL, bufferPos_ has not moved and the bytes do not count.
  if (length >= 2 && length <= 16 && fd_ >= 0 && column_ > 0 && lineLength_ > 0 &&
      column_ + static_cast<int>(length) <= lineLength_ && text[0] == '|' &&
      detail::kPackedLevel0[static_cast<unsigned char>(text[1])] &&
      kBufferSize - bufferPos_ >= 16 &&
      detail::CopyShortWithoutNul(buffer_.get() + bufferPos_, text.data(), length)) {
    bufferPos_ += length;
    column_ += static_cast<int>(length);
    return;
  }
  WriteTextInFull(text);
}

// The caller must keep to what the assert states, as builds without asserts do not check it. The
// 19 bytes of room are 16 for the longest text and 3 for a line end and "!". With length 80 and
// column 75, a text of 5 stays on the line, while one of 6 opens the next and leaves column_ at 7.
// A line length of 0 fails both tests and takes the full path.
void SaveObject::WritePackedText(std::string_view text) {
  const std::size_t length = text.size();
  assert(length >= 2 && length <= 16 && text[0] == '|' &&
         detail::kPackedLevel0[static_cast<unsigned char>(text[1])] &&
         text.find('\0') == std::string_view::npos);
  if (column_ > 0 && fd_ >= 0 && kBufferSize - bufferPos_ >= 19) {
    char* out = buffer_.get() + bufferPos_;
    if (column_ + static_cast<int>(length) <= lineLength_) {
      detail::CopyShort(out, text.data(), length);
      bufferPos_ += length;
      column_ += static_cast<int>(length);
      return;
    }
    if (static_cast<int>(length) + 1 <= lineLength_) {
      // It opens the next line, after its "!".
      std::memcpy(out, "\r\n!", 3);  // NOLINT(bugprone-not-null-terminated-result): file bytes
      detail::CopyShort(out + 3, text.data(), length);
      bufferPos_ += length + 3;
      column_ = static_cast<int>(length) + 1;
      return;
    }
  }
  WriteTextInFull(text);
}

void SaveObject::WriteTextInFull(std::string_view text) {
  if (fd_ < 0) return;
  // A copy of our own, so the caller's text keeps no "!"; it is short, so a
  // small buffer serves where a whole CommandText would cost a clear of 1 KiB.
  char copy[kMaxWriteTextLength + 2];
  std::size_t length = text.size() < kMaxWriteTextLength ? text.size() : kMaxWriteTextLength;
  // The copy is NUL-terminated, so a NUL inside the text ends it there.
  if (const void* nul = length != 0 ? std::memchr(text.data(), '\0', length) : nullptr) {
    length = static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());
  }
  // The common case: a packed command that still fits on the open line goes
  // out as it is, with no copy.
  if (lineLength_ > 0 && column_ > 0 && column_ + static_cast<int>(length) <= lineLength_ &&
      length >= 2 && text[0] == '|' && detail::kPackedLevel0[static_cast<unsigned char>(text[1])]) {
    PutRun(text.data(), length);
    column_ += static_cast<int>(length);
    return;
  }
  // An empty view may hold a null pointer, which memcpy must not be given.
  if (length != 0) std::memcpy(copy, text.data(), length);
  copy[length] = '\0';
  WriteChars(copy, length, kMaxWriteTextLength + 1);
}

void SaveObject::EndLine() {
  Put('\r');
  Put('\n');
  column_ = 0;
}

void SaveObject::OpenLine() {
  Put('!');
  column_ = 1;
}

// With a line length of 80, a plain character still goes out at column 78; at 79 a "\" fills the
// line and the text goes on in the next one without a "!".
void SaveObject::WriteWrapped(const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    const char c = text[i];
    // Room for this character and a closing "\"; an escape may still take
    // the line one past its length, which terminals expect.
    if (column_ + 2 > lineLength_) {
      if (i == 0 && c == '|') {
        EndLine();  // a command never starts on a continuation line
        OpenLine();
      } else {
        Put('\\');
        EndLine();
      }
    }
    // The first two characters are the command's own "|" and its letter, or "!" and "|" when a
    // bang was put in front, and must stay bare to be read as a command.
    if (i >= 2 && NeedsEscape(c)) {
      Put('\\');
      Put(c);
      column_ += 2;
    } else {
      Put(c);
      column_ += 1;
    }
  }
}

// Follows the escape rule of WriteWrapped, but neither wraps nor counts columns.
void SaveObject::WriteEscaped(const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (i >= 2 && NeedsEscape(text[i])) Put('\\');
    Put(text[i]);
  }
}

// Flushes only when the buffer is full and more is to come. Flush empties the buffer even after a
// failure, so each round makes progress and the loop ends.
void SaveObject::PutRunAcrossFlushes(const char* text, std::size_t length) {
  while (length > 0) {
    if (bufferPos_ == kBufferSize) Flush();
    const std::size_t room = kBufferSize - bufferPos_;
    const std::size_t n = length < room ? length : room;
    std::memcpy(buffer_.get() + bufferPos_, text, n);
    bufferPos_ += n;
    text += n;
    length -= n;
  }
}

void SaveObject::Flush() {
  // Reset first, so the buffer has room again whichever way this method returns; after a failure
  // the pending bytes are dropped.
  const std::size_t pending = std::exchange(bufferPos_, 0);
  if (failed_ || fd_ < 0) return;
  std::size_t done = 0;
  while (done < pending) {
    // A write may take only part of the bytes, so the rest is offered again from done.
    const ssize_t n = ::write(fd_, buffer_.get() + done, pending - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
      return;
    }
    // No progress is treated as a full disk, since trying again could loop forever.
    if (n == 0) {
      Fail(ENOSPC);
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

// Hands the output over to the caller and leaves this object with none, so the same output cannot
// be committed or discarded twice.
template <typename Place>
Place SaveObject::TakePlace() noexcept {
  Place place;
  place.fd = std::exchange(fd_, -1);
  place.tempPath = std::move(tempPath_);
  place.targetPath = std::move(targetPath_);
  place.unnamed = std::exchange(unnamed_, false);
  tempPath_.clear();
  targetPath_.clear();
  return place;
}

// The state is set and the output given up before the handler runs, so a handler that looks at the
// object finds it already failed.
void SaveObject::Fail(int err) {
  const std::uint16_t code = DosErrorFromErrno(err);
  failed_ = true;
  status_ = static_cast<std::int16_t>(code);
  auto place = TakePlace<platform::OutputPlace>();
  platform::DiscardOutput(place);
  if (failureHandler_ != nullptr) failureHandler_(failureContext_, code, kWriteFailureLocation);
}

// True only when the output was open and took its name. After an earlier write failure fd_ is
// already -1, so this returns false and status_ keeps that failure's code.
bool SaveObject::Close() {
  const bool wasOpen = fd_ >= 0;
  if (wasOpen) {
    Flush();
    // No fsync before the file takes its name: a failed run never touches
    // the output, and a sync would cost more than the whole conversion of
    // most pictures.
    if (!failed_) {
      auto place = TakePlace<platform::OutputPlace>();
      // The place was taken before the commit, so when Fail takes it again it gets an empty one.
      if (const int err = platform::CommitOutput(place); err != 0) Fail(err);
    }
    if (!failed_) status_ = 0;
  }
  Release();
  return wasOpen && !failed_;
}

// Drops buffered bytes unwritten and leaves status_ and failed_ as they were. It also runs on
// objects that hold no output, as when one is destroyed after Close.
void SaveObject::Abandon() noexcept {
  auto place = TakePlace<platform::OutputPlace>();
  platform::DiscardOutput(place);
  Release();
}

// Does not close fd_: callers must have handed the descriptor on, or never opened one, before they
// come here.
void SaveObject::Release() noexcept {
  buffer_.reset();
  bufferPos_ = 0;
  column_ = 0;
  tempPath_.clear();
  targetPath_.clear();
}

}  // namespace mosslet::rip
