/*
 * Checks how colours become EGA palette values, first one colour at a time through
 * ToEgaPaletteValue, then a surface's sixteen entries through CapturePalette. The table fixes the
 * rounding of each channel. The two captures show the standard palette and one changed through
 * SetPaletteEntry.
 */
#include "encoders/palette_capture.h"

#include <gtest/gtest.h>

#include "classic_readers/video_palette.h"

namespace mosslet::encoders {
namespace {

struct EgaCase {
  std::uint8_t red, green, blue;  // 6-bit components
  std::uint8_t value;
};

class EgaValues : public ::testing::TestWithParam<EgaCase> {};

TEST_P(EgaValues, FromSixBitComponents) {
  const EgaCase c = GetParam();
  // The function takes 8-bit components; the largest input, 63 * 4 = 252, still fits a byte.
  EXPECT_EQ(ToEgaPaletteValue(static_cast<std::uint8_t>(c.red * 4),
                              static_cast<std::uint8_t>(c.green * 4),
                              static_cast<std::uint8_t>(c.blue * 4)),
            c.value)
      << int(c.red) << "," << int(c.green) << "," << int(c.blue);
}

// Each channel adds one weight for a third and another for two thirds, both when full: 42,21,0 is
// red 4 plus green 16, giving 20.
INSTANTIATE_TEST_SUITE_P(
    Table, EgaValues,
    ::testing::Values(EgaCase{63, 63, 63, 63}, EgaCase{0, 0, 0, 0}, EgaCase{42, 21, 0, 20},
                      EgaCase{63, 0, 0, 36}, EgaCase{0, 0, 63, 9},
                      // Level edges on one channel (red: one third 32, two thirds 4).
                      EgaCase{12, 0, 0, 0}, EgaCase{13, 0, 0, 32}, EgaCase{29, 0, 0, 32},
                      EgaCase{30, 0, 0, 4}, EgaCase{46, 0, 0, 4}, EgaCase{47, 0, 0, 36},
                      EgaCase{0, 13, 0, 16}, EgaCase{0, 30, 0, 2}, EgaCase{0, 0, 13, 8},
                      EgaCase{0, 0, 30, 1}));

TEST(CapturePalette, StandardColoursComeBackAsTheirOwnValues) {
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(3, 1));
  rip::RipPalette palette{};
  CapturePalette(surface, palette);
  // An entry's value need not be its index: entry 6 holds 20.
  const std::int8_t expected[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  EXPECT_EQ(palette.count, 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(palette.entries[i], expected[i]) << i;
}

TEST(CapturePalette, ReadsWhatTheReaderLoaded) {
  platform::GraphicsSurface surface;
  ASSERT_TRUE(surface.OpenSurface(9, 2));
  imaging::SetPaletteEntry(surface, 6, 42, 21, 0);
  // Entry 0 leaves its standard 0 for 32 + 4 = 36.
  imaging::SetPaletteEntry(surface, 0, 63, 0, 0);
  rip::RipPalette palette{};
  CapturePalette(surface, palette);
  EXPECT_EQ(palette.entries[0], 36);
  EXPECT_EQ(palette.entries[6], 20);
}

}  // namespace
}  // namespace mosslet::encoders
