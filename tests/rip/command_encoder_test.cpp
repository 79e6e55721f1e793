/*
 * Checks the exact characters the RIP command encoder writes. Table cases send one record through
 * the command's typed function and through EncodeCommand, which takes an untyped pointer and a
 * kind, and expect the same text from both. Buffers are filled with '#' first, and ExpectCommand
 * then finds a wrong start, a missing NUL or a write behind it. Point lists have a table of their
 * own because they are passed as a span or as a count and pointer. The single tests at the end
 * cover null and oversized input, kinds that write nothing, and reading commands back with
 * ClassifyCommand.
 */
#include "mosslet/rip/command_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mosslet/rip/meganum.h"

namespace mosslet::rip {
namespace {

// A buffer whose every byte is '#', so a writer that leaves text behind its
// NUL, or does not start at the front, shows.
CommandText Prefilled() {
  CommandText text;
  text.chars.fill('#');
  return text;
}

// The string comparison ends at the first NUL, so the bytes from there on are checked one by one
// against the '#' filling. The buffer must therefore come from Prefilled(). A failed ASSERT leaves
// only this helper, and the calling test goes on.
void ExpectCommand(const CommandText& text, const std::string& expected) {
  const std::size_t n = expected.size();
  // Keeps chars[n] below inside the array. A command of full capacity is allowed, since its NUL
  // has a place behind the last character.
  ASSERT_LE(n, CommandText::kCapacity);
  EXPECT_EQ(std::string(text.c_str()), expected);
  EXPECT_EQ(text.chars[n], '\0');
  for (std::size_t i = n + 1; i < text.chars.size(); ++i) {
    ASSERT_EQ(text.chars[i], '#') << "byte " << i << " behind the NUL was written";
  }
}

// One command written both ways: through its typed function and through the
// generic entry with the same record.
struct EncoderCase {
  std::string name;
  std::function<void(CommandText&)> typed;
  std::function<void(CommandText&)> generic;
  std::string expected;
};

// Params is deduced from the record and from the typed function, so a mismatch between these two
// does not compile. The kind is not tied to them: EncodeCommand gets a bare pointer, and a wrong
// kind would make it read the record as another type.
template <typename Params>
EncoderCase Case(std::string name, CommandKind kind, Params params,
                 void (*typed)(const Params&, CommandText&) noexcept, std::string expected) {
  // The lambdas run long after this function has returned, and std::function needs them copyable.
  // Sharing the record keeps it alive for both of them.
  auto record = std::make_shared<Params>(params);
  return {std::move(name), [record, typed](CommandText& out) { typed(*record, out); },
          [record, kind](CommandText& out) { EncodeCommand(record.get(), kind, out); },
          std::move(expected)};
}

// A record that only the generic entry writes as it is (a button style's
// typed call sets its type bits).
template <typename Params>
EncoderCase RecordAsItIs(std::string name, CommandKind kind, Params params, std::string expected) {
  // Both slots hold the same generic call, so the shared test body runs it twice for such a case.
  auto record = std::make_shared<Params>(params);
  const auto generic = [record, kind](CommandText& out) { EncodeCommand(record.get(), kind, out); };
  return {std::move(name), generic, generic, std::move(expected)};
}

// Commands without parameters must not read the record: the generic entry
// gets a null one.
EncoderCase Bare(std::string name, CommandKind kind, void (*typed)(CommandText&) noexcept,
                 std::string expected) {
  return {std::move(name), [typed](CommandText& out) { typed(out); },
          [kind](CommandText& out) { EncodeCommand(nullptr, kind, out); }, std::move(expected)};
}

// RipText::From cuts at 255 characters, so a longer text is shortened before either writer sees
// it.
EncoderCase Text(std::string name, CommandKind kind, std::string_view text,
                 void (*typed)(const RipText&, CommandText&) noexcept, std::string expected) {
  return Case(std::move(name), kind, RipText::From(text), typed, std::move(expected));
}

// GoogleTest finds this by argument-dependent lookup and prints the name on a failure. Without it
// the case would be shown as raw bytes.
void PrintTo(const EncoderCase& c, std::ostream* os) { *os << c.name; }

class RipEncoderCases : public ::testing::TestWithParam<EncoderCase> {};

TEST_P(RipEncoderCases, TypedAndGenericGiveTheCommand) {
  const EncoderCase& c = GetParam();
  CommandText typed = Prefilled();
  c.typed(typed);
  ExpectCommand(typed, c.expected);
  // A fresh buffer, so that the generic call cannot pass on what the typed one left behind.
  CommandText generic = Prefilled();
  c.generic(generic);
  ExpectCommand(generic, c.expected);
}

// The name becomes part of the test's name, so it must be unique within its table and made of
// letters and digits.
std::string CaseName(const ::testing::TestParamInfo<EncoderCase>& param) {
  return param.param.name;
}

// Entry 6 is 20 where its neighbours are 5 and 7, and the upper half starts at 56. In base 36
// these are 0K and 1K, so an entry written out of place shows.
RipPalette StandardPalette() {
  RipPalette palette;
  palette.count = 16;
  palette.entries = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  return palette;
}

RipPalette PaletteWithCountZeroAndByte255() {
  RipPalette palette = StandardPalette();
  palette.count = 0;
  palette.entries[15] = static_cast<std::int8_t>(-1);  // the byte 255
  return palette;
}

// 0xAA is 170 = 4 * 36 + 26, written 4Q, and 0x55 is 85 = 2 * 36 + 13, written 2D. The eight rows
// come first and the colour, 0F, last.
FillPatternParams Checkerboard() {
  FillPatternParams pattern;
  pattern.pattern = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  pattern.colour = 15;
  return pattern;
}

// The digits are base 36, in most fields two to a number: 639 = 17 * 36 + 27 is HR and 349 = 9 *
// 36 + 25 is 9P. Pixel takes 35 and 36 to cross from 0Z to 10. Some fields have another width,
// such as the single digits for wrap and size that end the text window. Text commands stop at 255
// characters in all, which leaves 253 for the text after "|T" and 249 after the six characters of
// "|@0A0K".
INSTANTIATE_TEST_SUITE_P(
    DrawingAndState, RipEncoderCases,
    ::testing::Values(
        Case("TextWindow", CommandKind::kTextWindow, TextWindowParams{0, 0, 79, 24, 1, 0},
             &EncodeTextWindow, "|w0000270O10"),
        Case("Viewport", CommandKind::kViewport, ViewportParams{0, 0, 639, 349}, &EncodeViewport,
             "|v0000HR9P"),
        Bare("ResetWindows", CommandKind::kResetWindows, &EncodeResetWindows, "|*"),
        Bare("EraseTextWindow", CommandKind::kEraseTextWindow, &EncodeEraseTextWindow, "|e"),
        Bare("EraseViewport", CommandKind::kEraseViewport, &EncodeEraseViewport, "|E"),
        Case("GotoXy", CommandKind::kGotoXy, GotoXyParams{5, 10}, &EncodeGotoXy, "|g050A"),
        Bare("Home", CommandKind::kHome, &EncodeHome, "|H"),
        Bare("EraseEol", CommandKind::kEraseEol, &EncodeEraseEol, "|>"),
        Case("Colour", CommandKind::kColour, ColourParams{15}, &EncodeColour, "|c0F"),
        Case("StandardPalette", CommandKind::kSetPalette, StandardPalette(), &EncodeSetPalette,
             "|Q0001020304050K071K1L1M1N1O1P1Q1R"),
        // The count is not read, and a byte of 255 is -1, written as zeros.
        Case("PaletteCountZeroEntry255", CommandKind::kSetPalette, PaletteWithCountZeroAndByte255(),
             &EncodeSetPalette, "|Q0001020304050K071K1L1M1N1O1P1Q00"),
        Case("OnePalette", CommandKind::kOnePalette, OnePaletteParams{3, 56}, &EncodeOnePalette,
             "|a031K"),
        Case("WriteMode", CommandKind::kWriteMode, WriteModeParams{1}, &EncodeWriteMode, "|W01"),
        Case("Move", CommandKind::kMove, MoveParams{100, 200}, &EncodeMove, "|m2S5K"),
        Text("Text", CommandKind::kText, "Hello|World!", &EncodeText, "|THello|World!"),
        Text("Text253Whole", CommandKind::kText, std::string(253, 'a'), &EncodeText,
             "|T" + std::string(253, 'a')),
        Text("Text254LosesLast", CommandKind::kText, std::string(253, 'a') + "z", &EncodeText,
             "|T" + std::string(253, 'a')),
        Case("TextXy", CommandKind::kTextXy, TextXyParams{10, 20, RipText::From("Hi")},
             &EncodeTextXy, "|@0A0KHi"),
        Case("TextXyCutAt255", CommandKind::kTextXy,
             TextXyParams{10, 20, RipText::From(std::string(255, 'b'))}, &EncodeTextXy,
             "|@0A0K" + std::string(249, 'b')),
        // Direction before size.
        Case("FontStyle", CommandKind::kFontStyle, FontStyleParams{1, 4, 0}, &EncodeFontStyle,
             "|Y01000400"),
        Case("Pixel", CommandKind::kPixel, PixelParams{35, 36}, &EncodePixel, "|X0Z10"),
        Case("Line", CommandKind::kLine, LineParams{0, 0, 639, 349}, &EncodeLine, "|L0000HR9P"),
        // -5 is written as zeros; 1296 takes three digits and the command grows.
        Case("LineNegativeAnd1296", CommandKind::kLine, LineParams{-5, 0, 1296, 0}, &EncodeLine,
             "|L000010000"),
        Case("Rectangle", CommandKind::kRectangle, RectangleParams{1, 2, 3, 4}, &EncodeRectangle,
             "|R01020304"),
        Case("Bar", CommandKind::kBar, BarParams{0, 0, 639, 349}, &EncodeBar, "|B0000HR9P"),
        Case("Circle", CommandKind::kCircle, CircleParams{320, 175, 50}, &EncodeCircle, "|C8W4V1E"),
        Case("Oval", CommandKind::kOval, OvalParams{100, 100, 0, 360, 50, 30}, &EncodeOval,
             "|O2S2S00A01E0U"),
        Case("FilledOval", CommandKind::kFilledOval, FilledOvalParams{100, 100, 50, 30},
             &EncodeFilledOval, "|o2S2S1E0U"),
        Case("Arc", CommandKind::kArc, ArcParams{100, 100, 0, 90, 50}, &EncodeArc, "|A2S2S002I1E"),
        Case("OvalArc", CommandKind::kOvalArc, OvalArcParams{100, 100, 0, 360, 50, 30},
             &EncodeOvalArc, "|V2S2S00A01E0U"),
        Case("PieSlice", CommandKind::kPieSlice, PieSliceParams{100, 100, 0, 90, 50},
             &EncodePieSlice, "|I2S2S002I1E"),
        Case("OvalPieSlice", CommandKind::kOvalPieSlice,
             OvalPieSliceParams{100, 100, 0, 360, 50, 30}, &EncodeOvalPieSlice, "|i2S2S00A01E0U"),
        Case("Bezier", CommandKind::kBezier, BezierParams{0, 0, 10, 10, 20, 20, 30, 30, 5},
             &EncodeBezier, "|Z00000A0A0K0K0U0U05"),
        Case("Fill", CommandKind::kFill, FillParams{10, 20, 15}, &EncodeFill, "|F0A0K0F"),
        // 65535 is unsigned in the line style's pattern, -1 in the fill style's colour.
        Case("LineStyleUnsignedPattern", CommandKind::kLineStyle, LineStyleParams{0, 65535, 1},
             &EncodeLineStyle, "|=001EKF01"),
        Case("FillStyleSignedColour", CommandKind::kFillStyle, FillStyleParams{65535, -1},
             &EncodeFillStyle, "|S1EKF00"),
        Case("FillPattern", CommandKind::kFillPattern, Checkerboard(), &EncodeFillPattern,
             "|s4Q2D4Q2D4Q2D4Q2D0F"),
        Text("PassThrough", CommandKind::kOther, "any text | here", &EncodePassThrough,
             "any text | here"),
        Text("PassThroughEmpty", CommandKind::kOther, "", &EncodePassThrough, "")),
    CaseName);

// The expected command also holds 00 before the corners and 00000 after the two flags, which none
// of these assignments supplies.
MouseFieldParams HelloRegion() {
  MouseFieldParams region;
  region.x0 = 0;
  region.y0 = 0;
  region.x1 = 100;
  region.y1 = 20;
  region.clickFlag = 1;
  region.clearFlag = 0;
  region.hostCommand = RipText::From("HELLO");
  return region;
}

// Apart from the flags, these fields are written with two digits in the order set here: 50 is 1E,
// 20 is 0K, and the corner colour 03 is followed by six zeros. The flags take at least four
// digits. 1679615 is ZZZZ, the largest that fits, and one more makes the command a character
// longer.
ButtonStyleParams Style(std::int32_t flags) {
  ButtonStyleParams style;
  style.width = 50;
  style.height = 20;
  style.orientation = 0;
  style.flags = flags;
  style.bevelSize = 2;
  style.labelColour = 15;
  style.labelShadowColour = 0;
  style.brightColour = 15;
  style.darkColour = 8;
  style.surfaceColour = 7;
  style.groupNumber = 0;
  style.secondFlags = 1;
  style.underlineColour = 14;
  style.cornerColour = 3;
  return style;
}

// Written as corners 0A 0K 32 1E (110 = 3 * 36 + 2), hot key 0D, the flags as the single digit 2,
// a 0, and then icon name, label and host command with "<>" between them. The icon name is empty
// here, so "<>" follows at once.
ButtonParams OkButton() {
  ButtonParams button;
  button.x0 = 10;
  button.y0 = 20;
  button.x1 = 110;
  button.y1 = 50;
  button.label = RipText::From("OK");
  button.hostCommand = RipText::From("Y");
  button.flags = 2;
  button.hotKey = 13;
  return button;
}

// The label alone uses up the room, so the second "<>" and the host command are lost with its
// tail.
ButtonParams LongLabelButton() {
  ButtonParams button = OkButton();
  button.label = RipText::From(std::string(255, 'L'));
  return button;
}

// A hot key of 65535 needs four digits, 1EKF, and pushes the rest along. Flags of -1 become a
// single 0, and the icon name stands before the first "<>".
ButtonParams ExtremeKeyButton() {
  ButtonParams button = OkButton();
  button.hotKey = 65535;
  button.flags = -1;
  button.iconFileName = IconFileName::From("FACE.ICN");
  return button;
}

IconLoadParams FaceIcon() {
  IconLoadParams icon;
  icon.x = 5;
  icon.y = 7;
  icon.fileName = IconFileName::From("FACE.ICN");
  icon.mode = 0;
  icon.clipboardFlag = 1;
  return icon;
}

// A length byte that claims more than the field's room reads only the room.
IconLoadParams HostileIconLength() {
  IconLoadParams icon = FaceIcon();
  icon.fileName = IconFileName::From("ABCDEFGHIJKL");
  // Set after From, which stores the true length of 12. The name fills its room, so the expected
  // command still shows all twelve letters.
  icon.fileName.length = 200;
  return icon;
}

// Six characters more than the 64 that a bare icon name may take. The case puts "X.ICN\" in front
// because only a text containing .ICN is reduced to its bare name here.
const std::string kLongBareName(70, 'N');

// The icon-writing cases belong together. A text with .ICN in it, in any letter case and even in a
// folder's name, is reduced to the bare name: "C:\A.ICN\B.TXT" gives B. Without it the text is
// written as it stands, as "face.bmp" and "ICONS\FACE" show. Two expected strings are split after
// \x1b because a hex escape takes in all the hex digits that follow it, so the digits of the
// command would become part of the escape.
INSTANTIATE_TEST_SUITE_P(
    LevelOneAndBlock, RipEncoderCases,
    ::testing::Values(
        Case("MouseRegion", CommandKind::kMouseRegion, HelloRegion(), &EncodeMouseRegion,
             "|1M0000002S0K1000000HELLO"),
        Bare("KillMouseFields", CommandKind::kKillMouseFields, &EncodeKillMouseFields, "|1K"),
        Case("BeginText", CommandKind::kBeginText, BeginTextParams{10, 10, 300, 100},
             &EncodeBeginText, "|1T0A0A8C2S11"),
        Case("RegionTextJustifyA", CommandKind::kRegionText,
             RegionTextParams{10, RipText::From("Hi")}, &EncodeRegionText, "|1tAHi"),
        Bare("EndText", CommandKind::kEndText, &EncodeEndText, "|1E"),
        Case("GetImage", CommandKind::kGetImage, GetImageParams{0, 0, 100, 50}, &EncodeGetImage,
             "|1C00002S1E0"),
        Case("PutImage", CommandKind::kPutImage, PutImageParams{10, 20, 1}, &EncodePutImage,
             "|1P0A0K010"),
        Text("WriteIconWithPath", CommandKind::kWriteIcon, "C:\\ICONS\\Face.icn", &EncodeWriteIcon,
             "|1W0Face"),
        Text("WriteIconOtherExtension", CommandKind::kWriteIcon, "face.bmp", &EncodeWriteIcon,
             "|1W0face.bmp"),
        Text("WriteIconOwnLetters", CommandKind::kWriteIcon, "my.icn", &EncodeWriteIcon, "|1W0my"),
        Text("WriteIconExtensionInFolder", CommandKind::kWriteIcon, "C:\\A.ICN\\B.TXT",
             &EncodeWriteIcon, "|1W0B"),
        Text("WriteIconNoExtensionUnchanged", CommandKind::kWriteIcon, "ICONS\\FACE",
             &EncodeWriteIcon, "|1W0ICONS\\FACE"),
        Text("WriteIconAfterDrive", CommandKind::kWriteIcon, "A:B.Icn", &EncodeWriteIcon, "|1W0B"),
        Text("WriteIconBareNameCutAt64", CommandKind::kWriteIcon, "X.ICN\\" + kLongBareName,
             &EncodeWriteIcon, "|1W0" + kLongBareName.substr(0, 64)),
        Case("LoadIcon", CommandKind::kLoadIcon, FaceIcon(), &EncodeLoadIcon,
             "|1I050700110FACE.ICN"),
        Case("LoadIconHostileLength", CommandKind::kLoadIcon, HostileIconLength(), &EncodeLoadIcon,
             "|1I050700110ABCDEFGHIJKL"),
        RecordAsItIs("ButtonStyle", CommandKind::kButtonStyle, Style(1679615),
                     "|1B1E0K00ZZZZ020F000F080700010E03000000"),
        RecordAsItIs("ButtonStyleFlagsFiveDigits", CommandKind::kButtonStyle, Style(1679616),
                     "|1B1E0K0010000020F000F080700010E03000000"),
        RecordAsItIs("ButtonStyleNegativeFlags", CommandKind::kButtonStyle, Style(-7),
                     "|1B1E0K000000020F000F080700010E03000000"),
        RecordAsItIs("ButtonStyleWithoutTypeIsWrittenAsItIs", CommandKind::kButtonStyle,
                     Style(3586), "|1B1E0K0002RM020F000F080700010E03000000"),
        Case("Button", CommandKind::kButton, OkButton(), &EncodeButton, "|1U0A0K321E0D20<>OK<>Y"),
        // 15 characters before the icon name, "<>", then 238 of the label fit.
        Case("ButtonLabelCutAt255", CommandKind::kButton, LongLabelButton(), &EncodeButton,
             "|1U0A0K321E0D20<>" + std::string(238, 'L')),
        Case("ButtonHotKey65535FlagsNegative", CommandKind::kButton, ExtremeKeyButton(),
             &EncodeButton, "|1U0A0K321E1EKF00FACE.ICN<>OK<>Y"),
        Case("Define", CommandKind::kDefine, DefineParams{3, RipText::From("NAME")}, &EncodeDefine,
             "|1D00300NAME"),
        Case("Query", CommandKind::kQuery, QueryParams{1, RipText::From("$DATE$")}, &EncodeQuery,
             "|1\x1b"
             "1000$DATE$"),
        Case("CopyRegion", CommandKind::kCopyRegion, CopyRegionParams{0, 0, 639, 99, 200},
             &EncodeCopyRegion, "|1G0000HR2R005K"),
        Text("ReadScene", CommandKind::kReadScene, "SCENE.RIP", &EncodeReadScene,
             "|1R00000000SCENE.RIP"),
        Case("FileQuery", CommandKind::kFileQuery, FileQueryParams{1, RipText::From("SCENE.RIP")},
             &EncodeFileQuery, "|1F010000SCENE.RIP"),
        Case("EnterBlockMode", CommandKind::kEnterBlockMode,
             BlockModeParams{0, 1, 2, RipText::From("FILE.ZIP")}, &EncodeEnterBlockMode,
             "|9\x1b"
             "01020000FILE.ZIP<>")),
    CaseName);

// ---- Point lists ------------------------------------------------------------

std::vector<RipPoint> Diagonal(int count) {
  // Neighbouring points differ, and so do x and y, so a skipped point or swapped coordinates
  // change the text.
  std::vector<RipPoint> points;
  points.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    points.push_back({static_cast<std::int16_t>(i), static_cast<std::int16_t>(i + 1)});
  }
  return points;
}

// The digits for the points of Diagonal(count), four to a point: a count of 2 gives 0001 and 0102.
std::string DiagonalDigits(int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) digits += FormatMegaNum(36, i, 2) + FormatMegaNum(36, i + 1, 2);
  return digits;
}

// (0,0), then 200 points that take six characters each.
std::vector<RipPoint> WidePoints() {
  std::vector<RipPoint> points(201, RipPoint{1296, 1296});
  // The short first point moves the cut into the middle of a later one. With it, 8 characters
  // precede the wide points, and the remaining 1016 hold 169 of them and two characters more. If
  // all were wide, 1020 characters would hold exactly 170 points and no cut would fall inside one.
  points[0] = {0, 0};
  return points;
}

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The typed functions take a span, while the generic entry needs a PointList, which the test body
// builds from the same points.
struct PointCase {
  const char* name;
  CommandKind kind;
  void (*typed)(std::span<const RipPoint>, CommandText&) noexcept;
  std::vector<RipPoint> points;
  std::string expected;
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

class RipEncoderPointLists : public ::testing::TestWithParam<PointCase> {};

TEST_P(RipEncoderPointLists, TypedAndGenericGiveTheCommand) {
  const PointCase& c = GetParam();
  CommandText typed = Prefilled();
  c.typed(c.points, typed);
  ExpectCommand(typed, c.expected);
  CommandText generic = Prefilled();
  // The count is a signed 16-bit number, so a case may hold at most 32767 points. The list only
  // points into the case's vector and does not own it.
  const PointList list{static_cast<std::int16_t>(c.points.size()), c.points.data()};
  EncodeCommand(&list, c.kind, generic);
  ExpectCommand(generic, c.expected);
}

// A closed triangle whose last point repeats the first. The polygons therefore write 03 and three
// points, the polyline 04 and all four.
const std::vector<RipPoint> kTriangle = {{10, 10}, {100, 10}, {55, 80}, {10, 10}};

// A polygon's count is one less than its list, and stays 00 for an empty list instead of going
// below zero. The count is not lowered when points are cut off: 300 is still written as 8C, and
// 299 as 8B, though 4 + 255 * 4 = 1024 characters leave room for only 255 points.
INSTANTIATE_TEST_SUITE_P(
    Table, RipEncoderPointLists,
    ::testing::Values(
        // The last point of a polygon's list is not written.
        PointCase{"Polygon", CommandKind::kPolygon, &EncodePolygon, kTriangle, "|P030A0A2S0A1J28"},
        PointCase{"FilledPolygon", CommandKind::kFilledPolygon, &EncodeFilledPolygon, kTriangle,
                  "|p030A0A2S0A1J28"},
        PointCase{"PolyLine", CommandKind::kPolyLine, &EncodePolyLine, kTriangle,
                  "|l040A0A2S0A1J280A0A"},
        PointCase{"PolygonOfOne", CommandKind::kPolygon, &EncodePolygon, {{5, 5}}, "|P00"},
        PointCase{"PolygonOfNone", CommandKind::kPolygon, &EncodePolygon, {}, "|P00"},
        PointCase{"FilledPolygonOfOne",
                  CommandKind::kFilledPolygon,
                  &EncodeFilledPolygon,
                  {{5, 5}},
                  "|p00"},
        PointCase{
            "FilledPolygonOfNone", CommandKind::kFilledPolygon, &EncodeFilledPolygon, {}, "|p00"},
        PointCase{"PolyLineOfNone", CommandKind::kPolyLine, &EncodePolyLine, {}, "|l00"},
        // 300 points: "|l", "8C" and the first 255 points make exactly 1024.
        PointCase{"PolyLine300CutAt1024", CommandKind::kPolyLine, &EncodePolyLine, Diagonal(300),
                  "|l8C" + DiagonalDigits(255)},
        PointCase{"Polygon300CutAt1024", CommandKind::kPolygon, &EncodePolygon, Diagonal(300),
                  "|P8B" + DiagonalDigits(255)},
        // Points of three-digit numbers: the last one is cut after "10".
        PointCase{"CutInsideAPoint", CommandKind::kPolyLine, &EncodePolyLine, WidePoints(),
                  "|l5L0000" + Repeat("100100", 169) + "10"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(RipEncoder, HugeCountReadsOnlyWhatFitsInTheBuffer) {
  // The count claims 32767 points, the array holds 300: only the points
  // that fit in 1024 characters are read (ASan would see any more).
  const auto points = std::make_unique<RipPoint[]>(300);
  for (int i = 0; i < 300; ++i) points[i] = {static_cast<std::int16_t>(i), 7};
  const PointList list{32767, points.get()};
  CommandText text = Prefilled();
  EncodeCommand(&list, CommandKind::kPolyLine, text);
  // 32767 is 25 * 1296 + 10 * 36 + 7, so the count takes three digits and the points start one
  // character later than usual.
  std::string expected = "|lPA7";
  for (int i = 0; expected.size() < 1024; ++i) expected += FormatMegaNum(36, i, 2) + "07";
  // The loop ends at 5 + 255 * 4 = 1025 characters, so the last digit of the 255th point is
  // dropped. That point has index 254, well inside the array of 300.
  ExpectCommand(text, expected.substr(0, 1024));
}

// Here the record exists and only its points pointer is null, so the count is still written. A
// null record is a different case, tested further down.
TEST(RipEncoder, NullPointsWriteTheCountOnly) {
  const PointList list{5, nullptr};
  CommandText text = Prefilled();
  EncodeCommand(&list, CommandKind::kPolyLine, text);
  ExpectCommand(text, "|l05");
}

TEST(RipEncoder, TypedPolygonNeverReadsPastItsSpan) {
  const std::vector<RipPoint> points = Diagonal(3);
  CommandText text = Prefilled();
  // The vector goes on behind the span, so reading too far would not crash but would show as a
  // third point, 0203.
  EncodePolyLine(std::span<const RipPoint>(points).first(2), text);
  ExpectCommand(text, "|l02" + DiagonalDigits(2));
}

// ---- Kinds without a writer ---------------------------------------------------

TEST(RipEncoder, KindsWithoutWriterLeaveBufferAsItWas) {
  // A real record, so that an unchanged buffer cannot be put down to a null pointer.
  const BarParams bar{1, 2, 3, 4};
  for (const int code : {0, 53, 55, 100, 65535}) {
    CommandText text = Prefilled();
    text.Assign("|c0F");
    // The whole array is compared, so a write behind the NUL counts as a change too.
    const CommandText before = text;
    EncodeCommand(&bar, static_cast<CommandKind>(code), text);
    EXPECT_EQ(text.chars, before.chars) << code;
  }
  EXPECT_EQ(kNoMoreCommand, "|#");
}

TEST(RipEncoder, NullRecordLeavesBufferAsItWasUnlessNoneIsRead) {
  // The codes of the kinds that take no parameters, as many as there are Bare cases above. A new
  // kind of that sort must be added here, or the loop will expect its command not to be written.
  const std::vector<int> bare = {3, 4, 5, 7, 8, 37, 40};
  for (int code = 1; code <= 54; ++code) {
    const auto kind = static_cast<CommandKind>(code);
    CommandText text = Prefilled();
    text.Assign("|c0F");
    EncodeCommand(nullptr, kind, text);
    const bool readsNothing = std::find(bare.begin(), bare.end(), code) != bare.end();
    // For the bare kinds the prefix is the entire command and has replaced "|c0F".
    EXPECT_EQ(text.View(), readsNothing ? CommandPrefix(kind) : "|c0F") << code;
  }
}

// The generic entry reads a text kind's record only as far as its length
// byte says: a short length-prefixed text of the caller's own is enough.
TEST(RipEncoder, TextRecordIsReadOnlyAsFarAsItsLength) {
  // Exactly four bytes, far less than a full RipText, so copying a whole record would read past
  // the allocation.
  const auto shortText = std::make_unique<unsigned char[]>(4);
  // The literal is split because a, b and c are hex digits and would otherwise be taken into the
  // \x03 escape.
  std::memcpy(shortText.get(),
              "\x03"
              "abc",
              4);
  CommandText text = Prefilled();
  EncodeCommand(shortText.get(), CommandKind::kText, text);
  ExpectCommand(text, "|Tabc");
}

// One buffer serves all the writers in turn. Shorter commands follow the 255-character one, so a
// writer that appended or left the old tail in view would fail, and the empty pass-through must
// clear it.
TEST(RipEncoder, TextBuildersCutAtTheirRoom) {
  EXPECT_EQ(IconFileName::From("ABCDEFGHIJKLMNOP").View(), "ABCDEFGHIJKL");
  EXPECT_EQ(RipText::From(std::string(300, 'x')).View(), std::string(255, 'x'));
  CommandText text;
  EncodeText(std::string(300, 'y'), text);
  EXPECT_EQ(text.View(), "|T" + std::string(253, 'y'));
  EncodeReadScene("SCENE.RIP", text);
  EXPECT_EQ(text.View(), "|1R00000000SCENE.RIP");
  EncodeWriteIcon("my.icn", text);
  EXPECT_EQ(text.View(), "|1W0my");
  EncodePassThrough("", text);
  EXPECT_TRUE(text.empty());
}

// Every command the encoder writes is recognised as its own kind again.
TEST(RipEncoder, EveryWrittenCommandClassifiesAsItsKind) {
  const std::vector<RipPoint> points = Diagonal(4);
  const PointList list{4, points.data()};
  const ButtonParams button = OkButton();
  // Zero bytes serve as the record for most kinds, so this block has to be at least as large as
  // the largest record EncodeCommand reads from it. The point lists and the button get filled
  // records instead.
  std::vector<unsigned char> zeros(1024, 0);
  for (int code = 1; code <= 52; ++code) {
    const auto kind = static_cast<CommandKind>(code);
    const void* record = zeros.data();
    if (kind == CommandKind::kPolygon || kind == CommandKind::kFilledPolygon ||
        kind == CommandKind::kPolyLine) {
      record = &list;
    }
    if (kind == CommandKind::kButton) record = &button;
    CommandText text = Prefilled();
    EncodeCommand(record, kind, text);
    EXPECT_EQ(ClassifyCommand(text.c_str()), kind) << code << " " << text.c_str();
  }
}

// The typed button style carries exactly the type it is given, whatever type
// bits the record's flags hold; its other flags stay.
TEST(RipEncoder, TypedButtonStyleCarriesExactlyItsType) {
  // The type bits are 1 for clipboard, 128 for icon and 256 for plain. 3586 has none of them and
  // is 02RM in base 36. The second case starts with 128 and 256 set and must end as 3587, 02RN, so
  // the old bits are cleared before the new one is set. The last shows that flags of 0 still gain
  // the type: 256 = 7 * 36 + 4, written 0074.
  const struct {
    ButtonType type;
    std::int32_t flags;
    const char* expected;
  } cases[] = {
      {ButtonType::kPlain, 3586, "|1B1E0K0002YQ020F000F080700010E03000000"},  // 3586 | 256
      {ButtonType::kClipboard, 3586 | 128 | 256, "|1B1E0K0002RN020F000F080700010E03000000"},
      {ButtonType::kIcon, 3586 | 1, "|1B1E0K0002V6020F000F080700010E03000000"},  // 3586 | 128
      {ButtonType::kPlain, 0, "|1B1E0K000074020F000F080700010E03000000"},        // 256
  };
  for (const auto& c : cases) {
    CommandText text = Prefilled();
    EncodeButtonStyle(c.type, Style(c.flags), text);
    ExpectCommand(text, c.expected);
  }
}

}  // namespace
}  // namespace mosslet::rip
