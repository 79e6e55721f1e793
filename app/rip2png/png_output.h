#pragma once
// Writing a replayed screen as an indexed-colour PNG.

#include <array>
#include <string>

#include "platform/graphics_surface.h"

namespace mosslet::rip2png {

/// The output name that means standard output.
inline constexpr const char* kStandardOutputName = "-";

/// 8-bit value of a 0..63 palette component: c * 255 / 63, rounded to nearest,
/// so 0, 21, 42, 63 become 0, 85, 170, 255.
[[nodiscard]] constexpr unsigned ScaleComponent(unsigned component) {
  return (component * 255u + 31u) / 63u;
}

/// Why `output` may not be written from `input`: it is the same file (under
/// any name). Empty when it may.
[[nodiscard]] std::string RefusedPngOutput(const std::string& input, const std::string& output);

/// The height of a surface's picture at the 4:3 shape a monitor showed it
/// at: 480 for a 640-pixel-wide screen.
[[nodiscard]] constexpr int FourThreeHeight(int width) { return width * 3 / 4; }

/// Writes the surface to `path` as a 4-bit indexed PNG: pixel value = colour
/// index, palette entry i = `palette[i]` scaled to 8 bits. With `height`
/// (above 0) the picture is that many rows tall, row y repeating the
/// surface's row y * surface height / `height` (cut down), unsmoothed. "-" is standard
/// output. A regular file (or a new name) is written to a temporary file
/// beside it that is renamed over it only when complete, keeping an old
/// file's mode, owner and group; a device, a pipe or the program's own
/// standard output is written directly; a symbolic link is followed and its
/// target replaced. A failure leaves no new file and an old one intact.
/// Returns false and sets `error` (one line naming the file) on failure.
[[nodiscard]] bool WriteIndexedPng(const std::string& path,
                                   const platform::GraphicsSurface& surface,
                                   const std::array<platform::PaletteTriple, 16>& palette,
                                   std::string& error, int height = 0);

}  // namespace mosslet::rip2png
