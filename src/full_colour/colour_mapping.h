#pragma once
// Mapping full-colour pixels to a palette of at most 16 colours, by the
// nearest colour in CIELAB or by error diffusion in linear light; and the
// choice of the 16 EGA colours that suit a picture best.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "full_colour/decoded_picture.h"
#include "platform/graphics_surface.h"

namespace mosslet::modern::detail {

/// The colour a RIP terminal shows for each of the 64 EGA palette values.
[[nodiscard]] Rgb EgaColour(std::uint8_t egaValue);
/// The 6-bit triple (components 0, 21, 42, 63) of an EGA palette value.
[[nodiscard]] platform::PaletteTriple EgaTriple(std::uint8_t egaValue);

/// Index of the palette colour nearest to each pixel (ties: the lower index).
/// `palette` holds 1 to 16 colours.
[[nodiscard]] std::vector<std::uint8_t> MapNearest(std::span<const Rgb> pixels,
                                                   std::span<const Rgb> palette);

/// Floyd-Steinberg error diffusion over whole rows of `width` pixels,
/// serpentine (even rows left to right, odd rows right to left), in linear
/// light: each pixel plus the error carried to it, held within a little past
/// the palette's range, takes a palette colour, and the difference is carried
/// on. The colour taken is the nearest in linear light or the nearest in
/// CIELAB, whichever of the two dithers scores better by the blurred CIELAB
/// difference from `pixels`. All 0 when `width` is 0 or the palette empty.
[[nodiscard]] std::vector<std::uint8_t> MapDithered(std::span<const Rgb> pixels,
                                                    std::uint32_t width,
                                                    std::span<const Rgb> palette);

/// The 16 distinct EGA palette values whose colours bring the pixels closest
/// (least summed CIELAB distance to the nearest of them), in ascending order.
[[nodiscard]] std::array<std::uint8_t, 16> ChooseEgaValues(std::span<const Rgb> pixels);

}  // namespace mosslet::modern::detail
