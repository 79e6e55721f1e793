/*
 * Writes numbers as digits in bases 2 to 36, padded with zeros to a minimum width. Two-digit
 * base-36 values are copied from a table; the rest go through one division loop, which the string
 * versions reach by way of a scratch buffer.
 */
#include "mosslet/rip/meganum.h"

#include <cstring>

#include "rip/meganum_pairs.h"

namespace mosslet::rip {

namespace {

using detail::kMegaNumDigits;
using detail::kMegaNumPairCount;
using detail::kMegaNumPairs;

// Base 2 and the largest value give the most digits: 31.
constexpr std::size_t kMaxDigits = 31;

}  // namespace

std::size_t FormatMegaNum2To(char* destination, std::int32_t value) noexcept {
  return detail::FormatMegaNum2ToInline(destination, value);
}

// Writes no closing NUL, so the returned length is the only mark of where the text ends.
std::size_t FormatMegaNumTo(char* destination, std::int16_t base, std::int32_t value,
                            std::int16_t digitCount) noexcept {
  if (base == 36 && digitCount == 2 && value >= 0 && value < kMegaNumPairCount) {
    std::memcpy(destination, &kMegaNumPairs[static_cast<std::size_t>(2 * value)], 2);
    return 2;
  }
  char digits[kMaxDigits];
  std::size_t count = 0;
  // Base 0 would divide by zero, base 1 would never end the loop, and above 36 the digit table
  // runs out. A refused base, like a value of 0 or less, yields no digits, only padding.
  if (base >= 2 && base <= 36) {
    // Least significant first, from the end of the scratch so no reversal is needed.
    while (value > 0) {
      digits[kMaxDigits - 1 - count] = kMegaNumDigits[value % base];
      value /= base;
      ++count;
    }
  }
  // The width is a minimum and cuts nothing off: 1296 in base 36 with width 2 gives "100".
  std::size_t width = digitCount > 0 ? static_cast<std::size_t>(digitCount) : 0;
  if (width > kMegaNumMaxLength) width = kMegaNumMaxLength;
  std::size_t padding = width > count ? width - count : 0;
  std::memset(destination, '0', padding);
  std::memcpy(destination + padding, digits + (kMaxDigits - count), count);
  return padding + count;
}

std::string FormatMegaNum(std::int16_t base, std::int32_t value, std::int16_t digitCount) {
  std::string text;
  AppendMegaNum(text, base, value, digitCount);
  return text;
}

void AppendMegaNum(std::string& out, std::int16_t base, std::int32_t value,
                   std::int16_t digitCount) {
  if (base == 36 && digitCount == 2 && value >= 0 && value < kMegaNumPairCount) {
    out.append(&kMegaNumPairs[static_cast<std::size_t>(2 * value)], 2);
    return;
  }
  char scratch[kMegaNumMaxLength];
  out.append(scratch, FormatMegaNumTo(scratch, base, value, digitCount));
}

}  // namespace mosslet::rip
