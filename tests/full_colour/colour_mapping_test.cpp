// CIELAB, nearest colour, error diffusion and the choice of EGA colours.
#include "full_colour/colour_mapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "encoders/palette_capture.h"
#include "full_colour/blurred_difference.h"
#include "full_colour/colour_space.h"
#include "modern_test_support.h"

namespace mosslet::modern {
namespace {

using detail::Lab;
using detail::Rgb;

// Textbook sRGB (D65) to CIELAB in double precision, for reference.
struct LabD {
  double l, a, b;
};
LabD ReferenceLab(Rgb c) {
  const auto linear = [](std::uint8_t v) {
    const double x = v / 255.0;
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  const double r = linear(c.red);
  const double g = linear(c.green);
  const double b = linear(c.blue);
  const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
  const auto f = [](double t) {
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
  };
  return LabD{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}
double ReferenceDistance(Rgb p, Rgb q) {
  const LabD a = ReferenceLab(p);
  const LabD b = ReferenceLab(q);
  return std::sqrt((a.l - b.l) * (a.l - b.l) + (a.a - b.a) * (a.a - b.a) +
                   (a.b - b.b) * (a.b - b.b));
}

std::vector<Rgb> StandardPalette() {
  std::vector<Rgb> palette;
  for (unsigned i = 0; i < 16; ++i) palette.push_back(testing::StandardColour(i));
  return palette;
}

std::vector<Rgb> RandomPixels(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> component(0, 255);
  std::vector<Rgb> pixels(count);
  for (Rgb& p : pixels) {
    p = Rgb{static_cast<std::uint8_t>(component(random)),
            static_cast<std::uint8_t>(component(random)),
            static_cast<std::uint8_t>(component(random))};
  }
  return pixels;
}

// ---- CIELAB ----

struct LabCase {
  Rgb colour;
  Lab lab;  // published values for sRGB, D65
};

class LabValues : public ::testing::TestWithParam<LabCase> {};

TEST_P(LabValues, MatchPublishedValues) {
  const Lab got = detail::LabFromRgb(GetParam().colour);
  EXPECT_NEAR(got.l, GetParam().lab.l, 0.02);
  EXPECT_NEAR(got.a, GetParam().lab.a, 0.02);
  EXPECT_NEAR(got.b, GetParam().lab.b, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Table, LabValues,
                         ::testing::Values(LabCase{{0, 0, 0}, {0, 0, 0}},
                                           LabCase{{255, 255, 255}, {100, 0, 0}},
                                           LabCase{{255, 0, 0}, {53.24f, 80.09f, 67.20f}},
                                           LabCase{{0, 255, 0}, {87.73f, -86.18f, 83.18f}},
                                           LabCase{{0, 0, 255}, {32.30f, 79.19f, -107.86f}},
                                           LabCase{{128, 128, 128}, {53.59f, 0, 0}},
                                           LabCase{{1, 1, 1}, {0.27f, 0, 0}}));

TEST(LabValues, AgreeWithTheReferenceEverywhere) {
  for (const Rgb& p : RandomPixels(20000, 7)) {
    const Lab got = detail::LabFromRgb(p);
    const LabD want = ReferenceLab(p);
    ASSERT_NEAR(got.l, want.l, 0.01);
    ASSERT_NEAR(got.a, want.a, 0.01);
    ASSERT_NEAR(got.b, want.b, 0.01);
  }
}

// ---- EGA palette values ----

TEST(EgaColours, EveryValueComesBackThroughThePaletteCapture) {
  for (unsigned value = 0; value < 64; ++value) {
    const platform::PaletteTriple t = detail::EgaTriple(static_cast<std::uint8_t>(value));
    for (std::uint8_t c : {t.red, t.green, t.blue})
      EXPECT_TRUE(c == 0 || c == 21 || c == 42 || c == 63);
    // "/PAL" reads the registers back on the file's 8-bit scale.
    EXPECT_EQ(encoders::ToEgaPaletteValue(static_cast<std::uint8_t>(t.red * 4),
                                          static_cast<std::uint8_t>(t.green * 4),
                                          static_cast<std::uint8_t>(t.blue * 4)),
              value);
    const Rgb shown = detail::EgaColour(static_cast<std::uint8_t>(value));
    EXPECT_EQ(shown, (Rgb{static_cast<std::uint8_t>(t.red / 21 * 85),
                          static_cast<std::uint8_t>(t.green / 21 * 85),
                          static_cast<std::uint8_t>(t.blue / 21 * 85)}));
  }
}

struct EgaCase {
  std::uint8_t value;
  platform::PaletteTriple triple;
};

class EgaTriples : public ::testing::TestWithParam<EgaCase> {};

TEST_P(EgaTriples, Known) { EXPECT_EQ(detail::EgaTriple(GetParam().value), GetParam().triple); }

INSTANTIATE_TEST_SUITE_P(Table, EgaTriples,
                         ::testing::Values(EgaCase{0, {0, 0, 0}}, EgaCase{63, {63, 63, 63}},
                                           EgaCase{20, {42, 21, 0}}, EgaCase{36, {63, 0, 0}},
                                           EgaCase{9, {0, 0, 63}}, EgaCase{7, {42, 42, 42}},
                                           EgaCase{56, {21, 21, 21}}, EgaCase{1, {0, 0, 42}}));

// ---- nearest colour ----

TEST(MapNearest, PaletteColoursMapToThemselves) {
  const std::vector<Rgb> palette = StandardPalette();
  const std::vector<std::uint8_t> indexes = detail::MapNearest(palette, palette);
  for (std::uint8_t i = 0; i < 16; ++i) EXPECT_EQ(indexes[i], i);
}

TEST(MapNearest, PicksTheLeastCielabDistance) {
  std::vector<Rgb> ega;
  for (std::uint8_t v = 0; v < 64; v += 4)
    ega.push_back(detail::EgaColour(static_cast<std::uint8_t>(v + 1)));
  for (const std::vector<Rgb>& palette : {StandardPalette(), ega}) {
    const std::vector<Rgb> pixels = RandomPixels(5000, 11);
    const std::vector<std::uint8_t> got = detail::MapNearest(pixels, palette);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      double best = 1e9;
      for (const Rgb& c : palette) best = std::min(best, ReferenceDistance(pixels[i], c));
      // A tie within float precision may go either way.
      ASSERT_LE(ReferenceDistance(pixels[i], palette[got[i]]), best + 1e-3) << i;
    }
  }
}

TEST(MapNearest, PerceptualNotRgbDistance) {
  // Colours whose nearest standard colour in RGB is another than in CIELAB:
  // dark olive is nearer black in RGB (84.9 against 92.1) but dark grey in
  // CIELAB (35.8 against 41.7); greyish blue is nearer dark grey in RGB but
  // blue in CIELAB; dim green nearer black in RGB but green in CIELAB.
  const std::vector<Rgb> pixels = {Rgb{60, 60, 0}, Rgb{40, 40, 120}, Rgb{0, 80, 0}};
  EXPECT_EQ(detail::MapNearest(pixels, StandardPalette()), (std::vector<std::uint8_t>{8, 1, 2}));
}

// ---- error diffusion ----

TEST(MapDithered, PaletteColoursStayExact) {
  const std::vector<Rgb> palette = StandardPalette();
  std::vector<Rgb> pixels;
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 13; ++x)
      pixels.push_back(palette[static_cast<std::size_t>(x * 3 + y) % 16]);
  }
  const std::vector<std::uint8_t> got = detail::MapDithered(pixels, 13, palette);
  for (std::size_t i = 0; i < pixels.size(); ++i) ASSERT_EQ(palette[got[i]], pixels[i]) << i;
}

TEST(MapDithered, FlatAreaKeepsItsMeanLight) {
  // The error is carried in linear light, so the share of white pixels is
  // the grey's share of white's light (grey 188 is half the light of white),
  // not of its code value, but for what falls off the edges.
  const std::vector<Rgb> palette = {Rgb{0, 0, 0}, Rgb{255, 255, 255}};
  for (const int level : {40, 100, 148, 188, 240}) {
    const auto grey = static_cast<std::uint8_t>(level);
    const std::vector<Rgb> pixels(128 * 128, Rgb{grey, grey, grey});
    const std::vector<std::uint8_t> got = detail::MapDithered(pixels, 128, palette);
    double white = 0;
    for (std::uint8_t index : got) white += index;
    EXPECT_NEAR(white / static_cast<double>(got.size()), detail::SrgbToLinear(grey), 0.005)
        << level;
  }
}

TEST(MapDithered, MixesMakeTheColoursBetweenThePalettes) {
  // Ramps through colours that no palette colour matches look, once the eye
  // averages them, nearer the source dithered than mapped to the nearest
  // colours: colours with the 16 standard ones, greys with black and white.
  struct Case {
    bool grey;
    std::vector<Rgb> palette;
  };
  const Case cases[] = {{false, StandardPalette()}, {true, {Rgb{0, 0, 0}, Rgb{255, 255, 255}}}};
  for (const Case& c : cases) {
    std::vector<Rgb> ramp;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 96; ++x) {
        const auto red = static_cast<std::uint8_t>(x * 255 / 95);
        ramp.push_back(c.grey ? Rgb{red, red, red}
                              : Rgb{red, static_cast<std::uint8_t>(y * 255 / 31),
                                    static_cast<std::uint8_t>(128 + (x - y) / 2)});
      }
    }
    const std::vector<Lab> source = encoders::quality::BlurredLab(ramp, 96);
    const double dithered = encoders::quality::BlurredDeltaE(
        source, detail::MapDithered(ramp, 96, c.palette), c.palette, 96);
    const double nearest = encoders::quality::BlurredDeltaE(
        source, detail::MapNearest(ramp, c.palette), c.palette, 96);
    EXPECT_GE(dithered, 0.0);
    EXPECT_LT(dithered, 0.5 * nearest) << c.grey;
  }
}

TEST(MapDithered, UnreachableColourDoesNotSmear) {
  // White above black, with a palette whose lightest colour is dark grey:
  // the white's shortfall is not carried on without end, so it does not
  // spill grey and blue pixels far into the black below: none past the
  // third row.
  const std::vector<Rgb> palette = {Rgb{0, 0, 0}, Rgb{85, 85, 85}, Rgb{0, 0, 170}};
  std::vector<Rgb> pixels;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 32; ++x) pixels.push_back(y < 24 ? Rgb{255, 255, 255} : Rgb{0, 0, 0});
  }
  const std::vector<std::uint8_t> got = detail::MapDithered(pixels, 32, palette);
  std::size_t lightInBlack = 0;
  for (std::size_t i = 27 * 32; i < got.size(); ++i) lightInBlack += got[i] != 0;
  EXPECT_EQ(lightInBlack, 0u);
}

// ---- choosing 16 of the 64 EGA colours ----

double SummedDistance(const std::vector<Rgb>& pixels, const std::vector<Rgb>& palette) {
  double total = 0;
  for (const Rgb& p : pixels) {
    double best = 1e9;
    for (const Rgb& c : palette) best = std::min(best, ReferenceDistance(p, c));
    total += best;
  }
  return total;
}

void ExpectSixteenAscending(const std::array<std::uint8_t, 16>& values) {
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_LT(values[i], 64);
    if (i > 0) {
      EXPECT_LT(values[i - 1], values[i]);
    }
  }
}

TEST(ChooseEgaValues, SixteenEgaColoursOfThePictureAreTheChoice) {
  // The second set is one where adding the best colour one at a time goes
  // astray: light grey (7) comes in early and a later swap must put 59 back.
  const std::array<std::uint8_t, 16> sets[] = {
      {2, 5, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61},
      {0, 1, 13, 20, 24, 27, 33, 34, 41, 43, 46, 57, 58, 59, 60, 63}};
  for (const auto& mine : sets) {
    for (const bool equalCounts : {false, true}) {
      std::vector<Rgb> pixels;
      for (std::size_t i = 0; i < 16; ++i) {
        pixels.insert(pixels.end(), equalCounts ? 20 : 10 + i * 7, detail::EgaColour(mine[i]));
      }
      EXPECT_EQ(detail::ChooseEgaValues(pixels), mine);
    }
  }
}

TEST(ChooseEgaValues, FewColoursAreAllAmongTheSixteen) {
  const std::vector<Rgb> pixels = {detail::EgaColour(44), detail::EgaColour(44),
                                   detail::EgaColour(3), detail::EgaColour(62)};
  const std::array<std::uint8_t, 16> values = detail::ChooseEgaValues(pixels);
  ExpectSixteenAscending(values);
  for (const std::uint8_t v : std::initializer_list<std::uint8_t>{44, 3, 62}) {
    EXPECT_NE(std::find(values.begin(), values.end(), v), values.end()) << int{v};
  }
}

TEST(ChooseEgaValues, EmptyAndFlatPicturesStillGiveSixteen) {
  ExpectSixteenAscending(detail::ChooseEgaValues({}));
  const std::vector<Rgb> grey(100, Rgb{128, 128, 128});
  const std::array<std::uint8_t, 16> values = detail::ChooseEgaValues(grey);
  ExpectSixteenAscending(values);
  // Light grey (170, 170, 170) is the EGA colour nearest to it.
  EXPECT_NE(std::find(values.begin(), values.end(), 7), values.end());
}

TEST(ChooseEgaValues, NoSingleSwapDoesMuchBetter) {
  // Warm smooth gradient: skin and sky tones the standard colours serve poorly.
  std::vector<Rgb> pixels;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 80; ++x) {
      pixels.push_back(Rgb{static_cast<std::uint8_t>(150 + x),
                           static_cast<std::uint8_t>(90 + y + x / 2),
                           static_cast<std::uint8_t>(60 + 2 * y)});
    }
  }
  const std::array<std::uint8_t, 16> values = detail::ChooseEgaValues(pixels);
  ExpectSixteenAscending(values);
  // distance[p * 64 + v]: pixel p to EGA colour v, by the reference.
  std::vector<double> distance;
  for (const Rgb& p : pixels) {
    for (std::uint8_t v = 0; v < 64; ++v)
      distance.push_back(ReferenceDistance(p, detail::EgaColour(v)));
  }
  const auto total = [&](const std::array<std::uint8_t, 16>& set) {
    double sum = 0;
    for (std::size_t p = 0; p < pixels.size(); ++p) {
      double best = 1e9;
      for (std::uint8_t v : set) best = std::min(best, distance[p * 64 + v]);
      sum += best;
    }
    return sum;
  };
  const double chosen = total(values);
  EXPECT_LT(chosen, 0.85 * SummedDistance(pixels, StandardPalette()));
  double bestNeighbour = chosen;
  for (std::size_t k = 0; k < 16; ++k) {
    for (std::uint8_t v = 0; v < 64; ++v) {
      if (std::find(values.begin(), values.end(), v) != values.end()) continue;
      std::array<std::uint8_t, 16> swapped = values;
      swapped[k] = v;
      bestNeighbour = std::min(bestNeighbour, total(swapped));
    }
  }
  // The choice works on bins of similar colours, so it may miss by a little.
  EXPECT_LE(chosen, 1.01 * bestNeighbour);
}

}  // namespace
}  // namespace mosslet::modern
