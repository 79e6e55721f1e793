/*
 * Keeps a 16-colour screen in memory as one byte per pixel, each a colour index from 0 to 15.
 * Drawing clips to the raster and stores indexes only; the palette is applied when a colour is
 * looked up, index to slot to register, so a palette change alters pixels already drawn.
 * OpenSurface sets size, raster, colours and palette together and must succeed before drawing or
 * palette access, which otherwise ends the program.
 */
#include "graphics_surface.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace mosslet::platform {

// Components use the 6-bit range. Entry 6 breaks the pattern with a halved green, 21 rather than
// 42, which makes it brown instead of dark yellow.
const std::array<PaletteTriple, 16> kStandardEgaColours = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

// The graphics library's reaction to drawing on a screen that never opened.
void GraphicsSurface::GraphicsNotInitialized() {
  std::fputs("BGI Error: Graphics not initialized (use InitGraph)\n", stdout);
  std::fflush(stdout);
  std::exit(1);
}

// An unknown pair is rejected before anything changes, so a surface that was already open keeps
// its mode and picture.
bool GraphicsSurface::OpenSurface(std::int16_t driver, std::int16_t mode) {
  int height = 0;
  if (driver == kEgaDriver && mode == kEgaHighMode) {
    height = 350;
  } else if (driver == kVgaDriver && mode == kVgaLowMode) {
    height = 200;
  } else if (driver == kVgaDriver && mode == kVgaHighMode) {
    height = 480;
  } else {
    return false;
  }
  width_ = 640;
  height_ = height;
  // One byte per pixel: 640 x 480 takes 307200 bytes. Reopening clears the earlier picture.
  pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
  lineColour_ = 15;
  fillColour_ = 15;
  // Slot i selects the register that holds standard EGA colour i, and
  // registers 0..15 hold those same colours, so a read-back right after
  // opening returns the colours actually shown.
  registers_.fill(PaletteTriple{});
  for (unsigned i = 0; i < 16; ++i) {
    slots_[i] = static_cast<std::uint8_t>(i);
    registers_[i] = kStandardEgaColours[i];
  }
  open_ = true;
  return true;
}

void GraphicsSurface::CloseSurface() {
  if (!open_) return;
  open_ = false;
  pixels_.clear();
  // clear alone would keep the capacity allocated.
  pixels_.shrink_to_fit();
  width_ = height_ = 0;
}

std::int16_t GraphicsSurface::LargestX() const {
  return open_ ? static_cast<std::int16_t>(width_ - 1) : std::int16_t{0};
}
std::int16_t GraphicsSurface::LargestY() const {
  return open_ ? static_cast<std::int16_t>(height_ - 1) : std::int16_t{0};
}
std::uint16_t GraphicsSurface::LargestColour() const {
  RequireOpen();
  return 15;
}

void GraphicsSurface::SetLineColour(unsigned colour) {
  RequireOpen();
  lineColour_ = static_cast<std::uint8_t>(colour & 15);
}

// Borrows FillBar by swapping the line colour in as fill colour, then restores it.
void GraphicsSurface::DrawLine(int x1, int y1, int x2, int y2) {
  RequireOpen();
  const int saved = fillColour_;
  fillColour_ = lineColour_;
  FillBar(x1, y1, x2, y2);
  fillColour_ = static_cast<std::uint8_t>(saved);
}

void GraphicsSurface::SetSolidFill(unsigned colour) {
  RequireOpen();
  fillColour_ = static_cast<std::uint8_t>(colour & 15);
}

void GraphicsSurface::FillBar(int x1, int y1, int x2, int y2) {
  RequireOpen();
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, width_ - 1);
  y2 = std::min(y2, height_ - 1);
  // A rectangle wholly outside ends up with crossed bounds: columns 700 to 720 clip to 700 and
  // 639, and nothing is drawn.
  if (x1 > x2 || y1 > y2) return;
  for (int y = y1; y <= y2; ++y) {
    std::fill(Row(y) + x1, Row(y) + x2 + 1, fillColour_);
  }
}

void GraphicsSurface::PutImageRow(int x, int y, const std::uint8_t* block, std::size_t blockSize) {
  RequireOpen();
  if (blockSize < 4) return;
  // Sizes are stored less one, low byte first: bytes 15 and 0 mean 16 pixels.
  const int width = (block[0] | (block[1] << 8)) + 1;
  const int rows = (block[2] | (block[3] << 8)) + 1;
  // Rounds down, so a width of 20 gives 2 bytes per plane and 16 drawn pixels.
  const std::size_t planeBytes = static_cast<std::size_t>(width) / 8;
  const std::uint8_t* data = block + 4;
  std::size_t available = blockSize - 4;
  for (int r = 0; r < rows; ++r) {
    // A row that is not complete in the block ends the drawing; rows before it stay.
    if (available < 4 * planeBytes) return;
    const int py = y + r;
    if (py >= 0 && py < height_) {
      for (std::size_t i = 0; i < planeBytes * 8; ++i) {
        const int px = x + static_cast<int>(i);
        // Columns left of the screen are skipped one by one, as later ones may be visible; past
        // the right edge none can be.
        if (px < 0) continue;
        if (px >= width_) break;
        const std::size_t byte = i / 8;
        // The leftmost pixel is the highest bit: pixel 10 is bit 5 of byte 1.
        const unsigned bit = 7 - static_cast<unsigned>(i % 8);
        unsigned colour = 0;
        // Gathers one bit from each plane: bits 1, 0, 0, 1 in planes 0 to 3 give 8 + 1 = 9.
        for (unsigned k = 0; k < 4; ++k) {
          // Plane 0 of the block holds colour bit 3.
          colour |= ((data[k * planeBytes + byte] >> bit) & 1u) << (3 - k);
        }
        Row(py)[px] = static_cast<std::uint8_t>(colour);
      }
    }
    // Also done for rows above or below the screen, so that later rows read their own data.
    data += 4 * planeBytes;
    available -= 4 * planeBytes;
  }
}

std::uint8_t GraphicsSurface::PaletteSlot(unsigned index) const {
  RequireOpen();
  return slots_[index & 15];
}

void GraphicsSurface::SetPaletteSlot(unsigned index, std::uint8_t colourRegister) {
  RequireOpen();
  // The index wraps at 16, but the register number is kept whole, since a slot may select any of
  // the 256.
  slots_[index & 15] = colourRegister;
}

PaletteTriple GraphicsSurface::ColourRegister(unsigned colourRegister) const {
  RequireOpen();
  return registers_[colourRegister & 255];
}

void GraphicsSurface::SetColourRegister(unsigned colourRegister, PaletteTriple value) {
  RequireOpen();
  // Keeps the low six bits rather than clamping: 64 becomes 0, not 63.
  value.red &= 63;
  value.green &= 63;
  value.blue &= 63;
  registers_[colourRegister & 255] = value;
}

PaletteTriple GraphicsSurface::ShownColour(unsigned index) const {
  RequireOpen();
  // A slot is one byte, so it always falls within the 256 registers. With the default palette,
  // index 6 leads to register 6, {42, 21, 0}.
  return registers_[slots_[index & 15]];
}

}  // namespace mosslet::platform
