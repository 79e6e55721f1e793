#pragma once
// MegaNum numbers: the base-36 digits in which every numeric parameter of a
// RIP command is written ("0" to "9", then "A" to "Z", most significant first,
// zero-padded on the left to the field's digit count).

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace mosslet::rip {

/// Longest text a MegaNum can be: padding never takes it past this.
inline constexpr std::size_t kMegaNumMaxLength = 255;

/// The digits of value in base (2 to 36), padded with "0" on the left to
/// digitCount characters. A value of zero or below yields no digits (so only
/// the padding), as does any base outside 2 to 36; a value that needs more
/// digits than digitCount keeps all of them. The result never passes 255
/// characters: a digit count above 255 pads to 255. Never fails.
[[nodiscard]] std::string FormatMegaNum(std::int16_t base, std::int32_t value,
                                        std::int16_t digitCount);

/// The same digits appended to out. Base 36 with 2 digits, the common case,
/// is a table look-up; no call allocates unless out has to grow.
void AppendMegaNum(std::string& out, std::int16_t base, std::int32_t value,
                   std::int16_t digitCount);

/// The same digits written to destination, which must have room for
/// kMegaNumMaxLength characters; returns how many were written (no NUL).
std::size_t FormatMegaNumTo(char* destination, std::int16_t base, std::int32_t value,
                            std::int16_t digitCount) noexcept;

namespace detail {

inline constexpr char kMegaNumDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

/// Every value with two base-36 digits, 0 to 1295.
inline constexpr int kMegaNumPairCount = 36 * 36;

/// Both digits of each of those values: coordinates, colours and styles are
/// nearly all numbers of this kind.
inline constexpr std::array<char, 2 * kMegaNumPairCount> kMegaNumPairs = [] {
  std::array<char, 2 * kMegaNumPairCount> pairs{};
  for (int v = 0; v < kMegaNumPairCount; ++v) {
    pairs[static_cast<std::size_t>(2 * v)] = kMegaNumDigits[v / 36];
    pairs[static_cast<std::size_t>(2 * v + 1)] = kMegaNumDigits[v % 36];
  }
  return pairs;
}();

}  // namespace detail

/// FormatMegaNumTo(destination, 36, value, 2), with the common case (0 to
/// 1295) inline: two characters copied from a table. Writes at most 6
/// characters (the digits of the largest value), so destination needs room
/// for 6 only.
inline std::size_t FormatMegaNum2To(char* destination, std::int32_t value) noexcept {
  if (static_cast<std::uint32_t>(value) < static_cast<std::uint32_t>(detail::kMegaNumPairCount)) {
    std::memcpy(destination, &detail::kMegaNumPairs[static_cast<std::size_t>(2 * value)], 2);
    return 2;
  }
  return FormatMegaNumTo(destination, 36, value, 2);
}

}  // namespace mosslet::rip
