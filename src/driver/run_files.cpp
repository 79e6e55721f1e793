/*
 * Checks a run's input, output and arguments, and builds the texts that say what is wrong with
 * them. The functions named for a reason return an empty string when they find nothing to refuse,
 * except the two that explain a failure which has already happened. HeldInput copies an input that
 * is not a regular file into an anonymous memory file and registers that file under the input's
 * name. The registration lasts until the object is destroyed, so it must outlive every reader that
 * opens the name. Messages are only returned here; PrintReason is what writes one to standard
 * error.
 */
#include "driver/run_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "driver/options.h"
#include "formats/picture_format.h"
#include "full_colour/modern_reader.h"
#include "platform/dos_file.h"
#include "platform/output_place.h"
#include "results/result_codes.h"

namespace mosslet::driver {

namespace {

// Returns the name unchanged, as a std::string so that the messages can be built with +.
std::string Quoted(std::string_view name) { return std::string(name); }

// Copies up to count bytes from one descriptor to the other; returns how many,
// or -1 with errno set.
std::int64_t CopyBytes(int from, int to, std::uint64_t count) {
  std::array<char, 65536> buffer{};
  std::uint64_t done = 0;
  while (done < count) {
    // Never asks for more than is still due, because bytes taken from a pipe cannot be put back.
    // Hold calls this twice on one descriptor, and the second call must go on exactly where the
    // first stopped. With count 65540 the reads ask for at most 65536 bytes and, once those have
    // come, 4.
    const std::size_t want =
        count - done < buffer.size() ? static_cast<std::size_t>(count - done) : buffer.size();
    const ssize_t n = ::read(from, buffer.data(), want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // End of input is no error: the caller sees a total smaller than count.
    if (n == 0) break;
    std::size_t put = 0;
    // A write may take only part of the buffer, so the rest is offered again from put onward.
    while (put < static_cast<std::size_t>(n)) {
      const ssize_t w = ::write(to, buffer.data() + put, static_cast<std::size_t>(n) - put);
      if (w < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      put += static_cast<std::size_t>(w);
    }
    done += static_cast<std::uint64_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

}  // namespace

void PrintReason(std::string_view text) {
  // A string_view need not end in a zero byte, so the length is passed as the precision.
  std::fprintf(stderr, "mosslet: %.*s\n", static_cast<int>(text.size()), text.data());
}

std::string MissingInputReason(const std::string& input) {
  if (input == kStandardStream) return {};
  if (input.empty()) return "an empty input name";
  struct stat info {};
  // Needs no read permission on the file itself, so an unreadable file passes here;
  // ReadFailureReason reports it when its own open fails.
  if (::stat(input.c_str(), &info) != 0) {
    return Quoted(input) + ": cannot read: " + std::strerror(errno);
  }
  if (S_ISDIR(info.st_mode)) return Quoted(input) + ": is a folder, not a picture file";
  return {};
}

std::string RefusedOutputReason(const std::string& input, const std::string& output) {
  if (output == kStandardStream) return {};
  if (input != kStandardStream && platform::SameRegularFile(input, output)) {
    return Quoted(output) + ": is the input picture itself; it is not replaced";
  }
  struct stat info {};
  // A name that does not exist yet, or that is a device or pipe, holds no picture to lose. Only a
  // regular file has its content examined.
  if (::stat(output.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  const formats::PictureFormat format =
      formats::FormatOfContent(output, formats::Certainty::kCertain);
  if (format != formats::PictureFormat::kUnknown) {
    return Quoted(output) + ": is " + std::string(formats::FormatPhrase(format)) +
           "; a picture is not replaced by a RIP file";
  }
  return {};
}

std::string CreateFailureReason(const std::string& output, std::int16_t status) {
  std::string why;
  struct stat info {};
  struct stat link {};
  // The state of the file system is looked at before the error number, since one number covers
  // several causes. The order matters: an existing folder written with a final "/" is reported as
  // a folder.
  if (!output.empty() && ::stat(output.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    why = "is a folder";
  } else if (!output.empty() && output.back() == '/') {
    why = "the name ends in \"/\", so it names a folder, not a file";
  } else if (status == platform::kDosAccessDenied && platform::WritableFileInLockedFolder(output)) {
    why = "its folder may not be written, so the temporary file cannot be made beside it";
  } else if (!output.empty() && ::stat(output.c_str(), &info) != 0 &&
             ::lstat(output.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    // stat follows the link and fails, while lstat finds the link itself, so its target cannot be
    // reached.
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
  return Quoted(output) + ": cannot create or replace the output: " + why;
}

HeldInput::~HeldInput() {
  if (memory_ >= 0) {
    // The substitution is withdrawn before the descriptor is closed, so the name never leads to a
    // closed descriptor, or to another file that was later given the same number.
    platform::SubstituteFile({}, -1);
    ::close(memory_);
  }
}

std::string HeldInput::Hold(const std::string& name) {
  const bool standardInput = name == kStandardStream;
  if (!standardInput) {
    struct stat info {};
    // A failed stat is not reported here: the open below fails in turn and supplies the reason.
    if (::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return {};
  }
  // Standard input is duplicated so that closing source leaves descriptor 0 open. Both share one
  // read position, so the bytes are still used up.
  const int source = standardInput ? ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                                   : ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (source < 0) return Quoted(name) + ": cannot read: " + std::strerror(errno);
  memory_ = ::memfd_create("mosslet-input", MFD_CLOEXEC);
  if (memory_ < 0) {
    const int err = errno;
    ::close(source);
    return Quoted(name) + ": cannot hold the input in memory: " + std::strerror(err);
  }
  // Must come before ReaderFormat below, which is given only the name and has to find the held
  // bytes under it.
  platform::SubstituteFile(name, memory_);
  // The first bytes decide whether any reader wants the rest.
  constexpr std::uint64_t kHeadBytes = formats::kSignatureBytes;
  std::int64_t total = CopyBytes(source, memory_, kHeadBytes);
  // A smaller total means that the input has already ended, so there is nothing more to fetch. If
  // no reader claims the input, just the head stays in memory.
  if (total == static_cast<std::int64_t>(kHeadBytes) &&
      formats::ReaderFormat(name) != formats::PictureFormat::kUnknown) {
    // Asks for one byte beyond the limit, so that too large can be told from exactly full:
    // 268435456 bytes in all pass, and a total of 268435457 is refused below.
    const std::int64_t rest = CopyBytes(source, memory_, kLimitBytes + 1 - kHeadBytes);
    total = rest < 0 ? -1 : total + rest;
  }
  // Saved at once because close may change errno.
  const int err = errno;
  ::close(source);
  if (total < 0) return Quoted(name) + ": cannot read: " + std::strerror(err);
  if (static_cast<std::uint64_t>(total) > kLimitBytes) {
    return Quoted(name) + ": too large: an input that is not a regular file may hold at most " +
           std::to_string(kLimitBytes) + " bytes";
  }
  return {};
}

std::vector<std::string> ArgumentWarnings(std::span<const std::string_view> args) {
  std::vector<std::size_t> unmatched;
  (void)ParseOptions(args, &unmatched);
  std::vector<std::string> warnings;
  for (const std::size_t i : unmatched) {
    const std::string arg(args[i]);
    std::string upper = arg;
    // Makes the comparison ignore case, so "/m1" counts as "/M1". The cast to unsigned char is
    // needed because toupper is undefined for other negative values than EOF.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The usage text names mode 1 and scan type 1, the defaults.
    if (upper == "/M1" || upper == "/S1") continue;
    // Existing files are looked for before switches, since an absolute path such as "/tmp/a.png"
    // also starts with "/".
    struct stat info {};
    if (::stat(arg.c_str(), &info) == 0) {
      warnings.push_back(arg +
                         ": not converted: mosslet converts one picture at a time "
                         "(mosslet INFILE OUTFILE [switches])");
    } else if (!arg.empty() && (arg[0] == '/' || arg[0] == '-')) {
      warnings.push_back("ignoring unknown switch " + arg);
    }
  }
  return warnings;
}

std::string OffsetWarning(const ConversionSettings& settings, std::uint16_t width,
                          std::uint16_t height) {
  constexpr int kLargest = 1295;  // "ZZ", the largest two-digit MegaNum
  std::string warning;
  const auto check = [&warning](const char* name, char axis, int offset, int extent) {
    // An empty extent has no coordinates, and last would come out below first.
    if (extent == 0) return;
    const int first = offset;
    // The last coordinate is inclusive. For a width of 640, an offset of 656 ends at 1295 and
    // passes, while 657 ends at 1296 and is reported.
    const int last = offset + extent - 1;
    if (first >= 0 && last <= kLargest) return;
    if (!warning.empty()) warning += "; ";
    warning += std::string(name) + std::to_string(offset) + " puts " + axis + " at " +
               std::to_string(first) + " to " + std::to_string(last) + ", outside 0 to 1295";
  };
  check("/XOFF=", 'x', settings.xOffset, width);
  check("/YOFF=", 'y', settings.yOffset, height);
  if (warning.empty()) return {};
  return "warning: " + warning +
         ": such numbers are written as three digits or as zeros, which terminals and rip2png "
         "misread";
}

std::string ReadFailureReason(const std::string& input, const PictureOutcome& picture) {
  std::string why;
  // A file that cannot be opened says why, whatever a reader made of that.
  if (input != kStandardStream) {
    // O_NONBLOCK keeps the open of a FIFO that has no writer from waiting forever.
    const int fd = ::open(input.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return Quoted(input) + ": cannot read: " + std::strerror(errno);
    ::close(fd);
  }
  switch (picture.result) {
    case kModernTruncated:
      why = "truncated: the file ends before the picture does";
      break;
    case kModernDecodeError:
      why =
          "a picture file its full-colour reader does not accept (corrupt or an unsupported "
          "variant)";
      break;
    case kModernTooLarge: {
      // A decoder's own reason: the picture is within the pixel bound.
      if (picture.reason != kResultOk) {
        why = DescribeResult(picture.reason);
        break;
      }
      struct stat info {};
      // The same result code covers too many bytes and too many pixels; the size on disk tells
      // them apart. Anything but a regular file gets the pixel text.
      const bool bigFile = ::stat(input.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                           static_cast<std::uint64_t>(info.st_size) > modern::kMaxModernFileBytes;
      why = bigFile ? "too large: the file has more than " +
                          std::to_string(modern::kMaxModernFileBytes) + " bytes"
                    : "too large: the picture has more than 33554432 (2^25) pixels";
      break;
    }
    case kResultUnknownFormat:
      why = "not a picture any reader recognises (PCX, BMP, ICO, PNG, GIF, JPEG, WebP or TIFF)";
      break;
    case kResultShortRead:
    case kResultStreamEndOfFile:
      why = "truncated: the file ends before the picture does";
      break;
    case kResultFileNotOpen:
    // The same DOS error can arrive plain or added to the stream base, so both forms are matched.
    case kResultStreamDosBase + platform::kDosAccessDenied:
    case platform::kDosAccessDenied:
      why = "cannot read: permission denied";
      break;
    default:
      // A refused BMP or PCX names its variant ("24-bit BMP not taken by the
      // classic reader").
      why = DescribeResult(picture.Reason());
      break;
  }
  return Quoted(input) + ": " + why;
}

}  // namespace mosslet::driver
