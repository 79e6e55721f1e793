#pragma once
// The RIP command families the replayer dispatches to, one source file each.
// Each takes a command whose letter belongs to it, reads its fields, and draws
// on the scene with the terminal's drawing rules or changes its state; a
// command it does not draw is counted with Scene::Skip and gives success.

#include <initializer_list>

#include "replay/replay_status.h"
#include "replay/rip_reader.h"
#include "replay/scene.h"

namespace mosslet::replay::family {

/// "|L" lines, "|=" line style, "|X" pixels (line_commands.cpp).
[[nodiscard]] ReplayStatus Lines(Scene& scene, const RipCommand& command);
/// "|R" "|C" "|O" "|o" "|A" "|V" "|I" "|i" "|P" "|p" "|l" "|Z" (shape_commands.cpp).
[[nodiscard]] ReplayStatus Shapes(Scene& scene, const RipCommand& command);
/// "|S" "|s" fill style, "|B" bars, "|F" flood fill (fill_commands.cpp).
[[nodiscard]] ReplayStatus Fills(Scene& scene, const RipCommand& command);
/// "|*" reset, "|c" colour, "|W" write mode, "|Q" "|a" palette, "|v" viewport,
/// "|E" erase (screen_commands.cpp).
[[nodiscard]] ReplayStatus Screen(Scene& scene, const RipCommand& command);
/// "|Y" "|@" "|T" "|g" "|m" "|e" "|w" text (text.cpp).
[[nodiscard]] ReplayStatus Text(Scene& scene, const RipCommand& command);
/// "|1B" "|1U" buttons (buttons.cpp).
[[nodiscard]] ReplayStatus Buttons(Scene& scene, const RipCommand& command);
/// "|1C" copy, "|1P" paste (clipboard_commands.cpp).
[[nodiscard]] ReplayStatus Clipboard(Scene& scene, const RipCommand& command);
/// "|1I" an icon from a file (icons.cpp).
[[nodiscard]] ReplayStatus Icons(Scene& scene, const RipCommand& command);

/// Reads `fieldCount` two-digit fields after a prefix of `prefixLength`.
[[nodiscard]] inline ReplayStatus Fields(const RipCommand& command, std::size_t prefixLength,
                                         std::uint32_t* fields, std::size_t fieldCount) {
  return ReadFields(command, prefixLength, 2, fields, fieldCount);
}

/// Reads `fieldCount` two-digit fields after a prefix of `prefixLength` and
/// leaves what follows them (reserved digits, a text) to the caller.
[[nodiscard]] inline ReplayStatus LeadingFields(const RipCommand& command, std::size_t prefixLength,
                                                std::uint32_t* fields, std::size_t fieldCount) {
  const std::size_t end = prefixLength + 2 * fieldCount;
  if (command.text.size() <= end) return Fields(command, prefixLength, fields, fieldCount);
  RipCommand head{command.text.substr(0, end), command.line, false};
  return Fields(head, prefixLength, fields, fieldCount);
}

/// Reads fields of the given widths (at most 16 digits in all) after a
/// prefix of `prefixLength`, with ReadFields' rules.
[[nodiscard]] ReplayStatus MixedFields(const RipCommand& command, std::size_t prefixLength,
                                       std::initializer_list<std::size_t> widths,
                                       std::uint32_t* fields);

/// "WHAT VALUE in "CMD" is above LARGEST", kValueOutOfRange.
[[nodiscard]] ReplayStatus OutOfRange(const RipCommand& command, const char* what,
                                      std::uint32_t value, std::uint32_t largest);

/// Coordinates are two MegaNum digits, at most 1295: an int holds them.
[[nodiscard]] inline int Coord(std::uint32_t value) { return static_cast<int>(value); }

inline constexpr std::uint32_t kLargestColour = 15;

}  // namespace mosslet::replay::family
