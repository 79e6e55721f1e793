/*
 * Scores colour difference in stages: pixels become linear light, a blur runs along the rows and
 * then down the columns, the result is converted to CIELAB, and the distances between matching
 * pixels are averaged. Blurring has to precede the Lab conversion, because averaging light is only
 * meaningful on linear values. Both BlurredDeltaE overloads share these stages, but the indexed
 * one takes a finished Lab source and converts just the palette. The one piece of shared state is
 * the weight table, built on first use.
 */
#include "full_colour/blurred_difference.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace mosslet::encoders::quality {

namespace {

// Where offset `at` of a row of `size` pixels reads, mirrored at both ends
// as often as it takes (a row narrower than the blur folds more than once).
std::size_t Mirrored(std::ptrdiff_t at, std::size_t size) {
  // The mirrored pattern repeats every 2 * size. With size 3, offset -1 folds to 5 and reads 0,
  // offset 3 reads 2, and offset -4 folds to 2. A size of 0 would divide by zero; Fits rules that
  // out for callers.
  const auto period = static_cast<std::ptrdiff_t>(2 * size);
  std::ptrdiff_t folded = at % period;
  // The remainder of a negative offset is zero or negative in C++, so it is lifted into
  // 0..period-1.
  if (folded < 0) folded += period;
  return static_cast<std::size_t>(folded < static_cast<std::ptrdiff_t>(size) ? folded
                                                                             : period - 1 - folded);
}

// The blur along each row of `width` pixels: the mirror is looked up only
// within the blur's reach of either end.
void BlurRows(std::span<const LinearRgb> in, std::span<LinearRgb> out, std::size_t width) {
  // `in` and `out` must be separate buffers, since later pixels of a row still read the unblurred
  // earlier ones.
  const std::array<float, 2 * kBlurRadius + 1>& weights = BlurWeights();
  const auto radius = static_cast<std::size_t>(kBlurRadius);
  for (std::size_t start = 0; start < in.size(); start += width) {
    const LinearRgb* row = in.data() + start;
    for (std::size_t x = 0; x < width; ++x) {
      // For width 10 only x = 4 and 5 are inside; rows narrower than 9 have no such pixel. Adding
      // to x avoids the unsigned wrap that width - radius would risk.
      const bool inside = x >= radius && x + radius < width;
      float red = 0;
      float green = 0;
      float blue = 0;
      for (int k = -kBlurRadius; k <= kBlurRadius; ++k) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(x) + k;
        const LinearRgb& p = row[inside ? static_cast<std::size_t>(at) : Mirrored(at, width)];
        const float w = weights[static_cast<std::size_t>(k + kBlurRadius)];
        red += w * p.red;
        green += w * p.green;
        blue += w * p.blue;
      }
      out[start + x] = LinearRgb{red, green, blue};
    }
  }
}

// The blur down the columns, a whole row at a time.
void BlurColumns(std::span<const LinearRgb> in, std::span<LinearRgb> out, std::size_t width) {
  const std::array<float, 2 * kBlurRadius + 1>& weights = BlurWeights();
  const std::size_t height = in.size() / width;
  for (std::size_t y = 0; y < height; ++y) {
    LinearRgb* target = out.data() + y * width;
    // The loop below accumulates with +=, so the row has to start at zero.
    std::fill(target, target + width, LinearRgb{});
    for (int k = -kBlurRadius; k <= kBlurRadius; ++k) {
      // In a picture one row high every offset mirrors to row 0, and the picture stays the same
      // but for rounding.
      const LinearRgb* row =
          in.data() + Mirrored(static_cast<std::ptrdiff_t>(y) + k, height) * width;
      const float w = weights[static_cast<std::size_t>(k + kBlurRadius)];
      for (std::size_t x = 0; x < width; ++x) {
        target[x].red += w * row[x].red;
        target[x].green += w * row[x].green;
        target[x].blue += w * row[x].blue;
      }
    }
  }
}

// Testing width first keeps the remainder from dividing by zero. 12 pixels fit width 4 but not
// width 5.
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

const std::array<float, 2 * kBlurRadius + 1>& BlurWeights() {
  // A local static is initialised once, even with several threads, and the returned reference
  // stays valid.
  static const std::array<float, 2 * kBlurRadius + 1> weights = [] {
    std::array<double, 2 * kBlurRadius + 1> raw{};
    double sum = 0;
    for (int k = -kBlurRadius; k <= kBlurRadius; ++k) {
      // The raw values are 1 at the centre, about 0.607 one pixel away and 0.0003 at four. They
      // add up to about 2.507, so the centre weight becomes about 0.399.
      raw[static_cast<std::size_t>(k + kBlurRadius)] = std::exp(-0.5 * k * k);
      sum += raw[static_cast<std::size_t>(k + kBlurRadius)];
    }
    std::array<float, 2 * kBlurRadius + 1> result{};
    // Dividing by the sum keeps a flat area at its own colour instead of brightening it.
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
  std::vector<LinearRgb> rows(pixels.size());
  BlurRows(pixels, rows, width);
  std::vector<LinearRgb> both(pixels.size());
  BlurColumns(rows, both, width);
  return both;
}

std::vector<Lab> BlurredLab(std::span<const Rgb> pixels, std::uint32_t width) {
  // A width that does not fit gives an empty result here, which MeanDeltaE then reports as -1.
  return LabOf(Blurred(ToLinear(pixels), width));
}

double MeanDeltaE(std::span<const Lab> x, std::span<const Lab> y) {
  if (x.size() != y.size() || x.empty()) return -1;
  double sum = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    // The root is taken for each pixel, before summing: squares 0 and 16 give distances 0 and 4
    // and a mean of 2, not the 2.83 of a root mean square.
    sum += std::sqrt(static_cast<double>(modern::detail::DeltaESquared(x[i], y[i])));
  }
  return sum / static_cast<double>(x.size());
}

double BlurredDeltaE(std::span<const Rgb> source, std::span<const Rgb> shown, std::uint32_t width) {
  // The sizes are equal by the time Fits runs, so one check covers both pictures.
  if (source.size() != shown.size() || !Fits(source.size(), width)) return -1;
  return MeanDeltaE(BlurredLab(source, width), BlurredLab(shown, width));
}

double BlurredDeltaE(std::span<const Lab> blurredSource, std::span<const std::uint8_t> indexes,
                     std::span<const Rgb> palette, std::uint32_t width) {
  if (blurredSource.size() != indexes.size() || !Fits(indexes.size(), width)) return -1;
  // Each palette entry is converted once, however many pixels use it.
  std::vector<LinearRgb> colours = ToLinear(palette);
  std::vector<LinearRgb> shown;
  shown.reserve(indexes.size());
  for (const std::uint8_t index : indexes) {
    // One index beyond the palette, such as 16 with 16 colours, rejects the whole picture; the
    // test must stay ahead of the lookup.
    if (index >= colours.size()) return -1;
    shown.push_back(colours[index]);
  }
  return MeanDeltaE(blurredSource, LabOf(Blurred(shown, width)));
}

}  // namespace mosslet::encoders::quality
