// Lines: cut to the viewport, in the line style and thickness in force.

#include <cstdlib>
#include <utility>

#include "terminal/draw_state.h"

namespace mosslet::terminal {

namespace {

/// Moves an end point that lies outside the rectangle onto its edge: first
/// across the left or right edge, then, if still out, the top or bottom one.
/// Each move goes back along the original line's slope (dx, dy) from the
/// point, cut towards it, as the terminal does.
void PullIn(int& x, int& y, int dx, int dy, int right, int bottom) {
  const int edgeX = x < 0 ? 0 : (x > right ? right : x);
  if (edgeX != x && dx != 0) {
    y -= static_cast<int>(static_cast<long long>(x - edgeX) * dy / dx);
    x = edgeX;
  }
  const int edgeY = y < 0 ? 0 : (y > bottom ? bottom : y);
  if (edgeY != y && dy != 0) {
    x -= static_cast<int>(static_cast<long long>(y - edgeY) * dx / dy);
    y = edgeY;
  }
}

/// Cuts the line to the rectangle (0, 0)-(right, bottom). False when nothing
/// of it is inside.
bool ClipLine(int& x0, int& y0, int& x1, int& y1, int right, int bottom) {
  auto inside = [right, bottom](int x, int y) {
    return x >= 0 && y >= 0 && x <= right && y <= bottom;
  };
  if ((x0 > right && x1 > right) || (y0 > bottom && y1 > bottom) || (x0 < 0 && x1 < 0) ||
      (y0 < 0 && y1 < 0))
    return false;
  const int dx = x1 - x0;
  const int dy = y1 - y0;
  PullIn(x0, y0, dx, dy, right, bottom);
  PullIn(x1, y1, dx, dy, right, bottom);
  return inside(x0, y0) && inside(x1, y1);
}

}  // namespace

void Scene::DrawLineInView(int x0, int y0, int x1, int y1) {
  // A thick line is three thin ones side by side across its major axis, each
  // cut to the viewport on its own.
  if (state.line.thickness == LineStyle::kThick) {
    const bool xMajor = std::abs(x1 - x0) >= std::abs(y1 - y0);
    const int ox = xMajor ? 0 : 1;
    const int oy = xMajor ? 1 : 0;
    for (const int side : {-1, 0, 1})
      DrawThinLine(x0 + side * ox, y0 + side * oy, x1 + side * ox, y1 + side * oy);
    return;
  }
  DrawThinLine(x0, y0, x1, y1);
}

void Scene::DrawThinLine(int x0, int y0, int x1, int y1) {
  // A line is first cut to the viewport, then drawn between its new ends.
  if (!ClipLine(x0, y0, x1, y1, state.viewport.x1 - state.viewport.x0,
                state.viewport.y1 - state.viewport.y0))
    return;
  // Lines run from their upper end point (the first one when both are on
  // one row): that is where the pattern starts, and a pixel exactly
  // between two goes the way of the lower end.
  if (y1 < y0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const unsigned colour = state.drawColour;
  const std::uint16_t pattern = state.line.Bits();
  const int dx = x1 - x0;
  const int dy = y1 - y0;
  // A point counts as mostly horizontal.
  const bool xMajor = std::abs(dx) >= dy;
  const int steps = xMajor ? std::abs(dx) : dy;
  const int along = xMajor ? (dx < 0 ? -1 : 1) : 1;
  const int minorDelta = xMajor ? dy : dx;
  const int minorSign = minorDelta < 0 ? -1 : 1;
  for (int i = 0; i <= steps; ++i) {
    if (((pattern >> (i & 15)) & 1) == 0) continue;
    // Nearest pixel to the line between the end points.
    const int minor =
        steps == 0 ? 0 : minorSign * ((2 * i * std::abs(minorDelta) + steps) / (2 * steps));
    const int x = xMajor ? x0 + along * i : x0 + minor;
    const int y = xMajor ? y0 + minor : y0 + i;
    PlotInView(x, y, colour);
  }
}

}  // namespace mosslet::terminal
