// Fitting onto the surface: the size, and the area average against a literal
// reference that averages over a grid fine enough for both sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "full_colour/colour_space.h"
#include "full_colour/picture_fit.h"
#include "modern_test_support.h"

namespace mosslet::modern {
namespace {

using detail::PictureSize;
using detail::Rgb;

struct FitCase {
  PictureSize source;
  PictureSize surface;
  PictureSize fitted;
};

class FitSizes : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitSizes, KeepTheDisplayedShape) {
  EXPECT_EQ(detail::FitSize(GetParam().source, GetParam().surface), GetParam().fitted)
      << GetParam().source.width << "x" << GetParam().source.height << " on "
      << GetParam().surface.width << "x" << GetParam().surface.height;
}

// A 640 x N surface fills a 4:3 display, so its pixel is N / 480 as wide as tall.
constexpr PictureSize kEga{640, 350};
constexpr PictureSize kVgaLow{640, 200};
constexpr PictureSize kVgaHigh{640, 480};

INSTANTIATE_TEST_SUITE_P(
    Table, FitSizes,
    ::testing::Values(
        // Fits the surface: its rows still scale by the pixel aspect (0.729 on
        // 640 x 350, 0.417 on 640 x 200), and not at all on square pixels.
        FitCase{{320, 200}, kEga, {320, 146}}, FitCase{{640, 350}, kEga, {640, 255}},
        FitCase{{400, 300}, kEga, {400, 219}}, FitCase{{400, 300}, kVgaLow, {400, 125}},
        FitCase{{400, 300}, kVgaHigh, {400, 300}}, FitCase{{640, 480}, kVgaHigh, {640, 480}},
        FitCase{{1, 1}, kVgaLow, {1, 1}}, FitCase{{640, 200}, kVgaLow, {640, 83}},
        FitCase{{3, 350}, kEga, {3, 255}},
        // A 4:3 picture fills the screen in every mode.
        FitCase{{640, 480}, kEga, {640, 350}}, FitCase{{640, 480}, kVgaLow, {640, 200}},
        FitCase{{1600, 1200}, kEga, {640, 350}}, FitCase{{1600, 1200}, kVgaHigh, {640, 480}},
        // The width decides: 2000 x 1000 shows 640 columns of 233.3 rows.
        FitCase{{2000, 1000}, kEga, {640, 233}}, FitCase{{641, 350}, kEga, {640, 255}},
        FitCase{{700, 360}, kEga, {640, 240}}, FitCase{{700, 360}, kVgaHigh, {640, 329}},
        FitCase{{700, 360}, kVgaLow, {640, 137}},
        // The height decides: a square takes 480 columns of the 4:3 screen.
        FitCase{{1000, 1000}, kEga, {480, 350}}, FitCase{{1000, 1000}, kVgaLow, {480, 200}},
        FitCase{{1000, 1000}, kVgaHigh, {480, 480}}, FitCase{{640, 481}, kVgaHigh, {639, 480}},
        FitCase{{100, 5000}, kEga, {10, 350}},
        // Fits the display at full width but has more rows than the surface:
        // only the rows shrink, never the columns grow.
        FitCase{{600, 400}, kEga, {600, 292}}, FitCase{{640, 351}, kEga, {640, 256}},
        FitCase{{200, 201}, kVgaLow, {200, 84}},
        // Thin pictures keep one row or column at least.
        FitCase{{5000, 1}, kEga, {640, 1}}, FitCase{{1, 100000}, kVgaHigh, {1, 480}},
        FitCase{{33554432, 1}, kEga, {640, 1}}));

// ---- area average ----

double Linear(std::uint8_t c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

std::uint8_t Encoded(double linear) {
  const double v = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// Splits every source pixel into target.width x target.height cells and every
// target pixel into source.width x source.height cells: each target pixel is
// the plain mean of its cells.
std::vector<Rgb> ReferenceAverage(const std::vector<Rgb>& pixels, PictureSize source,
                                  PictureSize target) {
  std::vector<Rgb> result;
  for (std::uint32_t ty = 0; ty < target.height; ++ty) {
    for (std::uint32_t tx = 0; tx < target.width; ++tx) {
      double sum[3] = {0, 0, 0};
      std::size_t cells = 0;
      for (std::uint32_t fy = ty * source.height; fy < (ty + 1) * source.height; ++fy) {
        for (std::uint32_t fx = tx * source.width; fx < (tx + 1) * source.width; ++fx) {
          const Rgb& p = pixels[(fy / target.height) * source.width + fx / target.width];
          sum[0] += Linear(p.red);
          sum[1] += Linear(p.green);
          sum[2] += Linear(p.blue);
          ++cells;
        }
      }
      result.push_back(Rgb{Encoded(sum[0] / static_cast<double>(cells)),
                           Encoded(sum[1] / static_cast<double>(cells)),
                           Encoded(sum[2] / static_cast<double>(cells))});
    }
  }
  return result;
}

struct AverageCase {
  PictureSize source;
  PictureSize target;
};

class AreaAverages : public ::testing::TestWithParam<AverageCase> {};

TEST_P(AreaAverages, MatchTheFineGridMean) {
  const AverageCase& c = GetParam();
  std::mt19937 random(c.source.width * 131 + c.target.height);
  std::uniform_int_distribution<int> component(0, 255);
  std::vector<Rgb> pixels(static_cast<std::size_t>(c.source.width) * c.source.height);
  for (Rgb& p : pixels) {
    p = Rgb{static_cast<std::uint8_t>(component(random)),
            static_cast<std::uint8_t>(component(random)),
            static_cast<std::uint8_t>(component(random))};
  }
  const std::vector<Rgb> got = detail::AreaAverage(pixels, c.source, c.target);
  const std::vector<Rgb> want = ReferenceAverage(pixels, c.source, c.target);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    ASSERT_LE(std::abs(got[i].red - want[i].red), 1) << i;
    ASSERT_LE(std::abs(got[i].green - want[i].green), 1) << i;
    ASSERT_LE(std::abs(got[i].blue - want[i].blue), 1) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AreaAverages,
    ::testing::Values(AverageCase{{4, 4}, {2, 2}}, AverageCase{{5, 3}, {3, 2}},
                      AverageCase{{7, 7}, {2, 5}}, AverageCase{{10, 4}, {10, 3}},
                      AverageCase{{9, 9}, {4, 4}}, AverageCase{{13, 1}, {1, 1}},
                      AverageCase{{1, 13}, {1, 6}}, AverageCase{{31, 17}, {7, 11}},
                      AverageCase{{6, 6}, {6, 6}}));

TEST(AreaAverage, FlatColourStaysExact) {
  for (const Rgb colour : {Rgb{0, 0, 0}, Rgb{255, 255, 255}, Rgb{1, 128, 254}, Rgb{85, 170, 85}}) {
    const std::vector<Rgb> pixels(37 * 23, colour);
    for (const PictureSize target : {PictureSize{5, 7}, PictureSize{36, 1}, PictureSize{1, 22}}) {
      const std::vector<Rgb> got = detail::AreaAverage(pixels, {37, 23}, target);
      for (const Rgb& p : got) ASSERT_EQ(p, colour);
    }
  }
}

TEST(AreaAverage, AveragesLightNotCodeValues) {
  // Black beside white is half the light of white: code 188, not 128.
  const std::vector<Rgb> pixels = {Rgb{0, 0, 0}, Rgb{255, 255, 255}};
  const std::vector<Rgb> got = detail::AreaAverage(pixels, {2, 1}, {1, 1});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (Rgb{188, 188, 188}));
}

}  // namespace
}  // namespace mosslet::modern
