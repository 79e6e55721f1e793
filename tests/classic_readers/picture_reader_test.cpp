/*
 * Writes small pictures to a scratch folder, lets ReadPicture draw them on a newly opened surface,
 * and checks the outcome it hands back. One table pins the result code with the reported width and
 * height, a second pairs the result code with the more exact reason, and a last group stretches
 * good files to 2 GiB. The builders ahead of each table make a well-formed file, and many cases
 * then change one header field, so that a failure points to a single cause. The surface has to be
 * open before ReadPicture runs, hence the ASSERT on OpenSurface in each test.
 */
#include "classic_readers/picture_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "classic_readers/picture_builders.h"
#include "classic_readers/test_support.h"
#include "platform/dos_file.h"
#include "results/result_codes.h"

namespace mosslet::imaging {
namespace {

using testing::Bytes;
using testing::ScratchDir;

// A 256-colour PCX of 4 x 2, with its palette at the end or, shorter than
// that palette, without it.
Bytes PcxOf4x2(bool palette) {
  // The edges are inclusive, so right 3 and bottom 1 with left and top at 0 give 4 x 2. Without
  // the palette the file is little more than the 128-byte header and eight pixel bytes, so a seek
  // back from the end for 768 palette bytes has nowhere to land.
  testing::PcxFields fields;
  fields.bitsPerPixel = 8;
  fields.right = 3;
  fields.bottom = 1;
  fields.bytesPerLine = 4;
  const Bytes lines = testing::PcxScanLines(fields, {{1, 2, 3, 4}, {5, 6, 7, 8}});
  return testing::MakePcx(fields, testing::EncodePcxRuns(lines),
                          palette ? testing::RampPalette768() : Bytes{});
}

Bytes SmallPcx() { return PcxOf4x2(true); }

// Width and height go only into the header fields; the rows handed over stay 3 x 2 whatever the
// arguments say. The pixels count up from 1 at (0, 0) to 6 at (2, 1).
Bytes SmallBmp(std::int32_t width = 3, std::int32_t height = 2) {
  testing::BmpFields fields;
  fields.bitsPerPixel = 8;
  fields.width = width;
  fields.height = height;
  return testing::MakeBmp(fields,
                          testing::MakeRows(3, 2, [](int x, int y) { return x + 3 * y + 1; }));
}

// The image keeps IcoImage's default height of 64, which counts bitmap and mask together, while
// the cases expect a reported height of 32. Colours repeat every 16 columns, so column 17 holds
// index 1.
Bytes SmallIco() {
  testing::IcoImage image;
  image.palette = testing::StandardIconPalette();
  image.pixels = testing::MakeRows(32, 32, [](int x, int) { return x % 16; });
  return testing::MakeIco({image});
}

// ---- What the run gets back ------------------------------------------------

struct OutcomeCase {
  const char* name;
  std::string fileName;
  // A function rather than bytes, so that a file is built when its case runs and not while the
  // table is being registered.
  std::function<Bytes()> content;
  std::uint16_t result;
  std::uint16_t width;
  std::uint16_t height;
};

class Outcome : public ::testing::TestWithParam<OutcomeCase> {};

// The extent is compared for refused pictures too: BmpNegativeWidth expects a refusal together
// with 8000h x 2, so the reader must fill in the header's extent before it gives up.
TEST_P(Outcome, ResultAndHeaderExtent) {
  const OutcomeCase& c = GetParam();
  ScratchDir dir;
  const std::string path = dir.Write(c.fileName, c.content());
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(platform::kEgaDriver, platform::kEgaHighMode));
  const PictureOutcome outcome = ReadPicture(surface, path);
  EXPECT_EQ(outcome.result, c.result);
  EXPECT_EQ(outcome.width, c.width);
  EXPECT_EQ(outcome.height, c.height);
}

// Overwrites four bytes, low byte first, in its own copy of the file: FFFF8000h at 18 becomes 00
// 80 FF FF. Nothing checks the range, so at + 3 must lie inside the bytes. In a BMP, offset 14
// holds the info header's size and offset 18 the width.
Bytes WithDword(Bytes bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t k = 0; k < 4; ++k) bytes[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
  return bytes;
}

// Expected widths are the header's value modulo 65536: 70000 - 65536 = 4464, and FFFF8000h leaves
// 8000h. SmallBmp is wrapped in lambdas because a std::function<Bytes()> cannot use its default
// arguments. The names become part of the test names, so they must be unique and free of dots and
// spaces.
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

// Covers what the outcome tables leave out, the pixels and the colour registers. Opposite corners
// of the picture hold 1 and 8, so a shifted picture or swapped rows would show: with the rows
// swapped, (0, 0) would read 5.
TEST(ReadPicture, DrawsAtTheCornerAndLoadsThePalette) {
  ScratchDir dir;
  const std::string path = dir.Write("p.pcx", SmallPcx());
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(platform::kVgaDriver, platform::kVgaLowMode));
  ASSERT_EQ(ReadPicture(surface, path).result, 0);
  EXPECT_EQ(surface.ReadPixel(0, 0), 1);
  EXPECT_EQ(surface.ReadPixel(3, 1), 8);
  EXPECT_EQ(surface.ColourRegister(5), (platform::PaletteTriple{1, 62, 8}));  // (5, 250, 35) / 4
}

// ---- Why a picture is refused ---------------------------------------------

// The run reports a refused picture by its reader's reason: each refusal of the
// classic readers names its own.
struct ReasonCase {
  const char* name;
  const char* fileName;
  std::function<Bytes()> content;
  // The result is the general code and the reason the exact one. They differ where one code covers
  // several refusals, as kResultBmpNotAccepted does, and are equal where the code already says
  // enough, as with kResultUnknownFormat.
  Result result;
  Result reason;
};

// The height is fixed at 2 because Bmp supplies exactly two rows. Callers change single fields of
// the returned value before building the file.
testing::BmpFields BmpOf(std::uint16_t bits, std::int32_t width = 4) {
  testing::BmpFields fields;
  fields.bitsPerPixel = bits;
  fields.width = width;
  fields.height = 2;
  return fields;
}

// A negative width is raised to 0 for the rows only; the header keeps it. MakeRows converts the
// width to an unsigned size, so -4 would otherwise ask for an enormous row.
Bytes Bmp(const testing::BmpFields& fields) {
  return testing::MakeBmp(
      fields, testing::MakeRows(std::max(fields.width, 0), 2, [](int x, int) { return x; }));
}

// The change runs after the defaults are set and so can override any of them; a lambda passed here
// must capture nothing, since it becomes a plain function pointer. The 64 zero bytes merely stand
// in for picture data, as the cases built with this are refused for their header.
Bytes Pcx(std::uint8_t bits, std::uint8_t planes, void (*change)(testing::PcxFields&) = nullptr) {
  testing::PcxFields fields;
  fields.bitsPerPixel = bits;
  fields.planes = planes;
  fields.right = 3;
  fields.bottom = 1;
  fields.bytesPerLine = 4;
  if (change != nullptr) change(fields);
  return testing::MakePcx(fields, Bytes(64, 0));
}

class Reason : public ::testing::TestWithParam<ReasonCase> {};

// The description is printed with a mismatch, so that a failing case shows the reason in words
// beside the bare code.
TEST_P(Reason, OutcomeNamesWhyThePictureWasRefused) {
  const ReasonCase& c = GetParam();
  ScratchDir dir;
  const std::string path = dir.Write(c.fileName, c.content());
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(platform::kEgaDriver, platform::kEgaHighMode));
  const PictureOutcome outcome = ReadPicture(surface, path);
  EXPECT_EQ(outcome.result, c.result);
  EXPECT_EQ(outcome.Reason(), c.reason) << DescribeResult(outcome.Reason());
}

// The first case is the control: an unchanged 8-bit BMP reads with kResultOk, so the 8-bit BMP
// cases below fail for the one field they alter. A width of 7FFFFFFFh asks for about 2 GiB in a
// row, far more than the file holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reason,
    ::testing::Values(
        ReasonCase{"Read", "a.bmp", [] { return Bmp(BmpOf(8)); }, kResultOk, kResultOk},
        // The stream's failed seek to the palette, taken as the file's end.
        ReasonCase{"Pcx256WithoutPalette", "a.pcx", [] { return PcxOf4x2(false); },
                   kResultStreamDosBase + platform::kDosInvalidAccess, kResultShortRead},
        ReasonCase{"BmpNotBm", "a.bmp",
                   [] {
                     // 24 bits would be refused by itself with kReasonBmp24Bit, so this case also
                     // pins the order: the signature is judged before the depth.
                     testing::BmpFields fields = BmpOf(24);
                     fields.signature[0] = 'X';
                     return Bmp(fields);
                   },
                   kResultBmpNotAccepted, kReasonBmpNoSignature},
        ReasonCase{"BmpCompressed", "a.bmp",
                   [] {
                     testing::BmpFields fields = BmpOf(8);
                     fields.compression = 2;
                     return Bmp(fields);
                   },
                   kResultBmpNotAccepted, kReasonBmpCompressed},
        ReasonCase{"Bmp1", "a.bmp", [] { return Bmp(BmpOf(1)); }, kResultBmpNotAccepted,
                   kReasonBmp1Bit},
        ReasonCase{"Bmp16", "a.bmp", [] { return Bmp(BmpOf(16)); }, kResultBmpNotAccepted,
                   kReasonBmp16Bit},
        ReasonCase{"Bmp24", "a.bmp", [] { return Bmp(BmpOf(24)); }, kResultBmpNotAccepted,
                   kReasonBmp24Bit},
        ReasonCase{"Bmp32", "a.bmp", [] { return Bmp(BmpOf(32)); }, kResultBmpNotAccepted,
                   kReasonBmp32Bit},
        ReasonCase{"Bmp2", "a.bmp", [] { return Bmp(BmpOf(2)); }, kResultBmpNotAccepted,
                   kReasonBmpOtherBits},
        ReasonCase{"BmpCoreHeader", "a.bmp",
                   [] {
                     testing::BmpFields fields = BmpOf(8);
                     fields.infoHeaderSize = 12;
                     return Bmp(fields);
                   },
                   kResultBmpNotAccepted, kReasonBmpShortInfoHeader},
        ReasonCase{"BmpNegativeWidth", "a.bmp", [] { return Bmp(BmpOf(8, -4)); },
                   kResultBmpNotAccepted, kReasonBmpNegativeWidth},
        ReasonCase{"BmpWideRow", "a.bmp", [] { return WithDword(Bmp(BmpOf(8)), 18, 0x7FFFFFFF); },
                   kResultBmpNotAccepted, kReasonBmpRowPastFile},
        ReasonCase{"BmpHugeInfoHeader", "a.bmp",
                   [] { return WithDword(Bmp(BmpOf(8)), 14, 0xFFFFFFF0); }, kResultBmpNotAccepted,
                   kReasonBmpPalettePastFile},
        ReasonCase{"BmpCut", "a.bmp",
                   [] {
                     // The signature is right but the file ends inside the header, so the short
                     // read is both result and reason.
                     return Bytes{'B', 'M', 0, 0};
                   },
                   kResultShortRead, kResultShortRead},
        ReasonCase{"Pcx2", "a.pcx", [] { return Pcx(1, 1); }, kResultPcxNotAccepted,
                   kReasonPcx2Colours},
        ReasonCase{"Pcx4", "a.pcx", [] { return Pcx(2, 1); }, kResultPcxNotAccepted,
                   kReasonPcx4Colours},
        ReasonCase{"Pcx8", "a.pcx", [] { return Pcx(1, 3); }, kResultPcxNotAccepted,
                   kReasonPcx8Colours},
        ReasonCase{"PcxOddLayout", "a.pcx", [] { return Pcx(8, 3); }, kResultPcxNotAccepted,
                   kReasonPcxOtherLayout},
        ReasonCase{"PcxManufacturer", "a.pcx",
                   [] { return Pcx(8, 1, [](testing::PcxFields& f) { f.manufacturer = 11; }); },
                   kResultPcxNotAccepted, kReasonPcxNotManufacturer10},
        ReasonCase{"PcxNoBytesPerLine", "a.pcx",
                   [] { return Pcx(8, 1, [](testing::PcxFields& f) { f.bytesPerLine = 0; }); },
                   kResultPcxNotAccepted, kReasonPcxNoBytesPerLine},
        ReasonCase{"PcxEdges", "a.pcx",
                   [] {
                     // Taken as a width these edges would give 1 - 5 + 1 = -3.
                     return Pcx(8, 1, [](testing::PcxFields& f) {
                       f.left = 5;
                       f.right = 1;
                     });
                   },
                   kResultPcxNotAccepted, kReasonPcxEdgesOutOfOrder},
        ReasonCase{"PcxCut", "a.pcx",
                   [] {
                     // The PCX side reports the end of its stream here, where the BMP cut short
                     // above gives kResultShortRead; the two codes are not interchangeable.
                     return Bytes{10, 5};
                   },
                   kResultStreamEndOfFile, kResultStreamEndOfFile},
        ReasonCase{"Unknown", "a.dat",
                   [] {
                     return Bytes{1, 2, 3};
                   },
                   kResultUnknownFormat, kResultUnknownFormat}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// A file of 2 GiB or more passes the readers' 32-bit file positions: its
// reason is its size, not the invalid access that the DOS calls return.
class HugeFile : public ::testing::TestWithParam<const char*> {};

TEST_P(HugeFile, IsRefusedAsTooLarge) {
  ScratchDir dir;
  // A std::string, so that the comparisons below look at the text and not at pointers.
  const std::string name = GetParam();
  const std::string path = dir.Write(name, name == "a.bmp"   ? SmallBmp()
                                           : name == "a.ico" ? SmallIco()
                                                             : SmallPcx());
  std::error_code error;
  // 2^31 is 2147483648, one more than a signed 32-bit position can hold. The shift is done in
  // uintmax_t because it would not fit an int. The added length reads as zeros and takes little
  // disk space where sparse files are supported; elsewhere the resize may fail, and the test is
  // skipped.
  std::filesystem::resize_file(path, std::uintmax_t{1} << 31, error);
  if (error) GTEST_SKIP() << "no sparse file of 2 GiB here: " << error.message();
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(platform::kEgaDriver, platform::kEgaHighMode));
  const PictureOutcome outcome = ReadPicture(surface, path);
  // The result code itself is left open; only the reason has to be the same for all three readers.
  EXPECT_NE(outcome.result, kResultOk);
  EXPECT_EQ(outcome.Reason(), kModernTooLarge) << DescribeResult(outcome.Reason());
}

INSTANTIATE_TEST_SUITE_P(Readers, HugeFile, ::testing::Values("a.pcx", "a.bmp", "a.ico"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                           // Drops the leading "a.", since a dot is not allowed in a test name:
                           // "a.pcx" becomes "pcx".
                           return std::string(p.param).substr(2);
                         });

}  // namespace
}  // namespace mosslet::imaging
