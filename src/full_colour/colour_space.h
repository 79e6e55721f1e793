#pragma once
// CIELAB for colour distances: sRGB (D65) components to L*a*b*, and the
// linear-light values that area averaging works in.

#include <cstdint>

#include "full_colour/decoded_picture.h"

namespace mosslet::modern::detail {

struct Lab {
  float l = 0;
  float a = 0;
  float b = 0;
};

/// Linear-light value 0..1 of an 8-bit sRGB component.
[[nodiscard]] float SrgbToLinear(std::uint8_t component);
/// Linear-light value of an sRGB code value 0..255 that need not be whole
/// (interpolated between the whole ones).
[[nodiscard]] float SrgbToLinear(float code);
/// 8-bit sRGB component of a linear-light value (clamped to 0..1), rounded.
[[nodiscard]] std::uint8_t LinearToSrgb(float linear);

[[nodiscard]] Lab LabFromLinear(float red, float green, float blue);
[[nodiscard]] Lab LabFromRgb(Rgb colour);

/// Squared CIE76 colour difference.
[[nodiscard]] inline float DeltaESquared(const Lab& x, const Lab& y) {
  const float dl = x.l - y.l;
  const float da = x.a - y.a;
  const float db = x.b - y.b;
  return dl * dl + da * da + db * db;
}

/// The 8-bit colour a 6-bit palette component shows (0, 21, 42, 63 give 0, 85, 170, 255).
[[nodiscard]] constexpr std::uint8_t ComponentFromSixBits(std::uint8_t value) {
  return static_cast<std::uint8_t>(((value & 63u) * 255u + 31u) / 63u);
}

}  // namespace mosslet::modern::detail
