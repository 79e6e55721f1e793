#pragma once
// What the command line asks of one conversion run.

#include <cstdint>

namespace mosslet::driver {

struct ConversionSettings {
  std::int16_t graphicsDriver = 3;  // 3 EGA, 9 VGA
  std::int16_t graphicsMode = 1;    // with 3: 640x350; with 9: 0 is 640x200, 2 is 640x480
  bool writePalette = false;        // "/PAL": write the set-palette command
  std::int16_t scanType = 1;        // 2, 3, 4 select those; anything else scan type 1
  std::int16_t xOffset = 0;         // added to every x written
  std::int16_t yOffset = 0;         // added to every y written
  std::int16_t lineLength = 72;     // RIP line length; 0 writes one unbroken line
  bool dither = false;              // "/DITHER": error diffusion for many-colour pictures
  bool fit = false;                 // "/FIT": scale large many-colour pictures to the screen
};

}  // namespace mosslet::driver
