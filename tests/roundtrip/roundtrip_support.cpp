/*
 * Turns a painted surface into RIP files, replays them and compares the result with the expected
 * pixels and palette. CheckEveryLayout drives this: for each scan type Convert returns the texts
 * of six layouts, and ReplaysTo judges each one. The expected side comes from FromSurface or
 * FromGenerated, which both compute the palette with ReferenceEgaValue. Convert encodes from a
 * copy, so one loaded surface serves all scan types.
 */
#include "roundtrip_support.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "classic_readers/video_palette.h"
#include "encoders/colour_survey.h"
#include "encoders/command_sink.h"
#include "encoders/palette_capture.h"
#include "encoders/run_encoder.h"
#include "mosslet/rip/save_object.h"
#include "terminal/ega_palette.h"

namespace mosslet::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  // mkdtemp replaces the six X characters in place, so it needs a writable string. If it fails,
  // path_ stays empty, which the tests check before going on.
  std::string pattern = (fs::temp_directory_path() / "mosslet-roundtrip-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The overload with an error code is used because an exception leaving a destructor would end
  // the program.
  if (!path_.empty()) fs::remove_all(path_, ignored);
}

// Takes 6-bit components and returns a 6-bit EGA value with two bits for each colour. Red 42
// becomes 168 and gives 4, green 21 becomes 84 and gives 16, blue 63 becomes 252 and gives 8 | 1,
// so the result is 29.
std::uint8_t ReferenceEgaValue(unsigned red, unsigned green, unsigned blue) {
  auto channel = [](unsigned component, unsigned third, unsigned twoThirds) -> unsigned {
    const unsigned v = component * 4;
    if (v <= 51) return 0;
    if (v <= 119) return third;
    if (v <= 187) return twoThirds;
    return third | twoThirds;
  };
  return static_cast<std::uint8_t>(channel(red, 32, 4) | channel(green, 16, 2) |
                                   channel(blue, 8, 1));
}

Expected FromSurface(const Loaded& loaded) {
  Expected expected;
  expected.width = loaded.width;
  expected.height = loaded.height;
  // Rows go in top first without padding, which is the order that ReplaysTo relies on when it
  // computes y * width + x.
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x)
      expected.indexes.push_back(loaded.surface.ReadPixel(x, y));
  for (std::uint16_t i = 0; i < 16; ++i) {
    const platform::PaletteTriple c = imaging::ReadPaletteEntry(loaded.surface, i);
    expected.ega[i] = ReferenceEgaValue(c.red, c.green, c.blue);
  }
  return expected;
}

Expected FromGenerated(const GeneratedPicture& picture, const Screen& screen) {
  Expected expected;
  // The clipped width is also the row stride of indexes, so a picture 700 wide stores 640 pixels a
  // row and the rest is never pushed.
  expected.width = std::min(picture.width, 640);
  expected.height = std::min(picture.height, screen.height);
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x) expected.indexes.push_back(picture.At(x, y));
  for (unsigned i = 0; i < 16; ++i) {
    // The reader keeps the top six bits of each 8-bit component.
    expected.ega[i] =
        ReferenceEgaValue(picture.rgb[i][0] / 4u, picture.rgb[i][1] / 4u, picture.rgb[i][2] / 4u);
  }
  return expected;
}

::testing::AssertionResult ReplaysTo(const std::string& ripText, replay::ScreenMode mode,
                                     const Expected& expected, bool withPalette) {
  replay::Replayer replayer(mode);
  if (const replay::ReplayStatus status = replayer.ReplayFile(ripText, replay::Reading::kStrict);
      !status.Ok()) {
    return ::testing::AssertionFailure()
           << "replay failed, line " << status.line << ": " << status.message;
  }
  // Matching pixels are not enough: a command that the replayer skips leaves no trace on the
  // screen, so it has to be caught here.
  if (!replayer.SkippedCounts().empty() || replayer.TextLines() != 0) {
    auto failure = ::testing::AssertionFailure()
                   << "the RIP file holds commands that are not drawn:";
    for (const auto& [kind, count] : replayer.SkippedCounts())
      failure << " " << kind << " x" << count;
    return failure << " and " << replayer.TextLines() << " text line(s)";
  }
  const platform::GraphicsSurface& screen = replayer.Surface();
  // Walks the whole screen and not just the picture, because an encoder may also draw too far. For
  // a 17x9 picture, pixel (17, 0) must still be 0.
  for (int y = 0; y < screen.Height(); ++y) {
    const std::uint8_t* row = screen.Row(y);
    for (int x = 0; x < screen.Width(); ++x) {
      const unsigned shown = row[x];
      if (x < expected.width && y < expected.height) {
        const unsigned drawn =
            expected
                .indexes[static_cast<std::size_t>(y) * static_cast<std::size_t>(expected.width) +
                         static_cast<std::size_t>(x)];
        if (shown != drawn) {
          return ::testing::AssertionFailure() << "first differing pixel (" << x << ", " << y
                                               << "): replayed " << shown << ", drawn " << drawn;
        }
      } else if (shown != 0) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") outside the picture shows " << shown;
      }
    }
  }
  // Without the palette command the replay must end with the default palette, whatever colours the
  // picture has.
  const std::array<std::uint8_t, 16>& want =
      withPalette ? expected.ega : terminal::kDefaultEgaPalette;
  for (unsigned i = 0; i < 16; ++i) {
    if (replayer.EgaPalette()[i] != want[i]) {
      return ::testing::AssertionFailure() << "palette entry " << i << ": replayed EGA value "
                                           << static_cast<int>(replayer.EgaPalette()[i])
                                           << ", expected " << static_cast<int>(want[i]);
    }
  }
  // A terminal's reading of the same file must show the same screen: it drops
  // only the closing "|#" that no line end follows.
  replay::Replayer terminal(mode);
  if (!terminal.ReplayFile(ripText, replay::Reading::kLenient).Ok() ||
      terminal.DroppedCount() != 0) {
    return ::testing::AssertionFailure()
           << "the terminal's reading left out " << terminal.DroppedCount() << " command(s)";
  }
  // The strict screen has already been compared with the expected picture, so equal rows prove the
  // second reading right as well.
  for (int y = 0; y < screen.Height(); ++y) {
    if (!std::equal(screen.Row(y), screen.Row(y) + screen.Width(), terminal.Surface().Row(y))) {
      return ::testing::AssertionFailure() << "the terminal's reading differs on row " << y;
    }
  }
  if (terminal.EgaPalette() != replayer.EgaPalette()) {
    return ::testing::AssertionFailure() << "the terminal's reading gives another palette";
  }
  return ::testing::AssertionSuccess();
}

namespace {

// Combined with both palette choices, these give six files for each scan type.
constexpr std::int16_t kLineLengths[] = {0, 20, 72};

/// Hands every command text to several RIP files at once, so that one
/// encoder pass yields the same commands in every layout.
class FanOutSink final : public encoders::CommandSink {
 public:
  // Keeps a reference, so the vector must outlive the sink.
  explicit FanOutSink(std::vector<rip::SaveObject>& files) : files_(files) {}
  void WriteText(std::string_view text) override {
    for (rip::SaveObject& file : files_) file.WriteText(text);
  }

 private:
  std::vector<rip::SaveObject>& files_;
};

struct Layout {
  std::int16_t lineLength;
  bool withPalette;
  std::string ripText;
};

// layouts, paths and files grow in step, so index i means the same layout in all three.
std::vector<Layout> Convert(const Loaded& loaded, std::int16_t scanType, const fs::path& dir) {
  std::vector<Layout> layouts;
  std::vector<rip::SaveObject> files;
  std::vector<fs::path> paths;
  for (const std::int16_t lineLength : kLineLengths) {
    for (const bool withPalette : {false, true}) {
      layouts.push_back({lineLength, withPalette, {}});
      paths.push_back(dir / ("s" + std::to_string(scanType) + "-l" + std::to_string(lineLength) +
                             (withPalette ? "-pal" : "") + ".rip"));
      // Growing the vector can move files that are already open, so a SaveObject must stay usable
      // after a move.
      files.emplace_back();
      if (!files.back().Create(paths.back().string(), lineLength)) {
        // The empty result gives the caller nothing to check, so the failure is recorded here or
        // the test would pass.
        ADD_FAILURE() << "cannot create " << paths.back();
        return {};
      }
    }
  }
  platform::GraphicsSurface surface = loaded.surface;  // the encoder paints over its copy
  // The opening is written file by file because only half of the layouts carry the palette
  // command. It must precede RunEncoder, which sends the drawing commands to all files.
  for (std::size_t i = 0; i < files.size(); ++i) {
    files[i].WriteText("|*");
    files[i].WriteText("|1K");
    encoders::SaveObjectSink opening(files[i]);
    encoders::WriteEncoderOpening(static_cast<encoders::ScanType>(scanType), opening);
    if (layouts[i].withPalette) encoders::WritePaletteCommand(surface, files[i]);
  }
  encoders::ColourCounts counts{};
  FanOutSink sink(files);
  encoders::EncodeJob job{surface, loaded.width, loaded.height, 0, 0, sink, counts};
  encoders::RunEncoder(static_cast<encoders::ScanType>(scanType), job);
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (int k = 0; k < 3; ++k) files[i].WriteText("|#");
    // Closed before ReadAll, so that the text read back is complete.
    files[i].Close();
    layouts[i].ripText = ReadAll(paths[i]);
  }
  return layouts;
}

}  // namespace

void CheckEveryLayout(const Loaded& loaded, const Expected& expected, const Screen& screen,
                      const std::vector<std::int16_t>& scanTypes, const fs::path& dir) {
  for (const std::int16_t scanType : scanTypes) {
    for (const Layout& layout : Convert(loaded, scanType, dir)) {
      // EXPECT lets the other layouts run after a failure; four scan types make 24 replays.
      EXPECT_TRUE(ReplaysTo(layout.ripText, screen.mode, expected, layout.withPalette))
          << "screen " << screen.name << ", /S" << scanType << ", line length " << layout.lineLength
          << (layout.withPalette ? ", /PAL" : "");
    }
  }
}

}  // namespace mosslet::testing
