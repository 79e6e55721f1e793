/*
 * Picks the reader for a picture and draws it over the whole surface, returning one outcome for
 * the different formats. The name decides first, and the file is opened for a look at its content
 * only when the name says nothing. For BMP and PCX the header is read once for the reported size,
 * and the drawing call then works from the name again.
 */
#include "imaging/picture_reader.h"

#include <array>
#include <cctype>

#include "imaging/bmp_reader.h"
#include "imaging/dos_input.h"
#include "imaging/ico_reader.h"
#include "imaging/pcx_reader.h"
#include "results/result_codes.h"

namespace mosslet::imaging {

namespace {

std::string UpperCased(const std::string& text) {
  std::string upper = text;
  // The cast matters for bytes above 7Fh: std::toupper is undefined for negative values other than
  // EOF.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

PictureFormat FormatByContent(const std::string& name) {
  detail::DosInputFile file;
  if (file.Open(name) != 0) return PictureFormat::kUnknown;
  std::array<std::uint8_t, 4> first{};
  const std::uint64_t got = file.Read(first.data(), first.size());
  if (got >= 2 && first[0] == 'B' && first[1] == 'M') return PictureFormat::kBmp;
  if (got >= 1 && first[0] == 10) return PictureFormat::kPcx;
  // The full count is required because the buffer starts as zeros: a file of just 0 0 1 would
  // otherwise pass as an icon.
  if (got == 4 && first[0] == 0 && first[1] == 0 && first[2] == 1 && first[3] == 0) {
    return PictureFormat::kIco;
  }
  return PictureFormat::kUnknown;
}

}  // namespace

PictureFormat DetectPictureFormat(const std::string& inputName) {
  // The file's own name: a folder such as ~/.icons/ says nothing of its pictures.
  const std::size_t slash = inputName.rfind('/');
  const std::string upper =
      UpperCased(slash == std::string::npos ? inputName : inputName.substr(slash + 1));
  // The test order decides when several match: "scan.pcx.bmp" and "scan.bmp.pcx" both count as
  // BMP.
  if (upper.find(".BMP") != std::string::npos) return PictureFormat::kBmp;
  if (upper.find(".PCX") != std::string::npos) return PictureFormat::kPcx;
  if (upper.find(".ICO") != std::string::npos) return PictureFormat::kIco;
  return FormatByContent(inputName);
}

PictureOutcome ReadPicture(platform::GraphicsSurface& surface, const std::string& inputName) {
  const std::int16_t right = surface.LargestX();
  const std::int16_t bottom = surface.LargestY();
  switch (DetectPictureFormat(inputName)) {
    case PictureFormat::kBmp: {
      BmpHeader header;
      (void)ReadBmpHeader(inputName, header);
      // Held in 64 bits so that negating -2147483648 cannot overflow.
      const std::int64_t height = header.Height();
      const auto magnitude = static_cast<std::uint64_t>(height < 0 ? -height : height);
      Result reason = kResultOk;
      const std::uint16_t result = DrawBmp(surface, 0, 0, right, bottom, true, inputName, &reason);
      return {result, static_cast<std::uint16_t>(static_cast<std::uint32_t>(header.Width())),
              static_cast<std::uint16_t>(magnitude), reason};
    }
    case PictureFormat::kPcx: {
      PcxHeader header;
      std::array<std::uint8_t, kPcxPaletteSize> palette{};
      const bool complete = ReadPcxHeader(inputName, header, palette);
      Result reason = kResultOk;
      const std::uint16_t result = LoadPcx(surface, 0, 0, right, bottom, true, inputName, &reason);
      // Edges from a partly read header would give a meaningless size, so 0 x 0 is reported beside
      // LoadPcx's own result.
      if (!complete) return {result, 0, 0, reason};
      return {result, PcxWidth(header), PcxHeight(header), reason};
    }
    case PictureFormat::kIco:
      return {LoadIco(surface, inputName), kIconSide, kIconSide};
    case PictureFormat::kUnknown:
      break;
  }
  return {kResultUnknownFormat, 0, 0};
}

}  // namespace mosslet::imaging
