#include "driver/run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "driver/conversion_settings.h"
#include "driver/messages.h"
#include "driver/options.h"
#include "encoders/colour_survey.h"
#include "encoders/command_sink.h"
#include "encoders/palette_capture.h"
#include "encoders/scan_types.h"
#include "imaging/picture_reader.h"
#include "modern/modern_reader.h"
#include "mosslet/rip/command_kind.h"
#include "mosslet/rip/save_object.h"
#include "platform/graphics_surface.h"

namespace mosslet::driver {

namespace {

void PrintLine(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

// A name exists when it is not empty and names something other than a folder.
bool InputExists(const std::string& name) {
  if (name.empty()) return false;
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) return false;
  return !S_ISDIR(info.st_mode);
}

struct PictureOutcome {
  std::uint16_t result;
  std::uint16_t width;
  std::uint16_t height;
};

// The readers of the old formats first, by name and then by content; a picture
// that none of them claims goes to the PNG, GIF and JPEG readers.
PictureOutcome DrawPicture(platform::GraphicsSurface& surface, const std::string& inputName,
                           const ConversionSettings& settings) {
  if (imaging::DetectPictureFormat(inputName) == imaging::PictureFormat::kUnknown &&
      modern::DetectModernFormat(inputName) != modern::ModernFormat::kNone) {
    const modern::ModernOptions options{settings.writePalette, settings.dither, settings.fit};
    const modern::ModernOutcome outcome = modern::DrawModernPicture(surface, inputName, options);
    return {outcome.result, outcome.width, outcome.height};
  }
  const imaging::PictureReadOutcome outcome = imaging::ReadPicture(surface, inputName);
  return {outcome.result, outcome.width, outcome.height};
}

// Pauses so that a person can read the notice; a script has no one reading.
void PauseForReader() {
  if (::isatty(STDOUT_FILENO)) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
}

}  // namespace

int RunConversion(std::span<const std::string_view> args) {
  (void)platform::GraphicsSurface::RegisterDriver();
  const ConversionSettings settings = ParseOptions(args);

  if (args.size() < 2) {
    PrintUsage();
    PrintNotice();
    std::fflush(stdout);
    return kExitSuccess;
  }

  const std::string inputName(args[0]);
  if (!InputExists(inputName)) {
    std::string message(args[0]);
    message += kNotFoundSuffix;
    PrintLine(message);
    return kExitFailure;
  }

  platform::GraphicsSurface surface;
  (void)surface.OpenSurface(settings.graphicsDriver, settings.graphicsMode);

  rip::SaveObject saveObject;
  if (!saveObject.Create(std::string(args[1]), settings.lineLength)) {
    surface.CloseSurface();
    PrintLine(kCannotCreateSaveObject);
    return kExitFailure;
  }

  const PictureOutcome picture = DrawPicture(surface, inputName, settings);
  if (picture.result != 0) {
    surface.CloseSurface();
    saveObject.Abandon();
    PrintLine(kErrorReadingFile);
    return kExitFailure;
  }

  saveObject.WriteText(rip::CommandPrefix(rip::CommandKind::kResetWindows));
  saveObject.WriteText(rip::CommandPrefix(rip::CommandKind::kKillMouseFields));

  // Widths are unsigned here: one with its top bit set counts as wide.
  const auto columns = static_cast<std::uint16_t>(surface.LargestX() + 1);
  const auto rows = static_cast<std::uint16_t>(surface.LargestY() + 1);
  const std::uint16_t width = picture.width > columns ? columns : picture.width;
  const std::uint16_t height = picture.height > rows ? rows : picture.height;

  if (settings.writePalette) encoders::WritePaletteCommand(surface, saveObject);

  // An empty picture gets its frame of commands and nothing to draw.
  if (width > 0 && height > 0) {
    encoders::ColourCounts counts{};
    encoders::SaveObjectSink sink(saveObject);
    encoders::EncodeJob job{surface,          width, height, settings.xOffset,
                            settings.yOffset, sink,  counts};
    encoders::RunEncoder(settings.scanType, job);
  }

  for (int i = 0; i < 3; ++i) saveObject.WriteText(rip::CommandPrefix(rip::CommandKind::kNoMore));
  saveObject.Close();
  surface.CloseSurface();
  PrintNotice();
  std::fflush(stdout);
  PauseForReader();
  return kExitSuccess;
}

}  // namespace mosslet::driver
