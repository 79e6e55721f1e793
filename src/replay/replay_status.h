#pragma once
// What the RIP replayer reports: one code per kind of failure, with the line
// of the RIP file where the faulty command begins.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "results/result_codes.h"

namespace mosslet::replay {

// The codes (kMalformedNumber, kCommandCutOff, kValueOutOfRange,
// kTrailingCharacters, kInputUnreadable, kCommandDropped, kCommandTooLong)
// live in the one code space of results/result_codes.h, and DescribeResult
// gives their texts.
inline constexpr Result kReplayOk = kResultOk;

/// Outcome of reading or replaying. `line` is 1-based (0 when no line applies);
/// `message` says what was wrong, in terms of the command text.
struct ReplayStatus {
  std::uint16_t code = kReplayOk;
  std::size_t line = 0;
  std::string message;

  [[nodiscard]] bool Ok() const { return code == kReplayOk; }
};

/// Command text as it can be shown in a message: control characters as
/// "^X" (ESC as "^["), bytes of 128 and above as "\xHH" (hex), printable
/// ASCII unchanged.
[[nodiscard]] std::string PrintableCommand(std::string_view text);

}  // namespace mosslet::replay
