#pragma once
// The video palette services: which colour each of the surface's 16 colour
// indexes shows. Components are 0..63.

#include <cstdint>

#include "platform/graphics_surface.h"

namespace mosslet::imaging {

using platform::GraphicsSurface;
using platform::PaletteTriple;

/// Points slot `index` (when below 16) at the register of the same number and
/// sets that register to (red, green, blue); only the low six bits count.
void SetPaletteEntry(GraphicsSurface& surface, std::uint16_t index, std::uint8_t red,
                     std::uint8_t green, std::uint8_t blue);
/// Sets slots 0..count-1 from the first `count` triples of `table`.
void SetPaletteEntries(GraphicsSurface& surface, const PaletteTriple* table, std::uint16_t count);
/// Reads colour register `index` (not the register that slot `index` selects).
[[nodiscard]] PaletteTriple ReadPaletteEntry(const GraphicsSurface& surface, std::uint16_t index);

}  // namespace mosslet::imaging
