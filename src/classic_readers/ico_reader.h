#pragma once
// ICO reader: the 32 x 32 image of 4 bits per pixel of a Windows icon, drawn at
// the surface's top-left corner with the icon's colours translated to the
// nearest default screen colours. It loads no palette.
//
// File facts (numbers little-endian): a 6-byte directory header (reserved 0,
// type 1, image count), one 16-byte directory entry per image (width, height,
// colour count, reserved, planes, bits per pixel, image size, image offset).
// At the image offset: an information header (its size first, then width,
// height = twice the width for the colour bitmap plus its transparency mask,
// planes, bits per pixel, compression, ..., colours used), the palette (blue,
// green, red, reserved), the colour bitmap (32 rows of 16 bytes, bottom row
// first, high nibble the left pixel) and the 128-byte mask, which is not used.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/graphics_surface.h"

namespace mosslet::imaging {

inline constexpr int kIconSide = 32;

/// 32 x 32 screen colour indexes, column by column: pixel (x, y) is entry
/// x * 32 + y.
using IconPixels = std::array<std::uint8_t, kIconSide * kIconSide>;

/// From the icon's colour index to the screen's colour index.
using IcoColourMap = std::array<std::uint8_t, 16>;

/// Builds the colour map from the icon's palette (blue, green, red, reserved
/// per entry; up to 16 entries, missing ones black): an entry that is exactly
/// one of the 16 standard Windows colours goes to its screen counterpart, any
/// other to the nearest default screen colour by squared distance of 8-bit
/// components, ties to the lower index.
[[nodiscard]] IcoColourMap BuildIcoColourMap(std::span<const std::uint8_t> bgrxPalette);

/// Reads the first image of `name` (opened for reading only) whose own
/// information header says 32 x 32 (height 64), 4 bits per pixel, no
/// compression, wherever its directory entry puts it, into `pixels` as screen
/// colours. Returns 0; the DOS error code when the file does not open or a read
/// fails; 100 when a read delivers fewer bytes than asked (a cut file); 1002
/// when the icon holds no such image.
[[nodiscard]] std::uint16_t ReadIcoPixels(const std::string& name, IconPixels& pixels);

/// Writes the 32 x 32 pixels from (x0, y0), row by row.
void DrawIconPixels(platform::GraphicsSurface& surface, int x0, int y0, const IconPixels& pixels);

/// ReadIcoPixels, then, when it gives 0, DrawIconPixels at (0, 0). Returns the
/// result of ReadIcoPixels; nothing is drawn on a failure.
[[nodiscard]] std::uint16_t LoadIco(platform::GraphicsSurface& surface, const std::string& name);

}  // namespace mosslet::imaging
