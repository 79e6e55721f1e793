#pragma once
// Reads a fuzzer's input as a stream of small values. Reading past the end
// gives zeros and empty spans, so every entry can take what it needs without
// checking the size first.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace mosslet::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) noexcept
      : bytes_(data == nullptr ? std::span<const std::uint8_t>{}
                               : std::span<const std::uint8_t>(data, size)) {}

  /// The next byte, or 0 once the input is used up.
  [[nodiscard]] std::uint8_t Byte() noexcept { return pos_ < bytes_.size() ? bytes_[pos_++] : 0; }

  /// The next two bytes, little-endian.
  [[nodiscard]] std::uint16_t Word() noexcept {
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
  }

  /// The next count bytes, or as many as are left.
  [[nodiscard]] std::span<const std::uint8_t> Bytes(std::size_t count) noexcept {
    const std::size_t n = std::min(count, Remaining());
    const auto part = bytes_.subspan(pos_, n);
    pos_ += n;
    return part;
  }

  /// Everything not yet read.
  [[nodiscard]] std::span<const std::uint8_t> Rest() noexcept { return Bytes(Remaining()); }

  [[nodiscard]] std::size_t Remaining() const noexcept { return bytes_.size() - pos_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace mosslet::fuzz
