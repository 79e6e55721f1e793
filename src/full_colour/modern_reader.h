#pragma once
// Pictures in full colour drawn on the 16-colour surface: PNG, GIF, JPEG, WebP
// and TIFF decoded by the system libraries, BMP, PCX and icons by our own
// decoders (for "/MAP"), optionally fitted to the surface, and mapped to
// colours a RIP terminal shows exactly.

#include <cstdint>
#include <string>
#include <vector>

#include "formats/picture_format.h"
#include "platform/graphics_surface.h"
#include "results/result_codes.h"

namespace mosslet::modern {

/// Largest picture decoded, in pixels (width times height), and largest file read.
inline constexpr std::uint64_t kMaxModernPixels = std::uint64_t{1} << 25;
inline constexpr std::uint64_t kMaxModernFileBytes = std::uint64_t{1} << 28;

struct ModernOptions {
  bool writePalette = false;  // pick the 16 EGA colours for this picture and load them
  bool dither = false;        // error diffusion instead of the nearest colour
  bool fit = false;           // scale the picture to fit, keeping its shape on a 4:3 display
  /// The decoder to use (kCursor and kIco both the icon decoder); kUnknown
  /// chooses PNG, GIF, JPEG, WebP or TIFF by the file's signature.
  formats::PictureFormat format = formats::PictureFormat::kUnknown;
  /// When given, receives the pixels the surface shows as they were before
  /// the mapping to 16 colours: 3 bytes of sRGB a pixel, rows top first.
  std::vector<std::uint8_t>* shownColours = nullptr;
};

/// Decodes the picture, turns it upright by its EXIF orientation, and draws it at
/// (0,0) on the open surface, clipped to it. With writePalette, a paletted picture
/// whose pixels all use its first 16 entries keeps its indexes and loads those
/// entries (components / 4); any other picture with writePalette is mapped to 16
/// of the 64 EGA colours, which are loaded into slots 0..15, and every picture
/// without it to the standard EGA colours. Transparent pixels show black.
/// result: 0 on success, otherwise kModernTruncated, kModernDecodeError,
/// kModernTooLarge, kResultNoMemory or a DOS error code; on failure
/// nothing is drawn and the palette is untouched. width/height: the size drawn
/// (after fitting), not clamped to the surface, saturated at 65535. When
/// `warning` is given, it receives what the decoder forgave in the file (a JPEG
/// without its end marker), for standard error, or is emptied.
[[nodiscard]] PictureOutcome DrawModernPicture(platform::GraphicsSurface& surface,
                                               const std::string& fileName,
                                               const ModernOptions& options,
                                               std::string* warning = nullptr);

/// True when the full-colour decoder of `format` (kBmp, kPcx, kIco, kCursor, as
/// "/MAP" uses them) reads the file: what tells a refused picture that "/MAP"
/// takes.
[[nodiscard]] bool FullColourDecodes(const std::string& fileName, formats::PictureFormat format);

}  // namespace mosslet::modern
