// Fill style, bars and flood fill.

#include <algorithm>
#include <utility>
#include <vector>

#include "replay/command_families.h"

namespace mosslet::replay {

namespace {

constexpr unsigned kEmptyPattern = 0;
constexpr unsigned kSolidPattern = 1;
constexpr unsigned kUserPattern = 12;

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
  const unsigned pattern = state.fill.pattern;
  if (pattern == kEmptyPattern || pattern == kSolidPattern) {
    std::fill(row + left, row + right + 1, pattern == kSolidPattern ? state.fill.colour : 0);
    return;
  }
  // Patterns are anchored to the screen and opaque: 0-bits paint colour 0.
  const unsigned bits =
      pattern == kUserPattern ? state.fill.user[sy & 7] : kStandardPatterns[pattern - 2][sy & 7];
  for (int x = left; x <= right; ++x)
    row[x] = ((bits >> (7 - (x & 7))) & 1) != 0 ? state.fill.colour : 0;
}

void Scene::FillRectInView(int x0, int y0, int x1, int y1) {
  if (y0 > y1) std::swap(y0, y1);
  for (int y = y0; y <= y1; ++y) FillSpanInView(y, x0, x1);
}

namespace family {

namespace {

/// Fills the 4-connected area around the seed (viewport coordinates) whose
/// pixels are not the border colour, inside the viewport, with the fill style.
/// A seed on the border colour fills nothing.
void FloodFill(Scene& scene, int seedX, int seedY, unsigned border) {
  const Viewport& view = scene.state.viewport;
  const int width = view.x1 - view.x0 + 1;
  const int height = view.y1 - view.y0 + 1;
  if (seedX < 0 || seedY < 0 || seedX >= width || seedY >= height) return;
  auto isBorder = [&](int x, int y) {
    return scene.surface.ReadPixel(x + view.x0, y + view.y0) == border;
  };
  if (isBorder(seedX, seedY)) return;
  // Find the area first, then paint it: a pattern's pixels may take the
  // border colour.
  std::vector<std::uint8_t> inArea(static_cast<std::size_t>(width) * height, 0);
  std::vector<std::pair<int, int>> todo{{seedX, seedY}};
  inArea[static_cast<std::size_t>(seedY) * width + seedX] = 1;
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    const std::pair<int, int> next[4] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const auto& [nx, ny] : next) {
      if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
      std::uint8_t& mark = inArea[static_cast<std::size_t>(ny) * width + nx];
      if (mark != 0 || isBorder(nx, ny)) continue;
      mark = 1;
      todo.push_back({nx, ny});
    }
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width;) {
      if (inArea[static_cast<std::size_t>(y) * width + x] == 0) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < width && inArea[static_cast<std::size_t>(y) * width + x] != 0) ++x;
      scene.FillSpanInView(y, start, x - 1);
    }
  }
}

}  // namespace

ReplayStatus Fills(Scene& scene, const RipCommand& command) {
  std::uint32_t f[4] = {};
  ReplayStatus status;
  switch (command.text[1]) {
    case 'S':
      if (status = Fields(command, 2, f, 2); !status.Ok()) break;
      if (f[1] > kLargestColour && scene.strict)
        return OutOfRange(command, "fill colour", f[1], kLargestColour);
      // The terminal ignores a pattern above 11 (the user pattern is chosen
      // with "|s" alone) and takes a colour's low four bits.
      if (f[0] >= kUserPattern) break;
      scene.state.fill.pattern = f[0];
      scene.state.fill.colour = static_cast<std::uint8_t>(f[1] & 15);
      break;
    case 's': {
      std::uint32_t p[9] = {};
      if (status = Fields(command, 2, p, 9); !status.Ok()) break;
      if (p[8] > kLargestColour) {
        if (scene.strict) return OutOfRange(command, "fill colour", p[8], kLargestColour);
        break;  // the terminal ignores the whole command
      }
      for (unsigned i = 0; i < 8; ++i) scene.state.fill.user[i] = static_cast<std::uint8_t>(p[i]);
      scene.state.fill.pattern = kUserPattern;
      scene.state.fill.colour = static_cast<std::uint8_t>(p[8]);
      break;
    }
    case 'B':
      if (status = Fields(command, 2, f, 4); status.Ok())
        scene.FillRectInView(Coord(f[0]), Coord(f[1]), Coord(f[2]), Coord(f[3]));
      break;
    case 'F':
      if (status = Fields(command, 2, f, 3); !status.Ok()) break;
      if (f[2] > kLargestColour && scene.strict)
        return OutOfRange(command, "border colour", f[2], kLargestColour);
      FloodFill(scene, Coord(f[0]), Coord(f[1]), f[2] & 15);
      break;
    default:
      scene.Skip(std::string(command.text.substr(0, 2)));
      break;
  }
  return status;
}

}  // namespace family
}  // namespace mosslet::replay
