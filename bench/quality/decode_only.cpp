// bench_decode_only PICTURE: reads and decodes the picture with the same
// library and code the converter uses, and nothing more: the yardstick of the
// whole conversion's time in run_quality.sh.
#include <cstdio>

#include "full_colour/decoded_picture.h"

int main(int argc, char** argv) {
  using namespace mosslet;
  if (argc < 2) {
    std::fputs("usage: bench_decode_only PICTURE\n", stderr);
    return 2;
  }
  modern::detail::DecodedPicture picture;
  if (const std::uint16_t result = modern::detail::DecodeFile(argv[1], picture); result != 0) {
    std::fprintf(stderr, "cannot decode %s: %u\n", argv[1], result);
    return 1;
  }
  std::printf("%u %u\n", picture.width, picture.height);
  return 0;
}
