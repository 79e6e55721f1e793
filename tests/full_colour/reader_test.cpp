// DrawModernPicture end to end: files in, surface pixels and palette out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "full_colour/colour_mapping.h"
#include "full_colour/modern_reader.h"
#include "modern_test_support.h"
#include "platform/dos_file.h"

namespace mosslet::modern {
namespace {

using detail::Rgb;
using platform::GraphicsSurface;
using platform::PaletteTriple;
using testing::DataPath;
using testing::ReadBytes;
using testing::ReadPpm;
using testing::ScratchFile;

// The driver and mode pair that Opened hands to OpenSurface. Tests choose it by pixel shape,
// because a /FIT result depends on the surface's pixel aspect as well as on its size.
struct Mode {
  std::int16_t driver;
  std::int16_t mode;
};
// With 640 x 350 pixels on a 4:3 display, rows are taller than columns are wide. /FIT therefore
// shrinks heights by 350/480 here, by 200/480 in the low VGA mode, and not at all in the high VGA
// mode.
constexpr Mode kEga{platform::kEgaDriver, platform::kEgaHighMode};
constexpr Mode kVgaLow{platform::kVgaDriver, platform::kVgaLowMode};
constexpr Mode kVgaHigh{platform::kVgaDriver, platform::kVgaHighMode};

// A failed open is recorded with EXPECT because gtest's ASSERT macros cannot be used in a function
// that returns a value. The test then carries on with the returned surface, so an open failure
// appears first in its output.
GraphicsSurface Opened(Mode mode = kEga) {
  GraphicsSurface surface;
  EXPECT_TRUE(surface.OpenSurface(mode.driver, mode.mode));
  return surface;
}

// Integer division drops the two low bits, so 250 becomes 62 and 255 becomes 63. The EGA levels
// 85, 170 and 255 come out as exactly 21, 42 and 63, which lets truth colours be compared with
// register values without a tolerance.
PaletteTriple SixBits(Rgb c) {
  return PaletteTriple{static_cast<std::uint8_t>(c.red / 4), static_cast<std::uint8_t>(c.green / 4),
                       static_cast<std::uint8_t>(c.blue / 4)};
}

// Both levels of the lookup are checked: slot i must still name register i, and register i must
// still hold standard colour i. Tests that compare bare pixel indexes without /PAL rely on this
// state.
void ExpectUntouchedPalette(const GraphicsSurface& surface) {
  for (unsigned i = 0; i < 16; ++i) {
    EXPECT_EQ(surface.PaletteSlot(i), i);
    EXPECT_EQ(surface.ColourRegister(i), platform::kStandardEgaColours[i]) << "register " << i;
  }
}

// Nothing drawn, every slot and register as opening left it.
void ExpectUntouched(const GraphicsSurface& surface) {
  for (int y = 0; y < surface.Height(); ++y) {
    const std::uint8_t* row = surface.Row(y);
    // ASSERT leaves only this helper, at the first row with a drawn pixel, and skips the palette
    // check below. The calling test keeps running, so a caller that loops has to look for the
    // failure itself.
    ASSERT_TRUE(std::all_of(row, row + surface.Width(), [](std::uint8_t p) { return p == 0; }))
        << "row " << y;
  }
  ExpectUntouchedPalette(surface);
}

// Every pixel of the truth (over black, 8-bit) shows on the surface as its 6-bit colour.
void ExpectShowsTruth(const GraphicsSurface& surface, const testing::Truth& truth) {
  // The comparison is one picture pixel to one surface pixel from the top left corner, so it suits
  // only pictures drawn unscaled that fit the surface. It compares shown colours rather than
  // indexes, so the slot a colour was put in does not matter.
  for (std::uint32_t y = 0; y < truth.height; ++y) {
    for (std::uint32_t x = 0; x < truth.width; ++x) {
      const auto xi = static_cast<int>(x);
      const auto yi = static_cast<int>(y);
      ASSERT_EQ(surface.ShownColour(surface.ReadPixel(xi, yi)),
                SixBits(truth.pixels[y * truth.width + x]))
          << "at " << x << "," << y;
    }
  }
}

// The PLTE entries of a PNG file, read from its chunks.
std::vector<Rgb> PngPalette(const std::vector<std::uint8_t>& png) {
  // The chunks begin after the 8-byte PNG signature.
  std::size_t at = 8;
  while (at + 8 <= png.size()) {
    // PNG stores chunk lengths with the high byte first. The length counts the data alone, not the
    // type that follows it or the checksum after the data.
    const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                               std::size_t{png[at + 2]} << 8 | png[at + 3];
    if (std::memcmp(&png[at + 4], "PLTE", 4) == 0) {
      std::vector<Rgb> colours;
      // The bound admits only whole triples: a length of 48 gives 16 colours, the last one
      // starting at i = 45.
      for (std::size_t i = 0; i + 2 < length; i += 3) {
        colours.push_back(Rgb{png[at + 8 + i], png[at + 9 + i], png[at + 10 + i]});
      }
      return colours;
    }
    // The 12 bytes are length, type and checksum, 4 each. A first chunk with 13 bytes of data thus
    // moves the position from 8 to 33.
    at += 12 + length;
  }
  // A file without a PLTE chunk gives an empty list, which is why callers assert the entry count
  // before they index the result.
  return {};
}

// ---- paletted pictures drawn with /PAL keep their indexes ----

class KeptIndexes : public ::testing::TestWithParam<ModernOptions> {};

TEST_P(KeptIndexes, SixteenColourPngIndexForIndex) {
  for (const char* name : {"pal16-32x16.png", "pal16-interlaced-32x16.png"}) {
    SCOPED_TRACE(name);
    const std::vector<Rgb> palette = PngPalette(ReadBytes(DataPath(name)));
    // This has to be fatal, since the register loop below reads palette[0] to palette[15].
    ASSERT_EQ(palette.size(), 16u);
    // Dropping the last four characters removes ".png", so pal16-32x16.png is paired with
    // pal16-32x16.ppm.
    const testing::Truth truth =
        ReadPpm(DataPath(std::string(name, std::strlen(name) - 4) + ".ppm"));
    // /FIT leaves a picture that fits alone only where pixels are square.
    GraphicsSurface surface = Opened(GetParam().fit ? kVgaHigh : kEga);
    const PictureOutcome outcome = DrawModernPicture(surface, DataPath(name), GetParam());
    ASSERT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.width, 32);
    EXPECT_EQ(outcome.height, 16);
    for (std::uint32_t y = 0; y < truth.height; ++y) {
      for (std::uint32_t x = 0; x < truth.width; ++x) {
        // The expected index is the position of the truth colour in the file's own palette. The
        // first match counts, so this needs test pictures whose palette has no duplicates. A
        // colour that is not in the palette gives 16, which no pixel of a 16-colour surface can
        // match.
        const auto index = static_cast<std::size_t>(
            std::find(palette.begin(), palette.end(), truth.pixels[y * truth.width + x]) -
            palette.begin());
        ASSERT_EQ(surface.ReadPixel(static_cast<int>(x), static_cast<int>(y)), index)
            << "at " << x << "," << y;
      }
    }
    for (unsigned i = 0; i < 16; ++i) {
      EXPECT_EQ(surface.PaletteSlot(i), i);
      EXPECT_EQ(surface.ColourRegister(i), SixBits(palette[i])) << "register " << i;
    }
  }
}

// The members are, in order, writePalette, dithering and fit. /PAL is on in all four cases, while
// the other two run through their combinations: neither may disturb the indexes of a picture that
// already has 16 colours and needs no scaling.
INSTANTIATE_TEST_SUITE_P(AnySwitches, KeptIndexes,
                         ::testing::Values(ModernOptions{true, false, false},
                                           ModernOptions{true, true, false},
                                           ModernOptions{true, true, true},
                                           ModernOptions{true, false, true}));

TEST(KeptIndexes, ShortPaletteLoadsOnlyItsEntries) {
  // Five entries, the first transparent: it loads as black, slots 5..15 stay.
  const std::vector<std::uint8_t> bytes = ReadBytes(DataPath("pal-trns-8x8.png"));
  const std::vector<Rgb> palette = PngPalette(bytes);
  ASSERT_EQ(palette.size(), 5u);
  GraphicsSurface surface = Opened();
  ASSERT_EQ(DrawModernPicture(surface, DataPath("pal-trns-8x8.png"), ModernOptions{true}).result,
            0);
  ExpectShowsTruth(surface, ReadPpm(DataPath("pal-trns-8x8.ppm")));
  EXPECT_EQ(surface.ColourRegister(0), (PaletteTriple{0, 0, 0}));
  // The loop starts at 1 because entry 0 is transparent: its register holds black, checked above,
  // and not the colour stored in the PLTE chunk.
  for (unsigned i = 1; i < 5; ++i) EXPECT_EQ(surface.ColourRegister(i), SixBits(palette[i]));
  for (unsigned i = 5; i < 16; ++i) {
    EXPECT_EQ(surface.ColourRegister(i), platform::kStandardEgaColours[i]);
  }
}

// Pairs a GIF with the PPM that holds its expected first frame.
struct GifCase {
  const char* file;
  const char* truth;
};

class GifPictures : public ::testing::TestWithParam<GifCase> {};

// The palette is written so that the picture's own colours can reach the registers. Without it the
// pixels would be mapped to the standard colours and could not match the truth to six bits.
TEST_P(GifPictures, ShowTheirFirstFrameInTheirOwnColours) {
  GraphicsSurface surface = Opened();
  const PictureOutcome outcome =
      DrawModernPicture(surface, DataPath(GetParam().file), ModernOptions{true});
  ASSERT_EQ(outcome.result, 0);
  const testing::Truth truth = ReadPpm(DataPath(GetParam().truth));
  EXPECT_EQ(outcome.width, truth.width);
  EXPECT_EQ(outcome.height, truth.height);
  ExpectShowsTruth(surface, truth);
}

INSTANTIATE_TEST_SUITE_P(
    Files, GifPictures,
    ::testing::Values(GifCase{"anim-32x16.gif", "anim-32x16.ppm"},
                      GifCase{"interlaced-32x16.gif", "interlaced-32x16.ppm"},
                      GifCase{"transparent-16x16.gif", "transparent-16x16.ppm"},
                      GifCase{"offset-frame-20x16.gif", "offset-frame-20x16.ppm"}));

TEST(KeptIndexes, FittedPalettedPictureMapsBackToItsOwnColours) {
  // Stripes 64 columns wide of these colours, in turn, over 1280 x 700.
  const Rgb stripes[4] = {{250, 240, 100}, {90, 20, 140}, {30, 160, 170}, {240, 130, 20}};
  const std::vector<Rgb> palette = PngPalette(ReadBytes(DataPath("pal4-1280x700.png")));
  ASSERT_EQ(palette.size(), 4u);
  GraphicsSurface surface = Opened();
  const PictureOutcome outcome =
      DrawModernPicture(surface, DataPath("pal4-1280x700.png"), ModernOptions{true, false, true});
  ASSERT_EQ(outcome.result, 0);
  // Halving 1280 x 700 to the surface width gives 640 x 350, and the EGA aspect then takes the
  // rows to 350 * 350 / 480 = 255.2, reported as 255.
  EXPECT_EQ(outcome.width, 640);
  EXPECT_EQ(outcome.height, 255);
  // Registers are compared with the file's palette order and pixels with the stripe order. The two
  // orders need not agree, which is why the pixel loop below goes by shown colour.
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(surface.ColourRegister(i), SixBits(palette[i]));
  for (unsigned i = 4; i < 16; ++i) {
    EXPECT_EQ(surface.ColourRegister(i), platform::kStandardEgaColours[i]);
  }
  for (int y : {0, 100, 254}) {
    for (int x = 0; x < 640; ++x) {
      // At half width a stripe is 32 columns, so x = 100 lies in stripe 3. Each target column
      // covers two source columns of the same stripe (column 31 covers 62 and 63), so no edge is
      // blended and the match can be exact.
      ASSERT_EQ(surface.ShownColour(surface.ReadPixel(x, y)), SixBits(stripes[(x / 32) % 4]))
          << "at " << x << "," << y;
    }
  }
  // Row 255 is the first below the picture, whose last row is 254, and must stay undrawn.
  for (int x = 0; x < 640; ++x) ASSERT_EQ(surface.ReadPixel(x, 255), 0);
}

// ---- full-colour pictures are mapped ----

struct MappedCase {
  // Becomes part of the gtest test name, so it must be unique in its list and hold only letters,
  // digits and underscores.
  const char* name;
  ModernOptions options;
};

class OpaqueAndTransparent : public ::testing::TestWithParam<MappedCase> {};

// rgba-24x16.png: rows 0-3 the 16 standard colours (x % 16), rows 4-7 fully
// transparent, rows 8-11 white at alpha 170, rows 12-15 white at alpha 85.
// Every composited colour is a standard colour, so diffusion has no error
// to spread and the result is the same with or without it.
unsigned ExpectedRgbaIndex(unsigned x, unsigned y) {
  if (y < 4) return x % 16;
  if (y < 8) return 0;
  // White over black at alpha 170 gives 170 in each channel, standard colour 7. At alpha 85 it
  // gives 85, standard colour 8.
  return y < 12 ? 7 : 8;
}

TEST_P(OpaqueAndTransparent, TruecolourWithAlphaOverBlack) {
  GraphicsSurface surface = Opened();
  const PictureOutcome outcome =
      DrawModernPicture(surface, DataPath("rgba-24x16.png"), GetParam().options);
  ASSERT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.width, 24);
  EXPECT_EQ(outcome.height, 16);
  for (unsigned y = 0; y < 16; ++y) {
    for (unsigned x = 0; x < 24; ++x) {
      const PaletteTriple shown =
          surface.ShownColour(surface.ReadPixel(static_cast<int>(x), static_cast<int>(y)));
      // Shown colours hold for all the switches. With /PAL the chosen colours may sit in any slot
      // order, so the index itself is compared only when the palette was left alone.
      ASSERT_EQ(shown, platform::kStandardEgaColours[ExpectedRgbaIndex(x, y)])
          << "at " << x << "," << y;
      if (!GetParam().options.writePalette) {
        ASSERT_EQ(surface.ReadPixel(static_cast<int>(x), static_cast<int>(y)),
                  ExpectedRgbaIndex(x, y));
      }
    }
  }
  if (!GetParam().options.writePalette) {
    ExpectUntouchedPalette(surface);
  } else {
    // The picture holds exactly the 16 standard colours: those are the ones chosen.
    std::set<std::uint8_t> values;
    for (unsigned i = 0; i < 16; ++i) {
      const PaletteTriple c = surface.ColourRegister(i);
      // Writes the three levels as decimal digits, so (42, 21, 0) becomes 210. Codes from 300 up
      // wrap in eight bits, 333 to 77, but they land in 44 to 77, where no unwrapped code made of
      // the digits 0 to 3 lies. Different colours therefore keep different values.
      values.insert(static_cast<std::uint8_t>(c.red / 21 * 100 + c.green / 21 * 10 + c.blue / 21));
      EXPECT_EQ(surface.PaletteSlot(i), i);
    }
    std::set<std::uint8_t> standard;
    for (const PaletteTriple& c : platform::kStandardEgaColours) {
      standard.insert(
          static_cast<std::uint8_t>(c.red / 21 * 100 + c.green / 21 * 10 + c.blue / 21));
    }
    // Comparing sets ignores slot order. Equality still needs all 16 standard colours, since one
    // register holding a duplicate would leave another colour out.
    EXPECT_EQ(values, standard);
  }
}

INSTANTIATE_TEST_SUITE_P(Switches, OpaqueAndTransparent,
                         ::testing::Values(MappedCase{"nearest", {}},
                                           MappedCase{"dither", {false, true, false}},
                                           MappedCase{"palette", {true, false, false}},
                                           MappedCase{"palette_dither", {true, true, false}}),
                         [](const ::testing::TestParamInfo<MappedCase>& param) {
                           return param.param.name;
                         });

TEST(MappedPictures, InterlacedTruecolourShowsItsStandardColours) {
  GraphicsSurface surface = Opened();
  ASSERT_EQ(DrawModernPicture(surface, DataPath("rgb-interlaced-33x17.png"), {}).result, 0);
  for (int y = 0; y < 17; ++y) {
    // The palette is untouched without /PAL, so the index can be compared directly. The diagonal
    // pattern gives neighbouring pixels different colours, so a row or column put in the wrong
    // place by the interlace passes shows up.
    for (int x = 0; x < 33; ++x) ASSERT_EQ(surface.ReadPixel(x, y), (x + y) % 16) << x << "," << y;
  }
  // The first column to the right and the first row below must be empty. Had the pattern run on,
  // both pixels would be 33 % 16 = 17 % 16 = 1, not 0.
  EXPECT_EQ(surface.ReadPixel(33, 0), 0);
  EXPECT_EQ(surface.ReadPixel(0, 17), 0);
}

TEST(MappedPictures, ProgressiveJpegBlocksTakeTheirColours) {
  // Blocks of 16 x 16 in the bright standard colours 8..15.
  for (const char* name : {"progressive-64x32.jpg", "baseline-64x32.jpg"}) {
    SCOPED_TRACE(name);
    GraphicsSurface surface = Opened();
    const PictureOutcome outcome = DrawModernPicture(surface, DataPath(name), {});
    ASSERT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.width, 64);
    EXPECT_EQ(outcome.height, 32);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 64; ++x) {
        // Pixel (40, 20) lies in block column 2 and row 1, so it takes 2 + 4 + 8 = 14. Block edges
        // fall on multiples of 16 and so never cut through one of JPEG's 8 x 8 transform blocks,
        // and mapping to the nearest colour absorbs small coding errors.
        ASSERT_EQ(surface.ReadPixel(x, y), (x / 16 + 4 * (y / 16)) % 8 + 8) << x << "," << y;
      }
    }
  }
}

// ---- larger than the surface: clipped, or fitted ----

struct SizeCase {
  // The size fields below hold what DrawModernPicture reports. When clipped that is the full 700 x
  // 360 of the file, not the part that is visible; when fitted it is the scaled size.
  const char* name;
  Mode mode;
  bool fit;
  std::uint16_t width;  // reported
  std::uint16_t height;
};

class LargePicture : public ::testing::TestWithParam<SizeCase> {};

// rgb-700x360.png: standard red (12) left of column 350, blue (1) from it,
// green (2) from row 300 down, all across.
TEST_P(LargePicture, ClippedOrFitted) {
  const SizeCase& c = GetParam();
  GraphicsSurface surface = Opened(c.mode);
  const PictureOutcome outcome =
      DrawModernPicture(surface, DataPath("rgb-700x360.png"), ModernOptions{false, false, c.fit});
  ASSERT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.width, c.width);
  EXPECT_EQ(outcome.height, c.height);
  // Only the clipped cases are cut down here, for instance 700 reported columns to 640 on the
  // surface.
  const int columns = std::min<int>(c.width, surface.Width());
  const int rows = std::min<int>(c.height, surface.Height());
  // Where the edges land: 350 of 700 columns, 300 of 360 rows, scaled.
  const int splitX = 350 * c.width / 700;
  // Unscaled the edge stays at row 300, below the 200 rows of the low VGA mode, so no green shows
  // there. Fitted it lands at 200 for EGA, 114 for low VGA (300 * 137 / 360 = 114.2) and 274 for
  // high VGA. Low VGA row 114 covers source rows 299.6 to 302.2, nearly all green, so rounding
  // down names the right colour.
  const int splitY = 300 * c.height / 360;
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      unsigned expected = 0;
      // Green is tested first because it runs across both halves. Outside the visible picture the
      // surface must still hold 0.
      if (x < columns && y < rows) expected = y >= splitY ? 2 : (x < splitX ? 12 : 1);
      ASSERT_EQ(surface.ReadPixel(x, y), expected) << "at " << x << "," << y;
    }
  }
}

// The fitted heights start from 360 * 640 / 700 = 329.1 square rows. High VGA keeps 329, EGA takes
// 350/480 of it, 240, and low VGA 200/480, 137.
INSTANTIATE_TEST_SUITE_P(Modes, LargePicture,
                         ::testing::Values(SizeCase{"ega_clipped", kEga, false, 700, 360},
                                           SizeCase{"vga_low_clipped", kVgaLow, false, 700, 360},
                                           SizeCase{"vga_high_clipped", kVgaHigh, false, 700, 360},
                                           SizeCase{"ega_fitted", kEga, true, 640, 240},
                                           SizeCase{"vga_low_fitted", kVgaLow, true, 640, 137},
                                           SizeCase{"vga_high_fitted", kVgaHigh, true, 640, 329}),
                         [](const ::testing::TestParamInfo<SizeCase>& param) {
                           return param.param.name;
                         });

// A picture that fits the screen still has its rows scaled by the pixel
// aspect with /FIT, so that a 4:3 display shows its shape.
struct FittingCase {
  const char* name;
  Mode mode;
  std::uint16_t height;  // of 16
};

class FittingPicture : public ::testing::TestWithParam<FittingCase> {};

// The width must stay 32 while only the rows shrink. Exact pixels are not compared, because scaled
// rows no longer match the file row for row.
TEST_P(FittingPicture, KeepsItsShapeWithFit) {
  const FittingCase& c = GetParam();
  GraphicsSurface surface = Opened(c.mode);
  const PictureOutcome outcome =
      DrawModernPicture(surface, DataPath("pal16-32x16.png"), ModernOptions{true, false, true});
  ASSERT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.width, 32);
  EXPECT_EQ(outcome.height, c.height);
  // Without this flag a surface left entirely blank would pass, since the loop itself asserts only
  // on pixels outside the picture.
  bool drawn = false;
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      if (x >= 32 || y >= c.height) {
        ASSERT_EQ(surface.ReadPixel(x, y), 0u) << "at " << x << "," << y;
      } else {
        drawn = drawn || surface.ReadPixel(x, y) != 0;
      }
    }
  }
  EXPECT_TRUE(drawn);
}

// The heights show rounding to the nearest row: 16 * 350 / 480 = 11.7 gives 12 and 16 * 200 / 480
// = 6.7 gives 7.
INSTANTIATE_TEST_SUITE_P(Modes, FittingPicture,
                         ::testing::Values(FittingCase{"ega", kEga, 12},
                                           FittingCase{"vga_low", kVgaLow, 7},
                                           FittingCase{"vga_high", kVgaHigh, 16}),
                         [](const ::testing::TestParamInfo<FittingCase>& param) {
                           return param.param.name;
                         });

// ---- what holds for every picture ----

struct AnyCase {
  const char* file;
  ModernOptions options;
};

class EveryPicture : public ::testing::TestWithParam<AnyCase> {};

// With /PAL this holds only for pictures that are mapped. One whose small palette is kept, such as
// pal4-1280x700.png, loads its own colours (250 becomes 62) and would fail the level check, so it
// does not belong in this list with writePalette set.
TEST_P(EveryPicture, DrawsWithinTheSurfaceAndLoadsEgaColoursForThePalette) {
  GraphicsSurface surface = Opened();
  const PictureOutcome outcome =
      DrawModernPicture(surface, DataPath(GetParam().file), GetParam().options);
  ASSERT_EQ(outcome.result, 0);
  ASSERT_GT(outcome.width, 0);
  ASSERT_GT(outcome.height, 0);
  const int columns = std::min<int>(outcome.width, surface.Width());
  const int rows = std::min<int>(outcome.height, surface.Height());
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      if (x >= columns || y >= rows) {
        ASSERT_EQ(surface.ReadPixel(x, y), 0) << x << "," << y;
      }
    }
  }
  if (GetParam().options.writePalette) {
    std::set<std::uint32_t> distinct;
    for (unsigned i = 0; i < 16; ++i) {
      const PaletteTriple c = surface.ColourRegister(i);
      for (std::uint8_t v : {c.red, c.green, c.blue}) {
        // The four levels are those of EGA's two bits per channel on the six-bit scale of the
        // registers.
        EXPECT_TRUE(v == 0 || v == 21 || v == 42 || v == 63) << "register " << i;
      }
      distinct.insert(std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue);
    }
    // All 16 registers must differ even for a picture with few colours, such as grey2-9x4.png, so
    // unused slots may not repeat a colour.
    EXPECT_EQ(distinct.size(), 16u);
  } else {
    ExpectUntouchedPalette(surface);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, EveryPicture,
                         ::testing::Values(AnyCase{"pal-many-20x20.png", {}},
                                           AnyCase{"pal-many-20x20.png", {true, false, false}},
                                           AnyCase{"pal-many-20x20.png", {true, true, false}},
                                           AnyCase{"grey16-16x8.png", {}},
                                           AnyCase{"grey16-16x8.png", {true, true, false}},
                                           AnyCase{"grey2-9x4.png", {true, false, false}},
                                           AnyCase{"cmyk-64x32.jpg", {true, false, false}},
                                           AnyCase{"grey-16x8.jpg", {false, true, false}},
                                           AnyCase{"progressive-64x32.jpg", {true, true, true}},
                                           AnyCase{"rgb-700x360.png", {true, true, true}},
                                           AnyCase{"rgb-700x360.png", {false, true, false}}));

// ---- broken files: a result code, nothing drawn, palette untouched ----

struct BrokenCase {
  // The exact code is part of the expectation: a cut file, an oversized one and a damaged one must
  // stay distinguishable to the caller.
  const char* file;
  std::uint16_t result;
};

class BrokenFiles : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFiles, FailWithoutDrawing) {
  // Running with all switches on matters for the palette half of ExpectUntouched: a palette loaded
  // before the decoding had succeeded would show up here. A fresh surface for each run keeps one
  // failure from marking the next.
  for (const ModernOptions& options : {ModernOptions{}, ModernOptions{true, true, true}}) {
    GraphicsSurface surface = Opened();
    const PictureOutcome outcome = DrawModernPicture(surface, DataPath(GetParam().file), options);
    EXPECT_EQ(outcome.result, GetParam().result);
    ExpectUntouched(surface);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenFiles,
                         ::testing::Values(BrokenCase{"broken-crc.png", kModernDecodeError},
                                           BrokenCase{"broken-huge.png", kModernTooLarge},
                                           BrokenCase{"broken-cut.png", kModernTruncated},
                                           BrokenCase{"broken-huge.gif", kModernTooLarge},
                                           BrokenCase{"broken-cut.gif", kModernTruncated},
                                           BrokenCase{"broken-huge-frame.gif", kModernTooLarge},
                                           BrokenCase{"broken-noframe.gif", kModernDecodeError},
                                           BrokenCase{"broken-huge.jpg", kModernTooLarge},
                                           BrokenCase{"broken-zero-height.jpg", kModernDecodeError},
                                           BrokenCase{"broken-cut.jpg", kModernTruncated},
                                           BrokenCase{"no-such-picture.png",
                                                      platform::kDosFileNotFound}));

// Empty input, a few stray letters and a bare "BM" start all give kModernDecodeError. Input this
// short is not reported as truncated, because no picture was recognised in it.
TEST(BrokenFiles, NoPictureAtAll) {
  for (const std::vector<std::uint8_t>& bytes :
       {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'},
        std::vector<std::uint8_t>{'B', 'M', 0, 0, 0, 0, 0, 0}}) {
    const ScratchFile file("picture.png", bytes);
    GraphicsSurface surface = Opened();
    EXPECT_EQ(DrawModernPicture(surface, file.Path(), {}).result, kModernDecodeError);
    ExpectUntouched(surface);
  }
}

// Every cut of a good file fails cleanly. A GIF may lose its final trailer
// byte: its first frame is whole without it; a JPEG its end marker (below).
class CutFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(CutFiles, EveryPrefixFails) {
  const std::vector<std::uint8_t> whole = ReadBytes(DataPath(GetParam()));
  // Also guards the subtraction below, which is unsigned and would wrap round for an empty file.
  ASSERT_FALSE(whole.empty());
  const std::string name = GetParam();
  // The shortest loss that must fail, in bytes. A PNG may not lose even one. A GIF is tested from
  // its one-byte trailer plus one more, and a JPEG from its two-byte end marker plus one more. For
  // 100-byte files the longest cuts are 99, 98 and 97 bytes.
  const std::size_t spared = name.ends_with(".gif") ? 2 : name.ends_with(".jpg") ? 3 : 1;
  const std::size_t longest = whole.size() - spared;
  for (std::size_t length = 0; length <= longest; ++length) {
    const ScratchFile file(
        GetParam(), std::vector<std::uint8_t>(whole.begin(),
                                              whole.begin() + static_cast<std::ptrdiff_t>(length)));
    GraphicsSurface surface = Opened();
    const PictureOutcome outcome =
        DrawModernPicture(surface, file.Path(), ModernOptions{true, true, false});
    // Only failure is required, not a particular code, since the code may depend on where the cut
    // falls.
    ASSERT_NE(outcome.result, 0) << "cut at " << length;
    ExpectUntouched(surface);
    // A fatal failure inside ExpectUntouched returns only from that helper. This check ends the
    // loop at the first bad length and names it, where otherwise each longer cut could add its own
    // failures.
    if (::testing::Test::HasFailure()) FAIL() << "cut at " << length;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, CutFiles,
                         ::testing::Values("pal16-32x16.png", "rgba-24x16.png",
                                           "rgb-interlaced-33x17.png", "interlaced-32x16.gif",
                                           "transparent-16x16.gif", "offset-frame-20x16.gif",
                                           "baseline-64x32.jpg", "progressive-64x32.jpg"));

}  // namespace
}  // namespace mosslet::modern
