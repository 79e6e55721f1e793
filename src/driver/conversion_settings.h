#pragma once
// What the command line asks of one conversion run.

#include <cstddef>
#include <cstdint>
#include <string>

#include "encoders/scan_type_setting.h"
#include "platform/graphics_surface.h"

namespace mosslet::driver {

struct ConversionSettings {
  std::int16_t graphicsDriver = platform::kEgaDriver;  // or kVgaDriver ("/M2", "/M3")
  std::int16_t graphicsMode = platform::kEgaHighMode;  // or kVgaLowMode, kVgaHighMode
  bool writePalette = false;                           // "/PAL": write the set-palette command
  encoders::ScanType scanType = encoders::ScanType::kRectangles;
  std::int16_t xOffset = 0;      // added to every x written
  std::int16_t yOffset = 0;      // added to every y written
  std::int16_t lineLength = 72;  // RIP line length; 0 writes one unbroken line
  bool dither = false;           // "/DITHER": error diffusion for many-colour pictures
  bool fit = false;              // "/FIT": scale large many-colour pictures to the screen
  bool mapColours = false;       // "/MAP": BMP, PCX and icons in full colour, mapped like PNG
  std::size_t budgetBytes = 0;   // "/BUDGET=n": the most bytes the file may have
  std::string budgetRefusal;     // why a "/BUDGET=" value was refused; empty when none was
  encoders::Terminals terminals = encoders::Terminals::kAll;  // "/TERM=": what /SMALL may use
  std::string refusedTerminals;  // the last "/TERM=" of an unknown value, as typed
};

}  // namespace mosslet::driver
