#pragma once
// The encoder that a run's scan type selects, the smallest-file encoder
// among them; apart from the scan types so that they need not know of it.

#include "encoders/scan_encoders.h"
#include "encoders/scan_type_setting.h"

namespace mosslet::encoders {

/// The texts that the selected encoder needs at the start of the file,
/// after "|*" and "|1K" and before the palette command: the line style of
/// scan types 2 and 3, nothing for the others.
void WriteEncoderOpening(ScanType scanType, CommandSink& sink);

/// kRowLines, kBackgroundLines, kQuadrants and kSmallest select those; any
/// other value scan type 1. `terminals` tells the smallest-file encoder what
/// it may use; the scan types draw alike everywhere.
void RunEncoder(ScanType scanType, EncodeJob& job, Terminals terminals);

/// The same for every terminal (Terminals::kAll).
void RunEncoder(ScanType scanType, EncodeJob& job);

}  // namespace mosslet::encoders
