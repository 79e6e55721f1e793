#pragma once
// The run's checks on its input and output names and on its arguments, and
// the reasons it gives on standard error when it refuses one.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/conversion_settings.h"
#include "results/result_codes.h"

namespace mosslet::driver {

/// The output name that means standard output (and, as input, standard input).
inline constexpr std::string_view kStandardStream = "-";

/// Prints "mosslet: " and text as one line on standard error.
void PrintReason(std::string_view text);

/// Why input names no picture file ("no such file or folder", "a folder"),
/// or empty when it names something that can be opened as one.
[[nodiscard]] std::string MissingInputReason(const std::string& input);

/// Why output may not be replaced: it is the input itself, or it is an
/// existing picture the converter can read. Empty when it may.
[[nodiscard]] std::string RefusedOutputReason(const std::string& input, const std::string& output);

/// Why Create could not open the output, from its DOS error number.
[[nodiscard]] std::string CreateFailureReason(const std::string& output, std::int16_t status);

/// An input that is not a regular file (a FIFO, a pipe, a terminal, "-" for
/// standard input) read once into memory, which the readers then open by its
/// name as often as they need. A regular file is left to them.
class HeldInput {
 public:
  /// Bytes a held input may have; more is refused as too large.
  static constexpr std::uint64_t kLimitBytes = std::uint64_t{1} << 28;

  HeldInput() = default;
  HeldInput(const HeldInput&) = delete;
  HeldInput& operator=(const HeldInput&) = delete;
  ~HeldInput();

  /// Reads name once when it needs it. Only the first bytes are read of an
  /// input that no reader claims by its name or those bytes, so an endless
  /// device is refused at once. Returns an empty text, or why the input
  /// cannot be read (the run then reports a failed read).
  [[nodiscard]] std::string Hold(const std::string& name);

 private:
  int memory_ = -1;
};

/// The warnings for arguments from the third on that are no switch: one that
/// names an existing file (the converter takes one picture at a time), else
/// one that starts with "/" or "-".
[[nodiscard]] std::vector<std::string> ArgumentWarnings(std::span<const std::string_view> args);

/// A warning when an offset moves a coordinate of the picture outside 0 to
/// 1295, which two MegaNum digits cannot hold; empty otherwise.
[[nodiscard]] std::string OffsetWarning(const ConversionSettings& settings, std::uint16_t width,
                                        std::uint16_t height);

/// Why a reader refused the picture, one line naming input.
[[nodiscard]] std::string ReadFailureReason(const std::string& input,
                                            const PictureOutcome& picture);

}  // namespace mosslet::driver
