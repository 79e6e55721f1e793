#pragma once
// "/PAL": the surface's 16 colours read back and written as one RIP
// set-palette command.

#include <cstdint>

#include "mosslet/rip/command_encoder.h"
#include "mosslet/rip/save_object.h"
#include "platform/graphics_surface.h"

namespace mosslet::encoders {

/// The EGA palette value (bits: red 1/3 = 32, green 1/3 = 16, blue 1/3 = 8,
/// red 2/3 = 4, green 2/3 = 2, blue 2/3 = 1) nearest to components on the
/// scale 0..252 (four times the surface's 6-bit values).
[[nodiscard]] std::uint8_t ToEgaPaletteValue(std::uint8_t red, std::uint8_t green,
                                             std::uint8_t blue);

/// Reads colour registers 0..15 and fills all 16 entries; the count is 16.
void CapturePalette(const platform::GraphicsSurface& surface, rip::RipPalette& palette);

/// Captures the palette and writes it through the Save Object as "|Q...".
void WritePaletteCommand(const platform::GraphicsSurface& surface, rip::SaveObject& saveObject);

}  // namespace mosslet::encoders
