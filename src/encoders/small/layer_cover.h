#pragma once
// Internal: the smallest-file encoder's cover of the picture in layers, one
// colour each, back to front. A later layer must paint every pixel of its
// colour and may paint any pixel whose colour belongs to a layer still to
// come. Each layer is covered by a greedy search over its rectangles, its
// bars widened as far as they go and those later bars leave needless
// dropped; a thorough cover tries each layer in all eight orientations.

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "encoders/small/bit_rows.h"
#include "encoders/small/pixel_lines.h"
#include "encoders/small/steps.h"

namespace mosslet::encoders::detail {

/// What a picture's layers share: one row set per colour (and one of
/// pasted pixels), made at the first layer that needs them.
struct LayerScratch {
  std::vector<BitRows> ofColour;
};

/// The picture seen in one of its eight orientations: mirrored left to
/// right and or top to bottom, then turned on its diagonal. A layer's greedy
/// search starts from its first pixel still to paint, so each orientation
/// gives another cover of the same layer.
struct Orientation {
  int turn;  // bit 0: across the diagonal, bit 1: mirrored across, bit 2: upside down
  Picture picture;
  LayerScratch scratch;

  Orientation(const Picture& original, int t) : turn(t) {
    const bool across = (t & 1) != 0;
    picture.width = across ? original.height : original.width;
    picture.height = across ? original.width : original.height;
    picture.pixels.resize(original.pixels.size());
    for (int y = 0; y < original.height; ++y) {
      for (int x = 0; x < original.width; ++x) {
        const auto [u, v] = Forward(original, x, y);
        picture.pixels[static_cast<std::size_t>(v) * static_cast<std::size_t>(picture.width) +
                       static_cast<std::size_t>(u)] = original.At(x, y);
      }
    }
  }

  [[nodiscard]] std::pair<int, int> Forward(const Picture& original, int x, int y) const {
    if ((turn & 2) != 0) x = original.width - 1 - x;
    if ((turn & 4) != 0) y = original.height - 1 - y;
    if ((turn & 1) != 0) std::swap(x, y);
    return {x, y};
  }

  /// The step back in the original's coordinates, corners in order.
  void Back(const Picture& original, Step& step) const {
    int x0 = step.x0;
    int y0 = step.y0;
    int x1 = step.x1;
    int y1 = step.y1;
    if ((turn & 1) != 0) {
      std::swap(x0, y0);
      std::swap(x1, y1);
    }
    if ((turn & 2) != 0) {
      x0 = original.width - 1 - x0;
      x1 = original.width - 1 - x1;
    }
    if ((turn & 4) != 0) {
      y0 = original.height - 1 - y0;
      y1 = original.height - 1 - y1;
    }
    step.x0 = static_cast<std::int16_t>(std::min(x0, x1));
    step.x1 = static_cast<std::int16_t>(std::max(x0, x1));
    step.y0 = static_cast<std::int16_t>(std::min(y0, y1));
    step.y1 = static_cast<std::int16_t>(std::max(y0, y1));
  }
};

/// Single layers' covers of one picture, kept by the layer's colour and what
/// it may paint over, which is all they depend on; in a thorough cover, each
/// the cheapest over the picture's orientations, made once.
class LayerCovers {
 public:
  LayerCovers(const Picture& picture, bool thorough) : picture_(picture), thorough_(thorough) {}

  [[nodiscard]] bool Thorough() const { return thorough_; }

  /// The steps of the layer of `colour` that may paint the colours whose
  /// bits are in `allowed`: its bars, then its single pixels.
  const std::vector<Step>& Cover(std::uint8_t colour, std::uint32_t allowed);

 private:
  const Picture& picture_;
  bool thorough_;
  LayerScratch scratch_;
  std::vector<Orientation> turns_;
  std::unordered_map<std::uint64_t, std::vector<Step>> cache_;
};

/// Covers the picture in layers of the colours in `order` (each present
/// colour once, the first the base layer), from `covers` of that picture.
std::vector<Step> CoverInLayers(const Picture& picture, const std::vector<std::uint8_t>& order,
                                LayerCovers& covers, Pairing pairing = {});

/// The same, for one cover of a picture.
std::vector<Step> CoverInLayers(const Picture& picture, const std::vector<std::uint8_t>& order,
                                bool thorough, Pairing pairing = {});

}  // namespace mosslet::encoders::detail
