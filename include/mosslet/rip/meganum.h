#pragma once
// MegaNum numbers: the base-36 digits in which every numeric parameter of a
// RIP command is written ("0" to "9", then "A" to "Z", most significant first,
// zero-padded on the left to the field's digit count).

#include <cstddef>
#include <cstdint>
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

/// FormatMegaNumTo(destination, 36, value, 2): writes at most 6 characters
/// (the digits of the largest value), so destination needs room for 6 only.
std::size_t FormatMegaNum2To(char* destination, std::int32_t value) noexcept;

}  // namespace mosslet::rip
