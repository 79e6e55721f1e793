#pragma once
// Internal to the RIP library and its fast callers: the table of two-digit
// MegaNum numbers, and their formatting inline.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "mosslet/rip/meganum.h"

namespace mosslet::rip {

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

/// FormatMegaNum2To with the common case (0 to 1295) inline: two characters
/// copied from a table.
inline std::size_t FormatMegaNum2ToInline(char* destination, std::int32_t value) noexcept {
  if (static_cast<std::uint32_t>(value) < static_cast<std::uint32_t>(kMegaNumPairCount)) {
    std::memcpy(destination, &kMegaNumPairs[static_cast<std::size_t>(2 * value)], 2);
    return 2;
  }
  return FormatMegaNumTo(destination, 36, value, 2);
}

}  // namespace detail

}  // namespace mosslet::rip
