#pragma once
// The parameter records of the command encoder: plain structs whose fields
// have fixed types, in a fixed order, with no gaps between them, so that a
// program can hand the generic EncodeCommand a record laid out byte for byte.
// A text field is a length byte followed by a fixed room of characters,
// whatever the text's length.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mosslet::rip {

#pragma pack(push, 1)

/// A length-prefixed text with room for Capacity characters.
template <std::size_t Capacity>
struct LengthPrefixedText {
  static_assert(Capacity >= 1 && Capacity <= 255, "the length is one byte");
  static constexpr std::size_t kCapacity = Capacity;

  std::uint8_t length = 0;
  std::array<char, Capacity> chars{};

  /// A text of the first Capacity characters of text (a longer one is cut).
  [[nodiscard]] static constexpr LengthPrefixedText From(std::string_view text) noexcept {
    LengthPrefixedText result;
    result.Assign(text);
    return result;
  }
  constexpr void Assign(std::string_view text) noexcept {
    const std::size_t n = text.size() < Capacity ? text.size() : Capacity;
    for (std::size_t i = 0; i < n; ++i) chars[i] = text[i];
    length = static_cast<std::uint8_t>(n);
  }
  /// The characters the length byte counts; a length byte above the room
  /// (a hostile record) counts only the room.
  [[nodiscard]] constexpr std::string_view View() const noexcept {
    return {chars.data(), length < Capacity ? length : Capacity};
  }
};

/// A text of up to 255 characters: text parameters and the last text field of a record.
using RipText = LengthPrefixedText<255>;
/// An icon file name field: room for 12 characters, an 8.3 name such as "FACE.ICN".
using IconFileName = LengthPrefixedText<12>;

struct RipPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
};

// ---- Drawing and state commands ---------------------------------------------

struct TextWindowParams {  // kind 1, "|w"
  std::int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::int16_t wrap = 0;
  std::int16_t fontSize = 0;
};
struct ViewportParams {  // kind 2, "|v"
  std::int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
struct GotoXyParams {  // kind 6, "|g"
  std::int16_t column = 0, row = 0;
};
struct ColourParams {  // kind 9, "|c"
  std::int16_t colour = 0;
};
/// Kind 10, "|Q": the count is not read; all 16 entries (EGA palette values) are written.
struct RipPalette {
  std::uint8_t count = 0;
  std::array<std::int8_t, 16> entries{};
};
struct OnePaletteParams {  // kind 11, "|a"
  std::int16_t colourIndex = 0, paletteValue = 0;
};
struct WriteModeParams {  // kind 12, "|W"
  std::int16_t mode = 0;
};
struct MoveParams {  // kind 13, "|m"
  std::int16_t x = 0, y = 0;
};
// Kind 14, "|T", takes a RipText by itself.
struct TextXyParams {  // kind 15, "|@"
  std::int16_t x = 0, y = 0;
  RipText text;
};
/// Kind 16, "|Y": written font, direction, size, then a reserved "00".
struct FontStyleParams {
  std::uint16_t font = 0, size = 0, direction = 0;
};
struct PixelParams {  // kind 17, "|X"
  std::int16_t x = 0, y = 0;
};
struct LineParams {  // kind 18, "|L"
  std::int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
struct RectangleParams {  // kind 19, "|R"
  std::int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
struct BarParams {  // kind 20, "|B"
  std::int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
struct CircleParams {  // kind 21, "|C"
  std::int16_t x = 0, y = 0, radius = 0;
};
struct OvalParams {  // kind 22, "|O"
  std::int16_t x = 0, y = 0, startAngle = 0, endAngle = 0, xRadius = 0, yRadius = 0;
};
struct FilledOvalParams {  // kind 23, "|o"
  std::int16_t x = 0, y = 0, xRadius = 0, yRadius = 0;
};
struct ArcParams {  // kind 24, "|A"
  std::int16_t x = 0, y = 0, startAngle = 0, endAngle = 0, radius = 0;
};
struct OvalArcParams {  // kind 25, "|V"
  std::int16_t x = 0, y = 0, startAngle = 0, endAngle = 0, xRadius = 0, yRadius = 0;
};
struct PieSliceParams {  // kind 26, "|I"
  std::int16_t x = 0, y = 0, startAngle = 0, endAngle = 0, radius = 0;
};
struct OvalPieSliceParams {  // kind 27, "|i"
  std::int16_t x = 0, y = 0, startAngle = 0, endAngle = 0, xRadius = 0, yRadius = 0;
};
struct BezierParams {  // kind 28, "|Z"
  std::int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
  std::int16_t segments = 0;
};
/// Kinds 29 "|P", 30 "|p" and 31 "|l": the count, then the caller's points.
/// The polygons write count - 1 points, the poly-line count. The generic
/// entry trusts points to hold them; the typed functions take a span instead.
struct PointList {
  std::int16_t count = 0;
  const RipPoint* points = nullptr;
};
struct FillParams {  // kind 32, "|F"
  std::int16_t x = 0, y = 0, borderColour = 0;
};
struct LineStyleParams {  // kind 33, "|="
  std::uint16_t style = 0, userPattern = 0, thickness = 0;
};
struct FillStyleParams {  // kind 34, "|S"
  std::uint16_t pattern = 0;
  std::int16_t colour = 0;
};
struct FillPatternParams {  // kind 35, "|s"
  std::array<std::uint8_t, 8> pattern{};
  std::int16_t colour = 0;
};

// ---- Level-1 and block commands ---------------------------------------------

struct MouseFieldParams {  // kind 36, "|1M"
  std::int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::uint8_t clickFlag = 0;
  std::uint8_t clearFlag = 0;
  RipText hostCommand;
};
struct BeginTextParams {  // kind 38, "|1T"
  std::int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
struct RegionTextParams {  // kind 39, "|1t"
  std::int16_t justify = 0;
  RipText text;
};
struct GetImageParams {  // kind 41, "|1C"
  std::int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
struct PutImageParams {  // kind 42, "|1P"
  std::int16_t x = 0, y = 0, mode = 0;
};
// Kind 43, "|1W", takes a RipText (the icon file name) by itself.
struct IconLoadParams {  // kind 44, "|1I"
  std::int16_t x = 0, y = 0;
  IconFileName fileName;
  std::int16_t mode = 0;
  std::int16_t clipboardFlag = 0;
};
/// The type of the buttons a style makes: a terminal draws no button whose
/// style has none of these bits in its flags.
enum class ButtonType : std::int32_t {
  kClipboard = 1,  ///< the button's picture is the clipboard
  kIcon = 128,     ///< the button's picture is an icon file
  kPlain = 256,    ///< a plain button drawn by the terminal
};
/// The flag bits that hold the button type.
inline constexpr std::int32_t kButtonTypeBits = 1 | 128 | 256;

/// The other flag bits of a button style: how its buttons look and act.
/// Combine them with "|" into ButtonStyleParams::flags; the button type is
/// added by EncodeButtonStyle.
enum class ButtonFlag : std::int32_t {
  kInvertable = 2,          ///< shown inverted while it is clicked
  kChisel = 8,              ///< a chiselled face
  kRecess = 16,             ///< set in a recess
  kLabelShadow = 32,        ///< the label casts a drop shadow
  kBevel = 512,             ///< a bevel of bevelSize pixels round the face
  kMouseButton = 1024,      ///< a mouse field that sends the host command when clicked
  kUnderlineHotKey = 2048,  ///< the hot key's character is underlined in the label
  kSunken = 32768,          ///< a sunken face
};

[[nodiscard]] constexpr std::int32_t operator|(ButtonFlag a, ButtonFlag b) noexcept {
  return static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b);
}
[[nodiscard]] constexpr std::int32_t operator|(std::int32_t flags, ButtonFlag b) noexcept {
  return flags | static_cast<std::int32_t>(b);
}

struct ButtonStyleParams {  // kind 45, "|1B"; flags hold the type (ButtonType) and more
  std::int16_t width = 0, height = 0, orientation = 0;
  std::int32_t flags = 0;
  std::int16_t bevelSize = 0;
  std::int16_t labelColour = 0;
  std::int16_t labelShadowColour = 0;
  std::int16_t brightColour = 0;
  std::int16_t darkColour = 0;
  std::int16_t surfaceColour = 0;
  std::int16_t groupNumber = 0;
  std::int16_t secondFlags = 0;
  std::int16_t underlineColour = 0;
  std::int16_t cornerColour = 0;
};
struct ButtonParams {  // kind 46, "|1U"
  std::int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  RipText label;
  IconFileName iconFileName;
  RipText hostCommand;
  std::int16_t flags = 0;
  std::uint16_t hotKey = 0;
};
struct DefineParams {  // kind 47, "|1D"
  std::int16_t flags = 0;
  RipText text;
};
struct QueryParams {  // kind 48, "|1" ESC
  std::int16_t mode = 0;
  RipText text;
};
struct CopyRegionParams {  // kind 49, "|1G"
  std::int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::int16_t destinationLine = 0;
};
// Kind 50, "|1R", takes a RipText (the scene file name) by itself.
struct FileQueryParams {  // kind 51, "|1F"
  std::int16_t mode = 0;
  RipText fileName;
};
struct BlockModeParams {  // kind 52, "|9" ESC
  std::uint8_t mode = 0;
  std::uint8_t protocol = 0;
  std::int16_t fileType = 0;
  RipText fileName;
};

#pragma pack(pop)

// The layouts are the interface: every size and offset is fixed.
static_assert(sizeof(RipText) == 256 && offsetof(RipText, chars) == 1);
static_assert(sizeof(IconFileName) == 13 && offsetof(IconFileName, chars) == 1);
static_assert(sizeof(RipPoint) == 4 && offsetof(RipPoint, y) == 2);
static_assert(sizeof(TextWindowParams) == 12 && offsetof(TextWindowParams, wrap) == 8 &&
              offsetof(TextWindowParams, fontSize) == 10);
static_assert(sizeof(ViewportParams) == 8 && offsetof(ViewportParams, y1) == 6);
static_assert(sizeof(GotoXyParams) == 4 && offsetof(GotoXyParams, row) == 2);
static_assert(sizeof(ColourParams) == 2);
static_assert(sizeof(RipPalette) == 17 && offsetof(RipPalette, entries) == 1);
static_assert(sizeof(OnePaletteParams) == 4 && offsetof(OnePaletteParams, paletteValue) == 2);
static_assert(sizeof(WriteModeParams) == 2);
static_assert(sizeof(MoveParams) == 4 && offsetof(MoveParams, y) == 2);
static_assert(sizeof(TextXyParams) == 260 && offsetof(TextXyParams, text) == 4);
static_assert(sizeof(FontStyleParams) == 6 && offsetof(FontStyleParams, size) == 2 &&
              offsetof(FontStyleParams, direction) == 4);
static_assert(sizeof(PixelParams) == 4 && offsetof(PixelParams, y) == 2);
static_assert(sizeof(LineParams) == 8 && offsetof(LineParams, y1) == 6);
static_assert(sizeof(RectangleParams) == 8 && offsetof(RectangleParams, y1) == 6);
static_assert(sizeof(BarParams) == 8 && offsetof(BarParams, x1) == 4 &&
              offsetof(BarParams, y1) == 6);
static_assert(sizeof(CircleParams) == 6 && offsetof(CircleParams, radius) == 4);
static_assert(sizeof(OvalParams) == 12 && offsetof(OvalParams, startAngle) == 4 &&
              offsetof(OvalParams, yRadius) == 10);
static_assert(sizeof(FilledOvalParams) == 8 && offsetof(FilledOvalParams, yRadius) == 6);
static_assert(sizeof(ArcParams) == 10 && offsetof(ArcParams, radius) == 8);
static_assert(sizeof(OvalArcParams) == 12 && offsetof(OvalArcParams, yRadius) == 10);
static_assert(sizeof(PieSliceParams) == 10 && offsetof(PieSliceParams, radius) == 8);
static_assert(sizeof(OvalPieSliceParams) == 12 && offsetof(OvalPieSliceParams, yRadius) == 10);
static_assert(sizeof(BezierParams) == 18 && offsetof(BezierParams, segments) == 16);
// NOLINTNEXTLINE(bugprone-sizeof-expression): the record holds the pointer itself
static_assert(sizeof(PointList) == 2 + sizeof(const RipPoint*) && offsetof(PointList, points) == 2);
static_assert(sizeof(FillParams) == 6 && offsetof(FillParams, borderColour) == 4);
static_assert(sizeof(LineStyleParams) == 6 && offsetof(LineStyleParams, userPattern) == 2 &&
              offsetof(LineStyleParams, thickness) == 4);
static_assert(sizeof(FillStyleParams) == 4 && offsetof(FillStyleParams, colour) == 2);
static_assert(sizeof(FillPatternParams) == 10 && offsetof(FillPatternParams, colour) == 8);
static_assert(sizeof(MouseFieldParams) == 266 && offsetof(MouseFieldParams, clickFlag) == 8 &&
              offsetof(MouseFieldParams, clearFlag) == 9 &&
              offsetof(MouseFieldParams, hostCommand) == 10);
static_assert(sizeof(BeginTextParams) == 8 && offsetof(BeginTextParams, y1) == 6);
static_assert(sizeof(RegionTextParams) == 258 && offsetof(RegionTextParams, text) == 2);
static_assert(sizeof(GetImageParams) == 8 && offsetof(GetImageParams, y1) == 6);
static_assert(sizeof(PutImageParams) == 6 && offsetof(PutImageParams, mode) == 4);
static_assert(sizeof(IconLoadParams) == 21 && offsetof(IconLoadParams, fileName) == 4 &&
              offsetof(IconLoadParams, mode) == 17 &&
              offsetof(IconLoadParams, clipboardFlag) == 19);
static_assert(sizeof(ButtonStyleParams) == 30 && offsetof(ButtonStyleParams, flags) == 6 &&
              offsetof(ButtonStyleParams, bevelSize) == 10 &&
              offsetof(ButtonStyleParams, cornerColour) == 28);
static_assert(sizeof(ButtonParams) == 537 && offsetof(ButtonParams, label) == 8 &&
              offsetof(ButtonParams, iconFileName) == 264 &&
              offsetof(ButtonParams, hostCommand) == 277 && offsetof(ButtonParams, flags) == 533 &&
              offsetof(ButtonParams, hotKey) == 535);
static_assert(sizeof(DefineParams) == 258 && offsetof(DefineParams, text) == 2);
static_assert(sizeof(QueryParams) == 258 && offsetof(QueryParams, text) == 2);
static_assert(sizeof(CopyRegionParams) == 10 && offsetof(CopyRegionParams, destinationLine) == 8);
static_assert(sizeof(FileQueryParams) == 258 && offsetof(FileQueryParams, fileName) == 2);
static_assert(sizeof(BlockModeParams) == 260 && offsetof(BlockModeParams, protocol) == 1 &&
              offsetof(BlockModeParams, fileType) == 2 && offsetof(BlockModeParams, fileName) == 4);

}  // namespace mosslet::rip
