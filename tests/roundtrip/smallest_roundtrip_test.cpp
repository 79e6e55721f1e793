// The round trip of the smallest-file encoder: each picture is converted as
// the run converts it ("|*", "|1K", the palette with "/PAL", the encoder, three
// "|#") into files of several line lengths and offsets, and replayed both on a
// terminal model of its own and by rip2png, on a fresh screen and after a
// scene that left a dotted user line style, a user fill pattern, other colours
// and a full clipboard. The replay must show the picture at its offsets and
// colour 0 elsewhere, the palette "/PAL" asks for, and end at solid lines and
// a solid fill; and the file must be no larger than the smallest of the four
// scan types' files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "classic_readers/json_lite.h"
#include "classic_readers/picture_reader.h"
#include "classic_readers/video_palette.h"
#include "encoders/colour_survey.h"
#include "encoders/palette_capture.h"
#include "encoders/run_encoder.h"
#include "generated_picture.h"
#include "mosslet/rip/save_object.h"
#include "replay/replayer.h"
#include "roundtrip_support.h"
#include "terminal/ega_palette.h"
#include "terminal_model.h"

namespace mosslet::testing {
namespace {

namespace fs = std::filesystem;
using encoders::ScanType;

/// A scene before ours: dotted user lines (0xAAAA), a user fill pattern in colour 12,
/// drawing colour 14, and a clipboard holding a patch of its picture.
constexpr std::string_view kEarlierScene =
    "!|=040XPM01|s2D4Q2D4Q2D4Q2D4Q0C|c0E|B00000909|L00050905|1C000004040\r\n";

struct Layout {
  std::int16_t lineLength;
  bool withPalette;
  std::int16_t xOffset;
  std::int16_t yOffset;
};

const Layout kLayouts[] = {
    {72, false, 0, 0}, {72, true, 0, 0},   {20, false, 0, 0},
    {0, true, 0, 0},   {72, false, 13, 5}, {21, true, 3, 11},
};

/// Where the encoder's opening goes: as the program writes it, after the
/// palette command (where /SMALL writes a scan type's), or nowhere (where
/// /SMALL takes a scan type's texts that draw no lines).
enum class Opening { kFirst, kLast, kNone };

std::string Convert(const Loaded& loaded, ScanType scanType, const Layout& layout,
                    const fs::path& path, Opening opening = Opening::kFirst,
                    encoders::Terminals terminals = encoders::Terminals::kAll) {
  rip::SaveObject file;
  if (!file.Create(path.string(), layout.lineLength)) {
    ADD_FAILURE() << "cannot create " << path;
    return {};
  }
  platform::GraphicsSurface surface = loaded.surface;
  file.WriteText("|*");
  file.WriteText("|1K");
  encoders::SaveObjectSink sink(file);
  if (opening == Opening::kFirst) encoders::WriteEncoderOpening(scanType, sink);
  if (layout.withPalette) encoders::WritePaletteCommand(surface, file);
  if (opening == Opening::kLast) encoders::WriteEncoderOpening(scanType, sink);
  encoders::ColourCounts counts{};
  encoders::EncodeJob job{surface,        loaded.width, loaded.height, layout.xOffset,
                          layout.yOffset, sink,         counts};
  encoders::RunEncoder(scanType, job, terminals);
  for (int k = 0; k < 3; ++k) file.WriteText("|#");
  file.Close();
  return ReadAll(path);
}

::testing::AssertionResult ShowsPicture(const TerminalModel& model, const Expected& expected,
                                        const Layout& layout, bool atDefaultStyles) {
  if (auto pixels = ShowsPixelsAt(model, expected, layout.xOffset, layout.yOffset); !pixels)
    return pixels;
  const auto& palette = layout.withPalette ? expected.ega : terminal::kDefaultEgaPalette;
  if (model.Palette() != palette) return ::testing::AssertionFailure() << "wrong palette";
  if (atDefaultStyles && !model.AtDefaultStyles()) {
    return ::testing::AssertionFailure() << "the file does not end at solid lines and fill";
  }
  return ::testing::AssertionSuccess();
}

void CheckSmallest(const Loaded& loaded, const Expected& expected, const Screen& screen,
                   const fs::path& dir) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE("line length " + std::to_string(layout.lineLength) +
                 (layout.withPalette ? " /PAL" : "") + " offsets " +
                 std::to_string(layout.xOffset) + "," + std::to_string(layout.yOffset));
    const std::string small = Convert(loaded, ScanType::kSmallest, layout, dir / "small.rip");
    // For RIPterm 1.54 the file may draw shapes that only rip2png's replay
    // below knows; it is never larger than the file for every terminal. A
    // second search of its own: on the layouts of a line of 72 without
    // offsets and one of 21 with offsets and a palette.
    const bool forRipterm = layout.lineLength == 72 ? layout.xOffset == 0 && !layout.withPalette
                                                    : layout.lineLength == 21;
    const std::string ripterm =
        forRipterm ? Convert(loaded, ScanType::kSmallest, layout, dir / "ripterm.rip",
                             Opening::kFirst, encoders::Terminals::kRipterm)
                   : small;
    EXPECT_LE(ripterm.size(), small.size());
    bool isScanFile = false;
    for (const ScanType scan : {ScanType::kRectangles, ScanType::kRowLines,
                                ScanType::kBackgroundLines, ScanType::kQuadrants}) {
      const std::string other = Convert(loaded, scan, layout, dir / "scan.rip");
      EXPECT_LE(small.size(), other.size()) << "scan type " << static_cast<int>(scan);
      for (const Opening opening : {Opening::kFirst, Opening::kLast, Opening::kNone}) {
        isScanFile =
            isScanFile || Convert(loaded, scan, layout, dir / "scan.rip", opening) == small;
      }
    }
    for (const bool afterScene : {false, true}) {
      TerminalModel model(640, screen.height);
      std::string error;
      if (afterScene) {
        ASSERT_TRUE(model.Replay(kEarlierScene, error)) << error;
      }
      ASSERT_TRUE(model.Replay(small, error)) << error;
      // A scan type's own file, written where it is the smallest, leaves the
      // line style as it found it; the pixels must be right all the same.
      EXPECT_TRUE(ShowsPicture(model, expected, layout, !isScanFile))
          << (afterScene ? "after a scene" : "") << (isScanFile ? " (a scan type's file)" : "");

      // rip2png's replay must agree, drawing every command, and show the
      // /TERM=RIPTERM file alike.
      for (const std::string* file : {&small, &ripterm}) {
        const char* const which = file == &small ? "rip2png" : "rip2png, /TERM=RIPTERM";
        replay::Replayer replayer(screen.mode);
        if (afterScene) {
          ASSERT_TRUE(replayer.ReplayFile(kEarlierScene).Ok());
        }
        const replay::ReplayStatus status = replayer.ReplayFile(*file);
        ASSERT_TRUE(status.Ok()) << which << ": " << status.message;
        EXPECT_TRUE(replayer.SkippedCounts().empty()) << which << " skipped commands";
        EXPECT_TRUE(ShowsPixelsAt(ReplayedScreen{replayer.Surface()}, expected, layout.xOffset,
                                  layout.yOffset))
            << which << (afterScene ? " after a scene" : "");
        const auto& palette = layout.withPalette ? expected.ega : terminal::kDefaultEgaPalette;
        EXPECT_EQ(replayer.EgaPalette(), palette) << which;
      }
    }
  }
}

struct GeneratedCase {
  int width;
  int height;
  Pattern pattern;
  Screen screen;
};

std::ostream& operator<<(std::ostream& out, const GeneratedCase& c) {
  return out << c.width << "x" << c.height << " " << PatternName(c.pattern) << " " << c.screen.name;
}

class SmallestGenerated : public ::testing::TestWithParam<GeneratedCase> {};

TEST_P(SmallestGenerated, RepaintsThePictureWhateverCameBefore) {
  const GeneratedCase& c = GetParam();
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  const GeneratedPicture picture = GeneratePicture(
      c.width, c.height, c.pattern, static_cast<std::uint32_t>(c.width * 7 + c.height));
  Loaded loaded;
  ASSERT_TRUE(loaded.surface.OpenSurface(c.screen.driver, c.screen.graphicsMode));
  for (int y = 0; y < picture.height && y < loaded.surface.Height(); ++y)
    for (int x = 0; x < picture.width && x < loaded.surface.Width(); ++x)
      loaded.surface.WritePixel(x, y, picture.At(x, y));
  platform::PaletteTriple triples[16];
  for (unsigned i = 0; i < 16; ++i) {
    triples[i] = {static_cast<std::uint8_t>(picture.rgb[i][0] / 4),
                  static_cast<std::uint8_t>(picture.rgb[i][1] / 4),
                  static_cast<std::uint8_t>(picture.rgb[i][2] / 4)};
  }
  imaging::SetPaletteEntries(loaded.surface, triples, 16);
  loaded.width = static_cast<std::uint16_t>(std::min(picture.width, loaded.surface.Width()));
  loaded.height = static_cast<std::uint16_t>(std::min(picture.height, loaded.surface.Height()));
  CheckSmallest(loaded, FromGenerated(picture, c.screen), c.screen, dir.Path());
}

INSTANTIATE_TEST_SUITE_P(RoundTrip, SmallestGenerated,
                         ::testing::Values(GeneratedCase{1, 1, Pattern::kFlat, kEga},
                                           GeneratedCase{1, 37, Pattern::kNoise16, kEga},
                                           GeneratedCase{53, 1, Pattern::kRuns, kEga},
                                           GeneratedCase{17, 9, Pattern::kFlat, kEga},
                                           GeneratedCase{40, 30, Pattern::kNoise2, kEga},
                                           GeneratedCase{41, 23, Pattern::kNoise16, kEga},
                                           GeneratedCase{160, 100, Pattern::kBlocks, kEga},
                                           GeneratedCase{101, 77, Pattern::kSpeckled, kEga},
                                           GeneratedCase{333, 5, Pattern::kRuns, kEga},
                                           GeneratedCase{700, 360, Pattern::kBlocks, kEga},
                                           GeneratedCase{23, 230, Pattern::kRuns, kVga200},
                                           GeneratedCase{640, 480, Pattern::kSpeckled, kVga480},
                                           GeneratedCase{31, 500, Pattern::kNoise16, kVga480}));

/// Pictures with the structure the cover's tiles, patterns and pastes are
/// for: a 4 x 4 ordered dither of a slope, cells of a few repeated 8 x 8
/// glyphs, a long period, and shapes with straight sides.
struct StructuredCase {
  const char* name;
  int width;
  int height;
  std::uint8_t (*pixel)(int x, int y);
};

std::ostream& operator<<(std::ostream& out, const StructuredCase& c) { return out << c.name; }

std::uint8_t OrderedDither(int x, int y) {
  static constexpr int kBayer[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  const int level = (x * 3 + y * 2) % 200 + kBayer[y % 4][x % 4];
  return static_cast<std::uint8_t>(std::min(level / 16, 15));
}

// A smooth picture of curved bands through the same dither: its shades
// come again along the bands, a few cells further on each row.
std::uint8_t SmoothDither(int x, int y) {
  static constexpr int kBayer[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  const double fx = x / 317.0;
  const double fy = y / 201.0;
  const double value = 0.5 + 0.3 * std::sin(4.0 * fx + 3.0 * fy * fy) + 0.15 * std::cos(7.0 * fy);
  const int level = static_cast<int>(value * 240.0) + kBayer[y % 4][x % 4];
  return static_cast<std::uint8_t>(std::clamp(level / 16, 0, 15));
}

std::uint8_t Glyphs(int x, int y) {
  const int cell = (x / 8 * 7 + y / 8 * 3) % 5;  // five glyphs in turn
  const int gx = x % 8;
  const int gy = y % 8;
  const bool on = (cell == 0 && gx == 3) || (cell == 1 && gy == 2) || (cell == 2 && gx == gy) ||
                  (cell == 3 && (gx == 1 || gy == 6)) || (cell == 4 && gx + gy == 7);
  return on ? static_cast<std::uint8_t>(14 + cell % 2) : std::uint8_t{1};
}

// A 64 x 32 tile of a few colours whose smaller cells hardly repeat.
std::uint8_t LongPeriod(int x, int y) {
  const unsigned cell = static_cast<unsigned>((x % 64) / 2 * 131 + (y % 32) / 2 * 71) * 2654435761u;
  return static_cast<std::uint8_t>((cell >> 28) % 3 == 0 ? 4 : (cell >> 24) % 4);
}

// Straight-sided shapes whose edges repeat their steps down and across, as
// the shifted pastes copy them: a roof on a house, a triangle and discs.
std::uint8_t Shapes(int x, int y) {
  if (y >= 20 && y < 150 && std::abs(x - 120) * 8 <= (y - 20) * 13) return 14;
  if (y >= 150 && x >= 30 && x < 210) return 6;
  if (y >= 40 && std::abs(x - 290) <= (y - 40) / 2)
    return static_cast<std::uint8_t>(x < 280 ? 12 : 4);
  const int dx = (x - 20) % 40 - 20;
  const int dy = y - 220;
  return dx * dx + dy * dy <= 225 ? 0 : 9;
}

// Triangles of several slopes, one over another and one cut by the
// picture's edge, and a slanted bar: the polygons of /TERM=RIPTERM.
std::uint8_t Slanted(int x, int y) {
  if (y >= 60 && y < 110 && x >= y - 40 && x < y + 5) return 2;
  if (y >= 10 && y < 90 && std::abs(x - 90) <= (y - 10) / 2) return 14;
  if (y >= 30 && y < 70 && std::abs(x - 120) * 2 <= (y - 30) * 3) return 12;
  if (x < 70 && std::abs(y - 120) <= (70 - x) / 3) return 5;
  return 1;
}

// Thin strokes of slopes 1, -1 and 1/2 crossing one another, as hatching or
// glyphs have them: the lines of /TERM=RIPTERM.
std::uint8_t Strokes(int x, int y) {
  if (x < 150 && (x - y + 230) % 23 == 0) return 14;
  if (y < 80 && (x + y) % 31 == 0) return 12;
  if ((2 * y - x + 370) % 37 == 0) return 10;
  return 1;
}

// A large disc, a wide ellipse over it and a bar across both: the ovals of
// /TERM=RIPTERM, put right where they differ from the shapes.
std::uint8_t Discs(int x, int y) {
  if (x >= 150 && x < 170 && y >= 20) return 12;
  const double ex = (x - 160) / 75.0;
  const double ey = (y - 120) / 40.0;
  if (ex * ex + ey * ey <= 1) return 14;
  const int dx = x - 90;
  const int dy = y - 85;
  return dx * dx + dy * dy <= 80 * 80 ? 4 : 9;
}

class SmallestStructured : public ::testing::TestWithParam<StructuredCase> {};

TEST_P(SmallestStructured, RepaintsThePictureWhateverCameBefore) {
  const StructuredCase& c = GetParam();
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  for (const Screen& screen : {kEga, kVga480}) {
    Loaded loaded;
    ASSERT_TRUE(loaded.surface.OpenSurface(screen.driver, screen.graphicsMode));
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) loaded.surface.WritePixel(x, y, c.pixel(x, y));
    loaded.width = static_cast<std::uint16_t>(c.width);
    loaded.height = static_cast<std::uint16_t>(c.height);
    CheckSmallest(loaded, FromSurface(loaded), screen, dir.Path());
  }
}

INSTANTIATE_TEST_SUITE_P(RoundTrip, SmallestStructured,
                         ::testing::Values(StructuredCase{"dither", 203, 77, OrderedDither},
                                           StructuredCase{"smooth_dither", 317, 201, SmoothDither},
                                           StructuredCase{"glyphs", 163, 101, Glyphs},
                                           StructuredCase{"glyphs_to_the_edge", 640, 350, Glyphs},
                                           StructuredCase{"long_period", 301, 199, LongPeriod},
                                           StructuredCase{"shapes", 347, 241, Shapes},
                                           StructuredCase{"slanted", 211, 151, Slanted},
                                           StructuredCase{"strokes", 181, 97, Strokes},
                                           StructuredCase{"discs", 241, 181, Discs},
                                           StructuredCase{"long_period_to_the_edge", 640, 350,
                                                          LongPeriod}));

/// Every picture of the shared fixtures that the manifest says the
/// converter takes: the others are refused before any encoder runs.
std::vector<std::string> FixturePictures() {
  const fs::path dir = fs::path(MOSSLET_TEST_DATA_DIR) / "fixtures";
  std::ifstream in(dir / "MANIFEST.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> files;
  for (const imaging::testing::JsonValue& entry : imaging::testing::ParseJson(text.str()).items) {
    if (entry["expect"].text == "accepted") files.push_back(entry["path"].text);
  }
  std::sort(files.begin(), files.end());
  return files;
}

class SmallestFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(SmallestFixture, RepaintsWhatTheReaderDrewOnEveryScreen) {
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  const fs::path file = fs::path(MOSSLET_TEST_DATA_DIR) / "fixtures" / GetParam();
  for (const Screen& screen : {kEga, kVga200, kVga480}) {
    SCOPED_TRACE(screen.name);
    Loaded loaded;
    ASSERT_TRUE(loaded.surface.OpenSurface(screen.driver, screen.graphicsMode));
    const auto outcome = imaging::ReadPicture(loaded.surface, file.string());
    ASSERT_EQ(outcome.result, 0) << "the manifest says the converter takes it";
    ASSERT_NE(outcome.width, 0);
    ASSERT_NE(outcome.height, 0);
    loaded.width = std::min<std::uint16_t>(outcome.width, 640);
    loaded.height =
        std::min<std::uint16_t>(outcome.height, static_cast<std::uint16_t>(screen.height));
    CheckSmallest(loaded, FromSurface(loaded), screen, dir.Path());
  }
}

INSTANTIATE_TEST_SUITE_P(RoundTrip, SmallestFixture, ::testing::ValuesIn(FixturePictures()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           std::string name;
                           for (const char ch : param.param)
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

}  // namespace
}  // namespace mosslet::testing
