#pragma once
// A literal implementation of the colour survey and the four scan types,
// written step by step from their algorithms: every pixel through ReadPixel,
// every paint through FillBar, every search from the top again. It is slow
// on purpose; the shipped encoders must write exactly its texts and leave
// exactly its surface.

#include <cstdint>

#include "encoders/colour_survey.h"
#include "encoders/scan_encoders.h"
#include "encoders/scan_type_setting.h"
#include "platform/graphics_surface.h"

namespace mosslet::encoders::reference {

std::uint8_t CountColours(const platform::GraphicsSurface& surface, ColourCounts& counts,
                          std::uint16_t left, std::uint16_t top, std::uint16_t right,
                          std::uint16_t bottom);
bool ColourPresent(const ColourCounts& counts, std::uint8_t colour);
RunMeasure MeasureRun(const platform::GraphicsSurface& surface, std::uint16_t row,
                      std::uint16_t start, std::uint16_t end, std::uint8_t colour);
bool FindFirstPixel(const platform::GraphicsSurface& surface, std::uint16_t left, std::uint16_t top,
                    std::uint16_t right, std::uint16_t bottom, std::uint8_t colour,
                    std::uint16_t& x, std::uint16_t& y);
bool GrowRectangle(const platform::GraphicsSurface& surface, std::uint16_t left, std::uint16_t top,
                   std::uint16_t right, std::uint16_t bottom, std::uint8_t colour, PixelRect& rect);
void FillOver(platform::GraphicsSurface& surface, std::uint16_t left, std::uint16_t top,
              std::uint16_t right, std::uint16_t bottom, std::uint8_t colour);

/// Rows from firstRow down (at most to lastRow) whose pixels left..right all
/// have the colour.
std::uint16_t CountFullRows(const platform::GraphicsSurface& surface, std::uint16_t firstRow,
                            std::uint16_t lastRow, std::uint16_t left, std::uint16_t right,
                            std::uint8_t colour);
/// The largest-rectangle search of one quadrant; pictureArea is W x H.
bool FindLargestRectangle(const platform::GraphicsSurface& surface, std::uint16_t left,
                          std::uint16_t top, std::uint16_t right, std::uint16_t bottom,
                          std::uint8_t colour, std::uint32_t pictureArea, PixelRect& rect);

void ScanRectangles(EncodeJob& job);
void ScanRowLines(EncodeJob& job);
void ScanBackgroundLines(EncodeJob& job);
void ScanQuadrants(EncodeJob& job);
void RunEncoder(ScanType scanType, EncodeJob& job);

}  // namespace mosslet::encoders::reference
