/*
 * Builds BMP files in memory, writes them to a scratch folder and checks what DrawBmp,
 * ReadBmpHeader and BmpRowBytes make of them. The main path is a table: a DrawCase builds a
 * BmpFile, which pairs the file's bytes with the pixels and palette expected on screen, and
 * DrawBmpCases draws it over a sentinel-filled EGA surface and compares result code, pixels,
 * surroundings and sixteen palette registers. Whole, Rejected and CutInRows supply the starting
 * files for complete, refused and truncated pictures. Many cases then patch a header field or
 * shorten the bytes, so the expectations computed before the patch have to be adjusted whenever
 * the patch changes the outcome.
 */
#include "classic_readers/bmp_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "classic_readers/picture_builders.h"
#include "classic_readers/test_support.h"
#include "classic_readers/video_palette.h"
#include "results/result_codes.h"

namespace mosslet::imaging {
namespace {

using testing::BmpFields;
using testing::Bytes;
using testing::IndexRows;
using testing::ScratchDir;

// A colour the 16-colour surface can hold. The test patterns produce 9 as well, so a single
// matching pixel inside a picture proves little; the value does its work outside the picture,
// where anything else means a stray write.
constexpr unsigned kSentinel = 9;
// Lies above 15, so it cannot collide with a real colour once the expected pixels are reduced to
// four bits.
constexpr std::uint8_t kUntouched = 0xFF;  // in an expected picture: the pixel keeps the sentinel

using Palette16 = std::array<platform::PaletteTriple, 16>;

// The registers a MakeBmp palette loads: entries 0..entries-1, the rest black.
Palette16 BmpTriples(std::size_t entries) {
  // Value-initialised, so slots the loop below does not reach stay black; TwoColoursUsed depends
  // on this.
  Palette16 triples{};
  for (std::size_t i = 0; i < 16 && i < entries; ++i) {
    // Stops at 16 even when an 8-bit picture brings 256 entries, because the tests compare sixteen
    // registers.
    const auto rgb = testing::BmpPaletteEntry(i);
    // File components run from 0 to 255 and the registers take six bits, so 255 becomes 63 and 3
    // becomes 0.
    triples[i] = platform::PaletteTriple{static_cast<std::uint8_t>(rgb[0] / 4),
                                         static_cast<std::uint8_t>(rgb[1] / 4),
                                         static_cast<std::uint8_t>(rgb[2] / 4)};
  }
  return triples;
}

// Takes the top-left part of a picture, for files larger than the surface. There is no bounds
// check: width and height must not exceed those of `rows`.
IndexRows Crop(const IndexRows& rows, int width, int height) {
  return testing::MakeRows(width, height, [&rows](int x, int y) {
    return rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
  });
}

// Mixes x, y and their product so that shifted rows, swapped axes or a wrong stride show up as
// wrong pixels. At (3, 1) the sum is 21 + 13 + 3 = 37, which gives 5 with modulo 16 and 37 with
// modulo 256.
IndexRows Pattern(int width, int height, unsigned modulo) {
  return testing::MakeRows(width, height,
                           [modulo](int x, int y) { return (x * 7 + y * 13 + x * y) % modulo; });
}

// A file together with what drawing it should leave behind. An empty `shown` is a strong claim,
// not a missing one: the whole surface must then keep the sentinel.
struct BmpFile {
  Bytes bytes;
  IndexRows shown;                   // from (0, 0); kUntouched keeps the sentinel
  std::optional<Palette16> palette;  // after loading; none: the opening colours stay
  // When false, neither the picture nor its surroundings are compared; the result code and palette
  // still are.
  bool checkPixels = true;
};

// A picture whose whole top-left shown part is drawn, with its palette.
BmpFile Whole(const BmpFields& fields, unsigned modulo, int shownWidth, int shownHeight) {
  // A negative height marks rows stored top-down. The pattern is laid out in picture order either
  // way, so only the row count is needed here and MakeBmp gets the signed value.
  const int height = fields.height < 0 ? -fields.height : fields.height;
  const IndexRows rows = Pattern(fields.width, height, modulo);
  // A colour count of zero stands for the full table: 16 entries at 4 bits, 256 at 8 bits.
  const std::uint32_t entries =
      fields.coloursUsed != 0 ? fields.coloursUsed : (1u << fields.bitsPerPixel);
  // The bytes hold the full picture and full index values, while the expectation is cropped and
  // cut to four bits, since the surface shows no more than that.
  return {testing::MakeBmp(fields, rows), testing::LowNibbles(Crop(rows, shownWidth, shownHeight)),
          BmpTriples(entries)};
}

// Sets the three fields nearly every case varies and leaves the others at the defaults of
// BmpFields.
BmpFields Fields(std::uint16_t bits, std::int32_t width, std::int32_t height) {
  BmpFields fields;
  fields.bitsPerPixel = bits;
  fields.width = width;
  fields.height = height;
  return fields;
}

// Expects an untouched surface and the opening palette. The width is clamped at 0 because a
// negative one cannot size the rows, though the header still carries it. The pattern has two rows,
// so callers pass a height of 2. Cases cut inside the header or palette use it too, with a
// short-read result.
BmpFile Rejected(const BmpFields& fields) {
  return {testing::MakeBmp(fields, Pattern(std::max(fields.width, 0), 2, 16)), {}, std::nullopt};
}

// `make` is a function so that each file is built inside its running test, where an EXPECT in the
// lambda is reported against the right case.
struct DrawCase {
  const char* name;
  std::function<BmpFile()> make;
  std::uint16_t expectedResult;
  // The default area is inclusive and covers the whole 640 x 350 surface; SmallArea narrows it to
  // 50 x 10 with 49 and 9.
  std::int16_t right = 639;
  std::int16_t bottom = 349;
};

class DrawBmpCases : public ::testing::TestWithParam<DrawCase> {};

// The sentinel has to be painted after the surface is opened and before DrawBmp runs, or the check
// for stray writes has nothing to compare with.
TEST_P(DrawBmpCases, DrawsWhatTheFileHoldsAndReportsItsResult) {
  const DrawCase& c = GetParam();
  const BmpFile file = c.make();
  ScratchDir dir;
  const std::string path = dir.Write("pic.bmp", file.bytes);
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(platform::kEgaDriver, platform::kEgaHighMode));
  testing::FillSurface(surface, kSentinel);

  EXPECT_EQ(DrawBmp(surface, 0, 0, c.right, c.bottom, true, path), c.expectedResult);

  if (file.checkPixels) {
    const int shownHeight = static_cast<int>(file.shown.size());
    // The guard keeps shown[0] from being read when no rows are expected.
    const int shownWidth = file.shown.empty() ? 0 : static_cast<int>(file.shown[0].size());
    for (int y = 0; y < shownHeight; ++y) {
      for (int x = 0; x < shownWidth; ++x) {
        const std::uint8_t want =
            file.shown[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        // ASSERT ends the case at the first wrong pixel; a shifted picture could otherwise report
        // up to 224000 failures.
        ASSERT_EQ(surface.ReadPixel(x, y), want == kUntouched ? kSentinel : want)
            << "at (" << x << ", " << y << ")";
      }
    }
    // With nothing shown the corners become (0, 0) and (-1, -1), an empty rectangle, so every
    // pixel counts as outside.
    EXPECT_TRUE(
        testing::UntouchedOutside(surface, 0, 0, shownWidth - 1, shownHeight - 1, kSentinel));
  }
  // Without an expected palette the standard EGA colours must still be there, so a file that fails
  // after loading a few entries does not pass.
  for (unsigned i = 0; i < 16; ++i) {
    const platform::PaletteTriple expected =
        file.palette ? (*file.palette)[i] : platform::kStandardEgaColours[i];
    EXPECT_EQ(ReadPaletteEntry(surface, static_cast<std::uint16_t>(i)), expected)
        << "register " << i;
  }
}

// A bottom-up 16 x 10 picture cut after `fullRows` stored rows and `extra`
// bytes of the next: the rows read before the cut are the picture's bottom rows.
BmpFile CutInRows(std::uint16_t bits, int fullRows, int extra) {
  // `fullRows` must be from 1 to 9 for 8-bit files, because the row before the cut and the cut row
  // are both looked up. `extra` counts bytes and must stay below one stored row.
  const BmpFields fields = Fields(bits, 16, 10);
  const IndexRows rows = Pattern(16, 10, bits == 4 ? 16 : 200);
  Bytes bytes = testing::MakeBmp(fields, rows);
  const std::size_t rowBytes = testing::BmpStoredRowBytes(bits, 16);
  // The file header takes 14 bytes, the information header 40 and each palette entry 4, so pixels
  // start at 118 for 4 bits and at 1078 for 8 bits.
  const std::size_t pixelStart = 14 + 40 + 4 * (1u << bits);
  // For the 8-bit case with 4 rows and 5 bytes this keeps 1078 + 4 * 16 + 5 = 1147 bytes.
  bytes.resize(pixelStart + rowBytes * static_cast<std::size_t>(fullRows) +
               static_cast<std::size_t>(extra));
  IndexRows shown(10, Bytes(16, kUntouched));
  // Bottom-up storage puts stored row k at picture row 9 - k, so four complete rows fill picture
  // rows 9 down to 6.
  for (int k = 0; k < fullRows; ++k)
    shown[static_cast<std::size_t>(9 - k)] = rows[static_cast<std::size_t>(9 - k)];
  if (bits == 8) {
    // The short row and all rows after it are drawn from the row buffer: the
    // bytes that arrived, then what the previous row left there.
    Bytes buffer = rows[static_cast<std::size_t>(10 - fullRows)];
    // With four full rows, `buffer` starts as picture row 6, the last one read whole, and
    // `partial` is row 5.
    const Bytes& partial = rows[static_cast<std::size_t>(9 - fullRows)];
    // One byte is one pixel at 8 bits: with 5 extra bytes, columns 0 to 4 come from row 5 and
    // columns 5 to 15 keep row 6.
    std::copy(partial.begin(), partial.begin() + extra, buffer.begin());
    // Nothing more arrives after the cut, so rows 5 up to 0 all repeat the same buffer. This also
    // replaces every kUntouched mark before the values are cut to four bits, which would turn a
    // mark into colour 15.
    for (int y = 9 - fullRows; y >= 0; --y) shown[static_cast<std::size_t>(y)] = buffer;
    return {bytes, testing::LowNibbles(shown), BmpTriples(256)};
  }
  // At 4 bits the rows above the cut keep the sentinel, and the opening palette stays although the
  // file's colour table was complete.
  return {bytes, shown, std::nullopt};
}

// Stores `value` little-endian at offset `at` of a copy, so 0x00FFFFFF becomes FF FF FF 00. The
// four bytes must lie inside the file. In the cases below, offset 10 is the pixel-data offset, 14
// the information header's size, 18 the width and 22 the height.
Bytes WithDword(Bytes bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t k = 0; k < 4; ++k) bytes[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
  return bytes;
}

// The name of each case becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawBmpCases,
    ::testing::Values(
        DrawCase{"FourBit101x77", [] { return Whole(Fields(4, 101, 77), 16, 101, 77); }, 0},
        // Values of 16 and above show their low four bits; entries 0..15 load.
        DrawCase{"EightBit101x77", [] { return Whole(Fields(8, 101, 77), 256, 101, 77); }, 0},
        DrawCase{"OnePixel", [] { return Whole(Fields(8, 1, 1), 256, 1, 1); }, 0},
        DrawCase{"OneColumnOfHundredRows", [] { return Whole(Fields(4, 1, 100), 16, 1, 100); }, 0},
        // 640 x 480 on the 640 x 350 surface: the top 350 rows.
        DrawCase{"TallerThanTheSurface",
                 [] {
                   BmpFile file = Whole(Fields(4, 640, 480), 16, 640, 350);
                   // A 118-byte start plus 480 rows of 320 bytes gives 153718, which confirms that
                   // the file holds all 480 rows although 350 are shown.
                   EXPECT_EQ(file.bytes.size(), 153718u);
                   return file;
                 },
                 0},
        DrawCase{"WiderThanTheSurface", [] { return Whole(Fields(8, 700, 5), 256, 640, 5); }, 0},
        DrawCase{"WideFourBit", [] { return Whole(Fields(4, 5000, 3), 16, 640, 3); }, 0},
        DrawCase{"SmallArea", [] { return Whole(Fields(8, 101, 77), 256, 50, 10); }, 0, 49, 9},
        DrawCase{"TopDown", [] { return Whole(Fields(8, 30, -20), 256, 30, 20); }, 0},
        DrawCase{"TopDownTallerThanTheSurface",
                 [] { return Whole(Fields(4, 64, -400), 16, 64, 350); }, 0},
        // The palette follows the information header whatever its size.
        DrawCase{"InfoHeader108",
                 [] {
                   BmpFields fields = Fields(8, 33, 9);
                   // The palette then starts at 14 + 108 = 122; a reader with a fixed start of 54
                   // would load header bytes as colours.
                   fields.infoHeaderSize = 108;
                   return Whole(fields, 256, 33, 9);
                 },
                 0},
        DrawCase{"InfoHeader124",
                 [] {
                   BmpFields fields = Fields(4, 33, 9);
                   fields.infoHeaderSize = 124;
                   return Whole(fields, 16, 33, 9);
                 },
                 0},
        // Rows come from the pixel-data offset: neither trailing bytes nor a gap
        // after the palette shifts them.
        DrawCase{"TrailingBytes",
                 [] {
                   BmpFields fields = Fields(4, 21, 7);
                   // Places the file's end 37 bytes past the last row, so finding the rows by
                   // counting back from the end gives a wrong picture.
                   fields.trailingBytes = 37;
                   return Whole(fields, 16, 21, 7);
                 },
                 0},
        DrawCase{"GapBeforeThePixels",
                 [] {
                   BmpFields fields = Fields(8, 21, 7);
                   // The opposite trap to trailing bytes: counting forward from the end of the
                   // palette would start 100 bytes early.
                   fields.gapBytes = 100;
                   return Whole(fields, 256, 21, 7);
                 },
                 0},
        // An offset that points nowhere useful: the pixels end where the file ends.
        DrawCase{"OffsetFieldZero",
                 [] {
                   BmpFields fields = Fields(8, 21, 7);
                   // With 7 rows of 24 bytes the pixels are the last 168 bytes of the file, and
                   // the reader has to find them there.
                   fields.pixelOffsetValid = false;
                   return Whole(fields, 256, 21, 7);
                 },
                 0},
        DrawCase{"OffsetBeyondTheFile",
                 [] {
                   BmpFile file = Whole(Fields(4, 21, 7), 16, 21, 7);
                   // The field now claims 16777215, while the file is 118 + 7 * 12 = 202 bytes
                   // long.
                   file.bytes = WithDword(file.bytes, 10, 0x00FFFFFF);
                   return file;
                 },
                 0},
        // Two palette entries: the other slots get black.
        DrawCase{"TwoColoursUsed",
                 [] {
                   BmpFields fields = Fields(4, 12, 4);
                   fields.coloursUsed = 2;
                   // Modulo 2 keeps every pixel within the two entries the file declares;
                   // registers 2 to 15 are expected to be black.
                   return Whole(fields, 2, 12, 4);
                 },
                 0},
        DrawCase{"MoreColoursUsedThanBitsAllow",
                 [] {
                   BmpFields fields = Fields(4, 12, 4);
                   // Four bits can name 16 colours, so no more than the first 16 of the claimed 40
                   // may reach the registers.
                   fields.coloursUsed = 40;
                   BmpFile file = Whole(fields, 16, 12, 4);
                   file.palette = BmpTriples(16);
                   return file;
                 },
                 0},
        // Nothing to draw, but the palette loads and the result is 0.
        DrawCase{"ZeroHeight",
                 [] {
                   return BmpFile{testing::MakeBmp(Fields(8, 10, 0), {}), {}, BmpTriples(256)};
                 },
                 0},
        DrawCase{"ZeroWidth",
                 [] {
                   return BmpFile{testing::MakeBmp(Fields(4, 0, 10), {}), {}, BmpTriples(16)};
                 },
                 0},
        DrawCase{"NotBm",
                 [] {
                   BmpFields fields = Fields(8, 4, 2);
                   fields.signature[0] = 'M';
                   fields.signature[1] = 'B';
                   return Rejected(fields);
                 },
                 kResultBmpNotAccepted},
        DrawCase{"RunLengthEncoded",
                 [] {
                   BmpFields fields = Fields(8, 4, 2);
                   fields.compression = 1;
                   return Rejected(fields);
                 },
                 kResultBmpNotAccepted},
        DrawCase{"OneBit", [] { return Rejected(Fields(1, 16, 2)); }, kResultBmpNotAccepted},
        DrawCase{"TwentyFourBit", [] { return Rejected(Fields(24, 16, 2)); },
                 kResultBmpNotAccepted},
        DrawCase{"ThirtyTwoBit", [] { return Rejected(Fields(32, 16, 2)); }, kResultBmpNotAccepted},
        DrawCase{"CoreInfoHeader",
                 [] {
                   BmpFields fields = Fields(8, 4, 2);
                   fields.infoHeaderSize = 12;
                   return Rejected(fields);
                 },
                 kResultBmpNotAccepted},
        // Hostile sizes are rejected before anything is allocated or read.
        DrawCase{"NegativeWidth", [] { return Rejected(Fields(8, -4, 2)); }, kResultBmpNotAccepted},
        DrawCase{"RowLongerThanTheFile",
                 [] {
                   BmpFile file = Rejected(Fields(8, 4, 2));
                   // The width is patched after building because no real rows could match it. One
                   // row would take 2147483648 bytes, far more than the file holds.
                   file.bytes = WithDword(file.bytes, 18, 0x7FFFFFFF);
                   return file;
                 },
                 kResultBmpNotAccepted},
        DrawCase{"InfoHeaderLongerThanTheFile",
                 [] {
                   BmpFile file = Rejected(Fields(8, 4, 2));
                   // Adding 14 and a 1024-byte palette to this size in 32 bits would wrap round to
                   // 1022, a place inside the file, so the size check must not be fooled by the
                   // sum.
                   file.bytes = WithDword(file.bytes, 14, 0xFFFFFFF0);
                   return file;
                 },
                 kResultBmpNotAccepted},
        // A height far beyond the file: the rows to show lie past its end, and
        // at 8 bits they are drawn from the (empty) row buffer.
        DrawCase{"HeightFarBeyondTheFile",
                 [] {
                   BmpFile file = Whole(Fields(8, 4, 2), 256, 4, 2);
                   file.bytes = WithDword(file.bytes, 22, 0x7FFFFFFF);
                   // Four columns of colour 0 over all 350 visible rows. The palette expected by
                   // Whole stays in force: it loads despite the short read.
                   file.shown = IndexRows(350, Bytes(4, 0));
                   return file;
                 },
                 kResultShortRead},
        DrawCase{"MostNegativeHeight",
                 [] {
                   BmpFile file = Whole(Fields(8, 4, 2), 256, 4, 2);
                   // Read as signed, this is -2147483648, whose positive counterpart does not fit
                   // 32 bits. The case pins the result code and the palette and makes no claim
                   // about pixels.
                   file.bytes = WithDword(file.bytes, 22, 0x80000000u);
                   file.checkPixels = false;
                   return file;
                 },
                 kResultShortRead},
        DrawCase{"CutInsideTheHeader",
                 [] {
                   BmpFile file = Rejected(Fields(8, 4, 2));
                   // Thirty bytes reach just past the bits-per-pixel field. What did arrive looks
                   // acceptable, yet the result must be the short read and not the refusal.
                   file.bytes.resize(30);
                   return file;
                 },
                 kResultShortRead},
        DrawCase{"CutInsideThePaletteFourBit",
                 [] {
                   BmpFile file = Rejected(Fields(4, 4, 2));
                   // Leaves 5 of the 16 palette entries; none of them may reach the registers.
                   file.bytes.resize(54 + 20);
                   return file;
                 },
                 kResultShortRead},
        DrawCase{"CutInsideThePaletteEightBit",
                 [] {
                   BmpFile file = Rejected(Fields(8, 4, 2));
                   // Leaves 125 of 256 entries. The sixteen that matter are complete, but the
                   // palette must still not load.
                   file.bytes.resize(54 + 500);
                   return file;
                 },
                 kResultShortRead},
        // At 4 bits a short row stops the drawing; the bottom rows read before
        // it stay.
        DrawCase{"CutInsideTheRowsFourBit", [] { return CutInRows(4, 4, 3); }, kResultShortRead},
        // At 8 bits the drawing goes on from what the row buffer holds.
        DrawCase{"CutInsideTheRowsEightBit", [] { return CutInRows(8, 4, 5); }, kResultShortRead}),
    [](const ::testing::TestParamInfo<DrawCase>& p) { return std::string(p.param.name); });

TEST(DrawBmp, MissingFileGives103) {
  ScratchDir dir;
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(platform::kEgaDriver, platform::kEgaHighMode));
  EXPECT_EQ(DrawBmp(surface, 0, 0, 639, 349, true, dir.PathOf("none.bmp")), kResultFileNotOpen);
}

TEST(DrawBmp, WithoutPaletteLoadingThePaletteStays) {
  ScratchDir dir;
  const BmpFile file = Whole(Fields(8, 8, 2), 256, 8, 2);
  const std::string path = dir.Write("p.bmp", file.bytes);
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(platform::kEgaDriver, platform::kEgaHighMode));
  EXPECT_EQ(DrawBmp(surface, 0, 0, 639, 349, false, path), 0);
  for (unsigned i = 0; i < 16; ++i) {
    EXPECT_EQ(ReadPaletteEntry(surface, static_cast<std::uint16_t>(i)),
              platform::kStandardEgaColours[i]);
  }
  // The pattern gives 37 at (3, 1), shown as 5, so the picture is drawn even though its palette is
  // ignored.
  EXPECT_EQ(surface.ReadPixel(3, 1), file.shown[1][3]);
}

TEST(DrawBmp, DrawsAtTheGivenCornerAndNothingOutside) {
  ScratchDir dir;
  const BmpFile file = Whole(Fields(4, 9, 5), 16, 9, 5);
  const std::string path = dir.Write("p.bmp", file.bytes);
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(platform::kVgaDriver, platform::kVgaLowMode));
  testing::FillSurface(surface, kSentinel);
  // The area runs to the right and bottom edges of the 640 x 200 mode, but the 9 x 5 picture
  // should cover just columns 100 to 108 and rows 50 to 54.
  EXPECT_EQ(DrawBmp(surface, 100, 50, 639, 199, true, path), 0);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 9; ++x) {
      EXPECT_EQ(surface.ReadPixel(100 + x, 50 + y),
                file.shown[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
    }
  }
  EXPECT_TRUE(testing::UntouchedOutside(surface, 100, 50, 108, 54, kSentinel));
}

// Fails if DrawBmp or ReadBmpHeader asks for write access when opening the file.
TEST(DrawBmp, ReadsAFileThatCannotBeWritten) {
  ScratchDir dir;
  const BmpFile file = Whole(Fields(8, 8, 2), 256, 8, 2);
  const std::string path = dir.Write("ro.bmp", file.bytes);
  // If the file can still be written, a pass would prove nothing, so the test is skipped.
  if (!testing::MakeUnwritable(path)) GTEST_SKIP() << "cannot make a file unwritable here";
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(platform::kEgaDriver, platform::kEgaHighMode));
  EXPECT_EQ(DrawBmp(surface, 0, 0, 639, 349, true, path), 0);
  BmpHeader header;
  EXPECT_TRUE(ReadBmpHeader(path, header));
  EXPECT_EQ(header.Width(), 8);
}

// Width and result are 64-bit because the largest 32-bit width gives a row length that no longer
// fits a signed 32-bit value.
struct RowBytesCase {
  std::uint16_t bits;
  std::int64_t width;
  std::int64_t rowBytes;
};

class RowBytes : public ::testing::TestWithParam<RowBytesCase> {};

TEST_P(RowBytes, PaddedToFourBytes) {
  EXPECT_EQ(BmpRowBytes(GetParam().bits, GetParam().width), GetParam().rowBytes);
}

// At 4 bits, 101 pixels need 51 bytes and pad to 52. Widths 8 and 9 sit on either side of a
// four-byte edge and give 4 and 8; at 8 bits 4 and 5 do the same.
INSTANTIATE_TEST_SUITE_P(Cases, RowBytes,
                         ::testing::Values(RowBytesCase{4, 101, 52}, RowBytesCase{8, 101, 104},
                                           RowBytesCase{4, 0, 0}, RowBytesCase{4, 1, 4},
                                           RowBytesCase{4, 8, 4}, RowBytesCase{4, 9, 8},
                                           RowBytesCase{8, 4, 4}, RowBytesCase{8, 5, 8},
                                           RowBytesCase{4, 640, 320},
                                           RowBytesCase{8, 0x7FFFFFFF, 0x80000000LL}));

TEST(ReadBmpHeader, ZerosWhatCouldNotBeRead) {
  ScratchDir dir;
  BmpHeader header;
  // The filler makes stale bytes visible: anything the reader fails to overwrite stays 0x77.
  header.bytes.fill(0x77);
  EXPECT_FALSE(ReadBmpHeader(dir.PathOf("none.bmp"), header));
  EXPECT_EQ(header.bytes, (std::array<std::uint8_t, kBmpHeaderSize>{}));
  // 70000 needs more than 16 bits and -3 needs its sign, so a narrowed or unsigned read of either
  // field is caught. No pixel rows are supplied, because the header must be readable without them.
  const Bytes whole = testing::MakeBmp(Fields(8, 70000, -3), {});
  header.bytes.fill(0x77);
  EXPECT_FALSE(
      ReadBmpHeader(dir.Write("short.bmp", Bytes(whole.begin(), whole.begin() + 20)), header));
  // A cut file keeps the 20 bytes that were read, 0 to 19, and has zeros from byte 20 on, while
  // the call still returns false.
  EXPECT_EQ(header.bytes[0], 'B');
  EXPECT_EQ(header.bytes[19], whole[19]);
  EXPECT_EQ(header.bytes[20], 0);
  EXPECT_TRUE(ReadBmpHeader(dir.Write("whole.bmp", whole), header));
  EXPECT_EQ(header.Width(), 70000);
  EXPECT_EQ(header.Height(), -3);
  EXPECT_EQ(header.BitsPerPixel(), 8);
}

}  // namespace
}  // namespace mosslet::imaging
