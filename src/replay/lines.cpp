// Lines, line style and pixels.

#include <cstdlib>
#include <utility>

#include "replay/command_families.h"

namespace mosslet::replay {

namespace {

/// Bits of the predefined line styles 0..3, bit 0 at the first end point.
constexpr std::uint16_t kStylePatterns[] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};
constexpr unsigned kUserStyle = 4;
constexpr unsigned kThick = 3;

}  // namespace

void Scene::DrawLineInView(int x0, int y0, int x1, int y1) {
  // Lines run from their upper end point (the first one when both are on
  // one row): that is where the pattern starts, and a pixel exactly
  // between two goes the way of the lower end.
  if (y1 < y0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const unsigned colour = state.drawColour;
  const std::uint16_t pattern =
      state.line.style == kUserStyle ? state.line.pattern : kStylePatterns[state.line.style];
  const bool thick = state.line.thickness == kThick;
  const int dx = x1 - x0;
  const int dy = y1 - y0;
  // A thick line is three pixels across its major axis; a point counts as
  // mostly horizontal.
  const bool xMajor = std::abs(dx) >= dy;
  const int steps = xMajor ? std::abs(dx) : dy;
  const int along = xMajor ? (dx < 0 ? -1 : 1) : 1;
  const int minorDelta = xMajor ? dy : dx;
  const int minorSign = minorDelta < 0 ? -1 : 1;
  for (int i = 0; i <= steps; ++i) {
    if (((pattern >> (i & 15)) & 1) == 0) continue;
    // Nearest pixel to the true line, every pixel computed from the end
    // points so that clipping keeps the line's course.
    const int minor =
        steps == 0 ? 0 : minorSign * ((2 * i * std::abs(minorDelta) + steps) / (2 * steps));
    const int x = xMajor ? x0 + along * i : x0 + minor;
    const int y = xMajor ? y0 + minor : y0 + i;
    PlotInView(x, y, colour);
    if (thick) {
      const int ox = xMajor ? 0 : 1;
      const int oy = xMajor ? 1 : 0;
      PlotInView(x - ox, y - oy, colour);
      PlotInView(x + ox, y + oy, colour);
    }
  }
}

namespace family {

ReplayStatus Lines(Scene& scene, const RipCommand& command) {
  std::uint32_t f[4] = {};
  ReplayStatus status;
  switch (command.text[1]) {
    case 'L':
      if (status = Fields(command, 2, f, 4); status.Ok())
        scene.DrawLineInView(Coord(f[0]), Coord(f[1]), Coord(f[2]), Coord(f[3]));
      break;
    case '=':
      // Style (2 digits), user pattern (4 digits), thickness (2 digits).
      if (status = MixedFields(command, 2, {2, 4, 2}, f); !status.Ok()) break;
      // The terminal ignores a style above 4 or a thickness above 3 and keeps
      // the style in force.
      if (f[0] > kUserStyle || f[2] > kThick) break;
      scene.state.line.style = f[0];
      scene.state.line.pattern = static_cast<std::uint16_t>(f[1] & 0xFFFF);
      scene.state.line.thickness = f[2];
      break;
    case 'X':
      if (status = Fields(command, 2, f, 2); status.Ok())
        scene.PlotInView(Coord(f[0]), Coord(f[1]), scene.state.drawColour);
      break;
    default:
      scene.Skip(std::string(command.text.substr(0, 2)));
      break;
  }
  return status;
}

}  // namespace family
}  // namespace mosslet::replay
