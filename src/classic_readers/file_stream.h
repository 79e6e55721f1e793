#pragma once
// A byte stream over a DOS file handle with a buffer of the caller's size, so
// that the PCX decoder's one-byte reads cost a copy instead of a system call.
//
// Three layers, each a class: StreamRoot (the sticky status), DosHandleStream
// (the handle: open, close, seek, truncate, position query) and
// BufferedFileStream (the buffer: read, write, flush, buffered position,
// destroy). The ten operations below are virtual, declared in one table order,
// and reach one another only through it, so a layer above may replace any.
//
// Status is sticky: the first failure is kept, and until TakeStatus takes it
// Read delivers zeros, GetPosition gives -1 and every other operation does
// nothing.

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include "results/result_codes.h"

namespace mosslet::imaging {

/// Receives the code of a failed BufferedFileStream::Create (0 after a good one).
inline std::uint16_t StreamInitStatus = 0;

/// Largest buffer a stream accepts.
inline constexpr std::uint16_t kStreamMaxBufferSize = 65520;

/// Seek origins.
inline constexpr std::uint8_t kSeekFromStart = 0;
inline constexpr std::uint8_t kSeekFromCurrent = 1;
inline constexpr std::uint8_t kSeekFromEnd = 2;

/// Root layer: the status and the operation table.
class StreamRoot {
 public:
  StreamRoot(const StreamRoot&) = delete;
  StreamRoot& operator=(const StreamRoot&) = delete;

  // The operation table, in slot order 0..9.
  /// Ends the stream's working life: Close, then the buffer is released.
  virtual void Destroy() = 0;
  /// Delivers `count` bytes; on any failure the bytes not delivered are zeros.
  virtual void Read(void* destination, std::uint16_t count) = 0;
  virtual void Write(const void* source, std::uint16_t count) = 0;
  virtual void Flush() = 0;
  /// Cuts the file at the logical position.
  virtual void Truncate() = 0;
  /// Logical position, or -1 while a status is held or the query fails.
  [[nodiscard]] virtual std::int32_t GetPosition() = 0;
  /// Stores a code, replacing the one held.
  virtual void SetStatus(std::uint16_t code);
  /// Moves to `position` from origin 0 (start), 1 (current) or 2 (end).
  virtual void Seek(std::int32_t position, std::uint8_t origin) = 0;
  virtual void Close() = 0;
  /// Opens `name` with the DOS open mode (e.g. 3D00h: existing file, reading).
  virtual void Open(const char* name, std::uint16_t mode) = 0;

  /// Returns the status and resets it to 0.
  [[nodiscard]] std::uint16_t TakeStatus();
  /// Returns the status unchanged.
  [[nodiscard]] std::uint16_t PeekStatus() const { return status_; }
  /// The file's length; the logical position is left where it was. -1 on failure.
  [[nodiscard]] std::int32_t GetSize();
  /// Seek(position, from the start).
  void SeekTo(std::int32_t position) { Seek(position, kSeekFromStart); }

  virtual ~StreamRoot() = default;

 protected:
  StreamRoot() = default;

 private:
  std::uint16_t status_ = 0;
};

/// DOS-handle layer: the handle and the calls that need nothing but it.
class DosHandleStream : public StreamRoot {
 public:
  void Truncate() override;
  /// The DOS position (no buffer taken into account), or -1.
  [[nodiscard]] std::int32_t GetPosition() override;
  void Seek(std::int32_t position, std::uint8_t origin) override;
  void Close() override;
  void Open(const char* name, std::uint16_t mode) override;

  /// The DOS handle; -1 before opening, after a failed open and after Close.
  [[nodiscard]] std::int16_t Handle() const { return handle_; }

  /// Releases a handle still open (one that Close could not reach because a
  /// status was held) without writing anything.
  ~DosHandleStream() override;

 protected:
  DosHandleStream() = default;

 private:
  std::int16_t handle_ = -1;
};

/// Buffer layer: the one a caller creates.
class BufferedFileStream : public DosHandleStream {
 public:
  /// Obtains the buffer; returns null when memory cannot be had.
  using BufferAllocator = std::unique_ptr<std::uint8_t[]> (*)(std::uint16_t size);
  static std::unique_ptr<std::uint8_t[]> AllocateBuffer(std::uint16_t size) {
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size]);
  }

  /// Opens `name` with `mode` and a buffer of `size` bytes (1..65520). Yields
  /// null on failure with the code in StreamInitStatus: 8501 for a bad size,
  /// 10000 + the DOS code for a failed open (10002: no such file), 8 when no
  /// buffer can be had. `Layer` may be a class derived from this one that
  /// replaces operations; it must be default-constructible.
  template <class Layer = BufferedFileStream>
  [[nodiscard]] static std::unique_ptr<Layer> Create(const std::string& name, std::uint16_t mode,
                                                     std::uint16_t size,
                                                     BufferAllocator allocate = &AllocateBuffer) {
    static_assert(std::is_base_of_v<BufferedFileStream, Layer>);
    if (!SizeAccepted(size)) return nullptr;
    std::unique_ptr<Layer> stream(new (std::nothrow) Layer());
    if (stream == nullptr) {
      StreamInitStatus = kResultNoMemory;
      return nullptr;
    }
    if (!stream->Construct(name, mode, size, allocate)) return nullptr;
    return stream;
  }

  void Destroy() override;
  void Read(void* destination, std::uint16_t count) override;
  void Write(const void* source, std::uint16_t count) override;
  void Flush() override;
  [[nodiscard]] std::int32_t GetPosition() override;

  [[nodiscard]] std::uint16_t BufferSize() const { return bufferSize_; }
  [[nodiscard]] std::uint16_t BufferPos() const { return bufferPos_; }
  [[nodiscard]] std::uint16_t BufferFill() const { return bufferFill_; }

 protected:
  BufferedFileStream() = default;

 private:
  /// Rejects a size of 0 or above 65520 (StreamInitStatus 8501).
  static bool SizeAccepted(std::uint16_t size);
  /// The rest of Create: status reset, Open, buffer.
  bool Construct(const std::string& name, std::uint16_t mode, std::uint16_t size,
                 BufferAllocator allocate);
  /// Reconciles the buffer with the DOS position. Mode 0 runs before writing,
  /// 1 before reading and when the write buffer is full, 2 for Flush.
  bool Sync(int mode);

  std::unique_ptr<std::uint8_t[]> buffer_;
  std::uint16_t bufferSize_ = 0;
  std::uint16_t bufferPos_ = 0;
  std::uint16_t bufferFill_ = 0;
};

}  // namespace mosslet::imaging
