#pragma once
// The clipboard: "|1C" copies a screen rectangle into it, "|1P" and icons
// paste blocks with a write mode.

#include <cstdint>

#include "terminal/draw_state.h"

namespace mosslet::terminal {

/// How a block is pasted on what the screen holds.
enum PasteMode : std::uint32_t {
  kPasteCopy = 0,
  kPasteXor = 1,
  kPasteOr = 2,
  kPasteAnd = 3,
  kPasteNot = 4
};

/// The rectangle between the corners (either order), at viewport
/// coordinates, becomes the clipboard.
void CopyBlock(Scene& scene, int x0, int y0, int x1, int y1);

/// Pastes `block` with its top-left corner at (x, y), viewport coordinates,
/// in `mode` (at most kPasteNot). A block that would pass the screen's right
/// edge is not drawn at all; one that passes the bottom is cut there. The
/// viewport does not clip it.
void PasteBlock(Scene& scene, const Clipboard& block, int x, int y, std::uint32_t mode);

}  // namespace mosslet::terminal
