#pragma once
// Internal to the RIP writer and its fast callers: which one-letter commands
// are packed on their line, and the copy of a short command text in two
// words.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace mosslet::rip {

namespace detail {

/// The second characters of the "|x" prefixes whose commands are packed on
/// their line: every two-character prefix but "|T" and "|@" (which flow).
inline constexpr std::array<bool, 256> kPackedLevel0 = [] {
  std::array<bool, 256> packed{};
  for (char c : std::string_view("ZiIVAm>HgEeoOcWXLRBFSC=sYQaPplw*v#")) {
    packed[static_cast<unsigned char>(c)] = true;
  }
  return packed;
}();

/// Copies 2 to 16 characters (the destination has room for 16) as two
/// overlapping words. With kStopAtNul, nothing counts as copied when one of
/// them is a NUL: the result is false and the destination's contents are
/// undefined. A word has a NUL exactly when (v - 0x01..01) & ~v & 0x80..80
/// is not zero.
template <bool kStopAtNul>
inline bool CopyShortWords(char* destination, const char* source, std::size_t length) {
  const auto copyWords = [&](auto ones) {
    using Word = decltype(ones);
    constexpr std::size_t kSize = sizeof(Word);
    Word head;
    Word tail;
    std::memcpy(&head, source, kSize);
    std::memcpy(&tail, source + length - kSize, kSize);
    if constexpr (kStopAtNul) {
      const auto highs = static_cast<Word>(ones << 7);
      if ((static_cast<Word>(head - ones) & static_cast<Word>(~head) & highs) != 0 ||
          (static_cast<Word>(tail - ones) & static_cast<Word>(~tail) & highs) != 0) {
        return false;
      }
    }
    std::memcpy(destination, &head, kSize);
    std::memcpy(destination + length - kSize, &tail, kSize);
    return true;
  };
  if (length >= 8) return copyWords(std::uint64_t{0x0101010101010101ULL});
  if (length >= 4) return copyWords(std::uint32_t{0x01010101U});
  return copyWords(std::uint16_t{0x0101U});
}

/// Copies 2 to 16 characters; the destination has room for 16.
inline void CopyShort(char* destination, const char* source, std::size_t length) {
  (void)CopyShortWords<false>(destination, source, length);
}

/// Copies 2 to 16 characters unless one of them is a NUL (then false).
inline bool CopyShortWithoutNul(char* destination, const char* source, std::size_t length) {
  return CopyShortWords<true>(destination, source, length);
}

}  // namespace detail

}  // namespace mosslet::rip
