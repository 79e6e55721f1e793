// The full-colour decoders of every BMP, PCX, icon, WebP and TIFF variant,
// and the orientation of photos, against ImageMagick's decoding of the same
// files (tests/modern/make_format_pictures.py says how each was written).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "full_colour/decoded_picture.h"
#include "full_colour/modern_reader.h"
#include "modern_test_support.h"

namespace mosslet::modern {
namespace {

using detail::DecodedPicture;
using detail::Rgb;
using formats::PictureFormat;
using testing::FindWorstPixel;
using testing::ReadBytes;
using testing::ReadPpm;
using testing::WorstPixel;

std::string FormatsPath(const std::string& name) {
  return std::string(MOSSLET_TEST_DATA_DIR) + "/formats/" + name;
}

// Each case needs a truth picture beside it with the same stem and the ending .ppm. The cases fill
// the fields by position, so a change in their order changes every table below.
struct FormatCase {
  const char* file;
  PictureFormat format;  // kUnknown: by the file's signature
  bool indexed;          // handed over as palette indexes
  int tolerance;         // largest difference of a component from the truth
};

// GoogleTest finds this overload through the type's namespace and prints the file name for a
// failing case. Without it the parameter would be shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const FormatCase& c) { return out << c.file; }

class FormatTruth : public ::testing::TestWithParam<FormatCase> {};

// Size and pixel count are asserted before the pixels are compared, because the comparison pairs
// the two pictures by position. The indexed flag is checked separately, since expanding the
// indexes hides which form the decoder handed over.
TEST_P(FormatTruth, MatchesImageMagick) {
  const FormatCase& c = GetParam();
  DecodedPicture picture;
  ASSERT_EQ(detail::DecodeFile(FormatsPath(c.file), c.format, 640, 350, picture), 0);
  std::string truthName = c.file;
  // Cuts at the last dot only: "bmp1-24x16.bmp" becomes "bmp1-24x16.ppm". Two files that differ
  // only in their ending would therefore share one truth.
  truthName = truthName.substr(0, truthName.rfind('.')) + ".ppm";
  const testing::Truth truth = ReadPpm(FormatsPath(truthName));
  ASSERT_EQ(picture.width, truth.width);
  ASSERT_EQ(picture.height, truth.height);
  EXPECT_EQ(picture.indexed, c.indexed);
  // The truth holds colours, so an indexed picture first goes through its own palette. A wrong
  // palette entry then fails as surely as a wrong index.
  const std::vector<Rgb> pixels = picture.indexed ? detail::ExpandIndexes(picture) : picture.pixels;
  ASSERT_EQ(pixels.size(), truth.pixels.size());
  const WorstPixel worst = FindWorstPixel(pixels, truth.pixels);
  // The worst pixel is a position in the row-by-row list, turned back into coordinates for the
  // message: position 50 in a picture 24 wide is x 2, y 2.
  EXPECT_LE(worst.difference, c.tolerance)
      << "at x " << worst.at % truth.width << " y " << worst.at / truth.width;
}

constexpr PictureFormat kBmp = PictureFormat::kBmp;
constexpr PictureFormat kPcx = PictureFormat::kPcx;
constexpr PictureFormat kIco = PictureFormat::kIco;
constexpr PictureFormat kSignature = PictureFormat::kUnknown;

// Depths up to 8 bits must arrive as indexes, deeper ones as colours. The 16-bit files are allowed
// a difference of 1 because widening 5 bits to 8 can round two ways: the value 3 gives 24 when its
// top bits are repeated and 25 when 3 * 255 / 31 is rounded. Blending alpha rounds in a similar
// way.
INSTANTIATE_TEST_SUITE_P(Bmp, FormatTruth,
                         ::testing::Values(FormatCase{"bmp1-24x16.bmp", kBmp, true, 0},
                                           FormatCase{"bmp2-24x16.bmp", kBmp, true, 0},
                                           FormatCase{"bmp4-24x16.bmp", kBmp, true, 0},
                                           FormatCase{"bmp8-many-24x16.bmp", kBmp, true, 0},
                                           FormatCase{"bmp16-565-24x16.bmp", kBmp, false, 1},
                                           FormatCase{"bmp16-555-24x16.bmp", kBmp, false, 1},
                                           FormatCase{"bmp24-24x16.bmp", kBmp, false, 0},
                                           FormatCase{"bmp32-24x16.bmp", kBmp, false, 0},
                                           FormatCase{"bmp32-alpha-24x16.bmp", kBmp, false, 1},
                                           FormatCase{"bmp8-rle-24x16.bmp", kBmp, true, 0},
                                           FormatCase{"bmp4-rle-24x16.bmp", kBmp, true, 0},
                                           FormatCase{"bmp24-os2-24x16.bmp", kBmp, false, 0},
                                           FormatCase{"bmp8-os2-24x16.bmp", kBmp, true, 0},
                                           FormatCase{"bmp24-topdown-24x16.bmp", kBmp, false, 0}));

// Everything but the 24-bit file must come back as indexes, however its bits are split between
// planes, and no case here has room for rounding.
INSTANTIATE_TEST_SUITE_P(Pcx, FormatTruth,
                         ::testing::Values(FormatCase{"pcx1-24x16.pcx", kPcx, true, 0},
                                           FormatCase{"pcx2-packed-24x16.pcx", kPcx, true, 0},
                                           FormatCase{"pcx1x2-24x16.pcx", kPcx, true, 0},
                                           FormatCase{"pcx1x3-24x16.pcx", kPcx, true, 0},
                                           FormatCase{"pcx4-packed-24x16.pcx", kPcx, true, 0},
                                           FormatCase{"pcx1x4-24x16.pcx", kPcx, true, 0},
                                           FormatCase{"pcx8-many-24x16.pcx", kPcx, true, 0},
                                           FormatCase{"pcx8-white-24x16.pcx", kPcx, true, 0},
                                           FormatCase{"pcx24-24x16.pcx", kPcx, false, 0}));

// ImageMagick's image [N] is the one the screen suits best: the largest.
INSTANTIATE_TEST_SUITE_P(Icons, FormatTruth,
                         ::testing::Values(FormatCase{"ico-sizes-im.ico", kIco, false, 0},
                                           FormatCase{"ico-png-pil.ico", kIco, false, 0},
                                           FormatCase{"ico32-alpha-im.ico", kIco, false, 1},
                                           FormatCase{"ico4-mask-im.ico", kIco, false, 0},
                                           FormatCase{"cur32-alpha.cur", kIco, false, 1}));

// No format is passed, so these cases also depend on the signature being recognised. Palette and
// grey TIFFs are expected as colours, not as indexes, unlike the paletted BMP and PCX files above.
INSTANTIATE_TEST_SUITE_P(
    WebpTiff, FormatTruth,
    ::testing::Values(FormatCase{"lossless-24x16.webp", kSignature, false, 0},
                      FormatCase{"alpha-24x16.webp", kSignature, false, 1},
                      FormatCase{"lossy-24x16.webp", kSignature, false, 2},
                      FormatCase{"anim-24x16.webp", kSignature, false, 0},
                      FormatCase{"rgb-24x16.tif", kSignature, false, 0},
                      FormatCase{"rgb-lzw-24x16.tif", kSignature, false, 0},
                      FormatCase{"palette-24x16.tif", kSignature, false, 0},
                      FormatCase{"grey-24x16.tif", kSignature, false, 0},
                      FormatCase{"rgba-24x16.tif", kSignature, false, 1},
                      FormatCase{"pages-24x16.tif", kSignature, false, 0},
                      FormatCase{"rgb-strips5-24x16.tif", kSignature, false, 0},
                      FormatCase{"rgb-tiled-24x16.tif", kSignature, false, 0},
                      FormatCase{"rgb-planes-24x16.tif", kSignature, false, 0},
                      FormatCase{"rgb-jpeg-24x16.tif", kSignature, false, 0},
                      FormatCase{"rgb-bottomup-24x16.tif", kSignature, false, 0}));

// A TIFF decoded a band of rows at a time, down to one row, is the picture
// decoded at once: whatever its strips, tiles, planes, compression or order.
class TiffBands : public ::testing::TestWithParam<const char*> {};

// The reference is the decoder's own result with one large band, so this test shows only that the
// band size makes no difference. That the colours are right rests on FormatTruth, which covers the
// same files.
TEST_P(TiffBands, MatchTheWholeDecoding) {
  const std::vector<std::uint8_t> bytes = ReadBytes(FormatsPath(GetParam()));
  DecodedPicture whole;
  // A limit of 2^30 bytes is far above the 1536 that 24 x 16 pixels take at four bytes each, so
  // the whole picture fits in one band.
  ASSERT_EQ(detail::DecodeTiff(bytes, whole, std::uint64_t{1} << 30), 0);
  // One byte is less than any row, which forces the smallest band. The next two are three and
  // seven rows of 24 pixels at four bytes each. Neither divides 16 rows, so a shorter last band is
  // covered too: five bands of three rows leave one row, two bands of seven leave two.
  for (const std::uint64_t bandBytes : {std::uint64_t{1}, std::uint64_t{4 * 24 * 3},
                                        std::uint64_t{4 * 24 * 7}, detail::kTiffBandBytes}) {
    // Adds the band size to every failure message inside the loop, as the assertions themselves do
    // not name it.
    SCOPED_TRACE(bandBytes);
    DecodedPicture banded;
    ASSERT_EQ(detail::DecodeTiff(bytes, banded, bandBytes), 0);
    EXPECT_EQ(banded.width, whole.width);
    EXPECT_EQ(banded.height, whole.height);
    EXPECT_EQ(banded.pixels, whole.pixels);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, TiffBands,
                         ::testing::Values("rgb-24x16.tif", "rgb-lzw-24x16.tif",
                                           "palette-24x16.tif", "grey-24x16.tif", "rgba-24x16.tif",
                                           "rgb-strips5-24x16.tif", "rgb-tiled-24x16.tif",
                                           "rgb-planes-24x16.tif", "rgb-jpeg-24x16.tif",
                                           "rgb-bottomup-24x16.tif"));

// Stored 30 x 12 with an EXIF orientation; the truth is turned by ImageMagick
// (JPEG) or PIL (PNG, WebP).
INSTANTIATE_TEST_SUITE_P(
    Upright, FormatTruth,
    ::testing::Values(FormatCase{"orient3-30x12.jpg", kSignature, false, 2},
                      FormatCase{"orient6-30x12.jpg", kSignature, false, 2},
                      FormatCase{"orient8-30x12.jpg", kSignature, false, 2},
                      FormatCase{"orient6-png-30x12.png", kSignature, false, 0},
                      FormatCase{"orient6-webp-30x12.webp", kSignature, false, 0},
                      FormatCase{"no-end-marker-24x16.jpg", kSignature, false, 2}));

// Decodes the file as it is, then again with the marker added. The first must succeed with a
// warning, the second without one, and both must give the same pixels, so the missing marker costs
// no picture data.
TEST(JpegWithoutEndMarker, DecodesWithAWarning) {
  DecodedPicture picture;
  ASSERT_EQ(detail::DecodeFile(FormatsPath("no-end-marker-24x16.jpg"), picture), 0);
  EXPECT_NE(picture.warning.find("end marker"), std::string::npos) << picture.warning;
  DecodedPicture whole;
  std::vector<std::uint8_t> bytes = ReadBytes(FormatsPath("no-end-marker-24x16.jpg"));
  // 0xFF 0xD9 is the JPEG end-of-image marker, the only thing this file lacks.
  bytes.push_back(0xFF);
  bytes.push_back(0xD9);
  ASSERT_EQ(detail::DecodeJpeg(bytes, whole), 0);
  EXPECT_TRUE(whole.warning.empty());
  EXPECT_EQ(picture.pixels, whole.pixels);
}

// The counterpart of the tolerance above. The file already ends without its marker, so even a cut
// of one byte takes away picture data and has to be an error, not a warning. The file must stay
// longer than 40 bytes for the second cut to be valid.
TEST(JpegWithoutEndMarker, CutInItsDataStillFails) {
  const std::vector<std::uint8_t> bytes = ReadBytes(FormatsPath("no-end-marker-24x16.jpg"));
  for (const std::size_t cut : {std::size_t{1}, std::size_t{40}, bytes.size() / 2}) {
    DecodedPicture picture;
    const std::vector<std::uint8_t> part(bytes.begin(),
                                         bytes.end() - static_cast<std::ptrdiff_t>(cut));
    EXPECT_NE(detail::DecodeJpeg(part, picture), 0) << "cut " << cut;
  }
}

TEST(Orientation, ValuesOfTheTag) {
  // A little-endian EXIF block holding only the orientation tag.
  const auto block = [](std::uint16_t value, bool header) {
    // The optional six bytes are the prefix that EXIF data carries in a JPEG segment. The reader
    // has to accept the block with and without it, and offsets inside the block count from the
    // "II" that follows, not from the prefix.
    std::vector<std::uint8_t> bytes;
    if (header) bytes = {'E', 'x', 'i', 'f', 0, 0};
    const std::vector<std::uint8_t> tiff = {'I',
                                            'I',
                                            42,
                                            0,
                                            8,
                                            0,
                                            0,
                                            0,  // header, IFD at 8
                                            1,
                                            0,  // one entry
                                            0x12,
                                            0x01,
                                            3,
                                            0,
                                            1,
                                            0,
                                            0,
                                            0,  // 0x0112 SHORT x1
                                            static_cast<std::uint8_t>(value),
                                            0,
                                            0,
                                            0,
                                            0,
                                            0,
                                            0,
                                            0};  // no next IFD
    bytes.insert(bytes.end(), tiff.begin(), tiff.end());
    return bytes;
  };
  EXPECT_EQ(detail::ExifOrientation(block(6, true)), 6);
  EXPECT_EQ(detail::ExifOrientation(block(8, false)), 8);
  // The tag is defined for 1 to 8 only. Values outside that range, like an empty block, must give
  // 1, which leaves the picture as stored.
  EXPECT_EQ(detail::ExifOrientation(block(9, true)), 1);
  EXPECT_EQ(detail::ExifOrientation(block(0, true)), 1);
  EXPECT_EQ(detail::ExifOrientation({}), 1);
  const std::vector<std::uint8_t> cut = block(6, true);
  // 14 bytes are the six of the prefix and the eight of the TIFF header. The header still points
  // to a directory at offset 8, but nothing is left there, so the reader must stop and answer 1.
  EXPECT_EQ(detail::ExifOrientation({cut.data(), 14}), 1);
}

TEST(Orientation, EveryValueOnATwoByThreePicture) {
  // Stored    a b      Each orientation, applied, gives the upright picture.
  //           c d
  //           e f
  const auto stored = [] {
    // Six different indexes make each pixel traceable, so a turn in the wrong direction or a
    // mirrored row cannot pass by chance. Two by three is used because a square would hide a
    // missing swap of width and height.
    DecodedPicture picture;
    picture.width = 2;
    picture.height = 3;
    picture.indexed = true;
    picture.indexes = {0, 1, 2, 3, 4, 5};
    return picture;
  };
  struct Case {
    int orientation;
    std::uint32_t width;
    std::vector<std::uint8_t> upright;
  };
  // Orientations 5 to 8 swap the sides, 1 to 4 keep them. Orientation 6, for instance, is a
  // quarter turn clockwise: the left column a c e, read from the bottom, becomes the top row e c
  // a, which is 4 2 0, and b d f becomes 5 3 1.
  for (const Case& c : {Case{1, 2, {0, 1, 2, 3, 4, 5}}, Case{2, 2, {1, 0, 3, 2, 5, 4}},
                        Case{3, 2, {5, 4, 3, 2, 1, 0}}, Case{4, 2, {4, 5, 2, 3, 0, 1}},
                        Case{5, 3, {0, 2, 4, 1, 3, 5}}, Case{6, 3, {4, 2, 0, 5, 3, 1}},
                        Case{7, 3, {5, 3, 1, 4, 2, 0}}, Case{8, 3, {1, 3, 5, 0, 2, 4}}}) {
    DecodedPicture picture = stored();
    picture.orientation = c.orientation;
    detail::ApplyOrientation(picture);
    EXPECT_EQ(picture.width, c.width) << c.orientation;
    // The picture always has six pixels, so the height follows from the width: 6 / 3 = 2 after a
    // quarter turn.
    EXPECT_EQ(picture.height, 6 / c.width) << c.orientation;
    EXPECT_EQ(picture.indexes, c.upright) << c.orientation;
    // The value must go back to 1 once the pixels are turned, or applying it a second time would
    // turn the picture again.
    EXPECT_EQ(picture.orientation, 1);
  }
}

}  // namespace
}  // namespace mosslet::modern

namespace mosslet::modern {
namespace {

// Draws a file on an EGA surface and reads back the palette index of each pixel, row by row from
// the top left corner, over the size the drawing reports. The checks are EXPECT and not ASSERT
// because GoogleTest's fatal assertions need a function that returns void.
std::vector<std::uint8_t> Drawn(const std::string& file, const ModernOptions& options) {
  platform::GraphicsSurface surface;
  EXPECT_TRUE(surface.OpenSurface(platform::kEgaDriver, platform::kEgaHighMode));
  const PictureOutcome outcome = DrawModernPicture(surface, FormatsPath(file), options);
  EXPECT_EQ(outcome.result, 0) << file;
  std::vector<std::uint8_t> indexes;
  for (int y = 0; y < outcome.height; ++y) {
    for (int x = 0; x < outcome.width; ++x) indexes.push_back(surface.ReadPixel(x, y));
  }
  return indexes;
}

// A paletted PNG or GIF without "/PAL" looks as its truecolour twin does on
// the default palette, not as its indexes would (sky black, grass blue).
TEST(PalettedWithoutPal, MappedLikeTheTruecolourPicture) {
  const std::vector<std::uint8_t> truecolour = Drawn("scene3-rgb-24x16.png", {});
  // Fixes the size before the comparisons: 384 indexes. Otherwise two empty drawings would count
  // as equal.
  ASSERT_EQ(truecolour.size(), 24u * 16u);
  for (const char* file : {"scene3-24x16.png", "scene3-24x16.gif"}) {
    const std::vector<std::uint8_t> drawn = Drawn(file, {});
    EXPECT_EQ(drawn, truecolour) << file;
    // The first pixel lies in the sky. Its index in the file would show as black, which is 0, so a
    // value above 2 proves that the colour was mapped and the index was not passed through.
    EXPECT_GT(drawn.front(), 2) << file << ": the sky shows its index";
  }
}

TEST(PalettedWithoutPal, StandardPaletteInOrderKeepsItsIndexesEitherWay) {
  // The file's palette is the 16 standard colours in their order; the truth
  // holds each pixel's colour, so its position in that order is its index.
  const testing::Truth truth = ReadPpm(FormatsPath("ega-order-24x16.ppm"));
  std::vector<std::uint8_t> expected;
  for (const Rgb& colour : truth.pixels) {
    // Widens the table's components from 0..63 to 0..255 before comparing, so 42 becomes 42 * 255
    // / 63 = 170. The truth must hold exactly these values. A colour that is not in the table
    // gives the table's length, which is no entry's index, and the comparison below then fails.
    const auto at = std::find_if(
        std::begin(platform::kStandardEgaColours), std::end(platform::kStandardEgaColours),
        [&colour](const platform::PaletteTriple& t) {
          return colour == Rgb{static_cast<std::uint8_t>(t.red * 255 / 63),
                               static_cast<std::uint8_t>(t.green * 255 / 63),
                               static_cast<std::uint8_t>(t.blue * 255 / 63)};
        });
    expected.push_back(static_cast<std::uint8_t>(at - std::begin(platform::kStandardEgaColours)));
  }
  // The two drawings differ only in the options, and both are held to the same list, so neither
  // mapping by colour nor the other path may reorder the standard colours.
  EXPECT_EQ(Drawn("ega-order-24x16.png", {}), expected);
  EXPECT_EQ(Drawn("ega-order-24x16.png", ModernOptions{true}), expected);
}

}  // namespace
}  // namespace mosslet::modern

namespace mosslet::modern {
namespace {

// Hand-made BMP files for the layouts no independent writer here produces.
struct BmpParts {
  // The defaults describe a plain 2 x 2 picture of 24 bits. Bmp() writes fields up to byte 49 of
  // the file, so this must be at least 36; the 12-byte OS/2 header cannot be built this way.
  std::uint32_t infoSize = 40;
  std::int32_t width = 2;
  std::int32_t height = 2;
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t coloursUsed = 0;
  std::vector<std::uint8_t> afterHeader;  // masks and palette
  // Copied as given, so a case must supply the padding of each row to four bytes and put the rows
  // in file order.
  std::vector<std::uint8_t> pixels;
};

// Overwrites four existing bytes, lowest first: 54 becomes 36 00 00 00 in hexadecimal. It does not
// grow the vector, so the position plus three must already be inside it.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Builds the file from the parts without checking them, which lets the tests below ask for
// impossible sizes, depths and compressions.
std::vector<std::uint8_t> Bmp(const BmpParts& p) {
  std::vector<std::uint8_t> bytes(14 + p.infoSize, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  // The pixels start after both headers and the masks or palette. With a 40-byte header and three
  // masks that is 14 + 40 + 12 = 66.
  const std::size_t offset = 14 + p.infoSize + p.afterHeader.size();
  Put32(bytes, 10, static_cast<std::uint32_t>(offset));
  Put32(bytes, 14, p.infoSize);
  Put32(bytes, 18, static_cast<std::uint32_t>(p.width));
  // A negative height marks rows stored top first. The cast keeps its two's complement bits, so -2
  // is written as FE FF FF FF.
  Put32(bytes, 22, static_cast<std::uint32_t>(p.height));
  bytes[26] = 1;
  bytes[28] = static_cast<std::uint8_t>(p.bits);
  Put32(bytes, 30, p.compression);
  Put32(bytes, 46, p.coloursUsed);
  bytes.insert(bytes.end(), p.afterHeader.begin(), p.afterHeader.end());
  // The total file size, taken while the pixels are not yet appended; that is why their size is
  // added here. Moving this below the next insert would count them twice.
  Put32(bytes, 2, static_cast<std::uint32_t>(bytes.size() + p.pixels.size()));
  bytes.insert(bytes.end(), p.pixels.begin(), p.pixels.end());
  return bytes;
}

struct HandMadeCase {
  const char* name;
  BmpParts parts;
  std::vector<Rgb> expected;  // rows top first
};

std::ostream& operator<<(std::ostream& out, const HandMadeCase& c) { return out << c.name; }

class HandMadeBmp : public ::testing::TestWithParam<HandMadeCase> {};

// Calls the BMP decoder directly on bytes in memory and compares exactly. The expected colours are
// listed top row first, whatever order the file stores.
TEST_P(HandMadeBmp, DecodesToItsColours) {
  DecodedPicture picture;
  ASSERT_EQ(detail::DecodeBmp(Bmp(GetParam().parts), picture), 0);
  const std::vector<Rgb> pixels = picture.indexed ? detail::ExpandIndexes(picture) : picture.pixels;
  EXPECT_EQ(pixels, GetParam().expected);
}

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

// The bytes are little-endian and palette colours are blue, green, red, unused. In the first case
// 1F 00 is 0x001F, blue, and begins the bottom row, so blue and white come last in the expected
// list. In the RLE8 case {4, 1} fills the bottom row with red; after the line end {0, 2, 1, 0}
// skips one pixel, which stays index 0, black; {0, 3, 2, 1, 2, 0} writes blue, red, blue and a
// padding byte; {0, 1} ends the picture.
INSTANTIATE_TEST_SUITE_P(
    Layouts, HandMadeBmp,
    ::testing::Values(
        // 16 bits, 5-6-5 masks after a 40-byte header; rows bottom first.
        HandMadeCase{"bitfields_after_info_header",
                     {40,
                      2,
                      2,
                      16,
                      3,
                      0,
                      {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0},
                      {0x1F, 0x00, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07}},
                     {kRed, kGreen, kBlue, kWhite}},
        // 32 bits in a 40-byte header: the fourth byte is not alpha, even when 0.
        HandMadeCase{"bgrx_fourth_byte_ignored",
                     {40, 2, 1, 32, 0, 0, {}, {0, 0, 255, 0, 255, 255, 255, 0}},
                     {kRed, kWhite}},
        // Top-down 8-bit rows and a palette of two colours ("colours used").
        HandMadeCase{"top_down_short_palette",
                     {40, 2, -2, 8, 0, 2, {0, 0, 255, 0, 255, 0, 0, 0}, {0, 1, 0, 0, 1, 0, 0, 0}},
                     {kRed, kBlue, kBlue, kRed}},
        // RLE8: a run, an end of line, a move right, a literal run, the end.
        HandMadeCase{"rle8_run_move_literal",
                     {40,
                      4,
                      2,
                      8,
                      1,
                      3,
                      {0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0},
                      {4, 1, 0, 0, 0, 2, 1, 0, 0, 3, 2, 1, 2, 0, 0, 1}},
                     {kBlack, kBlue, kRed, kBlue, kRed, kRed, kRed, kRed}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Each case breaks one rule and expects the code for that kind of fault: missing bytes are
// truncated, contradictory fields are a decode error, and an enormous size is too large.
TEST(HandMadeBmp, BrokenFieldsAreRefused) {
  struct Case {
    const char* name;
    BmpParts parts;
    std::uint16_t result;
  };
  // Eight bytes are exactly one row of two 24-bit pixels: 6 bytes padded to 8. The two-row case
  // "rows_missing" therefore has half of its data.
  const std::vector<std::uint8_t> row(8, 0);
  // INT32_MIN has no positive counterpart in 32 bits, so the decoder cannot simply negate it to
  // get the row count. Compression 3 means bit masks after a 40-byte header, as in the hand-made
  // case above, but Huffman coding in the 64-byte OS/2 header, which must be refused.
  for (const Case& c : {
           Case{"rows_missing", {40, 2, 2, 24, 0, 0, {}, row}, kModernTruncated},
           Case{"zero_width", {40, 0, 2, 24, 0, 0, {}, row}, kModernDecodeError},
           Case{"height_most_negative", {40, 2, INT32_MIN, 24, 0, 0, {}, row}, kModernTooLarge},
           Case{"three_bits", {40, 2, 1, 3, 0, 0, {}, row}, kModernDecodeError},
           Case{"rle_top_down", {40, 2, -1, 8, 1, 0, {}, row}, kModernDecodeError},
           Case{"rle4_with_8_bits", {40, 2, 1, 8, 2, 0, {}, row}, kModernDecodeError},
           Case{"huffman_in_os2_header", {64, 2, 1, 1, 3, 0, {}, row}, kModernDecodeError},
           Case{"info_header_past_file", {40, 2, 1, 24, 0, 0, {}, {}}, kModernTruncated},
       }) {
    std::vector<std::uint8_t> bytes = Bmp(c.parts);
    // The header claims 14 + 40 = 54 bytes, so ending the file at 30 cuts it inside the header.
    // This has to happen after Bmp() has run, since that function writes fields beyond byte 30.
    if (std::string(c.name) == "info_header_past_file") bytes.resize(30);
    DecodedPicture picture;
    EXPECT_EQ(detail::DecodeBmp(bytes, picture), c.result) << c.name;
  }
}

}  // namespace
}  // namespace mosslet::modern

namespace mosslet::modern {
namespace {

using formats::PictureFormat;

// Every cut of a small picture of each variant ends in a code of the
// decoders' vocabulary, and a cut that loses pixel data fails. An RLE bitmap
// may end early by its own rules (the rest stays index 0), so its cuts may
// decode; a TIFF or WebP cut inside data no one reads may too.
struct CutCase {
  const char* file;
  PictureFormat format;
  bool everyCutFails;
};

std::ostream& operator<<(std::ostream& out, const CutCase& c) { return out << c.file; }

class CutVariants : public ::testing::TestWithParam<CutCase> {};

// Tries every length from 0 up to one byte short of the file. The uncut file is left out because
// it decodes and would break the stricter rule.
TEST_P(CutVariants, EveryPrefixEndsInACode) {
  const CutCase& c = GetParam();
  const std::vector<std::uint8_t> whole = ReadBytes(FormatsPath(c.file));
  // An unreadable or empty file would leave the loop without a single pass and let the test
  // succeed.
  ASSERT_FALSE(whole.empty());
  for (std::size_t length = 0; length < whole.size(); ++length) {
    DecodedPicture picture;
    const std::uint16_t result = detail::DecodeBytes(
        std::span<const std::uint8_t>(whole.data(), length), c.format, 640, 350, picture);
    ASSERT_TRUE(result == 0 || result == kModernTruncated || result == kModernDecodeError ||
                result == kModernTooLarge)
        << "cut at " << length << ": " << result;
    if (c.everyCutFails) {
      ASSERT_NE(result, 0) << "cut at " << length;
    }
  }
}

// The icons may decode after a cut because another image in the same file can take over when the
// best one is damaged, as the SpoiltIcon tests below show.
INSTANTIATE_TEST_SUITE_P(
    Files, CutVariants,
    ::testing::Values(CutCase{"bmp1-24x16.bmp", PictureFormat::kBmp, true},
                      CutCase{"bmp24-os2-24x16.bmp", PictureFormat::kBmp, true},
                      CutCase{"bmp32-alpha-24x16.bmp", PictureFormat::kBmp, true},
                      CutCase{"bmp4-rle-24x16.bmp", PictureFormat::kBmp, false},
                      CutCase{"pcx1x3-24x16.pcx", PictureFormat::kPcx, true},
                      CutCase{"pcx8-many-24x16.pcx", PictureFormat::kPcx, true},
                      CutCase{"pcx24-24x16.pcx", PictureFormat::kPcx, true},
                      CutCase{"ico-png-pil.ico", PictureFormat::kIco, false},
                      CutCase{"ico4-mask-im.ico", PictureFormat::kIco, false},
                      CutCase{"lossless-24x16.webp", PictureFormat::kWebp, true},
                      CutCase{"anim-24x16.webp", PictureFormat::kWebp, false},
                      CutCase{"rgb-lzw-24x16.tif", PictureFormat::kTiff, false},
                      CutCase{"pages-24x16.tif", PictureFormat::kTiff, false}));

}  // namespace
}  // namespace mosslet::modern

namespace mosslet::modern {
namespace {

// An icon whose best image does not decode shows the next best one: the
// picture the icon gives on a screen that only that one fits. The best image
// is the directory's entry `entry`; `spoil` breaks it.
struct SpoiltIconCase {
  const char* name;
  const char* file;
  std::size_t entry;
  // Gets the whole file with the image's offset and length as the directory gave them before the
  // damage. A plain function pointer is enough as long as the lambdas capture nothing.
  void (*spoil)(std::vector<std::uint8_t>& bytes, std::size_t image, std::size_t size);
  std::uint32_t screen;  // square screen that the next best image fits alone
};

// Reads four bytes, lowest first; the position plus three must be inside the vector. The top byte
// is cast before the shift because a value of 128 or more shifted by 24 does not fit a signed int.
std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
         (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

class SpoiltIcon : public ::testing::TestWithParam<SpoiltIconCase> {};

// The expected picture comes from the undamaged file on a small screen, the actual one from the
// damaged file on the full screen. Both must choose the same image, by different routes.
TEST_P(SpoiltIcon, FallsBackToTheNextBestImage) {
  const SpoiltIconCase& c = GetParam();
  std::vector<std::uint8_t> bytes = ReadBytes(FormatsPath(c.file));
  // The directory has a 6-byte header and 16 bytes per entry, with the length at +8 and the offset
  // at +12. Entry 2 starts at 38, so its fields are at 46 and 50.
  const std::size_t entry = 6 + 16 * c.entry;
  c.spoil(bytes, Le32(bytes, entry + 12), Le32(bytes, entry + 8));
  // The directory's size of the entry, cut short by some spoilers.
  DecodedPicture want;
  ASSERT_EQ(detail::DecodeIco(ReadBytes(FormatsPath(c.file)), c.screen, c.screen, want), 0);
  DecodedPicture got;
  ASSERT_EQ(detail::DecodeIco(bytes, 640, 350, got), 0);
  EXPECT_EQ(got.width, want.width);
  EXPECT_EQ(got.height, want.height);
  // Compared as colours, because either picture may come back as indexes or as pixels.
  EXPECT_EQ(got.indexed ? detail::ExpandIndexes(got) : got.pixels,
            want.indexed ? detail::ExpandIndexes(want) : want.pixels);
}

// The screen size picks the reference image: on 40 x 40 the 48 does not fit and the 32 is the
// largest that does, while on 20 x 20 only the 16 fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpoiltIcon,
    ::testing::Values(
        // Images of 16, 32 and 48 pixels; the 48 is the best on any screen.
        SpoiltIconCase{"bitmap_cut_short", "ico-sizes-im.ico", 2,
                       [](std::vector<std::uint8_t>& bytes, std::size_t, std::size_t) {
                         bytes[6 + 16 * 2 + 8] = 100;  // its size: the header and a little
                         bytes[6 + 16 * 2 + 9] = 0;
                       },
                       40},
        SpoiltIconCase{"bitmap_of_three_bits", "ico-sizes-im.ico", 2,
                       [](std::vector<std::uint8_t>& bytes, std::size_t image, std::size_t) {
                         // An icon's bitmap starts directly with its info header, without the
                         // 14-byte file header, so the bit depth is at +14. Three bits is a depth
                         // the BMP decoder refuses.
                         bytes[image + 14] = 3;
                       },
                       40},
        SpoiltIconCase{"file_cut_in_the_best_image", "ico-sizes-im.ico", 2,
                       [](std::vector<std::uint8_t>& bytes, std::size_t image, std::size_t size) {
                         // The directory still promises the full length, but the file ends halfway
                         // through the image. Everything stored after that point is lost too, so
                         // the next best image must lie before this one.
                         bytes.resize(image + size / 2);
                       },
                       40},
        // PNG images of 16 and 48 pixels.
        SpoiltIconCase{"png_with_corrupt_data", "ico-png-pil.ico", 1,
                       [](std::vector<std::uint8_t>& bytes, std::size_t image, std::size_t size) {
                         // Leaves the PNG signature and its header chunk, 33 bytes together, and
                         // the closing 12-byte chunk untouched. The image is still recognised as a
                         // PNG with its size, and the failure comes only when the data between is
                         // read.
                         for (std::size_t i = image + 40; i < image + size - 12; ++i) {
                           bytes[i] ^= 0x5A;
                         }
                       },
                       20}),
    [](const ::testing::TestParamInfo<SpoiltIconCase>& param) { return param.param.name; });

TEST(SpoiltIcon, NoImageDecodingIsTheBestOnesFailure) {
  std::vector<std::uint8_t> bytes = ReadBytes(FormatsPath("ico-sizes-im.ico"));
  // Gives all three images the refused depth, so there is nothing to fall back to and the call
  // must end in an error code. This works only while the entries are bitmaps, as a PNG has no
  // depth field at +14.
  for (std::size_t entry = 0; entry < 3; ++entry) bytes[Le32(bytes, 6 + 16 * entry + 12) + 14] = 3;
  DecodedPicture picture;
  EXPECT_EQ(detail::DecodeIco(bytes, 640, 350, picture), kModernDecodeError);
}

}  // namespace
}  // namespace mosslet::modern
