#pragma once
// Internal: the smallest-file encoder's stage for pictures made of repeated
// small cells, such as an ordered dither: rectangles of 4 x 4 cells that
// repeat somewhere already drawn are copied from there and pasted, and the
// lone cells left are pasted one by one from the first of their kind.

#include <cstddef>
#include <vector>

#include "encoders/small/steps.h"

namespace mosslet::encoders::detail {

/// The copies and pastes of repeated rectangles of 4 x 4 cells on the grid
/// from the picture's corner, to be drawn after the layers, in order: the
/// lone cells' copies and pastes first, then each rectangle's copy and paste,
/// every copy taken from pixels that are right by then. `working` becomes the
/// picture with the pixels that pastes put right marked kPasted, which the
/// layers may paint anyhow. Only cells inside the screen (columns up to
/// `screenRight`, rows up to `screenBottom`) take part.
[[nodiscard]] std::vector<Step> PlanMatches(const Picture& picture, int screenRight,
                                            int screenBottom, Picture& working);

/// The pixels of the whole 4 x 4 cells on that grid, inside the screen,
/// whose pixels some other such cell repeats: no paste of blocks on the grid
/// can put right more.
[[nodiscard]] std::size_t RepeatedCellPixels(const Picture& picture, int screenRight,
                                             int screenBottom);

}  // namespace mosslet::encoders::detail
