// Fill patterns, bars and flood fill.

#include "terminal/fills.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace mosslet::terminal {

namespace {

/// Rows of the standard fill patterns 2..11 as the terminal shows them; bit 7
/// is the column x mod 8 = 0, row y mod 8 of the screen.
constexpr std::uint8_t kStandardPatterns[10][8] = {
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // 2 lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // 3 light slashes
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // 4 heavy slashes
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // 5 heavy backslashes
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // 6 light backslashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // 7 hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // 8 cross-hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // 9 interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // 10 wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // 11 close dots
};

/// The fill style's pattern row for screen row y, bit 7 at the column
/// x mod 8 = 0: the empty pattern's rows are 0x00, the solid one's 0xFF.
unsigned PatternRow(const FillStyle& fill, int y) {
  if (fill.pattern == FillStyle::kEmptyPattern) return 0x00;
  if (fill.pattern == FillStyle::kSolidPattern) return 0xFF;
  return fill.pattern == FillStyle::kUserPattern ? fill.user[y & 7]
                                                 : kStandardPatterns[fill.pattern - 2][y & 7];
}

/// The colour the fill style in force paints at screen pixel (x, y).
/// Patterns are anchored to the screen and opaque: 0-bits paint colour 0.
unsigned FillColourAt(const FillStyle& fill, int x, int y) {
  return ((PatternRow(fill, y) >> (7 - (x & 7))) & 1) != 0 ? fill.colour : 0;
}

}  // namespace

void Scene::FillSpanInView(int y, int xa, int xb) {
  if (xa > xb) std::swap(xa, xb);
  const Viewport& view = state.viewport;
  const int sy = y + view.y0;
  if (sy < view.y0 || sy > view.y1) return;
  const int left = std::max(xa + view.x0, view.x0);
  const int right = std::min(xb + view.x0, view.x1);
  if (left > right) return;
  std::uint8_t* row = surface.Row(sy);
  for (int x = left; x <= right; ++x)
    row[x] = static_cast<std::uint8_t>(FillColourAt(state.fill, x, sy));
}

void Scene::FillRectInView(int x0, int y0, int x1, int y1) {
  if (y0 > y1) std::swap(y0, y1);
  for (int y = y0; y <= y1; ++y) FillSpanInView(y, x0, x1);
}

/// Flood fill as the terminal does it, span by span from the seed (viewport
/// coordinates). A span runs from its seed along the row over pixels not
/// painted yet, up to the border colour (or a solid fill's own colour, but 0)
/// or the viewport's edge. The rows above and below are entered only at
/// pixels not painted yet that are neither the border colour nor, on a row
/// where the pattern paints something other than colour 0, already the colour
/// the fill would paint there: so pixels of the fill colour stop a solid fill
/// as the border does, and a pattern fill does not go up a channel where its
/// pattern paints colour 0 over colour 0. A fill in colour 0 never turns
/// back: it goes on only the way it came from its seed's row, and leaves the
/// pockets it would have to turn into. A lone pixel at the viewport's left
/// or right edge is not entered from the row beside it either, unless that
/// row's span is the same lone pixel at the right edge. A seed on the border
/// colour fills nothing.
void FloodFill(Scene& scene, int seedX, int seedY, unsigned border) {
  const Viewport& view = scene.state.viewport;
  const int width = view.x1 - view.x0 + 1;
  const int height = view.y1 - view.y0 + 1;
  if (seedX < 0 || seedY < 0 || seedX >= width || seedY >= height) return;
  auto pixel = [&](int x, int y) { return scene.surface.ReadPixel(x + view.x0, y + view.y0); };
  std::vector<std::uint8_t> painted(static_cast<std::size_t>(width) * height, 0);
  const FillStyle& fill = scene.state.fill;
  // Whether a span may take (x, y): a solid fill's stops at its own colour.
  auto spans = [&](int x, int y) {
    if (painted[static_cast<std::size_t>(y) * width + x] != 0) return false;
    const unsigned here = pixel(x, y);
    return here != border &&
           (fill.pattern != FillStyle::kSolidPattern || fill.colour == 0 || here != fill.colour);
  };
  // Whether the fill paints only colour 0 along a row, so that what it has
  // painted there cannot be told from what it has not.
  auto blind = [&](int y) { return PatternRow(fill, y + view.y0) == 0 || fill.colour == 0; };
  // Whether the fill goes on from the row beside into (x, y).
  auto enters = [&](int x, int y) {
    if (painted[static_cast<std::size_t>(y) * width + x] != 0) return false;
    const unsigned here = pixel(x, y);
    if (here == border) return false;
    return blind(y) || here != FillColourAt(fill, x + view.x0, y + view.y0);
  };
  if (pixel(seedX, seedY) == border) return;
  struct Seed {
    int x;
    int y;
    int down;  ///< the way the fill came: 1 down, -1 up, 0 from the seed
  };
  std::vector<Seed> todo{{seedX, seedY, 0}};
  while (!todo.empty()) {
    const auto [x, y, down] = todo.back();
    todo.pop_back();
    // A seed painted since it was found belongs to a span already done.
    if (painted[static_cast<std::size_t>(y) * width + x] != 0) continue;
    int left = x;
    while (left > 0 && spans(left - 1, y)) --left;
    int right = x;
    while (right < width - 1 && spans(right + 1, y)) ++right;
    scene.FillSpanInView(y, left, right);
    std::fill_n(painted.begin() + static_cast<std::ptrdiff_t>(y) * width + left, right - left + 1,
                1);
    for (const int way : {-1, 1}) {
      const int row = y + way;
      if (row < 0 || row >= height) continue;
      // A fill in colour 0 never turns back.
      if (way == -down && fill.colour == 0) continue;
      for (int at = left; at <= right; ++at) {
        if (!enters(at, row)) continue;
        const int start = at;
        while (at < right && enters(at + 1, row)) ++at;
        // How far the run goes beyond this span decides whether it is lone.
        const bool lone = (start == 0 || !enters(start - 1, row)) &&
                          (at == width - 1 || !enters(at + 1, row)) && start == at;
        if (lone && start == 0) continue;
        if (lone && start == width - 1 && left != right) continue;
        todo.push_back({start, row, way});
      }
    }
  }
}

}  // namespace mosslet::terminal
