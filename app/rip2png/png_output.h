#pragma once
// Writing a replayed screen as an indexed-colour PNG.

#include <array>
#include <string>

#include "platform/graphics_surface.h"

namespace mosslet::rip2png {

/// 8-bit value of a 0..63 palette component: c * 255 / 63, rounded to nearest,
/// so 0, 21, 42, 63 become 0, 85, 170, 255.
[[nodiscard]] constexpr unsigned ScaleComponent(unsigned component) {
  return (component * 255u + 31u) / 63u;
}

/// Writes the surface to `path` as a 4-bit indexed PNG: pixel value = colour
/// index, palette entry i = `palette[i]` scaled to 8 bits. The picture goes to
/// a temporary file beside `path` that is renamed over it only when complete,
/// so a failure leaves no new file and an old one intact. Returns false and
/// sets `error` on failure.
[[nodiscard]] bool WriteIndexedPng(const std::string& path,
                                   const platform::GraphicsSurface& surface,
                                   const std::array<platform::PaletteTriple, 16>& palette,
                                   std::string& error);

}  // namespace mosslet::rip2png
