#include "mosslet/rip/command_kind.h"

#include <array>

namespace mosslet::rip {

namespace {

// Prefixes by code; index 0 and 54 are empty. No two-character prefix is
// "|1" or "|9", so a lookup on the second (and then third) character gives
// the one prefix that can match.
constexpr std::array<std::string_view, 55> kPrefixes = {
    "",    "|w",  "|v",  "|*",  "|e",     "|E",  "|g",  "|H",  "|>",     "|c",  "|Q",
    "|a",  "|W",  "|m",  "|T",  "|@",     "|Y",  "|X",  "|L",  "|R",     "|B",  "|C",
    "|O",  "|o",  "|A",  "|V",  "|I",     "|i",  "|Z",  "|P",  "|p",     "|l",  "|F",
    "|=",  "|S",  "|s",  "|1M", "|1K",    "|1T", "|1t", "|1E", "|1C",    "|1P", "|1W",
    "|1I", "|1B", "|1U", "|1D", "|1\x1b", "|1G", "|1R", "|1F", "|9\x1b", "|#",  "",
};

constexpr CommandKind Kind(int code) { return static_cast<CommandKind>(code); }

// Kind by the character after "|" for the two-character prefixes.
constexpr std::array<CommandKind, 256> kByLevel0 = [] {
  std::array<CommandKind, 256> table{};
  table.fill(CommandKind::kOther);
  for (int code = 1; code <= 53; ++code) {
    const std::string_view prefix = kPrefixes[static_cast<std::size_t>(code)];
    if (prefix.size() == 2) table[static_cast<unsigned char>(prefix[1])] = Kind(code);
  }
  return table;
}();

// Kind by the character after "|1".
constexpr std::array<CommandKind, 256> kByLevel1 = [] {
  std::array<CommandKind, 256> table{};
  table.fill(CommandKind::kOther);
  for (int code = 1; code <= 53; ++code) {
    const std::string_view prefix = kPrefixes[static_cast<std::size_t>(code)];
    if (prefix.size() == 3 && prefix[1] == '1') {
      table[static_cast<unsigned char>(prefix[2])] = Kind(code);
    }
  }
  return table;
}();

constexpr CommandKind FromPrefix(char first, char second, char third) {
  if (first != '|') return CommandKind::kOther;
  if (second == '1') return kByLevel1[static_cast<unsigned char>(third)];
  if (second == '9') return third == kEscape ? CommandKind::kEnterBlockMode : CommandKind::kOther;
  return kByLevel0[static_cast<unsigned char>(second)];
}

}  // namespace

CommandKind ClassifyCommand(const char* text) noexcept {
  if (text == nullptr || text[0] == '\0' || text[1] == '\0') return CommandKind::kOther;
  // A NUL as third character matches no three-character prefix (the tables
  // hold kOther at index 0), so reading it is safe and gives the right result.
  return FromPrefix(text[0], text[1], text[2]);
}

CommandKind ClassifyCommand(std::string_view text) noexcept {
  if (text.size() < 2) return CommandKind::kOther;
  return FromPrefix(text[0], text[1], text.size() >= 3 ? text[2] : '\0');
}

LineClass LineClassOf(CommandKind kind) noexcept {
  switch (kind) {
    case CommandKind::kMouseRegion:
    case CommandKind::kButton:
    case CommandKind::kReadScene:
    case CommandKind::kEnterBlockMode:
      return LineClass::kOwnLine;
    case CommandKind::kText:
    case CommandKind::kTextXy:
    case CommandKind::kRegionText:
    case CommandKind::kDefine:
    case CommandKind::kQuery:
    case CommandKind::kFileQuery:
      return LineClass::kFlowing;
    default:
      break;
  }
  const auto code = static_cast<std::uint16_t>(kind);
  return code >= 1 && code <= 53 ? LineClass::kPacked : LineClass::kVerbatim;
}

std::string_view CommandPrefix(CommandKind kind) noexcept {
  const auto code = static_cast<std::uint16_t>(kind);
  return code < kPrefixes.size() ? kPrefixes[code] : std::string_view{};
}

}  // namespace mosslet::rip
