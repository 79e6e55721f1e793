#include "replay/replay_status.h"

namespace mosslet::replay {

std::string_view ReplayCodeText(std::uint16_t code) {
  switch (code) {
    case kReplayOk:
      return "success";
    case kMalformedNumber:
      return "malformed number";
    case kCommandCutOff:
      return "command cut off at the end of the file";
    case kValueOutOfRange:
      return "value out of range";
    case kTrailingCharacters:
      return "unexpected characters after the last number";
    case kInputUnreadable:
      return "cannot read the input file";
    default:
      return "unknown error";
  }
}

std::string PrintableCommand(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      shown += '^';
      shown += static_cast<char>(byte ^ 0x40u);
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace mosslet::replay
