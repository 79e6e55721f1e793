// The PCX reader on a file of the input's bytes.
//
// Beyond "no crash": the header read and the drawing agree on what a readable
// file can give (0, "not an accepted variant", "data ends early", a failed
// DOS call such as a seek before the start of a short file), nothing is
// drawn outside the area, and the palette is loaded only when asked.

#include "classic_readers/pcx_reader.h"

#include "fuzz_entries.h"
#include "reader_check.h"
#include "results/result_codes.h"

namespace mosslet::fuzz {

int FuzzPcxReader(const std::uint8_t* data, std::size_t size) {
  const std::string path = PictureFile(data, size, ".pcx");

  imaging::PcxHeader header;
  std::array<std::uint8_t, imaging::kPcxPaletteSize> palette{};
  const bool whole = imaging::ReadPcxHeader(path, header, palette);
  FuzzCheck(whole == (size >= imaging::kPcxHeaderSize),
            "the header read disagrees with the file size");
  (void)imaging::PcxWidth(header);
  (void)imaging::PcxHeight(header);

  const DrawArea area = ChooseArea(size);
  platform::GraphicsSurface surface;
  (void)surface.OpenSurface(platform::kEgaDriver, platform::kEgaHighMode);
  const std::uint16_t result =
      imaging::LoadPcx(surface, area.x1, area.y1, area.x2, area.y2, area.setPalette, path);
  CheckResult(result, {kResultOk, kResultPcxNotAccepted, kResultStreamEndOfFile},
              kResultStreamDosBase + 1);
  if (size < imaging::kPcxHeaderSize) {
    FuzzCheck(result == kResultStreamEndOfFile, "a file shorter than the header did not end early");
  }
  CheckOutsideUntouched(surface, area.x1, area.y1, area.x2, area.y2);
  if (!area.setPalette) CheckPaletteUntouched(surface);
  return 0;
}

}  // namespace mosslet::fuzz
