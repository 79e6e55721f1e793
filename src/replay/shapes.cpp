// Outlines and filled shapes: rectangles, polygons and polylines, circles,
// ovals, arcs, pie slices and Bezier curves.

#include <cstdint>
#include <vector>

#include "replay/command_families.h"

namespace mosslet::replay::family {

namespace {

struct Point {
  int x = 0;
  int y = 0;
};

/// Reads "|Pnn" style point lists: a two-digit count, then that many x, y
/// pairs. Fails like ReadFields when the pairs are not all there.
ReplayStatus ReadPoints(const RipCommand& command, std::vector<Point>& points) {
  std::uint32_t count = 0;
  if (ReplayStatus status = LeadingFields(command, 2, &count, 1); !status.Ok()) return status;
  std::vector<std::uint32_t> f(1 + 2 * static_cast<std::size_t>(count));
  if (ReplayStatus status = Fields(command, 2, f.data(), f.size()); !status.Ok()) return status;
  points.clear();
  for (std::uint32_t i = 0; i < count; ++i)
    points.push_back({Coord(f[1 + 2 * i]), Coord(f[2 + 2 * i])});
  return {};
}

void DrawOutline(Scene& scene, const std::vector<Point>& points, bool closed) {
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    scene.DrawLineInView(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
  if (closed && points.size() > 1)
    scene.DrawLineInView(points.back().x, points.back().y, points.front().x, points.front().y);
}

}  // namespace

ReplayStatus Shapes(Scene& scene, const RipCommand& command) {
  std::uint32_t f[8] = {};
  ReplayStatus status;
  std::vector<Point> points;
  switch (command.text[1]) {
    case 'R':
      if (status = Fields(command, 2, f, 4); !status.Ok()) break;
      DrawOutline(scene,
                  {{Coord(f[0]), Coord(f[1])},
                   {Coord(f[2]), Coord(f[1])},
                   {Coord(f[2]), Coord(f[3])},
                   {Coord(f[0]), Coord(f[3])}},
                  true);
      break;
    case 'P':
    case 'l':
      if (status = ReadPoints(command, points); status.Ok())
        DrawOutline(scene, points, command.text[1] == 'P');
      break;
    default:
      scene.Skip(std::string(command.text.substr(0, 2)));
      break;
  }
  return status;
}

}  // namespace mosslet::replay::family
