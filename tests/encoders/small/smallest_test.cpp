// The smallest-file encoder: its cover on small pictures whose texts are
// known, and what it writes beside the scan types.

#include "encoders/small/smallest.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "encoders/encoder_test_support.h"
#include "encoders/run_encoder.h"
#include "mosslet/rip/save_object.h"
#include "replay/replayer.h"

namespace mosslet::encoders {
namespace {

using testing::DrawRows;
using testing::OpenTestSurface;
using testing::RecordingSink;
using Texts = std::vector<std::string>;

Texts Cover(const std::vector<std::string>& rows, std::int16_t xOffset = 0,
            std::int16_t yOffset = 0) {
  platform::GraphicsSurface surface = OpenTestSurface();
  DrawRows(surface, rows);
  RecordingSink sink;
  ColourCounts counts{};
  EncodeJob job{surface,
                static_cast<std::uint16_t>(rows[0].size()),
                static_cast<std::uint16_t>(rows.size()),
                xOffset,
                yOffset,
                sink,
                counts};
  return detail::SmallestCoverTexts(job);
}

// True when rip2png, replaying the texts on a fresh screen, shows the rows
// at the top-left corner and colour 0 around them.
bool Repaints(const std::vector<std::string>& rows, const Texts& texts) {
  std::string file = "!|*";
  for (const std::string& text : texts) file += text;
  file += "|#|#|#\r\n";
  replay::Replayer replayer;
  if (!replayer.ReplayFile(file).Ok()) return false;
  const platform::GraphicsSurface& screen = replayer.Surface();
  for (int y = 0; y < screen.Height(); ++y) {
    for (int x = 0; x < screen.Width(); ++x) {
      const bool inside = y < static_cast<int>(rows.size()) && x < static_cast<int>(rows[0].size());
      const int want =
          inside ? std::stoi(std::string(
                                 1, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]),
                             nullptr, 16)
                 : 0;
      if (screen.ReadPixel(x, y) != want) return false;
    }
  }
  return true;
}

TEST(SmallCover, LaterLayersPaintOverWhatEarlierOnesLeftOpen) {
  // The frame of 2 is one bar over its hole, the 3 in the hole one pixel.
  EXPECT_EQ(
      Cover({"11111", "12221", "12321", "12221", "11111"}),
      (Texts{"|S0101", "|B00000404", "|S0102", "|B01010303", "|c03", "|X0202", "|=00000001"}));
}

TEST(SmallCover, SetsEveryStyleItUsesAndLeavesSolidStyles) {
  // Colour 0 needs no bar: the reset left it. The fill is still made solid.
  EXPECT_EQ(Cover({"000", "000"}), (Texts{"|=00000001", "|S010F"}));
  // A picture with offsets keeps them in every coordinate.
  EXPECT_EQ(Cover({"02", "00"}, 10, 20), (Texts{"|c02", "|X0B0K", "|=00000001", "|S010F"}));
}

TEST(SmallCover, CoordinatesPastTwoDigitsLeaveItToTheScanTypes) {
  EXPECT_TRUE(Cover({"12"}, 1295).empty());
  EXPECT_TRUE(Cover({"12"}, -1).empty());
  EXPECT_TRUE(Cover({"1", "2"}, 0, 1295).empty());
  EXPECT_FALSE(Cover({"12"}, 1294).empty());

  // The encoder then writes a scan type's texts unchanged, with the opening
  // that scan type needs where they draw lines.
  ColourCounts counts{};
  for (const std::vector<std::string>& rows :
       {std::vector<std::string>{"1100", "1102"}, std::vector<std::string>{"1234", "4321"}}) {
    platform::GraphicsSurface surface = OpenTestSurface();
    DrawRows(surface, rows);
    RecordingSink small;
    EncodeJob job{surface, 4, 2, 1300, 0, small, counts};
    ScanSmallest(job);
    bool found = false;
    for (const ScanType scan : {ScanType::kRectangles, ScanType::kRowLines,
                                ScanType::kBackgroundLines, ScanType::kQuadrants}) {
      for (const bool opening : {true, false}) {
        platform::GraphicsSurface copy = surface;
        RecordingSink texts;
        if (opening) WriteEncoderOpening(scan, texts);
        EncodeJob scanJob{copy, 4, 2, 1300, 0, texts, counts};
        RunEncoder(scan, scanJob);
        found = found || texts.texts == small.texts;
      }
    }
    EXPECT_TRUE(found) << rows[0];
  }
}

// A pattern whose cells repeat only at 64 x 32 is copied once at that size
// and pasted over the rest, not painted cell by cell.
TEST(SmallCover, CopiesTheWholePeriodOfALongPattern) {
  std::vector<std::string> rows;
  for (int y = 0; y < 128; ++y) {
    std::string& row = rows.emplace_back();
    for (int x = 0; x < 256; ++x) {
      const unsigned cell =
          static_cast<unsigned>((x % 64) / 2 * 131 + (y % 32) / 2 * 71) * 2654435761u;
      row += static_cast<char>('0' + ((cell >> 28) % 3 == 0 ? 4 : (cell >> 24) % 4));
    }
  }
  const auto field = [](const std::string& text, std::size_t at) {
    const auto digit = [](char c) { return c >= 'A' ? c - 'A' + 10 : c - '0'; };
    return digit(text[at]) * 36 + digit(text[at + 1]);
  };
  bool copiedPeriod = false;
  for (const std::string& text : Cover(rows)) {
    if (text.starts_with("|1C") && field(text, 7) - field(text, 3) == 63 &&
        field(text, 9) - field(text, 5) == 31) {
      copiedPeriod = true;
    }
  }
  EXPECT_TRUE(copiedPeriod);
}

// Pairs of pixels three apart, five of colour 2 and five of colour 3: too
// few in either layer to pay for a line pattern, enough in both. One "|="
// serves the lines of both colours.
TEST(SmallCover, LayersShareALinePattern) {
  std::vector<std::string> rows;
  for (const char colour : {'2', '3'}) {
    for (int k = 0; k < 5; ++k) {
      std::string row(34, '1');
      row[static_cast<std::size_t>(6 * k)] = colour;
      row[static_cast<std::size_t>(6 * k + 3)] = colour;
      rows.push_back(row);
      rows.emplace_back(34, '1');
    }
  }
  int patterns = 0;
  int lines = 0;
  for (const std::string& text : Cover(rows)) {
    if (text.starts_with("|=04")) {
      ++patterns;
      EXPECT_EQ(text, "|=04000901");  // bits 0 and 3
    }
    if (text.starts_with("|L")) ++lines;
  }
  EXPECT_EQ(patterns, 1);
  EXPECT_EQ(lines, 10);
}

// From the top, the 2s of the last row take two bars, the columns that reach
// up to the row above. Seen upside down, the row is one bar and the two
// pixels above it single pixels, 2 characters less: a small picture's
// layers are covered in every orientation and the cheapest is kept.
TEST(SmallCover, SmallPicturesTakeTheBestOrientationOfEachLayer) {
  const std::vector<std::string> pictures[] = {
      {"121111", "111112", "121211", "122212"},
      {"111121", "211111", "112121", "212221"},  // mirrored
  };
  for (const auto& rows : pictures) {
    int bars = 0;
    for (const std::string& text : Cover(rows)) bars += text.starts_with("|B") ? 1 : 0;
    EXPECT_EQ(bars, 2) << rows[0];  // the background's and the last row's
  }
}

// Small pictures that the plain search covers in more characters: each
// bound is what the search reaches with the step it names, which a search
// without that step exceeds, and the cover must still repaint the picture.
TEST(SmallCover, SmallPicturesSearchFurther) {
  struct Case {
    const char* step;
    std::vector<std::string> rows;
    std::size_t mostCharacters;
  };
  // Three pixels of 2 and three of 3 in the same pattern, and a pixel of
  // each colour elsewhere: each colour's single pixel and line share a "|c",
  // so the two lines pay for their "|=".
  std::vector<std::string> sharedPattern(12, std::string(40, '1'));
  for (const std::size_t x : {0, 3, 6}) {
    sharedPattern[0][x] = '2';
    sharedPattern[4][x] = '3';
  }
  sharedPattern[8][30] = '2';
  sharedPattern[11][20] = '3';
  const Case cases[] = {
      {"a bar that later bars leave one pixel of its own becomes that pixel",
       {"21123", "22233", "12121"},
       86},
      // A corner of the 70 x 46 rose.
      {"a layer's bars are chosen from the covers of every orientation",
       {"A777887888888", "AAA8788889889", "AAA7887878999", "8777978877A99", "9767777776779",
        "9A777777777A7", "9777777777777", "8777767776777", "7777677966778", "7777767777788",
        "8777666778888"},
       290},
      {"a layer moves past two others", {"1424", "2131", "3424", "1444"}, 90},
      {"single pixels' lines share their colour changes", sharedPattern, 76},
  };
  for (const Case& c : cases) {
    const Texts texts = Cover(c.rows);
    std::size_t characters = 0;
    for (const std::string& text : texts) characters += text.size();
    EXPECT_LE(characters, c.mostCharacters) << c.step;
    EXPECT_TRUE(Repaints(c.rows, texts)) << c.step;
  }
}

// A disc of 1 that takes more of the picture than the 9 it stands on. As the
// base it would leave the 9 of its four corners a bar a step of its edge; on
// 9 it takes a bar a step of a quarter. The large picture's strip of noise
// makes a file too large for the search of layer orders.
TEST(SmallCover, ShapesLargerThanTheirGroundStandOnIt) {
  struct Case {
    const char* picture;
    int width, height, radius, noiseRows;
  };
  const Case cases[] = {{"a small picture", 41, 41, 20, 0},
                        {"a large picture with a strip of noise", 300, 440, 148, 64}};
  std::mt19937 random(7);
  for (const Case& c : cases) {
    std::vector<std::string> rows;
    for (int y = 0; y < c.height; ++y) {
      std::string& row = rows.emplace_back();
      for (int x = 0; x < c.width; ++x) {
        const int dx = x - c.width / 2;
        const int dy = y - c.height + 1 + c.radius;
        if (y < c.noiseRows) {
          row += static_cast<char>('2' + random() % 4);
        } else {
          row += dx * dx + dy * dy <= c.radius * c.radius ? '1' : '9';
        }
      }
    }
    const Texts texts = Cover(rows);
    ASSERT_GE(texts.size(), 2U) << c.picture;
    EXPECT_EQ(texts[0], "|S0109") << c.picture;
    if (c.noiseRows != 0) continue;  // its noise takes bars of its own
    // A bar a step of the disc's edge in one quarter, and the background's.
    int steps = 0;
    for (int y = 0, width = c.radius; y <= c.radius; ++y) {
      int next = 0;
      while ((next + 1) * (next + 1) + (y + 1) * (y + 1) <= c.radius * c.radius) ++next;
      if (y == c.radius || next < width) ++steps;
      width = next;
    }
    const auto bars = std::count_if(texts.begin(), texts.end(),
                                    [](const std::string& text) { return text.starts_with("|B"); });
    EXPECT_EQ(bars, steps + 1) << c.picture;
  }
}

TEST(SmallCover, LeavesTheSurfaceAsItFoundIt) {
  platform::GraphicsSurface surface = OpenTestSurface();
  DrawRows(surface, {"1230", "3210", "0000"});
  const std::vector<std::uint8_t> before = testing::Snapshot(surface);
  RecordingSink sink;
  ColourCounts counts{};
  EncodeJob job{surface, 4, 3, 0, 0, sink, counts};
  ScanSmallest(job);
  EXPECT_FALSE(sink.texts.empty());
  EXPECT_EQ(testing::Snapshot(surface), before);
}

// Straight-sided shapes on a ground: for RIPterm 1.54 their slanted edges
// are polygons, the file at most half the size of the one for every
// terminal, and rip2png repaints it exactly.
TEST(SmallCover, ForRiptermSlantedEdgesArePolygons) {
  struct Case {
    const char* picture;
    int width, height;
    bool (*inside)(int x, int y);
  };
  const Case cases[] = {
      {"a triangle, a column every two rows", 120, 90,
       [](int x, int y) { return y >= 5 && y < 85 && std::abs(x - 60) <= (y - 5) / 2; }},
      {"a steep triangle, two columns a row", 130, 60,
       [](int x, int y) { return y >= 3 && y < 33 && std::abs(x - 65) <= 2 * (y - 3); }},
      {"a slanted bar", 150, 70,
       [](int x, int y) { return y >= 4 && y < 66 && x >= y + 10 && x < y + 60; }},
      {"a triangle on its side", 90, 120,
       [](int x, int y) { return x >= 5 && x < 85 && std::abs(y - 60) <= (x - 5) / 2; }},
  };
  for (const Case& c : cases) {
    std::vector<std::string> rows;
    for (int y = 0; y < c.height; ++y) {
      std::string& row = rows.emplace_back();
      for (int x = 0; x < c.width; ++x) row += c.inside(x, y) ? 'E' : '1';
    }
    std::size_t sizes[2] = {};
    for (const Terminals terminals : {Terminals::kAll, Terminals::kRipterm}) {
      platform::GraphicsSurface surface = OpenTestSurface();
      DrawRows(surface, rows);
      RecordingSink sink;
      ColourCounts counts{};
      EncodeJob job{surface,
                    static_cast<std::uint16_t>(c.width),
                    static_cast<std::uint16_t>(c.height),
                    0,
                    0,
                    sink,
                    counts};
      ScanSmallest(job, terminals);
      for (const std::string& text : sink.texts)
        sizes[terminals == Terminals::kRipterm] += text.size();
      EXPECT_TRUE(Repaints(rows, sink.texts)) << c.picture;
    }
    EXPECT_LE(2 * sizes[1], sizes[0]) << c.picture << ": " << sizes[1] << " against " << sizes[0];
  }
}

// The bytes of the whole file the program writes with this scan type: the
// opening commands, the encoder's own opening, its texts and the closing.
std::size_t FileBytes(ScanType scanType, const std::vector<std::string>& rows,
                      std::int16_t lineLength, const std::string& path) {
  platform::GraphicsSurface surface = OpenTestSurface();
  DrawRows(surface, rows);
  rip::SaveObject file;
  if (!file.Create(path, lineLength)) return 0;
  file.WriteText("|*");
  file.WriteText("|1K");
  SaveObjectSink sink(file);
  WriteEncoderOpening(scanType, sink);
  ColourCounts counts{};
  EncodeJob job{surface,
                static_cast<std::uint16_t>(rows[0].size()),
                static_cast<std::uint16_t>(rows.size()),
                0,
                0,
                sink,
                counts};
  RunEncoder(scanType, job);
  for (int i = 0; i < 3; ++i) file.WriteText("|#");
  file.Close();
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<std::size_t>(size);
}

// Random small pictures of a few colours, as pixels or as runs along rows
// (where the row lines of scan types 2 and 3 do best).
struct RandomPictures {
  const char* name;
  int width, height, colours;
  bool rowRuns;
  int count;
};

class SmallestNeverLarger : public ::testing::TestWithParam<RandomPictures> {};

TEST_P(SmallestNeverLarger, ThanAnyScanType) {
  const RandomPictures& c = GetParam();
  std::string dir = std::string(::testing::TempDir()) + "/small-larger-XXXXXX";
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  const std::string path = dir + "/out.rip";
  std::mt19937 random(static_cast<unsigned>(c.width * 1000 + c.height));
  for (int round = 0; round < c.count; ++round) {
    std::vector<std::string> rows;
    for (int y = 0; y < c.height; ++y) {
      std::string& row = rows.emplace_back();
      while (static_cast<int>(row.size()) < c.width) {
        const char colour = "0123456789ABCDEF"[random() % static_cast<unsigned>(c.colours)];
        const auto run = c.rowRuns ? 1 + random() % 12 : 1;
        row.append(std::min<std::size_t>(run, static_cast<std::size_t>(c.width) - row.size()),
                   colour);
      }
    }
    for (const std::int16_t lineLength : {std::int16_t{72}, std::int16_t{20}}) {
      const std::size_t small = FileBytes(ScanType::kSmallest, rows, lineLength, path);
      for (const ScanType scan : {ScanType::kRectangles, ScanType::kRowLines,
                                  ScanType::kBackgroundLines, ScanType::kQuadrants}) {
        EXPECT_LE(small, FileBytes(scan, rows, lineLength, path))
            << "scan type " << static_cast<int>(scan) << ", line length " << lineLength
            << ", picture " << round;
      }
    }
  }
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(SmallCover, SmallestNeverLarger,
                         ::testing::Values(RandomPictures{"wide_strips", 88, 3, 3, true, 40},
                                           RandomPictures{"one_row", 120, 1, 4, true, 30},
                                           RandomPictures{"one_column", 1, 40, 3, false, 20},
                                           RandomPictures{"noise", 17, 11, 16, false, 20},
                                           RandomPictures{"two_colours", 31, 9, 2, false, 30},
                                           RandomPictures{"runs", 45, 14, 6, true, 30},
                                           RandomPictures{"a_pixel", 1, 1, 16, false, 10}),
                         [](const ::testing::TestParamInfo<RandomPictures>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace mosslet::encoders
