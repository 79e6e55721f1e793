#pragma once
// The 6-bit EGA palette values that RIP palette commands carry and the colours
// they stand for: each channel has a one-third bit and a two-thirds bit (red
// 32 and 4, green 16 and 2, blue 8 and 1), so four levels, 0, 21, 42 and 63 on
// the surface's 0..63 component scale.

#include <cstdint>

#include "platform/graphics_surface.h"

namespace mosslet::platform {

/// Level 0..3 of each channel of an EGA palette value (low six bits used):
/// the one-third bit counts 1, the two-thirds bit 2.
struct EgaLevels {
  unsigned red = 0;
  unsigned green = 0;
  unsigned blue = 0;
};

[[nodiscard]] constexpr EgaLevels LevelsOfEgaValue(std::uint8_t value) {
  const auto level = [value](unsigned third, unsigned twoThirds) {
    return ((value & third) != 0 ? 1u : 0u) + ((value & twoThirds) != 0 ? 2u : 0u);
  };
  return {level(32, 4), level(16, 2), level(8, 1)};
}

/// The EGA palette value of three channel levels 0..3.
[[nodiscard]] constexpr std::uint8_t EgaValueOfLevels(EgaLevels levels) {
  const auto bits = [](unsigned level, unsigned third, unsigned twoThirds) {
    return ((level & 1u) != 0 ? third : 0u) | ((level & 2u) != 0 ? twoThirds : 0u);
  };
  return static_cast<std::uint8_t>(bits(levels.red, 32, 4) | bits(levels.green, 16, 2) |
                                   bits(levels.blue, 8, 1));
}

/// The colour of an EGA palette value on the 0..63 scale.
[[nodiscard]] constexpr PaletteTriple EgaValueToTriple(std::uint8_t value) {
  const EgaLevels levels = LevelsOfEgaValue(value);
  return {static_cast<std::uint8_t>(21 * levels.red), static_cast<std::uint8_t>(21 * levels.green),
          static_cast<std::uint8_t>(21 * levels.blue)};
}

}  // namespace mosslet::platform
