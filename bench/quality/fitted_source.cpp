// bench_modern_fitted IN OUT.ppm [/M2|/M3]: the picture as /FIT hands it to
// the colour mapping (over black, area averaged to the fitted size), the
// reference against which the quality table measures every mapping.
#include <cstdio>
#include <string>

#include "full_colour/decoded_picture.h"
#include "full_colour/picture_fit.h"
#include "ppm_file.h"

int main(int argc, char** argv) {
  using namespace mosslet;
  if (argc < 3) {
    std::fputs("usage: bench_modern_fitted IN OUT.ppm [/M2|/M3]\n", stderr);
    return 2;
  }
  std::uint32_t rows = 350;
  if (argc > 3 && std::string(argv[3]) == "/M2") rows = 200;
  if (argc > 3 && std::string(argv[3]) == "/M3") rows = 480;
  modern::detail::DecodedPicture picture;
  if (const std::uint16_t result = modern::detail::DecodeFile(argv[1], picture); result != 0) {
    std::fprintf(stderr, "cannot decode %s: %u\n", argv[1], result);
    return 1;
  }
  const modern::detail::PictureSize original{picture.width, picture.height};
  const modern::detail::PictureSize fitted = modern::detail::FitSize(original, {640, rows});
  std::vector<modern::detail::Rgb> pixels =
      picture.indexed ? modern::detail::ExpandIndexes(picture) : picture.pixels;
  if (!(fitted == original)) pixels = modern::detail::AreaAverage(pixels, original, fitted);
  bench::RgbPicture out{fitted.width, fitted.height, std::move(pixels)};
  if (!bench::WritePpm(argv[2], out)) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("%u %u\n", fitted.width, fitted.height);
  return 0;
}
