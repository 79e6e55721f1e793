#pragma once
// The replay draws on the terminal's scene: its screen model under the
// replay's own names, for the command families and the replayer's callers.

#include "terminal/draw_state.h"

namespace mosslet::replay {

using terminal::ButtonStyle;
using terminal::Clipboard;
using terminal::DrawState;
using terminal::FillStyle;
using terminal::FontSettings;
using terminal::LineStyle;
using terminal::Scene;
using terminal::ScreenMode;
using terminal::TextWindow;
using terminal::Viewport;

}  // namespace mosslet::replay
