#pragma once
// The 6-bit EGA palette values that RIP palette commands carry, and the
// colours they stand for on the surface's 0..63 component scale.

#include <array>
#include <cstdint>

#include "platform/ega_colours.h"
#include "platform/graphics_surface.h"

namespace mosslet::terminal {

/// The palette a RIP screen starts with and returns to on "|*".
inline constexpr std::array<std::uint8_t, 16> kDefaultEgaPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                                    56, 57, 58, 59, 60, 61, 62, 63};

/// Colour of an EGA palette value (low six bits used), as the surface shows it.
[[nodiscard]] constexpr platform::PaletteTriple EgaValueToRgb(std::uint8_t value) {
  return platform::EgaValueToTriple(value);
}

}  // namespace mosslet::terminal
