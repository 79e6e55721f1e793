// The ICO reader on a file of the input's bytes.
//
// Beyond "no crash": a readable file gives 0, a short read, a failed DOS call
// or "no 32 x 32 image of 4 bits per pixel"; an icon is drawn in the top-left
// 32 x 32 pixels only, on success only, and never touches the palette.

#include "classic_readers/ico_reader.h"

#include "fuzz_entries.h"
#include "reader_check.h"
#include "results/result_codes.h"

namespace mosslet::fuzz {

int FuzzIcoReader(const std::uint8_t* data, std::size_t size) {
  const std::string path = PictureFile(data, size, ".ico");

  platform::GraphicsSurface surface;
  (void)surface.OpenSurface(platform::kEgaDriver, platform::kEgaHighMode);
  const std::uint16_t result = imaging::LoadIco(surface, path);
  CheckResult(result, {kResultOk, kResultShortRead, kResultIcoNotAccepted}, 1);
  if (result == kResultOk) {
    CheckOutsideUntouched(surface, 0, 0, imaging::kIconSide - 1, imaging::kIconSide - 1);
  } else {
    CheckOutsideUntouched(surface, 0, 0, -1, -1);
  }
  CheckPaletteUntouched(surface);
  return 0;
}

}  // namespace mosslet::fuzz
