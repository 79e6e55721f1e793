#pragma once
// Internal: the 16 EGA palette values that the fills of a picture mix best.
// Colour 0 is a middle tone of the picture rather than black, since every
// patterned fill mixes its colour with colour 0.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "encoders/budget/measure.h"

namespace mosslet::encoders::budget {

/// The EGA values of the standard palette.
inline constexpr std::array<std::uint8_t, 16> kStandardEgaValues = {0,  1,  2,  3,  4,  5,  20, 7,
                                                                    56, 57, 58, 59, 60, 61, 62, 63};

/// Palettes of colour 0 and 15 more, each distinct, the one of least error of
/// the nearest fill at a sample of the blurred source's pixels first; at most
/// `count` (1 to 3) of them, each around another colour 0.
[[nodiscard]] std::vector<std::array<std::uint8_t, 16>> ChooseFillPalettes(
    const ScoreTarget& target, std::size_t count);

}  // namespace mosslet::encoders::budget
