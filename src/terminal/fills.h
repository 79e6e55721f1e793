#pragma once
// Flood fill as the terminal does it (bars and spans are the scene's own).

#include "terminal/draw_state.h"

namespace mosslet::terminal {

/// Fills from the seed (viewport coordinates) with the fill style in force,
/// up to pixels of the `border` colour and the viewport's edges, by the
/// terminal's rules (see fills.cpp).
void FloodFill(Scene& scene, int seedX, int seedY, unsigned border);

}  // namespace mosslet::terminal
