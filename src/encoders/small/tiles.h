#pragma once
// Internal: the smallest-file encoder's tiles, blocks on grids from the
// picture's corner that repeat (text cells, ordered dither): the first of
// each kind is drawn, then copied and pasted over the others.

#include <vector>

#include "encoders/small/steps.h"

namespace mosslet::encoders::detail {

/// A block size of the tile plan.
struct TileSize {
  int width;
  int height;
};

/// Blocks on grids from the picture's corner that hold more than one colour
/// and repeat: the first of each kind is drawn, then copied and pasted over
/// the others, which the cover may paint anyhow. `sizes` go from the largest
/// down, each dividing the one before; a smaller size takes only blocks that
/// no larger paste covers, and its copies and pastes come first, so that the
/// larger blocks they build are right before they are copied. `working`
/// gets the pasted pixels marked kPasted. Only blocks inside the screen where
/// they are written take part.
std::vector<Step> PlanTiles(const Picture& picture, const std::vector<TileSize>& sizes,
                            int screenRight, int screenBottom, Picture& working);

/// Pastes over less than a fiftieth of the picture are not worth a cover.
[[nodiscard]] bool PastedEnough(const Picture& working);

}  // namespace mosslet::encoders::detail
