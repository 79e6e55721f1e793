#pragma once
// Result vocabulary of the RIP replayer: one code per kind of failure, with the
// line of the RIP file where the faulty command begins.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mosslet::replay {

inline constexpr std::uint16_t kReplayOk = 0;
/// A numeric field holds a character that is not a MegaNum digit, or the
/// command ends before all of its fields are there.
inline constexpr std::uint16_t kMalformedNumber = 4001;
/// The file ends inside a command: fields missing, or a "\" with nothing after it.
inline constexpr std::uint16_t kCommandCutOff = 4002;
/// A well-formed number outside its field's range (a colour above 15, a
/// palette value above 63).
inline constexpr std::uint16_t kValueOutOfRange = 4003;
/// Characters left over after the last field of a command that is replayed.
inline constexpr std::uint16_t kTrailingCharacters = 4004;
/// The RIP file could not be opened or read, or is too large to hold.
inline constexpr std::uint16_t kInputUnreadable = 4005;

/// Outcome of reading or replaying. `line` is 1-based (0 when no line applies);
/// `message` says what was wrong, in terms of the command text.
struct ReplayStatus {
  std::uint16_t code = kReplayOk;
  std::size_t line = 0;
  std::string message;

  [[nodiscard]] bool Ok() const { return code == kReplayOk; }
};

/// Short fixed description of a code ("malformed number", ...); "unknown
/// error" for a code this module does not define.
[[nodiscard]] std::string_view ReplayCodeText(std::uint16_t code);

/// Command text as it can be shown in a message: control characters as
/// "^X" (ESC as "^["), everything else unchanged.
[[nodiscard]] std::string PrintableCommand(std::string_view text);

}  // namespace mosslet::replay
