/*
 * Turns a numeric result into a line of text for the user. Codes with a fixed meaning are matched
 * first, then the stream's DOS range, then plain DOS errors, and whatever remains is printed as a
 * number. That order matters, because the same number can be both a reader result and a DOS error.
 */
#include "imaging/result_codes.h"

#include "platform/dos_file.h"

namespace mosslet::imaging {

namespace {

const char* DescribeDosError(std::uint16_t code) {
  switch (code) {
    case platform::kDosFileNotFound:
      return "file not found";
    case platform::kDosPathNotFound:
      return "path not found";
    case platform::kDosTooManyOpenFiles:
      return "too many open files";
    case platform::kDosAccessDenied:
      return "access denied";
    case platform::kDosInvalidHandle:
      return "invalid file handle";
    case platform::kDosNoMemory:
      return "not enough memory";
    case platform::kDosInvalidAccess:
      return "invalid access";
    case platform::kDosInvalidData:
      return "invalid data";
    case platform::kDosDiskWriteError:
      return "disk write error";
    default:
      // Null tells DescribeResult that the code has no text; it must test for this before building
      // a std::string from the pointer.
      return nullptr;
  }
}

}  // namespace

std::string DescribeResult(std::uint16_t result) {
  switch (result) {
    case kResultOk:
      return "success";
    // Matched ahead of the DOS table, so a plain 8 speaks of the file buffer, while 10008 is
    // described as DOS error 8.
    case kResultNoMemory:
      return "no memory for the file buffer";
    case kResultShortRead:
      return "a read delivered fewer bytes than asked";
    case kResultFileNotOpen:
      return "the file did not open";
    case kResultBmpNotAccepted:
      return "not an accepted BMP picture";
    case kResultPcxNotAccepted:
      return "not an accepted PCX picture";
    case kResultIcoNotAccepted:
      return "no 32 x 32 16-colour image in the icon";
    case kResultUnknownFormat:
      return "not a PCX, BMP or ICO picture";
    case kResultBadBufferSize:
      return "file buffer size out of range";
    case kResultStreamEndOfFile:
      return "read past the end of the file";
    case kResultStreamShortWrite:
      return "the file took fewer bytes than written (disk full)";
    default:
      break;
  }
  // Both bounds are exclusive: 10002 becomes DOS error 2, whereas 10000 itself carries no DOS code
  // and ends up as "error 10000".
  if (result > kResultStreamDosBase && result < kResultStreamEndOfFile) {
    const auto dosCode = static_cast<std::uint16_t>(result - kResultStreamDosBase);
    const char* text = DescribeDosError(dosCode);
    return std::string("file stream: DOS error ") + std::to_string(dosCode) +
           (text != nullptr ? std::string(" (") + text + ")" : std::string());
  }
  if (const char* text = DescribeDosError(result); text != nullptr) {
    return std::string("DOS error ") + std::to_string(result) + " (" + text + ")";
  }
  return "error " + std::to_string(result);
}

}  // namespace mosslet::imaging
