// bench_delta_e REFERENCE.ppm SHOWN.ppm: mean CIE76 colour difference between
// the reference and the top-left part of SHOWN of the reference's size.
#include <cmath>
#include <cstdio>

#include "full_colour/colour_space.h"
#include "ppm_file.h"

// Converts both pictures to Lab pixel by pixel and averages the distances, printing the mean with
// two decimals.
int main(int argc, char** argv) {
  using namespace mosslet;
  if (argc != 3) {
    std::fputs("usage: bench_delta_e REFERENCE.ppm SHOWN.ppm\n", stderr);
    return 2;
  }
  bench::RgbPicture reference;
  bench::RgbPicture shown;
  if (!bench::ReadPpm(argv[1], reference) || !bench::ReadPpm(argv[2], shown)) return 1;
  // SHOWN may be larger, but not smaller in either direction, or the loops would read past its
  // pixels.
  if (shown.width < reference.width || shown.height < reference.height) {
    std::fprintf(stderr, "%s is smaller than %s\n", argv[2], argv[1]);
    return 1;
  }
  double sum = 0;
  for (std::uint32_t y = 0; y < reference.height; ++y) {
    for (std::uint32_t x = 0; x < reference.width; ++x) {
      const modern::detail::Lab a =
          modern::detail::LabFromRgb(reference.pixels[std::size_t{y} * reference.width + x]);
      // Each picture is indexed by its own width, as their rows may differ in length.
      const modern::detail::Lab b =
          modern::detail::LabFromRgb(shown.pixels[std::size_t{y} * shown.width + x]);
      // The root is taken per pixel: distances 0 and 4 average to 2.
      sum += std::sqrt(static_cast<double>(modern::detail::DeltaESquared(a, b)));
    }
  }
  std::printf("%.2f\n", sum / (static_cast<double>(reference.width) * reference.height));
  return 0;
}
