/*
 * Builds the run's warnings about its arguments as plain text, leaving the caller to print them
 * and carry on. ArgumentWarnings relies on ParseOptions to decide what is a switch and looks only
 * at the indexes handed back. OffsetWarning works on the parsed settings and the picture size.
 */
#include "driver/argument_checks.h"

#include <sys/stat.h>

#include <cctype>

#include "driver/options.h"

namespace mosslet::driver {

std::vector<std::string> ArgumentWarnings(std::span<const std::string_view> args) {
  std::vector<std::size_t> unmatched;
  (void)ParseOptions(args, &unmatched);
  std::vector<std::string> warnings;
  for (const std::size_t i : unmatched) {
    const std::string arg(args[i]);
    std::string upper = arg;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The usage text names mode 1 and scan type 1, the defaults.
    if (upper == "/M1" || upper == "/S1") continue;
    // The file test uses the name as typed and comes before the test for a leading "/", so an
    // absolute path of a second picture is not called an unknown switch. An argument that passes
    // neither test is dropped silently.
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
    if (extent == 0) return;
    const int first = offset;
    // The last coordinate is inclusive: offset 656 with extent 640 ends at 1295 and passes, while
    // 657 ends at 1296 and warns.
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

}  // namespace mosslet::driver
