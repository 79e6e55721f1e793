#pragma once
// Screen-wide drawing: the reset that a replay starts from, and erasing.

#include "terminal/draw_state.h"

namespace mosslet::terminal {

/// Resets the scene as "|*" does and as a fresh replay starts.
void ResetScreen(Scene& scene, bool keepDrawingSettings);

/// Clears the whole screen to colour 0, as "|E" does; the viewport stays in
/// force.
void EraseScreen(Scene& scene);

}  // namespace mosslet::terminal
