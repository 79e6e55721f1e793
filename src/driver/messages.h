#pragma once
// The texts the converter prints on standard output, and its reasons on
// standard error.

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
    "Mosslet, a raster picture to RIPscrip converter: man mosslet, and README.md in "
    "share/doc/mosslet\n"
    "\n"
    "  mosslet   converts PCX, BMP, ICO (and PNG, GIF, JPEG, WebP, TIFF) pictures to RIPscrip\n"
    "  rip2png   replays a RIPscrip file to a PNG picture of the screen\n"
    "\n"
    "See the manual, man mosslet, for its switches, messages and exit codes.\n";

/// What "--help" adds after the usage text and the notice: every switch, one
/// line each.
inline constexpr std::string_view kSwitchesText =
    "\n"
    "Switches (from the third argument on, in any case; the last of a kind wins):\n"
    "  /M2       640 x 200 screen (VGA low); without /M2 or /M3 640 x 350 (EGA)\n"
    "  /M3       640 x 480 screen (VGA high)\n"
    "  /S2       scan type 2: each row as a line, the other runs over it\n"
    "  /S3       scan type 3: one background bar, then the other runs row by row\n"
    "  /S4       scan type 4: background bar, then the largest bars quadrant by quadrant\n"
    "  /SMALL    the smallest file that repaints the picture exactly\n"
    "  /BUDGET=n the best-looking file of at most n bytes (decimal, at least 2000)\n"
    "  /TERM=t   /SMALL for these terminals: ALL (default) or RIPTERM (RIPterm 1.54's shapes)\n"
    "  /PAL      write the picture's own colours as a set-palette command\n"
    "  /LINE=n   RIP line length (default 72; a bad number or one below 20 gives 72)\n"
    "  /XOFF=n   add n to every x written (decimal, or $ and hexadecimal)\n"
    "  /YOFF=n   add n to every y written\n"
    "  /MAP      PCX, BMP, ICO and cursors in full colour, mapped as PNG pictures are\n"
    "  /DITHER   full-colour pictures: error diffusion instead of the nearest colour\n"
    "  /FIT      full-colour pictures: fit the screen, keeping the shape on a 4:3 display\n"
    "  -         as INFILE standard input, as OUTFILE standard output\n"
    "  --help    this text\n";

/// The one argument that asks for kSwitchesText.
inline constexpr std::string_view kHelpArgument = "--help";

inline constexpr std::string_view kNotFoundSuffix = " Not Found!";
inline constexpr std::string_view kCannotCreateSaveObject = "Cannot create Save Object";
inline constexpr std::string_view kErrorReadingFile = "Error reading file";
/// Ends the reason on standard error when the classic reader refused a
/// picture that "/MAP" converts.
inline constexpr std::string_view kMapHint = "add /MAP to convert it";

/// The output name that means standard output (and, as input, standard input).
inline constexpr std::string_view kStandardStream = "-";

/// Prints "mosslet: " and text as one line on standard error.
void PrintReason(std::string_view text);

void PrintUsage();
/// Prints kSwitchesText on standard output.
void PrintSwitches();
/// Prints the closing notice on stream (standard output unless told).
void PrintNotice(std::FILE* stream = stdout);

}  // namespace mosslet::driver
