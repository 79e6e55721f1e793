// The clipboard: copying a screen rectangle, and pasting a block with a write
// mode.

#include "terminal/clipboard.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace mosslet::terminal {

namespace {

/// Colour of video memory at (x, y) read as one run of rows: a column past
/// the right edge is the start of a later row, as the adapter's memory lies;
/// below the last row the memory reads as colour 0.
std::uint8_t ReadScreenMemory(const Scene& scene, int x, int y) {
  const int width = scene.surface.Width();
  const long long offset = static_cast<long long>(y) * width + x;
  if (offset < 0 || offset >= static_cast<long long>(width) * scene.surface.Height()) return 0;
  return scene.surface.Row(static_cast<int>(offset / width))[offset % width];
}

}  // namespace

void CopyBlock(Scene& scene, int x0, int y0, int x1, int y1) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  const Viewport& view = scene.state.viewport;
  Clipboard& clip = scene.state.clipboard;
  clip.width = x1 - x0 + 1;
  clip.height = y1 - y0 + 1;
  // Only what a paste can show is kept, so a copy costs at most the screen.
  clip.rows =
      clip.width > scene.surface.Width() ? 0 : std::min(clip.height, scene.surface.Height());
  clip.pixels.resize(static_cast<std::size_t>(clip.width) * static_cast<std::size_t>(clip.rows));
  std::uint8_t* out = clip.pixels.data();
  for (int y = y0; y < y0 + clip.rows; ++y) {
    for (int x = x0; x <= x1; ++x) *out++ = ReadScreenMemory(scene, x + view.x0, y + view.y0);
  }
}

void PasteBlock(Scene& scene, const Clipboard& clip, int x, int y, std::uint32_t mode) {
  if (clip.pixels.empty()) return;
  const int left = x + scene.state.viewport.x0;
  const int top = y + scene.state.viewport.y0;
  if (left + clip.width > scene.surface.Width()) return;
  const int rows = std::min(clip.rows, scene.surface.Height() - top);
  for (int row = 0; row < rows; ++row) {
    const std::uint8_t* in = clip.pixels.data() + static_cast<std::size_t>(row) * clip.width;
    std::uint8_t* out = scene.surface.Row(top + row) + left;
    for (int column = 0; column < clip.width; ++column) {
      const std::uint8_t pixel = in[column];
      switch (mode) {
        case kPasteXor:
          out[column] = static_cast<std::uint8_t>(out[column] ^ pixel);
          break;
        case kPasteOr:
          out[column] = static_cast<std::uint8_t>(out[column] | pixel);
          break;
        case kPasteAnd:
          out[column] = static_cast<std::uint8_t>(out[column] & pixel);
          break;
        case kPasteNot:
          out[column] = static_cast<std::uint8_t>(~pixel & 15);
          break;
        default:  // kPasteCopy
          out[column] = pixel;
          break;
      }
    }
  }
}

}  // namespace mosslet::terminal
