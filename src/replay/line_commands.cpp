// Lines, line style and pixels.

#include "replay/command_families.h"

namespace mosslet::replay::family {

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
      if (f[0] > LineStyle::kUserStyle || f[2] > LineStyle::kThick) break;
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

}  // namespace mosslet::replay::family
