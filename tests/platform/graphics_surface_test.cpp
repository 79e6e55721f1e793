/*
 * Exercises a 16-colour drawing surface by opening it in a driver and mode, drawing, and reading
 * pixels back. Each test makes its own surface, and drawing comes after a successful open, because
 * the death test shows the program ending with code 1 otherwise. A pixel holds a four-bit colour;
 * a palette slot turns that into a register number, and the register gives red, green and blue.
 */
#include "platform/graphics_surface.h"

#include <gtest/gtest.h>

#include <vector>

namespace mosslet::platform {
namespace {

struct ModeCase {
  std::int16_t driver;
  std::int16_t mode;
  std::int16_t largestX;
  std::int16_t largestY;
};

class SurfaceModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(SurfaceModes, OpensWithTheModeSizeClearedAndStandardPalette) {
  const ModeCase c = GetParam();
  GraphicsSurface s;
  ASSERT_TRUE(s.OpenSurface(c.driver, c.mode));
  // These are the last valid coordinates, not the size: a mode 640 pixels wide gives 639.
  EXPECT_EQ(s.LargestX(), c.largestX);
  EXPECT_EQ(s.LargestY(), c.largestY);
  EXPECT_EQ(s.LargestColour(), 15);
  EXPECT_EQ(s.ReadPixel(c.largestX, c.largestY), 0);
  for (unsigned i = 0; i < 16; ++i) {
    EXPECT_EQ(s.ShownColour(i), kStandardEgaColours[i]);
    EXPECT_EQ(s.ColourRegister(i), kStandardEgaColours[i]);
  }
  s.CloseSurface();
  EXPECT_EQ(s.LargestX(), 0);
  EXPECT_EQ(s.LargestY(), 0);
}

INSTANTIATE_TEST_SUITE_P(All, SurfaceModes,
                         ::testing::Values(ModeCase{3, 1, 639, 349}, ModeCase{9, 0, 639, 199},
                                           ModeCase{9, 2, 639, 479}));

TEST(GraphicsSurface, UnknownModeStaysClosed) {
  GraphicsSurface s;
  EXPECT_FALSE(s.OpenSurface(3, 0));
  EXPECT_FALSE(s.IsOpen());
}

TEST(GraphicsSurface, PixelsLineAndBarUseLowFourBitsAndClip) {
  GraphicsSurface s;
  ASSERT_TRUE(s.OpenSurface(9, 0));
  s.WritePixel(5, 5, 0x1A);
  EXPECT_EQ(s.ReadPixel(5, 5), 0x0A);
  s.WritePixel(-1, 0, 3);  // outside: ignored
  s.WritePixel(640, 0, 3);
  EXPECT_EQ(s.ReadPixel(-1, 0), 0);
  s.SetLineColour(7);
  // The last column is 639, so columns 640 to 700 are cut off while 630 to 639 are still drawn.
  s.DrawLine(630, 1, 700, 1);
  EXPECT_EQ(s.ReadPixel(629, 1), 0);
  EXPECT_EQ(s.ReadPixel(630, 1), 7);
  EXPECT_EQ(s.ReadPixel(639, 1), 7);
  s.SetSolidFill(0x12);
  s.FillBar(2, 3, 1, 2);  // corners in any order, both included
  EXPECT_EQ(s.ReadPixel(1, 2), 2);
  EXPECT_EQ(s.ReadPixel(2, 3), 2);
  EXPECT_EQ(s.ReadPixel(3, 3), 0);
}

TEST(GraphicsSurface, ImageRowTakesPlaneOfBitThreeFirst) {
  GraphicsSurface s;
  ASSERT_TRUE(s.OpenSurface(3, 1));
  // 16 pixels: width-1 = 15, height-1 = 0, then planes for bits 3, 2, 1, 0.
  std::vector<std::uint8_t> block = {15,   0,    0, 0, 0x80, 0x00,  // bit 3: pixel 0
                                     0x40, 0x00,                    // bit 2: pixel 1
                                     0x20, 0x01,                    // bit 1: pixel 2 and 15
                                     0xF0, 0x01};                   // bit 0: pixels 0..3 and 15
  s.PutImageRow(630, 4, block.data(), block.size());
  // Pixel 0 is set in the planes for bits 3 and 0, so it is 8 + 1 = 9; pixel 1 is 4 + 1 = 5 and
  // pixel 2 is 2 + 1 = 3.
  EXPECT_EQ(s.ReadPixel(630, 4), 9);
  EXPECT_EQ(s.ReadPixel(631, 4), 5);
  EXPECT_EQ(s.ReadPixel(632, 4), 3);
  EXPECT_EQ(s.ReadPixel(633, 4), 1);
  EXPECT_EQ(s.ReadPixel(634, 4), 0);
  EXPECT_EQ(s.ReadPixel(639, 4), 0);  // pixel 9 of the block; 10..15 clipped
  // A block shorter than it claims is not read past its end.
  s.PutImageRow(0, 5, block.data(), 8);
  // The four header bytes and four planes of two bytes need 12 bytes, but the call passed 8. Pixel
  // 0 stays 0 although its plane for bit 3 lies within those 8.
  EXPECT_EQ(s.ReadPixel(0, 5), 0);
}

TEST(GraphicsSurface, PaletteSlotSelectsRegister) {
  GraphicsSurface s;
  ASSERT_TRUE(s.OpenSurface(3, 1));
  s.SetColourRegister(40, {1, 2, 3});
  s.SetPaletteSlot(6, 40);
  // Slot 6 now looks up register 40; register 6 itself keeps its colour, as the next check shows.
  EXPECT_EQ(s.ShownColour(6), (PaletteTriple{1, 2, 3}));
  EXPECT_EQ(s.ColourRegister(6), kStandardEgaColours[6]);
}

TEST(GraphicsSurfaceDeathTest, DrawingOnAClosedSurfaceEndsTheProgram) {
  GraphicsSurface s;
  // The statement runs in a child process, so its exit does not end the test run.
  EXPECT_EXIT(s.WritePixel(0, 0, 1), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT({ (void)s.ReadPixel(0, 0); }, ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace mosslet::platform
