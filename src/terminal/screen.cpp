// The screen's reset, palette entries and erase.

#include "terminal/screen.h"

#include <algorithm>

#include "terminal/ega_palette.h"

namespace mosslet::terminal {

void Scene::SetEgaEntry(unsigned index, std::uint8_t value) {
  egaPalette[index] = value;
  surface.SetPaletteSlot(index, static_cast<std::uint8_t>(index));
  surface.SetColourRegister(index, EgaValueToRgb(value));
}

void ResetScreen(Scene& scene, bool keepDrawingSettings) {
  switch (scene.mode) {
    case ScreenMode::kVga200:
      (void)scene.surface.OpenSurface(platform::kVgaDriver, platform::kVgaLowMode);
      break;
    case ScreenMode::kVga480:
      (void)scene.surface.OpenSurface(platform::kVgaDriver, platform::kVgaHighMode);
      break;
    case ScreenMode::kEga350:
      (void)scene.surface.OpenSurface(platform::kEgaDriver, platform::kEgaHighMode);
      break;
  }
  for (unsigned i = 0; i < 16; ++i) scene.SetEgaEntry(i, kDefaultEgaPalette[i]);
  // "|*" keeps the colours, line and fill styles and font settings; a new
  // replay starts from the defaults.
  if (!keepDrawingSettings) scene.state = DrawState{};
  scene.state.viewport = scene.FullScreen();
  scene.state.textWindow = TextWindow{};
  scene.state.textX = 0;
  scene.state.textY = 0;
}

void EraseScreen(Scene& scene) {
  const Viewport screen = scene.FullScreen();
  for (int y = screen.y0; y <= screen.y1; ++y)
    std::fill_n(scene.surface.Row(y), screen.x1 + 1, std::uint8_t{0});
}

}  // namespace mosslet::terminal
