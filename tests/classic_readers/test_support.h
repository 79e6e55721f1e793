#pragma once
// Helpers for the picture reader tests: scratch files, little-endian byte
// building, and a surface opened in one of the three modes.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/graphics_surface.h"

namespace mosslet::imaging::testing {

using Bytes = std::vector<std::uint8_t>;

/// Appends little-endian numbers and runs of bytes to a byte vector.
class ByteWriter {
 public:
  ByteWriter& U8(unsigned value) {
    bytes_.push_back(static_cast<std::uint8_t>(value));
    return *this;
  }
  ByteWriter& U16(unsigned value) { return U8(value & 0xFF).U8((value >> 8) & 0xFF); }
  ByteWriter& U32(std::uint32_t value) { return U16(value & 0xFFFF).U16(value >> 16); }
  ByteWriter& I32(std::int32_t value) { return U32(static_cast<std::uint32_t>(value)); }
  ByteWriter& Fill(std::size_t count, unsigned value) {
    bytes_.insert(bytes_.end(), count, static_cast<std::uint8_t>(value));
    return *this;
  }
  ByteWriter& Append(const Bytes& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
  }
  ByteWriter& Append(std::initializer_list<std::uint8_t> more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
  }
  [[nodiscard]] const Bytes& bytes() const { return bytes_; }
  [[nodiscard]] std::size_t size() const { return bytes_.size(); }

 private:
  Bytes bytes_;
};

/// A scratch folder, removed with everything in it when it goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  /// Writes `bytes` to a file of that name in the folder; returns its path.
  [[nodiscard]] std::string Write(const std::string& name, const Bytes& bytes) const;
  [[nodiscard]] std::string PathOf(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

[[nodiscard]] Bytes ReadWholeFile(const std::string& path);

/// The three surfaces the converter opens.
struct SurfaceMode {
  const char* name;
  std::int16_t driver;
  std::int16_t mode;
  int rows;
};
inline constexpr SurfaceMode kSurfaceModes[] = {
    {"ega640x350", platform::kEgaDriver, platform::kEgaHighMode, 350},
    {"vga640x200", platform::kVgaDriver, platform::kVgaLowMode, 200},
    {"vga640x480", platform::kVgaDriver, platform::kVgaHighMode, 480},
};

/// Fills the whole surface with one colour, so that untouched pixels show.
void FillSurface(platform::GraphicsSurface& surface, unsigned colour);

/// True when every pixel of the surface outside the rectangle (left, top)-
/// (right, bottom) still has `colour`.
[[nodiscard]] bool UntouchedOutside(const platform::GraphicsSurface& surface, int left, int top,
                                    int right, int bottom, unsigned colour);

/// Makes `path` impossible to open for writing, even for a privileged user when
/// the file system allows it. Returns false when it cannot be arranged.
[[nodiscard]] bool MakeUnwritable(const std::string& path);
/// Undoes MakeUnwritable so the file can be removed.
void MakeWritable(const std::string& path);

}  // namespace mosslet::imaging::testing
