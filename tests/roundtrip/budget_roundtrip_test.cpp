// The round trip of the byte-budget encoder: full-colour pictures (and
// 16-colour ones read from the surface) converted as the run converts them
// ("|*", "|1K", the encoder, three "|#") into files of several budgets, line
// lengths and offsets. Each file must be no larger than its budget, replay in
// rip2png and on the terminal model to exactly the picture the encoder
// believes it shows, after a fresh start and after a scene that left other
// styles, and end at solid lines and a solid fill.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "classic_readers/video_palette.h"
#include "encoders/budget/budget_encoder.h"
#include "encoders/budget/measure.h"
#include "generated_picture.h"
#include "mosslet/rip/save_object.h"
#include "replay/replayer.h"
#include "roundtrip_support.h"
#include "terminal/ega_palette.h"
#include "terminal_model.h"

namespace mosslet::testing {
namespace {

namespace fs = std::filesystem;

/// A scene before ours: dotted user lines, a user fill pattern in colour 12,
/// drawing colour 14.
constexpr std::string_view kEarlierScene =
    "!|=040XPM01|s2D4Q2D4Q2D4Q2D4Q0C|c0E|B00000909|L00050905\r\n";

enum class Source : std::uint8_t { kGradient, kNoise, kStripes, kSurface, kSlanted };

const char* SourceName(Source source) {
  switch (source) {
    case Source::kGradient:
      return "gradient";
    case Source::kNoise:
      return "noise";
    case Source::kStripes:
      return "stripes";
    case Source::kSurface:
      return "surface";
    case Source::kSlanted:
      return "slanted";
  }
  return "?";
}

struct BudgetCase {
  int width;
  int height;
  Source source;
  std::size_t budget;
  bool withPalette;
  std::int16_t lineLength;
  std::int16_t xOffset;
  std::int16_t yOffset;
  Screen screen;
  encoders::Terminals terminals = encoders::Terminals::kAll;
};

std::ostream& operator<<(std::ostream& out, const BudgetCase& c) {
  return out << c.width << "x" << c.height << " " << SourceName(c.source) << " " << c.budget
             << (c.withPalette ? " /PAL" : "") << " line " << c.lineLength << " at " << c.xOffset
             << "," << c.yOffset << " " << c.screen.name
             << (c.terminals == encoders::Terminals::kRipterm ? " /TERM=RIPTERM" : "");
}

/// 8-bit sRGB of each pixel; the same case always gives the same picture.
std::vector<std::uint8_t> SourceColours(const BudgetCase& c) {
  std::vector<std::uint8_t> rgb;
  std::uint32_t state = static_cast<std::uint32_t>(c.width * 31 + c.height);
  const auto random = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<std::uint8_t>(state >> 24);
  };
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      switch (c.source) {
        case Source::kGradient:
          rgb.insert(rgb.end(), {static_cast<std::uint8_t>(255 * x / std::max(1, c.width - 1)),
                                 static_cast<std::uint8_t>(255 * y / std::max(1, c.height - 1)),
                                 static_cast<std::uint8_t>(128 + 100 * std::sin(x * 0.05))});
          break;
        case Source::kNoise:
          rgb.insert(rgb.end(), {random(), random(), random()});
          break;
        default: {
          const bool on = ((x / 3) + (y / 5)) % 2 == 0;
          rgb.insert(rgb.end(), {static_cast<std::uint8_t>(on ? 230 : 20),
                                 static_cast<std::uint8_t>(on ? 180 : 40),
                                 static_cast<std::uint8_t>(on ? 60 : 120)});
          break;
        }
      }
    }
  }
  return rgb;
}

/// A triangle on a plain ground, in standard colours: its slanted edges are
/// one polygon where the terminal's shapes may be used, a bar a step where
/// not.
std::uint8_t SlantedAt(int x, int y) {
  return y >= 5 && y < 85 && std::abs(x - 60) <= (y - 5) / 2 ? 14 : 1;
}

/// The picture on the surface as the exact modes would write it: the nearest
/// standard colour of each pixel, or a 16-colour picture of its own.
void PaintSurface(const BudgetCase& c, const std::vector<std::uint8_t>& rgb,
                  platform::GraphicsSurface& surface) {
  if (c.source == Source::kSlanted) {
    for (int y = 0; y < c.height && y < surface.Height(); ++y)
      for (int x = 0; x < c.width && x < surface.Width(); ++x)
        surface.WritePixel(x, y, SlantedAt(x, y));
    return;
  }
  if (c.source == Source::kSurface) {
    const GeneratedPicture picture = GeneratePicture(c.width, c.height, Pattern::kSpeckled, 7);
    for (int y = 0; y < c.height && y < surface.Height(); ++y)
      for (int x = 0; x < c.width && x < surface.Width(); ++x)
        surface.WritePixel(x, y, picture.At(x, y));
    platform::PaletteTriple triples[16];
    for (unsigned i = 0; i < 16; ++i) {
      triples[i] = {static_cast<std::uint8_t>(picture.rgb[i][0] / 4),
                    static_cast<std::uint8_t>(picture.rgb[i][1] / 4),
                    static_cast<std::uint8_t>(picture.rgb[i][2] / 4)};
    }
    imaging::SetPaletteEntries(surface, triples, 16);
    return;
  }
  for (int y = 0; y < c.height && y < surface.Height(); ++y) {
    for (int x = 0; x < c.width && x < surface.Width(); ++x) {
      const std::uint8_t* p = rgb.data() + 3 * (static_cast<std::size_t>(y) * c.width + x);
      const int level = (p[0] + p[1] + p[2]) / 3;
      surface.WritePixel(x, y, level < 64 ? 0 : level < 128 ? 8 : level < 192 ? 7 : 15);
    }
  }
}

struct Converted {
  std::string text;
  encoders::BudgetFile file;
};

Converted Convert(const BudgetCase& c, platform::GraphicsSurface& surface,
                  const std::vector<std::uint8_t>& rgb, const fs::path& path) {
  Converted out;
  rip::SaveObject saveObject;
  if (!saveObject.Create(path.string(), c.lineLength)) {
    ADD_FAILURE() << "cannot create " << path;
    return out;
  }
  saveObject.WriteText("|*");
  saveObject.WriteText("|1K");
  encoders::ColourCounts counts{};
  encoders::SaveObjectSink sink(saveObject);
  const auto width = static_cast<std::uint16_t>(std::min(c.width, surface.Width()));
  const auto height = static_cast<std::uint16_t>(std::min(c.height, surface.Height()));
  encoders::EncodeJob job{surface, width, height, c.xOffset, c.yOffset, sink, counts};
  // The source is the part of the picture the surface holds.
  std::vector<std::uint8_t> shown;
  if (c.source != Source::kSurface && c.source != Source::kSlanted) {
    for (int y = 0; y < height; ++y) {
      const auto row = rgb.begin() + 3 * static_cast<std::ptrdiff_t>(y) * c.width;
      shown.insert(shown.end(), row, row + 3 * width);
    }
  }
  const encoders::BudgetJob request{job,
                                    shown,
                                    c.budget,
                                    static_cast<std::size_t>(saveObject.Column()),
                                    {saveObject.LineLength(), saveObject.Column()},
                                    c.withPalette,
                                    c.terminals};
  out.file = encoders::ScanBudget(request);
  for (int k = 0; k < 3; ++k) saveObject.WriteText("|#");
  saveObject.Close();
  out.text = ReadAll(path);
  return out;
}

/// The encoder's own picture of the file.
Expected Belief(const encoders::BudgetFile& file) {
  return Expected{file.width, file.height, file.shown, file.ega};
}

class BudgetRoundTrip : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(BudgetRoundTrip, FitsTheBudgetAndReplaysToItsOwnPicture) {
  const BudgetCase& c = GetParam();
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(c.screen.driver, c.screen.graphicsMode));
  const std::vector<std::uint8_t> rgb = SourceColours(c);
  PaintSurface(c, rgb, surface);
  const platform::GraphicsSurface before = surface;
  const Converted converted = Convert(c, surface, rgb, dir.Path() / "budget.rip");
  const encoders::BudgetFile& file = converted.file;

  EXPECT_LE(converted.text.size(), c.budget);
  EXPECT_EQ(converted.text.size(), file.bytes) << "the encoder weighed its file wrongly";
  EXPECT_TRUE(converted.text.starts_with("!|*|1K"));
  std::string joined;  // the commands without the line breaks between them
  for (std::size_t i = 0; i < converted.text.size(); ++i) {
    if (converted.text.compare(i, 3, "\r\n!") == 0) {
      i += 2;
    } else {
      joined += converted.text[i];
    }
  }
  EXPECT_TRUE(joined.ends_with("|#|#|#"));
  for (int y = 0; y < surface.Height(); ++y) {
    ASSERT_TRUE(std::equal(surface.Row(y), surface.Row(y) + surface.Width(), before.Row(y)))
        << "the surface changed at row " << y;
  }
  const auto& palette = c.withPalette ? file.ega : terminal::kDefaultEgaPalette;
  for (const bool afterScene : {false, true}) {
    SCOPED_TRACE(afterScene ? "after a scene" : "fresh");
    replay::Replayer replayer(c.screen.mode);
    if (afterScene) {
      ASSERT_TRUE(replayer.ReplayFile(kEarlierScene).Ok());
    }
    const replay::ReplayStatus status = replayer.ReplayFile(converted.text);
    ASSERT_TRUE(status.Ok()) << status.message;
    EXPECT_TRUE(replayer.SkippedCounts().empty()) << "rip2png skipped commands";
    EXPECT_TRUE(
        ShowsPixelsAt(ReplayedScreen{replayer.Surface()}, Belief(file), file.left, file.top))
        << "rip2png";
    EXPECT_EQ(replayer.EgaPalette(), palette);

    // The model knows only the commands that every terminal draws alike.
    if (c.terminals == encoders::Terminals::kRipterm) continue;
    TerminalModel model(640, c.screen.height);
    std::string error;
    if (afterScene) {
      ASSERT_TRUE(model.Replay(kEarlierScene, error)) << error;
    }
    ASSERT_TRUE(model.Replay(converted.text, error)) << error;
    EXPECT_TRUE(ShowsPixelsAt(model, Belief(file), file.left, file.top)) << "terminal model";
    EXPECT_EQ(model.Palette(), palette);
    EXPECT_TRUE(model.AtDefaultStyles()) << "the file does not end at solid lines and fill";
  }
}

INSTANTIATE_TEST_SUITE_P(
    RoundTrip, BudgetRoundTrip,
    ::testing::Values(BudgetCase{1, 1, Source::kGradient, 2000, false, 72, 0, 0, kEga},
                      BudgetCase{1, 1, Source::kNoise, 2000, true, 72, 0, 0, kEga},
                      BudgetCase{200, 120, Source::kGradient, 2000, true, 72, 0, 0, kEga},
                      BudgetCase{200, 120, Source::kGradient, 9000, false, 20, 0, 0, kEga},
                      BudgetCase{200, 120, Source::kNoise, 3000, true, 72, 0, 0, kEga},
                      BudgetCase{200, 120, Source::kNoise, 1000000, true, 72, 0, 0, kEga},
                      BudgetCase{160, 90, Source::kStripes, 2500, false, 72, 13, 5, kEga},
                      BudgetCase{160, 90, Source::kStripes, 1000000, true, 21, 3, 11, kEga},
                      BudgetCase{640, 350, Source::kGradient, 16000, true, 72, 0, 0, kEga},
                      BudgetCase{640, 480, Source::kNoise, 8000, true, 72, 0, 0, kVga480},
                      BudgetCase{300, 200, Source::kGradient, 4000, true, 72, 0, 0, kVga200},
                      // Partly off the screen: only what lands on it is drawn.
                      BudgetCase{200, 100, Source::kGradient, 4000, true, 72, 560, 300, kEga},
                      BudgetCase{200, 100, Source::kNoise, 4000, false, 72, -50, -20, kEga},
                      BudgetCase{120, 80, Source::kSurface, 2000, false, 72, 0, 0, kEga},
                      BudgetCase{120, 80, Source::kSurface, 1000000, true, 72, 7, 3, kEga},
                      // With the terminal's shapes in the exact candidate.
                      BudgetCase{120, 90, Source::kSlanted, 2000, false, 72, 0, 0, kEga,
                                 encoders::Terminals::kRipterm},
                      BudgetCase{120, 90, Source::kSlanted, 2000, true, 20, 30, 40, kEga,
                                 encoders::Terminals::kRipterm},
                      BudgetCase{200, 120, Source::kGradient, 9000, true, 20, 0, 0, kEga,
                                 encoders::Terminals::kRipterm}));

class BudgetScore : public ::testing::TestWithParam<BudgetCase> {};

// The exact smallest file of the surface's picture is one of the candidates:
// wherever it fits, the file written scores no worse.
TEST_P(BudgetScore, NoWorseThanTheExactFileWhereThatFits) {
  const BudgetCase& c = GetParam();
  TempDir dir;
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(c.screen.driver, c.screen.graphicsMode));
  const std::vector<std::uint8_t> rgb = SourceColours(c);
  PaintSurface(c, rgb, surface);
  const Converted converted = Convert(c, surface, rgb, dir.Path() / "budget.rip");
  std::vector<encoders::budget::Rgb> source;
  std::vector<std::uint8_t> exact;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const std::uint8_t* p = rgb.data() + 3 * (static_cast<std::size_t>(y) * c.width + x);
      source.push_back({p[0], p[1], p[2]});
      exact.push_back(surface.ReadPixel(x, y));
    }
  }
  const encoders::budget::ScoreTarget target(source, c.width, c.height);
  EXPECT_LE(converted.file.score, target.Score(exact, terminal::kDefaultEgaPalette) + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Exact, BudgetScore,
    ::testing::Values(BudgetCase{64, 40, Source::kStripes, 1000000, false, 72, 0, 0, kEga},
                      BudgetCase{64, 40, Source::kGradient, 1000000, false, 72, 0, 0, kEga}));

// The exact candidate draws with the shapes of the terminals the file is
// for: where it is written, it is smaller for RIPterm than for every
// terminal.
TEST(BudgetTerminals, TheExactFileTakesTheTerminalsShapes) {
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  std::vector<encoders::BudgetFile> files;
  for (const encoders::Terminals terminals :
       {encoders::Terminals::kAll, encoders::Terminals::kRipterm}) {
    const BudgetCase c{120, 90, Source::kSlanted, 2000, false, 72, 0, 0, kEga, terminals};
    platform::GraphicsSurface surface;
    ASSERT_TRUE(surface.OpenSurface(c.screen.driver, c.screen.graphicsMode));
    PaintSurface(c, {}, surface);
    files.push_back(Convert(c, surface, {}, dir.Path() / "budget.rip").file);
  }
  ASSERT_TRUE(files[0].exact);
  ASSERT_TRUE(files[1].exact);
  EXPECT_LT(2 * files[1].bytes, files[0].bytes);
  EXPECT_EQ(files[1].shown, files[0].shown);
}

}  // namespace
}  // namespace mosslet::testing
