#pragma once
// Command-line switches into ConversionSettings.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "driver/conversion_settings.h"

namespace mosslet::driver {

/// Reads a number as the switches write it: blanks first are skipped, then a
/// decimal integer with an optional sign, or "$" and a hexadecimal one. Empty
/// text, any other character, or a value beyond 32 bits gives nothing.
[[nodiscard]] std::optional<std::int32_t> ParseSwitchNumber(std::string_view text);

/// The low 16 bits of a 32-bit value, taken as signed.
[[nodiscard]] constexpr std::int16_t Low16(std::int32_t value) {
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu));
}

/// Fills settings from the switches: args are the command-line arguments
/// without the program name; the first two (input and output name) are never
/// switches. Unknown arguments are ignored; the last switch of a kind wins
/// ("/BUDGET=n" is a scan type). A "/BUDGET=" value that is not decimal or is
/// below 2000 leaves its reason in budgetRefusal, the first such one.
/// unmatched, when given, receives the indexes of the arguments that match no
/// switch.
[[nodiscard]] ConversionSettings ParseOptions(std::span<const std::string_view> args,
                                              std::vector<std::size_t>* unmatched = nullptr);

}  // namespace mosslet::driver
