// The GIF decoder on the input's bytes in memory.
#include "decoder_check.h"
#include "fuzz_entries.h"

namespace mosslet::fuzz {

int FuzzGifDecoder(const std::uint8_t* data, std::size_t size) {
  return FuzzDecoder(data, size, formats::PictureFormat::kGif);
}

}  // namespace mosslet::fuzz
