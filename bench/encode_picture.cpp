// Encodes one benchmark picture in-process with the shipped encoders or with
// the literal reference of the tests, writes the texts one after another to
// OUT, and prints the encoding time in milliseconds. It times the encoders
// alone; run_bench.sh times whole programs.
//
// usage: bench_encode IN.bmp OUT SCANTYPE [literal]
// A SCANTYPE of "small" runs the smallest-file encoder (not in the literal
// reference).
// An OUT of "-" keeps no texts, to time the encoders without the file; one
// ending in ".rip" is written through the RIP file writer, as the converter
// writes it.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "bench_pictures.h"
#include "encoders/reference_encoders.h"
#include "encoders/run_encoder.h"
#include "mosslet/rip/save_object.h"
#include "platform/graphics_surface.h"

namespace {

class FileSink final : public mosslet::encoders::CommandSink {
 public:
  explicit FileSink(std::FILE* file) : file_(file) {}
  void WriteText(std::string_view text) override {
    if (file_ != nullptr) std::fwrite(text.data(), 1, text.size(), file_);
    bytes += text.size();
  }
  std::size_t bytes = 0;

 private:
  std::FILE* file_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: bench_encode IN.bmp OUT SCANTYPE [literal]\n", stderr);
    return 2;
  }
  mosslet::bench::BenchPicture picture;
  if (!mosslet::bench::ReadBmp4(argv[1], picture)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const bool literal = argc > 4 && std::strcmp(argv[4], "literal") == 0;
  const bool small = std::strcmp(argv[3], "small") == 0;
  const auto scanType = static_cast<mosslet::encoders::ScanType>(small ? 100 : std::stoi(argv[3]));

  mosslet::platform::GraphicsSurface surface;
  const bool tall = picture.height > 350;
  // As the converter opens it: 640 x 480 with /M3, else 640 x 350.
  (void)surface.OpenSurface(
      tall ? mosslet::platform::kVgaDriver : mosslet::platform::kEgaDriver,
      tall ? mosslet::platform::kVgaHighMode : mosslet::platform::kEgaHighMode);
  const int width = std::min(picture.width, surface.Width());
  const int height = std::min(picture.height, surface.Height());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      surface.WritePixel(x, y, picture.pixels[static_cast<std::size_t>(y * picture.width + x)]);
    }
  }
  const std::string outName = argv[2];
  const bool rip = outName.size() > 4 && outName.substr(outName.size() - 4) == ".rip";
  const bool keep = outName != "-" && !rip;
  std::FILE* out = keep ? std::fopen(argv[2], "wb") : nullptr;
  if (keep && out == nullptr) return 1;
  FileSink fileSink(out);
  mosslet::rip::SaveObject saveObject;
  if (rip && !saveObject.Create(outName, 72)) return 1;
  mosslet::encoders::SaveObjectSink ripSink(saveObject);
  mosslet::encoders::CommandSink& sink =
      rip ? static_cast<mosslet::encoders::CommandSink&>(ripSink) : fileSink;
  mosslet::encoders::ColourCounts counts{};
  mosslet::encoders::EncodeJob job{
      surface, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0, 0, sink,
      counts};
  const auto start = std::chrono::steady_clock::now();
  if (literal) {
    mosslet::encoders::reference::RunEncoder(scanType, job);
  } else {
    mosslet::encoders::RunEncoder(scanType, job);
  }
  const auto stop = std::chrono::steady_clock::now();
  if (out != nullptr) std::fclose(out);
  if (rip) saveObject.Close();
  const auto closed = std::chrono::steady_clock::now();
  std::printf("%.3f ms, %zu bytes, %.3f ms with the file closed\n",
              std::chrono::duration<double, std::milli>(stop - start).count(), fileSink.bytes,
              std::chrono::duration<double, std::milli>(closed - start).count());
  return 0;
}
