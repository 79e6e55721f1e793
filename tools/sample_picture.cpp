// Draws Mosslet's own sample picture, a small 16-colour landscape, and writes
// it as a 4-bit BMP: the picture the README converts.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

#include "picture_files.h"

namespace {

using Rows = std::vector<std::vector<std::uint8_t>>;

// Two colours mixed by a 4x4 ordered dither, `amount` from 0 to 16.
std::uint8_t Dither(int x, int y, int amount, std::uint8_t a, std::uint8_t b) {
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return kBayer[y & 3][x & 3] < amount ? b : a;
}

Rows DrawLandscape(int width, int height) {
  Rows rows(height, std::vector<std::uint8_t>(width, 0));
  const double sunX = width * 0.72;
  const double sunY = height * 0.28;
  const double sunR = height * 0.12;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Sky: dark blue to light blue, dithered.
      std::uint8_t c = Dither(x, y, std::min(16, y * 16 / (height / 2 + 1)), 1, 9);
      if (std::hypot(x - sunX, y - sunY) < sunR) c = 14;
      // Far hills in cyan, near moss in two greens, a path of brown.
      const double far = height * 0.55 + std::sin(x * 0.021) * height * 0.06;
      const double near = height * 0.70 + std::sin(x * 0.013 + 1.7) * height * 0.07;
      if (y > far) c = 3;
      if (y > near) c = Dither(x, y, (y - static_cast<int>(near)) / 3 % 17, 2, 10);
      const double path = width * 0.35 + (y - near) * 0.9;
      if (y > near && std::abs(x - path) < (y - near) * 0.35 + 2) c = 6;
      rows[y][x] = c;
    }
  }
  // A border in white, and one grey stone.
  for (int x = 0; x < width; ++x) rows[0][x] = rows[height - 1][x] = 15;
  for (int y = 0; y < height; ++y) rows[y][0] = rows[y][width - 1] = 15;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (std::hypot((x - width * 0.2) / 1.6, y - height * 0.82) < height * 0.05) rows[y][x] = 7;
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: sample_picture OUTPUT.bmp\n";
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << mosslet::testing::MakeBmp4(DrawLandscape(320, 200));
  return out ? 0 : 1;
}
