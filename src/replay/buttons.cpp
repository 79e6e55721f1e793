// Buttons: not drawn yet, counted as skipped.

#include "replay/command_families.h"

namespace mosslet::replay::family {

ReplayStatus Buttons(Scene& scene, const RipCommand& command) {
  const std::size_t prefix = command.text[1] == '1' ? 3 : 2;
  scene.Skip(std::string(command.text.substr(0, prefix)));
  return {};
}

}  // namespace mosslet::replay::family
