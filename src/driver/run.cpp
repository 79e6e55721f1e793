#include "driver/run.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "classic_readers/picture_reader.h"
#include "driver/argument_checks.h"
#include "driver/conversion_settings.h"
#include "driver/held_input.h"
#include "driver/input_checks.h"
#include "driver/messages.h"
#include "driver/options.h"
#include "driver/output_checks.h"
#include "encoders/budget/budget_encoder.h"
#include "encoders/colour_survey.h"
#include "encoders/command_sink.h"
#include "encoders/palette_capture.h"
#include "encoders/run_encoder.h"
#include "formats/picture_format.h"
#include "full_colour/modern_reader.h"
#include "mosslet/rip/command_kind.h"
#include "mosslet/rip/save_object.h"
#include "platform/graphics_surface.h"

namespace mosslet::driver {

namespace {

// What one run carries from step to step.
struct Run {
  // Where its messages go: standard output, or standard error when the RIP
  // file itself goes to standard output.
  std::FILE* messages = stdout;
  // The output name as typed, for the reason of a failed write.
  std::string writtenName;

  void PrintLine(std::string_view text) const {
    std::fwrite(text.data(), 1, text.size(), messages);
    std::fputc('\n', messages);
  }
};

// The readers of the old formats first, by name and then by content; a picture
// that none of them claims goes to the full-colour readers by its signature.
// With "/MAP" the old formats (and cursors) go to the full-colour readers too,
// chosen the same way. mapWouldRead: the classic reader refused a picture
// that "/MAP" takes.
// shownColours, when given, receives a full-colour picture's own colours.
PictureOutcome DrawPicture(platform::GraphicsSurface& surface, const std::string& inputName,
                           const ConversionSettings& settings, bool& mapWouldRead,
                           std::vector<std::uint8_t>* shownColours) {
  mapWouldRead = false;
  const formats::PictureFormat format = formats::ReaderFormat(inputName);
  const bool classic = formats::IsClassicFormat(format);
  if (format != formats::PictureFormat::kUnknown && (!classic || settings.mapColours)) {
    const modern::ModernOptions options{settings.writePalette, settings.dither, settings.fit,
                                        format, shownColours};
    std::string warning;
    const PictureOutcome outcome = modern::DrawModernPicture(surface, inputName, options, &warning);
    if (!warning.empty()) PrintReason(warning);
    return outcome;
  }
  // A cursor is an icon that the classic reader never claims: it refuses it,
  // and "/MAP" reads it.
  const PictureOutcome outcome = imaging::ReadPicture(surface, inputName);
  mapWouldRead = outcome.result != 0 && classic && modern::FullColourDecodes(inputName, format);
  return outcome;
}

// A number with its thousands marked: 14,400.
std::string Grouped(std::size_t value) {
  std::string digits = std::to_string(value);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

// The budget file's bytes and how long a caller waits for them at each line
// speed, ten bits a byte (a start bit, eight data bits and a stop bit).
std::string BudgetNotice(std::size_t bytes) {
  std::string notice = Grouped(bytes) + " bytes";
  for (const std::size_t bitsPerSecond : {2400, 14400, 33600}) {
    const double seconds = static_cast<double>(bytes) * 10 / static_cast<double>(bitsPerSecond);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    notice += std::string(bitsPerSecond == 2400 ? ": " : ", ") + text + " s at " +
              Grouped(bitsPerSecond) + " bit/s";
  }
  return notice;
}

// A failed write ends the run at once, as it always has: its reason on
// standard error, then "Runtime error N at LOCATION." and exit code N.
// context is the Run.
void ExitOnWriteFailure(void* context, std::uint16_t code, std::string_view location) {
  const Run& run = *static_cast<const Run*>(context);
  PrintReason(run.writtenName + ": cannot write the RIP file: " + DescribeResult(code));
  std::printf("Runtime error %u at %.*s.\n", static_cast<unsigned>(code),
              static_cast<int>(location.size()), location.data());
  std::fflush(stdout);
  std::exit(code);
}

}  // namespace

int RunConversion(std::span<const std::string_view> args) {
  (void)platform::GraphicsSurface::RegisterDriver();
  rip::RemoveTemporaryFilesOnSignals();
  const ConversionSettings settings = ParseOptions(args);

  if (args.size() < 2) {
    PrintUsage();
    PrintNotice();
    if (args.size() == 1 && args[0] == kHelpArgument) PrintSwitches();
    std::fflush(stdout);
    return kExitSuccess;
  }

  for (const std::string& warning : ArgumentWarnings(args)) PrintReason(warning);
  if (!settings.budgetRefusal.empty()) {
    PrintReason(settings.budgetRefusal);
    return kExitFailure;
  }
  const bool budget = settings.scanType == encoders::ScanType::kBudget;
  if (!settings.refusedTerminals.empty()) {
    PrintReason(settings.refusedTerminals +
                ": unknown terminals; /TERM=RIPTERM or /TERM=ALL (the default)");
    return kExitFailure;
  }

  const std::string inputName(args[0]);
  const bool toStandardOutput = args[1] == kStandardStream;
  Run run;
  run.messages = toStandardOutput ? stderr : stdout;
  if (const std::string reason = MissingInputReason(inputName); !reason.empty()) {
    std::string message(args[0]);
    message += kNotFoundSuffix;
    run.PrintLine(message);
    PrintReason(reason);
    return kExitFailure;
  }
  run.writtenName = std::string(args[1]);
  const std::string outputName = toStandardOutput ? "/dev/stdout" : std::string(args[1]);
  if (const std::string reason = RefusedOutputReason(inputName, outputName); !reason.empty()) {
    run.PrintLine(kCannotCreateSaveObject);
    PrintReason(reason);
    return kExitFailure;
  }

  platform::GraphicsSurface surface;
  (void)surface.OpenSurface(settings.graphicsDriver, settings.graphicsMode);

  // A FIFO's open waits for a reader, which a refused picture never gets:
  // its picture is read first. Any other output is made first, as always.
  struct stat outputInfo {};
  const bool outputIsFifo =
      ::stat(outputName.c_str(), &outputInfo) == 0 && S_ISFIFO(outputInfo.st_mode);
  rip::SaveObject saveObject;
  saveObject.SetFailureHandler(&ExitOnWriteFailure, &run);
  const auto createOutput = [&]() {
    if (saveObject.Create(outputName, settings.lineLength)) return true;
    surface.CloseSurface();
    run.PrintLine(kCannotCreateSaveObject);
    PrintReason(CreateFailureReason(std::string(args[1]), saveObject.Status()));
    return false;
  };
  if (!outputIsFifo && !createOutput()) return kExitFailure;

  HeldInput heldInput;
  const std::string holdFailure = heldInput.Hold(inputName);
  bool mapWouldRead = false;
  std::vector<std::uint8_t> shownColours;
  const PictureOutcome picture = holdFailure.empty()
                                     ? DrawPicture(surface, inputName, settings, mapWouldRead,
                                                   budget ? &shownColours : nullptr)
                                     : PictureOutcome{1, 0, 0};
  if (picture.result != 0) {
    surface.CloseSurface();
    saveObject.Abandon();
    run.PrintLine(kErrorReadingFile);
    std::string reason = holdFailure.empty() ? ReadFailureReason(inputName, picture) : holdFailure;
    // One line: the reason, and the way out when "/MAP" converts the picture.
    if (mapWouldRead) reason.append("; ").append(kMapHint);
    PrintReason(reason);
    return kExitFailure;
  }
  if (outputIsFifo && !createOutput()) return kExitFailure;

  saveObject.WriteText(rip::CommandPrefix(rip::CommandKind::kResetWindows));
  saveObject.WriteText(rip::CommandPrefix(rip::CommandKind::kKillMouseFields));
  encoders::SaveObjectSink sink(saveObject);
  encoders::WriteEncoderOpening(settings.scanType, sink);

  // Widths are unsigned here: one with its top bit set counts as wide.
  const auto columns = static_cast<std::uint16_t>(surface.LargestX() + 1);
  const auto rows = static_cast<std::uint16_t>(surface.LargestY() + 1);
  const std::uint16_t width = picture.width > columns ? columns : picture.width;
  const std::uint16_t height = picture.height > rows ? rows : picture.height;

  if (const std::string warning = OffsetWarning(settings, width, height); !warning.empty()) {
    PrintReason(warning);
  }
  // The budget encoder loads a palette of its own choice.
  if (settings.writePalette && !budget) encoders::WritePaletteCommand(surface, saveObject);

  // An empty picture gets its frame of commands and nothing to draw.
  encoders::ColourCounts counts{};
  encoders::EncodeJob job{surface, width, height, settings.xOffset, settings.yOffset, sink, counts};
  std::size_t budgetFileBytes = 0;
  if (budget) {
    // The frame's opening is on the file's first line, so the line's
    // characters are the file's bytes so far.
    const encoders::BudgetJob request{job,
                                      shownColours.size() == std::size_t{3} * width * height
                                          ? std::span<const std::uint8_t>(shownColours)
                                          : std::span<const std::uint8_t>(),
                                      settings.budgetBytes,
                                      static_cast<std::size_t>(saveObject.Column()),
                                      {saveObject.LineLength(), saveObject.Column()},
                                      settings.writePalette,
                                      settings.terminals};
    budgetFileBytes = encoders::ScanBudget(request).bytes;
  } else if (width > 0 && height > 0) {
    encoders::RunEncoder(settings.scanType, job, settings.terminals);
  }

  for (int i = 0; i < 3; ++i) saveObject.WriteText(rip::CommandPrefix(rip::CommandKind::kNoMore));
  (void)saveObject.Close();  // a failure has ended the program
  surface.CloseSurface();
  if (budget) PrintReason(BudgetNotice(budgetFileBytes));
  if (toStandardOutput) {
    std::fflush(stdout);
    PrintNotice(stderr);
  } else {
    PrintNotice();
  }
  std::fflush(stdout);
  return kExitSuccess;
}

}  // namespace mosslet::driver
