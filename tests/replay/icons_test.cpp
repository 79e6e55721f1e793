// Icon files: decoding the planes against a plain encoder of the layout, the
// names the terminal looks for, and where "|1I" and icon buttons find them.

#include "replay/icons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "replay/replayer.h"
#include "support/files.h"

namespace mosslet::replay {
namespace {

namespace fs = std::filesystem;

/// An icon file of `width` x `height` pixels of the colours in `pixels`,
/// row by row: the header, then each row as planes 3, 2, 1, 0.
std::string EncodeIcon(int width, int height, const std::vector<std::uint8_t>& pixels) {
  // Sizes are stored less one, low byte first: a width of 640 becomes 639, written as 7F 02. Two
  // bytes can therefore state 1 to 65536, and never an empty picture.
  std::string bytes = {static_cast<char>((width - 1) & 255), static_cast<char>((width - 1) >> 8),
                       static_cast<char>((height - 1) & 255), static_cast<char>((height - 1) >> 8)};
  const int planeBytes = (width + 7) / 8;
  for (int y = 0; y < height; ++y) {
    for (int plane = 3; plane >= 0; --plane) {
      std::vector<unsigned char> bits(static_cast<std::size_t>(planeBytes), 0);
      for (int x = 0; x < width; ++x) {
        // The leftmost pixel takes the highest bit of its byte: x = 9 lands in byte 1 as 0x80 >> 1
        // = 0x40. Unused bits at the end of a row stay 0.
        if (((pixels[static_cast<std::size_t>(y * width + x)] >> plane) & 1) != 0)
          bits[static_cast<std::size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
      }
      bytes.append(bits.begin(), bits.end());
    }
  }
  return bytes + '\0';  // the byte every icon file ends with
}

// Widths on both sides of a multiple of 8 exercise the padding at the row's end, and 640 fills the
// screen's width. The fixed seed gives the same pixels on each run, so a failure can be repeated.
TEST(IconFile, DecodesEveryColourOfEverySizeAsEncoded) {
  std::mt19937 random(7);
  for (const auto& [width, height] : std::vector<std::pair<int, int>>{
           {1, 1}, {7, 3}, {8, 2}, {9, 5}, {16, 16}, {21, 13}, {33, 1}, {640, 2}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
    for (std::uint8_t& p : pixels) p = static_cast<std::uint8_t>(random() % 16);
    Clipboard icon;
    std::string why;
    ASSERT_TRUE(DecodeIcon(EncodeIcon(width, height, pixels), 640, 350, icon, why)) << why;
    EXPECT_EQ(icon.width, width);
    EXPECT_EQ(icon.height, height);
    EXPECT_EQ(icon.rows, height);
    EXPECT_EQ(icon.pixels, pixels);
  }
}

TEST(IconFile, KeepsOnlyTheRowsAScreenCanShow) {
  const std::vector<std::uint8_t> tall(400, 9);  // 1 x 400
  Clipboard icon;
  std::string why;
  ASSERT_TRUE(DecodeIcon(EncodeIcon(1, 400, tall), 640, 350, icon, why)) << why;
  EXPECT_EQ(icon.rows, 350);
  EXPECT_EQ(icon.pixels.size(), 350u);
  const std::vector<std::uint8_t> wide(641, 9);  // wider than the screen: never drawn
  // The same Clipboard is decoded into again. It still holds 350 pixels from the tall icon, so the
  // empty result also shows that old contents are replaced.
  ASSERT_TRUE(DecodeIcon(EncodeIcon(641, 1, wide), 640, 350, icon, why)) << why;
  EXPECT_EQ(icon.rows, 0);
  EXPECT_TRUE(icon.pixels.empty());
}

TEST(IconFile, RefusesAFileShorterThanItsPicture) {
  // A row of 9 pixels needs 2 bytes per plane, 8 for all four, so the picture takes 4 + 3 * 8 = 28
  // bytes. The sizes tried cut inside the header, right after it, one byte into the pixels, and
  // one byte before the end.
  const std::string whole = EncodeIcon(9, 3, std::vector<std::uint8_t>(27, 5));
  // Header, then 3 rows of 4 planes of 2 bytes; the last byte is spare.
  for (const std::size_t size : {0u, 3u, 4u, 5u, 4u + 23u}) {
    Clipboard icon;
    std::string why;
    EXPECT_FALSE(DecodeIcon(whole.substr(0, size), 640, 350, icon, why)) << size;
    EXPECT_FALSE(why.empty());
  }
  Clipboard icon;
  std::string why;
  // Exactly 28 bytes are enough without the spare one. The huge header that follows is wider than
  // the screen, but unlike the complete 641-pixel icon it is refused, because its pixels are not
  // there.
  EXPECT_TRUE(DecodeIcon(whole.substr(0, 4 + 24), 640, 350, icon, why)) << why;
  // The largest header asks for 65536 x 65536 pixels: refused, not allocated.
  EXPECT_FALSE(DecodeIcon(std::string(4, '\xff') + std::string(100, '\0'), 640, 350, icon, why));
}

// Blanks around the name go, the name is cut to 8 letters and the extension to 3, and ".ICN" is
// added only where there is no dot. The letters keep their case. Blank names, names with a path or
// drive, and a bare extension give an empty string.
TEST(IconFile, NamesAreLookedForAsDosWouldOpenThem) {
  const struct {
    const char* given;
    const char* file;
  } cases[] = {
      {"BUTTON", "BUTTON.ICN"},
      {"button.icn", "button.icn"},
      {"  BUTTON.ICN  ", "BUTTON.ICN"},
      {"LONGERNAME", "LONGERNA.ICN"},
      {"LONGERNAME.ICON", "LONGERNA.ICO"},
      {"NAME.", "NAME"},
      {"NAME.IC", "NAME.IC"},
      {"", ""},
      {"   ", ""},
      {"..\\\\SECRET", ""},
      {"DIR/NAME", ""},
      {"C:NAME", ""},
      {".ICN", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(IconFileName(c.given), c.file) << '"' << c.given << '"';
}

class IconFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "icons-test-XXXXXX").string();
    // mkdtemp writes the final name into the pattern itself, so it needs a writable string, and
    // dir_ is set only after it succeeds.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directory(dir_ / "first");
    fs::create_directory(dir_ / "second");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  /// A 2 x 1 icon of one colour.
  void Put(const std::string& folder, const std::string& name, std::uint8_t colour) const {
    testing::WriteAll(dir_ / folder / name, EncodeIcon(2, 1, {colour, colour}));
  }
  // The folders must be set before the replay, since icons are looked up while the commands run.
  Replayer Replay(const std::string& rip) const {
    Replayer replayer;
    replayer.SetIconFolders({(dir_ / "first").string(), (dir_ / "second").string()});
    EXPECT_TRUE(replayer.ReplayFile(rip).Ok());
    return replayer;
  }
  fs::path dir_;
};

TEST_F(IconFolders, TheFirstFolderHoldingTheIconWinsInAnyCase) {
  Put("second", "MINE.ICN", 4);
  EXPECT_EQ(Replay("!|1I0A0A00010mine").Surface().ReadPixel(10, 10), 4);
  Put("first", "mine.icn", 2);
  // Coordinates are two base-36 digits each: 0A is 10 and 10 is 36, so the second icon covers (36,
  // 36) and (37, 36). Colour 2 instead of 4 shows which folder was used.
  const Replayer replayer = Replay("!|1I0A0A00010MINE|1I101000010Mine.Icn");
  EXPECT_EQ(replayer.Surface().ReadPixel(10, 10), 2);
  EXPECT_EQ(replayer.Surface().ReadPixel(37, 36), 2);
  EXPECT_TRUE(replayer.MissingIcons().empty());
}

TEST_F(IconFolders, ABadFileGivesWayToTheNextFolders) {
  // A single byte is less than the 4-byte header.
  testing::WriteAll(dir_ / "first" / "MINE.ICN", "\x05");
  Put("second", "MINE.ICN", 6);
  EXPECT_EQ(Replay("!|1I0A0A00010MINE").Surface().ReadPixel(11, 10), 6);
}

TEST_F(IconFolders, AnIconFileFarPastTheLimitIsNamedWithoutBeingRead) {
  // Sparse, so the test costs nothing; reading it whole would take 16 GiB.
  const fs::path huge = dir_ / "first" / "HUGE.ICN";
  testing::WriteAll(huge, EncodeIcon(2, 1, {5, 5}));
  // The header and pixels stay valid, so only the size can rule the file out. The wide type
  // matters: 16 << 30 does not fit a 32-bit int.
  fs::resize_file(huge, std::uintmax_t{16} << 30);
  Put("second", "HUGE.ICN", 6);
  const Replayer replayer = Replay("!|1I0A0A00010HUGE");
  EXPECT_EQ(replayer.Surface().ReadPixel(10, 10), 6);
  // With no second folder to fall back on, the reason for the refusal becomes visible.
  Replayer alone;
  alone.SetIconFolders({(dir_ / "first").string()});
  EXPECT_TRUE(alone.ReplayFile("!|1I0A0A00010HUGE").Ok());
  ASSERT_EQ(alone.MissingIcons().count("HUGE"), 1u);
  EXPECT_NE(alone.MissingIcons().at("HUGE").find("larger than"), std::string::npos)
      << alone.MissingIcons().at("HUGE");
}

TEST_F(IconFolders, AMissingIconIsNamedAndSkipped) {
  testing::WriteAll(dir_ / "first" / "CUT.ICN",
                    EncodeIcon(20, 20, std::vector<std::uint8_t>(400, 3)).substr(0, 50));
  // NOSUCH is asked for twice but listed once, so three names are missing while "|1I" counts three
  // skips: NOSUCH twice and CUT. The button's icon is counted under its own key. CUT still holds
  // three whole rows of 12 bytes, yet the screen must stay blank.
  const Replayer replayer = Replay(
      "!|1I0A0A00010NOSUCH|1I0A0A00010NOSUCH|1B00000200HS030F000F080700000E07000000"
      "|1U0A0A00000000GONE<>Label<>|1I0A0A00010CUT\r\n");
  EXPECT_EQ(replayer.MissingIcons().size(), 3u);
  EXPECT_EQ(replayer.MissingIcons().count("NOSUCH"), 1u);
  EXPECT_EQ(replayer.MissingIcons().count("GONE"), 1u);
  ASSERT_EQ(replayer.MissingIcons().count("CUT"), 1u);
  EXPECT_NE(replayer.MissingIcons().at("CUT").find("cut short"), std::string::npos);
  EXPECT_EQ(replayer.SkippedCounts().at("|1I"), 3u);
  EXPECT_EQ(replayer.SkippedCounts().at("|1U icon"), 1u);
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) ASSERT_EQ(replayer.Surface().ReadPixel(x, y), 0) << x << "," << y;
  }
}

TEST_F(IconFolders, AnIconButtonsFaceIsItsIcon) {
  testing::WriteAll(dir_ / "first" / "FACE.ICN", EncodeIcon(3, 2, {1, 2, 3, 4, 5, 6}));
  // A plain icon button, no bevel, no label.
  const Replayer replayer =
      Replay("!|1B000002003K000F000F080700000E07000000|1U0A0A00000000FACE<><>\r\n");
  // The 3 x 2 icon starts at the button's corner: its last pixel, 6, is at (12, 11), and the pixel
  // right of it stays background.
  EXPECT_EQ(replayer.Surface().ReadPixel(10, 10), 1);
  EXPECT_EQ(replayer.Surface().ReadPixel(12, 11), 6);
  EXPECT_EQ(replayer.Surface().ReadPixel(13, 11), 0);
}

}  // namespace
}  // namespace mosslet::replay
