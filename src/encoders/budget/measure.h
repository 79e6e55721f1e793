#pragma once
// Internal: how close a shown picture is to its source, as an eye that
// averages neighbouring pixels sees it: both in linear light, blurred by a
// Gaussian of sigma 1 pixel, then compared in CIELAB (D65) by the mean
// difference (CIE 1976) over the picture.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "modern/colour_space.h"

namespace mosslet::encoders::budget {

using modern::detail::Lab;

struct Linear {
  float red = 0;
  float green = 0;
  float blue = 0;
};

/// The colour a terminal shows for an EGA palette value, in linear light.
[[nodiscard]] Linear EgaLinear(std::uint8_t egaValue);
[[nodiscard]] Lab LabOf(const Linear& colour);
[[nodiscard]] float DeltaE(const Lab& x, const Lab& y);

/// The blur of the measure over a width x height picture, rows top first; a
/// pixel near the edge averages only the pixels the picture has.
[[nodiscard]] std::vector<Linear> Blur(std::span<const Linear> pixels, int width, int height);

/// The same blur over a picture that repeats every 8 pixels both ways.
[[nodiscard]] std::array<Linear, 64> BlurTile(const std::array<Linear, 64>& tile);

/// The source picture blurred once, against which shown pictures are scored.
class ScoreTarget {
 public:
  ScoreTarget(std::span<const Linear> source, int width, int height);

  /// Mean blurred difference of the picture of colour indexes shown in
  /// `palette` (linear light) from the source.
  [[nodiscard]] double Score(std::span<const std::uint8_t> indexes,
                             const std::array<Linear, 16>& palette) const;

  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  /// The blurred source in CIELAB, rows top first.
  [[nodiscard]] const std::vector<Lab>& Labs() const { return labs_; }

 private:
  int width_;
  int height_;
  std::vector<Lab> labs_;
};

}  // namespace mosslet::encoders::budget
