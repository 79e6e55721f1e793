#pragma once
// Stroke fonts for text in fonts 1 to 10, at the size the terminal draws
// them at size 4: each glyph its advance, then its pen path as pairs of
// characters (x from the pen, height above the baseline; value = character -
// '@'), a space lifting the pen.

#include <array>

namespace mosslet::replay {

/// One stroke font: where its baseline lies and its glyphs.
struct StrokeFace {
  int baseline;               ///< pixels from the text's y down to the baseline
  const char* const* glyphs;  ///< 224 glyphs, characters 32 to 255 (code page 437)
};

/// Fonts 1 to 10 (index 0 to 9).
extern const std::array<StrokeFace, 10> kStrokeFaces;

}  // namespace mosslet::replay
