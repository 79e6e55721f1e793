#pragma once
// The 8 x 8 bitmap font that text in font 0 is drawn with.

#include <array>
#include <cstdint>

namespace mosslet::replay {

/// 256 glyphs in the PC's character order; each is 8 rows, top first, bit 7
/// the leftmost column.
extern const std::array<std::array<std::uint8_t, 8>, 256> kFont8x8;

}  // namespace mosslet::replay
