#pragma once
// Stroke fonts for text in fonts 1 to 10: Hershey faces, each glyph its
// left and right bounds and pen path as pairs of characters (coordinate =
// character - 'R'), " R" lifting the pen.

#include <array>

namespace mosslet::replay {

/// Fonts 1 to 10 (index 0 to 9), each 95 glyphs for characters 32 to 126.
extern const std::array<const char* const*, 10> kStrokeFaces;

}  // namespace mosslet::replay
