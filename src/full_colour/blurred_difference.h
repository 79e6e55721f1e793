#pragma once
// How alike two pictures look: both in linear light, blurred as an eye
// averages neighbouring pixels (a Gaussian of sigma 1 pixel), then compared
// in CIELAB (D65). A fine dither of the right colours scores near a smooth
// source; banding does not. The score is the mean CIE76 difference.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "full_colour/colour_space.h"
#include "full_colour/decoded_picture.h"

namespace mosslet::encoders::quality {

using modern::detail::Lab;
using modern::detail::Rgb;

/// Linear-light components, 0..1.
struct LinearRgb {
  float red = 0;
  float green = 0;
  float blue = 0;
};

/// The blur reaches this many pixels each way (four sigmas).
inline constexpr int kBlurRadius = 4;

/// The blur's weights for offsets -kBlurRadius .. kBlurRadius, summing to 1.
[[nodiscard]] const std::array<float, 2 * kBlurRadius + 1>& BlurWeights();

/// Linear-light colour of each pixel.
[[nodiscard]] std::vector<LinearRgb> ToLinear(std::span<const Rgb> pixels);

/// The picture of rows of `width` pixels blurred, one pass along the rows and
/// one down the columns; past an edge the picture is mirrored (the edge pixel
/// repeated, then the ones inside it). Empty when `width` is 0 or does not
/// divide the number of pixels.
[[nodiscard]] std::vector<LinearRgb> Blurred(std::span<const LinearRgb> pixels,
                                             std::uint32_t width);

/// Blurred(ToLinear(pixels)) in CIELAB: what the score compares.
[[nodiscard]] std::vector<Lab> BlurredLab(std::span<const Rgb> pixels, std::uint32_t width);

/// Mean CIE76 difference of colours at the same places; a negative value when
/// the spans differ in length or are empty.
[[nodiscard]] double MeanDeltaE(std::span<const Lab> x, std::span<const Lab> y);

/// The score of `shown` against `source`, both rows of `width` pixels: 0 for
/// the same picture, larger the worse. A negative value when the pictures
/// differ in size, are empty or `width` does not divide them.
[[nodiscard]] double BlurredDeltaE(std::span<const Rgb> source, std::span<const Rgb> shown,
                                   std::uint32_t width);

/// The same score, against a source already blurred (BlurredLab, computed
/// once for many candidates), of a picture of palette indexes.
[[nodiscard]] double BlurredDeltaE(std::span<const Lab> blurredSource,
                                   std::span<const std::uint8_t> indexes,
                                   std::span<const Rgb> palette, std::uint32_t width);

}  // namespace mosslet::encoders::quality
