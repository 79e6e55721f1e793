// EncodeCommand on fuzzed parameter records of every kind.
//
// Input: the kind code, a flags byte (bit 0: hand over no record), then the
// record's bytes. Each kind gets a heap block of exactly its record's size, so
// that a read past the record is caught; the point lists get a block of the
// points the input provides, with the count bounded by them.
//
// Beyond "no crash": the text ends inside the buffer, is no longer than a
// command may be and is classified as the kind that wrote it; the kinds that
// write nothing leave the caller's text alone; the generic point lists agree
// with the typed ones.

#include "mosslet/rip/command_encoder.h"

#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "fuzz_entries.h"
#include "fuzz_input.h"
#include "fuzz_support.h"

namespace mosslet::fuzz {

namespace {

using rip::CommandKind;

// The size of the record each kind reads; 0 for a kind that reads none.
std::size_t RecordSize(std::uint16_t code) {
  switch (static_cast<CommandKind>(code)) {
    case CommandKind::kTextWindow:
      return sizeof(rip::TextWindowParams);
    case CommandKind::kViewport:
      return sizeof(rip::ViewportParams);
    case CommandKind::kGotoXy:
      return sizeof(rip::GotoXyParams);
    case CommandKind::kColour:
      return sizeof(rip::ColourParams);
    case CommandKind::kSetPalette:
      return sizeof(rip::RipPalette);
    case CommandKind::kOnePalette:
      return sizeof(rip::OnePaletteParams);
    case CommandKind::kWriteMode:
      return sizeof(rip::WriteModeParams);
    case CommandKind::kMove:
      return sizeof(rip::MoveParams);
    case CommandKind::kText:
      return sizeof(rip::RipText);
    case CommandKind::kTextXy:
      return sizeof(rip::TextXyParams);
    case CommandKind::kFontStyle:
      return sizeof(rip::FontStyleParams);
    case CommandKind::kPixel:
      return sizeof(rip::PixelParams);
    case CommandKind::kLine:
      return sizeof(rip::LineParams);
    case CommandKind::kRectangle:
      return sizeof(rip::RectangleParams);
    case CommandKind::kBar:
      return sizeof(rip::BarParams);
    case CommandKind::kCircle:
      return sizeof(rip::CircleParams);
    case CommandKind::kOval:
      return sizeof(rip::OvalParams);
    case CommandKind::kFilledOval:
      return sizeof(rip::FilledOvalParams);
    case CommandKind::kArc:
      return sizeof(rip::ArcParams);
    case CommandKind::kOvalArc:
      return sizeof(rip::OvalArcParams);
    case CommandKind::kPieSlice:
      return sizeof(rip::PieSliceParams);
    case CommandKind::kOvalPieSlice:
      return sizeof(rip::OvalPieSliceParams);
    case CommandKind::kBezier:
      return sizeof(rip::BezierParams);
    case CommandKind::kPolygon:
    case CommandKind::kFilledPolygon:
    case CommandKind::kPolyLine:
      return sizeof(rip::PointList);
    case CommandKind::kFill:
      return sizeof(rip::FillParams);
    case CommandKind::kLineStyle:
      return sizeof(rip::LineStyleParams);
    case CommandKind::kFillStyle:
      return sizeof(rip::FillStyleParams);
    case CommandKind::kFillPattern:
      return sizeof(rip::FillPatternParams);
    case CommandKind::kMouseRegion:
      return sizeof(rip::MouseFieldParams);
    case CommandKind::kBeginText:
      return sizeof(rip::BeginTextParams);
    case CommandKind::kRegionText:
      return sizeof(rip::RegionTextParams);
    case CommandKind::kGetImage:
      return sizeof(rip::GetImageParams);
    case CommandKind::kPutImage:
      return sizeof(rip::PutImageParams);
    case CommandKind::kWriteIcon:
      return sizeof(rip::RipText);
    case CommandKind::kLoadIcon:
      return sizeof(rip::IconLoadParams);
    case CommandKind::kButtonStyle:
      return sizeof(rip::ButtonStyleParams);
    case CommandKind::kButton:
      return sizeof(rip::ButtonParams);
    case CommandKind::kDefine:
      return sizeof(rip::DefineParams);
    case CommandKind::kQuery:
      return sizeof(rip::QueryParams);
    case CommandKind::kCopyRegion:
      return sizeof(rip::CopyRegionParams);
    case CommandKind::kReadScene:
      return sizeof(rip::RipText);
    case CommandKind::kFileQuery:
      return sizeof(rip::FileQueryParams);
    case CommandKind::kEnterBlockMode:
      return sizeof(rip::BlockModeParams);
    case CommandKind::kOther:
      return sizeof(rip::RipText);
    default:
      return 0;
  }
}

bool IsPointList(std::uint16_t code) {
  return code == static_cast<std::uint16_t>(CommandKind::kPolygon) ||
         code == static_cast<std::uint16_t>(CommandKind::kFilledPolygon) ||
         code == static_cast<std::uint16_t>(CommandKind::kPolyLine);
}

// Fills out with a text no writer makes and no NUL, so that a change shows.
void Prefill(rip::CommandText& out) {
  std::memset(out.data(), '~', out.chars.size());
  out.chars[7] = '\0';
}

void CheckText(const rip::CommandText& out) {
  FuzzCheck(std::memchr(out.c_str(), '\0', rip::CommandText::kCapacity + 1) != nullptr,
            "the text has no NUL within its 1024 characters");
}

}  // namespace

int FuzzCommandEncoder(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::uint16_t code = input.Byte();
  const bool noRecord = (input.Byte() & 1) != 0;
  const auto kind = static_cast<CommandKind>(code);

  rip::CommandText out;
  Prefill(out);
  const rip::CommandText before = out;

  if (IsPointList(code)) {
    const auto count = static_cast<std::int16_t>(input.Word());
    const auto pointBytes = input.Rest();
    const std::size_t provided = pointBytes.size() / sizeof(rip::RipPoint);
    auto points = std::make_unique<rip::RipPoint[]>(provided);
    if (provided != 0)
      std::memcpy(points.get(), pointBytes.data(), provided * sizeof(rip::RipPoint));
    rip::PointList list;
    list.count = count > 0 && static_cast<std::size_t>(count) > provided
                     ? static_cast<std::int16_t>(provided)
                     : count;
    list.points = provided != 0 ? points.get() : nullptr;
    rip::EncodeCommand(noRecord ? nullptr : &list, kind, out);
    if (noRecord) {
      FuzzCheck(out.chars == before.chars, "no record, yet the text changed");
      return 0;
    }
    CheckText(out);
    FuzzCheck(rip::ClassifyCommand(out.c_str()) == kind, "a point list classified as another kind");
    if (list.count >= 1 && static_cast<std::size_t>(list.count) == provided) {
      rip::CommandText typed;
      const std::span<const rip::RipPoint> span(points.get(), provided);
      if (kind == CommandKind::kPolygon) rip::EncodePolygon(span, typed);
      if (kind == CommandKind::kFilledPolygon) rip::EncodeFilledPolygon(span, typed);
      if (kind == CommandKind::kPolyLine) rip::EncodePolyLine(span, typed);
      FuzzCheck(typed.View() == out.View(), "generic and typed point lists disagree");
    }
    return 0;
  }

  const std::size_t recordSize = RecordSize(code);
  // An exact block: one byte more read than the record holds is an overflow.
  auto record = std::make_unique<std::uint8_t[]>(recordSize);
  const auto bytes = input.Bytes(recordSize);
  if (!bytes.empty()) std::memcpy(record.get(), bytes.data(), bytes.size());
  rip::EncodeCommand(noRecord ? nullptr : record.get(), kind, out);

  const bool knownKind = code >= 1 && code <= 54 && kind != CommandKind::kNoMore;
  if (!knownKind || (noRecord && recordSize != 0)) {
    FuzzCheck(out.chars == before.chars, "a call that writes nothing changed the text");
    return 0;
  }
  CheckText(out);
  FuzzCheck(out.size() <= 255, "a command of more than 255 characters");
  if (kind != CommandKind::kOther) {
    FuzzCheck(rip::ClassifyCommand(out.c_str()) == kind, "a command classified as another kind");
  }
  return 0;
}

}  // namespace mosslet::fuzz
