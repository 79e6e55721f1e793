// The whole conversion run on a fuzzed picture and fuzzed switches.
//
// Input: eight leading bytes, then the picture file.
//   0  the name's extension: 0 ".pcx", 1 ".bmp", 2 ".ico", 3 none (recognised
//      by content)
//   1  the screen: 0 default, 1 "/M2", 2 "/M3"
//   2  the scan type, "/S<n>" with n from 1 to 4 (1 is no switch at all)
//   3  flags: bit 0 "/PAL", bit 1 an existing output file, bit 2 the
//      numbers in "$" hexadecimal, bit 3 switches in lower case, bit 4
//      "/SMALL" after the scan type, bit 5 "/TERM=RIPTERM"
//   4  line length, 6 x offset, 8 y offset: 16-bit, signed
//
// Beyond "no crash": the run ends with 0 or 1; a failed run leaves an existing
// output as it was and no new file; a successful one leaves a RIP file that
// reads as "|*", "|1K", ..., three "|#", and no temporary file. When every number fits its field,
// the file replays without a fault, and with no offsets the replayed screen shows, over the
// picture's extent, exactly the pixels that the reader draws. A "/SMALL" file shows them
// after an earlier scene of other styles too, and colour 0 everywhere else.

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "classic_readers/picture_reader.h"
#include "driver/run.h"
#include "formats/picture_format.h"
#include "fuzz_entries.h"
#include "fuzz_input.h"
#include "fuzz_support.h"
#include "platform/graphics_surface.h"
#include "replay/replayer.h"
#include "replay/rip_reader.h"

namespace mosslet::fuzz {

namespace {

constexpr std::string_view kOldContent = "old output, kept unless the run succeeds\r\n";
constexpr std::string_view kExtensions[] = {".pcx", ".bmp", ".ico", ""};

std::string NumberText(std::int16_t value, bool hexadecimal) {
  char text[16];
  if (hexadecimal) {
    std::snprintf(text, sizeof text, "$%X",
                  static_cast<unsigned>(static_cast<std::uint16_t>(value)));
  } else {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  }
  return text;
}

std::string Switch(std::string text, bool lowerCase) {
  if (lowerCase) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return text;
}

struct Screen {
  std::int16_t driver;
  std::int16_t mode;
  replay::ScreenMode replayMode;
};

constexpr Screen kScreens[] = {
    {platform::kEgaDriver, platform::kEgaHighMode, replay::ScreenMode::kEga350},
    {platform::kVgaDriver, platform::kVgaLowMode, replay::ScreenMode::kVga200},
    {platform::kVgaDriver, platform::kVgaHighMode, replay::ScreenMode::kVga480},
};
constexpr const char* kScreenSwitches[] = {nullptr, "/M2", "/M3"};

/// A scene before ours: dotted user lines, a user fill pattern in colour 12,
/// drawing colour 14.
constexpr std::string_view kEarlierScene =
    "!|=040XPM01|s2D4Q2D4Q2D4Q2D4Q0C|c0E|B00000909|L00050905\r\n";

/// The replayed screen against the reader's picture over its extent, and,
/// when `restBlank`, colour 0 over the rest of the screen.
void CompareWithReader(const std::string& picturePath, const Screen& screen,
                       const platform::GraphicsSurface& replayed, bool restBlank) {
  // Only the classic readers draw in process here; a cursor is none of theirs.
  const formats::PictureFormat format = formats::ReaderFormat(picturePath);
  if (format != formats::PictureFormat::kBmp && format != formats::PictureFormat::kPcx &&
      format != formats::PictureFormat::kIco) {
    return;
  }
  platform::GraphicsSurface drawn;
  (void)drawn.OpenSurface(screen.driver, screen.mode);
  const PictureOutcome outcome = imaging::ReadPicture(drawn, picturePath);
  FuzzCheck(outcome.result == 0, "the picture reads differently the second time");
  const int width = std::min<int>(outcome.width, drawn.Width());
  const int height = std::min<int>(outcome.height, drawn.Height());
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* want = drawn.Row(y);
    const std::uint8_t* got = replayed.Row(y);
    for (int x = 0; x < width; ++x) {
      if (want[x] != got[x])
        FuzzFailure("the replayed RIP file shows another picture than the reader drew");
    }
  }
  if (!restBlank) return;
  for (int y = 0; y < replayed.Height(); ++y) {
    const std::uint8_t* got = replayed.Row(y);
    for (int x = y < height ? width : 0; x < replayed.Width(); ++x) {
      if (got[x] != 0) FuzzFailure("the /SMALL file paints outside the picture");
    }
  }
}

}  // namespace

int FuzzConversionRun(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::string_view extension = kExtensions[input.Byte() % 4];
  const unsigned screenIndex = input.Byte() % 3;
  const unsigned scanType = input.Byte() % 4 + 1;
  const std::uint8_t flags = input.Byte();
  const auto lineLength = static_cast<std::int16_t>(input.Word());
  const auto xOffset = static_cast<std::int16_t>(input.Word());
  const auto yOffset = static_cast<std::int16_t>(input.Word());
  const bool palette = (flags & 1) != 0;
  const bool existing = (flags & 2) != 0;
  const bool hexadecimal = (flags & 4) != 0;
  const bool lowerCase = (flags & 8) != 0;
  const bool smallest = (flags & 16) != 0;
  const bool ripterm = (flags & 32) != 0;

  std::string pictureName = "picture";
  pictureName += extension;
  ClearScratchDir();
  const std::string picturePath = WriteScratchFile(pictureName, input.Rest());
  const std::string outputPath = ScratchPath("out.rip");
  if (existing) {
    WriteScratchFile(
        "out.rip", {reinterpret_cast<const std::uint8_t*>(kOldContent.data()), kOldContent.size()});
  }

  std::vector<std::string> argText{picturePath, outputPath};
  if (kScreenSwitches[screenIndex] != nullptr)
    argText.push_back(Switch(kScreenSwitches[screenIndex], lowerCase));
  if (scanType != 1) argText.push_back(Switch("/S" + std::to_string(scanType), lowerCase));
  if (smallest) argText.push_back(Switch("/SMALL", lowerCase));
  if (ripterm) argText.push_back(Switch("/TERM=RIPTERM", lowerCase));
  if (palette) argText.push_back(Switch("/PAL", lowerCase));
  argText.push_back(Switch("/LINE=" + NumberText(lineLength, hexadecimal), lowerCase));
  argText.push_back(Switch("/XOFF=" + NumberText(xOffset, hexadecimal), lowerCase));
  argText.push_back(Switch("/YOFF=" + NumberText(yOffset, hexadecimal), lowerCase));
  const std::vector<std::string_view> args(argText.begin(), argText.end());

  const int exitCode = driver::RunConversion(args);
  std::fflush(stdout);
  const auto written = ReadWholeFile(outputPath);

  if (exitCode == driver::kExitFailure) {
    if (existing) {
      FuzzCheck(written.has_value() && *written == kOldContent,
                "a failed run changed the existing output");
    } else {
      FuzzCheck(!written.has_value(), "a failed run left an output file");
    }
    FuzzCheck(ScratchFileCount() == (existing ? 2U : 1U), "a failed run left a temporary file");
    return 0;
  }
  FuzzCheck(exitCode == driver::kExitSuccess, "an exit code other than 0 or 1");
  FuzzCheck(written.has_value(), "a successful run left no output");
  FuzzCheck(ScratchFileCount() == 2, "a successful run left a temporary file");
  const std::string_view file = *written;
  replay::RipScript script;
  FuzzCheck(file.substr(0, 1) == "!" && replay::SplitCommands(file, script).Ok(),
            "the RIP file does not read as RIP commands");
  const auto& commands = script.commands;
  FuzzCheck(commands.size() >= 5 && commands[0].text == "|*" && commands[1].text == "|1K",
            "the RIP file does not open with |* and |1K");
  for (std::size_t i = commands.size() - 3; i < commands.size(); ++i) {
    FuzzCheck(commands[i].text == "|#", "the RIP file does not end with three |#");
  }

  // Numbers that do not fit two MegaNum digits (0 to 1295) are written wider,
  // and a negative one as zeros; only files without such numbers are replayed.
  const Screen& screen = kScreens[screenIndex];
  const bool tooWide = xOffset < 0 || yOffset < 0 || 639 + xOffset > 1295 || 479 + yOffset > 1295;
  if (tooWide) return 0;
  replay::Replayer replayer(screen.replayMode);
  const replay::ReplayStatus status = replayer.ReplayFile(file);
  FuzzCheck(status.Ok(), "the converter's RIP file does not replay");
  if (xOffset != 0 || yOffset != 0) return 0;
  CompareWithReader(picturePath, screen, replayer.Surface(), smallest);
  if (smallest) {
    replay::Replayer afterScene(screen.replayMode);
    FuzzCheck(afterScene.ReplayFile(kEarlierScene).Ok(), "the earlier scene does not replay");
    FuzzCheck(afterScene.ReplayFile(file).Ok(), "the /SMALL file does not replay after a scene");
    CompareWithReader(picturePath, screen, afterScene.Surface(), true);
  }
  return 0;
}

}  // namespace mosslet::fuzz
