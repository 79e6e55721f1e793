/*
 * Makes raw command bytes readable for failure messages.
 */
#include "replay/replay_status.h"

namespace mosslet::replay {

std::string PrintableCommand(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      shown += '^';
      // Flipping bit 6 gives the caret letter: 13 becomes "M" (77), 127 becomes "?" (63).
      shown += static_cast<char>(byte ^ 0x40u);
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace mosslet::replay
