// The blurred CIELAB score: against the benchmark's own measure, and the
// properties that make it judge dithers as an eye does.
#include "full_colour/blurred_difference.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace mosslet::encoders::quality {
namespace {

// The standard 16 colours as the terminal shows them.
const std::array<Rgb, 16> kStandard = {
    Rgb{0, 0, 0},     Rgb{0, 0, 170},    Rgb{0, 170, 0},    Rgb{0, 170, 170},
    Rgb{170, 0, 0},   Rgb{170, 0, 170},  Rgb{170, 85, 0},   Rgb{170, 170, 170},
    Rgb{85, 85, 85},  Rgb{85, 85, 255},  Rgb{85, 255, 85},  Rgb{85, 255, 255},
    Rgb{255, 85, 85}, Rgb{255, 85, 255}, Rgb{255, 255, 85}, Rgb{255, 255, 255}};

// A busy picture, and a picture of the standard colours, made by formula so
// that the reference scores below can be made again from the same formulas.
std::vector<Rgb> Busy(int width, int height) {
  std::vector<Rgb> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.push_back(Rgb{static_cast<std::uint8_t>((x * 53 + y * 29) % 256),
                           static_cast<std::uint8_t>((x * x * 7 + y * 13) % 256),
                           static_cast<std::uint8_t>((x * y * 11 + 90) % 256)});
    }
  }
  return pixels;
}
std::vector<std::uint8_t> StandardIndexes(int width, int height) {
  std::vector<std::uint8_t> indexes;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      indexes.push_back(static_cast<std::uint8_t>((x * 3 + y * 5 + x * y) % 16));
  }
  return indexes;
}
std::vector<Rgb> Colours(const std::vector<std::uint8_t>& indexes) {
  std::vector<Rgb> pixels(indexes.size());
  for (std::size_t i = 0; i < indexes.size(); ++i) pixels[i] = kStandard[indexes[i]];
  return pixels;
}

struct ReferenceCase {
  int width;
  int height;
  double score;  // bench/quality/scielab.py on the same two pictures
};

class BlurredDeltaEReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(BlurredDeltaEReference, AgreesWithTheBenchmarkMeasure) {
  // Pictures narrower or lower than the blur fold their mirror more than once.
  const ReferenceCase& c = GetParam();
  const std::vector<Rgb> source = Busy(c.width, c.height);
  const std::vector<std::uint8_t> indexes = StandardIndexes(c.width, c.height);
  const auto width = static_cast<std::uint32_t>(c.width);
  EXPECT_NEAR(BlurredDeltaE(source, Colours(indexes), width), c.score, 1e-3);
  EXPECT_NEAR(BlurredDeltaE(BlurredLab(source, width), indexes, kStandard, width), c.score, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Pictures, BlurredDeltaEReference,
                         ::testing::Values(ReferenceCase{12, 9, 36.703132},
                                           ReferenceCase{1, 7, 62.953727},
                                           ReferenceCase{7, 1, 51.492826},
                                           ReferenceCase{3, 2, 32.810807},
                                           ReferenceCase{40, 25, 36.483993}));

TEST(BlurredDeltaE, SamePictureScoresZero) {
  const std::vector<Rgb> source = Busy(17, 11);
  EXPECT_EQ(BlurredDeltaE(source, source, 17), 0.0);
}

TEST(BlurredDeltaE, BlurWeightsAreAGaussianSummingToOne) {
  const auto& weights = BlurWeights();
  float sum = 0;
  for (const float w : weights) sum += w;
  EXPECT_NEAR(sum, 1.0f, 1e-6f);
  for (int k = 1; k <= kBlurRadius; ++k) {
    EXPECT_EQ(weights[kBlurRadius + k], weights[kBlurRadius - k]) << k;
    EXPECT_LT(weights[kBlurRadius + k], weights[kBlurRadius + k - 1]) << k;
  }
}

TEST(BlurredDeltaE, FineCheckerboardLooksLikeItsMeanLight) {
  // Black and white pixels average to half the light, sRGB 188, not to the
  // half-way code value 128: the blur works in linear light.
  constexpr int kSide = 32;
  std::vector<Rgb> checkerboard;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x)
      checkerboard.push_back((x + y) % 2 == 0 ? Rgb{0, 0, 0} : Rgb{255, 255, 255});
  }
  const double lightMean =
      BlurredDeltaE(std::vector<Rgb>(kSide * kSide, Rgb{188, 188, 188}), checkerboard, kSide);
  const double codeMean =
      BlurredDeltaE(std::vector<Rgb>(kSide * kSide, Rgb{128, 128, 128}), checkerboard, kSide);
  EXPECT_LT(lightMean, 1.0);
  EXPECT_GT(codeMean, 10.0);
}

TEST(BlurredDeltaE, DitherOfAGradientBeatsBanding) {
  // A ramp from black to white shown in black and white: thresholding bands,
  // alternating pixels in the right shares do not.
  constexpr int kWidth = 64;
  constexpr int kHeight = 16;
  std::vector<Rgb> ramp;
  std::vector<Rgb> banded;
  std::vector<Rgb> dithered;
  std::vector<double> carried(kHeight, 0.0);
  for (int y = 0; y < kHeight; ++y) {
    double error = 0;
    for (int x = 0; x < kWidth; ++x) {
      const double light = (x + 0.5) / kWidth;
      const auto code = static_cast<std::uint8_t>(
          255 * (light <= 0.0031308 ? light * 12.92 : 1.055 * std::pow(light, 1 / 2.4) - 0.055));
      ramp.push_back(Rgb{code, code, code});
      banded.push_back(light < 0.5 ? kStandard[0] : kStandard[15]);
      const bool white = light + error >= 0.5;
      error += light - (white ? 1.0 : 0.0);
      dithered.push_back(white ? kStandard[15] : kStandard[0]);
    }
  }
  EXPECT_LT(BlurredDeltaE(ramp, dithered, kWidth), 0.5 * BlurredDeltaE(ramp, banded, kWidth));
}

struct BadCase {
  const char* name;
  std::size_t sourcePixels;
  std::size_t shownPixels;
  std::uint32_t width;
};

class BlurredDeltaEBadSizes : public ::testing::TestWithParam<BadCase> {};

TEST_P(BlurredDeltaEBadSizes, AreRefusedWithANegativeScore) {
  const BadCase& c = GetParam();
  const std::vector<Rgb> source(c.sourcePixels, Rgb{10, 20, 30});
  const std::vector<Rgb> shown(c.shownPixels, Rgb{30, 20, 10});
  EXPECT_LT(BlurredDeltaE(source, shown, c.width), 0.0);
  const std::vector<std::uint8_t> indexes(c.shownPixels, 1);
  EXPECT_LT(BlurredDeltaE(BlurredLab(source, c.width), indexes, kStandard, c.width), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlurredDeltaEBadSizes,
                         ::testing::Values(BadCase{"empty", 0, 0, 4},
                                           BadCase{"no_width", 12, 12, 0},
                                           BadCase{"width_not_dividing", 12, 12, 5},
                                           BadCase{"different_sizes", 12, 16, 4}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(BlurredDeltaE, IndexPastThePaletteIsRefused) {
  const std::vector<Rgb> source(6, Rgb{1, 2, 3});
  const std::vector<std::uint8_t> indexes = {0, 1, 2, 3, 4, 16};
  EXPECT_LT(BlurredDeltaE(BlurredLab(source, 3), indexes, kStandard, 3), 0.0);
}

}  // namespace
}  // namespace mosslet::encoders::quality
