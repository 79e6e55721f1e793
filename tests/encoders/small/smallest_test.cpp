// The smallest-file encoder: its cover on small pictures whose texts are
// known, and what it writes beside the scan types.

#include "encoders/small/smallest.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "encoders/encoder_test_support.h"
#include "mosslet/rip/save_object.h"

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

  // The encoder then writes the smallest scan type's texts unchanged.
  platform::GraphicsSurface surface = OpenTestSurface();
  DrawRows(surface, {"1100", "1102"});
  RecordingSink small;
  RecordingSink rectangles;
  ColourCounts counts{};
  EncodeJob job{surface, 4, 2, 1300, 0, small, counts};
  ScanSmallest(job);
  EncodeJob rectangleJob{surface, 4, 2, 1300, 0, rectangles, counts};
  ScanRectangles(rectangleJob);
  EXPECT_EQ(small.texts, rectangles.texts);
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

// Small pictures that the plain search covers in more characters. Each case
// fails when the step it names is left out of the search.
TEST(SmallCover, SmallPicturesSearchFurther) {
  struct Case {
    const char* step;
    std::vector<std::string> rows;
    Texts texts;
  };
  const Case cases[] = {
      {"a bar that later bars leave one pixel of its own becomes that pixel",
       {"21123", "22233", "12121"},
       {"|S0101", "|B00000402", "|S0103", "|B03000401", "|S0102", "|B00010201", "|c02", "|X0000",
        "|X0300", "|X0102", "|X0302", "|=00000001"}},
      // A corner of the 70 x 46 rose.
      {"a layer's bars are chosen from the covers of every orientation",
       {"A777887888888", "AAA8788889889", "AAA7887878999", "8777978877A99", "9767777776779",
        "9A777777777A7", "9777777777777", "8777767776777", "7777677966778", "7777767777788",
        "8777666778888"},
       {"|S0108",     "|B00000C0A", "|S0107",     "|B00000300", "|B0103050A", "|B08030C07",
        "|B0104080A", "|B00080A09", "|S0109",     "|B0C010C04", "|B0A020C03", "|B00040006",
        "|S0106",     "|B09070908", "|B040A060A", "|S010A",     "|B00010202", "|c06",
        "|X0204",     "|X0904",     "|X0507",     "|X0408",     "|X0808",     "|X0509",
        "|c07",       "|X0600",     "|X0401",     "|X0302",     "|X0602",     "|X0802",
        "|X0B08",     "|c09",       "|X0901",     "|X0403",     "|X0708",     "|c0A",
        "|X0000",     "|X0A03",     "|X0105",     "|X0B05",     "|=00000001"}},
      {"a layer moves past two others",
       {"1424", "2131", "3424", "1444"},
       {"|S0101", "|B00000303", "|S0104", "|B01000300", "|B01020303", "|c02", "|X0200", "|X0001",
        "|X0202", "|c03", "|X0201", "|X0002", "|=00000001"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Cover(c.rows), c.texts) << c.step;

  // Three pixels of 2 and three of 3 in the same pattern, and a pixel of
  // each colour elsewhere: each colour's single pixel and line share a "|c",
  // so the two lines pay for their "|=".
  std::vector<std::string> rows(12, std::string(40, '1'));
  for (const std::size_t x : {0, 3, 6}) {
    rows[0][x] = '2';
    rows[4][x] = '3';
  }
  rows[8][30] = '2';
  rows[11][20] = '3';
  EXPECT_EQ(Cover(rows), (Texts{"|S0101", "|B0000130B", "|c02", "|X0U08", "|=04002101",
                                "|L00000600", "|c03", "|X0K0B", "|L00040604", "|=00000001"}));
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

}  // namespace
}  // namespace mosslet::encoders
