#include "encoders/budget/measure.h"

#include <cmath>
#include <cstddef>

namespace mosslet::encoders::budget {

namespace {

// Gaussian weights of sigma 1 for offsets 0..3; past 3 they are below 0.5%.
constexpr int kRadius = 3;
const std::array<float, kRadius + 1>& Weights() {
  static const std::array<float, kRadius + 1> weights = [] {
    std::array<float, kRadius + 1> w{};
    for (int i = 0; i <= kRadius; ++i) w[i] = static_cast<float>(std::exp(-0.5 * i * i));
    return w;
  }();
  return weights;
}

Linear Scaled(const Linear& c, float s) { return {c.red * s, c.green * s, c.blue * s}; }
void AddTo(Linear& sum, const Linear& c, float s) {
  sum.red += c.red * s;
  sum.green += c.green * s;
  sum.blue += c.blue * s;
}

// One pass of the blur along rows (step 1) or columns (step width).
void BlurPass(const std::vector<Linear>& in, std::vector<Linear>& out, int width, int height,
              bool alongRows) {
  const std::array<float, kRadius + 1>& w = Weights();
  const int length = alongRows ? width : height;
  const int lines = alongRows ? height : width;
  const std::size_t step = alongRows ? 1 : static_cast<std::size_t>(width);
  const std::size_t lineStep = alongRows ? static_cast<std::size_t>(width) : 1;
  for (int line = 0; line < lines; ++line) {
    const std::size_t base = static_cast<std::size_t>(line) * lineStep;
    for (int i = 0; i < length; ++i) {
      Linear sum{};
      float total = 0;
      for (int d = -kRadius; d <= kRadius; ++d) {
        const int j = i + d;
        if (j < 0 || j >= length) continue;
        const float weight = w[static_cast<std::size_t>(d < 0 ? -d : d)];
        AddTo(sum, in[base + static_cast<std::size_t>(j) * step], weight);
        total += weight;
      }
      out[base + static_cast<std::size_t>(i) * step] = Scaled(sum, 1.0f / total);
    }
  }
}

}  // namespace

Linear EgaLinear(std::uint8_t egaValue) {
  const auto level = [egaValue](int low, int high) {
    const int steps = ((egaValue >> high) & 1) * 2 + ((egaValue >> low) & 1);
    return modern::detail::SrgbToLinear(static_cast<std::uint8_t>(steps * 85));
  };
  return {level(5, 2), level(4, 1), level(3, 0)};
}

Lab LabOf(const Linear& colour) {
  return modern::detail::LabFromLinear(colour.red, colour.green, colour.blue);
}

float DeltaE(const Lab& x, const Lab& y) { return std::sqrt(modern::detail::DeltaESquared(x, y)); }

std::vector<Linear> Blur(std::span<const Linear> pixels, int width, int height) {
  std::vector<Linear> rows(pixels.begin(), pixels.end());
  std::vector<Linear> across(rows.size());
  BlurPass(rows, across, width, height, true);
  BlurPass(across, rows, width, height, false);
  return rows;
}

std::array<Linear, 64> BlurTile(const std::array<Linear, 64>& tile) {
  const std::array<float, kRadius + 1>& w = Weights();
  float total = w[0];
  for (int i = 1; i <= kRadius; ++i) total += 2 * w[static_cast<std::size_t>(i)];
  std::array<Linear, 64> across{};
  std::array<Linear, 64> out{};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      Linear sum{};
      for (int d = -kRadius; d <= kRadius; ++d) {
        AddTo(sum, tile[static_cast<std::size_t>(y * 8 + ((x + d) & 7))],
              w[static_cast<std::size_t>(d < 0 ? -d : d)] / total);
      }
      across[static_cast<std::size_t>(y * 8 + x)] = sum;
    }
  }
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      Linear sum{};
      for (int d = -kRadius; d <= kRadius; ++d) {
        AddTo(sum, across[static_cast<std::size_t>(((y + d) & 7) * 8 + x)],
              w[static_cast<std::size_t>(d < 0 ? -d : d)] / total);
      }
      out[static_cast<std::size_t>(y * 8 + x)] = sum;
    }
  }
  return out;
}

ScoreTarget::ScoreTarget(std::span<const Linear> source, int width, int height)
    : width_(width), height_(height) {
  const std::vector<Linear> blurred = Blur(source, width, height);
  labs_.reserve(blurred.size());
  for (const Linear& c : blurred) labs_.push_back(LabOf(c));
}

double ScoreTarget::Score(std::span<const std::uint8_t> indexes,
                          const std::array<Linear, 16>& palette) const {
  if (labs_.empty()) return 0;
  std::vector<Linear> shown;
  shown.reserve(indexes.size());
  for (const std::uint8_t index : indexes) shown.push_back(palette[index & 15u]);
  const std::vector<Linear> blurred = Blur(shown, width_, height_);
  double sum = 0;
  for (std::size_t i = 0; i < blurred.size(); ++i) sum += DeltaE(LabOf(blurred[i]), labs_[i]);
  return sum / static_cast<double>(blurred.size());
}

}  // namespace mosslet::encoders::budget
