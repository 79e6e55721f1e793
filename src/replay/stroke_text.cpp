// Text in the stroke fonts 1 to 10. The terminal scales each glyph's points
// and advance by the size's factor, rounding toward zero from the pen and
// the baseline, and joins them with its own lines.

#include "replay/stroke_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "replay/stroke_fonts.h"

namespace mosslet::replay {

namespace {

/// Where a label's box sits in each font at size 4: how far below the text's
/// y its capitals' tops are, how many rows it takes across the line, and
/// whether the terminal sets the label's capitals a row below its box.
struct LabelMetrics {
  int capTop;
  double rows;  ///< the capitals' rows; the box takes two more
  int drop;
};

constexpr std::array<LabelMetrics, 10> kLabel = {{
    {10, 21, 0},  // 1 triplex
    {3, 6, 0},    // 2 small
    {11, 21, 0},  // 3 sans-serif
    {11, 21, 0},  // 4 gothic
    {16, 21, 0},  // 5 script
    {14, 21, 0},  // 6 simplex
    {10, 21, 1},  // 7 triplex script
    {14, 21, 1},  // 8 complex
    {13, 42, 1},  // 9 european
    {20, 35, 1},  // 10 bold
}};

/// The terminal's size factors: sizes 1 to 10 as fractions of size 4.
constexpr std::array<std::array<int, 2>, 11> kSizeFactor = {{
    {1, 1},
    {3, 5},
    {2, 3},
    {3, 4},
    {1, 1},
    {4, 3},
    {5, 3},
    {2, 1},
    {5, 2},
    {3, 1},
    {4, 1},
}};

constexpr int kCoordinateBase = '@';

const std::array<int, 2>& SizeFactor(unsigned size) { return kSizeFactor[size <= 10 ? size : 10]; }

double Fraction(const std::array<int, 2>& factor) {
  return static_cast<double>(factor[0]) / factor[1];
}

/// Scales a length by the size's factor, toward zero as the terminal does.
int Scaled(int value, const std::array<int, 2>& factor) { return value * factor[0] / factor[1]; }

const char* Glyph(unsigned font, unsigned char code) {
  if (code < 32) code = '?';
  return kStrokeFaces[font - 1].glyphs[code - 32];
}

int GlyphAdvance(const char* glyph) { return glyph[0] - kCoordinateBase; }

/// A line as the terminal draws it: from its upper end (the first on one
/// row), each step to the pixel nearest the line, one exactly between going
/// the lower end's way; each pixel clipped on its own.
void Line(Scene& scene, int x0, int y0, int x1, int y1, unsigned colour) {
  if (y1 < y0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const int dx = x1 - x0;
  const int dy = y1 - y0;
  const bool xMajor = std::abs(dx) >= dy;
  const int steps = xMajor ? std::abs(dx) : dy;
  const int minorDelta = xMajor ? dy : dx;
  const int minorSign = minorDelta < 0 ? -1 : 1;
  const int along = dx < 0 ? -1 : 1;
  for (int i = 0; i <= steps; ++i) {
    const int minor =
        steps == 0 ? 0 : minorSign * ((2 * i * std::abs(minorDelta) + steps) / (2 * steps));
    if (xMajor)
      scene.PlotInView(x0 + along * i, y0 + minor, colour);
    else
      scene.PlotInView(x0 + minor, y0 + i, colour);
  }
}

}  // namespace

bool IsStrokeFont(unsigned font) { return font >= 1 && font <= 10; }

int StrokeAdvance(const FontSettings& font, std::string_view text) {
  const auto& factor = SizeFactor(font.size);
  int advance = 0;
  for (const char c : text)
    advance += Scaled(GlyphAdvance(Glyph(font.font, static_cast<unsigned char>(c))), factor);
  return advance;
}

int StrokeTextWidth(const FontSettings& font, std::string_view text) {
  int units = 0;
  for (const char c : text) units += GlyphAdvance(Glyph(font.font, static_cast<unsigned char>(c)));
  return Scaled(units, SizeFactor(font.size));
}

int StrokeDescent(const FontSettings& font, unsigned char code) {
  const char* glyph = Glyph(font.font, code);
  int lowest = 0;
  for (const char* p = glyph + 1; p[0] != '\0'; ++p) {
    if (*p == ' ') continue;
    if (p[1] == '\0') break;
    lowest = std::min(lowest, p[1] - kCoordinateBase);
    ++p;
  }
  return -lowest;
}

int StrokeScaled(const FontSettings& font, int units) {
  return Scaled(units, SizeFactor(font.size));
}

int StrokeHalfScaled(const FontSettings& font, int units) {
  const auto& factor = SizeFactor(font.size);
  return (units * factor[0] + factor[1] - 1) / (2 * factor[1]);
}

int StrokeBaseline(const FontSettings& font) {
  return Scaled(kStrokeFaces[font.font - 1].baseline, SizeFactor(font.size));
}

int StrokeHeight(const FontSettings& font) {
  return static_cast<int>(
      std::lround(Fraction(SizeFactor(font.size)) * (kLabel[font.font - 1].rows + 2)));
}

int StrokeCapTop(const FontSettings& font) {
  const auto& factor = SizeFactor(font.size);
  const int baseline = kStrokeFaces[font.font - 1].baseline;
  return Scaled(baseline, factor) - Scaled(baseline - kLabel[font.font - 1].capTop, factor);
}

int StrokeCapRows(const FontSettings& font) {
  const int baseline = kStrokeFaces[font.font - 1].baseline;
  return Scaled(baseline - kLabel[font.font - 1].capTop, SizeFactor(font.size)) + 1;
}

int StrokeLabelDrop(const FontSettings& font) { return kLabel[font.font - 1].drop; }

int DrawStrokeText(Scene& scene, int x, int y, std::string_view text, unsigned colour) {
  const FontSettings& font = scene.state.font;
  const auto& factor = SizeFactor(font.size);
  const int baseline = Scaled(kStrokeFaces[font.font - 1].baseline, factor);
  const bool vertical = font.direction != 0;
  // Vertical text is the horizontal line turned a quarter left: it reads
  // upward and ends at y, so it starts a whole advance below.
  const int start = vertical ? StrokeAdvance(font, text) : 0;
  int pen = 0;  // along the line, from (x, y)
  for (const char c : text) {
    const char* glyph = Glyph(font.font, static_cast<unsigned char>(c));
    bool penDown = false;
    int lastX = 0;
    int lastY = 0;
    for (const char* p = glyph + 1; p[0] != '\0' && (p[0] == ' ' || p[1] != '\0');) {
      if (*p == ' ') {
        penDown = false;
        ++p;
        continue;
      }
      const int along = pen + Scaled(p[0] - kCoordinateBase, factor);
      const int down = baseline - Scaled(p[1] - kCoordinateBase, factor);
      p += 2;
      const int px = vertical ? x + down : x + along;
      const int py = vertical ? y + start - along : y + down;
      if (penDown)
        Line(scene, lastX, lastY, px, py, colour);
      else if (*p == ' ' || *p == '\0')
        scene.PlotInView(px, py, colour);  // a path of one point is a dot
      penDown = true;
      lastX = px;
      lastY = py;
    }
    pen += Scaled(GlyphAdvance(glyph), factor);
  }
  return pen;
}

}  // namespace mosslet::replay
