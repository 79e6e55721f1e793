#pragma once
// Fitting a picture onto the surface: the size it takes, keeping the shape it
// has on a 4:3 display, and the area average that shrinks it to that size.

#include <cstdint>
#include <vector>

#include "full_colour/decoded_picture.h"

namespace mosslet::modern::detail {

struct PictureSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

/// The size of a picture with square pixels once fitted onto `surface`, a
/// screen of surface.width x surface.height pixels filling a 4:3 display: as
/// large as fits while its displayed width:height stays, never wider or
/// taller than it was. A picture that fits at full width keeps its columns and
/// has its rows scaled by the screen's pixel aspect (350 / 480 on a 640 x 350
/// screen, 1 on 640 x 480). Both results are at least 1. `source` must not be
/// 0 in either direction.
[[nodiscard]] PictureSize FitSize(PictureSize source, PictureSize surface);

/// Shrinks (or stretches) `pixels`, rows of source.width, to `target` by area
/// averaging in linear light: each target pixel is the mean of the source area
/// it covers, partly covered source pixels weighted by the part covered.
[[nodiscard]] std::vector<Rgb> AreaAverage(const std::vector<Rgb>& pixels, PictureSize source,
                                           PictureSize target);

}  // namespace mosslet::modern::detail
