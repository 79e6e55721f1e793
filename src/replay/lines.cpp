// Lines, line style and pixels.

#include <cstdlib>

#include "replay/command_families.h"

namespace mosslet::replay::family {

namespace {

/// One line from (x0, y0) to (x1, y1) in viewport coordinates.
void DrawLine(Scene& scene, int x0, int y0, int x1, int y1) {
  const unsigned colour = scene.state.drawColour;
  // Bresenham over all octants, from (x0, y0) to (x1, y1); straight lines
  // are exactly the pixels between the end points.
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

ReplayStatus Lines(Scene& scene, const RipCommand& command) {
  std::uint32_t f[4] = {};
  ReplayStatus status;
  switch (command.text[1]) {
    case 'L':
      if (status = Fields(command, 2, f, 4); status.Ok())
        DrawLine(scene, Coord(f[0]), Coord(f[1]), Coord(f[2]), Coord(f[3]));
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

}  // namespace mosslet::replay::family
