// The BMP reader on a file of the input's bytes.
//
// Beyond "no crash": a readable file gives 0, a short read, a failed DOS call
// or "not an accepted variant", nothing is drawn outside the area, and the
// palette is loaded only when asked.

#include "classic_readers/bmp_reader.h"

#include "fuzz_entries.h"
#include "reader_check.h"
#include "results/result_codes.h"

namespace mosslet::fuzz {

int FuzzBmpReader(const std::uint8_t* data, std::size_t size) {
  const std::string path = PictureFile(data, size, ".bmp");

  imaging::BmpHeader header;
  const bool whole = imaging::ReadBmpHeader(path, header);
  FuzzCheck(whole == (size >= imaging::kBmpHeaderSize),
            "the header read disagrees with the file size");
  if (whole && header.Width() >= 0) {
    (void)imaging::BmpRowBytes(header.BitsPerPixel(), header.Width());
  }

  const DrawArea area = ChooseArea(size);
  platform::GraphicsSurface surface;
  (void)surface.OpenSurface(platform::kEgaDriver, platform::kEgaHighMode);
  const std::uint16_t result =
      imaging::DrawBmp(surface, area.x1, area.y1, area.x2, area.y2, area.setPalette, path);
  CheckResult(result, {kResultOk, kResultShortRead, kResultBmpNotAccepted}, 1);
  if (size < imaging::kBmpHeaderSize) {
    FuzzCheck(result == kResultShortRead, "a file shorter than the header was not a short read");
  }
  CheckOutsideUntouched(surface, area.x1, area.y1, area.x2, area.y2);
  if (!area.setPalette) CheckPaletteUntouched(surface);
  return 0;
}

}  // namespace mosslet::fuzz
