#pragma once
// The terminal's screen model: the drawing state that RIP commands set and
// later commands read, and the scene a replay or an encoder draws on.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics_surface.h"

namespace mosslet::terminal {

/// The screens a RIP file can be replayed on.
enum class ScreenMode : std::uint8_t {
  kEga350,  ///< 640 x 350, the default
  kVga200,  ///< 640 x 200 ("/M2")
  kVga480,  ///< 640 x 480 ("/M3")
};

/// Inclusive screen rectangle that drawing is relative to and clipped by.
struct Viewport {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
};

/// Line style ("|="): a predefined style or a user pattern, and a thickness.
struct LineStyle {
  static constexpr unsigned kUserStyle = 4;  ///< the style of the user pattern
  static constexpr unsigned kThick = 3;      ///< the thickness of thick lines

  unsigned style = 0;              ///< 0 solid, 1 dotted, 2 centre, 3 dashed, 4 user
  std::uint16_t pattern = 0xFFFF;  ///< bit pattern of the user style
  unsigned thickness = 1;          ///< 1 or 3

  /// The style's 16 pixels, bit 0 at a line's first end point.
  [[nodiscard]] std::uint16_t Bits() const {
    constexpr std::uint16_t kPredefined[] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};
    return style < 4 ? kPredefined[style] : pattern;
  }
};

/// Fill style ("|S", "|s"): pattern number, colour, and the user pattern.
struct FillStyle {
  static constexpr unsigned kEmptyPattern = 0;  ///< paints colour 0
  static constexpr unsigned kSolidPattern = 1;
  static constexpr unsigned kUserPattern = 12;  ///< chosen with "|s" alone

  unsigned pattern = 1;  ///< 0 empty (colour 0), 1 solid, 2..11 standard, 12 user
  std::uint8_t colour = 15;
  std::array<std::uint8_t, 8> user{};  ///< user pattern rows, bit 7 leftmost
};

/// Text font settings ("|Y").
struct FontSettings {
  unsigned font = 0;
  unsigned direction = 0;  ///< 0 horizontal, 1 vertical
  unsigned size = 1;
};

/// Text window ("|w") in character cells of 8 x 8 pixels, inclusive.
struct TextWindow {
  int x0 = 0;
  int y0 = 0;
  int x1 = 79;
  int y1 = 42;
  bool wrap = false;  ///< text past the right edge goes on on the next row
  unsigned size = 0;  ///< its font: 0 is 8 x 8, the others taller cells
  int column = 0;     ///< where its text goes on, in cells from its corner
  int row = 0;
};

/// What "|1C" copied: a block of colour indexes, row by row.
struct Clipboard {
  int width = 0;
  int height = 0;
  /// The rows that can ever show: at most the screen's height, and none
  /// for a block wider than the screen, which no paste draws.
  int rows = 0;
  std::vector<std::uint8_t> pixels;
};

/// Button style ("|1B"): how later "|1U" buttons look.
struct ButtonStyle {
  int width = 0;  ///< with `height`, when both are set, the size of every face
  int height = 0;
  std::uint32_t flags = 0;        ///< button type and effect bits
  std::uint32_t secondFlags = 0;  ///< label justification, hot-key highlight
  unsigned orientation = 2;       ///< label: 0 above, 1 left, 2 centre, 3 right, 4 beneath
  int bevel = 0;
  std::uint8_t labelColour = 15;
  std::uint8_t shadowColour = 0;
  std::uint8_t bright = 15;
  std::uint8_t dark = 8;
  std::uint8_t surface = 7;
  std::uint8_t corner = 7;
  std::uint8_t underline = 14;  ///< colour of the hot key's underline
};

/// State that drawing commands read and state commands set.
struct DrawState {
  std::uint8_t drawColour = 15;
  LineStyle line;
  FillStyle fill;
  unsigned writeMode = 0;  ///< 0 copy, 1 XOR (recorded; drawing uses copy)
  Viewport viewport;
  int textX = 0;  ///< where "|T" and text go on, relative to the viewport
  int textY = 0;
  FontSettings font;
  TextWindow textWindow;
  Clipboard clipboard;
  ButtonStyle button;
};

/// The screen, its palette and drawing state, and what a replay skipped.
struct Scene {
  explicit Scene(ScreenMode screenMode) : mode(screenMode) {}

  /// Counts a command that is not drawn, under `kind`.
  void Skip(std::string kind) {
    ++skipped[std::move(kind)];
    ++skippedTotal;
  }
  /// The whole screen as a viewport.
  [[nodiscard]] Viewport FullScreen() const {
    return {0, 0, surface.Width() - 1, surface.Height() - 1};
  }
  /// Sets palette entry `index` to the EGA value `value` (0..63).
  void SetEgaEntry(unsigned index, std::uint8_t value);

  /// Writes one pixel at viewport coordinates (x, y): moved by the
  /// viewport's origin, nothing outside the viewport or the screen.
  void PlotInView(int x, int y, unsigned colour) {
    const int sx = x + state.viewport.x0;
    const int sy = y + state.viewport.y0;
    if (sx < state.viewport.x0 || sx > state.viewport.x1 || sy < state.viewport.y0 ||
        sy > state.viewport.y1)
      return;
    surface.WritePixel(sx, sy, colour);
  }

  /// Draws a line between two points in viewport coordinates with the
  /// drawing colour, line style and thickness in force.
  void DrawLineInView(int x0, int y0, int x1, int y1);
  /// The same line one pixel wide, whatever the thickness in force.
  void DrawThinLine(int x0, int y0, int x1, int y1);

  /// Fills row y from xa to xb (either order, viewport coordinates) with the
  /// fill style in force, clipped to the viewport.
  void FillSpanInView(int y, int xa, int xb);
  /// Fills the rectangle with corners (x0, y0) and (x1, y1) (either order,
  /// viewport coordinates) with the fill style in force.
  void FillRectInView(int x0, int y0, int x1, int y1);

  ScreenMode mode;
  platform::GraphicsSurface surface;
  std::array<std::uint8_t, 16> egaPalette{};
  DrawState state;
  std::map<std::string, std::size_t> skipped;
  std::size_t skippedTotal = 0;
  /// A value out of its field's range fails the command instead of being
  /// read as the terminal reads it (set by the reading).
  bool strict = true;
  /// Where icon files are looked for, in order ("" is the current folder).
  std::vector<std::string> iconFolders;
  /// Icons read so far by upper-case file name; one not found has no size.
  std::map<std::string, Clipboard> icons;
  /// Icon names not found or not readable, with why.
  std::map<std::string, std::string> missingIcons;
  /// What a flood fill has painted, all clear between fills: kept so that a
  /// fill costs what it paints rather than a screen of marks.
  std::vector<std::uint8_t> fillMarks;
};

}  // namespace mosslet::terminal
