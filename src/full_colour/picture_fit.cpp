#include "full_colour/picture_fit.h"

#include <algorithm>
#include <cmath>

#include "full_colour/colour_space.h"

namespace mosslet::modern::detail {

namespace {

// numerator / denominator rounded half up; both fit easily in 64 bits here.
std::uint64_t RoundedQuotient(std::uint64_t numerator, std::uint64_t denominator) {
  return (2 * numerator + denominator) / (2 * denominator);
}

std::uint32_t ClampTo(std::uint64_t value, std::uint32_t limit) {
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(value, 1, limit));
}

// Which source pixels one target pixel covers along one direction, and how much of each.
struct Coverage {
  std::uint32_t first = 0;
  std::vector<float> weights;  // sum 1
};

std::vector<Coverage> CoverageOf(std::uint32_t sourceLength, std::uint32_t targetLength) {
  std::vector<Coverage> coverage(targetLength);
  const double step = static_cast<double>(sourceLength) / targetLength;
  for (std::uint32_t t = 0; t < targetLength; ++t) {
    const double low = t * step;
    const double high = std::min((t + 1) * step, static_cast<double>(sourceLength));
    auto first = static_cast<std::uint32_t>(std::floor(low));
    first = std::min(first, sourceLength - 1);
    auto last = static_cast<std::uint32_t>(std::ceil(high));
    last = std::clamp(last, first + 1, sourceLength);
    Coverage& entry = coverage[t];
    entry.first = first;
    double total = 0;
    for (std::uint32_t s = first; s < last; ++s) {
      const double part = std::min(high, s + 1.0) - std::max(low, static_cast<double>(s));
      entry.weights.push_back(static_cast<float>(std::max(part, 0.0)));
      total += std::max(part, 0.0);
    }
    if (total <= 0) {
      entry.weights.assign(1, 1.0f);
      continue;
    }
    for (float& weight : entry.weights) weight = static_cast<float>(weight / total);
  }
  return coverage;
}

}  // namespace

PictureSize FitSize(PictureSize source, PictureSize surface) {
  const std::uint64_t w0 = source.width;
  const std::uint64_t h0 = source.height;
  const std::uint64_t sw = surface.width;
  const std::uint64_t sh = surface.height;
  // In units of one surface column, the display is sw wide and 3 sw / 4 tall,
  // and a surface row is (3 sw / 4) / sh columns tall. The picture shrinks by
  // s = min(1, sw / w0, (3 sw / 4) / h0) in display terms.
  PictureSize fitted;
  if (w0 <= sw && 4 * h0 <= 3 * sw) {
    // Fits the display at full size: only the rows are fewer than in the file
    // (as many on a screen whose pixels are square), even where they would
    // fit the surface as they are.
    fitted.width = static_cast<std::uint32_t>(w0);
    fitted.height = ClampTo(RoundedQuotient(4 * h0 * sh, 3 * sw), surface.height);
  } else if (4 * h0 <= 3 * w0) {
    // The width decides.
    fitted.width = surface.width;
    fitted.height = ClampTo(RoundedQuotient(4 * h0 * sh, 3 * w0), surface.height);
  } else {
    // The height decides.
    fitted.width = ClampTo(RoundedQuotient(3 * sw * w0, 4 * h0), surface.width);
    fitted.height = surface.height;
  }
  fitted.width = std::min(fitted.width, source.width);
  fitted.height = std::min(fitted.height, source.height);
  return fitted;
}

std::vector<Rgb> AreaAverage(const std::vector<Rgb>& pixels, PictureSize source,
                             PictureSize target) {
  const std::vector<Coverage> columns = CoverageOf(source.width, target.width);
  const std::vector<Coverage> rows = CoverageOf(source.height, target.height);

  // One source row averaged across, in linear light; the row last made is kept
  // because a source row on a boundary serves two target rows.
  std::vector<float> across(static_cast<std::size_t>(target.width) * 3);
  std::uint32_t acrossRow = source.height;  // none yet
  const auto makeAcross = [&](std::uint32_t sourceRow) {
    if (sourceRow == acrossRow) return;
    acrossRow = sourceRow;
    const Rgb* row = pixels.data() + static_cast<std::size_t>(sourceRow) * source.width;
    for (std::uint32_t x = 0; x < target.width; ++x) {
      const Coverage& cover = columns[x];
      float red = 0;
      float green = 0;
      float blue = 0;
      for (std::size_t k = 0; k < cover.weights.size(); ++k) {
        const Rgb& pixel = row[cover.first + k];
        red += cover.weights[k] * SrgbToLinear(pixel.red);
        green += cover.weights[k] * SrgbToLinear(pixel.green);
        blue += cover.weights[k] * SrgbToLinear(pixel.blue);
      }
      across[3 * x] = red;
      across[3 * x + 1] = green;
      across[3 * x + 2] = blue;
    }
  };

  std::vector<Rgb> result(static_cast<std::size_t>(target.width) * target.height);
  std::vector<float> sum(across.size());
  for (std::uint32_t y = 0; y < target.height; ++y) {
    std::fill(sum.begin(), sum.end(), 0.0f);
    const Coverage& cover = rows[y];
    for (std::size_t k = 0; k < cover.weights.size(); ++k) {
      makeAcross(cover.first + static_cast<std::uint32_t>(k));
      const float weight = cover.weights[k];
      for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += weight * across[i];
    }
    Rgb* out = result.data() + static_cast<std::size_t>(y) * target.width;
    for (std::uint32_t x = 0; x < target.width; ++x) {
      out[x] =
          Rgb{LinearToSrgb(sum[3 * x]), LinearToSrgb(sum[3 * x + 1]), LinearToSrgb(sum[3 * x + 2])};
    }
  }
  return result;
}

}  // namespace mosslet::modern::detail
