#pragma once
// The run's checks on its output: an output that must not be replaced, and why
// one could not be created.

#include <cstdint>
#include <string>

namespace mosslet::driver {

/// Why output may not be replaced: it is the input itself, or it is an
/// existing picture the converter can read. Empty when it may.
[[nodiscard]] std::string RefusedOutputReason(const std::string& input, const std::string& output);

/// Why Create could not open the output, from its DOS error number.
[[nodiscard]] std::string CreateFailureReason(const std::string& output, std::int16_t status);

}  // namespace mosslet::driver
