/*
 * Draws the benchmark's test pictures in memory and moves them to and from 4-bit BMP files.
 * MakeBenchPictures runs each drawing function from its table at two heights; a drawing function
 * fills a pixel buffer that already has its full size, addressed as y * width + x. The random ones
 * start from fixed seeds, so a run repeats the same pictures. ReadBmp4 undoes the packing and the
 * bottom-up row order, and checks the sizes in the header before it uses them.
 */
#include "bench_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "picture_files.h"

namespace mosslet::bench {

namespace {

using Pixels = std::vector<std::uint8_t>;

void Flat(Pixels& pixels, int, int) { std::fill(pixels.begin(), pixels.end(), 1); }

// A few dozen filled shapes (bars, discs, triangles) over a background.
void Cartoon(Pixels& pixels, int width, int height) {
  // The seed is fixed, and each shape takes four draws in the order colour, x, y, size; another
  // order or an extra draw changes the shapes after it.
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
    // The square box around the centre holds all three kinds and is cut to the picture, so no
    // write falls outside the buffer.
    for (int y = std::max(0, cy - size); y <= std::min(height - 1, cy + size); ++y) {
      for (int x = std::max(0, cx - size); x <= std::min(width - 1, cx + size); ++x) {
        const int dx = x - cx;
        const int dy = y - cy;
        bool inside = false;
        if (kind == 0) inside = std::abs(dx) <= size && std::abs(dy) <= size / 2;
        if (kind == 1) inside = dx * dx + dy * dy <= size * size;
        // The triangle's tip is at dy = -size / 2 and it widens by one pixel on each side every
        // two rows: with size 100 the half-width is 0 at dy = -50 and 75 at dy = 100.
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
      // Levels are held in sixteenths and the Bayer entry decides the rounding: value 0.5 gives
      // 120, so entries 0 to 7 end at level 7 and 8 to 15 at level 8, half the cells each.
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
      // A step right changes the index by 1 and a step down by 4, modulo 16, so neither can meet
      // the same colour.
      pixels[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>((x + 4 * y) % 16);
    }
  }
}

// The standard EGA colours as 8-bit components, red, green, blue.
constexpr std::uint8_t kEga[16][3] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

// A smooth photo-like colour picture (soft hills of colour under a sky
// gradient) diffused to the 16 standard colours by Floyd-Steinberg.
void Diffused(Pixels& pixels, int width, int height) {
  const auto w = static_cast<std::size_t>(width);
  std::vector<double> error(w * 3 * 2, 0.0);  // this row and the next, per channel
  for (int y = 0; y < height; ++y) {
    double* here = error.data() + static_cast<std::size_t>(y % 2) * w * 3;
    double* below = error.data() + static_cast<std::size_t>((y + 1) % 2) * w * 3;
    // After the first row this buffer still holds the errors the previous row used up, so they
    // have to go before this row adds its own.
    std::fill(below, below + w * 3, 0.0);
    for (int x = 0; x < width; ++x) {
      const double fx = static_cast<double>(x) / width;
      const double fy = static_cast<double>(y) / height;
      const double hill = 0.55 + 0.12 * std::sin(7.0 * fx) + 0.08 * std::cos(11.0 * fx + 1.0);
      double rgb[3];
      if (fy < hill) {  // sky: blue fading to pale near the hills
        rgb[0] = 90 + 120 * fy;
        rgb[1] = 140 + 90 * fy;
        rgb[2] = 230 - 30 * fy;
      } else {  // hills: greens and browns in soft bands
        const double band = 0.5 + 0.5 * std::sin(20.0 * fy + 3.0 * std::sin(5.0 * fx));
        rgb[0] = 60 + 110 * band * fy;
        rgb[1] = 110 + 70 * (1.0 - fy) + 30 * band;
        rgb[2] = 40 + 30 * band;
      }
      const auto at = static_cast<std::size_t>(x) * 3;
      // The sum is not clamped, so it may leave 0 to 255; the search below still finds the nearest
      // colour and the excess is carried on.
      for (int c = 0; c < 3; ++c) rgb[c] += here[at + static_cast<std::size_t>(c)];
      int best = 0;
      double bestDistance = 1e300;
      for (int i = 0; i < 16; ++i) {
        double distance = 0;
        for (int c = 0; c < 3; ++c) {
          const double d = rgb[c] - kEga[i][c];
          distance += d * d;
        }
        if (distance < bestDistance) {
          bestDistance = distance;
          best = i;
        }
      }
      pixels[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(best);
      for (int c = 0; c < 3; ++c) {
        // Whatever the chosen colour misses is shared in sixteenths: an error of 16 sends 7 right,
        // 3 below left, 5 below and 1 below right. Shares that would leave the row are dropped;
        // without the x > 0 test, at - 3 would wrap round at the left edge.
        const double e = rgb[c] - kEga[best][c];
        const auto ci = static_cast<std::size_t>(c);
        if (x + 1 < width) here[at + 3 + ci] += e * 7 / 16;
        if (x > 0) below[at - 3 + ci] += e * 3 / 16;
        below[at + ci] += e * 5 / 16;
        if (x + 1 < width) below[at + 3 + ci] += e * 1 / 16;
      }
    }
  }
}

// A bulletin-board menu: 8 x 8 glyphs of a few colours on a blue screen, in
// a frame, with a title bar and lines of menu text. The 60 glyph shapes are
// drawn from strokes, as letters are; no font is read.
void TextScreen(Pixels& pixels, int width, int height) {
  std::mt19937 random(4321);
  std::array<std::array<std::uint8_t, 8>, 60> glyphs{};
  for (auto& glyph : glyphs) {
    glyph.fill(0);
    const int strokes = 2 + static_cast<int>(random() % 3);
    for (int s = 0; s < strokes; ++s) {
      const int kind = static_cast<int>(random() % 3);
      const int at = 1 + static_cast<int>(random() % 5);
      // Strokes stay within 1 to 6, so the outer pixels of the 8 x 8 cell stay blank and
      // neighbouring glyphs do not touch. Kind 0 is a horizontal stroke, 1 a vertical one, 2 a
      // diagonal.
      for (int i = 1; i < 7; ++i) {
        if (kind == 0) glyph[static_cast<std::size_t>(at)] |= static_cast<std::uint8_t>(0x80 >> i);
        if (kind == 1) glyph[static_cast<std::size_t>(i)] |= static_cast<std::uint8_t>(0x80 >> at);
        if (kind == 2) glyph[static_cast<std::size_t>(i)] |= static_cast<std::uint8_t>(0x80 >> i);
      }
    }
  }
  const auto w = static_cast<std::size_t>(width);
  std::fill(pixels.begin(), pixels.end(), 1);
  // Draws one cell, background included. A glyph of -1 makes a blank: the test glyph >= 0 comes
  // first, so the table is not indexed with it.
  const auto cell = [&](int column, int row, int glyph, std::uint8_t colour, std::uint8_t back) {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const int px = column * 8 + x;
        const int py = row * 8 + y;
        if (px >= width || py >= height) continue;
        const bool on =
            glyph >= 0 && (glyphs[static_cast<std::size_t>(glyph)][static_cast<std::size_t>(y)] &
                           (0x80 >> x)) != 0;
        pixels[static_cast<std::size_t>(py) * w + static_cast<std::size_t>(px)] =
            on ? colour : back;
      }
    }
  };
  // Only whole cells count: a height of 350 gives 43 rows, and the last 6 pixel rows keep the
  // background.
  const int columns = width / 8;
  const int rows = height / 8;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const bool edge = row == 0 || row == rows - 1 || column == 0 || column == columns - 1;
      if (edge) cell(column, row, 0, 11, 1);  // the frame: one glyph all round
    }
  }
  for (int column = 1; column < columns - 1; ++column) {
    cell(column, 1, column % 7 == 0 ? -1 : static_cast<int>(random() % 60), 15, 4);  // title bar
  }
  for (int row = 3; row < rows - 2; ++row) {
    if (row % 3 == 2) continue;  // a blank line between entries
    const int length = 10 + static_cast<int>(random() % 50);
    const auto colour = static_cast<std::uint8_t>(row % 2 == 0 ? 14 : 15);
    cell(3, row, 1, 12, 1);  // the entry's key
    for (int column = 5; column < 5 + length && column < columns - 2; ++column) {
      const bool space = random() % 6 == 0;
      cell(column, row, space ? -1 : static_cast<int>(random() % 60), colour, 1);
    }
  }
}

// Reads a little-endian value; the caller has to make sure that at + 1 is inside the buffer.
unsigned Le16(const std::vector<std::uint8_t>& in, std::size_t at) {
  return static_cast<unsigned>(in[at] | (in[at + 1] << 8));
}
unsigned Le32(const std::vector<std::uint8_t>& in, std::size_t at) {
  return Le16(in, at) | (Le16(in, at + 2) << 16);
}

}  // namespace

std::vector<BenchPicture> MakeBenchPictures() {
  struct Kind {
    const char* name;
    void (*draw)(Pixels&, int, int);
  };
  const Kind kinds[] = {{"flat", Flat},         {"cartoon", Cartoon}, {"dither", Dither},
                        {"noise16", Noise16},   {"noise2", Noise2},   {"checker", Checker},
                        {"diffused", Diffused}, {"text", TextScreen}};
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
  const std::string bytes = testing::MakeBmp4(picture.width, picture.height, picture.pixels);
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

bool ReadBmp4(const std::string& path, BenchPicture& picture) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  const std::vector<std::uint8_t> in((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
  // 54 bytes are the file header and the 40-byte info header, so the fixed offsets read below are
  // in range.
  if (in.size() < 54 || in[0] != 'B' || in[1] != 'M') return false;
  const unsigned dataOffset = Le32(in, 10);
  const unsigned width = Le32(in, 18);
  const unsigned height = Le32(in, 22);
  // The limit of 4096 keeps the size arithmetic small, and also refuses a negative height, which
  // reads as a huge unsigned number.
  if (Le16(in, 28) != 4 || Le32(in, 30) != 0 || width == 0 || height == 0 || width > 4096 ||
      height > 4096) {
    return false;
  }
  // Rows are padded to four bytes: 9 pixels need 5 bytes and take 16 / 8 * 4 = 8.
  const unsigned rowBytes = (width + 7) / 8 * 4;
  // The offset is tested first so that the subtraction cannot wrap.
  if (dataOffset > in.size() || (in.size() - dataOffset) / rowBytes < height) return false;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  for (unsigned y = 0; y < height; ++y) {
    // The file keeps the bottom row first, so y = 0 reads the last stored row.
    const std::size_t row = dataOffset + static_cast<std::size_t>(height - 1 - y) * rowBytes;
    for (unsigned x = 0; x < width; ++x) {
      // Two pixels share a byte, the left one in the high half: 0x3A gives 3, then 10.
      const std::uint8_t byte = in[row + x / 2];
      picture.pixels[static_cast<std::size_t>(y) * width + x] =
          static_cast<std::uint8_t>(x % 2 == 0 ? byte >> 4 : byte & 15u);
    }
  }
  return true;
}

}  // namespace mosslet::bench
