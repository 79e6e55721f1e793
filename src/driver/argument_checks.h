#pragma once
// The run's warnings about its arguments: extra pictures, unknown switches and
// offsets that two MegaNum digits cannot hold.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/conversion_settings.h"

namespace mosslet::driver {

/// The warnings for arguments from the third on that are no switch: one that
/// names an existing file (the converter takes one picture at a time), else
/// one that starts with "/" or "-".
[[nodiscard]] std::vector<std::string> ArgumentWarnings(std::span<const std::string_view> args);

/// A warning when an offset moves a coordinate of the picture outside 0 to
/// 1295, which two MegaNum digits cannot hold; empty otherwise.
[[nodiscard]] std::string OffsetWarning(const ConversionSettings& settings, std::uint16_t width,
                                        std::uint16_t height);

}  // namespace mosslet::driver
