/*
 * Moves bytes between callers and a DOS handle through one buffer that serves both reading and
 * writing. bufferFill_ counts bytes read ahead and bufferPos_ the bytes handed out or collected,
 * so pos below fill means read-ahead and pos above fill means unwritten data. Sync settles either
 * case before the direction changes, and Seek, Truncate and Close reach it through the virtual
 * Flush, so that the DOS position matches the logical one before they act. Failures travel through
 * the status, except in Construct, which moves them to StreamInitStatus.
 */
#include "classic_readers/file_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/dos_file.h"

namespace mosslet::imaging {

namespace {

// The added base keeps DOS codes apart from the stream's own: DOS code 2 becomes 10002.
std::uint16_t DosFailure(std::uint16_t dosCode) {
  return static_cast<std::uint16_t>(kResultStreamDosBase + dosCode);
}

}  // namespace

// ---- root layer ------------------------------------------------------------

void StreamRoot::SetStatus(std::uint16_t code) { status_ = code; }

std::uint16_t StreamRoot::TakeStatus() {
  const std::uint16_t code = status_;
  status_ = 0;
  return code;
}

// Measures by seeking to the end and back, so unwritten bytes are flushed by the first Seek and
// counted. With a status already held, both seeks do nothing and the result is -1.
std::int32_t StreamRoot::GetSize() {
  const std::int32_t here = GetPosition();
  Seek(0, kSeekFromEnd);
  const std::int32_t size = GetPosition();
  Seek(here, kSeekFromStart);
  return size;
}

// ---- DOS-handle layer ------------------------------------------------------

DosHandleStream::~DosHandleStream() {
  // The derived layer's buffer is already gone here, so unwritten bytes can only be saved by an
  // earlier Flush or Close.
  if (handle_ >= 0) (void)platform::DosClose(handle_);
}

void DosHandleStream::Open(const char* name, std::uint16_t mode) {
  std::int16_t handle = -1;
  const std::uint16_t dosCode = platform::DosOpen(name, mode, handle);
  if (dosCode != 0) {
    SetStatus(DosFailure(dosCode));
    handle_ = -1;
    return;
  }
  handle_ = handle;
}

void DosHandleStream::Close() {
  Flush();
  // A failed flush leaves the handle open and handle_ set, which is what lets the destructor
  // release it later.
  if (PeekStatus() != 0) return;
  const std::uint16_t dosCode = platform::DosClose(handle_);
  if (dosCode != 0) {
    SetStatus(DosFailure(dosCode));
    return;
  }
  handle_ = -1;
}

void DosHandleStream::Seek(std::int32_t position, std::uint8_t origin) {
  // Must come first: pending bytes belong at the old position, and a move from the current
  // position has to start at the logical one, not at the end of the read-ahead.
  Flush();
  if (PeekStatus() != 0) return;
  std::int32_t reached = 0;
  const std::uint16_t dosCode = platform::DosSeek(handle_, position, origin, reached);
  if (dosCode != 0) SetStatus(DosFailure(dosCode));
}

void DosHandleStream::Truncate() {
  Flush();
  if (PeekStatus() != 0) return;
  std::uint16_t written = 0;
  // A DOS write of zero bytes cuts the file at the DOS position, which Flush has just made equal
  // to the logical one.
  const std::uint16_t dosCode = platform::DosWrite(handle_, nullptr, 0, written);
  if (dosCode != 0) SetStatus(DosFailure(dosCode));
}

std::int32_t DosHandleStream::GetPosition() {
  if (PeekStatus() != 0) return -1;
  std::int32_t position = -1;
  const std::uint16_t dosCode = platform::DosSeek(handle_, 0, kSeekFromCurrent, position);
  if (dosCode != 0) {
    SetStatus(DosFailure(dosCode));
    return -1;
  }
  return position;
}

// ---- buffer layer ----------------------------------------------------------

bool BufferedFileStream::SizeAccepted(std::uint16_t size) {
  if (size == 0 || size > kStreamMaxBufferSize) {
    StreamInitStatus = kResultBadBufferSize;
    return false;
  }
  return true;
}

bool BufferedFileStream::Construct(const std::string& name, std::uint16_t mode, std::uint16_t size,
                                   BufferAllocator allocate) {
  // Root layer.
  (void)TakeStatus();
  StreamInitStatus = 0;
  // DOS-handle layer.
  Open(name.c_str(), mode);
  if (PeekStatus() != 0) {
    StreamInitStatus = TakeStatus();
    return false;
  }
  // Buffer layer.
  bufferPos_ = 0;
  bufferFill_ = 0;
  buffer_ = allocate(size);
  if (buffer_ == nullptr) {
    // The file is already open at this point, so Destroy is needed to close it. The code is stored
    // afterwards.
    Destroy();
    StreamInitStatus = kResultNoMemory;
    return false;
  }
  bufferSize_ = size;
  return true;
}

void BufferedFileStream::Destroy() {
  // Close has to run while buffer_ still exists, because its flush writes from it.
  Close();
  buffer_.reset();
  bufferSize_ = 0;
  bufferPos_ = 0;
  bufferFill_ = 0;
}

bool BufferedFileStream::Sync(int mode) {
  // With 512 bytes read and 100 handed out this is -412, and the seek below moves DOS back by 412.
  // With 100 bytes collected for writing it is 100, since bufferFill_ is 0 while writing.
  const int waiting = static_cast<int>(bufferPos_) - static_cast<int>(bufferFill_);
  if (waiting == 0) {
    bufferPos_ = 0;
    bufferFill_ = 0;
    return true;
  }
  if (waiting > 0) {
    // Bytes waiting to be written; before more writing they simply stay.
    if (mode == 0) return true;
    std::uint16_t written = 0;
    const auto count = static_cast<std::uint16_t>(waiting);
    const std::uint16_t dosCode = platform::DosWrite(Handle(), buffer_.get(), count, written);
    if (dosCode != 0) {
      SetStatus(DosFailure(dosCode));
    } else if (written < count) {
      SetStatus(kResultStreamShortWrite);
    }
    // The buffer is emptied even after a failed or short write, so a later flush does not send the
    // same bytes again.
    bufferPos_ = 0;
    bufferFill_ = 0;
    return PeekStatus() == 0;
  }
  // Bytes read ahead and not handed out; more reading keeps them.
  if (mode == 1) return true;
  std::int32_t reached = 0;
  // Giving the read-ahead back cannot lose data, so its result is not looked at.
  (void)platform::DosSeek(Handle(), waiting, kSeekFromCurrent, reached);
  bufferPos_ = 0;
  bufferFill_ = 0;
  return PeekStatus() == 0;
}

void BufferedFileStream::Read(void* destination, std::uint16_t count) {
  auto* out = static_cast<std::uint8_t*>(destination);
  if (buffer_ == nullptr && PeekStatus() == 0) SetStatus(DosFailure(platform::kDosInvalidHandle));
  if (PeekStatus() != 0 || !Sync(1)) {
    if (count > 0) std::memset(out, 0, count);
    return;
  }
  std::size_t delivered = 0;
  std::size_t remaining = count;
  while (remaining > 0) {
    if (bufferPos_ >= bufferFill_) {
      std::uint16_t got = 0;
      const std::uint16_t dosCode = platform::DosRead(Handle(), buffer_.get(), bufferSize_, got);
      if (dosCode != 0) {
        SetStatus(DosFailure(dosCode));
        break;
      }
      // Only a read of zero bytes counts as the end. With a 512-byte buffer, a request for 700
      // bytes from a 600-byte file gets 512, then 88, then this status and 100 zeros.
      if (got == 0) {
        SetStatus(kResultStreamEndOfFile);
        break;
      }
      bufferPos_ = 0;
      bufferFill_ = got;
    }
    const std::size_t n = std::min<std::size_t>(bufferFill_ - bufferPos_, remaining);
    std::memcpy(out + delivered, buffer_.get() + bufferPos_, n);
    bufferPos_ = static_cast<std::uint16_t>(bufferPos_ + n);
    delivered += n;
    remaining -= n;
  }
  if (remaining > 0) std::memset(out + delivered, 0, remaining);
}

void BufferedFileStream::Write(const void* source, std::uint16_t count) {
  // A destroyed stream has neither buffer nor handle.
  if (buffer_ == nullptr && PeekStatus() == 0) SetStatus(DosFailure(platform::kDosInvalidHandle));
  if (PeekStatus() != 0 || !Sync(0)) return;
  const auto* in = static_cast<const std::uint8_t*>(source);
  std::size_t remaining = count;
  while (remaining > 0) {
    // A full buffer is written out only when more bytes arrive: 600 bytes into an empty 512-byte
    // buffer cause one DOS write and leave 88 waiting.
    if (bufferPos_ >= bufferSize_) {
      if (!Sync(1)) return;
    }
    const std::size_t n = std::min<std::size_t>(bufferSize_ - bufferPos_, remaining);
    std::memcpy(buffer_.get() + bufferPos_, in, n);
    bufferPos_ = static_cast<std::uint16_t>(bufferPos_ + n);
    in += n;
    remaining -= n;
  }
}

void BufferedFileStream::Flush() {
  if (PeekStatus() == 0) (void)Sync(2);
}

std::int32_t BufferedFileStream::GetPosition() {
  const std::int32_t dosPosition = DosHandleStream::GetPosition();
  if (dosPosition < 0) return -1;
  // Reading: DOS at 512, fill 512, pos 100 gives 100. Writing: DOS at 0, fill 0, pos 100 also
  // gives 100.
  return dosPosition + static_cast<std::int32_t>(bufferPos_) -
         static_cast<std::int32_t>(bufferFill_);
}

}  // namespace mosslet::imaging
