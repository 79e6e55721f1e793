#pragma once
// Text in the stroke fonts 1 to 10.

#include <string_view>

#include "replay/scene.h"

namespace mosslet::replay {

/// Fonts 1 to 10 are stroke fonts; 0 is the bitmap font.
[[nodiscard]] bool IsStrokeFont(unsigned font);
/// Pixels along the line that `text` takes in the (stroke) font settings.
[[nodiscard]] int StrokeAdvance(const FontSettings& font, std::string_view text);
/// How wide the terminal takes `text` to be when it sets it: its glyphs'
/// advances at size 4, scaled together, which can be a pixel or two more
/// than the advance its glyphs move the pen by one at a time.
[[nodiscard]] int StrokeTextWidth(const FontSettings& font, std::string_view text);
/// How far the glyph of `code` reaches below the baseline at size 4; 0 when
/// it does not.
[[nodiscard]] int StrokeDescent(const FontSettings& font, unsigned char code);
/// Pixels from the text's y down to its baseline.
[[nodiscard]] int StrokeBaseline(const FontSettings& font);
/// `units` at size 4 scaled to the size in force, as glyphs are.
[[nodiscard]] int StrokeScaled(const FontSettings& font, int units);
/// Half of `units` at size 4 scaled to the size in force, rounded to the
/// nearest pixel, a half down.
[[nodiscard]] int StrokeHalfScaled(const FontSettings& font, int units);
/// Pixels across the line that a label's box takes: the capitals and a
/// little below them.
[[nodiscard]] int StrokeHeight(const FontSettings& font);
/// Pixels from the text's y to the capitals' top, as drawn.
[[nodiscard]] int StrokeCapTop(const FontSettings& font);
/// Rows that the capitals fill, as drawn.
[[nodiscard]] int StrokeCapRows(const FontSettings& font);
/// Rows that the terminal sets a label's capitals below the box it centres
/// or places (0 or 1).
[[nodiscard]] int StrokeLabelDrop(const FontSettings& font);
/// Draws `text` from (x, y) (viewport coordinates) in the stroke font in
/// force, clipped to the viewport pixel by pixel; returns its advance.
int DrawStrokeText(Scene& scene, int x, int y, std::string_view text, unsigned colour);

}  // namespace mosslet::replay
