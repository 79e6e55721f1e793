#pragma once
// The one call that draws a picture with the classic reader that its name,
// else its first bytes, choose (formats::ReaderFormat).

#include <cstdint>
#include <string>

#include "platform/graphics_surface.h"
#include "results/result_codes.h"

namespace mosslet::imaging {

/// Draws the picture named `inputName` at (0,0) within (0,0)-(LargestX,LargestY),
/// loading its palette (an icon loads none), by the reader formats::ReaderFormat
/// chooses. width/height are the header's values, unclamped: BMP the low 16 bits
/// of the width field and of the height's magnitude; PCX PcxWidth/PcxHeight (0 x 0
/// when the header could not be read in full); ICO 32 x 32. result is the
/// reader's result, 0 for success, and reason the reader's finer reason for a
/// refused picture (kReasonBmp*, kReasonPcx*; kModernTooLarge for a file of
/// 2 GiB or more, kResultShortRead for a 256-colour PCX too short to hold its
/// palette) or 0; a name and content no reader accepts gives 1003 with a 0 x 0
/// extent.
[[nodiscard]] PictureOutcome ReadPicture(platform::GraphicsSurface& surface,
                                         const std::string& inputName);

}  // namespace mosslet::imaging
