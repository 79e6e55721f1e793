/*
 * Guards the output on both sides of its creation. RefusedOutputReason has to run before the file
 * is created, while its old content can still be examined, and CreateFailureReason explains a
 * failed creation afterwards. Both return text for the caller to print.
 */
#include "driver/output_checks.h"

#include <sys/stat.h>

#include <cerrno>

#include "driver/messages.h"
#include "formats/picture_format.h"
#include "platform/dos_file.h"
#include "platform/output_place.h"
#include "results/result_codes.h"

namespace mosslet::driver {

std::string RefusedOutputReason(const std::string& input, const std::string& output) {
  if (output == kStandardStream) return {};
  if (input != kStandardStream && platform::SameRegularFile(input, output)) {
    return output + ": is the input picture itself; it is not replaced";
  }
  struct stat info {};
  // A name that does not exist yet, or is a device or a FIFO, is accepted without looking at its
  // content.
  if (::stat(output.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  const formats::PictureFormat format =
      formats::FormatOfContent(output, formats::Certainty::kCertain);
  if (format != formats::PictureFormat::kUnknown) {
    return output + ": is " + std::string(formats::FormatPhrase(format)) +
           "; a picture is not replaced by a RIP file";
  }
  return {};
}

std::string CreateFailureReason(const std::string& output, std::int16_t status) {
  std::string why;
  struct stat info {};
  struct stat link {};
  // The state of the file system is tried before the status number, since it gives a more exact
  // reason. The order matters: an existing folder typed with a closing "/" is reported as a
  // folder, and only other such names reach the next test.
  if (!output.empty() && ::stat(output.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    why = "is a folder";
  } else if (!output.empty() && output.back() == '/') {
    why = "the name ends in \"/\", so it names a folder, not a file";
  } else if (status == platform::kDosAccessDenied && platform::WritableFileInLockedFolder(output)) {
    why = "its folder may not be written, so the temporary file cannot be made beside it";
  } else if (!output.empty() && ::stat(output.c_str(), &info) != 0 &&
             ::lstat(output.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    // stat follows the link and fails while lstat finds the link itself, so its target is missing
    // or cannot be reached.
    why = "a symbolic link to a name that cannot be made";
  } else {
    switch (status) {
      case platform::kDosFileNotFound:
      case platform::kDosPathNotFound:
        why =
            output.empty() ? "an empty name" : "its folder does not exist or the name is too long";
        break;
      case platform::kDosAccessDenied:
        why = "permission denied";
        break;
      case platform::kDosTooManyOpenFiles:
        why = "too many open files";
        break;
      case platform::kDosNoMemory:
        why = "not enough memory";
        break;
      default:
        why = DescribeResult(static_cast<std::uint16_t>(status));
        break;
    }
  }
  return output + ": cannot create or replace the output: " + why;
}

}  // namespace mosslet::driver
