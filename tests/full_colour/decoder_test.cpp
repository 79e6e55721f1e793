// The three decoders against ImageMagick's own decoding of the same files.
#include <gtest/gtest.h>

#include <cstdlib>

#include "full_colour/decoded_picture.h"
#include "full_colour/modern_reader.h"
#include "modern_test_support.h"

namespace mosslet::modern {
namespace {

using detail::DecodedPicture;
using testing::DataPath;
using testing::FindWorstPixel;
using testing::ReadBytes;
using testing::ReadPpm;
using testing::WorstPixel;

enum class Kind { kPng, kGif, kJpeg };

struct DecodeCase {
  // Also names the truth: the same name with its extension replaced by .ppm.
  const char* file;
  Kind kind;
  bool indexed;   // handed over as palette indexes
  // Zero demands exact pixels, as lossless formats allow. The 16-bit grey file gets 1 because
  // reducing it to 8 bits can round either way, and JPEG gets 2 or 3 because decoders may round
  // the inverse transform and the colour conversion differently.
  int tolerance;  // largest difference of a component from the truth
};

// Passes on the decoder's own status, where 0 means success and picture has been filled.
std::uint16_t DecodeFile(const DecodeCase& c, DecodedPicture& picture) {
  const std::vector<std::uint8_t> bytes = ReadBytes(DataPath(c.file));
  switch (c.kind) {
    case Kind::kPng:
      return detail::DecodePng(bytes, picture);
    case Kind::kGif:
      return detail::DecodeGif(bytes, picture);
    case Kind::kJpeg:
      return detail::DecodeJpeg(bytes, picture);
  }
  // Reached only by a value outside the three kinds; being non-zero, it fails the caller's check.
  return 1;
}

class DecodeTruth : public ::testing::TestWithParam<DecodeCase> {};

// The sizes are asserted before the pixels, because pixels are compared by flat position and that
// means the same place only when both pictures have the same width.
TEST_P(DecodeTruth, MatchesIndependentDecoding) {
  const DecodeCase& c = GetParam();
  DecodedPicture picture;
  ASSERT_EQ(DecodeFile(c, picture), 0);
  std::string truthName = c.file;
  // Cuts at the last dot, so pal16-32x16.png is checked against pal16-32x16.ppm.
  truthName = truthName.substr(0, truthName.rfind('.')) + ".ppm";
  const testing::Truth truth = ReadPpm(DataPath(truthName));
  ASSERT_EQ(picture.width, truth.width);
  ASSERT_EQ(picture.height, truth.height);
  ASSERT_EQ(picture.indexed, c.indexed);
  // The truth holds colours, so an indexed picture is turned into colours through its palette
  // first.
  const std::vector<detail::Rgb> pixels =
      picture.indexed ? detail::ExpandIndexes(picture) : picture.pixels;
  ASSERT_EQ(pixels.size(), truth.pixels.size());
  const WorstPixel worst = FindWorstPixel(pixels, truth.pixels);
  // The flat position is split back into coordinates for the message: at width 32, position 70 is
  // x 6, y 2.
  EXPECT_LE(worst.difference, c.tolerance)
      << "at x " << worst.at % truth.width << " y " << worst.at / truth.width;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DecodeTruth,
    ::testing::Values(DecodeCase{"pal16-32x16.png", Kind::kPng, true, 0},
                      DecodeCase{"pal16-interlaced-32x16.png", Kind::kPng, true, 0},
                      DecodeCase{"pal-many-20x20.png", Kind::kPng, true, 0},
                      DecodeCase{"pal-trns-8x8.png", Kind::kPng, true, 0},
                      DecodeCase{"rgba-24x16.png", Kind::kPng, false, 0},
                      DecodeCase{"rgb-interlaced-33x17.png", Kind::kPng, false, 0},
                      DecodeCase{"grey16-16x8.png", Kind::kPng, false, 1},
                      DecodeCase{"grey2-9x4.png", Kind::kPng, false, 0},
                      DecodeCase{"anim-32x16.gif", Kind::kGif, true, 0},
                      DecodeCase{"interlaced-32x16.gif", Kind::kGif, true, 0},
                      DecodeCase{"transparent-16x16.gif", Kind::kGif, true, 0},
                      DecodeCase{"offset-frame-20x16.gif", Kind::kGif, true, 0},
                      DecodeCase{"baseline-64x32.jpg", Kind::kJpeg, false, 2},
                      DecodeCase{"progressive-64x32.jpg", Kind::kJpeg, false, 2},
                      DecodeCase{"grey-16x8.jpg", Kind::kJpeg, false, 2},
                      DecodeCase{"cmyk-64x32.jpg", Kind::kJpeg, false, 3}),
    [](const ::testing::TestParamInfo<DecodeCase>& param) {
      std::string name = param.param.file;
      // Google Test names may hold only letters, digits and underscores, so pal16-32x16.png
      // becomes pal16_32x16_png. Keeping the extension in the name tells the formats apart.
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(GifDecoder, UncoveredScreenTakesAnAddedBlackEntry) {
  // The first frame (10 x 8 at 5, 4) leaves most of the 20 x 16 screen bare;
  // its two-colour map gains a third, black, entry for it.
  DecodedPicture picture;
  ASSERT_EQ(detail::DecodeGif(ReadBytes(DataPath("offset-frame-20x16.gif")), picture), 0);
  ASSERT_TRUE(picture.indexed);
  ASSERT_EQ(picture.palette.size(), 3u);
  EXPECT_EQ(picture.palette[2], (detail::Rgb{0, 0, 0}));
  // The top left corner of the screen lies outside the frame, so it must use the added entry, the
  // third one, at index 2.
  EXPECT_EQ(picture.indexes[0], 2);
  // The frame covers x 5 to 14 and y 4 to 11. Position 85 is its first pixel and position 229 lies
  // in its last row; both must come from the frame's own two colours.
  EXPECT_EQ(picture.indexes[4 * 20 + 5], picture.indexes[11 * 20 + 9]);
  EXPECT_NE(picture.indexes[4 * 20 + 5], 2);
}

// A frame larger than its logical screen is shown whole: the screen grows to
// hold it, and the pixels are those of the file with its own screen.
struct SmallScreenCase {
  const char* file;
  std::uint16_t screenWidth;  // written into the file's logical screen
  std::uint16_t screenHeight;
  // The larger of the written screen and the frame's far edge, side by side: a 12 x 10 screen with
  // a 10 x 8 frame at 5, 4 gives 15 x 12.
  std::uint32_t width;  // the picture handed over
  std::uint32_t height;
};

class GifSmallScreen : public ::testing::TestWithParam<SmallScreenCase> {};

TEST_P(GifSmallScreen, GrowsToHoldTheFrame) {
  const SmallScreenCase& c = GetParam();
  const std::vector<std::uint8_t> whole = ReadBytes(DataPath(c.file));
  DecodedPicture reference;
  ASSERT_EQ(detail::DecodeGif(whole, reference), 0);
  std::vector<std::uint8_t> bytes = whole;
  // A GIF stores its logical screen size right after the six-byte signature, as two 16-bit numbers
  // with the low byte first. Only these four bytes change, so the frame and its offset stay as
  // they were.
  bytes[6] = static_cast<std::uint8_t>(c.screenWidth & 0xFF);
  bytes[7] = static_cast<std::uint8_t>(c.screenWidth >> 8);
  bytes[8] = static_cast<std::uint8_t>(c.screenHeight & 0xFF);
  bytes[9] = static_cast<std::uint8_t>(c.screenHeight >> 8);
  DecodedPicture picture;
  ASSERT_EQ(detail::DecodeGif(bytes, picture), 0);
  ASSERT_EQ(picture.width, c.width);
  ASSERT_EQ(picture.height, c.height);
  const std::vector<detail::Rgb> want = detail::ExpandIndexes(reference);
  const std::vector<detail::Rgb> got = detail::ExpandIndexes(picture);
  // The two pictures can differ in width, so each is indexed with its own: x 3, y 2 is position 43
  // at width 20 but 33 at width 15.
  for (std::uint32_t y = 0; y < c.height; ++y) {
    for (std::uint32_t x = 0; x < c.width; ++x) {
      // Beyond the file's own screen, the uncovered screen is black.
      const detail::Rgb expected = x < reference.width && y < reference.height
                                       ? want[y * reference.width + x]
                                       : detail::Rgb{};
      ASSERT_EQ(got[y * c.width + x], expected) << "at " << x << "," << y;
    }
  }
}

// The cases make both sides too small, or only the height. With 20 x 4 the width already exceeds
// the 16 of the frame, so it is kept and only the height grows.
INSTANTIATE_TEST_SUITE_P(Files, GifSmallScreen,
                         ::testing::Values(
                             // 16 x 16 at 0, 0.
                             SmallScreenCase{"transparent-16x16.gif", 8, 8, 16, 16},
                             SmallScreenCase{"transparent-16x16.gif", 16, 4, 16, 16},
                             SmallScreenCase{"transparent-16x16.gif", 20, 4, 20, 16},
                             // 10 x 8 at 5, 4: the screen reaches 15 x 12 at least.
                             SmallScreenCase{"offset-frame-20x16.gif", 12, 10, 15, 12},
                             SmallScreenCase{"offset-frame-20x16.gif", 1, 1, 15, 12},
                             SmallScreenCase{"offset-frame-20x16.gif", 20, 10, 20, 12}));

TEST(GifDecoder, FirstFrameOnlyOfAnAnimation) {
  // Frame 0 differs from frames 1 and 2 everywhere; its truth is frame 0.
  DecodedPicture picture;
  ASSERT_EQ(detail::DecodeGif(ReadBytes(DataPath("anim-32x16.gif")), picture), 0);
  const testing::Truth truth = ReadPpm(DataPath("anim-32x16.ppm"));
  // Comparing whole vectors checks the pixel count as well as the colours.
  EXPECT_EQ(detail::ExpandIndexes(picture), truth.pixels);
}

TEST(ExpandIndexes, IndexesBeyondThePaletteAreBlack) {
  DecodedPicture picture;
  picture.width = 3;
  picture.height = 1;
  picture.indexed = true;
  picture.palette = {detail::Rgb{10, 20, 30}, detail::Rgb{40, 50, 60}};
  // With two palette entries, 2 is the first index beyond them and 255 the largest a byte can
  // hold.
  picture.indexes = {1, 2, 255};
  const std::vector<detail::Rgb> expected = {detail::Rgb{40, 50, 60}, detail::Rgb{}, detail::Rgb{}};
  EXPECT_EQ(detail::ExpandIndexes(picture), expected);
}

TEST(PictureSizeAllowed, BoundsTheProductWithoutOverflow) {
  EXPECT_TRUE(detail::PictureSizeAllowed(1, 1));
  // The limit itself is still allowed, whichever side carries it; one pixel more is not.
  EXPECT_TRUE(detail::PictureSizeAllowed(kMaxModernPixels, 1));
  EXPECT_TRUE(detail::PictureSizeAllowed(1, kMaxModernPixels));
  EXPECT_FALSE(detail::PictureSizeAllowed(kMaxModernPixels + 1, 1));
  // A side of zero is refused, although its product is below the limit.
  EXPECT_FALSE(detail::PictureSizeAllowed(0, 5));
  EXPECT_FALSE(detail::PictureSizeAllowed(5, 0));
  // The product is 2 to the 64th, which wraps to 0 in 64 bits, so a bound on the plain product
  // would not catch it.
  EXPECT_FALSE(detail::PictureSizeAllowed(std::uint64_t{1} << 32, std::uint64_t{1} << 32));
  // Both sides fit in 16 bits, yet together they make 4,294,836,225 pixels, which must be over the
  // limit.
  EXPECT_FALSE(detail::PictureSizeAllowed(65535, 65535));
}

}  // namespace
}  // namespace mosslet::modern
