// Fill style, bars and flood fill.

#include <algorithm>
#include <utility>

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
    default:
      scene.Skip(std::string(command.text.substr(0, 2)));
      break;
  }
  return status;
}

}  // namespace family
}  // namespace mosslet::replay
