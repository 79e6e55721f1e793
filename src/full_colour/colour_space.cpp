/*
 * Converts between sRGB components, linear light and CIELAB. Whole components are looked up in one
 * shared 256-entry table, and the fractional overload interpolates between its entries. LabFromRgb
 * passes three lookups to LabFromLinear, while LinearToSrgb computes the inverse curve directly.
 */
#include "full_colour/colour_space.h"

#include <array>
#include <cmath>

namespace mosslet::modern::detail {

namespace {

const std::array<float, 256>& LinearTable() {
  // Built once, on the first call; C++ makes this initialisation thread-safe.
  static const std::array<float, 256> table = [] {
    std::array<float, 256> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
      const double c = static_cast<double>(i) / 255.0;
      values[i] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return values;
  }();
  return table;
}

// The CIELAB companding of a white-relative XYZ component.
float LabCompand(float t) {
  constexpr float kEpsilon = 216.0f / 24389.0f;
  constexpr float kKappa = 24389.0f / 27.0f;
  // At t = 0 the linear branch gives 16/116, which cancels the 16 subtracted for L*.
  return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0f) / 116.0f;
}

}  // namespace

float SrgbToLinear(std::uint8_t component) { return LinearTable()[component]; }

float SrgbToLinear(float code) {
  // The negated test also catches NaN, which must not reach the cast to an index.
  if (!(code > 0.0f)) return 0.0f;
  if (code >= 255.0f) return 1.0f;
  const auto whole = static_cast<std::size_t>(code);
  const float part = code - static_cast<float>(whole);
  const std::array<float, 256>& table = LinearTable();
  // Since code is below 255, whole + 1 stays within the table; 100.25 takes entry 100 plus a
  // quarter of the step to 101.
  return table[whole] + part * (table[whole + 1] - table[whole]);
}

std::uint8_t LinearToSrgb(float linear) {
  if (!(linear > 0.0f)) return 0;
  if (linear >= 1.0f) return 255;
  const float c =
      linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
  // Linear 0.5 gives c near 0.7354, hence 187.52, stored as 188.
  return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}

Lab LabFromLinear(float red, float green, float blue) {
  // sRGB primaries to XYZ, already divided by the D65 white point.
  const float x = (0.4124564f * red + 0.3575761f * green + 0.1804375f * blue) / 0.95047f;
  const float y = 0.2126729f * red + 0.7151522f * green + 0.0721750f * blue;
  const float z = (0.0193339f * red + 0.1191920f * green + 0.9503041f * blue) / 1.08883f;
  const float fx = LabCompand(x);
  const float fy = LabCompand(y);
  const float fz = LabCompand(z);
  return Lab{116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

Lab LabFromRgb(Rgb colour) {
  return LabFromLinear(SrgbToLinear(colour.red), SrgbToLinear(colour.green),
                       SrgbToLinear(colour.blue));
}

}  // namespace mosslet::modern::detail
