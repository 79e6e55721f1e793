#pragma once
// Splitting a RIP file into command texts the way a terminal reads it, and
// reading MegaNum numbers back.
//
// A line that begins with "!" holds commands; any other line is plain text
// that is not drawn. A line ends at LF or CR LF. A "\" just before the line
// end continues the line on the next one; any other "\" makes the next
// character an ordinary one. Every "|" that is not escaped begins a command,
// which runs to the next such "|" or to the end of its (continued) line.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "replay/replay_status.h"

namespace mosslet::replay {

/// One command as a terminal sees it: escapes resolved, continuations joined.
struct RipCommand {
  std::string text;              ///< begins with "|"
  std::size_t line = 0;          ///< 1-based line of the file where the "|" stands
  bool endsAtEndOfFile = false;  ///< no line end follows: the file stops inside it
};

/// A file split into its commands.
struct RipScript {
  std::vector<RipCommand> commands;
  std::size_t textLines = 0;  ///< non-empty lines outside "!" lines (not drawn)
  std::size_t lineCount = 0;  ///< lines in the file, a last unterminated one included
};

/// Splits `fileText` into `script` (replacing what it held). Fails with
/// kCommandCutOff when the file ends right after a "\"; the commands before
/// that stay in `script`.
[[nodiscard]] ReplayStatus SplitCommands(std::string_view fileText, RipScript& script);

/// Value of a MegaNum: 1 to 6 digits "0"-"9", "A"-"Z" (upper case only), most
/// significant first. Empty when any character is not such a digit, or the
/// text is empty or longer than 6.
[[nodiscard]] std::optional<std::uint32_t> ParseMegaNum(std::string_view digits);

/// Reads the fixed-width numeric fields that follow a command's prefix.
/// Fails with kMalformedNumber for a non-digit or a missing field (kCommandCutOff
/// instead when the command is the file's unterminated last one), and with
/// kTrailingCharacters when characters follow the last field.
[[nodiscard]] ReplayStatus ReadFields(const RipCommand& command, std::size_t prefixLength,
                                      std::size_t fieldWidth, std::uint32_t* fields,
                                      std::size_t fieldCount);

/// Reads a whole file into `contents`. Fails with kInputUnreadable (message
/// with the system's reason) when it cannot be opened or read, or holds more
/// than kMaxRipFileBytes.
[[nodiscard]] ReplayStatus ReadRipFile(const std::string& path, std::string& contents);

inline constexpr std::size_t kMaxRipFileBytes = std::size_t{256} * 1024 * 1024;

}  // namespace mosslet::replay
