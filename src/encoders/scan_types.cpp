#include "encoders/scan_types.h"

namespace mosslet::encoders {

void RunEncoder(std::int16_t scanType, EncodeJob& job) {
  switch (scanType) {
    case 2:
      ScanRowLines(job);
      break;
    case 3:
      ScanBackgroundLines(job);
      break;
    case 4:
      ScanQuadrants(job);
      break;
    default:
      ScanRectangles(job);
      break;
  }
}

}  // namespace mosslet::encoders
