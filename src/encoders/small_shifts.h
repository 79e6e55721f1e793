#pragma once
// Internal: copies of blocks of the picture pasted where the picture repeats
// them at another place, at any offset: the straight edges of cartoon shapes
// (a triangle's side, a roof) repeat their steps a period down and across, so
// one paste draws a stretch of edge that would take a bar a step.

#include <vector>

#include "encoders/small_steps.h"

namespace mosslet::encoders::detail {

/// Blocks of `picture` that repeat exactly, the later (in row order) pasted
/// from the earlier; each paste is grown on every side while the two blocks
/// still agree and do not overlap, so that along an edge each paste can take
/// as its source everything drawn before it, doubling. A paste's source
/// holds only pixels that the cover paints or earlier pastes put right, and
/// no paste lands on a source, so the copies and pastes, after the cover,
/// repaint exactly. `working` gets the pasted pixels marked kPasted. Blocks
/// lie inside columns 0..screenRight and rows 0..screenBottom. Only pastes
/// over at least `fewestCorners` pixels that start a new rectangle are kept.
[[nodiscard]] std::vector<Step> PlanShiftedPastes(const Picture& picture, int screenRight,
                                                  int screenBottom, int fewestCorners,
                                                  Picture& working);

}  // namespace mosslet::encoders::detail
