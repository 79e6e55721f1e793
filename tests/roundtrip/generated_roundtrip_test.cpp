// The round trip on generated pictures of many sizes and patterns: painted
// on the surface with their palette loaded as a reader loads it, converted
// with every scan type and layout, replayed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classic_readers/video_palette.h"
#include "encoders/scan_type_setting.h"
#include "generated_picture.h"
#include "roundtrip_support.h"

namespace mosslet::testing {
namespace {

struct GeneratedCase {
  int width;
  int height;
  Pattern pattern;
  std::uint32_t seed;
  Screen screen;
};

std::ostream& operator<<(std::ostream& out, const GeneratedCase& c) {
  return out << c.width << "x" << c.height << " " << PatternName(c.pattern) << " seed " << c.seed
             << " " << c.screen.name;
}

std::vector<GeneratedCase> GeneratedCases() {
  std::vector<GeneratedCase> cases;
  const Pattern patterns[] = {Pattern::kNoise2, Pattern::kNoise16, Pattern::kBlocks, Pattern::kRuns,
                              Pattern::kSpeckled};
  std::uint32_t seed = 1;
  auto add = [&](int width, int height, Pattern pattern, const Screen& screen) {
    cases.push_back({width, height, pattern, seed++, screen});
  };
  // One column or one row, up to and past the screen's edge.
  for (const int length : {1, 2, 3, 37, 349, 350, 351, 500})
    add(1, length, patterns[length % 5], kEga);
  for (const int length : {2, 3, 53, 639, 640, 641, 700})
    add(length, 1, patterns[length % 5], kEga);
  add(1, 1, Pattern::kFlat, kEga);
  add(17, 9, Pattern::kFlat, kEga);
  // Small pictures of every pattern and many shapes.
  std::uint32_t shape = 7;
  for (int i = 0; i < 40; ++i) {
    shape = shape * 1103515245u + 12345u;
    const int width = 2 + static_cast<int>((shape >> 8) % 47);
    const int height = 2 + static_cast<int>((shape >> 20) % 31);
    add(width, height, patterns[i % 5], kEga);
  }
  // A few larger ones, and the other screens' row limits.
  add(160, 100, Pattern::kBlocks, kEga);
  add(101, 77, Pattern::kSpeckled, kEga);
  add(333, 5, Pattern::kRuns, kEga);
  add(5, 333, Pattern::kNoise16, kEga);
  add(23, 230, Pattern::kRuns, kVga200);
  add(31, 500, Pattern::kBlocks, kVga480);
  add(3, 481, Pattern::kNoise2, kVga480);
  return cases;
}

/// Draws the picture as a reader would: pixels from (0, 0), clipped to the
/// surface, and its palette loaded with each component divided by 4.
::testing::AssertionResult Paint(const GeneratedPicture& picture, const Screen& screen,
                                 Loaded& loaded) {
  if (!loaded.surface.OpenSurface(screen.driver, screen.graphicsMode)) {
    return ::testing::AssertionFailure() << "the surface did not open";
  }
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
  return ::testing::AssertionSuccess();
}

class GeneratedRoundTrip : public ::testing::TestWithParam<GeneratedCase> {};

TEST_P(GeneratedRoundTrip, ReplaysToTheGeneratedPixels) {
  const GeneratedCase& c = GetParam();
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  const GeneratedPicture picture = GeneratePicture(c.width, c.height, c.pattern, c.seed);
  Loaded loaded;
  ASSERT_TRUE(Paint(picture, c.screen, loaded));
  const Expected expected = FromGenerated(picture, c.screen);
  ASSERT_EQ(FromSurface(loaded).ega, expected.ega);
  CheckEveryLayout(loaded, expected, c.screen,
                   {1, 2, 3, 4, static_cast<std::int16_t>(encoders::ScanType::kSmallest)},
                   dir.Path());
}

INSTANTIATE_TEST_SUITE_P(RoundTrip, GeneratedRoundTrip, ::testing::ValuesIn(GeneratedCases()),
                         [](const auto& testInfo) {
                           const GeneratedCase& c = testInfo.param;
                           return std::to_string(c.width) + "x" + std::to_string(c.height) + "_" +
                                  PatternName(c.pattern) + "_" + std::to_string(c.seed) + "_" +
                                  c.screen.name;
                         });

}  // namespace
}  // namespace mosslet::testing
