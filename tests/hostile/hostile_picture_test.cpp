// Pictures whose header fields stand at their extremes, each run through the
// real converter with an existing output beside it. Every run must end with a
// documented message and exit code, within a few megabytes, and a failed run
// must leave the existing output exactly as it was.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "hostile_pictures.h"
#include "run_checks.h"

namespace mosslet::hostile {
namespace {

using Patch = std::function<void(FileBytes&)>;

// One row of the table: a valid picture, the change that spoils it and the result the converter
// must give. The picture is held as a builder and not as bytes, so each test makes a fresh one and
// patches that.
struct HostileCase {
  // Goes to GoogleTest unchanged as the test's name, so it must be unique and hold only ASCII
  // letters, digits and underscores.
  std::string name;
  std::function<FileBytes()> base;
  // Appended to the input's file name, dot included. It may be empty, as in bare_empty, where the
  // input is named just "picture".
  std::string extension;
  Patch patch;
  // Holds for the runs with the default switches and with /M3 /PAL /S4. The /MAP run ignores it
  // and accepts either result.
  Outcome expected;
};

// Cases show by name in test reports.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

// 16 pixels take 2 bytes in each of 4 planes, so the 4 rows unpack to 4 * 4 * 2 = 32 bytes. Header
// fields that ask for more than that outrun the data.
FileBytes Planar() { return MakePlanarPcx(16, 4); }
FileBytes Pcx256() { return MakePcx256(8, 6); }
FileBytes Bmp4() { return MakeBmp(4, 8, 4); }
// A width of 7 is not a multiple of 4, so each row ends in one byte of padding. The file is 1078 +
// 3 * 8 = 1102 bytes long.
FileBytes Bmp8() { return MakeBmp(8, 7, 3); }
FileBytes Icon() { return MakeIcon(); }

// The patch makers capture by value, because the returned function runs after their arguments are
// gone.
Patch U8(std::size_t at, std::uint8_t value) {
  return [=](FileBytes& bytes) { PutU8(bytes, at, value); };
}
Patch U16(std::size_t at, std::uint16_t value) {
  return [=](FileBytes& bytes) { PutU16(bytes, at, value); };
}
Patch U32(std::size_t at, std::uint32_t value) {
  return [=](FileBytes& bytes) { PutU32(bytes, at, value); };
}
// The cast keeps the two's complement bits: -1 is written as 0xFFFFFFFF and kIntMin as 0x80000000.
Patch S32(std::size_t at, std::int32_t value) { return U32(at, static_cast<std::uint32_t>(value)); }
// Copies both patches into the new one, since the callers pass temporaries. The second runs last
// and wins where both write the same byte. Calls nest for more than two changes, as in
// pcx_edges_all_reversed.
Patch Both(const Patch& first, const Patch& second) {
  return [=](FileBytes& bytes) {
    first(bytes);
    second(bytes);
  };
}
// Drops everything from size on. A size above the picture's length would add zero bytes instead,
// so the table uses only sizes below it.
Patch CutTo(std::size_t size) {
  return [=](FileBytes& bytes) { bytes.resize(size); };
}
// Returns a callable that does nothing rather than an empty std::function: the tests call the
// patch without a check, and an empty one would throw std::bad_function_call.
Patch None() {
  return [](FileBytes&) {};
}

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
// Has no positive counterpart in 32 bits, so code that negates a height of this value as an int32
// overflows.
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

// Builds the table that the test suite is made from. kSuccess and kReadError fix how a run must
// end. kEither leaves that open, but CheckHostileRun still tests the messages, the memory and the
// output file.
std::vector<HostileCase> Cases() {
  using enum Outcome;
  // Some numbers follow from the base pictures. pcx_width_32768 sets the right edge to 0x7FFF,
  // which with a left edge of 0 makes 32767 - 0 + 1 columns. bmp4_pixels_at_end points at 54
  // header bytes + 64 palette bytes + 4 rows of 4 bytes = 134, the length of the Bmp4 file, so no
  // pixel byte follows. CutTo(127) and CutTo(53) stop one byte short of a whole PCX or BMP header,
  // while 128 and 54 keep the header and nothing after it.
  std::vector<HostileCase> cases = {
      // PCX. The bases themselves are valid pictures.
      {"pcx_planar_valid", Planar, ".pcx", None(), kSuccess},
      {"pcx_256_valid", Pcx256, ".pcx", None(), kSuccess},
      {"pcx_left_after_right", Planar, ".pcx", Both(U16(pcx::kLeft, 15), U16(pcx::kRight, 0)),
       kEither},
      // Rows counted from reversed edges wrap round to more than the file holds.
      {"pcx_top_after_bottom", Planar, ".pcx", Both(U16(pcx::kTop, 3), U16(pcx::kBottom, 0)),
       kReadError},
      {"pcx_edges_all_reversed", Planar, ".pcx",
       Both(Both(U16(pcx::kLeft, 15), U16(pcx::kRight, 0)),
            Both(U16(pcx::kTop, 3), U16(pcx::kBottom, 0))),
       kReadError},
      {"pcx_edges_widest", Planar, ".pcx",
       Both(U16(pcx::kRight, 0xFFFF), U16(pcx::kBottom, 0xFFFF)), kEither},
      {"pcx_edges_at_top", Planar, ".pcx", Both(U16(pcx::kTop, 0xFFFF), U16(pcx::kBottom, 0xFFFF)),
       kEither},
      {"pcx_width_32768", Planar, ".pcx", U16(pcx::kRight, 0x7FFF), kEither},
      {"pcx_bpl_0", Planar, ".pcx", U16(pcx::kBytesPerLine, 0), kEither},
      {"pcx_bpl_1", Planar, ".pcx", U16(pcx::kBytesPerLine, 1), kEither},
      {"pcx_bpl_65535", Planar, ".pcx", U16(pcx::kBytesPerLine, 0xFFFF), kReadError},
      {"pcx_256_bpl_0", Pcx256, ".pcx", U16(pcx::kBytesPerLine, 0), kEither},
      {"pcx_256_bpl_1", Pcx256, ".pcx", U16(pcx::kBytesPerLine, 1), kEither},
      {"pcx_256_bpl_65535", Pcx256, ".pcx", U16(pcx::kBytesPerLine, 0xFFFF), kReadError},
      {"pcx_bits_0", Planar, ".pcx", U8(pcx::kBitsPerPixel, 0), kReadError},
      {"pcx_bits_3", Planar, ".pcx", U8(pcx::kBitsPerPixel, 3), kReadError},
      {"pcx_bits_255", Pcx256, ".pcx", U8(pcx::kBitsPerPixel, 255), kReadError},
      {"pcx_planes_0", Planar, ".pcx", U8(pcx::kPlanes, 0), kReadError},
      {"pcx_planes_3", Planar, ".pcx", U8(pcx::kPlanes, 3), kReadError},
      {"pcx_planes_255", Planar, ".pcx", U8(pcx::kPlanes, 255), kReadError},
      {"pcx_256_planes_0", Pcx256, ".pcx", U8(pcx::kPlanes, 0), kReadError},
      {"pcx_manufacturer_0", Planar, ".pcx", U8(pcx::kManufacturer, 0), kReadError},
      {"pcx_header_only", Planar, ".pcx", CutTo(128), kReadError},
      {"pcx_256_header_only", Pcx256, ".pcx", CutTo(128), kReadError},
      {"pcx_shorter_than_header", Planar, ".pcx", CutTo(127), kReadError},
      {"pcx_empty_file", Planar, ".pcx", CutTo(0), kReadError},

      // BMP.
      {"bmp4_valid", Bmp4, ".bmp", None(), kSuccess},
      {"bmp8_valid", Bmp8, ".bmp", None(), kSuccess},
      {"bmp4_width_0", Bmp4, ".bmp", S32(bmp::kWidth, 0), kSuccess},
      {"bmp4_height_0", Bmp4, ".bmp", S32(bmp::kHeight, 0), kSuccess},
      {"bmp8_width_0", Bmp8, ".bmp", S32(bmp::kWidth, 0), kSuccess},
      {"bmp4_width_minus_1", Bmp4, ".bmp", S32(bmp::kWidth, -1), kEither},
      {"bmp4_height_minus_1", Bmp4, ".bmp", S32(bmp::kHeight, -1), kEither},
      {"bmp8_height_minus_1", Bmp8, ".bmp", S32(bmp::kHeight, -1), kEither},
      {"bmp4_width_max", Bmp4, ".bmp", S32(bmp::kWidth, kIntMax), kReadError},
      {"bmp8_width_max", Bmp8, ".bmp", S32(bmp::kWidth, kIntMax), kReadError},
      {"bmp4_height_max", Bmp4, ".bmp", S32(bmp::kHeight, kIntMax), kReadError},
      {"bmp8_height_max", Bmp8, ".bmp", S32(bmp::kHeight, kIntMax), kReadError},
      {"bmp4_width_min", Bmp4, ".bmp", S32(bmp::kWidth, kIntMin), kEither},
      {"bmp4_height_min", Bmp4, ".bmp", S32(bmp::kHeight, kIntMin), kReadError},
      {"bmp8_both_max", Bmp8, ".bmp", Both(S32(bmp::kWidth, kIntMax), S32(bmp::kHeight, kIntMax)),
       kReadError},
      {"bmp_bits_0", Bmp4, ".bmp", U16(bmp::kBitsPerPixel, 0), kReadError},
      {"bmp_bits_1", Bmp4, ".bmp", U16(bmp::kBitsPerPixel, 1), kReadError},
      {"bmp_bits_2", Bmp4, ".bmp", U16(bmp::kBitsPerPixel, 2), kReadError},
      {"bmp_bits_16", Bmp8, ".bmp", U16(bmp::kBitsPerPixel, 16), kReadError},
      {"bmp_bits_32", Bmp8, ".bmp", U16(bmp::kBitsPerPixel, 32), kReadError},
      {"bmp_bits_65535", Bmp8, ".bmp", U16(bmp::kBitsPerPixel, 0xFFFF), kReadError},
      {"bmp_compression_1", Bmp8, ".bmp", U32(bmp::kCompression, 1), kReadError},
      {"bmp_compression_max", Bmp4, ".bmp", U32(bmp::kCompression, 0xFFFFFFFF), kReadError},
      {"bmp_signature_wrong", Bmp4, ".bmp", U8(bmp::kSignature + 1, 'A'), kReadError},
      {"bmp4_pixels_past_end", Bmp4, ".bmp", U32(bmp::kPixelOffset, 0x7FFFFFFF), kEither},
      {"bmp8_pixels_past_end", Bmp8, ".bmp", U32(bmp::kPixelOffset, 0xFFFFFFFF), kEither},
      {"bmp4_pixels_at_end", Bmp4, ".bmp", U32(bmp::kPixelOffset, 54 + 64 + 4 * 4), kEither},
      {"bmp4_pixels_at_0", Bmp4, ".bmp", U32(bmp::kPixelOffset, 0), kEither},
      {"bmp_info_size_0", Bmp4, ".bmp", U32(bmp::kInfoSize, 0), kReadError},
      {"bmp_info_size_39", Bmp8, ".bmp", U32(bmp::kInfoSize, 39), kReadError},
      {"bmp_info_size_max", Bmp4, ".bmp", U32(bmp::kInfoSize, 0xFFFFFFFF), kReadError},
      {"bmp_info_size_past_palette", Bmp4, ".bmp", U32(bmp::kInfoSize, 124), kEither},
      {"bmp_colours_used_max", Bmp8, ".bmp", U32(bmp::kColoursUsed, 0xFFFFFFFF), kEither},
      {"bmp_colours_used_1", Bmp4, ".bmp", U32(bmp::kColoursUsed, 1), kEither},
      {"bmp4_header_only", Bmp4, ".bmp", CutTo(54), kReadError},
      {"bmp8_header_only", Bmp8, ".bmp", CutTo(54), kReadError},
      {"bmp_shorter_than_header", Bmp4, ".bmp", CutTo(53), kReadError},
      {"bmp_empty_file", Bmp4, ".bmp", CutTo(0), kReadError},

      // ICO.
      {"ico_valid", Icon, ".ico", None(), kSuccess},
      {"ico_count_0", Icon, ".ico", U16(ico::kCount, 0), kEither},
      {"ico_count_65535", Icon, ".ico", U16(ico::kCount, 0xFFFF), kEither},
      {"ico_type_0", Icon, ".ico", U16(ico::kType, 0), kEither},
      {"ico_type_cursor", Icon, ".ico", U16(ico::kType, 2), kEither},
      {"ico_offset_past_end", Icon, ".ico", U32(ico::kEntryOffset, 0xFFFFFFF0), kEither},
      {"ico_offset_max_signed", Icon, ".ico", U32(ico::kEntryOffset, 0x7FFFFFFF), kEither},
      {"ico_offset_at_end", Icon, ".ico", U32(ico::kEntryOffset, 766), kEither},
      {"ico_offset_inside_mask", Icon, ".ico", U32(ico::kEntryOffset, 700), kEither},
      {"ico_size_max", Icon, ".ico", U32(ico::kEntrySize, 0xFFFFFFFF), kEither},
      {"ico_entry_width_0", Icon, ".ico", U8(ico::kEntryWidth, 0), kEither},
      {"ico_entry_bits_255", Icon, ".ico", U16(ico::kEntryBits, 0xFFFF), kEither},
      {"ico_image_16_wide", Icon, ".ico", U32(ico::kImageWidth, 16), kEither},
      {"ico_image_height_max", Icon, ".ico", U32(ico::kImageHeight, 0xFFFFFFFF), kEither},
      {"ico_image_bits_8", Icon, ".ico", U16(ico::kImageBits, 8), kEither},
      {"ico_image_bits_max", Icon, ".ico", U16(ico::kImageBits, 0xFFFF), kEither},
      {"ico_count_65535_offset_past_end", Icon, ".ico",
       Both(U16(ico::kCount, 0xFFFF), U32(ico::kEntryOffset, 0xFFFFFFF0)), kEither},
      {"ico_without_mask", Icon, ".ico", CutTo(638), kEither},
      {"ico_cut_in_bitmap", Icon, ".ico", CutTo(600), kReadError},
      {"ico_directory_only", Icon, ".ico", CutTo(22), kReadError},
      {"ico_header_only", Icon, ".ico", CutTo(6), kReadError},
      {"ico_empty_file", Icon, ".ico", CutTo(0), kReadError},

      // Names without a known extension: the picture is recognised by content.
      {"bare_pcx", Planar, ".dat", None(), kSuccess},
      {"bare_bmp", Bmp8, ".dat", None(), kSuccess},
      {"bare_ico", Icon, ".dat", None(), kSuccess},
      {"bare_unknown", Planar, ".dat", U8(pcx::kManufacturer, 0x55), kReadError},
      {"bare_empty", Planar, "", CutTo(0), kReadError},
  };
  return cases;
}

// Holds no state of its own. CheckHostileRun makes a folder for each run, so the cases can run in
// any order.
class HostilePictureTest : public ::testing::TestWithParam<HostileCase> {};

// Builds and patches the picture once, then gives the same bytes to three separate runs: two that
// must match the expected result and one with /MAP that may end either way.
TEST_P(HostilePictureTest, EndsWithADocumentedResult) {
  const HostileCase& c = GetParam();
  FileBytes picture = c.base();
  c.patch(picture);
  // The default screen, and the tallest one with the palette written, so that
  // both clamps and the palette read-back meet the hostile picture.
  for (const std::vector<std::string>& switches :
       {std::vector<std::string>{}, std::vector<std::string>{"/M3", "/PAL", "/S4"}}) {
    // Each call writes the picture and the old output into a new folder, so a run cannot pass on
    // the strength of a file left by the one before.
    const auto problem = CheckHostileRun(picture, c.extension, c.expected, switches);
    // An expectation rather than an assertion, so that a failure with one set of switches does not
    // hide the results of the others.
    EXPECT_FALSE(problem.has_value())
        << c.name << (switches.empty() ? "" : " with /M3 /PAL /S4") << ": " << problem.value_or("");
  }
  // The full-colour readers take more variants, so either result is
  // documented; the rest of the promises hold all the same.
  const auto problem =
      CheckHostileRun(picture, c.extension, Outcome::kEither, {"/MAP", "/PAL", "/DITHER", "/FIT"});
  EXPECT_FALSE(problem.has_value()) << c.name << " with /MAP: " << problem.value_or("");
}

// Cases() supplies the parameters, so a new row there becomes a test without further registration.
INSTANTIATE_TEST_SUITE_P(HeaderFields, HostilePictureTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& param) {
                           return param.param.name;
                         });

// An empty picture still makes a whole RIP file: the opening and the closing
// commands, nothing drawn between them.
struct EmptyCase {
  std::string name;
  std::function<FileBytes()> base;
  // Sets one dimension to 0 and leaves the pixel rows in the file, so there is data that must not
  // be drawn.
  Patch patch;
};

// Cases show by name in test reports.
void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.name; }

class EmptyPictureTest : public ::testing::TestWithParam<EmptyCase> {};

// Stricter than the zero-size rows of Cases(), which accept any whole RIP file: here the output
// must match byte for byte. No output exists before the run, so the text read back can only come
// from it.
TEST_P(EmptyPictureTest, WritesOnlyTheFrame) {
  const EmptyCase& c = GetParam();
  FileBytes picture = c.base();
  c.patch(picture);
  const std::string folder = MakeScratchFolder();
  // Stops before anything is written, since an empty folder name would turn the paths into
  // /empty.bmp and /out.rip in the root folder.
  ASSERT_FALSE(folder.empty());
  WriteBytes(folder + "/empty.bmp", picture);
  const ChildResult run =
      RunChild(MossletPath(), {folder + "/empty.bmp", folder + "/out.rip"}, ConverterLimits());
  // Must be read before the folder is removed; the expectations below work on this copy.
  const auto written = ReadBytes(folder + "/out.rip");
  RemoveTree(folder);
  EXPECT_EQ(run.exitCode, 0) << Describe(run);
  // The frame is "!" and five commands: |*, |1K and three times |#. That is also the shortest
  // script IsWholeRipFile accepts. A missing file is compared as a placeholder text, so it fails
  // with a readable message.
  EXPECT_EQ(written.value_or("<missing>"), "!|*|1K|#|#|#");
}

// Zeroes each dimension at each of the two depths. The 8-bit picture of height 0 is tested only
// here, as Cases() has no such row.
INSTANTIATE_TEST_SUITE_P(ZeroSizes, EmptyPictureTest,
                         ::testing::Values(EmptyCase{"bmp4_width_0", Bmp4, S32(bmp::kWidth, 0)},
                                           EmptyCase{"bmp4_height_0", Bmp4, S32(bmp::kHeight, 0)},
                                           EmptyCase{"bmp8_width_0", Bmp8, S32(bmp::kWidth, 0)},
                                           EmptyCase{"bmp8_height_0", Bmp8, S32(bmp::kHeight, 0)}),
                         [](const ::testing::TestParamInfo<EmptyCase>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace mosslet::hostile
