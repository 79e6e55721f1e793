#include "replay/replay_status.h"

namespace mosslet::replay {

std::string PrintableCommand(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      shown += '^';
      shown += static_cast<char>(byte ^ 0x40u);
    } else if (byte >= 128) {
      // Shown as hex: raw, 0x9B would be a terminal's control sequence.
      constexpr char kHex[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace mosslet::replay
