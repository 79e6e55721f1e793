#pragma once
// The command encoder: turns one parameter record into the text of one RIP
// command (prefix, MegaNum fields, fixed fillers, texts; no escaping and no
// line layout, which are the SaveObject's work).
//
// Every writer replaces the text in the caller's CommandText from its start
// and puts a NUL after it; nothing behind the NUL is touched. A command is cut
// at 255 characters (1024 for the point lists); a negative number is written
// as zeros and one too large for its field with all its digits.
//
// Two faces: the generic EncodeCommand, which reads whatever record the
// caller points it at, and one typed function per command, which cannot be
// handed the wrong record. New code should use the typed functions.

#include <span>
#include <string_view>

#include "mosslet/rip/command_kind.h"
#include "mosslet/rip/command_params.h"
#include "mosslet/rip/command_text.h"

namespace mosslet::rip {

/// The no-more command. It has no writer: it is written as this literal text.
inline constexpr std::string_view kNoMoreCommand = "|#";

/// Writes the command of kind from the record at params, which must have that
/// kind's layout (see command_params.h; kinds 14, 43, 50 and 54 take a RipText
/// by itself, and only its length byte and counted characters are read).
/// Kinds 3, 4, 5, 7, 8, 37 and 40 read nothing. Kind 53 (no more), 0 and
/// codes above 54 leave out unchanged, and so does a null params for a kind
/// that reads its record. The record of a point list must hold the points its
/// count names (only those that fit in 1024 characters are read).
void EncodeCommand(const void* params, CommandKind kind, CommandText& out) noexcept;

// ---- Typed functions, one per command ---------------------------------------

void EncodeTextWindow(const TextWindowParams& params, CommandText& out) noexcept;      // "|w"
void EncodeViewport(const ViewportParams& params, CommandText& out) noexcept;          // "|v"
void EncodeResetWindows(CommandText& out) noexcept;                                    // "|*"
void EncodeEraseTextWindow(CommandText& out) noexcept;                                 // "|e"
void EncodeEraseViewport(CommandText& out) noexcept;                                   // "|E"
void EncodeGotoXy(const GotoXyParams& params, CommandText& out) noexcept;              // "|g"
void EncodeHome(CommandText& out) noexcept;                                            // "|H"
void EncodeEraseEol(CommandText& out) noexcept;                                        // "|>"
void EncodeColour(const ColourParams& params, CommandText& out) noexcept;              // "|c"
void EncodeSetPalette(const RipPalette& palette, CommandText& out) noexcept;           // "|Q"
void EncodeOnePalette(const OnePaletteParams& params, CommandText& out) noexcept;      // "|a"
void EncodeWriteMode(const WriteModeParams& params, CommandText& out) noexcept;        // "|W"
void EncodeMove(const MoveParams& params, CommandText& out) noexcept;                  // "|m"
void EncodeText(const RipText& text, CommandText& out) noexcept;                       // "|T"
void EncodeTextXy(const TextXyParams& params, CommandText& out) noexcept;              // "|@"
void EncodeFontStyle(const FontStyleParams& params, CommandText& out) noexcept;        // "|Y"
void EncodePixel(const PixelParams& params, CommandText& out) noexcept;                // "|X"
void EncodeLine(const LineParams& params, CommandText& out) noexcept;                  // "|L"
void EncodeRectangle(const RectangleParams& params, CommandText& out) noexcept;        // "|R"
void EncodeBar(const BarParams& params, CommandText& out) noexcept;                    // "|B"
void EncodeCircle(const CircleParams& params, CommandText& out) noexcept;              // "|C"
void EncodeOval(const OvalParams& params, CommandText& out) noexcept;                  // "|O"
void EncodeFilledOval(const FilledOvalParams& params, CommandText& out) noexcept;      // "|o"
void EncodeArc(const ArcParams& params, CommandText& out) noexcept;                    // "|A"
void EncodeOvalArc(const OvalArcParams& params, CommandText& out) noexcept;            // "|V"
void EncodePieSlice(const PieSliceParams& params, CommandText& out) noexcept;          // "|I"
void EncodeOvalPieSlice(const OvalPieSliceParams& params, CommandText& out) noexcept;  // "|i"
void EncodeBezier(const BezierParams& params, CommandText& out) noexcept;              // "|Z"
/// "|P" and "|p": the count written is points.size() - 1 and the last point is
/// not written (a closed outline repeats its first point there). At most
/// 32767 points are counted; only the given points are ever read.
void EncodePolygon(std::span<const RipPoint> points, CommandText& out) noexcept;
void EncodeFilledPolygon(std::span<const RipPoint> points, CommandText& out) noexcept;
/// "|l": the count is points.size(), every point is written (up to 1024 characters).
void EncodePolyLine(std::span<const RipPoint> points, CommandText& out) noexcept;
void EncodeFill(const FillParams& params, CommandText& out) noexcept;                // "|F"
void EncodeLineStyle(const LineStyleParams& params, CommandText& out) noexcept;      // "|="
void EncodeFillStyle(const FillStyleParams& params, CommandText& out) noexcept;      // "|S"
void EncodeFillPattern(const FillPatternParams& params, CommandText& out) noexcept;  // "|s"

void EncodeMouseRegion(const MouseFieldParams& params, CommandText& out) noexcept;  // "|1M"
void EncodeKillMouseFields(CommandText& out) noexcept;                              // "|1K"
void EncodeBeginText(const BeginTextParams& params, CommandText& out) noexcept;     // "|1T"
void EncodeRegionText(const RegionTextParams& params, CommandText& out) noexcept;   // "|1t"
void EncodeEndText(CommandText& out) noexcept;                                      // "|1E"
void EncodeGetImage(const GetImageParams& params, CommandText& out) noexcept;       // "|1C"
void EncodePutImage(const PutImageParams& params, CommandText& out) noexcept;       // "|1P"
/// "|1W0" and the name: a name with ".ICN" in it (any case) is reduced to its
/// bare name, without folders, cut to 64 characters, without extension; any
/// other name is written as given.
void EncodeWriteIcon(const RipText& fileName, CommandText& out) noexcept;
void EncodeLoadIcon(const IconLoadParams& params, CommandText& out) noexcept;  // "|1I"
/// "|1B" for buttons of the given type: the type bits of params.flags are
/// replaced by type, so every style built here draws. (EncodeCommand writes a
/// ButtonStyleParams record as it is.)
void EncodeButtonStyle(ButtonType type, const ButtonStyleParams& params, CommandText& out) noexcept;
void EncodeButton(const ButtonParams& params, CommandText& out) noexcept;             // "|1U"
void EncodeDefine(const DefineParams& params, CommandText& out) noexcept;             // "|1D"
void EncodeQuery(const QueryParams& params, CommandText& out) noexcept;               // "|1" ESC
void EncodeCopyRegion(const CopyRegionParams& params, CommandText& out) noexcept;     // "|1G"
void EncodeReadScene(const RipText& fileName, CommandText& out) noexcept;             // "|1R"
void EncodeFileQuery(const FileQueryParams& params, CommandText& out) noexcept;       // "|1F"
void EncodeEnterBlockMode(const BlockModeParams& params, CommandText& out) noexcept;  // "|9" ESC
/// Any text, copied unchanged (no prefix).
void EncodePassThrough(const RipText& text, CommandText& out) noexcept;

// Text-only commands straight from a view (cut to 255 characters first).
void EncodeText(std::string_view text, CommandText& out) noexcept;
void EncodeWriteIcon(std::string_view fileName, CommandText& out) noexcept;
void EncodeReadScene(std::string_view fileName, CommandText& out) noexcept;
void EncodePassThrough(std::string_view text, CommandText& out) noexcept;

}  // namespace mosslet::rip
