/*
 * Turns a result code into a short text and tells which codes have a text of their own.
 * DescribeResult asks two lookups in turn, the named codes and then the DOS errors, and falls back
 * to printing the number, so the text is never empty. A lookup answers nullptr for a code it
 * lacks, and that moves the search on. No state is kept, so calls may come in any order.
 */
#include "results/result_codes.h"

#include "platform/dos_file.h"

// A switch over ResultCode names every code; one that misses a code does not
// build, whatever the build's warning flags.
#pragma GCC diagnostic error "-Wswitch"

namespace mosslet {

namespace {

// Takes a bare DOS error number, so a stream code must have its base of 10000 taken off first. An
// unknown number gives nullptr, and the caller prints the number instead.
const char* DescribeDosError(Result code) {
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
      return nullptr;
  }
}

// Must stay without a default label: one would silence -Wswitch, and a new code could then go
// without a text unnoticed.
const char* DescribeNamedCode(ResultCode code) {
  switch (code) {
    case kResultOk:
      return "success";
    case kResultNoMemory:
      return "out of memory";
    case kResultShortRead:
      return "truncated: the file ends before the picture does";
    case kResultFileNotOpen:
      return "cannot open the file";
    case kResultBmpNotAccepted:
      return "BMP variant not taken";
    case kResultPcxNotAccepted:
      return "PCX variant not taken";
    case kResultIcoNotAccepted:
      return "no 32 x 32 16-colour image in the icon";
    case kResultUnknownFormat:
      return "not a picture any reader recognises (PCX, BMP, ICO, PNG, GIF, JPEG, WebP or TIFF)";
    case kResultBadBufferSize:
      return "file buffer size out of range";
    case kResultStreamEndOfFile:
      return "truncated: read past the end of the file";
    case kResultStreamShortWrite:
      return "disk full";
    // The kReason codes are noted beside a broader result, and PictureOutcome::Reason prefers
    // them: result 1000 with reason 1014 is described as a 24-bit BMP, not just as a BMP variant.
    case kReasonBmpNoSignature:
      return "no BM signature";
    case kReasonBmpCompressed:
      return "compressed BMP not taken by the classic reader";
    case kReasonBmp1Bit:
      return "1-bit BMP not taken by the classic reader";
    case kReasonBmp16Bit:
      return "16-bit BMP not taken by the classic reader";
    case kReasonBmp24Bit:
      return "24-bit BMP not taken by the classic reader";
    case kReasonBmp32Bit:
      return "32-bit BMP not taken by the classic reader";
    case kReasonBmpOtherBits:
      return "BMP bits per pixel not 4 or 8";
    case kReasonBmpShortInfoHeader:
      return "BMP information header under 40 bytes";
    case kReasonBmpNegativeWidth:
      return "negative BMP width";
    case kReasonBmpRowPastFile:
      return "BMP row longer than the file";
    case kReasonBmpPalettePastFile:
      return "BMP palette past the end of the file";
    case kReasonPcx2Colours:
      return "2-colour PCX not taken";
    case kReasonPcx4Colours:
      return "4-colour PCX not taken";
    case kReasonPcx8Colours:
      return "8-colour PCX not taken";
    case kReasonPcxOtherLayout:
      return "PCX planes and bits per pixel not taken";
    case kReasonPcxNotManufacturer10:
      return "PCX manufacturer byte not 10";
    case kReasonPcxNoBytesPerLine:
      return "PCX with no bytes per line";
    case kReasonPcxEdgesOutOfOrder:
      return "PCX edges out of order";
    case kModernTruncated:
      return "truncated: the picture's data is cut short";
    case kModernDecodeError:
      return "a picture file its full-colour reader does not accept (corrupt or an unsupported "
             "variant)";
    case kModernTooLarge:
      return "picture too large";
    case kReasonMemoryBound:
      return "too large: decoding the picture needs more memory than the decoder allows";
    case kMalformedNumber:
      return "malformed number";
    case kCommandCutOff:
      return "command cut off at the end of the file";
    case kValueOutOfRange:
      return "value out of range";
    case kTrailingCharacters:
      return "unexpected characters after the last number";
    case kInputUnreadable:
      return "cannot read the input file";
    case kCommandDropped:
      return "malformed command dropped";
    case kCommandTooLong:
      return "command too long";
    case kReplayTimeUp:
      return "out of time";
  }
  return nullptr;  // a code without a name
}

}  // namespace

bool IsNamedResult(Result result) {
  // The cast is well defined for any number because ResultCode has a fixed underlying type; a
  // value outside the enumeration matches no case. Success has a text too, so true does not mean
  // failure.
  return DescribeNamedCode(static_cast<ResultCode>(result)) != nullptr;
}

std::string DescribeResult(Result result) {
  // Named codes must go first because some lie in the DOS range: 8 is answered here as "out of
  // memory", while 10008 has no name and goes on to the DOS lookup.
  if (const char* text = DescribeNamedCode(static_cast<ResultCode>(result)); text != nullptr) {
    return text;
  }
  // Both ends are excluded, which leaves 10001 to 10099. For 10005 the lookup gets 5; a number it
  // does not know is printed without the base, so the message shows the DOS value.
  if (result > kResultStreamDosBase && result < kResultStreamEndOfFile) {
    const auto dosCode = static_cast<Result>(result - kResultStreamDosBase);
    if (const char* text = DescribeDosError(dosCode); text != nullptr) return text;
    return "DOS error " + std::to_string(dosCode);
  }
  if (const char* text = DescribeDosError(result); text != nullptr) return text;
  // Zero was answered by name above, so only 1 to 255 can take this branch. An unassigned code
  // such as 1021 ends as "error 1021".
  if (result < 256) return "DOS error " + std::to_string(result);
  return "error " + std::to_string(result);
}

}  // namespace mosslet
