// Buttons: "|1B" sets the style, "|1U" draws a button with its effects and
// its label.

#include <algorithm>
#include <optional>
#include <string_view>

#include "replay/command_families.h"
#include "replay/font8x8.h"
#include "replay/icons.h"
#include "replay/stroke_text.h"
#include "replay/text_draw.h"
#include "terminal/clipboard.h"

namespace mosslet::replay::family {

namespace {

// Style flags.
constexpr std::uint32_t kClipboardButton = 1;
constexpr std::uint32_t kInvertable = 2;
constexpr std::uint32_t kChisel = 8;
constexpr std::uint32_t kRecess = 16;
constexpr std::uint32_t kLabelShadow = 32;
constexpr std::uint32_t kAutoStamp = 64;
constexpr std::uint32_t kIconButton = 128;
constexpr std::uint32_t kPlainButton = 256;
constexpr std::uint32_t kBevel = 512;
constexpr std::uint32_t kMouseButton = 1024;
constexpr std::uint32_t kUnderlineHotKey = 2048;
constexpr std::uint32_t kAdjustCentring = 8192;
constexpr std::uint32_t kSunken = 32768;

// Second flags.
constexpr std::uint32_t kHighlightHotKey = 2;
constexpr std::uint32_t kLeftJustify = 8;
constexpr std::uint32_t kRightJustify = 16;

/// Where a "|1U"'s texts start, after its fields and a reserved digit.
constexpr std::size_t kButtonTextsAt = 3 + 11 + 1;

enum Orientation : unsigned { kAbove = 0, kLeft = 1, kCentre = 2, kRight = 3, kBeneath = 4 };

/// The button's face: columns x0 to x1 - 1 and rows y0 to y1 - 1.
struct Face {
  int x0;
  int y0;
  int x1;
  int y1;
};

std::uint8_t Colour(std::uint32_t value) { return static_cast<std::uint8_t>(value & 15); }

// Runs are cut to the viewport first, so that a face or bevel far larger
// than the screen costs no more than the screen.
void HorizontalRun(Scene& scene, int xa, int xb, int y, unsigned colour) {
  const Viewport& view = scene.state.viewport;
  if (y < 0 || y > view.y1 - view.y0) return;
  xa = std::max(xa, -1);
  xb = std::min(xb, view.x1 - view.x0 + 1);
  for (int x = xa; x <= xb; ++x) scene.PlotInView(x, y, colour);
}
void VerticalRun(Scene& scene, int x, int ya, int yb, unsigned colour) {
  const Viewport& view = scene.state.viewport;
  if (x < 0 || x > view.x1 - view.x0) return;
  ya = std::max(ya, -1);
  yb = std::min(yb, view.y1 - view.y0 + 1);
  for (int y = ya; y <= yb; ++y) scene.PlotInView(x, y, colour);
}

/// A frame of `width` pixels around the face: lit above and to the left,
/// shaded below and to the right, the four mitres in the corner colour.
/// Each side is filled down to, not including, its last row, which is
/// drawn with its edge; in colour 0 the terminal leaves that edge out: the
/// top side's row along the face and the bottom side's outer row stay as
/// they were.
void DrawBevel(Scene& scene, const Face& f, int width, const ButtonStyle& style) {
  for (int i = 0; i < width; ++i) {
    const int top = f.y0 - width + i;
    const int bottom = f.y1 + i;
    const bool lastRow = i == width - 1;
    if (lastRow && style.bright == 0) {
      HorizontalRun(scene, f.x0 - width, f.x0 - 1, top, style.bright);
    } else {
      HorizontalRun(scene, f.x0 - width, f.x1 + width - 1 - i, top, style.bright);
    }
    HorizontalRun(scene, f.x1 + width - 1 - i, f.x1 + width - 1, top, style.dark);
    HorizontalRun(scene, f.x0 - width, f.x0 - 1 - i, bottom, style.bright);
    if (!lastRow || style.dark != 0)
      HorizontalRun(scene, f.x0 - 1 - i, f.x1 + width - 1, bottom, style.dark);
    VerticalRun(scene, f.x0 - width + i, f.y0, f.y1 - 1, style.bright);
    VerticalRun(scene, f.x1 + i, f.y0, f.y1 - 1, style.dark);
    scene.PlotInView(f.x0 - width + i, top, style.corner);
    scene.PlotInView(f.x1 + width - 1 - i, top, style.corner);
    scene.PlotInView(f.x0 - 1 - i, bottom, style.corner);
    scene.PlotInView(f.x1 + i, bottom, style.corner);
  }
}

/// A one-pixel frame on the rectangle (x0, y0)-(x1, y1): `topLeft` colours
/// its top row and left column, `bottomRight` the others, the four corner
/// pixels in the corner colour.
void DrawFrame(Scene& scene, int x0, int y0, int x1, int y1, unsigned topLeft, unsigned bottomRight,
               unsigned corner) {
  HorizontalRun(scene, x0, x1, y0, topLeft);
  VerticalRun(scene, x0, y0, y1, topLeft);
  HorizontalRun(scene, x0, x1, y1, bottomRight);
  VerticalRun(scene, x1, y0, y1, bottomRight);
  scene.PlotInView(x0, y0, corner);
  scene.PlotInView(x1, y0, corner);
  scene.PlotInView(x0, y1, corner);
  scene.PlotInView(x1, y1, corner);
}

/// How far the chisel's groove lies inside the face, by the face's height.
struct Inset {
  int x;
  int y;
};
Inset ChiselInset(int height) {
  if (height < 12) return {1, 1};
  if (height < 25) return {3, 2};
  if (height < 40) return {4, 3};
  if (height < 75) return {6, 5};
  if (height < 150) return {7, 5};
  if (height < 200) return {8, 6};
  if (height < 250) return {10, 7};
  if (height < 300) return {11, 8};
  return {13, 9};
}

/// The groove: an outer rectangle shaded above and lit below, and inside it
/// one lit above and shaded below.
void DrawChisel(Scene& scene, const Face& f, const ButtonStyle& style) {
  const Inset inset = ChiselInset(f.y1 - f.y0);
  const int x0 = f.x0 + inset.x;
  const int y0 = f.y0 + inset.y;
  const int x1 = f.x1 - 1 - inset.x;
  const int y1 = f.y1 - 1 - inset.y;
  HorizontalRun(scene, x0, x1, y1, style.bright);
  VerticalRun(scene, x1, y0, y1, style.bright);
  HorizontalRun(scene, x0, x1, y0, style.dark);
  VerticalRun(scene, x0, y0, y1, style.dark);
  HorizontalRun(scene, x0 + 1, x1 - 1, y1 - 1, style.dark);
  VerticalRun(scene, x1 - 1, y0 + 1, y1 - 1, style.dark);
  HorizontalRun(scene, x0 + 1, x1 - 1, y0 + 1, style.bright);
  VerticalRun(scene, x0 + 1, y0 + 1, y1 - 1, style.bright);
}

/// A letter of font 0 whose glyph reaches the cell's last row: g, j, p, q,
/// y and Q.
bool Descends(unsigned char c) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return letter && kFont8x8[c][7] != 0;
}

/// How far in from the bevel's edge a justified label starts or ends.
constexpr int kJustifyInset = 10;

/// Where the label's box starts for the orientation, around the face and
/// its bevel.
TextPosition LabelPosition(const Face& f, int bevel, const ButtonStyle& style, TextExtent size,
                           const FontSettings& font, std::string_view label) {
  const std::uint32_t flags = style.flags;
  // A label in the face, above or beneath it is centred across it, or set
  // a fixed way in from the bevel's left or right edge.
  int centreX = f.x0 + (f.x1 - f.x0 - size.advance) / 2;
  if ((style.secondFlags & kLeftJustify) != 0) {
    centreX = f.x0 - bevel + kJustifyInset;
  } else if ((style.secondFlags & kRightJustify) != 0) {
    centreX = f.x1 + bevel - kJustifyInset - size.advance;
  }
  int centreY = (f.y0 + f.y1 + 1) / 2 - size.height / 2;
  int above = f.y0 - bevel - 5 - size.height;
  int beside = centreY + 1;
  int beneath = f.y1 + bevel + 1;
  // Where an adjusting style sets a label below the line in the face, and
  // how far it lifts one beside it.
  std::optional<int> lifted;
  int adjust = 0;
  if (!IsStrokeFont(font.font)) {
    // Font 0's labels are set by the rows its capitals fill, 7 of each
    // glyph's 8; the halving rounds toward zero, as the terminal's does when
    // the label is taller than the face.
    const int scale = std::max(1, static_cast<int>(font.size));
    const int capitals = 7 * scale;
    // The halving is of the height with the bevel's rows, which matters
    // only where a taller label makes it round toward zero.
    centreY = f.y0 - bevel + (f.y1 - f.y0 + 2 * bevel - capitals) / 2;
    above = f.y0 - bevel - 6 - capitals;
    // Beside the face the terminal sets a label with a letter below the
    // line half a size step lower, and one of a style that underlines hot
    // keys (a mouse button's or not) a row higher.
    beside = centreY + 1;
    if (std::any_of(label.begin(), label.end(),
                    [](char c) { return Descends(static_cast<unsigned char>(c)); })) {
      beside += scale / 2;
      adjust = scale / 2;
      // Centred with its descent such a label is centred by its whole cells.
      lifted = f.y0 - bevel + (f.y1 - f.y0 + 2 * bevel - 8 * scale) / 2;
    }
    if ((flags & kUnderlineHotKey) != 0) --beside;
  } else {
    // A stroke label is set by the rows its capitals fill: centred on the
    // face, above it as in font 0, or beside it and, as in font 0, a row
    // lower unless the style underlines hot keys; some fonts set their
    // capitals a row lower still. The position is the capitals' top.
    const int rows = StrokeCapRows(font);
    const int drop = StrokeLabelDrop(font);
    centreY = f.y0 - bevel + (f.y1 - f.y0 + 2 * bevel - rows) / 2 + drop;
    // The halving rounds toward zero, whether the label is shorter than
    // the face or taller.
    beside = f.y0 + (f.y1 - f.y0 - rows) / 2 + drop;
    if ((flags & kUnderlineHotKey) == 0) ++beside;
    above = f.y0 - bevel - 6 - rows + drop;
    beneath += drop;
    // Beside the face a label with a letter below the line is half the
    // font's descent lower (as deep as its lower-case letters reach).
    if (std::any_of(label.begin(), label.end(), [&font](char c) {
          return StrokeDescent(font, static_cast<unsigned char>(c)) > 0;
        })) {
      int descent = 0;
      for (const char c : std::string_view("gjpqy"))
        descent = std::max(descent, StrokeDescent(font, static_cast<unsigned char>(c)));
      beside += StrokeScaled(font, descent) / 2;
      adjust = StrokeHalfScaled(font, descent);
      lifted =
          f.y0 - bevel + (f.y1 - f.y0 + 2 * bevel - rows - StrokeScaled(font, descent)) / 2 + drop;
    }
  }
  // A style that adjusts the centring lifts such a label in the face by
  // centring it with its descent, and one beside it by half the descent.
  if ((flags & kAdjustCentring) != 0 && lifted) {
    centreY = *lifted;
    beside -= adjust;
  }
  switch (style.orientation) {
    case kAbove:
      return {centreX, above};
    case kLeft:
      return {f.x0 - bevel - 8 - size.advance, beside};
    case kRight:
      return {f.x1 + bevel + 7, beside};
    case kBeneath:
      return {centreX, beneath};
    default:
      return {centreX, centreY};
  }
}

/// A label's box as the terminal measures it to set the label: a stroke
/// font's width is its glyphs' advances scaled together.
TextExtent LabelExtent(const FontSettings& font, std::string_view text) {
  TextExtent extent = MeasureText(font, text);
  if (IsStrokeFont(font.font)) extent.advance = StrokeTextWidth(font, text);
  return extent;
}

/// Where the hot key first stands in the label, a letter in either case;
/// npos when it is not there or there is none.
std::size_t HotKeyPlace(std::string_view label, std::uint32_t hotKey) {
  if (hotKey == 0) return std::string_view::npos;
  for (std::size_t i = 0; i < label.size(); ++i) {
    const auto c = static_cast<unsigned char>(label[i]);
    if (c == hotKey || (c >= 'a' && c <= 'z' && c - 32u == hotKey) ||
        (c >= 'A' && c <= 'Z' && c + 32u == hotKey))
      return i;
  }
  return std::string_view::npos;
}

/// The label, its shadow first when the style asks for one, and the line
/// under the hot key's first place in it. A selected button's line and its
/// shadow are inverted, its label invertable or not.
void DrawLabel(Scene& scene, const ButtonStyle& style, TextPosition at, std::string_view label,
               std::uint32_t hotKey, bool selected) {
  const FontSettings& font = scene.state.font;
  const bool shadow = (style.flags & kLabelShadow) != 0;
  const std::size_t hotPlace = HotKeyPlace(label, hotKey);
  // Only a mouse button has a hot key to underline.
  const std::uint32_t underlined = kMouseButton | kUnderlineHotKey;
  const bool underlining = (style.flags & underlined) == underlined;
  auto underline = [&](int dx, int dy, unsigned colour) {
    if (!underlining || hotPlace == std::string_view::npos) return;
    const TextExtent before = LabelExtent(font, label.substr(0, hotPlace));
    const int left = at.x + before.advance + dx;
    if (IsStrokeFont(font.font)) {
      // Two rows under the capitals' box, or under the key's glyph where it
      // reaches lower.
      const auto key = static_cast<unsigned char>(label[hotPlace]);
      const TextExtent glyph = MeasureText(font, label.substr(hotPlace, 1));
      const int row = at.y + StrokeCapTop(font) + StrokeCapRows(font) + 2 - StrokeLabelDrop(font) +
                      StrokeScaled(font, StrokeDescent(font, key));
      HorizontalRun(scene, left, left + glyph.advance - 2, row + dy, colour);
      return;
    }
    // In font 0 the line is 7 pixels a size step, 2 rows under the
    // capitals, a step lower under a letter that reaches the cell's last
    // row (g, j, p, q, y, Q).
    const int scale = std::max(1, static_cast<int>(font.size));
    const int rows = Descends(static_cast<unsigned char>(label[hotPlace])) ? 8 : 7;
    HorizontalRun(scene, left, left + 7 * scale - 1, at.y + rows * scale + 2 + dy, colour);
  };
  // A font-0 label that starts left of the viewport is left out whole,
  // its shadow too; the hot key's lines are still drawn.
  const bool text = IsStrokeFont(font.font) || at.x >= 0;
  if (shadow) {
    if (text) (void)DrawText(scene, at.x + 1, at.y + 1, label, style.shadowColour);
    underline(1, 1, selected ? scene.state.button.shadowColour ^ 15u : style.shadowColour);
  }
  if (text) {
    // A highlighted hot key is drawn in the underline's colour, in its turn
    // among the label's letters; it is inverted with the label, not the
    // line.
    if ((style.secondFlags & kHighlightHotKey) != 0 && hotPlace != std::string_view::npos) {
      const bool labelKept = selected && (style.flags & kInvertable) == 0;
      const unsigned highlight = style.underline ^ (labelKept ? 15u : 0u);
      // The key starts where the terminal measures the label up to it, the
      // rest where the key's own advance leaves the pen.
      const int key = at.x + LabelExtent(font, label.substr(0, hotPlace)).advance;
      (void)DrawText(scene, at.x, at.y, label.substr(0, hotPlace), style.labelColour);
      const TextPosition rest = DrawText(scene, key, at.y, label.substr(hotPlace, 1), highlight);
      (void)DrawText(scene, rest.x, at.y, label.substr(hotPlace + 1), style.labelColour);
    } else {
      (void)DrawText(scene, at.x, at.y, label, style.labelColour);
    }
  }
  underline(0, 0, style.underline);
}

/// Draws a button whose face is `picture` (the clipboard or an icon) when
/// there is one, else a plain face; a selected button's picture is shown
/// inverted, as its colours are.
void DrawButton(Scene& scene, const ButtonStyle& style, Face f, std::string_view label,
                std::uint32_t hotKey, const replay::Clipboard* picture, bool selected) {
  if (picture != nullptr) {
    const replay::Clipboard& clip = *picture;
    if (clip.pixels.empty()) return;
    f.x1 = f.x0 + clip.width;
    f.y1 = f.y0 + clip.height;
    for (int y = 0; y < clip.rows; ++y) {
      for (int x = 0; x < clip.width; ++x)
        scene.PlotInView(
            f.x0 + x, f.y0 + y,
            clip.pixels[static_cast<std::size_t>(y) * clip.width + x] ^ (selected ? 15u : 0u));
    }
  } else {
    const int bottom = std::min(f.y1 - 1, scene.state.viewport.y1 - scene.state.viewport.y0);
    for (int y = f.y0; y <= bottom; ++y) HorizontalRun(scene, f.x0, f.x1 - 1, y, style.surface);
  }
  const int bevel = (style.flags & kBevel) != 0 ? style.bevel : 0;
  if (bevel > 0) DrawBevel(scene, f, bevel, style);
  if ((style.flags & kSunken) != 0)
    DrawFrame(scene, f.x0, f.y0, f.x1 - 1, f.y1 - 1, style.dark, style.bright, style.corner);
  // A bevel of size 0 is drawn 2 pixels wide, its inner one over the
  // face's edge and a sunken frame; labels and effects are set as for no bevel.
  if ((style.flags & kBevel) != 0 && style.bevel == 0)
    DrawBevel(scene, Face{f.x0 + 1, f.y0 + 1, f.x1 - 1, f.y1 - 1}, 2, style);
  if ((style.flags & kRecess) != 0) {
    DrawFrame(scene, f.x0 - bevel - 1, f.y0 - bevel - 1, f.x1 + bevel, f.y1 + bevel, 0, 0, 0);
    // The outer frame's top and bottom rows are edges too: the terminal
    // leaves one out in colour 0, its end pixels aside. The frame belongs
    // to the surroundings: a selected button's keeps the style's colours.
    const ButtonStyle& frame = scene.state.button;
    const int x0 = f.x0 - bevel - 2;
    const int y0 = f.y0 - bevel - 2;
    const int x1 = f.x1 + bevel + 1;
    const int y1 = f.y1 + bevel + 1;
    if (frame.dark != 0) HorizontalRun(scene, x0, x1, y0, frame.dark);
    VerticalRun(scene, x0, y0, y1, frame.dark);
    if (frame.bright != 0) HorizontalRun(scene, x0, x1, y1, frame.bright);
    VerticalRun(scene, x1, y0, y1, frame.bright);
    for (const int x : {x0, x1}) {
      for (const int y : {y0, y1}) scene.PlotInView(x, y, frame.corner);
    }
  }
  if ((style.flags & kChisel) != 0) DrawChisel(scene, f, style);
  // An auto-stamped button's face and bevel, before its label, become the
  // clipboard.
  if ((style.flags & kAutoStamp) != 0)
    terminal::CopyBlock(scene, f.x0 - bevel, f.y0 - bevel, f.x1 + bevel - 1, f.y1 + bevel - 1);
  if (label.empty()) return;
  // Labels read across whatever the text direction; it is kept for later
  // text.
  const unsigned direction = scene.state.font.direction;
  scene.state.font.direction = 0;
  const TextExtent size = LabelExtent(scene.state.font, label);
  TextPosition at = LabelPosition(f, bevel, style, size, scene.state.font, label);
  // A recess moves a label beside the face 2 pixels further out and one
  // beneath it 4 lower; one above it stays.
  if ((style.flags & kRecess) != 0) {
    if (style.orientation == kLeft) at.x -= 2;
    if (style.orientation == kRight) at.x += 2;
    if (style.orientation == kBeneath) at.y += 4;
    // There a justified label moves 2 pixels left, whichever way it is set.
    const bool across = style.orientation != kLeft && style.orientation != kRight;
    if (across && (style.secondFlags & (kLeftJustify | kRightJustify)) != 0) at.x -= 2;
  }
  // A label's box starts at its capitals' top, where text at a point
  // starts above them.
  if (IsStrokeFont(scene.state.font.font)) at.y -= StrokeCapTop(scene.state.font);
  // The terminal sets a clipboard or auto-stamped button's label one row
  // lower when, in font 0, a letter of it goes below the line; an icon
  // button's it does not.
  if ((style.flags & (kClipboardButton | kAutoStamp)) != 0 &&
      (IsStrokeFont(scene.state.font.font) || std::any_of(label.begin(), label.end(), [](char c) {
         return Descends(static_cast<unsigned char>(c));
       })))
    ++at.y;
  DrawLabel(scene, style, at, label, hotKey, selected);
  scene.state.font.direction = direction;
}

/// Whether a "|1U" draws its button selected: an odd flags digit. A button
/// without the digit, or with a character there that is no digit, is not.
bool Selected(const RipCommand& command) {
  constexpr std::size_t kFlagsAt = kButtonTextsAt - 2;
  if (command.text.size() <= kFlagsAt) return false;
  std::uint32_t flags = 0;
  const RipCommand digit{command.text.substr(kFlagsAt, 1), command.line, false, command.reading};
  return MixedFields(digit, 0, {1}, &flags).Ok() && (flags & 1) != 0;
}

/// The label of a "|1U" text: "icon<>label<>host command".
std::string_view Label(std::string_view texts) {
  const std::size_t first = texts.find("<>");
  if (first == std::string_view::npos) return {};
  const std::string_view rest = texts.substr(first + 2);
  return rest.substr(0, rest.find("<>"));
}

}  // namespace

ReplayStatus Buttons(Scene& scene, const RipCommand& command) {
  ReplayStatus status;
  if (command.text[2] == 'B') {
    // Width, height, orientation (2 digits), flags (4), then ten 2-digit
    // fields: bevel, label, shadow, bright, dark, surface, group, second
    // flags, underline and corner colours.
    std::uint32_t head[3] = {};
    std::uint32_t flags[1] = {};
    std::uint32_t tail[10] = {};
    if (status = LeadingFields(command, 3, head, 3); !status.Ok()) return status;
    const RipCommand rest{command.text.substr(std::min<std::size_t>(command.text.size(), 9)),
                          command.line, command.endsAtEndOfFile};
    if (status = ReadFields(RipCommand{rest.text.substr(0, 4), rest.line, rest.endsAtEndOfFile}, 0,
                            4, flags, 1);
        !status.Ok())
      return status;
    if (status = LeadingFields(command, 13, tail, 10); !status.Ok()) return status;
    ButtonStyle& style = scene.state.button;
    style.width = Coord(head[0]);
    style.height = Coord(head[1]);
    style.orientation = head[2];
    style.flags = flags[0];
    style.bevel = static_cast<int>(std::min<std::uint32_t>(tail[0], 1295));
    style.labelColour = Colour(tail[1]);
    style.shadowColour = Colour(tail[2]);
    style.bright = Colour(tail[3]);
    style.dark = Colour(tail[4]);
    style.surface = Colour(tail[5]);
    style.secondFlags = tail[7];
    style.underline = Colour(tail[8]);
    style.corner = Colour(tail[9]);
    return status;
  }
  // "|1U": corners, hot key (2 digits), flags (1), a reserved digit, texts.
  std::uint32_t f[5] = {};
  if (status = LeadingFields(command, 3, f, 5); !status.Ok()) return status;
  const std::uint32_t type =
      scene.state.button.flags & (kClipboardButton | kIconButton | kPlainButton);
  if (type == 0) {
    scene.Skip("|1U without a button type");
    return status;
  }
  const std::string_view texts =
      std::string_view(command.text)
          .substr(std::min<std::size_t>(command.text.size(), kButtonTextsAt));
  // An icon button's face is its icon, from the file the first text names.
  const replay::Clipboard* picture =
      (type & kClipboardButton) != 0 ? &scene.state.clipboard : nullptr;
  if (type == kIconButton) {
    picture = LoadIcon(scene, texts.substr(0, texts.find("<>")));
    if (picture == nullptr) {
      scene.Skip("|1U icon");
      return status;
    }
  }
  Face face{std::min(Coord(f[0]), Coord(f[2])), std::min(Coord(f[1]), Coord(f[3])),
            std::max(Coord(f[0]), Coord(f[2])), std::max(Coord(f[1]), Coord(f[3]))};
  ButtonStyle style = scene.state.button;
  // A button drawn selected (an odd flags digit) takes the inverse of each
  // of its colours, and the rules of colour 0 with them; its label's and
  // the label's shadow only when the style makes it invertable.
  const bool selected = Selected(command);
  if (selected) {
    for (std::uint8_t* colour :
         {&style.bright, &style.dark, &style.surface, &style.corner, &style.underline})
      *colour ^= 15;
    if ((style.flags & kInvertable) != 0) {
      for (std::uint8_t* colour : {&style.labelColour, &style.shadowColour}) *colour ^= 15;
    }
  }
  // A clipboard or icon button's face is its picture's size at its first
  // corner.
  if (picture != nullptr) face = {Coord(f[0]), Coord(f[1]), 0, 0};
  if (style.width > 0 && style.height > 0) {
    face = {Coord(f[0]), Coord(f[1]), Coord(f[0]) + style.width, Coord(f[1]) + style.height};
  }
  DrawButton(scene, style, face, Label(texts), f[4], picture, selected);
  return status;
}

}  // namespace mosslet::replay::family
