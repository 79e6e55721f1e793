// Fill style, bars and flood fill.

#include "replay/command_families.h"
#include "terminal/fills.h"

namespace mosslet::replay::family {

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
      if (f[0] >= FillStyle::kUserPattern) break;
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
      scene.state.fill.pattern = FillStyle::kUserPattern;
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
      terminal::FloodFill(scene, Coord(f[0]), Coord(f[1]), f[2] & 15);
      break;
    default:
      scene.Skip(std::string(command.text.substr(0, 2)));
      break;
  }
  return status;
}

}  // namespace mosslet::replay::family
