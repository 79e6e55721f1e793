#pragma once
// The four raster encoders. Each reads the picture back from the surface,
// writes its command texts to the sink, and paints what each command covers
// in the background colour, so the surface always shows what is still to be
// written. Every x written has xOffset added and every y yOffset; the surface
// itself is never moved.

#include <cstdint>

#include "encoders/colour_survey.h"
#include "encoders/command_sink.h"
#include "platform/graphics_surface.h"

namespace mosslet::encoders {

/// One encoder call: the picture's extent on the surface, the offsets, where
/// the texts go, and the colour table that the encoder's counts rewrite.
struct EncodeJob {
  platform::GraphicsSurface& surface;
  std::uint16_t width;  // PictureExtent, already clamped, at least 1 each
  std::uint16_t height;
  std::int16_t xOffset;
  std::int16_t yOffset;
  CommandSink& sink;
  ColourCounts& counts;
};

// An extent larger than the surface is cut to it, and an empty one writes
// nothing, so no encoder reads or paints outside the surface.

/// Scan type 1: the picture in its most frequent colour as one bar, then every
/// other colour (0..15) as bars grown from its first remaining pixel.
void ScanRectangles(EncodeJob& job);

/// Scan type 2: each row as a line in its own most frequent colour, then each
/// run of another colour on it as a line or pixel; colours ascending per row.
void ScanRowLines(EncodeJob& job);

/// What scan types 2 and 3 need before their texts, and before the palette
/// command: solid lines one pixel thick, "|=00000001". A terminal keeps the
/// line style of the scene before "|*", which would spoil their row lines.
void WriteRowLineStyle(CommandSink& sink);

/// Scan type 3: the picture in its most frequent colour as one bar, then every
/// run of another colour row by row as a line or pixel.
void ScanBackgroundLines(EncodeJob& job);

/// Scan type 4: the picture in its most frequent colour as one bar, then four
/// overlapping quadrants, each covered colour by colour with the largest
/// one-colour rectangles (a search stops at the first rectangle larger than a
/// tenth of the picture). A quadrant bound of -1 (width or height 1) is 0.
void ScanQuadrants(EncodeJob& job);

}  // namespace mosslet::encoders
