/*
 * Dispatches a job to the encoder its scan type selects; texts and rewritten colour counts reach
 * the caller through the job's references.
 */
#include "encoders/scan_types.h"

#include "encoders/small_cover.h"

namespace mosslet::encoders {

void RunEncoder(ScanType scanType, EncodeJob& job) {
  switch (scanType) {
    case ScanType::kRowLines:
      ScanRowLines(job);
      break;
    case ScanType::kBackgroundLines:
      ScanBackgroundLines(job);
      break;
    case ScanType::kQuadrants:
      ScanQuadrants(job);
      break;
    case ScanType::kSmallest:
      ScanSmallest(job);
      break;
    case ScanType::kRectangles:
    // A ScanType can hold any 16-bit value, so an unnamed one such as 7 lands here.
    default:
      ScanRectangles(job);
      break;
  }
}

}  // namespace mosslet::encoders
