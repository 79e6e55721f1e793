#pragma once
// The conversion run: command line in, RIP file out, exit code back.

#include <span>
#include <string_view>

namespace mosslet::driver {

/// Exit codes of a run. A failed write to the RIP file ends the program
/// before this returns, with the I/O error number as its code.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;

/// Runs one conversion. args are the command-line arguments without the
/// program name. Prints its messages on standard output.
[[nodiscard]] int RunConversion(std::span<const std::string_view> args);

}  // namespace mosslet::driver
