#pragma once
// A picture file opened for reading only, with the sticky I/O result the BMP
// and ICO readers work by: the first failure is kept and every later read or
// move does nothing, so a reader can run its steps and look at the result
// where it matters.

#include <cstdint>
#include <string>

namespace mosslet::imaging::detail {

class DosInputFile {
 public:
  DosInputFile() = default;
  DosInputFile(const DosInputFile&) = delete;
  DosInputFile& operator=(const DosInputFile&) = delete;
  ~DosInputFile() { Close(); }

  /// Opens `name` for reading; returns 0 or the DOS error code.
  [[nodiscard]] std::uint16_t Open(const std::string& name);
  /// Length of the open file, or -1 (and the result set) when it cannot be had.
  [[nodiscard]] std::int64_t Size();
  /// Moves to `position` from the start; a position outside 0..2^31-1 counts
  /// as a short read (100), since nothing could be read there.
  void SeekTo(std::int64_t position);
  /// Reads up to `count` bytes into `destination`; returns how many arrived.
  /// A read that delivers fewer sets the result to 100, a DOS failure to its
  /// code. Does nothing once a result is held.
  std::uint64_t Read(void* destination, std::uint64_t count);
  void Close();

  /// 0, or the first failure.
  [[nodiscard]] std::uint16_t IoResult() const { return ioResult_; }

 private:
  std::int16_t handle_ = -1;
  std::uint16_t ioResult_ = 0;
};

}  // namespace mosslet::imaging::detail
