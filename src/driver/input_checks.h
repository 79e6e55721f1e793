#pragma once
// The run's checks on its input: a name that names no picture file, and why a
// reader refused the picture.

#include <string>

#include "results/result_codes.h"

namespace mosslet::driver {

/// Why input names no picture file ("no such file or folder", "a folder"),
/// or empty when it names something that can be opened as one.
[[nodiscard]] std::string MissingInputReason(const std::string& input);

/// Why a reader refused the picture, one line naming input.
[[nodiscard]] std::string ReadFailureReason(const std::string& input,
                                            const PictureOutcome& picture);

}  // namespace mosslet::driver
