#pragma once
// Drawing a text in the font settings in force, shared by the text commands
// and the button labels.

#include <string_view>

#include "replay/scene.h"

namespace mosslet::replay {

/// Size of a text's box in the font settings: along the line (`advance`) and
/// across it (`height`), in pixels.
struct TextExtent {
  int advance = 0;
  int height = 0;
};

/// How far `text` reaches in `font`.
[[nodiscard]] TextExtent MeasureText(const FontSettings& font, std::string_view text);

struct TextPosition {
  int x = 0;
  int y = 0;
};

/// Draws `text` in `colour` in the font settings in force, its box's top-left
/// corner at (x, y), viewport coordinates; vertical text (direction 1)
/// runs upward in the box from column x - height to x - 1 and row y to
/// y + advance - 1. Font 0 in another non-zero direction turns its glyphs
/// as vertical text does but runs them rightward.
/// Characters that do not fit the viewport whole are left out. Returns the
/// text position after the last character.
TextPosition DrawText(Scene& scene, int x, int y, std::string_view text, unsigned colour);

}  // namespace mosslet::replay
