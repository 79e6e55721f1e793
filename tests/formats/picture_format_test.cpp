/*
 * Checks how a picture's format is recognised: the reader a path gets, what a run of first bytes
 * says, and what a file of those bytes says. Two parameterised suites share a fixture that gives
 * each test its own temporary folder, so cases can reuse the name "picture" without meeting each
 * other's files. The reader suite lets a known extension outrank content. The head suite asks the
 * same bytes for both a loose and a certain answer, first in memory and then from disk.
 */
#include "formats/picture_format.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"

namespace mosslet::formats {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The first four bytes carry the certain PCX answer: changing the second, third or fourth in the
// table below leaves a file the reader still takes but that is no longer certain.
const Bytes kPcxHead = {10, 5, 1, 8, 0, 0, 0, 0, 3, 0, 1, 0};
const Bytes kBmpHead = {'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0, 0x36, 0};
// The third byte is 1 for an icon and 2 for the cursor below; the table expects no format when it
// is 3.
const Bytes kIcoHead = {0, 0, 1, 0, 1, 0, 32, 32, 16, 0, 0, 0};
const Bytes kCursorHead = {0, 0, 2, 0, 1, 0, 32, 32, 0, 0, 4, 0};
// Eight signature bytes, then the start of the first chunk. The signature alone is enough, as the
// png_exactly_signature row shows.
const Bytes kPngHead = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};

// Google Test builds a new fixture object for each test, so the folder exists before the body runs
// and is removed with its contents afterwards, even when an assertion has failed.
class ScratchFolder : public ::testing::Test {
 protected:
  ScratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "mosslet-formats-XXXXXX").string();
    // mkdtemp rewrites the X's in place, so pattern holds the real folder name only once the call
    // has succeeded.
    if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
  }
  ~ScratchFolder() override { std::filesystem::remove_all(folder_); }
  std::string Write(const std::string& name, const Bytes& bytes) const {
    const std::filesystem::path path = folder_ / name;
    // Building the string from a range keeps zero bytes, which the BMP, icon and cursor heads
    // contain.
    testing::WriteAll(path, std::string(bytes.begin(), bytes.end()));
    return path.string();
  }
  // Gives a path without creating the file, which is what the Missing case needs.
  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

 private:
  std::filesystem::path folder_;
};

// ---- The reader a file gets: by its name, else by its first bytes ----------

struct ReaderCase {
  const char* name;
  std::string fileName;
  Bytes content;
  // False leaves no file at all; empty content with true makes a file of zero bytes.
  bool write;
  PictureFormat expected;
};

// WithParamInterface adds GetParam without a second ::testing::Test base, which TestWithParam
// would bring in beside the one from ScratchFolder.
class ReaderChoice : public ScratchFolder, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(ReaderChoice, ByNameFirstThenByContent) {
  const ReaderCase& c = GetParam();
  const std::string path = c.write ? Write(c.fileName, c.content) : PathOf(c.fileName);
  EXPECT_EQ(ReaderFormat(path), c.expected);
}

// Where name and content disagree, the expected value shows which one decided: pic.bmp stays BMP
// over PCX bytes, while PCXBMP has no dot before its letters, so its icon bytes decide.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderChoice,
    ::testing::Values(
        // ".BMP" is tested first and found anywhere in the upper-cased name.
        ReaderCase{"BmpBeforePcx", "PIC.BMP.PCX", kPcxHead, true, PictureFormat::kBmp},
        ReaderCase{"PcxBeforeIco", "pic.ico.pcx", kIcoHead, true, PictureFormat::kPcx},
        ReaderCase{"LowerCase", "pic.pcx", {}, true, PictureFormat::kPcx},
        ReaderCase{"MixedCase", "Pic.Ico", {}, true, PictureFormat::kIco},
        ReaderCase{"InsideAName", "x.icons", {}, true, PictureFormat::kIco},
        ReaderCase{"NameWinsOverContent", "pic.bmp", kPcxHead, true, PictureFormat::kBmp},
        ReaderCase{"NameWinsOverACursor", "pic.ico", kCursorHead, true, PictureFormat::kIco},
        ReaderCase{"NoDotNoName", "PCXBMP", kIcoHead, true, PictureFormat::kIco},
        // Without a known name the first bytes decide.
        ReaderCase{"ContentBmp", "picture", kBmpHead, true, PictureFormat::kBmp},
        ReaderCase{"ContentPcx", "picture.dat", kPcxHead, true, PictureFormat::kPcx},
        ReaderCase{"ContentIco", "picture", kIcoHead, true, PictureFormat::kIco},
        ReaderCase{"ContentCursor", "b.cur", kCursorHead, true, PictureFormat::kCursor},
        ReaderCase{"ContentPng", "picture", kPngHead, true, PictureFormat::kPng},
        ReaderCase{"JustB", "picture", {'B'}, true, PictureFormat::kUnknown},
        ReaderCase{"Empty", "picture", {}, true, PictureFormat::kUnknown},
        ReaderCase{"Missing", "picture", {}, false, PictureFormat::kUnknown}),
    [](const ::testing::TestParamInfo<ReaderCase>& p) { return std::string(p.param.name); });

// ---- The first bytes --------------------------------------------------------

struct HeadCase {
  const char* name;
  Bytes head;
  PictureFormat reader;   // FormatOfHead
  // Equals reader except in PCX rows whose header is cut or implausible; there it is kNone.
  PictureFormat certain;  // CertainFormatOfHead
};

class Heads : public ScratchFolder, public ::testing::WithParamInterface<HeadCase> {};

TEST_P(Heads, ReaderAndCertainFormats) {
  const HeadCase& c = GetParam();
  EXPECT_EQ(FormatOfHead(c.head), c.reader);
  EXPECT_EQ(CertainFormatOfHead(c.head), c.certain);
  // A file of those bytes says the same.
  const std::string path = Write("picture", c.head);
  EXPECT_EQ(FormatOfContent(path), c.reader);
  EXPECT_EQ(FormatOfContent(path, Certainty::kCertain), c.certain);
}

constexpr PictureFormat kNone = PictureFormat::kUnknown;

// Near misses sit beside the matches to fix how many bytes each format needs: seven of the eight
// PNG bytes are not enough, nor is a RIFF head that stops one byte short of WEBP, while four bytes
// do for a cursor. The mangled PNG has lost the carriage return before its line feed, as a
// text-mode transfer would do.
INSTANTIATE_TEST_SUITE_P(
    Table, Heads,
    ::testing::Values(
        HeadCase{"png", kPngHead, PictureFormat::kPng, PictureFormat::kPng},
        HeadCase{"png_exactly_signature",
                 {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A},
                 PictureFormat::kPng,
                 PictureFormat::kPng},
        HeadCase{"png_cut_signature", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A}, kNone, kNone},
        HeadCase{"png_text_mode_mangled", {0x89, 'P', 'N', 'G', 0x0A, 0x1A, 0x0A, 0}, kNone, kNone},
        HeadCase{"gif87", {'G', 'I', 'F', '8', '7', 'a'}, PictureFormat::kGif, PictureFormat::kGif},
        HeadCase{"gif89",
                 {'G', 'I', 'F', '8', '9', 'a', 1, 0},
                 PictureFormat::kGif,
                 PictureFormat::kGif},
        HeadCase{"gif_other_version", {'G', 'I', 'F', '8', '8', 'a'}, kNone, kNone},
        HeadCase{"jpeg", {0xFF, 0xD8, 0xFF, 0xE0}, PictureFormat::kJpeg, PictureFormat::kJpeg},
        HeadCase{"jpeg_no_marker", {0xFF, 0xD8, 0x00, 0xE0}, kNone, kNone},
        HeadCase{"webp",
                 {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'},
                 PictureFormat::kWebp,
                 PictureFormat::kWebp},
        HeadCase{
            "riff_cut_before_webp", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B'}, kNone, kNone},
        HeadCase{"riff_wave", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, kNone, kNone},
        HeadCase{"tiff_intel", {'I', 'I', 42, 0}, PictureFormat::kTiff, PictureFormat::kTiff},
        HeadCase{"tiff_motorola", {'M', 'M', 0, 42}, PictureFormat::kTiff, PictureFormat::kTiff},
        HeadCase{"bigtiff_intel", {'I', 'I', 43, 0}, PictureFormat::kTiff, PictureFormat::kTiff},
        HeadCase{"bigtiff_motorola", {'M', 'M', 0, 43}, PictureFormat::kTiff, PictureFormat::kTiff},
        HeadCase{"bmp", kBmpHead, PictureFormat::kBmp, PictureFormat::kBmp},
        HeadCase{"pcx", kPcxHead, PictureFormat::kPcx, PictureFormat::kPcx},
        // The PCX reader takes any file that starts with 10; only a plausible
        // header is certain.
        HeadCase{"text_after_a_line_feed", {'\n', 'h', 'i', '\n'}, PictureFormat::kPcx, kNone},
        HeadCase{"pcx_version_6", {10, 6, 1, 8}, PictureFormat::kPcx, kNone},
        HeadCase{"pcx_encoding_2", {10, 5, 2, 8}, PictureFormat::kPcx, kNone},
        HeadCase{"pcx_3_bits", {10, 5, 1, 3}, PictureFormat::kPcx, kNone},
        HeadCase{"pcx_cut_header", {10, 5, 1}, PictureFormat::kPcx, kNone},
        HeadCase{"icon", kIcoHead, PictureFormat::kIco, PictureFormat::kIco},
        HeadCase{"icon_cut_header", {0, 0, 1}, kNone, kNone},
        HeadCase{"cursor", kCursorHead, PictureFormat::kCursor, PictureFormat::kCursor},
        HeadCase{
            "cursor_header_only", {0, 0, 2, 0}, PictureFormat::kCursor, PictureFormat::kCursor},
        HeadCase{"icon_type_3", {0, 0, 3, 0}, kNone, kNone},
        HeadCase{"text", {'h', 'e', 'l', 'l', 'o'}, kNone, kNone},
        HeadCase{"empty", {}, kNone, kNone}),
    [](const ::testing::TestParamInfo<HeadCase>& param) { return std::string(param.param.name); });

TEST(FormatOfContent, MissingFileIsUnknown) {
  // The .png ending must not help: only content counts here, and there is none to read.
  EXPECT_EQ(FormatOfContent("/nonexistent/mosslet/picture.png"), PictureFormat::kUnknown);
}

}  // namespace
}  // namespace mosslet::formats
