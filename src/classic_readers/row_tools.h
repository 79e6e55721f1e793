#pragma once
// Row tools shared by the PCX and BMP readers: unpacking 4-bit pixels and
// drawing one row of colour indexes.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/graphics_surface.h"

namespace mosslet::imaging {

/// Byte j gives pixel 2j its high nibble and pixel 2j + 1 its low nibble. Stops
/// after the byte that brings the pixels written to `pixelCount` or more, after
/// `byteCount` bytes, or when `bytes` or `pixels` is used up (never writes past
/// `pixels`). May thus write one pixel more than `pixelCount`.
void SplitNibbles(std::span<const std::uint8_t> bytes, std::span<std::uint8_t> pixels,
                  std::size_t byteCount, std::size_t pixelCount);

/// Stores the low four bits of each of `pixels` from (x, y) rightward, clipped
/// to the raster: what a line in the row's most frequent value and then every
/// pixel that differs from it would leave. An empty row draws nothing; a row
/// on a closed surface ends the program, as any drawing does.
void DrawRowOverBackground(platform::GraphicsSurface& surface, int x, int y,
                           std::span<const std::uint8_t> pixels);

}  // namespace mosslet::imaging
