// The round trip on pictures written by other programs, read by the
// project's readers: in process with every scan type and layout, and
// through the real mosslet program with its switches.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "classic_readers/picture_reader.h"
#include "formats/picture_format.h"
#include "full_colour/modern_reader.h"
#include "generated_picture.h"
#include "roundtrip_support.h"
#include "support/run_program.h"

namespace mosslet::testing {
namespace {

namespace fs = std::filesystem;

// MOSSLET_TEST_DATA_DIR has to be defined by the build as a string. The full-colour cases build
// their own path, because their pictures lie in "formats" and not in "fixtures".
fs::path FixturePath(const char* file) {
  return fs::path(MOSSLET_TEST_DATA_DIR) / "fixtures" / file;
}

/// Reads the picture onto a fresh surface the way the run does and clamps its
/// extent to the surface.
::testing::AssertionResult Load(const fs::path& file, const Screen& screen, Loaded& loaded) {
  // Opening comes first because the reader draws on this surface, and the surface's size sets the
  // limits used below.
  if (!loaded.surface.OpenSurface(screen.driver, screen.graphicsMode)) {
    return ::testing::AssertionFailure() << "the surface did not open";
  }
  const auto outcome = imaging::ReadPicture(loaded.surface, file.string());
  if (outcome.result != 0) {
    return ::testing::AssertionFailure() << file << " was not read: result " << outcome.result;
  }
  // LargestX and LargestY are the last valid coordinates, so one is added to get a count. A
  // picture 600 rows high on a surface whose last row is 349 is cut to 350 rows, and FromSurface
  // then never reads past the surface.
  const auto columns = static_cast<std::uint16_t>(loaded.surface.LargestX() + 1);
  const auto rows = static_cast<std::uint16_t>(loaded.surface.LargestY() + 1);
  loaded.width = outcome.width > columns ? columns : outcome.width;
  loaded.height = outcome.height > rows ? rows : outcome.height;
  // With a zero extent FromSurface would collect no pixels and ReplaysTo would ask only for a
  // blank screen, so a conversion that drew nothing would pass.
  if (loaded.width == 0 || loaded.height == 0) {
    return ::testing::AssertionFailure() << file << " has an empty extent";
  }
  return ::testing::AssertionSuccess();
}

// Counts the palette indexes in use, not the colours seen: two entries with the same red, green
// and blue still count as two.
std::size_t DistinctColours(const Expected& expected) {
  return std::set<std::uint8_t>(expected.indexes.begin(), expected.indexes.end()).size();
}

// One picture with the screens it is drawn on in turn and the scan types tried on each of them.
struct FixtureCase {
  const char* file;
  std::vector<Screen> screens;
  std::vector<std::int16_t> scanTypes;
  // A surface left in a single colour already counts as one, so only 2 or more catches it; 1 is
  // for pictures that may hold a single colour.
  std::size_t minColours;  // guards against a reader that drew nothing
};

// GoogleTest prints the parameter of a failed case through this operator; without it the message
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const FixtureCase& c) { return out << c.file; }

// GoogleTest accepts only letters, digits and underscores in a parameter's name, so every other
// character becomes an underscore: "bmp4-1x100.bmp" gives "bmp4_1x100_bmp". Two files that differ
// only in punctuation would get the same name, and GoogleTest rejects duplicates.
std::string TestName(const char* text) {
  std::string name;
  // The cast below matters because std::isalnum is undefined for a negative char other than EOF.
  for (const char ch : std::string(text))
    name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

class FixtureRoundTrip : public ::testing::TestWithParam<FixtureCase> {};

// All screens of a case share one directory. The file names made by Convert carry no screen, so a
// second screen uses the same paths again; by then the earlier texts have been read into memory
// and checked.
TEST_P(FixtureRoundTrip, ReplaysToWhatTheReaderDrew) {
  const FixtureCase& c = GetParam();
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  for (const Screen& screen : c.screens) {
    // CheckEveryLayout names the screen, scan type and layout in its failures but not the picture,
    // which this trace adds.
    SCOPED_TRACE(std::string(c.file) + " on " + screen.name);
    // A new surface for each screen keeps pixels and palette entries of the previous screen out of
    // the comparison.
    Loaded loaded;
    ASSERT_TRUE(Load(FixturePath(c.file), screen, loaded));
    const Expected expected = FromSurface(loaded);
    // Checked before converting, since a blank drawing would convert and replay without any
    // difference. A failed assertion here also ends the case for the screens still to come.
    ASSERT_GE(DistinctColours(expected), c.minColours);
    CheckEveryLayout(loaded, expected, screen, c.scanTypes, dir.Path());
  }
}

// The generated pictures run these four and kSmallest as well.
const std::vector<std::int16_t> kAllScans = {1, 2, 3, 4};

// Some pictures are taller than their screen on purpose of coverage, such as 320x600 on kEga, so
// the clamping in Load is exercised along with the encoders.
INSTANTIATE_TEST_SUITE_P(
    RoundTrip, FixtureRoundTrip,
    ::testing::Values(FixtureCase{"bmp4-1x100.bmp", {kEga, kVga200}, kAllScans, 1},
                      FixtureCase{"bmp8-1x1.bmp", {kEga}, kAllScans, 1},
                      FixtureCase{"rw-wx-bell.bmp", {kEga}, kAllScans, 2},
                      FixtureCase{"rw-wx-bitmap2.bmp", {kEga}, kAllScans, 2},
                      FixtureCase{"bmp4-noise-101x77.bmp", {kEga}, kAllScans, 2},
                      FixtureCase{"bmp8-noise-101x77.bmp", {kEga}, kAllScans, 2},
                      FixtureCase{"bmp8-pal16-rose-70x46.bmp", {kEga}, kAllScans, 2},
                      FixtureCase{"pcx16k-rose-101x66.pcx", {kEga}, kAllScans, 2},
                      FixtureCase{"ico4-noise-ppmtowinicon.ico", {kEga}, kAllScans, 2},
                      FixtureCase{"ico4-stdorder-smiley-im.ico", {kEga}, kAllScans, 2},
                      FixtureCase{"ico-multi-32then16-pamtowinicon.ico", {kEga}, kAllScans, 2},
                      FixtureCase{"pcx256-netscape-216x144.pcx", {kEga}, kAllScans, 2},
                      FixtureCase{"pcx16p-logo-333x250.pcx", {kVga200}, kAllScans, 2},
                      FixtureCase{"rw-wx-pic2.bmp", {kEga}, kAllScans, 2},
                      FixtureCase{"pcx16p-flat-640x350.pcx", {kEga}, kAllScans, 1},
                      FixtureCase{"bmp4-cartoon-640x350.bmp", {kEga}, kAllScans, 2},
                      FixtureCase{"pcx16p-photo-640x480.pcx", {kVga480}, kAllScans, 2},
                      FixtureCase{"bmp8-photo-320x600.bmp", {kEga}, kAllScans, 2}),
    [](const auto& testInfo) { return TestName(testInfo.param.file); });

// ---------------------------------------------------------------------------
// The same property through the real program and its switches.

int RunMosslet(const std::vector<std::string>& args) {
  // Only the exit code is passed on, so a failing run shows up as a number and not with the
  // program's own messages.
  return RunProgram(MOSSLET_EXE, args).exitCode;
}

// The expected picture has two sources: a fixture is read in process, while a null fixture means
// that the picture is generated and written out as a BMP.
struct ProgramCase {
  const char* name;
  const char* fixture;  // nullptr: a generated picture
  // Size and pattern are read only when fixture is null; the fixture cases fill them with 0, 0 and
  // kFlat.
  int width;
  int height;
  Pattern pattern;
  std::vector<std::string> switches;
  // Must agree with the switches, as nothing derives one from the other: cases with "/M3" use
  // kVga480, those with "/M2" kVga200, and those with neither kEga.
  Screen screen;
};

std::ostream& operator<<(std::ostream& out, const ProgramCase& c) { return out << c.name; }

class ProgramRoundTrip : public ::testing::TestWithParam<ProgramCase> {};

// The program runs as a separate process and shares only the input file with this test, so the
// expected picture has to be worked out here independently of its output.
TEST_P(ProgramRoundTrip, ReplaysToWhatTheReaderDrew) {
  const ProgramCase& c = GetParam();
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  fs::path input;
  Expected expected;
  if (c.fixture != nullptr) {
    input = dir.Path() / c.fixture;
    // Working on a copy keeps input and output together in the temporary directory, which is
    // removed with everything in it when the test ends.
    fs::copy_file(FixturePath(c.fixture), input);
    Loaded loaded;
    ASSERT_TRUE(Load(input, c.screen, loaded));
    expected = FromSurface(loaded);
  } else {
    // The fixed seed makes a failure repeatable, because the same size, pattern and seed give the
    // same picture.
    const GeneratedPicture picture = GeneratePicture(c.width, c.height, c.pattern, 4242);
    input = dir.Path() / "generated.bmp";
    WriteAll(input, EncodeBmp4(picture));
    // Taken from the generator and not from a reader, so these cases also check how the program
    // reads the BMP. In the fixture branch both sides rely on the project's readers.
    expected = FromGenerated(picture, c.screen);
  }
  const fs::path output = dir.Path() / "out.rip";
  std::vector<std::string> args = {input.string(), output.string()};
  args.insert(args.end(), c.switches.begin(), c.switches.end());
  ASSERT_EQ(RunMosslet(args), 0);
  // Decides which palette the replay must end with. Just these two spellings are recognised, so a
  // case written with "/Pal" would be compared with the default palette.
  bool withPalette = false;
  for (const std::string& s : c.switches) withPalette = withPalette || s == "/PAL" || s == "/pal";
  EXPECT_TRUE(ReplaysTo(ReadAll(output), c.screen.mode, expected, withPalette));
}

// Two generated cases overrun the screen: 1x400 must come out as 350 rows and 700x1 as 640
// columns, the limits that FromGenerated applies. The case names go to GoogleTest unfiltered, so
// they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    RoundTrip, ProgramRoundTrip,
    ::testing::Values(
        ProgramCase{"NoiseDefaults", "bmp4-noise-101x77.bmp", 0, 0, Pattern::kFlat, {}, kEga},
        ProgramCase{"NoiseS2Line20Pal",
                    "bmp8-noise-101x77.bmp",
                    0,
                    0,
                    Pattern::kFlat,
                    {"/S2", "/LINE=20", "/PAL"},
                    kEga},
        ProgramCase{
            "RoseS3Pal", "pcx16k-rose-101x66.pcx", 0, 0, Pattern::kFlat, {"/S3", "/PAL"}, kEga},
        ProgramCase{"IconS4Pal",
                    "ico4-stdorder-smiley-im.ico",
                    0,
                    0,
                    Pattern::kFlat,
                    {"/s4", "/pal"},
                    kEga},
        ProgramCase{"CartoonS4Line20",
                    "bmp4-cartoon-640x350.bmp",
                    0,
                    0,
                    Pattern::kFlat,
                    {"/S4", "/LINE=20"},
                    kEga},
        ProgramCase{"PhotoM3S3Pal",
                    "pcx16p-photo-640x480.pcx",
                    0,
                    0,
                    Pattern::kFlat,
                    {"/M3", "/S3", "/PAL"},
                    kVga480},
        ProgramCase{"LogoM2S1Line500",
                    "pcx16p-logo-333x250.pcx",
                    0,
                    0,
                    Pattern::kFlat,
                    {"/M2", "/LINE=500"},
                    kVga200},
        ProgramCase{"Column1x400S2Pal", nullptr, 1, 400, Pattern::kNoise16, {"/S2", "/PAL"}, kEga},
        ProgramCase{"Row700x1S3Line20", nullptr, 700, 1, Pattern::kRuns, {"/S3", "/LINE=20"}, kEga},
        ProgramCase{"SpeckledS4Pal",
                    nullptr,
                    90,
                    60,
                    Pattern::kSpeckled,
                    {"/S4", "/PAL", "/LINE=21"},
                    kEga},
        ProgramCase{"CartoonSmall",
                    "bmp4-cartoon-640x350.bmp",
                    0,
                    0,
                    Pattern::kFlat,
                    {"/S2", "/small"},
                    kEga},
        ProgramCase{"PhotoM3SmallPalLine20",
                    "pcx16p-photo-640x480.pcx",
                    0,
                    0,
                    Pattern::kFlat,
                    {"/M3", "/SMALL", "/PAL", "/LINE=20"},
                    kVga480},
        ProgramCase{"LogoM2SmallPal",
                    "pcx16p-logo-333x250.pcx",
                    0,
                    0,
                    Pattern::kFlat,
                    {"/M2", "/SMALL", "/PAL", "/S5"},
                    kVga200},
        ProgramCase{"NoiseSmall", nullptr, 101, 77, Pattern::kNoise16, {"/SMALL"}, kEga}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---------------------------------------------------------------------------
// Pictures in full colour: "/MAP" on every BMP, PCX and icon variant, and the
// other formats by their signature, through the real program, replay to what
// the full-colour reader draws in process.

struct MapCase {
  const char* file;  // in tests/data/formats
  // Used twice, as arguments of the program and as options of the in-process reader. The options
  // are matched in capitals only.
  std::vector<std::string> switches;
  Screen screen;
};

std::ostream& operator<<(std::ostream& out, const MapCase& c) { return out << c.file; }

// A format is handed on only for a classic picture with "/MAP". A case without that switch, such
// as "orient6-30x12.jpg", gets kUnknown whatever ReaderFormat answers.
formats::PictureFormat FullColourFormat(const fs::path& file, bool map) {
  const formats::PictureFormat format = formats::ReaderFormat(file.string());
  return map && formats::IsClassicFormat(format) ? format : formats::PictureFormat::kUnknown;
}

class MapRoundTrip : public ::testing::TestWithParam<MapCase> {};

// Draws the picture in process with the options that the switches stand for, then expects the
// program's RIP file to replay to the same pixels.
TEST_P(MapRoundTrip, ReplaysToWhatTheFullColourReaderDrew) {
  const MapCase& c = GetParam();
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  const fs::path input = dir.Path() / c.file;
  fs::copy_file(fs::path(MOSSLET_TEST_DATA_DIR) / "formats" / c.file, input);
  // Matches a whole switch exactly, so a lower-case spelling would reach the program but not the
  // options below.
  const auto has = [&c](const char* name) {
    return std::find(c.switches.begin(), c.switches.end(), name) != c.switches.end();
  };
  Loaded loaded;
  ASSERT_TRUE(loaded.surface.OpenSurface(c.screen.driver, c.screen.graphicsMode));
  // The values go by position, and the first three are all bools, so swapping two would still
  // compile. Scan type switches such as "/S4" are left out because they must not change the
  // pixels.
  const modern::ModernOptions options{has("/PAL"), has("/DITHER"), has("/FIT"),
                                      FullColourFormat(input, has("/MAP"))};
  const PictureOutcome outcome = modern::DrawModernPicture(loaded.surface, input.string(), options);
  ASSERT_EQ(outcome.result, 0);
  // The outcome may be larger than the screen, and FromSurface reads every pixel inside this
  // extent, so both sides are limited to what the surface holds.
  loaded.width = std::min<std::uint16_t>(outcome.width, 640);
  loaded.height =
      std::min<std::uint16_t>(outcome.height, static_cast<std::uint16_t>(c.screen.height));
  const Expected expected = FromSurface(loaded);
  // Every picture in the list below therefore needs at least two palette indexes after drawing.
  ASSERT_GE(DistinctColours(expected), 2u);

  const fs::path output = dir.Path() / "out.rip";
  std::vector<std::string> args = {input.string(), output.string()};
  args.insert(args.end(), c.switches.begin(), c.switches.end());
  ASSERT_EQ(RunMosslet(args), 0);
  EXPECT_TRUE(ReplaysTo(ReadAll(output), c.screen.mode, expected, has("/PAL")));
}

// The sets after this one also choose a scan type, "/S4", "/S2" or "/S3", so the colour options
// are tried together with different encoders.
const std::vector<std::string> kMap = {"/MAP"};
const std::vector<std::string> kMapPal = {"/MAP", "/PAL", "/S4"};
const std::vector<std::string> kMapDither = {"/MAP", "/DITHER", "/S2"};
const std::vector<std::string> kMapAll = {"/MAP", "/PAL", "/DITHER", "/FIT", "/S3"};

// The WebP, TIFF and JPEG cases come without "/MAP", so they take the kUnknown path of
// FullColourFormat.
INSTANTIATE_TEST_SUITE_P(
    RoundTrip, MapRoundTrip,
    ::testing::Values(
        MapCase{"bmp1-24x16.bmp", kMap, kEga}, MapCase{"bmp2-24x16.bmp", kMapPal, kEga},
        MapCase{"bmp4-24x16.bmp", kMapPal, kVga200}, MapCase{"bmp8-many-24x16.bmp", kMapAll, kEga},
        MapCase{"bmp16-565-24x16.bmp", kMapDither, kEga},
        MapCase{"bmp16-555-24x16.bmp", kMap, kVga480}, MapCase{"bmp24-24x16.bmp", kMapPal, kEga},
        MapCase{"bmp32-24x16.bmp", kMapDither, kEga},
        MapCase{"bmp32-alpha-24x16.bmp", kMapAll, kEga},
        MapCase{"bmp8-rle-24x16.bmp", kMapPal, kEga}, MapCase{"bmp4-rle-24x16.bmp", kMap, kEga},
        MapCase{"bmp24-os2-24x16.bmp", kMapDither, kEga},
        MapCase{"bmp8-os2-24x16.bmp", kMapPal, kEga},
        MapCase{"bmp24-topdown-24x16.bmp", kMap, kEga}, MapCase{"pcx1-24x16.pcx", kMap, kEga},
        MapCase{"pcx2-packed-24x16.pcx", kMapPal, kEga},
        MapCase{"pcx1x2-24x16.pcx", kMapDither, kEga}, MapCase{"pcx1x3-24x16.pcx", kMapPal, kEga},
        MapCase{"pcx4-packed-24x16.pcx", kMap, kEga}, MapCase{"pcx1x4-24x16.pcx", kMapAll, kEga},
        MapCase{"pcx8-many-24x16.pcx", kMapPal, kVga480},
        MapCase{"pcx8-white-24x16.pcx", kMap, kEga}, MapCase{"pcx24-24x16.pcx", kMapDither, kEga},
        MapCase{"ico-sizes-im.ico", kMapPal, kEga}, MapCase{"ico-png-pil.ico", kMap, kVga200},
        MapCase{"ico32-alpha-im.ico", kMapAll, kEga}, MapCase{"ico4-mask-im.ico", kMapPal, kEga},
        MapCase{"cur32-alpha.cur", kMap, kEga}, MapCase{"lossless-24x16.webp", {"/PAL"}, kEga},
        MapCase{"anim-24x16.webp", {}, kEga}, MapCase{"rgba-24x16.tif", {"/DITHER"}, kEga},
        MapCase{"pages-24x16.tif", {"/PAL", "/S4"}, kEga},
        MapCase{"orient6-30x12.jpg", {"/PAL", "/S2"}, kEga},
        MapCase{"no-end-marker-24x16.jpg", {}, kEga}),
    [](const auto& testInfo) {
      // The switches are part of the name: "bmp4-24x16.bmp" with kMapPal starts as
      // "bmp4_24x16_bmp_MAP_PAL_S4" and ends with the screen's name, which is added unfiltered.
      std::string name = TestName(testInfo.param.file);
      for (const std::string& s : testInfo.param.switches) name += TestName(s.c_str());
      return name + "_" + testInfo.param.screen.name;
    });

}  // namespace
}  // namespace mosslet::testing
