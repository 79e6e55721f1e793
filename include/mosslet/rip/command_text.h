#pragma once
// The command text buffer: a NUL-terminated text of at most 1024 characters,
// owned by the caller and handed by reference to the encoder and the
// SaveObject.

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace mosslet::rip {

struct CommandText {
  /// The most characters a command text holds; the NUL comes after them.
  static constexpr std::size_t kCapacity = 1024;

  std::array<char, kCapacity + 2> chars{};

  [[nodiscard]] const char* c_str() const noexcept { return chars.data(); }
  [[nodiscard]] char* data() noexcept { return chars.data(); }

  /// Characters before the NUL; a buffer with no NUL in its first 1024
  /// characters counts as 1024, so a reader never runs past the text.
  [[nodiscard]] std::size_t size() const noexcept {
    const void* nul = std::memchr(chars.data(), '\0', kCapacity);
    return nul == nullptr ? kCapacity
                          : static_cast<std::size_t>(static_cast<const char*>(nul) - chars.data());
  }
  [[nodiscard]] bool empty() const noexcept { return chars[0] == '\0'; }
  [[nodiscard]] std::string_view View() const noexcept { return {chars.data(), size()}; }

  /// Replaces the text with the first 1024 characters of text and a NUL.
  void Assign(std::string_view text) noexcept {
    const std::size_t n = text.size() < kCapacity ? text.size() : kCapacity;
    if (n != 0) std::memcpy(chars.data(), text.data(), n);
    chars[n] = '\0';
  }
  void Clear() noexcept { chars[0] = '\0'; }
};

}  // namespace mosslet::rip
