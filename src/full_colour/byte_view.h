#pragma once
// Little-endian fields of an in-memory file, read only where they lie wholly
// inside it: the BMP, PCX and icon decoders never index past their bytes.

#include <cstddef>
#include <cstdint>
#include <span>

namespace mosslet::modern::detail {

class ByteView {
 public:
  explicit ByteView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  [[nodiscard]] std::size_t Size() const { return bytes_.size(); }
  [[nodiscard]] bool Holds(std::size_t offset, std::size_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  [[nodiscard]] std::uint8_t U8(std::size_t offset) const {
    return Holds(offset, 1) ? bytes_[offset] : std::uint8_t{0};
  }
  [[nodiscard]] std::uint16_t U16(std::size_t offset) const {
    return static_cast<std::uint16_t>(U8(offset) | (U8(offset + 1) << 8));
  }
  [[nodiscard]] std::uint32_t U32(std::size_t offset) const {
    return static_cast<std::uint32_t>(U16(offset)) |
           (static_cast<std::uint32_t>(U16(offset + 2)) << 16);
  }
  [[nodiscard]] std::int32_t S32(std::size_t offset) const {
    return static_cast<std::int32_t>(U32(offset));
  }
  /// count bytes from offset; empty when they do not all lie in the file.
  [[nodiscard]] std::span<const std::uint8_t> Part(std::size_t offset, std::size_t count) const {
    return Holds(offset, count) ? bytes_.subspan(offset, count) : std::span<const std::uint8_t>{};
  }
  /// Everything from offset on; empty past the end.
  [[nodiscard]] std::span<const std::uint8_t> From(std::size_t offset) const {
    return offset <= bytes_.size() ? bytes_.subspan(offset) : std::span<const std::uint8_t>{};
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace mosslet::modern::detail
