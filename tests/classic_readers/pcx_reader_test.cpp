/*
 * Checks the PCX reader from the inside out: the decoder of one run-length coded line, the tools
 * that turn a line into pixels, whole files loaded onto a surface, and the header reader. Files
 * are built in memory by the picture builders, written to a scratch directory and read back by
 * path, so each case states both the bytes and the outcome. For whole files the outcome is the
 * result code, the pixels and the sixteen palette registers together. Most surfaces are first
 * filled with a sentinel colour, so a pixel drawn outside the expected rectangle is noticed as
 * well as a wrong one inside it.
 */
#include "classic_readers/pcx_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "classic_readers/file_stream.h"
#include "classic_readers/picture_builders.h"
#include "classic_readers/row_tools.h"
#include "classic_readers/test_support.h"
#include "classic_readers/video_palette.h"
#include "platform/dos_file.h"
#include "results/result_codes.h"

namespace mosslet::imaging {
namespace {

using testing::Bytes;
using testing::ByteWriter;
using testing::IndexRows;
using testing::PcxFields;
using testing::ScratchDir;

// Fill colour of the surface before drawing. The pictures may hold 9 themselves, so pixels inside
// the picture are compared with their expected values, and the sentinel only serves to check the
// area around it.
constexpr unsigned kSentinel = 9;

// ---- DecodePcxLine ---------------------------------------------------------

struct LineCase {
  const char* name;
  Bytes encoded;
  std::size_t count;
  // The number of entries is also the number of times the decoder is called.
  std::vector<Bytes> expectedLines;  // decoded line by line, `count` bytes each
  // Bytes of the last run that are still owed to a following line.
  std::uint16_t expectedCarry;       // after the last line
};

class DecodeLine : public ::testing::TestWithParam<LineCase> {};

// Decodes one line after another from a single stream with a single run state, because a run may
// begin in one line and finish in a later one.
TEST_P(DecodeLine, DecodesRunsLiteralsAndCarries) {
  const LineCase& c = GetParam();
  ScratchDir dir;
  const auto stream =
      BufferedFileStream::Create(dir.Write("d.bin", c.encoded), platform::kDosOpenRead, 16);
  ASSERT_NE(stream, nullptr);
  // Must live outside the loop: a state made anew for each line would drop the rest of a run that
  // crosses the line end.
  PcxRunState state;
  // The decoder may write a run on beyond `count`, so the buffer is kPcxRunSpill bytes longer.
  // What lands there is not part of the line, and only the first `count` bytes are compared.
  Bytes line(c.count + kPcxRunSpill, 0xEE);
  for (std::size_t i = 0; i < c.expectedLines.size(); ++i) {
    DecodePcxLine(*stream, state, line, c.count);
    EXPECT_EQ(Bytes(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(c.count)),
              c.expectedLines[i])
        << "line " << i;
  }
  EXPECT_EQ(state.runCarry, c.expectedCarry);
  // Status 0 shows that the case held enough data for its lines; a decoder that took a byte too
  // many at the end would be found here.
  EXPECT_EQ(stream->PeekStatus(), 0);
}

Bytes Repeat(std::size_t n, std::uint8_t value) { return Bytes(n, value); }
// Counts upwards from `from`. The table uses 0 to 69 and 100 to 126, all below 0xC0, so these
// bytes stand for themselves in the coded data.
Bytes Iota(std::size_t n, std::uint8_t from) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(from + i);
  return b;
}
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A byte of 0xC0 or more holds a run length in its low six bits and is followed by the value: 0xC5
// 0x07 gives five 7s. 0xC0 is a run of none, which still uses up its value byte 0x33, so the line
// starts with 0x41. A value of 0xC0 or more, such as 0xC8, has to be written as a run of one. In
// the short-line case a run of 63 fills three lines of 20 and 3 bytes of the fourth; in the last
// case a run of 10 fills two lines of 4 and leaves 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeLine,
    ::testing::Values(
        LineCase{"RunOfFive", {0xC5, 0x07}, 5, {Repeat(5, 7)}, 0},
        LineCase{"C0GivesNothing", {0xC0, 0x33, 0x41}, 1, {{0x41}}, 0},
        LineCase{"C1GivesOneByte", {0xC1, 0xC8}, 1, {{0xC8}}, 0},
        LineCase{"LiteralsBelowC0", {0x00, 0x01, 0xBF}, 3, {{0x00, 0x01, 0xBF}}, 0},
        // A 63-byte run starting 10 bytes before the end fills those 10 and the
        // first 53 of the next line.
        LineCase{"RunCrossesLineEnd",
                 Cat(Cat(Iota(70, 0), {0xFF, 0xAB}), Iota(27, 100)),
                 80,
                 {Cat(Iota(70, 0), Repeat(10, 0xAB)), Cat(Repeat(53, 0xAB), Iota(27, 100))},
                 0},
        // On lines shorter than a run the carry spans several lines.
        LineCase{"CarrySpansShortLines",
                 Cat({0xFF, 0x05}, Repeat(17, 0x09)),
                 20,
                 {Repeat(20, 5), Repeat(20, 5), Repeat(20, 5), Cat(Repeat(3, 5), Repeat(17, 9))},
                 0},
        LineCase{"RunEndingExactlyAtLineEnd",
                 {0xC4, 0x02, 0x03, 0x00, 0x00, 0x00},
                 4,
                 {Repeat(4, 2), {3, 0, 0, 0}},
                 0},
        LineCase{"CarryLeftAfterLastLine", {0xCA, 0x06}, 4, {Repeat(4, 6), Repeat(4, 6)}, 2}),
    [](const ::testing::TestParamInfo<LineCase>& p) { return std::string(p.param.name); });

// The line after the last run above reads past the end; fix its tail bytes.
TEST(DecodeLine, EndOfDataDecodesZerosAndLeavesTheStatus) {
  ScratchDir dir;
  // Four decoded bytes for a line of eight: the literal 0x11, then a run of three 0x22.
  const auto stream = BufferedFileStream::Create(dir.Write("d.bin", Bytes{0x11, 0xC3, 0x22}),
                                                 platform::kDosOpenRead, 16);
  ASSERT_NE(stream, nullptr);
  PcxRunState state;
  Bytes line(8 + kPcxRunSpill, 0xEE);
  DecodePcxLine(*stream, state, line, 8);
  EXPECT_EQ(Bytes(line.begin(), line.begin() + 8), (Bytes{0x11, 0x22, 0x22, 0x22, 0, 0, 0, 0}));
  // The decoder fills the rest of the line with zeros, so the bytes alone do not reveal the short
  // data. The caller learns of it from the stream status, which must still be set after the call.
  EXPECT_EQ(stream->PeekStatus(), kResultStreamEndOfFile);
}

TEST(DecodeLine, NeverWritesPastASmallDestination) {
  ScratchDir dir;
  const auto stream = BufferedFileStream::Create(dir.Write("d.bin", Bytes{0xFF, 0x44, 0xFF, 0x55}),
                                                 platform::kDosOpenRead, 16);
  ASSERT_NE(stream, nullptr);
  PcxRunState state;
  // Four bytes of destination followed by eight guard bytes in the same allocation.
  Bytes storage(12, 0xEE);
  // Only the first 4 bytes are the destination; the rest must stay.
  DecodePcxLine(*stream, state, std::span<std::uint8_t>(storage.data(), 4), 2);
  // The line is only 2 bytes long, but the run of 63 is written on to the end of the span. It must
  // stop there, although the run is longer.
  EXPECT_EQ(Bytes(storage.begin(), storage.begin() + 4), Repeat(4, 0x44));
  EXPECT_EQ(Bytes(storage.begin() + 4, storage.end()), Repeat(8, 0xEE));
  // The carry is counted from the end of the line and not from the end of the span: 63 - 2 = 61.
  // The two bytes written beyond the line are produced again as the start of the next one.
  EXPECT_EQ(state.runCarry, 61);
  // This call is served from the carry alone, 61 being more than 2, so the limit of the span has
  // to hold on that path too.
  DecodePcxLine(*stream, state, std::span<std::uint8_t>(storage.data(), 4), 2);
  EXPECT_EQ(Bytes(storage.begin() + 4, storage.end()), Repeat(8, 0xEE));
}

// ---- Row tools -------------------------------------------------------------

struct PlanesCase {
  // Four planes one after the other, each `bytesPerLine` long.
  Bytes scanLine;
  std::size_t bytesPerLine;
  // One byte per pixel. Its size, eight pixels for each byte of a plane, also sets the size of the
  // buffer passed in.
  Bytes expected;
};

class Planes : public ::testing::TestWithParam<PlanesCase> {};

TEST_P(Planes, PlaneKSuppliesColourBitK) {
  const PlanesCase& c = GetParam();
  Bytes pixels(c.expected.size(), 0xEE);
  PlanesToIndexes(c.scanLine, pixels, c.bytesPerLine);
  EXPECT_EQ(pixels, c.expected);
}

// The first four cases set one bit in one plane: 0x40 in plane 1 is the second pixel from the left
// with colour bit 1, so 2. With planes 0 and 2 full, each pixel is 1 + 4 = 5. In the two-byte case
// pixel 8 is the top bit of each plane's second byte; it is set in planes 0 and 3, which gives 1 +
// 8 = 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, Planes,
    ::testing::Values(PlanesCase{{0x80, 0, 0, 0}, 1, {1, 0, 0, 0, 0, 0, 0, 0}},
                      PlanesCase{{0, 0x40, 0, 0}, 1, {0, 2, 0, 0, 0, 0, 0, 0}},
                      PlanesCase{{0, 0, 0x02, 0}, 1, {0, 0, 0, 0, 0, 0, 4, 0}},
                      PlanesCase{{0, 0, 0, 0x01}, 1, {0, 0, 0, 0, 0, 0, 0, 8}},
                      PlanesCase{{0xFF, 0x00, 0xFF, 0x00}, 1, {5, 5, 5, 5, 5, 5, 5, 5}},
                      // Two bytes per plane: plane k starts at k * BPL.
                      PlanesCase{{0x00, 0x80, 0x00, 0x01, 0x80, 0x00, 0x00, 0x80},
                                 2,
                                 {4, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 2}}));

// When the input lacks a plane, or the output has no room for the eight pixels of one byte,
// nothing is written at all, not even a partial result.
TEST(Planes, ShortBuffersAreNotOverrun) {
  Bytes scanLine{0xFF, 0xFF, 0xFF};  // one plane short
  Bytes pixels(8, 0xEE);
  PlanesToIndexes(scanLine, pixels, 1);
  EXPECT_EQ(pixels, Bytes(8, 0xEE));
  Bytes full{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  Bytes fewPixels(5, 0xEE);
  PlanesToIndexes(full, fewPixels, 2);
  EXPECT_EQ(fewPixels, Bytes(5, 0xEE));  // not even one whole byte's pixels fit
}

struct NibbleCase {
  Bytes bytes;
  std::size_t byteCount;
  // Checked between bytes and not between pixels, so an odd count is passed by one pixel.
  std::size_t pixelCount;
  Bytes expected;  // the pixel buffer afterwards, EE where untouched
};

class Nibbles : public ::testing::TestWithParam<NibbleCase> {};

TEST_P(Nibbles, HighNibbleFirstStoppingAfterTheByteThatReachesTheCount) {
  const NibbleCase& c = GetParam();
  Bytes pixels(c.expected.size(), 0xEE);
  SplitNibbles(c.bytes, pixels, c.byteCount, c.pixelCount);
  EXPECT_EQ(pixels, c.expected);
}

// A count of 3 gives four pixels, because the second byte, 0x34, is split as a whole. With only
// one input byte allowed the output ends after 1, 2 even though six pixels are asked for. In the
// last case the buffer has room for three pixels, so just the high half of 0xCD is stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, Nibbles,
    ::testing::Values(NibbleCase{{0x12, 0x34, 0x56}, 3, 6, {1, 2, 3, 4, 5, 6}},
                      NibbleCase{{0x12, 0x34, 0x56}, 3, 3, {1, 2, 3, 4, 0xEE, 0xEE}},
                      NibbleCase{{0x12, 0x34, 0x56}, 3, 4, {1, 2, 3, 4, 0xEE, 0xEE}},
                      NibbleCase{{0x12, 0x34, 0x56}, 1, 6, {1, 2, 0xEE, 0xEE, 0xEE, 0xEE}},
                      NibbleCase{{0xF0, 0x0F}, 2, 100, {15, 0, 0, 15}},
                      // The pixel buffer bounds the writing too.
                      NibbleCase{{0xAB, 0xCD}, 2, 4, {0xA, 0xB, 0xC}}));

TEST(DrawRow, ShowsLowNibblesAndTouchesNothingElse) {
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(platform::kEgaDriver, platform::kEgaHighMode));
  testing::FillSurface(surface, kSentinel);
  // Values above 15 show that only the low four bits are drawn: 19 becomes 3 and 200 becomes 8.
  const Bytes row{3, 19, 19, 3, 200, 0, 15, 19};
  DrawRowOverBackground(surface, 5, 7, row);
  for (std::size_t i = 0; i < row.size(); ++i) {
    EXPECT_EQ(surface.ReadPixel(5 + static_cast<int>(i), 7), row[i] & 15) << i;
  }
  // Eight pixels from x = 5 end at x = 12, and the row is one pixel high.
  EXPECT_TRUE(testing::UntouchedOutside(surface, 5, 7, 12, 7, kSentinel));
  // An empty row is allowed and draws nothing; the same rectangle as before must still be the only
  // one changed.
  DrawRowOverBackground(surface, 100, 100, {});
  EXPECT_TRUE(testing::UntouchedOutside(surface, 5, 7, 12, 7, kSentinel));
}

// ---- LoadPcx on crafted files ----------------------------------------------

struct PcxFile {
  Bytes bytes;
  IndexRows shown;  // what the surface must show from (0, 0); other pixels stay
  // Without a value the registers must still hold the standard EGA colours, as after a load that
  // fails.
  std::optional<std::array<platform::PaletteTriple, 16>> palette;  // after loading
};

struct LoadCase {
  const char* name;
  // A function and not a finished file, so that the picture is built when its test runs and not
  // when the table is set up.
  std::function<PcxFile()> make;
  std::uint16_t expectedResult;
  std::int16_t right = 639;  // drawing area (0, 0)-(right, bottom)
  std::int16_t bottom = 349;
};

// Header fields for a picture with its top left corner at (0, 0). The right and bottom edges are
// inclusive, hence the - 1; width and height must be at least 1.
PcxFields Fields(std::uint8_t bits, std::uint8_t planes, int width, int height, std::uint16_t bpl) {
  PcxFields fields;
  fields.bitsPerPixel = bits;
  fields.planes = planes;
  fields.right = static_cast<std::uint16_t>(width - 1);
  fields.bottom = static_cast<std::uint16_t>(height - 1);
  fields.bytesPerLine = bpl;
  // The 48 bytes run from 255 down to 20 without repeating, so a palette read from a wrong offset
  // or with its components swapped does not match.
  for (std::size_t i = 0; i < 48; ++i)
    fields.headerPalette[i] = static_cast<std::uint8_t>(255 - 5 * i);
  return fields;
}

Bytes HeaderPaletteRgb(const PcxFields& fields) {
  return Bytes(fields.headerPalette.begin(), fields.headerPalette.end());
}

// A 16-colour picture of `width` x `height` with BPL bytes per plane line.
PcxFile Planar(int width, int height, std::uint16_t bpl, int shownWidth, int shownHeight) {
  // A line has 8 * bpl pixels, which may be more than the width: 13 pixels with 2 bytes per plane
  // line make 16. `shownWidth` and `shownHeight` describe the part the drawing area lets through
  // and must not exceed the stored rows, since `shown` is copied out of them.
  const PcxFields fields = Fields(1, 4, width, height, bpl);
  // Filler pixels beyond the width are 0 in the file and are drawn as 0.
  const auto rows = testing::MakeRows(8 * bpl, height, [width](int x, int y) {
    // The x / 7 term keeps the pattern from repeating every 16 pixels, so a row shifted by two
    // whole plane bytes is noticed too.
    return x < width ? (x * 3 + y * 5 + x / 7) % 16 : 0;
  });
  const Bytes lines = testing::PcxScanLines(fields, rows);
  IndexRows shown = testing::MakeRows(shownWidth, shownHeight, [&rows](int x, int y) {
    return rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
  });
  // The encoder gets the length of a whole scan line, all four planes, so a run may pass from one
  // plane into the next but ends with the scan line.
  return {testing::MakePcx(fields, testing::EncodePcxLines(lines, 4u * bpl)), shown,
          testing::LoadedTriples(HeaderPaletteRgb(fields))};
}

// A 256-colour picture with BPL = width, drawn over shownWidth x shownHeight.
PcxFile Bytes256(int width, int height, bool runsCrossLines, int shownWidth, int shownHeight) {
  const auto bpl = static_cast<std::uint16_t>(width);
  const PcxFields fields = Fields(8, 1, width, height, bpl);
  // Runs of 50 equal values along the whole picture, so that a run spans a
  // line end when the encoder lets it.
  const auto rows = testing::MakeRows(
      width, height, [width](int x, int y) { return ((y * width + x) / 50 * 37) % 256; });
  const Bytes lines = testing::PcxScanLines(fields, rows);
  const Bytes encoded =
      runsCrossLines ? testing::EncodePcxRuns(lines) : testing::EncodePcxLines(lines, bpl);
  const IndexRows shown = testing::MakeRows(shownWidth, shownHeight, [&rows](int x, int y) {
    return rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
  });
  const Bytes palette = testing::RampPalette768();
  // The surface shows sixteen colours, so a pixel of 37 (0x25) must appear as 5. For the same
  // reason only the first sixteen of the 256 palette entries reach the registers.
  return {testing::MakePcx(fields, encoded, palette), testing::LowNibbles(shown),
          testing::LoadedTriples(palette)};
}

// Starts from a 16 x 2 picture in four planes that would be accepted and applies one change to its
// header. Nothing may be drawn and the palette must stay standard, whichever result code the case
// expects.
PcxFile Rejected(const std::function<void(PcxFields&)>& change) {
  PcxFields fields = Fields(1, 4, 16, 2, 2);
  change(fields);
  // Two rows of four planes of two bytes, 16 equal bytes, which are coded as a single run.
  const Bytes lines(2u * 4u * 2u, 0x5A);
  return {testing::MakePcx(fields, testing::EncodePcxRuns(lines)), {}, std::nullopt};
}

// Shortens a file to its first `keep` bytes; `keep` must lie below the file's size, as resize
// would otherwise add zeros. `shown` holds the rows that were complete before the cut. The palette
// is expected to stay standard, because a load that runs out of data must not set the registers.
PcxFile Cut(PcxFile file, std::size_t keep, IndexRows shown) {
  file.bytes.resize(keep);
  file.shown = std::move(shown);
  file.palette = std::nullopt;
  return file;
}

class LoadPcxCases : public ::testing::TestWithParam<LoadCase> {};

// Loads the picture at (0, 0) with palette loading on, then checks the result code, the pixels
// inside the expected rows, the pixels around them and the registers. All of these are checked for
// failing loads too, so a case also fixes what a failure leaves on the surface.
TEST_P(LoadPcxCases, DrawsWhatTheFileHoldsAndReportsItsResult) {
  const LoadCase& c = GetParam();
  const PcxFile file = c.make();
  ScratchDir dir;
  const std::string path = dir.Write("pic.pcx", file.bytes);
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(platform::kEgaDriver, platform::kEgaHighMode));
  testing::FillSurface(surface, kSentinel);

  EXPECT_EQ(LoadPcx(surface, 0, 0, c.right, c.bottom, true, path), c.expectedResult);

  const int shownHeight = static_cast<int>(file.shown.size());
  // With no expected rows both sizes are 0 and the rectangle passed on below ends at (-1, -1), so
  // the whole surface counts as outside and must be untouched.
  const int shownWidth = file.shown.empty() ? 0 : static_cast<int>(file.shown[0].size());
  for (int y = 0; y < shownHeight; ++y) {
    for (int x = 0; x < shownWidth; ++x) {
      ASSERT_EQ(surface.ReadPixel(x, y),
                file.shown[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
          << "at (" << x << ", " << y << ")";
    }
  }
  EXPECT_TRUE(testing::UntouchedOutside(surface, 0, 0, shownWidth - 1, shownHeight - 1, kSentinel));
  // The loop covers sixteen registers for 256-colour files as well.
  for (unsigned i = 0; i < 16; ++i) {
    const platform::PaletteTriple expected =
        file.palette ? (*file.palette)[i] : platform::kStandardEgaColours[i];
    EXPECT_EQ(ReadPaletteEntry(surface, static_cast<std::uint16_t>(i)), expected)
        << "register " << i;
  }
}

constexpr std::uint16_t kEof = kResultStreamEndOfFile;

// A case without its own area uses the full 640 x 350 surface. With 82 bytes per plane line a row
// has 656 pixels, of which the last 16 fall off the right edge. The 13-pixel picture has rows of
// 16, and its three filler pixels must replace the sentinel with 0. The narrow area shows 100 x 10
// of a 640 x 30 picture.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadPcxCases,
    ::testing::Values(
        // Rows of 640 pixels on the 640 x 350 surface go as image blocks.
        LoadCase{"Planar640x350", [] { return Planar(640, 350, 80, 640, 350); }, 0},
        // BPL 82 gives 656 pixels per row: drawn as pixel rows of 640.
        LoadCase{"PlanarBpl82", [] { return Planar(656, 20, 82, 640, 20); }, 0},
        // Filler pixels from BPL are drawn too.
        LoadCase{"PlanarFillerPixels", [] { return Planar(13, 5, 2, 16, 5); }, 0},
        // A narrow area: rows are clipped, not written past it.
        LoadCase{"PlanarNarrowArea", [] { return Planar(640, 30, 80, 100, 10); }, 0, 99, 9},
        LoadCase{"PackedOddBpl",
                 [] {
                   // Five pixels of four bits need two and a half bytes; with 3 bytes per line
                   // there is a sixth pixel. It is filler, but it is drawn, so the expected rows
                   // are 6 wide.
                   const PcxFields fields = Fields(4, 1, 5, 3, 3);
                   const auto rows = testing::MakeRows(
                       6, 3, [](int x, int y) { return x < 5 ? (x + 6 * y) % 16 : 0; });
                   return PcxFile{
                       testing::MakePcx(
                           fields, testing::EncodePcxLines(testing::PcxScanLines(fields, rows), 3)),
                       rows, testing::LoadedTriples(HeaderPaletteRgb(fields))};
                 },
                 0},
        LoadCase{"Bytes256", [] { return Bytes256(333, 40, false, 333, 40); }, 0},
        LoadCase{"Bytes256RunsCrossLineEnds", [] { return Bytes256(100, 30, true, 100, 30); }, 0},
        // Only the rows the area holds are decoded; the palette is still found at
        // the end. The file holds no more rows than the area shows.
        LoadCase{"TallerThanTheArea",
                 [] {
                   // The data really holds 350 rows, and only the header claims more. A reader
                   // that went on to row 351 would decode the palette as pixels.
                   PcxFile file = Bytes256(64, 350, false, 64, 350);
                   // The bottom edge is at offset 10, after four single bytes and three 16-bit
                   // edges, low byte first: 0x018F is 399.
                   file.bytes[10] = 0x8F;  // bottom edge 399: 400 rows
                   file.bytes[11] = 0x01;
                   return file;
                 },
                 0},
        LoadCase{"WiderThanTheSurface256", [] { return Bytes256(700, 3, false, 640, 3); }, 0},
        // A 16-colour picture takes its palette from the header even at version 5.
        LoadCase{"Packed16Version5HeaderPalette",
                 [] {
                   // Both palettes are present and their first entries differ: the header gives
                   // 255, 250, 245, which loads as 63, 62, 61, while the one at the end starts
                   // with 0, 255, 0. The registers therefore tell which one was used.
                   PcxFields fields = Fields(4, 1, 4, 1, 2);
                   fields.version = 5;
                   const IndexRows rows{{1, 2, 3, 4}};
                   return PcxFile{
                       testing::MakePcx(fields,
                                        testing::EncodePcxRuns(testing::PcxScanLines(fields, rows)),
                                        testing::RampPalette768()),
                       rows, testing::LoadedTriples(HeaderPaletteRgb(fields))};
                 },
                 0},
        LoadCase{"CutInsideTheHeader", [] { return Cut(Planar(16, 2, 2, 0, 0), 60, {}); }, kEof},
        LoadCase{"CutInsideTheSecondScanLine",
                 [] {
                   PcxFile whole = Planar(640, 3, 80, 640, 3);
                   // Encoded line by line: keep line 0 and a part of line 1.
                   PcxFields fields = Fields(1, 4, 640, 3, 80);
                   const auto rows = testing::MakeRows(
                       640, 3, [](int x, int y) { return (x * 3 + y * 5 + x / 7) % 16; });
                   const Bytes lines = testing::PcxScanLines(fields, rows);
                   // A scan line is 4 planes of 80 bytes, 320 in all. Coding it alone gives the
                   // same bytes as in the file, since Planar's encoder starts afresh at each line.
                   const std::size_t line0 =
                       testing::EncodePcxRuns(Bytes(lines.begin(), lines.begin() + 320)).size();
                   IndexRows firstRow(whole.shown.begin(), whole.shown.begin() + 1);
                   return Cut(whole, 128 + line0 + 7, firstRow);
                 },
                 kEof},
        // A 256-colour file too short to hold its 768-byte palette: the rows are
        // drawn, the palette is loaded as zeros and the seek failure is reported.
        LoadCase{"PaletteCannotBeRead",
                 [] {
                   PcxFields fields = Fields(8, 1, 4, 2, 4);
                   const IndexRows rows{{1, 2, 3, 4}, {5, 6, 7, 8}};
                   // The eight pixel values are below 0xC0 and differ from their neighbours, so
                   // they take one byte each and the file is 128 + 8 = 136 bytes long. The palette
                   // is expected as sixteen zero entries and not as absent: the registers are set
                   // even though the result is an error.
                   PcxFile file{testing::MakePcx(fields, testing::EncodePcxRuns(
                                                             testing::PcxScanLines(fields, rows))),
                                rows, std::array<platform::PaletteTriple, 16>{}};
                   return file;
                 },
                 static_cast<std::uint16_t>(kResultStreamDosBase + platform::kDosInvalidAccess)},
        LoadCase{"TwoColours",
                 [] {
                   // Accepted files in this table have 1 bit in 4 planes, 4 bits in 1 plane or 8
                   // bits in 1 plane. This and the next cases try other pairs.
                   return Rejected([](PcxFields& s) {
                     s.bitsPerPixel = 1;
                     s.planes = 1;
                   });
                 },
                 kResultPcxNotAccepted},
        LoadCase{"FourColours",
                 [] {
                   return Rejected([](PcxFields& s) {
                     s.bitsPerPixel = 2;
                     s.planes = 1;
                   });
                 },
                 kResultPcxNotAccepted},
        LoadCase{"EightColours",
                 [] {
                   return Rejected([](PcxFields& s) {
                     s.bitsPerPixel = 1;
                     s.planes = 3;
                   });
                 },
                 kResultPcxNotAccepted},
        LoadCase{"TrueColour",
                 [] {
                   return Rejected([](PcxFields& s) {
                     s.bitsPerPixel = 8;
                     s.planes = 3;
                   });
                 },
                 kResultPcxNotAccepted},
        LoadCase{"FourPlanesOfTwoBits",
                 [] {
                   // Eight bits per pixel in total, as many as an accepted 8-bit picture in one
                   // plane, so the product of bits and planes alone does not decide.
                   return Rejected([](PcxFields& s) {
                     s.bitsPerPixel = 2;
                     s.planes = 4;
                   });
                 },
                 kResultPcxNotAccepted},
        LoadCase{"ManufacturerNot10",
                 [] { return Rejected([](PcxFields& s) { s.manufacturer = 5; }); },
                 kResultPcxNotAccepted},
        LoadCase{"NoBytesPerLine",
                 [] { return Rejected([](PcxFields& s) { s.bytesPerLine = 0; }); },
                 kResultPcxNotAccepted},
        LoadCase{"BottomAboveTop",
                 [] {
                   // These edges give a height of 4 - 5 + 1 = 0.
                   return Rejected([](PcxFields& s) {
                     s.top = 5;
                     s.bottom = 4;
                   });
                 },
                 kResultPcxNotAccepted},
        LoadCase{"RightLeftOfLeft",
                 [] {
                   // In 16 bits 3 - 100 + 1 wraps to 65440, which looks like a usable width, so
                   // the edges themselves have to be compared.
                   return Rejected([](PcxFields& s) {
                     s.left = 100;
                     s.right = 3;
                   });
                 },
                 kResultPcxNotAccepted},
        // The largest line the 16-bit fields allow, in a file that holds a few
        // bytes of it: the first line runs out of data.
        LoadCase{"HugeLineTinyFile",
                 [] { return Rejected([](PcxFields& s) { s.bytesPerLine = 65535; }); }, kEof},
        LoadCase{"HugeLine256TinyFile",
                 [] {
                   return Rejected([](PcxFields& s) {
                     s.bitsPerPixel = 8;
                     s.planes = 1;
                     s.bytesPerLine = 65535;
                     // One less than the largest edge: with 65535 the width would wrap to 0 and
                     // the case would no longer test a huge picture.
                     s.right = 65534;
                     s.bottom = 65534;
                   });
                 },
                 kEof}),
    [](const ::testing::TestParamInfo<LoadCase>& p) { return std::string(p.param.name); });

TEST(LoadPcx, MissingFileGivesTheStreamCode) {
  ScratchDir dir;
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(platform::kEgaDriver, platform::kEgaHighMode));
  // A file that cannot be opened is reported with the stream's code, the DOS error added to its
  // base, and not as a PCX that is not accepted.
  EXPECT_EQ(LoadPcx(surface, 0, 0, 639, 349, true, dir.PathOf("none.pcx")),
            kResultStreamDosBase + platform::kDosFileNotFound);
}

TEST(LoadPcx, WithoutPaletteLoadingThePaletteStays) {
  ScratchDir dir;
  const PcxFile file = Bytes256(16, 4, false, 16, 4);
  const std::string path = dir.Write("p.pcx", file.bytes);
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(platform::kEgaDriver, platform::kEgaHighMode));
  // Gives one register a colour that is not standard, so the test can tell a palette left alone
  // from one reset to the standard colours. Register 4 covers the opposite case.
  SetPaletteEntry(surface, 3, 1, 2, 3);
  EXPECT_EQ(LoadPcx(surface, 0, 0, 639, 349, false, path), 0);
  EXPECT_EQ(ReadPaletteEntry(surface, 3), (platform::PaletteTriple{1, 2, 3}));
  EXPECT_EQ(ReadPaletteEntry(surface, 4), platform::kStandardEgaColours[4]);
  EXPECT_EQ(surface.ReadPixel(1, 0), file.shown[0][1]);
}

TEST(LoadPcx, DrawsAtTheGivenCorner) {
  ScratchDir dir;
  const PcxFile file = Planar(16, 3, 2, 16, 3);
  const std::string path = dir.Write("p.pcx", file.bytes);
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(platform::kVgaDriver, platform::kVgaHighMode));
  testing::FillSurface(surface, kSentinel);
  // The area is given by its corners on the surface, not by a size. The picture covers x from 20
  // to 20 + 16 - 1 = 35 and y from 30 to 30 + 3 - 1 = 32.
  EXPECT_EQ(LoadPcx(surface, 20, 30, 639, 479, true, path), 0);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 16; ++x) {
      EXPECT_EQ(surface.ReadPixel(20 + x, 30 + y),
                file.shown[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
    }
  }
  EXPECT_TRUE(testing::UntouchedOutside(surface, 20, 30, 35, 32, kSentinel));
}

TEST(LoadPcx, ReadsAFileThatCannotBeWritten) {
  ScratchDir dir;
  const PcxFile file = Planar(16, 2, 2, 16, 2);
  const std::string path = dir.Write("ro.pcx", file.bytes);
  // Where the file stays writable the test would prove nothing, so it is skipped and not passed.
  if (!testing::MakeUnwritable(path)) GTEST_SKIP() << "cannot make a file unwritable here";
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(platform::kEgaDriver, platform::kEgaHighMode));
  // Both ways into the reader, this and ReadPcxHeader below, have to open the file without asking
  // for write access.
  EXPECT_EQ(LoadPcx(surface, 0, 0, 639, 349, true, path), 0);
  PcxHeader header;
  std::array<std::uint8_t, kPcxPaletteSize> palette{};
  EXPECT_TRUE(ReadPcxHeader(path, header, palette));
  EXPECT_EQ(PcxWidth(header), 16);
}

// ---- ReadPcxHeader ---------------------------------------------------------

TEST(ReadPcxHeader, PaletteFromTheEndOnlyForVersion5With8Bits) {
  ScratchDir dir;
  struct Case {
    std::uint8_t version;
    std::uint8_t bits;
    bool fromEnd;
  };
  // The first case meets both conditions; each of the others breaks one of them, so neither the
  // version nor the bit depth is enough alone.
  for (const Case c : {Case{5, 8, true}, Case{3, 8, false}, Case{5, 4, false}}) {
    PcxFields fields = Fields(c.bits, 1, 7, 3, 8);
    fields.version = c.version;
    const Bytes ramp = testing::RampPalette768();
    // All three files end with the ramp, including those that must ignore it, so a wrong choice
    // gives different bytes.
    const std::string path = dir.Write("h.pcx", testing::MakePcx(fields, Bytes(30, 1), ramp));
    PcxHeader header;
    std::array<std::uint8_t, kPcxPaletteSize> palette{};
    // Marks the bytes that the call does not write. A header palette has 48 bytes, so palette[48]
    // must keep the mark.
    palette.fill(0xEE);
    ASSERT_TRUE(ReadPcxHeader(path, header, palette));
    EXPECT_EQ(PcxWidth(header), 7);
    EXPECT_EQ(PcxHeight(header), 3);
    EXPECT_EQ(PcxColourCount(header), c.bits == 8 ? 256 : 16);
    if (c.fromEnd) {
      EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), palette.begin()));
    } else {
      EXPECT_TRUE(
          std::equal(fields.headerPalette.begin(), fields.headerPalette.end(), palette.begin()));
      EXPECT_EQ(palette[48], 0xEE);
    }
  }
}

// A file that cannot be opened leaves the header as it was. One that ends early fills only the
// bytes it has, so a caller has to look at the return value before using the fields.
TEST(ReadPcxHeader, ShortOrMissingFileReportsIncomplete) {
  ScratchDir dir;
  PcxHeader header;
  header.bytes.fill(0x77);
  std::array<std::uint8_t, kPcxPaletteSize> palette{};
  EXPECT_FALSE(ReadPcxHeader(dir.PathOf("none.pcx"), header, palette));
  EXPECT_EQ(header.bytes[0], 0x77);
  const std::string path = dir.Write("short.pcx", Bytes{10, 5, 1, 8});
  EXPECT_FALSE(ReadPcxHeader(path, header, palette));
  EXPECT_EQ(header.bytes[0], 10);
  EXPECT_EQ(header.bytes[3], 8);
  EXPECT_EQ(header.bytes[4], 0x77);  // what could not be read keeps what it held
}

struct ExtentCase {
  // Edges are inclusive, so an extent is right - left + 1, cut to 16 bits.
  std::uint16_t left, top, right, bottom, width, height;
};

class Extent : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(Extent, EdgesGiveSixteenBitWidthAndHeight) {
  PcxFields fields;
  fields.left = GetParam().left;
  fields.top = GetParam().top;
  fields.right = GetParam().right;
  fields.bottom = GetParam().bottom;
  // The header is filled straight from the built bytes; no file takes part in this test.
  PcxHeader header;
  const Bytes bytes = testing::PcxHeaderBytes(fields);
  std::copy(bytes.begin(), bytes.end(), header.bytes.begin());
  EXPECT_EQ(PcxWidth(header), GetParam().width);
  EXPECT_EQ(PcxHeight(header), GetParam().height);
}

// Edges 0 and 65535 give 65536, which wraps to 0, the same as edges 5 and 4. The last case goes
// past 32767 to show that edges and extents are unsigned.
INSTANTIATE_TEST_SUITE_P(Cases, Extent,
                         ::testing::Values(ExtentCase{0, 0, 639, 349, 640, 350},
                                           ExtentCase{10, 20, 10, 20, 1, 1},
                                           ExtentCase{0, 0, 65535, 65535, 0, 0},
                                           ExtentCase{5, 5, 4, 4, 0, 0},
                                           ExtentCase{0, 0, 32767, 40000, 32768, 40001}));

}  // namespace
}  // namespace mosslet::imaging
