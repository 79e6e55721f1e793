// Outlines and filled shapes: rectangles, polygons and polylines, circles,
// ovals, arcs, pie slices and Bezier curves.

#include <cstdint>
#include <vector>

#include "replay/command_families.h"
#include "terminal/shapes.h"

namespace mosslet::replay::family {

namespace {

using terminal::Point;

/// Reads "|Pnn" style point lists: a two-digit count, then that many x, y
/// pairs. Fails like ReadFields when the pairs are not all there.
ReplayStatus ReadPoints(const RipCommand& command, std::vector<Point>& points) {
  std::uint32_t count = 0;
  // Only the count is read here, since the number of fields to expect depends on it.
  if (ReplayStatus status = LeadingFields(command, 2, &count, 1); !status.Ok()) return status;
  // One slot for the count and two for each point: a count of 3 gives 7 fields. Two base-36 digits
  // reach 1295, so the list stays at 2591 entries or fewer.
  std::vector<std::uint32_t> f(1 + 2 * static_cast<std::size_t>(count));
  // Reading starts again at the count, so f[0] holds it a second time and the pairs begin at f[1].
  if (ReplayStatus status = Fields(command, 2, f.data(), f.size()); !status.Ok()) return status;
  // Reached only after both reads succeed; a failure leaves the caller's list as it was.
  points.clear();
  // Point 0 comes from f[1] and f[2], point 1 from f[3] and f[4]. A count of 0 succeeds with an
  // empty list.
  for (std::uint32_t i = 0; i < count; ++i)
    points.push_back({Coord(f[1 + 2 * i]), Coord(f[2 + 2 * i])});
  return {};
}

}  // namespace

ReplayStatus Shapes(Scene& scene, const RipCommand& command) {
  std::uint32_t f[8] = {};
  ReplayStatus status;
  std::vector<Point> points;
  // For a bare "|", text[1] is the string's terminating null, which ends up in the default case.
  switch (command.text[1]) {
    case 'R':
      // The condition assigns the outer status instead of declaring its own, so a failed read
      // draws nothing and is still returned below.
      if (status = Fields(command, 2, f, 4); status.Ok())
        terminal::DrawRectangle(scene, Coord(f[0]), Coord(f[1]), Coord(f[2]), Coord(f[3]));
      break;
    case 'Z': {
      // Nine values are one more than f can hold, hence a separate array: four control points,
      // then one single number.
      std::uint32_t z[9] = {};
      if (status = Fields(command, 2, z, 9); !status.Ok()) break;
      const Point control[4] = {{Coord(z[0]), Coord(z[1])},
                                {Coord(z[2]), Coord(z[3])},
                                {Coord(z[4]), Coord(z[5])},
                                {Coord(z[6]), Coord(z[7])}};
      terminal::DrawBezier(scene, control, Coord(z[8]));
      break;
    }
    case 'p':
      if (status = ReadPoints(command, points); status.Ok())
        terminal::DrawFilledPolygon(scene, points);
      break;
    case 'P':
    case 'l':
      // Both commands share the list format; only the last argument differs, true for "|P" and
      // false for "|l".
      if (status = ReadPoints(command, points); status.Ok())
        terminal::DrawPolyline(scene, points, command.text[1] == 'P');
      break;
    case 'C':
      if (status = Fields(command, 2, f, 3); status.Ok())
        terminal::DrawCircle(scene, Coord(f[0]), Coord(f[1]), Coord(f[2]));
      break;
    case 'A':
      if (status = Fields(command, 2, f, 5); status.Ok())
        terminal::DrawCircleArc(scene, Coord(f[0]), Coord(f[1]), Coord(f[2]), Coord(f[3]),
                                Coord(f[4]));
      break;
    case 'I':
      if (status = Fields(command, 2, f, 5); status.Ok())
        terminal::DrawCircleSlice(scene, Coord(f[0]), Coord(f[1]), Coord(f[2]), Coord(f[3]),
                                  Coord(f[4]));
      break;
    case 'O':
    case 'V':
      if (status = Fields(command, 2, f, 6); status.Ok())
        terminal::DrawOvalArc(scene, Coord(f[0]), Coord(f[1]), Coord(f[2]), Coord(f[3]),
                              Coord(f[4]), Coord(f[5]));
      break;
    case 'i':
      if (status = Fields(command, 2, f, 6); status.Ok())
        terminal::DrawOvalSlice(scene, Coord(f[0]), Coord(f[1]), Coord(f[2]), Coord(f[3]),
                                Coord(f[4]), Coord(f[5]));
      break;
    case 'o':
      if (status = Fields(command, 2, f, 4); status.Ok())
        terminal::DrawFilledOval(scene, Coord(f[0]), Coord(f[1]), Coord(f[2]), Coord(f[3]));
      break;
    default:
      // Status keeps its initial value here, so an unknown command is reported to the scene, not
      // returned as a read failure.
      scene.Skip(std::string(command.text.substr(0, 2)));
      break;
  }
  return status;
}

}  // namespace mosslet::replay::family
