// bench_modern_speed PICTURE...: wall time of DrawModernPicture (decode, fit,
// colour choice, mapping, drawing) for each switch combination, median of
// several runs, in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "full_colour/modern_reader.h"
#include "platform/graphics_surface.h"

// Prints a Markdown table with one row per picture and switch combination; the first failed draw
// ends the run, leaving the rows already printed.
int main(int argc, char** argv) {
  using namespace mosslet;
  if (argc < 2) {
    std::fputs("usage: bench_modern_speed PICTURE...\n", stderr);
    return 2;
  }
  struct Combination {
    const char* name;
    modern::ModernOptions options;
  };
  // The flags stand in the order /PAL, /DITHER, /FIT, as the names beside them show.
  const Combination combinations[] = {
      {"/FIT", {false, false, true}},
      {"/FIT /DITHER", {false, true, true}},
      {"/FIT /PAL", {true, false, true}},
      {"/FIT /PAL /DITHER", {true, true, true}},
  };
  // An odd count gives a true middle value: after sorting, times[7 / 2] is times[3], with three
  // runs on either side.
  constexpr int kRuns = 7;
  std::printf("| picture | switches | median ms |\n|---|---|---:|\n");
  for (int i = 1; i < argc; ++i) {
    for (const Combination& c : combinations) {
      std::vector<double> times;
      for (int run = 0; run < kRuns; ++run) {
        // Each run draws on a fresh surface, opened before the clock starts so that its setup is
        // not counted.
        platform::GraphicsSurface surface;
        (void)surface.OpenSurface(platform::kEgaDriver, platform::kEgaHighMode);
        const auto start = std::chrono::steady_clock::now();
        const PictureOutcome outcome = modern::DrawModernPicture(surface, argv[i], c.options);
        const auto stop = std::chrono::steady_clock::now();
        if (outcome.result != 0) {
          std::fprintf(stderr, "%s: result %u\n", argv[i], outcome.result);
          return 1;
        }
        times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
      }
      std::sort(times.begin(), times.end());
      // Keeps what follows the last slash, so a/b.png is listed as b.png; a name without a slash
      // stays whole.
      const char* base = argv[i];
      for (const char* p = argv[i]; *p != '\0'; ++p) {
        if (*p == '/') base = p + 1;
      }
      std::printf("| %s | %s | %.1f |\n", base, c.name, times[kRuns / 2]);
    }
  }
  return 0;
}
