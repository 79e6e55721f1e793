#pragma once
// The one code space of failures: the picture readers and their file stream,
// the PNG, GIF and JPEG decoders, and the RIP replay. Every code is a
// std::uint16_t; 0 is success and no two failures share a code.
//
//   1..255        a DOS error code (platform/dos_file.h names the common ones)
//   8, 100, 103   no memory, a short read, a file that did not open
//   1000..1003    a picture the classic readers do not take
//   1010..1049    why they do not take it (a reader's reason, beside its result)
//   1100..1103    the full-colour decoders
//   4001..4007    the RIP replay
//   8501, 10000+  the buffered file stream

#include <cstdint>
#include <string>

namespace mosslet {

using Result = std::uint16_t;

/// Every code with a name. An unscoped enumeration, so that its values are
/// Results wherever a Result goes, and so that a switch over it with no
/// default names every code (the compiler says which one a switch misses).
enum ResultCode : Result {
  kResultOk = 0,

  // ---- Reader and file-stream results ----------------------------------------
  /// No memory for a buffer (a stream's `Create`, a reader's row buffer).
  kResultNoMemory = 8,
  /// A read delivered fewer bytes than asked (BMP and ICO readers).
  kResultShortRead = 100,
  /// The picture file did not open (BMP reader).
  kResultFileNotOpen = 103,
  /// A BMP file that is not an accepted variant, or whose sizes are absurd for it.
  kResultBmpNotAccepted = 1000,
  /// A PCX file that is not an accepted variant, or whose sizes are absurd for it.
  kResultPcxNotAccepted = 1001,
  /// An icon without a 32 x 32 image of 4 bits per pixel.
  kResultIcoNotAccepted = 1002,
  /// A picture that no reader claims, by name or by its first bytes.
  kResultUnknownFormat = 1003,
  /// A stream buffer size of 0 or above 65520.
  kResultBadBufferSize = 8501,
  /// The stream needed more bytes and the file had none left.
  kResultStreamEndOfFile = 10100,
  /// Writing out the stream buffer stored fewer bytes than asked (a full disk).
  kResultStreamShortWrite = 10101,

  // ---- Why a classic reader refused a picture ----------------------------------
  // A reader returns kResultBmpNotAccepted or kResultPcxNotAccepted and notes one
  // of these beside it.
  kReasonBmpNoSignature = 1010,
  kReasonBmpCompressed = 1011,
  kReasonBmp1Bit = 1012,
  kReasonBmp16Bit = 1013,
  kReasonBmp24Bit = 1014,
  kReasonBmp32Bit = 1015,
  /// Bits per pixel other than 1, 4, 8, 16, 24 and 32.
  kReasonBmpOtherBits = 1016,
  kReasonBmpShortInfoHeader = 1017,
  kReasonBmpNegativeWidth = 1018,
  kReasonBmpRowPastFile = 1019,
  kReasonBmpPalettePastFile = 1020,
  kReasonPcx2Colours = 1030,
  kReasonPcx4Colours = 1031,
  kReasonPcx8Colours = 1032,
  /// Bits per pixel and planes that make no colour count the reader knows.
  kReasonPcxOtherLayout = 1033,
  kReasonPcxNotManufacturer10 = 1034,
  kReasonPcxNoBytesPerLine = 1035,
  kReasonPcxEdgesOutOfOrder = 1036,

  // ---- PNG, GIF and JPEG decoders ----------------------------------------------
  // Besides these, a decoder returns the DOS error code of a file that did not
  // open or read.
  /// The file ended before the picture did.
  kModernTruncated = 1100,
  /// The decoder rejected the file (bad signature, corrupt data, unsupported variant).
  kModernDecodeError = 1101,
  /// The picture (or the file) is larger than the reader is willing to hold.
  kModernTooLarge = 1102,
  /// Beside kModernTooLarge: a picture within the pixel bound whose decoding
  /// would need more memory than the decoder allows (a TIFF strip or tile that
  /// decodes to more than 128 MB).
  kReasonMemoryBound = 1103,

  // ---- RIP replay --------------------------------------------------------------
  /// A numeric field holds a character that is not a MegaNum digit, or the
  /// command ends before all of its fields are there.
  kMalformedNumber = 4001,
  /// The file ends inside a command: fields missing, or a "\" with nothing after it.
  kCommandCutOff = 4002,
  /// A well-formed number outside its field's range (a colour above 15, a
  /// palette value above 63).
  kValueOutOfRange = 4003,
  /// Characters left over after the last field of a command that is replayed.
  kTrailingCharacters = 4004,
  /// The RIP file could not be opened or read, or is too large to hold.
  kInputUnreadable = 4005,
  /// Lenient reading only: a command with a bad or missing number, not drawn;
  /// the replay goes on with the next command.
  kCommandDropped = 4006,
  /// Strict reading: a command longer than any RIP command can be.
  kCommandTooLong = 4007,
  /// The replay ran past the time it was given and stopped there.
  kReplayTimeUp = 4008,
};

/// Stream codes for a failed DOS call are this base plus the DOS error code.
inline constexpr Result kResultStreamDosBase = 10000;

/// How a reader refuses a picture: notes reason in *note (when the caller
/// gave a place for it) and returns result.
[[nodiscard]] inline Result Refuse(Result result, Result reason, Result* note) {
  if (note != nullptr) *note = reason;
  return result;
}

/// A short lower-case reason for any code ("truncated: ...", "24-bit BMP not taken
/// by the classic reader", "malformed number"); never empty. A DOS error code,
/// alone or in the stream's range, is named where it is a known one; any other
/// code is "error N".
[[nodiscard]] std::string DescribeResult(Result result);

/// True when result is one of the named codes of ResultCode, each of which has
/// a text of its own.
[[nodiscard]] bool IsNamedResult(Result result);

/// What drawing a picture gave: the reader's result, the size it drew (see the
/// reader for what that means), and the reason of a failure where the reader
/// knows one finer than its result.
struct PictureOutcome {
  Result result = kResultOk;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  Result reason = kResultOk;

  /// The most specific code of the outcome: the reason when one was noted,
  /// else the result (0 for success).
  [[nodiscard]] Result Reason() const { return reason != kResultOk ? reason : result; }
};

}  // namespace mosslet
