#include "encoders/run_encoder.h"

#include "encoders/small/smallest.h"

namespace mosslet::encoders {

void WriteEncoderOpening(ScanType scanType, CommandSink& sink) {
  if (scanType == ScanType::kRowLines || scanType == ScanType::kBackgroundLines) {
    WriteRowLineStyle(sink);
  }
}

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
    default:
      ScanRectangles(job);
      break;
  }
}

}  // namespace mosslet::encoders
