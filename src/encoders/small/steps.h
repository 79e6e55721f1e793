#pragma once
// Internal: what the smallest-file encoder's stages share, the picture as
// colour indexes and the drawing steps of a cover in picture coordinates.
// Each stage (layers, repeated blocks, shifted pastes) plans steps on these;
// the cover writes them with the state commands they need.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mosslet::encoders::detail {

inline constexpr int kSmallColours = 16;
// The working picture's mark for a pixel that a paste will put right: every
// layer may paint it.
inline constexpr std::uint8_t kPasted = kSmallColours;
// The largest coordinate that the two-digit fields of the cover's commands
// hold: a step's coordinates, offsets added, lie in 0 .. kLargestCoordinate.
inline constexpr int kLargestCoordinate = 1295;

/// The picture's colour indexes, rows top first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  [[nodiscard]] std::uint8_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

/// One drawing step of the cover, in picture coordinates. A copy takes the
/// rectangle to the clipboard; a paste puts it with its top-left at (x0, y0).
/// A patterned line paints only the pixels of its pattern's 1-bits and leaves
/// the others as they were.
struct Step {
  enum class Kind : std::uint8_t { kBar, kPixel, kCopy, kPaste, kPatternLine };
  Kind kind;
  std::uint8_t colour;
  std::int16_t x0, y0, x1, y1;
  std::uint16_t pattern = 0;  // a patterned line's: bit i paints the i-th pixel from (x0, y0)
};

}  // namespace mosslet::encoders::detail
