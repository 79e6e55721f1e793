#pragma once
// The kinds of RIP command, their prefixes, and the line class by which the
// SaveObject lays each kind out in a RIP file.

#include <cstdint>
#include <string_view>

namespace mosslet::rip {

/// The code of one RIP command: 1 to 53 name the commands this library knows,
/// 54 any other text.
enum class CommandKind : std::uint16_t {
  kTextWindow = 1,        ///< "|w"
  kViewport = 2,          ///< "|v" graphics viewport
  kResetWindows = 3,      ///< "|*"
  kEraseTextWindow = 4,   ///< "|e"
  kEraseViewport = 5,     ///< "|E"
  kGotoXy = 6,            ///< "|g" text cursor to column and row
  kHome = 7,              ///< "|H" text cursor home
  kEraseEol = 8,          ///< "|>" erase to end of text line
  kColour = 9,            ///< "|c" drawing colour
  kSetPalette = 10,       ///< "|Q" the whole 16-entry palette
  kOnePalette = 11,       ///< "|a" one palette entry
  kWriteMode = 12,        ///< "|W"
  kMove = 13,             ///< "|m" move the drawing position
  kText = 14,             ///< "|T" text at the drawing position
  kTextXy = 15,           ///< "|@" text at a given position
  kFontStyle = 16,        ///< "|Y"
  kPixel = 17,            ///< "|X"
  kLine = 18,             ///< "|L"
  kRectangle = 19,        ///< "|R" rectangle outline
  kBar = 20,              ///< "|B" filled rectangle
  kCircle = 21,           ///< "|C"
  kOval = 22,             ///< "|O"
  kFilledOval = 23,       ///< "|o"
  kArc = 24,              ///< "|A"
  kOvalArc = 25,          ///< "|V"
  kPieSlice = 26,         ///< "|I"
  kOvalPieSlice = 27,     ///< "|i"
  kBezier = 28,           ///< "|Z"
  kPolygon = 29,          ///< "|P"
  kFilledPolygon = 30,    ///< "|p"
  kPolyLine = 31,         ///< "|l"
  kFill = 32,             ///< "|F" flood fill
  kLineStyle = 33,        ///< "|="
  kFillStyle = 34,        ///< "|S"
  kFillPattern = 35,      ///< "|s" user fill pattern
  kMouseRegion = 36,      ///< "|1M"
  kKillMouseFields = 37,  ///< "|1K" delete all mouse regions
  kBeginText = 38,        ///< "|1T" begin text region
  kRegionText = 39,       ///< "|1t" one line of region text
  kEndText = 40,          ///< "|1E" end text region
  kGetImage = 41,         ///< "|1C" screen rectangle to clipboard
  kPutImage = 42,         ///< "|1P" clipboard to screen
  kWriteIcon = 43,        ///< "|1W"
  kLoadIcon = 44,         ///< "|1I"
  kButtonStyle = 45,      ///< "|1B"
  kButton = 46,           ///< "|1U"
  kDefine = 47,           ///< "|1D" define a text variable
  kQuery = 48,            ///< "|1" ESC
  kCopyRegion = 49,       ///< "|1G"
  kReadScene = 50,        ///< "|1R"
  kFileQuery = 51,        ///< "|1F"
  kEnterBlockMode = 52,   ///< "|9" ESC
  kNoMore = 53,           ///< "|#" end of the RIP commands
  kOther = 54,            ///< any text that is not one of the commands above
};

/// How the SaveObject places a command in the file.
enum class LineClass {
  kOwnLine,   ///< on a line (or lines) of its own
  kVerbatim,  ///< unchanged, on a line of its own (text that is not a command)
  kFlowing,   ///< continues the open line and flows over continuation lines
  kPacked,    ///< kept whole on one line where it fits
};

/// The escape character that ends the prefixes of the query and block-mode commands.
inline constexpr char kEscape = '\x1b';

/// The kind of a NUL-terminated command text, from its prefix alone (case
/// matters; a text shorter than a prefix does not match it). Reads at most
/// the first three characters and never past the NUL; a null pointer is kOther.
[[nodiscard]] CommandKind ClassifyCommand(const char* text) noexcept;
/// The same for a text that need not be NUL-terminated.
[[nodiscard]] CommandKind ClassifyCommand(std::string_view text) noexcept;

/// The line class of a kind. A code outside 1 to 54 is treated as kOther.
[[nodiscard]] LineClass LineClassOf(CommandKind kind) noexcept;

/// The prefix of a kind ("|B", "|1M", "|9" ESC, ...); empty for kOther and
/// for a code outside 1 to 53.
[[nodiscard]] std::string_view CommandPrefix(CommandKind kind) noexcept;

}  // namespace mosslet::rip
