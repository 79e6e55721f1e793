/*
 * Tells picture formats apart by comparing a file's first bytes with fixed signatures, or by
 * finding an extension in its name. When a reader is chosen the name is tried first, and the file
 * is opened only if the name settles nothing. The content path reads one short head and hands it
 * to a lenient test or to a stricter one built on it; the two differ only for PCX. Failures come
 * back as kUnknown, so callers cannot tell an unreadable file from an unrecognised one.
 */
#include "formats/picture_format.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/dos_file.h"

namespace mosslet::formats {

namespace {

// The size test must come first, because std::equal reads prefix.size() bytes of `head` without
// checking its end.
bool StartsWith(std::span<const std::uint8_t> head, std::span<const std::uint8_t> prefix) {
  return head.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), head.begin());
}

// The PCX header's first four bytes as every variant has them: manufacturer
// 10, version 0 to 5, encoding 0 or 1, 1, 2, 4 or 8 bits a pixel.
bool PlausiblePcxHeader(std::span<const std::uint8_t> head) {
  // A text that starts with a line feed and then "Hel" fails here: 'H' is 72, far above version 5.
  return head.size() >= 4 && head[0] == 10 && head[1] <= 5 && head[2] <= 1 &&
         (head[3] == 1 || head[3] == 2 || head[3] == 4 || head[3] == 8);
}

}  // namespace

// The signatures differ within their first four bytes, so no head matches two formats and the
// order of the tests decides nothing.
PictureFormat FormatOfHead(std::span<const std::uint8_t> head) {
  constexpr std::array<std::uint8_t, 2> kBmp = {'B', 'M'};
  constexpr std::array<std::uint8_t, 4> kIcon = {0, 0, 1, 0};
  constexpr std::array<std::uint8_t, 4> kCursor = {0, 0, 2, 0};
  constexpr std::array<std::uint8_t, 8> kPng = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  constexpr std::array<std::uint8_t, 6> kGif87 = {'G', 'I', 'F', '8', '7', 'a'};
  constexpr std::array<std::uint8_t, 6> kGif89 = {'G', 'I', 'F', '8', '9', 'a'};
  constexpr std::array<std::uint8_t, 3> kJpeg = {0xFF, 0xD8, 0xFF};
  constexpr std::array<std::uint8_t, 4> kRiff = {'R', 'I', 'F', 'F'};
  constexpr std::array<std::uint8_t, 4> kWebp = {'W', 'E', 'B', 'P'};
  constexpr std::array<std::uint8_t, 4> kTiffIntel = {'I', 'I', 42, 0};
  constexpr std::array<std::uint8_t, 4> kTiffMotorola = {'M', 'M', 0, 42};
  constexpr std::array<std::uint8_t, 4> kBigTiffIntel = {'I', 'I', 43, 0};
  constexpr std::array<std::uint8_t, 4> kBigTiffMotorola = {'M', 'M', 0, 43};
  if (StartsWith(head, kBmp)) return PictureFormat::kBmp;
  // A file holding the single byte 10 counts as PCX here, while CertainFormatOfHead, which needs
  // four bytes, turns it down.
  if (!head.empty() && head[0] == 10) return PictureFormat::kPcx;
  // An icon's header is exactly its first four bytes, which a shorter file lacks.
  if (StartsWith(head, kIcon)) return PictureFormat::kIco;
  if (StartsWith(head, kCursor)) return PictureFormat::kCursor;
  if (StartsWith(head, kPng)) return PictureFormat::kPng;
  if (StartsWith(head, kGif87) || StartsWith(head, kGif89)) return PictureFormat::kGif;
  if (StartsWith(head, kJpeg)) return PictureFormat::kJpeg;
  // RIFF also wraps sound and video, so the form name at byte 8 decides; bytes 4 to 7 hold a
  // length and are skipped. The size test guards subspan(8), which is undefined on a shorter head.
  if (StartsWith(head, kRiff) && head.size() >= 12 && StartsWith(head.subspan(8), kWebp)) {
    return PictureFormat::kWebp;
  }
  // The number follows the byte order that the letters name: 42 is stored as 42, 0 after "II" and
  // as 0, 42 after "MM". BigTIFF has 43 instead.
  if (StartsWith(head, kTiffIntel) || StartsWith(head, kTiffMotorola) ||
      StartsWith(head, kBigTiffIntel) || StartsWith(head, kBigTiffMotorola)) {
    return PictureFormat::kTiff;
  }
  return PictureFormat::kUnknown;
}

PictureFormat CertainFormatOfHead(std::span<const std::uint8_t> head) {
  const PictureFormat format = FormatOfHead(head);
  if (format == PictureFormat::kPcx && !PlausiblePcxHeader(head)) return PictureFormat::kUnknown;
  return format;
}

PictureFormat FormatOfContent(const std::string& fileName, Certainty certainty) {
  std::int16_t handle = -1;
  // Nothing was opened on this path, so there is no handle to close.
  if (platform::DosOpen(fileName, platform::kDosOpenRead, handle) != 0) {
    return PictureFormat::kUnknown;
  }
  std::array<std::uint8_t, kSignatureBytes> head{};
  std::uint16_t got = 0;
  // The handle is closed before the read's result is looked at, so a failed read does not leave it
  // open.
  const std::uint16_t read =
      platform::DosRead(handle, head.data(), static_cast<std::uint16_t>(head.size()), got);
  (void)platform::DosClose(handle);
  if (read != 0) return PictureFormat::kUnknown;
  // Only the bytes really read are passed on. The array is zero-filled, so a three-byte file 0 0 1
  // would otherwise look like the icon header 0 0 1 0.
  const std::span<const std::uint8_t> bytes(head.data(), got);
  return certainty == Certainty::kCertain ? CertainFormatOfHead(bytes) : FormatOfHead(bytes);
}

PictureFormat FormatOfName(std::string_view fileName) {
  // The file's own name: a folder such as ~/.icons/ says nothing of its pictures.
  const std::size_t slash = fileName.rfind('/');
  std::string upper(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
  // The cast to unsigned char is needed because std::toupper is undefined for negative values,
  // which non-ASCII characters can have.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The order of the tests wins over the position in the name: "old.pcx.bmp" gives kBmp.
  if (upper.find(".BMP") != std::string::npos) return PictureFormat::kBmp;
  if (upper.find(".PCX") != std::string::npos) return PictureFormat::kPcx;
  if (upper.find(".ICO") != std::string::npos) return PictureFormat::kIco;
  return PictureFormat::kUnknown;
}

PictureFormat ReaderFormat(const std::string& fileName) {
  const PictureFormat byName = FormatOfName(fileName);
  // A matching name wins unopened, so a PNG file called "a.bmp" yields kBmp. The lenient default
  // certainty applies to the content test.
  return byName != PictureFormat::kUnknown ? byName : FormatOfContent(fileName);
}

bool IsClassicFormat(PictureFormat format) {
  // With no default label, compilers can warn when a new format is missing here; the return after
  // the switch covers values outside the enumeration.
  switch (format) {
    case PictureFormat::kBmp:
    case PictureFormat::kPcx:
    case PictureFormat::kIco:
    case PictureFormat::kCursor:
      return true;
    case PictureFormat::kUnknown:
    case PictureFormat::kPng:
    case PictureFormat::kGif:
    case PictureFormat::kJpeg:
    case PictureFormat::kWebp:
    case PictureFormat::kTiff:
      return false;
  }
  return false;
}

std::string_view FormatPhrase(PictureFormat format) {
  switch (format) {
    case PictureFormat::kUnknown:
      return {};
    case PictureFormat::kBmp:
      return "a BMP picture";
    case PictureFormat::kPcx:
      return "a PCX picture";
    case PictureFormat::kIco:
      return "an icon";
    case PictureFormat::kCursor:
      return "a cursor";
    case PictureFormat::kPng:
      return "a PNG picture";
    case PictureFormat::kGif:
      return "a GIF picture";
    case PictureFormat::kJpeg:
      return "a JPEG picture";
    case PictureFormat::kWebp:
    case PictureFormat::kTiff:
      return "a picture";
  }
  return {};
}

}  // namespace mosslet::formats
