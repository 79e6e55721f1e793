/*
 * Draws a picture with the reader that formats::ReaderFormat picks and reports the result together
 * with the picture's size. For BMP and PCX the header is read in a pass of its own before the
 * drawing, so a size can be reported even when the drawing fails. NamedForSize then looks at the
 * finished outcome and may replace its reason.
 */
#include "classic_readers/picture_reader.h"

#include <array>
#include <filesystem>
#include <limits>
#include <system_error>

#include "classic_readers/bmp_reader.h"
#include "classic_readers/ico_reader.h"
#include "classic_readers/pcx_reader.h"
#include "formats/picture_format.h"
#include "platform/dos_file.h"
#include "results/result_codes.h"

namespace mosslet::imaging {

namespace {

PictureOutcome ReadByName(platform::GraphicsSurface& surface, const std::string& inputName) {
  const std::int16_t right = surface.LargestX();
  const std::int16_t bottom = surface.LargestY();
  switch (formats::ReaderFormat(inputName)) {
    case formats::PictureFormat::kBmp: {
      // The header serves only the reported size, so its read result is dropped; success or
      // failure comes from DrawBmp.
      BmpHeader header;
      (void)ReadBmpHeader(inputName, header);
      // A height of -200 is reported as 200. In 64 bits even -2147483648 can be negated.
      const std::int64_t height = header.Height();
      const auto magnitude = static_cast<std::uint64_t>(height < 0 ? -height : height);
      Result reason = kResultOk;
      const std::uint16_t result = DrawBmp(surface, 0, 0, right, bottom, true, inputName, &reason);
      return {result, static_cast<std::uint16_t>(static_cast<std::uint32_t>(header.Width())),
              static_cast<std::uint16_t>(magnitude), reason};
    }
    case formats::PictureFormat::kPcx: {
      PcxHeader header;
      std::array<std::uint8_t, kPcxPaletteSize> palette{};
      const bool complete = ReadPcxHeader(inputName, header, palette);
      Result reason = kResultOk;
      const std::uint16_t result = LoadPcx(surface, 0, 0, right, bottom, true, inputName, &reason);
      // A zeroed header would otherwise report 1 x 1, as PcxWidth and PcxHeight both add 1.
      if (!complete) return {result, 0, 0, reason};
      return {result, PcxWidth(header), PcxHeight(header), reason};
    }
    case formats::PictureFormat::kIco:
      return {LoadIco(surface, inputName), kIconSide, kIconSide};
    default:
      // Cursors and the full-colour formats are no classic reader's.
      break;
  }
  return {kResultUnknownFormat, 0, 0};
}

// Files of 2 GiB or more pass the 32-bit positions of the readers' DOS calls,
// which refuse them as an invalid access: the reason is the file's size.
PictureOutcome NamedForSize(const std::string& inputName, PictureOutcome outcome) {
  // LoadIco passes on plain DOS codes, while stream readers such as LoadPcx add a base, so both
  // forms are tested.
  if (outcome.result != platform::kDosInvalidAccess &&
      outcome.result != kResultStreamDosBase + platform::kDosInvalidAccess) {
    return outcome;
  }
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(inputName, error);
  // A size of 2147483647 keeps its reason; one byte more replaces it. If the size cannot be had,
  // the outcome stays unchanged.
  if (!error && size > static_cast<std::uintmax_t>(std::numeric_limits<std::int32_t>::max())) {
    outcome.reason = kModernTooLarge;
  }
  return outcome;
}

}  // namespace

PictureOutcome ReadPicture(platform::GraphicsSurface& surface, const std::string& inputName) {
  return NamedForSize(inputName, ReadByName(surface, inputName));
}

}  // namespace mosslet::imaging
