#pragma once
// An input that is not a regular file, read once and held in memory for the
// readers.

#include <cstdint>
#include <string>

namespace mosslet::driver {

/// An input that is not a regular file (a FIFO, a pipe, a terminal, "-" for
/// standard input) read once into memory, which the readers then open by its
/// name as often as they need. A regular file is left to them. The memory is
/// a memory file mapped into the process while it is read, so that the held
/// bytes count as the process's own: in its resident size and against a limit
/// on its address space (ulimit -v), which refuses an input it cannot hold.
class HeldInput {
 public:
  /// Bytes a held input may have; more is refused as too large.
  static constexpr std::uint64_t kLimitBytes = std::uint64_t{1} << 28;

  HeldInput() = default;
  HeldInput(const HeldInput&) = delete;
  HeldInput& operator=(const HeldInput&) = delete;
  ~HeldInput();

  /// Reads name once when it needs it. Only the first bytes are read of an
  /// input that no reader claims by its name or those bytes, so an endless
  /// device is refused at once. Returns an empty text, or why the input
  /// cannot be read or held (the run then reports a failed read).
  [[nodiscard]] std::string Hold(const std::string& name);

 private:
  // Reads the rest of source into the memory file, which holds `held` bytes
  // so far, through a mapping that grows as it fills, up to limit bytes.
  // Returns the file's size or -1 with errno set (ENOMEM: no room to map it).
  [[nodiscard]] std::int64_t ReadMapped(int source, std::uint64_t held, std::uint64_t limit);

  int memory_ = -1;
  void* mapping_ = nullptr;
  std::uint64_t mapped_ = 0;
};

}  // namespace mosslet::driver
