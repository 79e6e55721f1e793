// The JPEG decoder on the input's bytes in memory: EXIF orientation and the
// retry of a file without its end marker.
#include "decoder_check.h"
#include "fuzz_entries.h"

namespace mosslet::fuzz {

int FuzzJpegDecoder(const std::uint8_t* data, std::size_t size) {
  return FuzzDecoder(data, size, formats::PictureFormat::kJpeg);
}

}  // namespace mosslet::fuzz
