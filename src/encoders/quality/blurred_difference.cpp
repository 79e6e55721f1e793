/*
 * Measures how far apart two pictures look once fine detail is blurred away. Pixels go from sRGB
 * to linear light, through a blur along the rows and then the columns, and only then to Lab, where
 * the distances between matching pixels are averaged. Sizes that do not fit give an empty picture
 * from the blur and -1 from the comparisons.
 */
#include "encoders/quality/blurred_difference.h"

#include <cmath>
#include <cstddef>

namespace mosslet::encoders::quality {

namespace {

// Where offset `at` of a row of `size` pixels reads, mirrored at both ends
// as often as it takes (a row narrower than the blur folds more than once).
std::size_t Mirrored(std::ptrdiff_t at, std::size_t size) {
  // The edge pixel itself is repeated. With 4 pixels the period is 8: offset 4 reads pixel 3 and
  // offset 5 pixel 2, while -1 becomes 7 and reads pixel 0. A size of 0 would divide by zero, so
  // callers rule it out first.
  const auto period = static_cast<std::ptrdiff_t>(2 * size);
  std::ptrdiff_t folded = at % period;
  if (folded < 0) folded += period;
  return static_cast<std::size_t>(folded < static_cast<std::ptrdiff_t>(size) ? folded
                                                                             : period - 1 - folded);
}

// One pass of the blur over `count` lines of `length` pixels, the pixels of a
// line `stride` apart and the lines `lineStep` apart.
void BlurPass(std::span<const LinearRgb> in, std::span<LinearRgb> out, std::size_t count,
              std::size_t length, std::size_t stride, std::size_t lineStep) {
  // `in` and `out` must be different buffers, because later pixels still read the unblurred values
  // of their neighbours.
  const std::array<float, 2 * kBlurRadius + 1>& weights = BlurWeights();
  for (std::size_t line = 0; line < count; ++line) {
    const std::size_t base = line * lineStep;
    for (std::size_t i = 0; i < length; ++i) {
      double red = 0;
      double green = 0;
      double blue = 0;
      for (int k = -kBlurRadius; k <= kBlurRadius; ++k) {
        const LinearRgb& p =
            in[base + Mirrored(static_cast<std::ptrdiff_t>(i) + k, length) * stride];
        const double w = weights[static_cast<std::size_t>(k + kBlurRadius)];
        red += w * p.red;
        green += w * p.green;
        blue += w * p.blue;
      }
      out[base + i * stride] =
          LinearRgb{static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue)};
    }
  }
}

// True only for at least one whole row, so the height worked out from it is exact and never 0.
bool Fits(std::size_t pixels, std::uint32_t width) {
  return width != 0 && pixels != 0 && pixels % width == 0;
}

std::vector<Lab> LabOf(std::span<const LinearRgb> pixels) {
  std::vector<Lab> labs;
  labs.reserve(pixels.size());
  for (const LinearRgb& p : pixels)
    labs.push_back(modern::detail::LabFromLinear(p.red, p.green, p.blue));
  return labs;
}

}  // namespace

// A Gaussian with a deviation of one pixel, worked out on the first call and kept. The weight one
// pixel away is about 0.61 of the middle one. Dividing by the sum makes the weights add up to 1
// but for rounding, so an area of one colour keeps its brightness.
const std::array<float, 2 * kBlurRadius + 1>& BlurWeights() {
  static const std::array<float, 2 * kBlurRadius + 1> weights = [] {
    std::array<double, 2 * kBlurRadius + 1> raw{};
    double sum = 0;
    for (int k = -kBlurRadius; k <= kBlurRadius; ++k) {
      raw[static_cast<std::size_t>(k + kBlurRadius)] = std::exp(-0.5 * k * k);
      sum += raw[static_cast<std::size_t>(k + kBlurRadius)];
    }
    std::array<float, 2 * kBlurRadius + 1> result{};
    for (std::size_t i = 0; i < raw.size(); ++i) result[i] = static_cast<float>(raw[i] / sum);
    return result;
  }();
  return weights;
}

std::vector<LinearRgb> ToLinear(std::span<const Rgb> pixels) {
  std::vector<LinearRgb> linear;
  linear.reserve(pixels.size());
  for (const Rgb& p : pixels) {
    linear.push_back(LinearRgb{modern::detail::SrgbToLinear(p.red),
                               modern::detail::SrgbToLinear(p.green),
                               modern::detail::SrgbToLinear(p.blue)});
  }
  return linear;
}

std::vector<LinearRgb> Blurred(std::span<const LinearRgb> pixels, std::uint32_t width) {
  if (!Fits(pixels.size(), width)) return {};
  const std::size_t height = pixels.size() / width;
  std::vector<LinearRgb> rows(pixels.size());
  // A Gaussian blur separates into two one-way passes, which take far fewer reads than a square
  // window. Here the lines are rows; the second call swaps count with length and stride with step,
  // so that its lines are columns. At width 3, row 2 of column 1 is 1 + 2 * 3 = 7.
  BlurPass(pixels, rows, height, width, 1, width);
  std::vector<LinearRgb> both(pixels.size());
  BlurPass(rows, both, width, height, width, 1);
  return both;
}

std::vector<Lab> BlurredLab(std::span<const Rgb> pixels, std::uint32_t width) {
  return LabOf(Blurred(ToLinear(pixels), width));
}

double MeanDeltaE(std::span<const Lab> x, std::span<const Lab> y) {
  if (x.size() != y.size() || x.empty()) return -1;
  double sum = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    // The root is taken for each pixel, so this is a mean of distances and not a root mean square:
    // distances 0 and 4 give 2.
    sum += std::sqrt(static_cast<double>(modern::detail::DeltaESquared(x[i], y[i])));
  }
  return sum / static_cast<double>(x.size());
}

double BlurredDeltaE(std::span<const Rgb> source, std::span<const Rgb> shown, std::uint32_t width) {
  if (source.size() != shown.size() || !Fits(source.size(), width)) return -1;
  return MeanDeltaE(BlurredLab(source, width), BlurredLab(shown, width));
}

// Takes the source already blurred, so that one source can be compared with many indexed pictures
// without blurring it again.
double BlurredDeltaE(std::span<const Lab> blurredSource, std::span<const std::uint8_t> indexes,
                     std::span<const Rgb> palette, std::uint32_t width) {
  if (blurredSource.size() != indexes.size() || !Fits(indexes.size(), width)) return -1;
  // Converting the palette first costs one conversion per entry instead of one per pixel.
  std::vector<LinearRgb> colours = ToLinear(palette);
  std::vector<LinearRgb> shown;
  shown.reserve(indexes.size());
  for (const std::uint8_t index : indexes) {
    // An index past the palette's end fails the whole comparison, since it has no colour to blur.
    if (index >= colours.size()) return -1;
    shown.push_back(colours[index]);
  }
  return MeanDeltaE(blurredSource, LabOf(Blurred(shown, width)));
}

}  // namespace mosslet::encoders::quality
