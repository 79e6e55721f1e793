// Text in the stroke fonts 1 to 10, drawn with Hershey faces scaled to the
// terminal's own character height and advance (close, not its exact shapes).

#include "replay/stroke_text.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "replay/stroke_fonts.h"

namespace mosslet::replay {

namespace {

/// How a face sits at size 4, where the terminal draws its fonts at their
/// own size: pixels per Hershey unit across and down, and how far below the
/// text's y the capitals' tops are.
struct FaceMetrics {
  double across;
  double down;
  int capTop;
};

// Measured on the terminal's "H" at size 4: advance, cap height and top.
constexpr std::array<FaceMetrics, 10> kMetrics = {{
    {22.0 / 24, 1.0, 10},        // 1 triplex
    {6.5 / 22, 6.0 / 21, 3},     // 2 small
    {19.0 / 22, 1.0, 11},        // 3 sans-serif
    {22.0 / 24, 1.0, 11},        // 4 gothic
    {22.0 / 24, 1.0, 16},        // 5 script
    {18.0 / 22, 1.0, 14},        // 6 simplex
    {28.0 / 24, 1.0, 10},        // 7 triplex script
    {25.0 / 22, 1.0, 14},        // 8 complex
    {33.0 / 22, 2.0, 13},        // 9 european
    {30.0 / 22, 35.0 / 21, 20},  // 10 bold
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

constexpr int kHersheyCapTop = -12;  // the capitals' top in Hershey units

double SizeFactor(unsigned size) {
  const auto& factor = kSizeFactor[size <= 10 ? size : 10];
  return static_cast<double>(factor[0]) / factor[1];
}

const char* Glyph(unsigned font, unsigned char code) {
  if (code < 32 || code > 126) code = '?';
  return kStrokeFaces[font - 1][code - 32];
}

void Line(Scene& scene, int x0, int y0, int x1, int y1, unsigned colour) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    scene.PlotInView(x0, y0, colour);
    if (x0 == x1 && y0 == y1) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

}  // namespace

bool IsStrokeFont(unsigned font) { return font >= 1 && font <= 10; }

int StrokeAdvance(const FontSettings& font, std::string_view text) {
  const FaceMetrics& metrics = kMetrics[font.font - 1];
  const double scale = SizeFactor(font.size) * metrics.across;
  double advance = 0;
  for (const char c : text) {
    const char* glyph = Glyph(font.font, static_cast<unsigned char>(c));
    advance += (glyph[1] - glyph[0]) * scale;
  }
  return static_cast<int>(std::lround(advance));
}

int StrokeHeight(const FontSettings& font) {
  const FaceMetrics& metrics = kMetrics[font.font - 1];
  return static_cast<int>(std::lround(SizeFactor(font.size) * (21 * metrics.down + 2)));
}

int StrokeCapTop(const FontSettings& font) {
  return static_cast<int>(std::lround(SizeFactor(font.size) * kMetrics[font.font - 1].capTop));
}

int DrawStrokeText(Scene& scene, int x, int y, std::string_view text, unsigned colour) {
  const FontSettings& font = scene.state.font;
  const FaceMetrics& metrics = kMetrics[font.font - 1];
  const double factor = SizeFactor(font.size);
  const double across = factor * metrics.across;
  const double down = factor * metrics.down;
  const double top = factor * metrics.capTop;
  const bool vertical = font.direction != 0;
  // Vertical text reads upward and ends at y: it starts a whole advance
  // below.
  const double start = vertical ? StrokeAdvance(font, text) : 0;
  double pen = 0;  // along the line, from (x, y)
  for (const char c : text) {
    const char* glyph = Glyph(font.font, static_cast<unsigned char>(c));
    const int left = glyph[0] - 'R';
    const int right = glyph[1] - 'R';
    bool penDown = false;
    int lastX = 0;
    int lastY = 0;
    for (const char* p = glyph + 2; p[0] != '\0' && p[1] != '\0'; p += 2) {
      if (p[0] == ' ' && p[1] == 'R') {
        penDown = false;
        continue;
      }
      const double along = pen + (p[0] - 'R' - left) * across;
      const double acrossLine = top + (p[1] - 'R' - kHersheyCapTop) * down;
      // Vertical text is the horizontal line turned a quarter left.
      const int px = static_cast<int>(std::lround(vertical ? x + acrossLine : x + along));
      const int py = static_cast<int>(std::lround(vertical ? y + start - along : y + acrossLine));
      if (penDown) Line(scene, lastX, lastY, px, py, colour);
      penDown = true;
      lastX = px;
      lastY = py;
    }
    pen += (right - left) * across;
  }
  return static_cast<int>(std::lround(pen));
}

}  // namespace mosslet::replay
