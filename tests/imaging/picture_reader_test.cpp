/*
 * Checks how a picture file is matched to a reader and what comes back from reading it. Small
 * builders make a PCX, a BMP and an ICO in memory, and a scratch folder turns them into files
 * whose names and contents can be made to disagree. One table asks DetectPictureFormat alone; the
 * other opens a surface, runs ReadPicture on it and compares the result code and the header's
 * extent. The remaining tests look at the pixels and palette that reach the surface, and at the
 * texts for the result codes.
 */
#include "imaging/picture_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "imaging/picture_builders.h"
#include "imaging/result_codes.h"
#include "imaging/test_support.h"

namespace mosslet::imaging {
namespace {

using testing::Bytes;
using testing::ScratchDir;

// Right and bottom are inclusive, so 3 and 1 make 4 x 2 pixels. The values run on from row to row,
// so a pixel tells its place: (0, 0) holds 1 and (3, 1) holds 8.
Bytes SmallPcx() {
  testing::PcxFields fields;
  fields.bitsPerPixel = 8;
  fields.right = 3;
  fields.bottom = 1;
  fields.bytesPerLine = 4;
  const Bytes lines = testing::PcxScanLines(fields, {{1, 2, 3, 4}, {5, 6, 7, 8}});
  return testing::MakePcx(fields, testing::EncodePcxRuns(lines), testing::RampPalette768());
}

// The arguments reach only the header fields; the rows stay 3 x 2 with the values 1 to 6. A case
// can thus claim a width of 70000 without supplying that many pixels.
Bytes SmallBmp(std::int32_t width = 3, std::int32_t height = 2) {
  testing::BmpFields fields;
  fields.bitsPerPixel = 8;
  fields.width = width;
  fields.height = height;
  return testing::MakeBmp(fields,
                          testing::MakeRows(3, 2, [](int x, int y) { return x + 3 * y + 1; }));
}

Bytes SmallIco() {
  testing::IcoImage image;
  image.palette = testing::StandardIconPalette();
  image.pixels = testing::MakeRows(32, 32, [](int x, int) { return x % 16; });
  return testing::MakeIco({image});
}

// ---- Which reader ----------------------------------------------------------

struct DetectCase {
  const char* name;
  std::string fileName;
  Bytes content;  // written unless the case is about a missing file
  // False leaves the file out, so the detector gets a path that leads nowhere.
  bool write = true;
  PictureFormat expected = PictureFormat::kUnknown;
};

class Detect : public ::testing::TestWithParam<DetectCase> {};

TEST_P(Detect, ByNameFirstThenByContent) {
  const DetectCase& c = GetParam();
  ScratchDir dir;
  const std::string path = c.write ? dir.Write(c.fileName, c.content) : dir.PathOf(c.fileName);
  EXPECT_EQ(DetectPictureFormat(path), c.expected);
}

// The order of the tests decides, not the place in the name: "pic.ico.pcx" is PCX although ".ico"
// stands first and the content is an icon. Empty files with a known name show that the name alone
// is enough. "PCXBMP" has no dot, so its content is asked. The cursor differs from an icon in its
// type word, 2 instead of 1, and a lone 'B' is half of the "BM" signature.
INSTANTIATE_TEST_SUITE_P(
    Cases, Detect,
    ::testing::Values(
        // ".BMP" is tested first and found anywhere in the upper-cased name.
        DetectCase{"BmpBeforePcx", "PIC.BMP.PCX", SmallPcx(), true, PictureFormat::kBmp},
        DetectCase{"PcxBeforeIco", "pic.ico.pcx", SmallIco(), true, PictureFormat::kPcx},
        DetectCase{"LowerCase", "pic.pcx", {}, true, PictureFormat::kPcx},
        DetectCase{"MixedCase", "Pic.Ico", {}, true, PictureFormat::kIco},
        DetectCase{"InsideAName", "x.icons", {}, true, PictureFormat::kIco},
        DetectCase{"NameWinsOverContent", "pic.bmp", SmallPcx(), true, PictureFormat::kBmp},
        DetectCase{"NoDotNoName", "PCXBMP", SmallIco(), true, PictureFormat::kIco},
        // Without a known name the first bytes decide.
        DetectCase{"ContentBmp", "picture", SmallBmp(), true, PictureFormat::kBmp},
        DetectCase{"ContentPcx", "picture.dat", SmallPcx(), true, PictureFormat::kPcx},
        DetectCase{"ContentIco", "picture", SmallIco(), true, PictureFormat::kIco},
        DetectCase{"CursorIsNoIcon", "picture", {0, 0, 2, 0, 1, 0}, true, PictureFormat::kUnknown},
        DetectCase{"PngIsNone",
                   "picture",
                   {0x89, 'P', 'N', 'G', 13, 10, 26, 10},
                   true,
                   PictureFormat::kUnknown},
        DetectCase{"JustB", "picture", {'B'}, true, PictureFormat::kUnknown},
        DetectCase{"Empty", "picture", {}, true, PictureFormat::kUnknown},
        DetectCase{"Missing", "picture", {}, false, PictureFormat::kUnknown}),
    [](const ::testing::TestParamInfo<DetectCase>& p) { return std::string(p.param.name); });

// ---- What the run gets back ------------------------------------------------

struct OutcomeCase {
  const char* name;
  std::string fileName;
  // A callable, so that each picture is built inside its own test. SmallBmp needs a lambda even
  // without arguments, because default arguments are not part of a function's type.
  std::function<Bytes()> content;
  std::uint16_t result;
  // The extent as the header states it, in 16 bits. It is checked for refused pictures too: the
  // BMP of negative width still reports 0x8000 x 2.
  std::uint16_t width;
  std::uint16_t height;
};

class Outcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(Outcome, ResultAndHeaderExtent) {
  const OutcomeCase& c = GetParam();
  ScratchDir dir;
  const std::string path = dir.Write(c.fileName, c.content());
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(platform::kEgaDriver, platform::kEgaHighMode));
  const PictureReadOutcome outcome = ReadPicture(surface, path);
  EXPECT_EQ(outcome.result, c.result);
  EXPECT_EQ(outcome.width, c.width);
  EXPECT_EQ(outcome.height, c.height);
}

// Overwrites four bytes of a finished file, low byte first; at + 4 must not pass its end.
// 0xFFFF8000 at 18, the BMP width, is stored as 00 80 FF FF: -32768 as a signed number, 0x8000 in
// its low 16 bits.
Bytes WithDword(Bytes bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t k = 0; k < 4; ++k) bytes[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
  return bytes;
}

// A width of 70000 comes back as 70000 - 65536 = 4464 and is still a success, while a negative
// width is refused. "notes.txt" matches neither by name nor by its first bytes, so it ends with
// the unknown-format code and no extent.
INSTANTIATE_TEST_SUITE_P(
    Cases, Outcome,
    ::testing::Values(
        OutcomeCase{"Pcx", "a.pcx", SmallPcx, 0, 4, 2},
        OutcomeCase{"Bmp", "a.bmp", [] { return SmallBmp(); }, 0, 3, 2},
        // A negative height is a top-down picture: its magnitude is the height.
        OutcomeCase{"BmpTopDown", "a.bmp", [] { return SmallBmp(3, -2); }, 0, 3, 2},
        // Only the low 16 bits of the fields travel; the run clamps them.
        OutcomeCase{"BmpWideField", "a.bmp", [] { return SmallBmp(70000, 2); }, 0, 4464, 2},
        OutcomeCase{"BmpNegativeWidth", "a.bmp",
                    [] { return WithDword(SmallBmp(), 18, 0xFFFF8000u); }, kResultBmpNotAccepted,
                    0x8000, 2},
        OutcomeCase{"Ico", "a.ico", SmallIco, 0, 32, 32},
        OutcomeCase{"IcoByContent", "icon", SmallIco, 0, 32, 32},
        OutcomeCase{"PcxByContent", "pic", SmallPcx, 0, 4, 2},
        // The name decides: a PCX named .BMP goes to the BMP reader.
        OutcomeCase{"PcxNamedBmp", "PIC.BMP.PCX", SmallPcx, kResultBmpNotAccepted, 0x0000, 0x0000},
        // A PCX header that cannot be read in full gives no extent.
        OutcomeCase{"PcxCutHeader", "a.pcx", [] { return Bytes{10, 5, 1, 8, 0, 0}; },
                    kResultStreamEndOfFile, 0, 0},
        OutcomeCase{"Unknown", "notes.txt",
                    [] {
                      return Bytes{'h', 'e', 'l', 'l', 'o'};
                    },
                    kResultUnknownFormat, 0, 0}),
    [](const ::testing::TestParamInfo<OutcomeCase>& p) { return std::string(p.param.name); });

TEST(ReadPicture, DrawsAtTheCornerAndLoadsThePalette) {
  ScratchDir dir;
  const std::string path = dir.Write("p.pcx", SmallPcx());
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(platform::kVgaDriver, platform::kVgaLowMode));
  ASSERT_EQ(ReadPicture(surface, path).result, 0);
  EXPECT_EQ(surface.ReadPixel(0, 0), 1);
  EXPECT_EQ(surface.ReadPixel(3, 1), 8);
  // VGA colour registers hold 6 bits per channel, so the file's 8-bit values are divided by 4 and
  // the remainder dropped: 250 / 4 gives 62 and 35 / 4 gives 8.
  EXPECT_EQ(surface.ColourRegister(5), (platform::PaletteTriple{1, 62, 8}));  // (5, 250, 35) / 4
}

// ---- Result texts ----------------------------------------------------------

TEST(DescribeResult, EveryNamedCodeHasItsOwnText) {
  const std::uint16_t codes[] = {kResultOk,
                                 kResultNoMemory,
                                 kResultShortRead,
                                 kResultFileNotOpen,
                                 kResultBmpNotAccepted,
                                 kResultPcxNotAccepted,
                                 kResultIcoNotAccepted,
                                 kResultUnknownFormat,
                                 kResultBadBufferSize,
                                 kResultStreamEndOfFile,
                                 kResultStreamShortWrite,
                                 static_cast<std::uint16_t>(kResultStreamDosBase + 2)};
  std::set<std::string> texts;
  for (const std::uint16_t code : codes) {
    const std::string text = DescribeResult(code);
    EXPECT_FALSE(text.empty()) << code;
    // The set refuses a text it already holds, so a second code with the same wording fails here.
    EXPECT_TRUE(texts.insert(text).second) << "same text for " << code << ": " << text;
  }
  // DOS error 2 is "file not found" and 5 is "access denied". A code without a meaning of its own,
  // such as 60000, must at least show its number.
  EXPECT_NE(DescribeResult(10002).find("file not found"), std::string::npos);
  EXPECT_NE(DescribeResult(5).find("access denied"), std::string::npos);
  EXPECT_NE(DescribeResult(60000).find("60000"), std::string::npos);
}

}  // namespace
}  // namespace mosslet::imaging
