// Steps to texts: bars, pixels, patterned lines, copies and pastes.

#include "encoders/small/step_writer.h"

#include <algorithm>

#include "encoders/command_builder.h"
#include "mosslet/rip/meganum.h"

namespace mosslet::encoders::detail {

// Turns drawing steps into RIP command texts and weighs the texts of a whole log. WriteSteps goes
// through the steps in order, remembers the fill colour, drawing colour and line style it last
// sent, and sends a state command just where the next step needs another value. WriteTrapezoid
// relies on that state being set before it is called. MeasureLog replays a log's texts, in order,
// through a layout meter that starts where the writer stands.
std::size_t MeasureLog(const TextLog& log, LineState line) {
  rip::detail::LayoutMeter meter(line);
  log.ForEach([&](std::string_view text) { meter.Add(text); });
  for (int i = 0; i < 3; ++i) meter.Add("|#");
  return meter.Bytes();
}

void WriteTrapezoid(const Step& trapezoid, CommandSink& out, int xOffset, int yOffset) {
  Corner corners[4] = {};
  // The number of corners goes ahead of their coordinates, so a triangle must count 3, not 4, or
  // the command would announce a point that does not follow.
  const int n = TrapezoidCorners(trapezoid, corners);
  CommandBuilder polygon("|p");
  polygon.Number(n);
  for (int i = 0; i < n; ++i) polygon.Number(corners[i].x + xOffset).Number(corners[i].y + yOffset);
  polygon.SendTo(out);
}

void WriteSteps(const std::vector<Step>& steps, const EncodeJob& job, CommandSink& out) {
  // No colour or 16-bit pattern equals -1, so the first step that needs one of these states sends
  // it, whatever the terminal had before.
  int fillColour = -1;  // solid fill in this colour once set
  int drawColour = -1;
  int linePattern = -1;     // the user line pattern once set
  bool solidLines = false;  // solid lines of thickness 1 once set
  const auto xAt = [&](int x) { return static_cast<std::int32_t>(x + job.xOffset); };
  const auto yAt = [&](int y) { return static_cast<std::int32_t>(y + job.yOffset); };
  const auto two = [](std::string& text, std::int32_t value) {
    char digits[8];
    text.append(digits, rip::FormatMegaNum2To(digits, value));
  };
  // A command of two corners or end points.
  const auto corners = [&](const char* prefix, const Step& step) {
    CommandBuilder(prefix)
        .Number(xAt(step.x0))
        .Number(yAt(step.y0))
        .Number(xAt(step.x1))
        .Number(yAt(step.y1))
        .SendTo(out);
  };
  // Outlines and lines in the drawing colour with solid thin lines.
  const auto solidDrawing = [&](int colour) {
    if (drawColour != colour) {
      drawColour = colour;
      CommandBuilder("|c").Number(colour).SendTo(out);
    }
    if (!solidLines) {
      solidLines = true;
      // Solid style replaces the user pattern at the terminal, so a later patterned line must send
      // its pattern again even if it is the same one.
      linePattern = -1;
      CommandBuilder("|=").Number(0).Number(0).Number(0).Number(1).SendTo(out);
    }
  };
  for (const Step& step : steps) {
    if (step.kind == Step::Kind::kCopy || step.kind == Step::Kind::kPaste) {
      const bool copy = step.kind == Step::Kind::kCopy;
      std::string text(copy ? "|1C" : "|1P");
      two(text, xAt(step.x0));
      two(text, yAt(step.y0));
      if (copy) {
        two(text, xAt(step.x1));
        two(text, yAt(step.y1));
      } else {
        // A paste gives no size: the terminal takes it from the clipboard, so the copy it belongs
        // to must have been written before it.
        text += "00";  // write mode: copy
      }
      text += '0';
      out.WriteText(text);
      continue;
    }
    if (step.kind == Step::Kind::kPatternLine) {
      if (drawColour != step.colour) {
        drawColour = step.colour;
        CommandBuilder("|c").Number(step.colour).SendTo(out);
      }
      if (linePattern != step.pattern) {
        linePattern = step.pattern;
        solidLines = false;
        // Style 4, the user pattern, thickness 1.
        std::string text("|=04");
        char digits[8];
        const std::size_t n = rip::FormatMegaNum2To(digits, step.pattern);
        // The pattern field is four digits wide: pattern 5, with bits 0 and 2 set, gives "0005"
        // and the text "|=04000501". The min keeps the subtraction from wrapping below zero.
        text.append(4 - std::min<std::size_t>(n, 4), '0');
        text.append(digits, n);
        text += "01";
        out.WriteText(text);
      }
      corners("|L", step);
      continue;
    }
    if (step.kind == Step::Kind::kTrapezoid || step.kind == Step::Kind::kOval) {
      // Filled in the fill colour, outlined in the drawing colour with
      // solid thin lines.
      if (fillColour != step.colour) {
        fillColour = step.colour;
        CommandBuilder("|S").Number(1).Number(step.colour).SendTo(out);
      }
      // The outline is drawn in the drawing colour, so both colours must match the step's, or the
      // shape would get a border of another colour.
      solidDrawing(step.colour);
      if (step.kind == Step::Kind::kOval) {
        // The last two numbers are radii, not a point, so they take no offset.
        CommandBuilder("|o")
            .Number(xAt(step.x0))
            .Number(yAt(step.y0))
            .Number(step.x1)
            .Number(step.y1)
            .SendTo(out);
      } else {
        WriteTrapezoid(step, out, job.xOffset, job.yOffset);
      }
      continue;
    }
    if (step.kind == Step::Kind::kLine) {
      // A patterned line before this one may have left its pattern set, which would leave gaps in
      // a line meant to be solid.
      solidDrawing(step.colour);
      corners("|L", step);
      continue;
    }
    if (step.kind == Step::Kind::kBar) {
      if (fillColour != step.colour) {
        fillColour = step.colour;
        CommandBuilder("|S").Number(1).Number(step.colour).SendTo(out);
      }
      corners("|B", step);
    } else {
      // Pixels and patterned lines share the drawing colour, so a run of both in one colour needs
      // a single "|c".
      if (drawColour != step.colour) {
        drawColour = step.colour;
        CommandBuilder("|c").Number(step.colour).SendTo(out);
      }
      CommandBuilder("|X").Number(xAt(step.x0)).Number(yAt(step.y0)).SendTo(out);
    }
  }
  // The next scene starts from solid lines of thickness 1 and a solid fill.
  if (!solidLines) CommandBuilder("|=").Number(0).Number(0).Number(0).Number(1).SendTo(out);
  // Every fill set above is already solid, so this is needed just when no step set one.
  if (fillColour < 0) CommandBuilder("|S").Number(1).Number(15).SendTo(out);
}

}  // namespace mosslet::encoders::detail
