/*
 * Turns EGA palette values into colours and scores shown pictures against a source blurred once,
 * at construction. Palette values become sRGB, then linear light, in which tiles are blurred, and
 * CIELAB only afterwards, for distances. Score reuses the stored blur, so trying many pictures
 * does not blur the source again.
 */
#include "encoders/budget/measure.h"

#include <cmath>
#include <cstddef>

#include "full_colour/colour_space.h"

namespace mosslet::encoders::budget {

Rgb EgaRgb(std::uint8_t egaValue) {
  const auto level = [egaValue](int low, int high) {
    // Each channel has a high bit worth 170 and a low bit worth 85: value 20 has bits 4 and 2 set,
    // giving red 170, green 85, blue 0.
    return static_cast<std::uint8_t>((((egaValue >> high) & 1) * 2 + ((egaValue >> low) & 1)) * 85);
  };
  return {level(5, 2), level(4, 1), level(3, 0)};
}

Linear EgaLinear(std::uint8_t egaValue) {
  const Rgb c = EgaRgb(egaValue);
  return {modern::detail::SrgbToLinear(c.red), modern::detail::SrgbToLinear(c.green),
          modern::detail::SrgbToLinear(c.blue)};
}

Lab LabOf(const Linear& colour) {
  return modern::detail::LabFromLinear(colour.red, colour.green, colour.blue);
}

float DeltaE(const Lab& x, const Lab& y) { return std::sqrt(modern::detail::DeltaESquared(x, y)); }

std::array<Linear, 64> BlurTile(const std::array<Linear, 64>& tile) {
  const auto& weights = quality::BlurWeights();
  const auto pass = [&weights](const std::array<Linear, 64>& in, bool alongRows) {
    std::array<Linear, 64> out{};
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        Linear sum{};
        for (int d = -quality::kBlurRadius; d <= quality::kBlurRadius; ++d) {
          // The mask wraps to the tile's far side, for negative positions too: column 0 with d =
          // -1 reads column 7, as the neighbouring repeat would show.
          const int at = alongRows ? y * 8 + ((x + d) & 7) : ((y + d) & 7) * 8 + x;
          const Linear& c = in[static_cast<std::size_t>(at)];
          const float w = weights[static_cast<std::size_t>(d + quality::kBlurRadius)];
          sum.red += c.red * w;
          sum.green += c.green * w;
          sum.blue += c.blue * w;
        }
        out[static_cast<std::size_t>(y * 8 + x)] = sum;
      }
    }
    return out;
  };
  // The columns are blurred from the rows' result, which together make the two-way blur.
  return pass(pass(tile, true), false);
}

ScoreTarget::ScoreTarget(std::span<const Rgb> source, int width, int height)
    : width_(width),
      height_(height),
      labs_(quality::BlurredLab(source, static_cast<std::uint32_t>(width))) {}

double ScoreTarget::Score(std::span<const std::uint8_t> indexes,
                          const std::array<std::uint8_t, 16>& ega) const {
  std::array<Rgb, 16> palette{};
  for (std::size_t i = 0; i < 16; ++i) palette[i] = EgaRgb(ega[i]);
  return quality::BlurredDeltaE(labs_, indexes, palette, static_cast<std::uint32_t>(width_));
}

}  // namespace mosslet::encoders::budget
