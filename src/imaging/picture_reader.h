#pragma once
// The run's choice of picture reader: by the input name, else by the file's
// first bytes, and the one call that draws the chosen picture.

#include <cstdint>
#include <string>

#include "platform/graphics_surface.h"
#include "results/result_codes.h"

namespace mosslet::imaging {

enum class PictureFormat { kBmp, kPcx, kIco, kUnknown };

/// The reader a name selects: the first of ".BMP", ".PCX", ".ICO" (tested in
/// that order) found anywhere in the upper-cased file name (the part after the
/// last "/", so folders do not count); otherwise the file's
/// first bytes ("BM", PCX manufacturer byte 10, icon header 0 0 1 0);
/// otherwise (also when the file cannot be read) kUnknown.
[[nodiscard]] PictureFormat DetectPictureFormat(const std::string& inputName);

/// Draws the picture named `inputName` at (0,0) within (0,0)-(LargestX,LargestY),
/// loading its palette (an icon loads none), by the reader DetectPictureFormat
/// chooses. width/height are the header's values, unclamped: BMP the low 16 bits
/// of the width field and of the height's magnitude; PCX PcxWidth/PcxHeight (0 x 0
/// when the header could not be read in full); ICO 32 x 32. result is the
/// reader's result, 0 for success, and reason the reader's finer reason for a
/// refused picture (kReasonBmp*, kReasonPcx*) or 0; a name and content no
/// reader accepts gives 1003 with a 0 x 0 extent.
[[nodiscard]] PictureOutcome ReadPicture(platform::GraphicsSurface& surface,
                                         const std::string& inputName);

}  // namespace mosslet::imaging
