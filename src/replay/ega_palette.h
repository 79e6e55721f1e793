#pragma once
// The 6-bit EGA palette values that RIP palette commands carry, and the
// colours they stand for on the surface's 0..63 component scale.

#include <array>
#include <cstdint>

#include "platform/graphics_surface.h"

namespace mosslet::replay {

/// The palette a RIP screen starts with and returns to on "|*".
inline constexpr std::array<std::uint8_t, 16> kDefaultEgaPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                                    56, 57, 58, 59, 60, 61, 62, 63};

/// Colour of an EGA palette value (low six bits used): per channel the
/// one-third bit gives 21, the two-thirds bit 42, both 63. Red takes bits 32
/// and 4, green 16 and 2, blue 8 and 1.
[[nodiscard]] constexpr platform::PaletteTriple EgaValueToRgb(std::uint8_t value) {
  auto level = [value](unsigned third, unsigned twoThirds) {
    return static_cast<std::uint8_t>(((value & third) != 0 ? 21 : 0) +
                                     ((value & twoThirds) != 0 ? 42 : 0));
  };
  return {level(32, 4), level(16, 2), level(8, 1)};
}

}  // namespace mosslet::replay
