#pragma once
// The smallest-file encoder: covers the picture colour layer by colour layer,
// back to front, so that a later layer may paint over pixels that an earlier
// one left "don't care", choosing each command by its exact cost in the file.
// Whatever an earlier scene left (line style, fill pattern, colours), the
// texts set every state they rely on, and they end with solid lines of
// thickness 1 and a solid fill. When its texts would take more bytes than the
// smallest of the four scan types' texts, that scan type's texts are written
// instead, so the file is never larger than theirs.

#include <string>
#include <vector>

#include "encoders/scan_encoders.h"
#include "encoders/scan_type_setting.h"
#include "rip/layout_meter.h"

namespace mosslet::encoders {

/// Writes the smallest of its own cover and the four scan types' texts to the
/// job's sink. `line` is where the RIP writer stands when the first text
/// arrives; sizes are weighed from there to the end of the three "|#" that
/// the run writes after the encoder. Leaves the surface as it found it.
void ScanSmallest(EncodeJob& job, rip::detail::LineState line,
                  Terminals terminals = Terminals::kAll);

/// The same, weighed from where the job's RIP file stands; a sink that is not
/// a RIP file is weighed as a new file of line length 72. For `kRipterm` the
/// cover may also draw shapes that RIPterm 1.54 draws exactly as predicted.
void ScanSmallest(EncodeJob& job, Terminals terminals = Terminals::kAll);

namespace detail {

/// The cover alone, as command texts, without the comparison with the scan
/// types; empty when the offsets take a coordinate outside 0 ..
/// kLargestCoordinate (the cover relies on two-digit coordinates). For tests
/// and the benchmark.
[[nodiscard]] std::vector<std::string> SmallestCoverTexts(const EncodeJob& job);

}  // namespace detail

}  // namespace mosslet::encoders
