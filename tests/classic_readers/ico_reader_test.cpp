/*
 * Checks the icon reader from its colour map up to the pixels on the surface. Most cases build an
 * ICO file in memory, write it to a scratch directory, load it onto a surface filled with one
 * known colour, and compare both the icon square and the area around it. The expected pixels come
 * from BuildIcoColourMap itself, so the load cases rely on the map cases, which compare that
 * function with literal tables. Separate tests cover file opening, the column order of the pixel
 * buffer, and drawing at the lower edge of a surface.
 */
#include "classic_readers/ico_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "classic_readers/picture_builders.h"
#include "classic_readers/test_support.h"
#include "classic_readers/video_palette.h"
#include "platform/dos_file.h"
#include "results/result_codes.h"

namespace mosslet::imaging {
namespace {

using testing::Bytes;
using testing::IcoImage;
using testing::IndexRows;
using testing::ScratchDir;

// Fills the surface before drawing. Icons can contain colour 9 too, so it tells only about pixels
// outside the icon; those inside are compared one by one.
constexpr unsigned kSentinel = 9;

// Gives the four-byte palette entries of an ICO file, blue first and a zero last: 0x102030 becomes
// 30 20 10 00.
Bytes Bgrx(const std::vector<std::uint32_t>& rgbColours) {
  Bytes bytes;
  for (const std::uint32_t rgb : rgbColours) {
    bytes.push_back(static_cast<std::uint8_t>(rgb & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((rgb >> 8) & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((rgb >> 16) & 0xFF));
    bytes.push_back(0);
  }
  return bytes;
}

// ---- The colour map --------------------------------------------------------

struct MapCase {
  const char* name;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB, at most 16
  // Has 16 entries even for a shorter palette; those without a colour are 0, as in the six-colour
  // case below.
  IcoColourMap expected;
};

class ColourMap : public ::testing::TestWithParam<MapCase> {};

TEST_P(ColourMap, StandardColoursExactlyOthersToTheNearest) {
  EXPECT_EQ(BuildIcoColourMap(Bgrx(GetParam().palette)), GetParam().expected);
}

std::vector<std::uint32_t> StandardOrder() {
  const auto standard = testing::StandardIconPalette();
  return {standard.begin(), standard.end()};
}

// Exact matches must be tried before distances. Grey 808080 is 42 per channel from AAAAAA but 43
// from 555555, so distance alone would send it to 7, while the standard colour has to give 8. For
// A05010 the differences from AA5500 are 10, 5 and 16, which makes 6 its nearest.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColourMap,
    ::testing::Values(
        // The usual Windows order: dark grey (index 8) stays 8, light grey 7.
        MapCase{"StandardOrder",
                StandardOrder(),
                {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15}},
        MapCase{"StandardColoursInAnotherOrder",
                {0xFFFFFF, 0x808080, 0xC0C0C0, 0x000080, 0xFF0000, 0x008000, 0x00FFFF, 0x000000,
                 0x800000, 0x808000, 0x800080, 0x008080, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF},
                {15, 8, 7, 1, 12, 2, 11, 0, 4, 6, 5, 3, 10, 14, 9, 13}},
        // The screen's own default colours are their own nearest.
        MapCase{"DefaultScreenColours",
                {0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA, 0x555555,
                 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0x000000, 0xFFFFFF},
                {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15}},
        // Near a grey but not it: 808081 is nearer AAAAAA than 555555; 7F7F7F
        // the other way. 550000 lies as far from 000000 as from AA0000: the
        // lower index wins.
        MapCase{"NearestAndTies",
                {0x808081, 0x7F7F7F, 0x550000, 0xFCFCFB, 0x102030, 0xA05010},
                {7, 8, 0, 15, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<MapCase>& p) { return std::string(p.param.name); });

// ---- Reading and drawing icons ---------------------------------------------

IndexRows IconRows(int side, unsigned seed) {
  // The unequal factors for x and y make a transposed picture differ: with seed 0, (1, 0) holds 5
  // and (0, 1) holds 3. Seeds that differ modulo 16 change every pixel, which shows which of two
  // images was drawn.
  return testing::MakeRows(side, side,
                           [seed](int x, int y) { return (x * 5 + y * 3 + seed + x * y) % 16; });
}

IcoImage Image4(int side, unsigned seed) {
  IcoImage image;
  image.width = side;
  // The height field of an icon image counts the colour bitmap and the mask below it, hence twice
  // the side.
  image.height = 2 * side;
  image.palette = testing::StandardIconPalette();
  image.pixels = IconRows(side, seed);
  return image;
}

IcoImage Image(std::uint16_t bits, int side) {
  IcoImage image = Image4(side, 1);
  // Only the declared depth changes; palette and indexes stay those of Image4, so the depth is
  // what the reader has to refuse.
  image.bitsPerPixel = bits;
  return image;
}

// What the surface shows for a 32 x 32 image: its indexes through the map of
// its own palette.
IndexRows Shown(const IcoImage& image) {
  Bytes bgrx;
  for (const std::uint32_t rgb : image.palette) {
    const Bytes one = Bgrx({rgb});
    bgrx.insert(bgrx.end(), one.begin(), one.end());
  }
  const IcoColourMap map = BuildIcoColourMap(bgrx);
  IndexRows shown = image.pixels;
  for (Bytes& row : shown) {
    // Each index must be below 16, the size of the map.
    for (std::uint8_t& v : row) v = map[v];
  }
  return shown;
}

struct IcoFile {
  Bytes bytes;
  std::optional<IndexRows> shown;  // none: nothing drawn
};

struct IcoCase {
  const char* name;
  // Called when the test runs, so the expectations inside these functions are reported for their
  // own case.
  std::function<IcoFile()> make;
  std::uint16_t expectedResult;
};

class LoadIcoCases : public ::testing::TestWithParam<IcoCase> {};

// Runs one case: the file is built and written, the surface is filled, and after the load result,
// pixels and palette are checked. The result check does not stop the test, so a wrong code still
// lets the surface be examined.
TEST_P(LoadIcoCases, DrawsTheChosenImageOrNothing) {
  const IcoCase& c = GetParam();
  const IcoFile file = c.make();
  ScratchDir dir;
  const std::string path = dir.Write("pic.ico", file.bytes);
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(platform::kEgaDriver, platform::kEgaHighMode));
  // Has to come between opening and loading; later it would wipe the icon, and without it
  // untouched pixels could not be recognised.
  testing::FillSurface(surface, kSentinel);

  EXPECT_EQ(LoadIco(surface, path), c.expectedResult);

  if (file.shown) {
    for (int y = 0; y < kIconSide; ++y) {
      for (int x = 0; x < kIconSide; ++x) {
        // Stops at the first wrong pixel, which spares up to 1024 messages for one misplaced icon.
        ASSERT_EQ(surface.ReadPixel(x, y),
                  (*file.shown)[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
            << "at (" << x << ", " << y << ")";
      }
    }
    EXPECT_TRUE(testing::UntouchedOutside(surface, 0, 0, kIconSide - 1, kIconSide - 1, kSentinel));
  } else {
    // The corners are inclusive, so 0 to -1 is an empty rectangle and the whole surface must still
    // hold the sentinel: a refused file may not leave a partial icon.
    EXPECT_TRUE(testing::UntouchedOutside(surface, 0, 0, -1, -1, kSentinel));
  }
  // An icon never loads a palette.
  for (unsigned i = 0; i < 16; ++i) {
    EXPECT_EQ(ReadPaletteEntry(surface, static_cast<std::uint16_t>(i)),
              platform::kStandardEgaColours[i]);
  }
}

// The argument chosen counts from 0 in the order of the directory; the expected picture is made
// from that image's own palette.
IcoFile Accepting(const std::vector<IcoImage>& images, std::size_t chosen) {
  return {testing::MakeIco(images), Shown(images[chosen])};
}

IcoFile Refusing(const std::vector<IcoImage>& images) {
  return {testing::MakeIco(images), std::nullopt};
}

// Writes the value low byte first: 0xFFFFFFF0 becomes F0 FF FF FF. It changes a copy, so the
// result must be assigned back, and four bytes must exist from the given place on.
Bytes SetDword(Bytes bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t k = 0; k < 4; ++k) bytes[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadIcoCases,
    ::testing::Values(IcoCase{"OneImage766Bytes",
                              [] {
                                IcoImage image = Image4(32, 3);
                                // First bitmap byte 1Fh: pixels (0, 31) and (1, 31).
                                image.pixels[31][0] = 1;
                                image.pixels[31][1] = 15;
                                IcoFile file = Accepting({image}, 0);
                                // The sum is 6 for the directory header, 16 for one entry, 40 for
                                // the image header, 64 for the palette, 512 for the pixels and 128
                                // for the mask.
                                EXPECT_EQ(file.bytes.size(), 766u);
                                // The pixels begin at 6 + 16 + 40 + 64 = 126. Rows are stored from
                                // the bottom up with the left pixel in the high half, so indexes 1
                                // and 15 of row 31 form this byte.
                                EXPECT_EQ(file.bytes[126], 0x1F);
                                EXPECT_EQ((*file.shown)[31][0], 4);
                                EXPECT_EQ((*file.shown)[31][1], 15);
                                return file;
                              },
                              0},
                      IcoCase{"GreysKeepTheirPlace",
                              [] {
                                IcoImage image = Image4(32, 0);
                                // The left half is light grey and the right half dark grey, the
                                // pair that a map by distance alone would merge into 7.
                                image.pixels = testing::MakeRows(
                                    32, 32, [](int x, int) { return x < 16 ? 7 : 8; });
                                IcoFile file = Accepting({image}, 0);
                                EXPECT_EQ((*file.shown)[0][0], 7);
                                EXPECT_EQ((*file.shown)[0][31], 8);
                                return file;
                              },
                              0},
                      IcoCase{"OwnPaletteOrder",
                              [] {
                                IcoImage image = Image4(32, 5);
                                // Shows that the file's own palette is used: index 1 is 111111
                                // here and maps to 0, where the standard order would give 4.
                                // Several greys share one screen colour, for instance 888888 and
                                // AAAAAA both give 7.
                                for (std::size_t i = 0; i < 16; ++i) {
                                  image.palette[i] =
                                      static_cast<std::uint32_t>(0x111111u * i);  // a grey ramp
                                }
                                return Accepting({image}, 0);
                              },
                              0},
                      // The 32 x 32 16-colour image is used wherever it lies.
                      IcoCase{"SmallImageFirst",
                              [] {
                                return Accepting({Image4(16, 2), Image4(32, 7)}, 1);
                              },
                              0},
                      IcoCase{"SmallImageLast",
                              [] {
                                return Accepting({Image4(32, 7), Image4(16, 2)}, 0);
                              },
                              0},
                      IcoCase{"DeeperImagesAround",
                              [] {
                                // Size alone does not decide: all three are 32 x 32, and the
                                // reader must pass over the 8-bit one to reach the 16-colour one.
                                return Accepting({Image(8, 32), Image4(32, 9), Image(32, 32)}, 1);
                              },
                              0},
                      IcoCase{"FirstOfTwoMatchingImages",
                              [] {
                                // Seeds 4 and 11 differ at every pixel, so drawing the second
                                // image would fail at once.
                                return Accepting({Image4(32, 4), Image4(32, 11)}, 0);
                              },
                              0},
                      IcoCase{"OnlyEightBit", [] { return Refusing({Image(8, 32)}); },
                              kResultIcoNotAccepted},
                      IcoCase{"OnlyThirtyTwoBit", [] { return Refusing({Image(32, 32)}); },
                              kResultIcoNotAccepted},
                      IcoCase{"OnlySixteenBySixteen", [] { return Refusing({Image4(16, 1)}); },
                              kResultIcoNotAccepted},
                      IcoCase{"Compressed",
                              [] {
                                IcoImage image = Image4(32, 1);
                                // Size and depth are those of an accepted icon, so the compression
                                // field alone causes the refusal.
                                image.compression = 2;
                                return Refusing({image});
                              },
                              kResultIcoNotAccepted},
                      IcoCase{"NoImages", [] { return Refusing({}); }, kResultIcoNotAccepted},
                      // Cut files: shorter than 640 bytes, or inside the directory.
                      IcoCase{"CutTo600Bytes",
                              [] {
                                IcoFile file = Refusing({Image4(32, 1)});
                                // Headers and palette are whole up to byte 126, but only 474 of
                                // the 512 pixel bytes remain. Nothing may be drawn from them.
                                file.bytes.resize(600);
                                return file;
                              },
                              kResultShortRead},
                      IcoCase{"CutInsideTheImageHeader",
                              [] {
                                IcoFile file = Refusing({Image4(32, 1)});
                                // The directory ends at byte 22, which leaves 18 of the 40 bytes
                                // of the image header.
                                file.bytes.resize(40);
                                return file;
                              },
                              kResultShortRead},
                      IcoCase{"CutInsideTheDirectory",
                              [] {
                                IcoFile file = Refusing({Image4(32, 1)});
                                // The directory header is whole, but only 6 of the 16 bytes of its
                                // entry follow.
                                file.bytes.resize(12);
                                return file;
                              },
                              kResultShortRead},
                      IcoCase{"CutInsideTheDirectoryHeader",
                              [] {
                                IcoFile file = Refusing({Image4(32, 1)});
                                // The image count lies in bytes 4 and 5, so it is cut off here.
                                file.bytes.resize(4);
                                return file;
                              },
                              kResultShortRead},
                      // Hostile directory fields: an entry pointing past the end is passed
                      // over, an image count beyond the file ends the search.
                      IcoCase{"EntryPastTheEndThenAGoodOne",
                              [] {
                                IcoFile file = Accepting({Image4(32, 6), Image4(32, 8)}, 1);
                                // This is the offset field of the first entry, 12 bytes into it.
                                // Adding a 40-byte header to the value in 32 bits would wrap round
                                // to 24, a place inside the file.
                                file.bytes = SetDword(file.bytes, 6 + 12, 0xFFFFFFF0u);
                                return file;
                              },
                              0},
                      IcoCase{"ImageCountBeyondTheFile",
                              [] {
                                IcoFile file = Accepting({Image4(32, 6)}, 0);
                                // Claims 65535 images where one exists; the good image comes first
                                // and must still be found.
                                file.bytes[4] = 0xFF;
                                file.bytes[5] = 0xFF;
                                return file;
                              },
                              0},
                      IcoCase{"HugeImageHeaderSize",
                              [] {
                                IcoFile file = Refusing({Image4(32, 6)});
                                // Byte 22 starts the image header with its own size, normally 40.
                                // The outcome is a short read here, not a refusal of the format.
                                file.bytes = SetDword(file.bytes, 22, 0xFFFFFF00u);
                                return file;
                              },
                              kResultShortRead}),
    [](const ::testing::TestParamInfo<IcoCase>& p) { return std::string(p.param.name); });

// A failure to open is passed on as the DOS error code, not turned into one of the reader's own
// results.
TEST(LoadIco, MissingFileGivesTheDosCode) {
  ScratchDir dir;
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(platform::kEgaDriver, platform::kEgaHighMode));
  EXPECT_EQ(LoadIco(surface, dir.PathOf("none.ico")), platform::kDosFileNotFound);
}

TEST(LoadIco, ReadsAFileThatCannotBeWritten) {
  ScratchDir dir;
  // The load can succeed only if the file is opened without asking for write access.
  const std::string path = dir.Write("ro.ico", testing::MakeIco({Image4(32, 1)}));
  if (!testing::MakeUnwritable(path)) GTEST_SKIP() << "cannot make a file unwritable here";
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(platform::kEgaDriver, platform::kEgaHighMode));
  EXPECT_EQ(LoadIco(surface, path), 0);
}

// The buffer is indexed x * 32 + y and already holds screen colours. The one marked pixel (3, 5)
// must lie at 101; a buffer stored by rows would have it at 163.
TEST(ReadIcoPixels, StoresColumnByColumn) {
  ScratchDir dir;
  IcoImage image = Image4(32, 0);
  image.pixels = testing::MakeRows(32, 32, [](int x, int y) { return x == 3 && y == 5 ? 12 : 0; });
  const std::string path = dir.Write("p.ico", testing::MakeIco({image}));
  IconPixels pixels{};
  ASSERT_EQ(ReadIcoPixels(path, pixels), 0);
  EXPECT_EQ(pixels[3 * 32 + 5], 9);  // icon blue (index 12) is screen colour 9
  EXPECT_EQ(pixels[5 * 32 + 3], 0);
}

TEST(DrawIconPixels, WritesThirtyTwoSquareAtTheCorner) {
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(platform::kVgaDriver, platform::kVgaLowMode));
  testing::FillSurface(surface, kSentinel);
  IconPixels pixels{};
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>((i / 32 + 2 * (i % 32)) % 16);
  // From row 180 only 20 of the 32 rows fit above the end of the surface at row 199; the other 12
  // must be dropped without harm to pixels elsewhere.
  DrawIconPixels(surface, 600, 180, pixels);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 32; ++x) {
      EXPECT_EQ(surface.ReadPixel(600 + x, 180 + y), pixels[static_cast<std::size_t>(x * 32 + y)]);
    }
  }
  EXPECT_TRUE(testing::UntouchedOutside(surface, 600, 180, 639, 199, kSentinel));
}

}  // namespace
}  // namespace mosslet::imaging
