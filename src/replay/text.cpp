// Text: font settings, text at a position or at the text position, the
// drawing position, and the text window's erase.

#include <algorithm>

#include "replay/command_families.h"
#include "replay/font8x8.h"
#include "replay/stroke_text.h"
#include "replay/text_draw.h"

namespace mosslet::replay {

namespace {

constexpr int kCell = 8;              // font 0's glyphs are 8 x 8
constexpr unsigned kTextColour = 15;  // the text window's

/// Text moves the text position rightward without end. Past this column no
/// text can show (the widest character is 8 x 1295 pixels), so the position
/// stops there: a position plus one command's advance still fits an int.
constexpr int kFarTextColumn = 1 << 24;

/// Takes up the text position after a text that ended at `end`.
void MoveTextPosition(DrawState& state, const TextPosition& end) {
  state.textX = std::min(end.x, kFarTextColumn);
  state.textY = end.y;
}

/// Font 0 is the bitmap scaled by whole numbers; size 0 draws as size 1.
int BitmapScale(const FontSettings& font) { return std::max(1, static_cast<int>(font.size)); }

bool InView(const Scene& scene, int left, int top, int right, int bottom) {
  const Viewport& view = scene.state.viewport;
  return left + view.x0 >= view.x0 && top + view.y0 >= view.y0 && right + view.x0 <= view.x1 &&
         bottom + view.y0 <= view.y1;
}

/// One glyph of font 0 in the cell whose top-left corner is (left, top).
void DrawGlyph(Scene& scene, int left, int top, unsigned char code, int scale, bool vertical,
               unsigned colour) {
  const std::array<std::uint8_t, 8>& glyph = kFont8x8[code];
  const int span = kCell * scale;
  for (int row = 0; row < kCell; ++row) {
    for (int column = 0; column < kCell; ++column) {
      if ((glyph[row] & (0x80 >> column)) == 0) continue;
      // Vertical text turns the glyph a quarter left: its top row is the
      // cell's left column, its left column the cell's bottom row.
      const int x = vertical ? left + row * scale : left + column * scale;
      const int y = vertical ? top + span - (column + 1) * scale : top + row * scale;
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) scene.PlotInView(x + dx, y + dy, colour);
      }
    }
  }
}

/// Shows a remark's `text` ("!" and the character after it) in the text
/// window from its cursor: each character in its cell, opaque. Only the
/// 8 x 8 font is drawn.
void ShowRemark(Scene& scene, std::string_view text) {
  TextWindow& window = scene.state.textWindow;
  // A window of one cell at the corner is the terminal's text window off.
  if (window.x0 == 0 && window.y0 == 0 && window.x1 == 0 && window.y1 == 0) return;
  for (const char c : text) {
    // Past the right edge text wraps to the next row, or without the wrap
    // is written over the last column.
    if (window.column > window.x1 - window.x0) {
      if (window.wrap) {
        window.column = 0;
        ++window.row;
      } else {
        window.column = window.x1 - window.x0;
      }
    }
    const int left = (window.x0 + window.column) * kCell;
    const int top = (window.y0 + window.row) * kCell;
    ++window.column;
    if (window.size != 0 || window.row > window.y1 - window.y0) continue;
    const std::array<std::uint8_t, 8>& glyph = kFont8x8[static_cast<unsigned char>(c)];
    for (int y = 0; y < kCell; ++y) {
      for (int x = 0; x < kCell; ++x) {
        const bool on = (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
        if (left + x < scene.surface.Width() && top + y < scene.surface.Height())
          scene.surface.WritePixel(left + x, top + y, on ? kTextColour : 0);
      }
    }
  }
  // A "!" that ends its line is followed by the line's carriage return;
  // any later one is part of the remark.
  if (text.size() == 1) window.column = 0;
}

}  // namespace

TextExtent MeasureText(const FontSettings& font, std::string_view text) {
  if (IsStrokeFont(font.font)) return {StrokeAdvance(font, text), StrokeHeight(font)};
  const int span = kCell * BitmapScale(font);
  return {static_cast<int>(text.size()) * span, span};
}

TextPosition DrawText(Scene& scene, int x, int y, std::string_view text, unsigned colour) {
  const FontSettings& font = scene.state.font;
  if (IsStrokeFont(font.font)) {
    const int advance = DrawStrokeText(scene, x, y, text, colour);
    return {x + advance, y};
  }
  if (font.font != 0) {
    scene.Skip("text in an unknown font");
    return {x, y};
  }
  const int scale = BitmapScale(font);
  const int span = kCell * scale;
  // Direction 1 turns the glyphs and runs them upward; any other non-zero
  // direction turns them but runs them rightward, as the terminal does.
  const bool turned = font.direction != 0;
  const bool vertical = font.direction == 1;
  const int count = static_cast<int>(text.size());
  for (int i = 0; i < count; ++i) {
    const auto code = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
    // Horizontal cells run rightward from x; vertical ones upward, the
    // first at the bottom of the text's box.
    const int left = vertical ? x - span : x + i * span;
    const int top = vertical ? y + (count - 1 - i) * span : y;
    if (InView(scene, left, top, left + span - 1, top + span - 1))
      DrawGlyph(scene, left, top, code, scale, turned, colour);
  }
  // The text position moves right by the advance, vertical text too.
  return {x + count * span, y};
}

namespace family {

ReplayStatus Text(Scene& scene, const RipCommand& command) {
  std::uint32_t f[5] = {};
  ReplayStatus status;
  DrawState& state = scene.state;
  switch (command.text[1]) {
    case 'Y':
      // The terminal leaves out a "|Y" whose two reserved digits are not
      // both there, so a lenient reading takes each as a field of its own.
      status = command.reading == Reading::kLenient ? MixedFields(command, 2, {2, 2, 2, 1, 1}, f)
                                                    : LeadingFields(command, 2, f, 3);
      if (status.Ok()) {
        state.font.font = f[0];
        state.font.direction = f[1];
        state.font.size = f[2];
      }
      break;
    case '@':
      if (status = LeadingFields(command, 2, f, 2); status.Ok()) {
        // A y cut short leaves no text: the text starts only after a whole y.
        const std::string_view text =
            std::string_view(command.text).substr(std::min<std::size_t>(6, command.text.size()));
        MoveTextPosition(state, DrawText(scene, Coord(f[0]), Coord(f[1]), text, state.drawColour));
      }
      break;
    case 'T': {
      MoveTextPosition(state, DrawText(scene, state.textX, state.textY,
                                       std::string_view(command.text).substr(2), state.drawColour));
      break;
    }
    case 'm':
      if (status = LeadingFields(command, 2, f, 2); status.Ok()) {
        state.textX = Coord(f[0]);
        state.textY = Coord(f[1]);
      }
      break;
    case 'w':
      if (status = LeadingFields(command, 2, f, 4); status.Ok()) {
        state.textWindow = {std::min(Coord(f[0]), Coord(f[2])), std::min(Coord(f[1]), Coord(f[3])),
                            std::max(Coord(f[0]), Coord(f[2])), std::max(Coord(f[1]), Coord(f[3]))};
        // Then a digit for the wrap and one for the font, when they are
        // there.
        std::uint32_t digits[2] = {};
        for (std::size_t i = 0; i < 2; ++i) {
          const std::size_t at = 2 + 8 + i;
          if (command.text.size() <= at ||
              !MixedFields(
                   RipCommand{command.text.substr(at, 1), command.line, false, command.reading}, 0,
                   {1}, &digits[i])
                   .Ok())
            break;
        }
        state.textWindow.wrap = digits[0] != 0;
        state.textWindow.size = digits[1];
      }
      break;
    case '!':
      // A remark: the terminal shows its "!" and the character after it
      // as text in the text window.
      ShowRemark(scene, std::string_view(command.text).substr(1, 2));
      break;
    case 'e': {
      // The window's cells are cleared to colour 0, one column further right
      // than its last cell, as the terminal clears them.
      if (status = Fields(command, 2, f, 0); !status.Ok()) break;
      const TextWindow& window = state.textWindow;
      const int right = std::min((window.x1 + 1) * kCell, scene.surface.Width() - 1);
      const int bottom = std::min((window.y1 + 1) * kCell - 1, scene.surface.Height() - 1);
      for (int y = window.y0 * kCell; y <= bottom; ++y) {
        for (int xx = window.x0 * kCell; xx <= right; ++xx) scene.surface.WritePixel(xx, y, 0);
      }
      break;
    }
    case 'g':
      // The text window's cursor: nothing on the screen.
      status = LeadingFields(command, 2, f, 2);
      break;
    default:
      scene.Skip(std::string(command.text.substr(0, 2)));
      break;
  }
  return status;
}

}  // namespace family
}  // namespace mosslet::replay
