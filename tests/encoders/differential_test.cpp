// The shipped encoders against the literal reference on generated pictures and
// on truth pictures: every command text, in order, the surface afterwards and
// the colour table must be identical.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "encoders/encoder_test_support.h"
#include "encoders/reference_encoders.h"
#include "encoders/run_encoder.h"

namespace mosslet::encoders {
namespace {

using platform::GraphicsSurface;
using testing::OpenTestSurface;
using testing::RecordingSink;

// Colour indexes row by row, width to a row. At does not check its arguments, so callers clip to
// the picture first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::uint8_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

enum class Family { kNoise, kBlocks, kStripes, kNoNeighbours, kDither, kDiscs };
// The generated test picks from this list by a remainder of 6, so a new family needs an entry
// here, a larger divisor there and a name in FamilyName.
constexpr Family kFamilies[] = {Family::kNoise,        Family::kBlocks, Family::kStripes,
                                Family::kNoNeighbours, Family::kDither, Family::kDiscs};

// Both ends are included, and low must not exceed high. The standard fixes the output of mt19937
// but not that of the distribution, so another standard library may draw other pictures from the
// same seed.
int Uniform(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

// A palette of a few or many colours drawn from 0..15.
std::vector<std::uint8_t> PickColours(std::mt19937& random) {
  std::vector<std::uint8_t> all(16);
  for (int i = 0; i < 16; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  std::shuffle(all.begin(), all.end(), random);
  // One time in four the picture gets 5 to 16 colours, otherwise 1 to 4, which makes equal
  // neighbours and long runs common. Cutting a shuffled list keeps the colours distinct.
  const int count = Uniform(random, 0, 3) == 0 ? Uniform(random, 5, 16) : Uniform(random, 1, 4);
  all.resize(static_cast<std::size_t>(count));
  return all;
}

// Everything is drawn from the one generator passed in, so one more or one fewer draw here changes
// all the pictures that follow in the same test.
Picture Generate(std::mt19937& random, Family family, int width, int height) {
  Picture picture{width, height,
                  std::vector<std::uint8_t>(static_cast<std::size_t>(width * height))};
  const std::vector<std::uint8_t> colours = PickColours(random);
  // Picks one of the picture's colours with equal chance; two calls may return the same one.
  auto any = [&] {
    return colours[static_cast<std::size_t>(
        Uniform(random, 0, static_cast<int>(colours.size()) - 1))];
  };
  switch (family) {
    case Family::kNoise:
      for (auto& pixel : picture.pixels) pixel = any();
      break;
    case Family::kBlocks: {
      // Filled rectangles over a background, from tiny to most of the picture,
      // so that the largest-rectangle search meets both its early stop and
      // ties, and painting a bar cuts runs to its left and spans above it.
      std::fill(picture.pixels.begin(), picture.pixels.end(), any());
      const int blocks = Uniform(random, 1, 25);
      for (int b = 0; b < blocks; ++b) {
        // The limit is a quarter, a half, three quarters or all of the width, and the block's
        // width is then drawn from 1 up to it. A width of 3 gives 3 * 1 / 4 = 0, which max raises
        // to 1 because Uniform needs a range that is not empty.
        const int w = Uniform(random, 1, std::max(1, width * Uniform(random, 1, 4) / 4));
        const int h = Uniform(random, 1, std::max(1, height * Uniform(random, 1, 4) / 4));
        const int x0 = Uniform(random, 0, width - 1);
        const int y0 = Uniform(random, 0, height - 1);
        const std::uint8_t colour = any();
        // The corner may lie anywhere in the picture, so a block can reach past the right or lower
        // edge and is clipped there.
        for (int y = y0; y < std::min(height, y0 + h); ++y) {
          for (int x = x0; x < std::min(width, x0 + w); ++x) picture.At(x, y) = colour;
        }
      }
      break;
    }
    case Family::kStripes: {
      const bool across = Uniform(random, 0, 1) == 0;
      const int thickness = Uniform(random, 1, 6);
      // Neighbouring bands may draw the same colour and then merge into a thicker stripe.
      std::vector<std::uint8_t> band(64);
      for (auto& colour : band) colour = any();
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          // With a thickness of 3, row 7 lies in band 7 / 3 = 2. The remainder is needed because a
          // picture 200 wide with stripes of 1 has more bands than the table's 64.
          picture.At(x, y) = band[static_cast<std::size_t>(((across ? y : x) / thickness) % 64)];
        }
      }
      break;
    }
    case Family::kNoNeighbours: {
      // Colour (x + 2y) mod 5 through a shuffled table: no pixel shares its
      // colour with the pixel beside or below it.
      std::vector<std::uint8_t> table(16);
      for (int i = 0; i < 16; ++i)
        table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
      std::shuffle(table.begin(), table.end(), random);
      // A step right adds 1 and a step down adds 2, and neither is a multiple of 3, 4 or 5, so the
      // remainder changes each time. A period of 2 would make vertical neighbours equal.
      const int period = Uniform(random, 3, 5);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          picture.At(x, y) = table[static_cast<std::size_t>((x + 2 * y) % period)];
        }
      }
      break;
    }
    case Family::kDither: {
      static constexpr int kBayer[4][4] = {
          {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
      const int levels = static_cast<int>(colours.size());
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          // A diagonal ramp in sixteenths of a level, plus a threshold from 0 to 15. With 4 levels
          // at 64 x 48, x + y = 63 gives 63 * 64 / 112 = 36, so thresholds up to 11 stay at level
          // 2 and the others reach level 3.
          const int value = (x + y) * 16 * levels / (width + height) + kBayer[y % 4][x % 4];
          // Near the lower right corner the threshold can lift the value past the last level: 62 +
          // 15 = 77 gives 4 where only 0 to 3 exist.
          picture.At(x, y) = colours[static_cast<std::size_t>(std::min(levels - 1, value / 16))];
        }
      }
      break;
    }
    case Family::kDiscs: {
      std::fill(picture.pixels.begin(), picture.pixels.end(), any());
      const int discs = Uniform(random, 1, 8);
      for (int d = 0; d < discs; ++d) {
        const int cx = Uniform(random, 0, width - 1);
        const int cy = Uniform(random, 0, height - 1);
        const int r = Uniform(random, 1, std::max(1, std::max(width, height) / 2));
        const std::uint8_t colour = any();
        for (int y = 0; y < height; ++y) {
          for (int x = 0; x < width; ++x) {
            // Comparing squares keeps the test in whole numbers. A later disc covers the earlier
            // ones.
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) picture.At(x, y) = colour;
          }
        }
      }
      break;
    }
  }
  return picture;
}

// What one run leaves behind, held as values so that two runs can be compared after both have
// ended.
struct Encoded {
  std::vector<std::string> texts;
  std::vector<std::uint8_t> surface;
  ColourCounts counts{};
};

template <typename Draw>
Encoded Encode(void (*run)(ScanType, EncodeJob&), std::int16_t scanType, std::uint16_t width,
               std::uint16_t height, std::int16_t xOffset, std::int16_t yOffset, const Draw& draw,
               GraphicsSurface& surface) {
  // Each run gets a newly opened surface with the picture drawn again, so the second encoder does
  // not start from what the first one painted.
  surface = OpenTestSurface();
  draw(surface);
  RecordingSink sink;
  Encoded encoded;
  EncodeJob job{surface, width, height, xOffset, yOffset, sink, encoded.counts};
  run(static_cast<ScanType>(scanType), job);
  encoded.texts = std::move(sink.texts);
  // Taken after the run, and as a copy, because the caller's surface is replaced by the next run.
  encoded.surface = testing::Snapshot(surface);
  return encoded;
}

// Compares one encoding; returns false (with the first differing text) on a
// mismatch so that the caller can stop after a few.
template <typename Draw>
bool Compare(std::int16_t scanType, std::uint16_t width, std::uint16_t height, std::int16_t xOffset,
             std::int16_t yOffset, const Draw& draw, const std::string& label) {
  // Both runs share this variable; Encode replaces its content at the start of each.
  GraphicsSurface surface;
  const Encoded shipped =
      Encode(RunEncoder, scanType, width, height, xOffset, yOffset, draw, surface);
  const Encoded expected =
      Encode(reference::RunEncoder, scanType, width, height, xOffset, yOffset, draw, surface);
  // The three comparisons do not stop at the first difference, so one picture can report its
  // texts, surface and colour table together.
  bool same = true;
  if (shipped.texts != expected.texts) {
    // The form with both ends stops at the shorter list. If one list is the beginning of the
    // other, its iterator is at the end and must not be read, hence the "(end)" in the message.
    const auto diff = std::mismatch(shipped.texts.begin(), shipped.texts.end(),
                                    expected.texts.begin(), expected.texts.end());
    const auto index = diff.first - shipped.texts.begin();
    ADD_FAILURE() << label << ": texts differ at " << index << " of " << expected.texts.size()
                  << ": shipped \""
                  << (diff.first != shipped.texts.end() ? *diff.first : std::string("(end)"))
                  << "\", reference \""
                  << (diff.second != expected.texts.end() ? *diff.second : std::string("(end)"))
                  << "\"";
    same = false;
  }
  if (shipped.surface != expected.surface) {
    ADD_FAILURE() << label << ": the surfaces differ afterwards";
    same = false;
  }
  if (shipped.counts != expected.counts) {
    ADD_FAILURE() << label << ": the colour tables differ afterwards";
    same = false;
  }
  return same;
}

const char* FamilyName(Family family) {
  // Without a default label, compilers that check switches over enums can warn when a new family
  // has no name.
  switch (family) {
    case Family::kNoise:
      return "noise";
    case Family::kBlocks:
      return "blocks";
    case Family::kStripes:
      return "stripes";
    case Family::kNoNeighbours:
      return "no-neighbours";
    case Family::kDither:
      return "dither";
    case Family::kDiscs:
      return "discs";
  }
  return "?";
}

class GeneratedPictures : public ::testing::TestWithParam<std::int16_t> {};

TEST_P(GeneratedPictures, MatchTheReference) {
  const std::int16_t scanType = GetParam();
  // A fixed seed for each scan type makes a failure repeatable and gives each type its own
  // pictures.
  std::mt19937 random(static_cast<std::uint32_t>(20240 + scanType));
  // The zero pair stands twice and so comes up in a quarter of the draws. The last pairs lie at or
  // near the limits of 16 bits: with an offset of 32767, the second column is already at 32768,
  // and both encoders have to treat that alike.
  const std::int16_t offsets[][2] = {{0, 0},     {0, 0},       {7, 3},          {-5, -9},
                                     {-700, 40}, {1000, 1300}, {32767, -32768}, {32100, 32000}};
  constexpr int kPictures = 900;
  int failures = 0;
  // Stops after three pictures that differ, as one fault may show up in hundreds of them.
  for (int n = 0; n < kPictures && failures < 3; ++n) {
    int width = 0;
    int height = 0;
    // Four of every seven pictures have a special shape: one column, one row, tiny or wide. The
    // other three are of ordinary size.
    switch (n % 7) {
      case 0:
        width = 1;
        height = Uniform(random, 1, 48);
        break;
      case 1:
        width = Uniform(random, 1, 64);
        height = 1;
        break;
      case 2:
        width = Uniform(random, 1, 6);
        height = Uniform(random, 1, 6);
        break;
      case 3:
        // Wider than the encoders' 64-pixel blocks, with a last block cut short.
        width = Uniform(random, 60, 200);
        height = Uniform(random, 1, 8);
        break;
      default:
        width = Uniform(random, 1, 64);
        height = Uniform(random, 1, 48);
        break;
    }
    // The family changes after each seven pictures, so 42 pictures take every family through every
    // shape, and 900 make 21 such rounds and part of another.
    const Family family = kFamilies[(n / 7) % 6];
    const Picture picture = Generate(random, family, width, height);
    const auto& offset = offsets[static_cast<std::size_t>(Uniform(random, 0, 7))];
    const std::string label = std::string(FamilyName(family)) + " " + std::to_string(width) + "x" +
                              std::to_string(height) + " #" + std::to_string(n) + " offsets " +
                              std::to_string(offset[0]) + "," + std::to_string(offset[1]);
    // Called once for each encoder, so both start from the same pixels.
    const auto draw = [&](GraphicsSurface& surface) {
      for (int y = 0; y < height; ++y) {
        std::copy_n(picture.pixels.begin() + y * width, width, surface.Row(y));
      }
    };
    if (!Compare(scanType, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                 offset[0], offset[1], draw, label)) {
      ++failures;
    }
  }
}

// The parameter is cast to ScanType in Encode, so these numbers must match the values of that
// enum.
INSTANTIATE_TEST_SUITE_P(ScanTypes, GeneratedPictures, ::testing::Values(1, 2, 3, 4),
                         [](const auto& paramInfo) {
                           return "ScanType" + std::to_string(paramInfo.param);
                         });

struct TruthCase {
  const char* file;
  std::int16_t scanType;
};

class TruthPictures : public ::testing::TestWithParam<TruthCase> {};

TEST_P(TruthPictures, MatchTheReference) {
  testing::IndexPicture picture;
  const std::string path = std::string(MOSSLET_TEST_DATA_DIR) + "/encoders/" + GetParam().file;
  // Stops here if the picture cannot be loaded, since the sizes and the drawing below depend on
  // it.
  ASSERT_TRUE(testing::LoadPgm(path, picture)) << path;
  // As the run clamps it to a 640 x 480 surface.
  const auto width = static_cast<std::uint16_t>(std::min(picture.width, 640));
  const auto height = static_cast<std::uint16_t>(std::min(picture.height, 480));
  const auto draw = [&](GraphicsSurface& surface) { testing::DrawPicture(surface, picture); };
  // The result is not needed, because Compare records the failures itself. The second call repeats
  // the picture with a negative and a positive offset.
  Compare(GetParam().scanType, width, height, 0, 0, draw, GetParam().file);
  Compare(GetParam().scanType, width, height, -3, 11, draw, GetParam().file);
}

// Each pair of file and scan type may stand here only once: the test name is built from both, and
// GoogleTest requires names to be unique.
const TruthCase kTruthCases[] = {
    {"cartoon-640x350.pgm", 1}, {"cartoon-640x350.pgm", 2}, {"cartoon-640x350.pgm", 3},
    {"logo-333x250.pgm", 1},    {"logo-333x250.pgm", 2},    {"logo-333x250.pgm", 3},
    {"cartoon-333x200.pgm", 4}, {"noise-101x77.pgm", 1},    {"noise-101x77.pgm", 2},
    {"noise-101x77.pgm", 3},    {"noise-101x77.pgm", 4},    {"rose-70x46.pgm", 4},
    {"icon-20x21.pgm", 1},      {"icon-20x21.pgm", 4},      {"photo-1x100.pgm", 1},
    {"photo-1x100.pgm", 2},     {"photo-1x100.pgm", 3},     {"photo-1x100.pgm", 4},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, TruthPictures, ::testing::ValuesIn(kTruthCases),
                         [](const auto& paramInfo) {
                           // Test names may hold only letters, digits and underscores, so the
                           // extension goes and hyphens are replaced: "noise-101x77.pgm" with scan
                           // type 3 becomes "noise_101x77_scan3".
                           std::string name = paramInfo.param.file;
                           name = name.substr(0, name.find('.'));
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name + "_scan" + std::to_string(paramInfo.param.scanType);
                         });

}  // namespace
}  // namespace mosslet::encoders
