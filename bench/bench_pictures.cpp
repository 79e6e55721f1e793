#include "bench_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

namespace mosslet::bench {

namespace {

using Pixels = std::vector<std::uint8_t>;

void Flat(Pixels& pixels, int, int) { std::fill(pixels.begin(), pixels.end(), 1); }

// A few dozen filled shapes (bars, discs, triangles) over a background.
void Cartoon(Pixels& pixels, int width, int height) {
  std::mt19937 random(1234);
  auto uniform = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::fill(pixels.begin(), pixels.end(), 9);
  for (int shape = 0; shape < 40; ++shape) {
    const auto colour = static_cast<std::uint8_t>(uniform(0, 15));
    const int cx = uniform(0, width - 1);
    const int cy = uniform(0, height - 1);
    const int size = uniform(10, 120);
    const int kind = shape % 3;
    for (int y = std::max(0, cy - size); y <= std::min(height - 1, cy + size); ++y) {
      for (int x = std::max(0, cx - size); x <= std::min(width - 1, cx + size); ++x) {
        const int dx = x - cx;
        const int dy = y - cy;
        bool inside = false;
        if (kind == 0) inside = std::abs(dx) <= size && std::abs(dy) <= size / 2;
        if (kind == 1) inside = dx * dx + dy * dy <= size * size;
        if (kind == 2) inside = dy >= -size / 2 && std::abs(dx) <= (dy + size / 2) / 2;
        if (inside) pixels[static_cast<std::size_t>(y * width + x)] = colour;
      }
    }
  }
}

// A smooth picture quantised to 16 levels through a 4 x 4 ordered dither.
void Dither(Pixels& pixels, int width, int height) {
  static constexpr int kBayer[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double fx = static_cast<double>(x) / width;
      const double fy = static_cast<double>(y) / height;
      const double value =
          0.5 + 0.25 * std::sin(6.0 * fx + 2.0 * fy) + 0.25 * std::cos(5.0 * fy * fx + fy);
      const int level = static_cast<int>(value * 15.0 * 16.0) + kBayer[y % 4][x % 4];
      pixels[static_cast<std::size_t>(y * width + x)] =
          static_cast<std::uint8_t>(std::clamp(level / 16, 0, 15));
    }
  }
}

void Noise(Pixels& pixels, int colours, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pick(0, colours - 1);
  for (auto& pixel : pixels)
    pixel = static_cast<std::uint8_t>(colours == 2 ? pick(random) * 15 : pick(random));
}
void Noise16(Pixels& pixels, int, int) { Noise(pixels, 16, 77); }
void Noise2(Pixels& pixels, int, int) { Noise(pixels, 2, 78); }

// No pixel shares its colour with its neighbour to the right or below.
void Checker(Pixels& pixels, int width, int height) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>((x + 4 * y) % 16);
    }
  }
}

void PutLe16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}
void PutLe32(std::vector<std::uint8_t>& out, unsigned value) {
  PutLe16(out, value & 0xFFFF);
  PutLe16(out, value >> 16);
}
unsigned Le16(const std::vector<std::uint8_t>& in, std::size_t at) {
  return static_cast<unsigned>(in[at] | (in[at + 1] << 8));
}
unsigned Le32(const std::vector<std::uint8_t>& in, std::size_t at) {
  return Le16(in, at) | (Le16(in, at + 2) << 16);
}

// The standard EGA colours as 8-bit components, red, green, blue.
constexpr std::uint8_t kEga[16][3] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

}  // namespace

std::vector<BenchPicture> MakeBenchPictures() {
  struct Kind {
    const char* name;
    void (*draw)(Pixels&, int, int);
  };
  const Kind kinds[] = {{"flat", Flat},       {"cartoon", Cartoon}, {"dither", Dither},
                        {"noise16", Noise16}, {"noise2", Noise2},   {"checker", Checker}};
  std::vector<BenchPicture> pictures;
  for (int height : {350, 480}) {
    for (const Kind& kind : kinds) {
      BenchPicture picture{std::string(kind.name) + "-640x" + std::to_string(height), 640, height,
                           Pixels(static_cast<std::size_t>(640 * height))};
      kind.draw(picture.pixels, picture.width, picture.height);
      pictures.push_back(std::move(picture));
    }
  }
  return pictures;
}

bool WriteBmp4(const std::string& path, const BenchPicture& picture) {
  const unsigned rowBytes = static_cast<unsigned>((picture.width + 7) / 8 * 4);
  const unsigned dataOffset = 14 + 40 + 16 * 4;
  const unsigned fileSize = dataOffset + rowBytes * static_cast<unsigned>(picture.height);
  std::vector<std::uint8_t> out;
  out.reserve(fileSize);
  out.push_back('B');
  out.push_back('M');
  PutLe32(out, fileSize);
  PutLe32(out, 0);
  PutLe32(out, dataOffset);
  PutLe32(out, 40);
  PutLe32(out, static_cast<unsigned>(picture.width));
  PutLe32(out, static_cast<unsigned>(picture.height));
  PutLe16(out, 1);  // planes
  PutLe16(out, 4);  // bits per pixel
  PutLe32(out, 0);  // no compression
  PutLe32(out, rowBytes * static_cast<unsigned>(picture.height));
  PutLe32(out, 2835);
  PutLe32(out, 2835);
  PutLe32(out, 16);  // colours used
  PutLe32(out, 16);
  for (const auto& colour : kEga) {
    out.push_back(colour[2]);
    out.push_back(colour[1]);
    out.push_back(colour[0]);
    out.push_back(0);
  }
  for (int y = picture.height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(rowBytes, 0);
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t index =
          picture.pixels[static_cast<std::size_t>(y * picture.width + x)] & 15u;
      row[static_cast<std::size_t>(x / 2)] |=
          static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

bool ReadBmp4(const std::string& path, BenchPicture& picture) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  const std::vector<std::uint8_t> in((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
  if (in.size() < 54 || in[0] != 'B' || in[1] != 'M') return false;
  const unsigned dataOffset = Le32(in, 10);
  const unsigned width = Le32(in, 18);
  const unsigned height = Le32(in, 22);
  if (Le16(in, 28) != 4 || Le32(in, 30) != 0 || width == 0 || height == 0 || width > 4096 ||
      height > 4096) {
    return false;
  }
  const unsigned rowBytes = (width + 7) / 8 * 4;
  if (dataOffset > in.size() || (in.size() - dataOffset) / rowBytes < height) return false;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  for (unsigned y = 0; y < height; ++y) {
    const std::size_t row = dataOffset + static_cast<std::size_t>(height - 1 - y) * rowBytes;
    for (unsigned x = 0; x < width; ++x) {
      const std::uint8_t byte = in[row + x / 2];
      picture.pixels[static_cast<std::size_t>(y) * width + x] =
          static_cast<std::uint8_t>(x % 2 == 0 ? byte >> 4 : byte & 15u);
    }
  }
  return true;
}

}  // namespace mosslet::bench
