/*
 * Dispatches an encode job to the one encoder its scan type selects; the line style that the two
 * row-line scans rely on is a separate call, which the caller must make before running them.
 */
#include "encoders/run_encoder.h"

#include "encoders/small/smallest.h"

namespace mosslet::encoders {

void WriteEncoderOpening(ScanType scanType, CommandSink& sink) {
  if (scanType == ScanType::kRowLines || scanType == ScanType::kBackgroundLines) {
    WriteRowLineStyle(sink);
  }
}

void RunEncoder(ScanType scanType, EncodeJob& job, Terminals terminals) {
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
      ScanSmallest(job, terminals);
      break;
    // Sharing the default label means a value outside the enum still draws the picture instead of
    // writing nothing.
    case ScanType::kRectangles:
    default:
      ScanRectangles(job);
      break;
  }
}

void RunEncoder(ScanType scanType, EncodeJob& job) { RunEncoder(scanType, job, Terminals::kAll); }

}  // namespace mosslet::encoders
