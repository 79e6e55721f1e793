#pragma once
// PNG, GIF and JPEG pictures drawn on the 16-colour surface: decoded by the
// system libraries, optionally fitted to the surface, and mapped to colours a
// RIP terminal shows exactly.

#include <cstdint>
#include <string>

#include "platform/graphics_surface.h"
#include "results/result_codes.h"

namespace mosslet::modern {

enum class ModernFormat { kNone, kPng, kGif, kJpeg };

/// Largest picture decoded, in pixels (width times height), and largest file read.
inline constexpr std::uint64_t kMaxModernPixels = std::uint64_t{1} << 25;
inline constexpr std::uint64_t kMaxModernFileBytes = std::uint64_t{1} << 28;

/// Recognises PNG, GIF and JPEG by their signatures (first bytes); kNone otherwise or when
/// unreadable.
[[nodiscard]] ModernFormat DetectModernFormat(const std::string& fileName);

struct ModernOptions {
  bool writePalette = false;  // pick the 16 EGA colours for this picture and load them
  bool dither = false;        // error diffusion instead of the nearest colour
  bool fit = false;           // scale a picture larger than the surface down to fit
};

/// Decodes the picture and draws it at (0,0) on the open surface, clipped to it.
/// A paletted picture whose pixels all use its first 16 entries keeps its indexes
/// and loads those entries (components / 4); any other picture is mapped to the
/// standard EGA colours, or with writePalette to 16 of the 64 EGA colours, which
/// are loaded into slots 0..15. Transparent pixels show black.
/// result: 0 on success, otherwise kModernTruncated, kModernDecodeError,
/// kModernTooLarge or a DOS error code; on failure
/// nothing is drawn and the palette is untouched. width/height: the size drawn
/// (after fitting), not clamped to the surface, saturated at 65535.
[[nodiscard]] PictureOutcome DrawModernPicture(platform::GraphicsSurface& surface,
                                               const std::string& fileName,
                                               const ModernOptions& options);

}  // namespace mosslet::modern
