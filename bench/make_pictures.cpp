// Writes the benchmark pictures as 4-bit BMP files into the folder given.

#include <cstdio>
#include <string>

#include "bench_pictures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: bench_make_pictures FOLDER\n", stderr);
    return 2;
  }
  for (const auto& picture : mosslet::bench::MakeBenchPictures()) {
    const std::string path = std::string(argv[1]) + "/" + picture.name + ".bmp";
    if (!mosslet::bench::WriteBmp4(path, picture)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
