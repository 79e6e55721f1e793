#pragma once
// Internal: the budget encoder's view of the blurred CIELAB score (see
// full_colour/blurred_difference): the source blurred once, the colours of the EGA values,
// and the blur of a picture that repeats every 8 pixels, as patterns do.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "full_colour/blurred_difference.h"

namespace mosslet::encoders::budget {

using quality::Lab;
using quality::Rgb;
using Linear = quality::LinearRgb;

/// The colour a terminal shows for an EGA palette value.
[[nodiscard]] Rgb EgaRgb(std::uint8_t egaValue);
/// The same in linear light.
[[nodiscard]] Linear EgaLinear(std::uint8_t egaValue);
[[nodiscard]] Lab LabOf(const Linear& colour);
[[nodiscard]] float DeltaE(const Lab& x, const Lab& y);

/// The score's blur over a picture that repeats every 8 pixels both ways.
[[nodiscard]] std::array<Linear, 64> BlurTile(const std::array<Linear, 64>& tile);

/// The source picture blurred once, against which shown pictures are scored.
class ScoreTarget {
 public:
  ScoreTarget(std::span<const Rgb> source, int width, int height);

  /// The score of the picture of colour indexes shown in the colours of
  /// `ega` (EGA values).
  [[nodiscard]] double Score(std::span<const std::uint8_t> indexes,
                             const std::array<std::uint8_t, 16>& ega) const;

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
