#include "driver/input_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "driver/messages.h"
#include "formats/picture_format.h"
#include "full_colour/modern_reader.h"

namespace mosslet::driver {

std::string MissingInputReason(const std::string& input) {
  if (input == kStandardStream) return {};
  if (input.empty()) return "an empty input name";
  struct stat info {};
  if (::stat(input.c_str(), &info) != 0) {
    return input + ": cannot read: " + std::strerror(errno);
  }
  if (S_ISDIR(info.st_mode)) return input + ": is a folder, not a picture file";
  return {};
}

std::string ReadFailureReason(const std::string& input, const PictureOutcome& picture) {
  std::string why;
  // A file that cannot be opened says why, whatever a reader made of that.
  if (input != kStandardStream) {
    const int fd = ::open(input.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return input + ": cannot read: " + std::strerror(errno);
    ::close(fd);
  }
  if (picture.result == kModernTooLarge && picture.reason == kResultOk) {
    // Which bound the picture passed: the file's size or its pixels. (A
    // decoder that knows better notes its own reason.)
    struct stat info {};
    const bool bigFile = ::stat(input.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                         static_cast<std::uint64_t>(info.st_size) > modern::kMaxModernFileBytes;
    why = bigFile ? "too large: the file has more than " +
                        std::to_string(modern::kMaxModernFileBytes) + " bytes"
                  : "too large: the picture has more than 33554432 (2^25) pixels";
  } else if (picture.Reason() == kResultUnknownFormat &&
             formats::ReaderFormat(input) == formats::PictureFormat::kCursor) {
    // Known, but only to the full-colour icon decoder.
    why = "a cursor, which the classic readers do not take";
  } else {
    // A refused BMP or PCX names its variant ("24-bit BMP not taken by the
    // classic reader").
    why = DescribeResult(picture.Reason());
  }
  return input + ": " + why;
}

}  // namespace mosslet::driver
