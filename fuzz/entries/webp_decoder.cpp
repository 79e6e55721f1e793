// The WebP decoder on the input's bytes in memory.
#include "decoder_check.h"
#include "fuzz_entries.h"

namespace mosslet::fuzz {

int FuzzWebpDecoder(const std::uint8_t* data, std::size_t size) {
  return FuzzDecoder(data, size, formats::PictureFormat::kWebp);
}

}  // namespace mosslet::fuzz
