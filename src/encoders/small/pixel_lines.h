#pragma once
// Internal: the smallest-file encoder's lines of single pixels: pixels of a
// row or column, of one colour, painted by one line of a user pattern.

#include <cstddef>
#include <vector>

#include "encoders/small/steps.h"

namespace mosslet::encoders::detail {

/// What the layers' single pixels' lines must save to be drawn: more than
/// the "|=" of their pattern, and, for the lines of one colour, more than a
/// "|c". Lines of one colour often share their "|c" with others, so a
/// thorough search also tries lower bars.
struct Pairing {
  int patternCost = 10;
  int colourCost = 4;
};

/// Appends the layers' single pixels, of any colours, three or four at a
/// time where they lie on one row or column within 16 pixels, or two at a
/// time at most 15 apart: one line whose pattern has a 1-bit at each of them
/// paints them and leaves the pixels between as they are (10 characters
/// against 6 a pixel). A pixel's layer never paints over another layer's
/// pixel, so they may all come after the bars in any order: the lines come
/// grouped by pattern, so that each pattern is set once, and within it by
/// colour. A pattern is used only where its lines save more than its "|=" and
/// the colour changes they bring.
void PairPixels(std::vector<Step> pixels, std::vector<Step>& steps, std::size_t mostInLine,
                Pairing pairing);

}  // namespace mosslet::encoders::detail
