// Every picture of the independent test set, on each of the three surfaces:
// accepted ones must show exactly the indexes an independent decoder found
// (through their screen rule) and load their palette; rejected ones must give
// a non-zero result.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "classic_readers/json_lite.h"
#include "classic_readers/picture_reader.h"
#include "classic_readers/test_support.h"
#include "classic_readers/video_palette.h"

namespace mosslet::imaging {
namespace {

using testing::JsonValue;

// The closing slash is needed, because manifest paths are appended to this string as they stand.
const std::string kFixtureDir = std::string(MOSSLET_TEST_DATA_DIR) + "/fixtures/";

struct Fixture {
  std::string path;
  std::string format;
  bool accepted = false;
  int width = 0;
  int height = 0;
  std::string truth;                          // PGM of palette indexes
  std::vector<int> iconScreenMap;             // ICO: truth index -> screen index
  std::vector<std::uint32_t> surfacePalette;  // PCX, BMP: 0xRRGGBB
};

// Reads the whole text as hexadecimal, so "FF8000" gives 0xFF8000; text that starts with no hex
// digit makes std::stoul throw.
std::uint32_t ParseRgb(const std::string& hex) {
  return static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
}

// A manifest that cannot be opened leaves the text empty, and ParseJson throws on that, so the
// failure cannot pass for an empty list. A key that an entry lacks reads as the shared null value,
// which leaves the two lists here empty.
std::vector<Fixture> LoadManifest() {
  std::ifstream in(kFixtureDir + "MANIFEST.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const JsonValue manifest = testing::ParseJson(text.str());
  std::vector<Fixture> fixtures;
  for (const JsonValue& entry : manifest.items) {
    Fixture f;
    f.path = entry["path"].text;
    f.format = entry["format"].text;
    // Exactly this word counts; another word or a lacking key makes the picture one that must be
    // rejected.
    f.accepted = entry["expect"].text == "accepted";
    f.width = static_cast<int>(entry["width"].number);
    f.height = static_cast<int>(entry["height"].number);
    f.truth = entry["truth_indexes"].text;
    for (const JsonValue& v : entry["icon_screen_map"].items)
      f.iconScreenMap.push_back(static_cast<int>(v.number));
    for (const JsonValue& v : entry["surface_palette"].items)
      f.surfacePalette.push_back(ParseRgb(v.text));
    fixtures.push_back(f);
  }
  return fixtures;
}

struct Pgm {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> values;
};

// A binary PGM (P5) with a maximum value below 256.
Pgm ReadPgm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  in >> magic;
  // Reads the next header number, passing over blanks and comment lines: "# note", a line end and
  // "640" give 640. If no number can be read the result is 0, which the size check below refuses.
  auto number = [&in]() {
    int value = 0;
    in >> std::ws;
    while (in.peek() == '#') {
      std::string comment;
      std::getline(in, comment);
      in >> std::ws;
    }
    in >> value;
    return value;
  };
  Pgm pgm;
  // Failure is told by a 0 x 0 picture, which callers notice through the size or the empty values.
  if (magic != "P5") return pgm;
  pgm.width = number();
  pgm.height = number();
  const int maxValue = number();
  // Exactly one byte is taken. Skipping blanks here would also eat leading pixels with the values
  // 9 to 13 or 32, which count as white space.
  in.get();  // the one blank after the header
  if (maxValue > 255 || pgm.width <= 0 || pgm.height <= 0) return Pgm{};
  pgm.values.resize(static_cast<std::size_t>(pgm.width) * static_cast<std::size_t>(pgm.height));
  in.read(reinterpret_cast<char*>(pgm.values.data()),
          static_cast<std::streamsize>(pgm.values.size()));
  // A short read fails the stream, so a partly filled picture is never returned.
  if (!in) return Pgm{};
  return pgm;
}

// Holds copies, since the list from LoadManifest is gone once AllRuns returns.
struct FixtureRun {
  Fixture fixture;
  testing::SurfaceMode mode;
};

// GoogleTest finds this by argument lookup and uses it to describe the parameter in failure
// messages.
void PrintTo(const FixtureRun& run, std::ostream* out) {
  *out << run.fixture.path << " on " << run.mode.name;
}

std::vector<FixtureRun> AllRuns() {
  std::vector<FixtureRun> runs;
  for (const Fixture& f : LoadManifest()) {
    for (const testing::SurfaceMode& mode : testing::kSurfaceModes) runs.push_back({f, mode});
  }
  return runs;
}

// Test names may hold only letters, digits and underscores, so "a/b-1.pcx" starts the name as
// "a_b_1_pcx". Paths that differ only in such signs would give the same name, which GoogleTest
// does not accept.
std::string RunName(const ::testing::TestParamInfo<FixtureRun>& p) {
  std::string name = p.param.fixture.path + "_" + p.param.mode.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class FixturePictures : public ::testing::TestWithParam<FixtureRun> {};

TEST_P(FixturePictures, MatchTheIndependentDecoder) {
  const Fixture& f = GetParam().fixture;
  const testing::SurfaceMode& mode = GetParam().mode;
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(mode.driver, mode.mode));

  const PictureOutcome outcome = ReadPicture(surface, kFixtureDir + f.path);
  if (!f.accepted) {
    EXPECT_NE(outcome.result, 0) << f.path;
    return;
  }
  ASSERT_EQ(outcome.result, 0) << f.path;
  EXPECT_EQ(outcome.width, f.width);
  EXPECT_EQ(outcome.height, f.height);

  const Pgm truth = ReadPgm(kFixtureDir + f.truth);
  // These two checks also catch an unreadable truth file, and they must come before the loop,
  // which indexes the values by f.width.
  ASSERT_EQ(truth.width, f.width) << f.truth;
  ASSERT_EQ(truth.height, f.height) << f.truth;
  const bool icon = f.format == "ICO";
  if (icon) {
    ASSERT_EQ(f.iconScreenMap.size(), 16u);
  }
  // Only the part that fits the surface is compared: 800 x 400 on a surface of 200 rows is checked
  // over 640 x 200.
  const int columns = std::min(f.width, 640);
  const int rows = std::min(f.height, mode.rows);
  int wrong = 0;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      const int index =
          truth.values[static_cast<std::size_t>(y) * static_cast<std::size_t>(f.width) +
                       static_cast<std::size_t>(x)];
      // Icon indexes go through the manifest's map, where at() throws for 16 and above; other
      // formats keep the low four bits, so 0x13 is expected as 3.
      const int expected =
          icon ? f.iconScreenMap.at(static_cast<std::size_t>(index)) : (index & 15);
      const int shown = surface.ReadPixel(x, y);
      // The count rises only on a mismatch; the first five are described and the rest appear just
      // in the total below.
      if (shown != expected && ++wrong <= 5) {
        ADD_FAILURE() << f.path << " at (" << x << ", " << y << "): shown " << shown
                      << ", expected " << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << f.path;

  for (unsigned i = 0; i < 16; ++i) {
    platform::PaletteTriple expected = platform::kStandardEgaColours[i];  // an icon loads none
    if (!icon) {
      ASSERT_EQ(f.surfacePalette.size(), 16u);
      const std::uint32_t rgb = f.surfacePalette[i];
      // Dividing by 4 takes 8-bit parts to the 6-bit range of the palette registers: 0xFF becomes
      // 63 and 0x80 becomes 32.
      expected = platform::PaletteTriple{static_cast<std::uint8_t>(((rgb >> 16) & 0xFF) / 4),
                                         static_cast<std::uint8_t>(((rgb >> 8) & 0xFF) / 4),
                                         static_cast<std::uint8_t>((rgb & 0xFF) / 4)};
    }
    EXPECT_EQ(ReadPaletteEntry(surface, static_cast<std::uint16_t>(i)), expected)
        << f.path << " register " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Manifest, FixturePictures, ::testing::ValuesIn(AllRuns()), RunName);

TEST(FixtureManifest, ListsEveryCopiedPicture) {
  const std::vector<Fixture> fixtures = LoadManifest();
  // Without this an empty list would skip the loop and pass.
  ASSERT_FALSE(fixtures.empty());
  for (const Fixture& f : fixtures) {
    std::ifstream picture(kFixtureDir + f.path, std::ios::binary);
    EXPECT_TRUE(picture.good()) << f.path;
    if (f.accepted) {
      EXPECT_GT(ReadPgm(kFixtureDir + f.truth).values.size(), 0u) << f.truth;
    }
  }
}

}  // namespace
}  // namespace mosslet::imaging
