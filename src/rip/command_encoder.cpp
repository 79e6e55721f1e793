/*
 * Turns typed parameter records into the text of RIP commands: a prefix for the kind, base-36
 * numbers in a fixed order and width, then any free text. Callers use a typed Encode function, or
 * hand EncodeCommand a kind and an untyped record, and it picks the writer from a table indexed by
 * the kind. A command is built in a 255-character WorkText and then copied out with a closing NUL;
 * point lists start that way but go on directly in the larger output buffer. Nothing is kept
 * between calls.
 */
#include "mosslet/rip/command_encoder.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "mosslet/rip/meganum.h"

namespace mosslet::rip {

namespace {

// The "|1B" text of a record as it is, type bits and all.
void WriteButtonStyleRecord(const ButtonStyleParams& p, CommandText& out) noexcept;

// The working text of one command: at most 255 characters, and an append
// that would pass them keeps what fits.
class WorkText {
 public:
  // Starting with the prefix means the 255-character limit counts it too, so free text gets what
  // the prefix and the fields leave over.
  explicit WorkText(CommandKind kind) noexcept { Append(CommandPrefix(kind)); }

  // Keeps length_ at or below kLimit, so room cannot wrap below zero. With 250 characters stored,
  // a text of 10 keeps its first 5, and later appends add nothing; the caller is not told of the
  // cut.
  void Append(std::string_view text) noexcept {
    const std::size_t room = kLimit - length_;
    const std::size_t n = text.size() < room ? text.size() : room;
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (n != 0) std::memcpy(chars_ + length_, text.data(), n);
    length_ += n;
  }
  // Numbers are base 36, so 320 is 8 x 36 + 32, written "8W", and two digits reach 1295. The
  // scratch space is sized for the formatter's longest output, not for digits, and the returned
  // length marks the end, so no NUL is needed.
  void Number(std::int32_t value, std::int16_t digits) noexcept {
    char scratch[kMegaNumMaxLength];
    Append({scratch, FormatMegaNumTo(scratch, 36, value, digits)});
  }
  // Overwrites out from its start, so whatever an earlier command left there is replaced. out must
  // have room for 256 characters: 255 of text and the NUL.
  void CopyTo(CommandText& out) const noexcept {
    std::memcpy(out.data(), chars_, length_);
    out.chars[length_] = '\0';
  }
  [[nodiscard]] std::size_t Length() const noexcept { return length_; }

 private:
  static constexpr std::size_t kLimit = 255;
  // Left uninitialised and without a terminator; the first length_ characters are the ones that
  // may be read.
  char chars_[kLimit];
  std::size_t length_ = 0;
};

// A command of two-digit fields only.
template <typename... Fields>
void WriteFields(CommandKind kind, CommandText& out, Fields... fields) noexcept {
  // The fold over the comma operator below runs from left to right, so the order of the arguments
  // is the order of the fields in the command. Swapping two arguments still compiles but changes
  // the command's meaning.
  WorkText text(kind);
  (text.Number(fields, 2), ...);
  text.CopyTo(out);
}

void WritePrefixOnly(CommandKind kind, CommandText& out) noexcept { WorkText(kind).CopyTo(out); }

// The point lists write straight into the buffer, which holds 1024
// characters; a point that does not fit is cut, and later ones are not read.
// available bounds the points read, for callers that know how many there are.
void WritePoints(CommandKind kind, std::int32_t count, const RipPoint* points,
                 std::size_t available, CommandText& out) noexcept {
  // The head goes through WorkText, which also terminates out, so the early return below still
  // leaves a complete string.
  WorkText head(kind);
  head.Number(count, 2);
  head.CopyTo(out);
  std::size_t length = head.Length();
  // The count is already written at this point, so a list with nothing to draw yields just the
  // prefix and its count.
  if (count < 1 || points == nullptr) return;
  const std::size_t wanted = static_cast<std::size_t>(count);
  // The count in the head stays as given even when fewer points follow, whether available or the
  // buffer's end cuts them short.
  const std::size_t n = wanted < available ? wanted : available;
  // With a head of 4 characters and points of 4, 255 points fill the buffer exactly (4 + 255 x 4 =
  // 1024), and the loop stops before it reads the next one.
  for (std::size_t i = 0; i < n && length < CommandText::kCapacity; ++i) {
    char scratch[2 * kMegaNumMaxLength];
    std::size_t k = FormatMegaNumTo(scratch, 36, points[i].x, 2);
    k += FormatMegaNumTo(scratch + k, 36, points[i].y, 2);
    const std::size_t room = CommandText::kCapacity - length;
    // A point may be cut in the middle: with 3 characters of room left, a 4-character point loses
    // the last digit of its y.
    const std::size_t take = k < room ? k : room;
    std::memcpy(out.data() + length, scratch, take);
    length += take;
    // Terminating after each point keeps out a valid string at every step. length can reach
    // kCapacity here, so chars needs one element beyond it.
    out.chars[length] = '\0';
  }
}

// Passed for records, which carry a count but no size to check it against; the caller must make
// sure that the array really holds the points counted.
constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();

// Clamps before narrowing: 40000 points give 32767, where a plain cast to 16 bits would turn the
// count negative.
std::int16_t CountOf(std::span<const RipPoint> points) noexcept {
  constexpr std::size_t kMaxCount = std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(points.size() < kMaxCount ? points.size() : kMaxCount);
}

// Finds ".ICN" in any letter case and at any place, not just at the end, so "tree.icn.bak" matches
// too.
bool HasIconExtension(std::string_view name) noexcept {
  // Written as i + 4 <= size because size - 4 would wrap to a huge number for names shorter than
  // four characters.
  for (std::size_t i = 0; i + 4 <= name.size(); ++i) {
    // Folds ASCII letters by hand, so the result does not depend on the locale.
    const auto upper = [&](std::size_t k) {
      const char c = name[i + k];
      return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    };
    if (upper(0) == '.' && upper(1) == 'I' && upper(2) == 'C' && upper(3) == 'N') return true;
  }
  return false;
}

// The icon name as the icon writer names it: folders dropped, 64 characters
// at most, extension dropped; the letters stay as the caller wrote them.
std::string_view BareIconName(std::string_view name) noexcept {
  // Cuts after the last backslash or colon, whichever comes later; a forward slash is not treated
  // as a folder mark.
  const std::size_t cut = name.find_last_of("\\:");
  if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
  name = name.substr(0, 64);
  // Cuts at the first dot, so "C:\ICONS\tree.old.icn" gives "tree". Without a dot find returns
  // npos and the whole name stays. The result is a view into the caller's characters and must not
  // outlive them.
  return name.substr(0, name.find('.'));
}

// Gives writers of different record types one common signature, so that they fit in a single
// table. The cast is unchecked: the record must be of the type that belongs to the kind. A null
// record leaves out as it was.
template <typename Params, void (*Writer)(const Params&, CommandText&) noexcept>
void FromRecord(const void* params, CommandText& out) noexcept {
  if (params != nullptr) Writer(*static_cast<const Params*>(params), out);
}

// The counterpart for commands without parameters: the record pointer is ignored, so null is fine
// here and the command is still written.
template <void (*Writer)(CommandText&) noexcept>
void WithoutRecord(const void*, CommandText& out) noexcept {
  Writer(out);
}

// Writes one point fewer than the list holds: 5 points give a count of 4 and the first four
// points. This fits an outline whose last point repeats the first, as the polygon command closes
// the shape itself.
void PolygonFromRecord(const void* params, CommandText& out) noexcept {
  if (params == nullptr) return;
  const auto& list = *static_cast<const PointList*>(params);
  WritePoints(CommandKind::kPolygon, list.count - 1, list.points, kUnbounded, out);
}
void FilledPolygonFromRecord(const void* params, CommandText& out) noexcept {
  if (params == nullptr) return;
  const auto& list = *static_cast<const PointList*>(params);
  WritePoints(CommandKind::kFilledPolygon, list.count - 1, list.points, kUnbounded, out);
}
// An open line keeps every point, so the count goes in unreduced, unlike for the polygons.
void PolyLineFromRecord(const void* params, CommandText& out) noexcept {
  if (params == nullptr) return;
  const auto& list = *static_cast<const PointList*>(params);
  WritePoints(CommandKind::kPolyLine, list.count, list.points, kUnbounded, out);
}

using RecordWriter = void (*)(const void*, CommandText&) noexcept;

// Writers by kind code; 0 and 53 have none.
constexpr RecordWriter kWriters[55] = {
    nullptr,
    &FromRecord<TextWindowParams, &EncodeTextWindow>,
    &FromRecord<ViewportParams, &EncodeViewport>,
    &WithoutRecord<&EncodeResetWindows>,
    &WithoutRecord<&EncodeEraseTextWindow>,
    &WithoutRecord<&EncodeEraseViewport>,
    &FromRecord<GotoXyParams, &EncodeGotoXy>,
    &WithoutRecord<&EncodeHome>,
    &WithoutRecord<&EncodeEraseEol>,
    &FromRecord<ColourParams, &EncodeColour>,
    &FromRecord<RipPalette, &EncodeSetPalette>,
    &FromRecord<OnePaletteParams, &EncodeOnePalette>,
    &FromRecord<WriteModeParams, &EncodeWriteMode>,
    &FromRecord<MoveParams, &EncodeMove>,
    &FromRecord<RipText, static_cast<void (*)(const RipText&, CommandText&) noexcept>(&EncodeText)>,
    &FromRecord<TextXyParams, &EncodeTextXy>,
    &FromRecord<FontStyleParams, &EncodeFontStyle>,
    &FromRecord<PixelParams, &EncodePixel>,
    &FromRecord<LineParams, &EncodeLine>,
    &FromRecord<RectangleParams, &EncodeRectangle>,
    &FromRecord<BarParams, &EncodeBar>,
    &FromRecord<CircleParams, &EncodeCircle>,
    &FromRecord<OvalParams, &EncodeOval>,
    &FromRecord<FilledOvalParams, &EncodeFilledOval>,
    &FromRecord<ArcParams, &EncodeArc>,
    &FromRecord<OvalArcParams, &EncodeOvalArc>,
    &FromRecord<PieSliceParams, &EncodePieSlice>,
    &FromRecord<OvalPieSliceParams, &EncodeOvalPieSlice>,
    &FromRecord<BezierParams, &EncodeBezier>,
    &PolygonFromRecord,
    &FilledPolygonFromRecord,
    &PolyLineFromRecord,
    &FromRecord<FillParams, &EncodeFill>,
    &FromRecord<LineStyleParams, &EncodeLineStyle>,
    &FromRecord<FillStyleParams, &EncodeFillStyle>,
    &FromRecord<FillPatternParams, &EncodeFillPattern>,
    &FromRecord<MouseFieldParams, &EncodeMouseRegion>,
    &WithoutRecord<&EncodeKillMouseFields>,
    &FromRecord<BeginTextParams, &EncodeBeginText>,
    &FromRecord<RegionTextParams, &EncodeRegionText>,
    &WithoutRecord<&EncodeEndText>,
    &FromRecord<GetImageParams, &EncodeGetImage>,
    &FromRecord<PutImageParams, &EncodePutImage>,
    &FromRecord<RipText,
                static_cast<void (*)(const RipText&, CommandText&) noexcept>(&EncodeWriteIcon)>,
    &FromRecord<IconLoadParams, &EncodeLoadIcon>,
    &FromRecord<ButtonStyleParams, &WriteButtonStyleRecord>,
    &FromRecord<ButtonParams, &EncodeButton>,
    &FromRecord<DefineParams, &EncodeDefine>,
    &FromRecord<QueryParams, &EncodeQuery>,
    &FromRecord<CopyRegionParams, &EncodeCopyRegion>,
    &FromRecord<RipText,
                static_cast<void (*)(const RipText&, CommandText&) noexcept>(&EncodeReadScene)>,
    &FromRecord<FileQueryParams, &EncodeFileQuery>,
    &FromRecord<BlockModeParams, &EncodeEnterBlockMode>,
    nullptr,
    &FromRecord<RipText,
                static_cast<void (*)(const RipText&, CommandText&) noexcept>(&EncodePassThrough)>,
};

}  // namespace

// The kind's number is the index into kWriters, so the table must stay in the order of
// CommandKind: entry 18 is EncodeLine, and an entry put in the middle would shift all later kinds.
void EncodeCommand(const void* params, CommandKind kind, CommandText& out) noexcept {
  const auto code = static_cast<std::uint16_t>(kind);
  // For 0, 53 or a number past the table, out keeps its previous text, and nothing reports it. A
  // caller that must notice this has to clear out beforehand.
  if (code >= std::size(kWriters) || kWriters[code] == nullptr) return;
  kWriters[code](params, out);
}

// ---- Drawing and state commands ---------------------------------------------

void EncodeTextWindow(const TextWindowParams& p, CommandText& out) noexcept {
  WorkText text(CommandKind::kTextWindow);
  text.Number(p.x0, 2);
  text.Number(p.y0, 2);
  text.Number(p.x1, 2);
  text.Number(p.y1, 2);
  // The last two fields are one digit wide, which is why this command cannot go through
  // WriteFields.
  text.Number(p.wrap, 1);
  text.Number(p.fontSize, 1);
  text.CopyTo(out);
}
void EncodeViewport(const ViewportParams& p, CommandText& out) noexcept {
  WriteFields(CommandKind::kViewport, out, p.x0, p.y0, p.x1, p.y1);
}
void EncodeResetWindows(CommandText& out) noexcept {
  WritePrefixOnly(CommandKind::kResetWindows, out);
}
void EncodeEraseTextWindow(CommandText& out) noexcept {
  WritePrefixOnly(CommandKind::kEraseTextWindow, out);
}
void EncodeEraseViewport(CommandText& out) noexcept {
  WritePrefixOnly(CommandKind::kEraseViewport, out);
}
void EncodeGotoXy(const GotoXyParams& p, CommandText& out) noexcept {
  WriteFields(CommandKind::kGotoXy, out, p.column, p.row);
}
void EncodeHome(CommandText& out) noexcept { WritePrefixOnly(CommandKind::kHome, out); }
void EncodeEraseEol(CommandText& out) noexcept { WritePrefixOnly(CommandKind::kEraseEol, out); }
void EncodeColour(const ColourParams& p, CommandText& out) noexcept {
  WriteFields(CommandKind::kColour, out, p.colour);
}
void EncodeSetPalette(const RipPalette& palette, CommandText& out) noexcept {
  WorkText text(CommandKind::kSetPalette);
  // The entries are int8_t, a character type on common platforms, but Number takes them as
  // integers, so 63 is written as "1R" and not as a character.
  for (const std::int8_t entry : palette.entries) text.Number(entry, 2);
  text.CopyTo(out);
}
void EncodeOnePalette(const OnePaletteParams& p, CommandText& out) noexcept {
  WriteFields(CommandKind::kOnePalette, out, p.colourIndex, p.paletteValue);
}
void EncodeWriteMode(const WriteModeParams& p, CommandText& out) noexcept {
  WriteFields(CommandKind::kWriteMode, out, p.mode);
}
void EncodeMove(const MoveParams& p, CommandText& out) noexcept {
  WriteFields(CommandKind::kMove, out, p.x, p.y);
}
void EncodeText(const RipText& textParam, CommandText& out) noexcept {
  WorkText text(CommandKind::kText);
  text.Append(textParam.View());
  text.CopyTo(out);
}
void EncodeTextXy(const TextXyParams& p, CommandText& out) noexcept {
  WorkText text(CommandKind::kTextXy);
  text.Number(p.x, 2);
  text.Number(p.y, 2);
  text.Append(p.text.View());
  text.CopyTo(out);
}
// The literal 0 fills the command's fourth two-digit field, which has no counterpart in the
// record.
void EncodeFontStyle(const FontStyleParams& p, CommandText& out) noexcept {
  // The direction comes before the size in the command.
  WriteFields(CommandKind::kFontStyle, out, p.font, p.direction, p.size, 0);
}
void EncodePixel(const PixelParams& p, CommandText& out) noexcept {
  WriteFields(CommandKind::kPixel, out, p.x, p.y);
}
void EncodeLine(const LineParams& p, CommandText& out) noexcept {
  WriteFields(CommandKind::kLine, out, p.x0, p.y0, p.x1, p.y1);
}
void EncodeRectangle(const RectangleParams& p, CommandText& out) noexcept {
  WriteFields(CommandKind::kRectangle, out, p.x0, p.y0, p.x1, p.y1);
}
void EncodeBar(const BarParams& p, CommandText& out) noexcept {
  WriteFields(CommandKind::kBar, out, p.x0, p.y0, p.x1, p.y1);
}
void EncodeCircle(const CircleParams& p, CommandText& out) noexcept {
  WriteFields(CommandKind::kCircle, out, p.x, p.y, p.radius);
}
// Angles come before the radii here and in the other arc and pie commands, while the filled oval
// has radii alone.
void EncodeOval(const OvalParams& p, CommandText& out) noexcept {
  WriteFields(CommandKind::kOval, out, p.x, p.y, p.startAngle, p.endAngle, p.xRadius, p.yRadius);
}
void EncodeFilledOval(const FilledOvalParams& p, CommandText& out) noexcept {
  WriteFields(CommandKind::kFilledOval, out, p.x, p.y, p.xRadius, p.yRadius);
}
void EncodeArc(const ArcParams& p, CommandText& out) noexcept {
  WriteFields(CommandKind::kArc, out, p.x, p.y, p.startAngle, p.endAngle, p.radius);
}
void EncodeOvalArc(const OvalArcParams& p, CommandText& out) noexcept {
  WriteFields(CommandKind::kOvalArc, out, p.x, p.y, p.startAngle, p.endAngle, p.xRadius, p.yRadius);
}
void EncodePieSlice(const PieSliceParams& p, CommandText& out) noexcept {
  WriteFields(CommandKind::kPieSlice, out, p.x, p.y, p.startAngle, p.endAngle, p.radius);
}
void EncodeOvalPieSlice(const OvalPieSliceParams& p, CommandText& out) noexcept {
  WriteFields(CommandKind::kOvalPieSlice, out, p.x, p.y, p.startAngle, p.endAngle, p.xRadius,
              p.yRadius);
}
void EncodeBezier(const BezierParams& p, CommandText& out) noexcept {
  WriteFields(CommandKind::kBezier, out, p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, p.x4, p.y4,
              p.segments);
}
// Leaves out the last point as the record form does, but the span's size also bounds the reading.
// A single point gives a count of 0 and no coordinates.
void EncodePolygon(std::span<const RipPoint> points, CommandText& out) noexcept {
  WritePoints(CommandKind::kPolygon, CountOf(points) - 1, points.data(), points.size(), out);
}
void EncodeFilledPolygon(std::span<const RipPoint> points, CommandText& out) noexcept {
  WritePoints(CommandKind::kFilledPolygon, CountOf(points) - 1, points.data(), points.size(), out);
}
void EncodePolyLine(std::span<const RipPoint> points, CommandText& out) noexcept {
  WritePoints(CommandKind::kPolyLine, CountOf(points), points.data(), points.size(), out);
}
void EncodeFill(const FillParams& p, CommandText& out) noexcept {
  WriteFields(CommandKind::kFill, out, p.x, p.y, p.borderColour);
}
void EncodeLineStyle(const LineStyleParams& p, CommandText& out) noexcept {
  WorkText text(CommandKind::kLineStyle);
  text.Number(p.style, 2);
  // Three base-36 digits end at 46655, so a full 16-bit pattern needs four: 65535 is "1EKF".
  text.Number(p.userPattern, 4);
  text.Number(p.thickness, 2);
  text.CopyTo(out);
}
void EncodeFillStyle(const FillStyleParams& p, CommandText& out) noexcept {
  WriteFields(CommandKind::kFillStyle, out, p.pattern, p.colour);
}
void EncodeFillPattern(const FillPatternParams& p, CommandText& out) noexcept {
  WorkText text(CommandKind::kFillPattern);
  // Two digits are enough for a row of eight bits, as 255 is 7 x 36 + 3, or "73".
  for (const std::uint8_t row : p.pattern) text.Number(row, 2);
  text.Number(p.colour, 2);
  text.CopyTo(out);
}

// ---- Level-1 and block commands ---------------------------------------------

void EncodeMouseRegion(const MouseFieldParams& p, CommandText& out) noexcept {
  WorkText text(CommandKind::kMouseRegion);
  text.Append("00");  // the region number
  text.Number(p.x0, 2);
  text.Number(p.y0, 2);
  text.Number(p.x1, 2);
  text.Number(p.y1, 2);
  text.Number(p.clickFlag, 1);
  text.Number(p.clearFlag, 1);
  text.Append("00000");
  text.Append(p.hostCommand.View());
  text.CopyTo(out);
}
void EncodeKillMouseFields(CommandText& out) noexcept {
  WritePrefixOnly(CommandKind::kKillMouseFields, out);
}
void EncodeBeginText(const BeginTextParams& p, CommandText& out) noexcept {
  WorkText text(CommandKind::kBeginText);
  text.Number(p.x0, 2);
  text.Number(p.y0, 2);
  text.Number(p.x1, 2);
  text.Number(p.y1, 2);
  // A constant pair of digits that the record cannot change.
  text.Append("11");
  text.CopyTo(out);
}
void EncodeRegionText(const RegionTextParams& p, CommandText& out) noexcept {
  WorkText text(CommandKind::kRegionText);
  text.Number(p.justify, 1);
  text.Append(p.text.View());
  text.CopyTo(out);
}
void EncodeEndText(CommandText& out) noexcept { WritePrefixOnly(CommandKind::kEndText, out); }
void EncodeGetImage(const GetImageParams& p, CommandText& out) noexcept {
  WorkText text(CommandKind::kGetImage);
  text.Number(p.x0, 2);
  text.Number(p.y0, 2);
  text.Number(p.x1, 2);
  text.Number(p.y1, 2);
  text.Append("0");
  text.CopyTo(out);
}
void EncodePutImage(const PutImageParams& p, CommandText& out) noexcept {
  WorkText text(CommandKind::kPutImage);
  text.Number(p.x, 2);
  text.Number(p.y, 2);
  text.Number(p.mode, 2);
  text.Append("0");
  text.CopyTo(out);
}
// A name with the icon extension is reduced to its bare form, so "C:\ICONS\tree.icn" is sent as
// "tree". Any other name goes out untouched, folders included.
void EncodeWriteIcon(const RipText& fileName, CommandText& out) noexcept {
  const std::string_view name = fileName.View();
  WorkText text(CommandKind::kWriteIcon);
  text.Append("0");
  text.Append(HasIconExtension(name) ? BareIconName(name) : name);
  text.CopyTo(out);
}
// Unlike in EncodeWriteIcon, the file name is passed on exactly as given, with folders and
// extension.
void EncodeLoadIcon(const IconLoadParams& p, CommandText& out) noexcept {
  WorkText text(CommandKind::kLoadIcon);
  text.Number(p.x, 2);
  text.Number(p.y, 2);
  text.Number(p.mode, 2);
  text.Number(p.clipboardFlag, 1);
  text.Append("10");
  text.Append(p.fileName.View());
  text.CopyTo(out);
}
namespace {
// Declared at the top of the file so that the table can take its address; reopening the unnamed
// namespace defines that same function. With values that fit their widths, 36 characters follow
// the prefix: 6 for the sizes and orientation, 4 for the flags, 20 for the ten fields and 6 zeros.
void WriteButtonStyleRecord(const ButtonStyleParams& p, CommandText& out) noexcept {
  WorkText text(CommandKind::kButtonStyle);
  text.Number(p.width, 2);
  text.Number(p.height, 2);
  text.Number(p.orientation, 2);
  text.Number(p.flags, 4);
  // The braced list needs every member to be a std::int16_t; a member of another type would not
  // compile here.
  for (const std::int16_t field :
       {p.bevelSize, p.labelColour, p.labelShadowColour, p.brightColour, p.darkColour,
        p.surfaceColour, p.groupNumber, p.secondFlags, p.underlineColour, p.cornerColour}) {
    text.Number(field, 2);
  }
  text.Number(0, 6);
  text.CopyTo(out);
}
}  // namespace

// Sets the button type for the caller, where the table's route through EncodeCommand writes the
// record's own flags.
void EncodeButtonStyle(ButtonType type, const ButtonStyleParams& params,
                       CommandText& out) noexcept {
  // Works on a copy, so the caller's record keeps its flags.
  ButtonStyleParams typed = params;
  // The old type bits are cleared before the new type is put in; a plain OR would mix two types.
  // All other flag bits pass through.
  typed.flags = (params.flags & ~kButtonTypeBits) | static_cast<std::int32_t>(type);
  WriteButtonStyleRecord(typed, out);
}

void EncodeButton(const ButtonParams& p, CommandText& out) noexcept {
  // Hot key before flags, and the texts as icon, label, host command: the
  // command's order, not the record's.
  WorkText text(CommandKind::kButton);
  text.Number(p.x0, 2);
  text.Number(p.y0, 2);
  text.Number(p.x1, 2);
  text.Number(p.y1, 2);
  text.Number(p.hotKey, 2);
  text.Number(p.flags, 1);
  text.Append("0");
  text.Append(p.iconFileName.View());
  // The separators are written even around empty texts, since a reader tells the three apart by
  // position: a lone label "OK" becomes "<>OK<>".
  text.Append("<>");
  text.Append(p.label.View());
  text.Append("<>");
  text.Append(p.hostCommand.View());
  text.CopyTo(out);
}
void EncodeDefine(const DefineParams& p, CommandText& out) noexcept {
  WorkText text(CommandKind::kDefine);
  text.Number(p.flags, 3);
  // A zero field of two digits, which holds the place between the flags and the text.
  text.Number(0, 2);
  text.Append(p.text.View());
  text.CopyTo(out);
}
void EncodeQuery(const QueryParams& p, CommandText& out) noexcept {
  WorkText text(CommandKind::kQuery);
  text.Number(p.mode, 1);
  text.Number(0, 3);
  text.Append(p.text.View());
  text.CopyTo(out);
}
void EncodeCopyRegion(const CopyRegionParams& p, CommandText& out) noexcept {
  WorkText text(CommandKind::kCopyRegion);
  text.Number(p.x0, 2);
  text.Number(p.y0, 2);
  text.Number(p.x1, 2);
  text.Number(p.y1, 2);
  // These digits must stand before the destination line, since fields are told apart by position
  // alone.
  text.Append("00");
  text.Number(p.destinationLine, 2);
  text.CopyTo(out);
}
void EncodeReadScene(const RipText& fileName, CommandText& out) noexcept {
  WorkText text(CommandKind::kReadScene);
  text.Append("00000000");
  text.Append(fileName.View());
  text.CopyTo(out);
}
void EncodeFileQuery(const FileQueryParams& p, CommandText& out) noexcept {
  WorkText text(CommandKind::kFileQuery);
  text.Number(p.mode, 2);
  text.Append("0000");
  text.Append(p.fileName.View());
  text.CopyTo(out);
}
// The closing "<>" is the last append, so a file name that fills the 255 characters leaves no room
// for it.
void EncodeEnterBlockMode(const BlockModeParams& p, CommandText& out) noexcept {
  WorkText text(CommandKind::kEnterBlockMode);
  text.Number(p.mode, 1);
  text.Number(p.protocol, 1);
  text.Number(p.fileType, 2);
  text.Append("0000");
  text.Append(p.fileName.View());
  text.Append("<>");
  text.CopyTo(out);
}
// The text goes out as given, so the caller must supply any command prefix itself. The
// 255-character limit still applies.
void EncodePassThrough(const RipText& textParam, CommandText& out) noexcept {
  WorkText text(CommandKind::kOther);  // no prefix
  text.Append(textParam.View());
  text.CopyTo(out);
}

// The string_view forms wrap their text in a temporary RipText, which lives until the inner call
// returns. Because these names are overloaded, the writer table has to pick the RipText form with
// a cast.
void EncodeText(std::string_view text, CommandText& out) noexcept {
  EncodeText(RipText::From(text), out);
}
void EncodeWriteIcon(std::string_view fileName, CommandText& out) noexcept {
  EncodeWriteIcon(RipText::From(fileName), out);
}
void EncodeReadScene(std::string_view fileName, CommandText& out) noexcept {
  EncodeReadScene(RipText::From(fileName), out);
}
void EncodePassThrough(std::string_view text, CommandText& out) noexcept {
  EncodePassThrough(RipText::From(text), out);
}

}  // namespace mosslet::rip
