// Clipboard: "|1C" copies a screen rectangle, "|1P" pastes it with a write
// mode.

#include "replay/command_families.h"
#include "terminal/clipboard.h"

namespace mosslet::replay::family {

ReplayStatus Clipboard(Scene& scene, const RipCommand& command) {
  std::uint32_t f[4] = {};
  ReplayStatus status;
  if (command.text[2] == 'C') {
    if (status = LeadingFields(command, 3, f, 4); status.Ok())
      terminal::CopyBlock(scene, Coord(f[0]), Coord(f[1]), Coord(f[2]), Coord(f[3]));
  } else {
    // The terminal leaves out a paste whose reserved digit is missing.
    if (status = MixedFields(command, 3, {2, 2, 2, 1}, f); !status.Ok()) return status;
    // Higher modes shift the block within its bytes on the terminal's
    // adapter: not drawn here.
    if (f[2] > terminal::kPasteNot) {
      scene.Skip("|1P mode above 4");
      return status;
    }
    terminal::PasteBlock(scene, scene.state.clipboard, Coord(f[0]), Coord(f[1]), f[2]);
  }
  return status;
}

}  // namespace mosslet::replay::family
