#pragma once
// The one vocabulary of reader and file-stream results. Every reader returns one
// of these as a std::uint16_t; 0 is success, anything else makes the run print
// "Error reading file".

#include <cstdint>
#include <string>

namespace mosslet::imaging {

inline constexpr std::uint16_t kResultOk = 0;
/// No memory for a stream buffer (a failed `Create`).
inline constexpr std::uint16_t kResultNoMemory = 8;
/// A read delivered fewer bytes than asked (BMP and ICO readers).
inline constexpr std::uint16_t kResultShortRead = 100;
/// The picture file did not open (BMP reader).
inline constexpr std::uint16_t kResultFileNotOpen = 103;
/// A BMP file that is not an accepted variant, or whose sizes are absurd for it.
inline constexpr std::uint16_t kResultBmpNotAccepted = 1000;
/// A PCX file that is not an accepted variant, or whose sizes are absurd for it.
inline constexpr std::uint16_t kResultPcxNotAccepted = 1001;
/// An icon without a 32 x 32 image of 4 bits per pixel.
inline constexpr std::uint16_t kResultIcoNotAccepted = 1002;
/// A picture that no reader claims, by name or by its first bytes.
inline constexpr std::uint16_t kResultUnknownFormat = 1003;
/// A stream buffer size of 0 or above 65520.
inline constexpr std::uint16_t kResultBadBufferSize = 8501;
/// Stream codes for a failed DOS call are this base plus the DOS error code.
inline constexpr std::uint16_t kResultStreamDosBase = 10000;
/// The stream needed more bytes and the file had none left.
inline constexpr std::uint16_t kResultStreamEndOfFile = 10100;
/// Writing out the stream buffer stored fewer bytes than asked (a full disk).
inline constexpr std::uint16_t kResultStreamShortWrite = 10101;

/// A one-line English description of a result code; never empty. Codes in the
/// stream's DOS range name the DOS error where it is a known one.
[[nodiscard]] std::string DescribeResult(std::uint16_t result);

}  // namespace mosslet::imaging
