/*
 * Sets and reads the surface's colour registers, keeping slots and registers in step on a
 * 16-colour surface.
 */
#include "classic_readers/video_palette.h"

namespace mosslet::imaging {

void SetPaletteEntry(GraphicsSurface& surface, std::uint16_t index, std::uint8_t red,
                     std::uint8_t green, std::uint8_t blue) {
  // Slot 5 must select register 5, or the colour written below would not show for index 5.
  if (surface.LargestColour() == 15 && index < 16) {
    surface.SetPaletteSlot(index, static_cast<std::uint8_t>(index));
  }
  // Register numbers wrap at 256.
  surface.SetColourRegister(index & 0xFF, PaletteTriple{red, green, blue});
}

void SetPaletteEntries(GraphicsSurface& surface, const PaletteTriple* table, std::uint16_t count) {
  for (std::uint16_t i = 0; i < count; ++i) {
    SetPaletteEntry(surface, i, table[i].red, table[i].green, table[i].blue);
  }
}

PaletteTriple ReadPaletteEntry(const GraphicsSurface& surface, std::uint16_t index) {
  return surface.ColourRegister(index & 0xFF);
}

}  // namespace mosslet::imaging
