// Fill style, bars and flood fill.

#include <algorithm>
#include <utility>

#include "replay/command_families.h"

namespace mosslet::replay {

namespace {

constexpr unsigned kEmptyPattern = 0;
constexpr unsigned kSolidPattern = 1;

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
  switch (state.fill.pattern) {
    case kEmptyPattern:
      std::fill(row + left, row + right + 1, std::uint8_t{0});
      break;
    default:
      std::fill(row + left, row + right + 1, state.fill.colour);
      break;
  }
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
      if (f[1] > kLargestColour) return OutOfRange(command, "fill colour", f[1], kLargestColour);
      if (f[0] != kSolidPattern) {
        // Patterned fills are not drawn; the fill in force stays.
        scene.Skip("|S non-solid");
        return {};
      }
      scene.state.fill.pattern = f[0];
      scene.state.fill.colour = static_cast<std::uint8_t>(f[1]);
      break;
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
