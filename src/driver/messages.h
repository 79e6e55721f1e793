#pragma once
// The texts the converter prints on standard output.

#include <cstdio>
#include <string_view>

namespace mosslet::driver {

inline constexpr std::string_view kUsageText =
    "Mosslet v2.1\n"
    "\n"
    "Usage: Mosslet infile outfile\n"
    "       Mosslet infile outfile /M{video mode} /S{scan type} /PAL\n"
    "   eg. Mosslet mypcx.pcx myrip.rip /M3 /S1 /PAL\n"
    "\n"
    "   infile can be in PCX/BMP/ICO format, video mode can be 1,2, or 3\n"
    "   scan type can be 1,2, or 3. PAL creates RIP palette information\n"
    "\n";

inline constexpr std::string_view kNoticeText =
    "\n"
    "Mosslet, a raster picture to RIPscrip converter: https://mosslet.example.org/\n"
    "\n"
    "  mosslet   converts PCX, BMP, ICO (and PNG, GIF, JPEG, WebP, TIFF) pictures to RIPscrip\n"
    "  rip2png   replays a RIPscrip file to a PNG picture of the screen\n"
    "\n"
    "See the manual, man mosslet, for its switches, messages and exit codes.\n";

inline constexpr std::string_view kNotFoundSuffix = " Not Found!";
inline constexpr std::string_view kCannotCreateSaveObject = "Cannot create Save Object";
inline constexpr std::string_view kErrorReadingFile = "Error reading file";
/// Ends the reason on standard error when the classic reader refused a
/// picture that "/MAP" converts.
inline constexpr std::string_view kMapHint = "add /MAP to convert it";

void PrintUsage();
/// Prints the closing notice on stream (standard output unless told).
void PrintNotice(std::FILE* stream = stdout);

}  // namespace mosslet::driver
