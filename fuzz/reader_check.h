#pragma once
// The shared body of the picture-reader entries: the input becomes a file,
// the reader draws it on a fresh surface, and what it did is held to its
// promises.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/graphics_surface.h"

namespace mosslet::fuzz {

/// The drawing area a reader is handed.
struct DrawArea {
  std::int16_t x1, y1, x2, y2;
  bool setPalette;
};

/// Even-sized inputs get the run's own call (the whole screen, palette
/// loaded); odd-sized ones an inner area without the palette, so that drawing
/// outside the area or touching the palette shows.
inline DrawArea ChooseArea(std::size_t size) {
  if (size % 2 == 0) return {0, 0, 639, 349, true};
  return {37, 21, 200, 120, false};
}

/// True when the count bytes from row are all colour 0.
inline bool AllZero(const std::uint8_t* row, int count) {
  static constexpr std::uint8_t kZeros[640] = {};
  return count <= 0 || std::memcmp(row, kZeros, static_cast<std::size_t>(count)) == 0;
}

/// Fails unless every pixel outside (x1, y1)-(x2, y2) is still colour 0.
inline void CheckOutsideUntouched(const platform::GraphicsSurface& surface, int x1, int y1, int x2,
                                  int y2) {
  const int width = surface.Width();
  for (int y = 0; y < surface.Height(); ++y) {
    const std::uint8_t* row = surface.Row(y);
    const bool inside = y >= y1 && y <= y2;
    const bool clean =
        inside ? AllZero(row, x1) && AllZero(row + x2 + 1, width - x2 - 1) : AllZero(row, width);
    FuzzCheck(clean, "a pixel drawn outside the drawing area");
  }
}

/// Fails unless the palette slots and the first 16 colour registers are as
/// the surface opened them.
inline void CheckPaletteUntouched(const platform::GraphicsSurface& surface) {
  for (unsigned i = 0; i < 16; ++i) {
    FuzzCheck(surface.PaletteSlot(i) == i &&
                  surface.ColourRegister(i) == platform::kStandardEgaColours[i],
              "the palette changed though it was not to be loaded");
  }
}

/// Fails unless result is one of allowed, or an I/O code from ioCodeFirst to
/// ioCodeFirst + 255: a DOS call that failed (a seek before the start of a
/// short file, for one).
inline void CheckResult(std::uint16_t result, std::initializer_list<std::uint16_t> allowed,
                        std::uint16_t ioCodeFirst) {
  const bool listed = std::find(allowed.begin(), allowed.end(), result) != allowed.end();
  const bool ioCode = result >= ioCodeFirst && result < ioCodeFirst + 256;
  FuzzCheck(listed || ioCode, "a result the reader does not document for a readable file");
}

/// Writes the input as a file named "picture" + extension and returns its path.
inline std::string PictureFile(const std::uint8_t* data, std::size_t size,
                               std::string_view extension) {
  std::string name = "picture";
  name += extension;
  return WriteScratchFile(name, std::span<const std::uint8_t>(data, data == nullptr ? 0 : size));
}

}  // namespace mosslet::fuzz
