#include "full_colour/colour_mapping.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "full_colour/blurred_difference.h"
#include "full_colour/colour_space.h"
#include "platform/ega_colours.h"

namespace mosslet::modern::detail {

namespace {

struct LabPalette {
  std::array<Lab, 16> colours{};
  std::size_t count = 0;
};

LabPalette MakeLabPalette(std::span<const Rgb> palette) {
  LabPalette result;
  result.count = std::min<std::size_t>(palette.size(), 16);
  for (std::size_t i = 0; i < result.count; ++i) result.colours[i] = LabFromRgb(palette[i]);
  return result;
}

std::uint8_t Nearest(const LabPalette& palette, const Lab& colour) {
  std::uint8_t best = 0;
  float bestDistance = DeltaESquared(colour, palette.colours[0]);
  for (std::size_t i = 1; i < palette.count; ++i) {
    const float distance = DeltaESquared(colour, palette.colours[i]);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<std::uint8_t>(i);
    }
  }
  return best;
}

}  // namespace

platform::PaletteTriple EgaTriple(std::uint8_t egaValue) {
  return platform::EgaValueToTriple(egaValue);
}

Rgb EgaColour(std::uint8_t egaValue) {
  const platform::PaletteTriple triple = EgaTriple(egaValue);
  return Rgb{ComponentFromSixBits(triple.red), ComponentFromSixBits(triple.green),
             ComponentFromSixBits(triple.blue)};
}

std::vector<std::uint8_t> MapNearest(std::span<const Rgb> pixels, std::span<const Rgb> palette) {
  const LabPalette labs = MakeLabPalette(palette);
  std::vector<std::uint8_t> indexes(pixels.size());
  // Flat art repeats colours run after run; a one-entry memory saves the search.
  Rgb previous = pixels.empty() ? Rgb{} : pixels[0];
  std::uint8_t previousIndex = pixels.empty() ? 0 : Nearest(labs, LabFromRgb(previous));
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (!(pixels[i] == previous)) {
      previous = pixels[i];
      previousIndex = Nearest(labs, LabFromRgb(previous));
    }
    indexes[i] = previousIndex;
  }
  return indexes;
}

namespace {

// How far past the palette's range in each component, in linear light, the
// wanted colour may go. Within the range it is reachable by mixing; a little
// past it keeps the error that makes the mix; further it would pile up error
// that a colour the palette cannot reach never pays back, and that then
// smears across the picture.
constexpr float kReach = 0.3f;

// Which palette colour a wanted colour takes.
enum class Nearness {
  kLinear,  // nearest in linear light: the mix the eye averages comes out least noisy
  kLab,     // nearest in CIELAB: better where the palette was chosen for the picture
};

using Light = std::array<float, 3>;

Light LightOf(const Rgb& colour) {
  return Light{SrgbToLinear(colour.red), SrgbToLinear(colour.green), SrgbToLinear(colour.blue)};
}

std::vector<std::uint8_t> Diffuse(std::span<const Rgb> pixels, std::uint32_t width,
                                  std::span<const Rgb> palette, Nearness nearness) {
  const LabPalette labs = MakeLabPalette(palette);
  std::array<Light, 16> lights{};
  Light low{1, 1, 1};
  Light high{0, 0, 0};
  for (std::size_t i = 0; i < labs.count; ++i) {
    lights[i] = LightOf(palette[i]);
    for (std::size_t k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], lights[i][k]);
      high[k] = std::max(high[k], lights[i][k]);
    }
  }
  for (std::size_t k = 0; k < 3; ++k) {
    low[k] -= kReach;
    high[k] += kReach;
  }
  const auto nearestLight = [&](const Light& wanted) {
    std::uint8_t best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < labs.count; ++i) {
      float distance = 0;
      for (std::size_t k = 0; k < 3; ++k) {
        const float d = wanted[k] - lights[i][k];
        distance += d * d;
      }
      if (distance < bestDistance) {
        bestDistance = distance;
        best = static_cast<std::uint8_t>(i);
      }
    }
    return best;
  };
  const std::size_t height = pixels.size() / width;
  std::vector<std::uint8_t> indexes(pixels.size());
  // Errors for this row and the next, one pixel of margin on each side.
  std::vector<Light> current(width + 2);
  std::vector<Light> next(width + 2);
  for (std::size_t y = 0; y < height; ++y) {
    std::fill(next.begin(), next.end(), Light{});
    const bool leftToRight = y % 2 == 0;
    const std::ptrdiff_t step = leftToRight ? 1 : -1;
    for (std::uint32_t n = 0; n < width; ++n) {
      const std::uint32_t x = leftToRight ? n : width - 1 - n;
      const std::size_t at = y * width + x;
      const std::size_t here = x + 1;
      const Light source = LightOf(pixels[at]);
      Light wanted{};
      for (std::size_t k = 0; k < 3; ++k)
        wanted[k] = std::clamp(source[k] + current[here][k], low[k], high[k]);
      const std::uint8_t chosen =
          nearness == Nearness::kLinear
              ? nearestLight(wanted)
              : Nearest(labs, LabFromLinear(std::clamp(wanted[0], 0.0f, 1.0f),
                                            std::clamp(wanted[1], 0.0f, 1.0f),
                                            std::clamp(wanted[2], 0.0f, 1.0f)));
      indexes[at] = chosen;
      Light error{};
      for (std::size_t k = 0; k < 3; ++k) error[k] = wanted[k] - lights[chosen][k];
      const auto spread = [&error](Light& target, float share) {
        for (std::size_t k = 0; k < 3; ++k) target[k] += error[k] * share;
      };
      const auto ahead = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(here) + step);
      const auto behind = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(here) - step);
      spread(current[ahead], 7.0f / 16);
      spread(next[behind], 3.0f / 16);
      spread(next[here], 5.0f / 16);
      spread(next[ahead], 1.0f / 16);
    }
    std::swap(current, next);
  }
  return indexes;
}

}  // namespace

std::vector<std::uint8_t> MapDithered(std::span<const Rgb> pixels, std::uint32_t width,
                                      std::span<const Rgb> palette) {
  if (width == 0 || palette.empty() || pixels.size() % width != 0) {
    return std::vector<std::uint8_t>(pixels.size());
  }
  const std::span<const Rgb> used = palette.first(std::min<std::size_t>(palette.size(), 16));
  std::vector<std::uint8_t> linear = Diffuse(pixels, width, used, Nearness::kLinear);
  std::vector<std::uint8_t> lab = Diffuse(pixels, width, used, Nearness::kLab);
  // Each way of choosing wins on some pictures; keep the one that looks more
  // like the source once the eye has averaged the dither.
  const std::vector<Lab> source = encoders::quality::BlurredLab(pixels, width);
  return encoders::quality::BlurredDeltaE(source, lab, used, width) <
                 encoders::quality::BlurredDeltaE(source, linear, used, width)
             ? lab
             : linear;
}

namespace {

constexpr std::size_t kCandidates = 64;
constexpr std::size_t kChosen = 16;

// What each of the 64 EGA colours would cost the picture's colours.
struct CandidateCosts {
  // cost[bin * 64 + candidate]: the bin's pixels times their distance to it.
  std::vector<float> cost;
  // Bins that hold pixels (the rows of cost).
  std::size_t used = 0;

  [[nodiscard]] float At(std::size_t bin, std::size_t candidate) const {
    return cost[bin * kCandidates + candidate];
  }
};

// The candidates chosen so far: which EGA values, and in which of the 16 slots.
struct Choice {
  std::array<bool, kCandidates> taken{};
  std::array<std::size_t, kChosen> chosen{};
};

// Colours gathered in bins of 16 levels per component; each bin stands for its
// pixels by their mean CIELAB colour.
CandidateCosts BinAndCost(std::span<const Rgb> pixels) {
  constexpr std::size_t kBins = 16 * 16 * 16;
  struct Bin {
    double count = 0;
    double l = 0;
    double a = 0;
    double b = 0;
  };
  std::vector<Bin> bins(kBins);
  for (const Rgb& pixel : pixels) {
    const std::size_t key = (std::size_t{pixel.red} >> 4) << 8 |
                            (std::size_t{pixel.green} >> 4) << 4 | (std::size_t{pixel.blue} >> 4);
    Bin& bin = bins[key];
    const Lab lab = LabFromRgb(pixel);
    bin.count += 1;
    bin.l += lab.l;
    bin.a += lab.a;
    bin.b += lab.b;
  }
  std::array<Lab, kCandidates> candidates{};
  for (std::size_t c = 0; c < kCandidates; ++c) {
    candidates[c] = LabFromRgb(EgaColour(static_cast<std::uint8_t>(c)));
  }
  CandidateCosts costs;
  for (const Bin& bin : bins) {
    if (bin.count == 0) continue;
    const Lab mean{static_cast<float>(bin.l / bin.count), static_cast<float>(bin.a / bin.count),
                   static_cast<float>(bin.b / bin.count)};
    for (const Lab& candidate : candidates) {
      costs.cost.push_back(static_cast<float>(bin.count) *
                           std::sqrt(DeltaESquared(mean, candidate)));
    }
  }
  costs.used = costs.cost.size() / kCandidates;
  return costs;
}

// Greedy start: add, one at a time, the colour that lowers the total most
// (ties to the lower EGA value).
Choice PickGreedily(const CandidateCosts& costs) {
  Choice choice;
  const std::size_t used = costs.used;
  std::vector<float> nearest(used, std::numeric_limits<float>::max());
  for (std::size_t k = 0; k < kChosen; ++k) {
    double bestTotal = std::numeric_limits<double>::max();
    std::size_t best = 0;
    for (std::size_t c = 0; c < kCandidates; ++c) {
      if (choice.taken[c]) continue;
      double total = 0;
      for (std::size_t b = 0; b < used; ++b) total += std::min(nearest[b], costs.At(b, c));
      if (total < bestTotal) {
        bestTotal = total;
        best = c;
      }
    }
    choice.taken[best] = true;
    choice.chosen[k] = best;
    for (std::size_t b = 0; b < used; ++b) nearest[b] = std::min(nearest[b], costs.At(b, best));
  }
  return choice;
}

// Swaps a chosen colour for an unchosen one while that lowers the total, at
// most 64 times.
void ImproveBySwaps(const CandidateCosts& costs, Choice& choice) {
  const std::size_t used = costs.used;
  // Per bin: its nearest chosen colour's cost, the second nearest's, and the
  // slot of the nearest.
  std::vector<float> first(used);
  std::vector<float> second(used);
  std::vector<std::size_t> owner(used);
  double total = 0;
  const auto rank = [&] {
    total = 0;
    for (std::size_t b = 0; b < used; ++b) {
      float d1 = std::numeric_limits<float>::max();
      float d2 = d1;
      std::size_t slot = 0;
      for (std::size_t k = 0; k < kChosen; ++k) {
        const float d = costs.At(b, choice.chosen[k]);
        if (d < d1) {
          d2 = d1;
          d1 = d;
          slot = k;
        } else if (d < d2) {
          d2 = d;
        }
      }
      first[b] = d1;
      second[b] = d2;
      owner[b] = slot;
      total += d1;
    }
  };
  rank();
  constexpr int kMaxSwaps = 64;
  for (int round = 0; round < kMaxSwaps && used > 0; ++round) {
    double bestChange = -1e-6 * total;
    std::size_t bestSlot = kChosen;
    std::size_t bestCandidate = 0;
    for (std::size_t k = 0; k < kChosen; ++k) {
      for (std::size_t c = 0; c < kCandidates; ++c) {
        if (choice.taken[c]) continue;
        double change = 0;
        for (std::size_t b = 0; b < used; ++b) {
          const float without = owner[b] == k ? second[b] : first[b];
          change += std::min(without, costs.At(b, c)) - first[b];
        }
        if (change < bestChange) {
          bestChange = change;
          bestSlot = k;
          bestCandidate = c;
        }
      }
    }
    if (bestSlot == kChosen) break;
    choice.taken[choice.chosen[bestSlot]] = false;
    choice.taken[bestCandidate] = true;
    choice.chosen[bestSlot] = bestCandidate;
    rank();
  }
}

}  // namespace

std::array<std::uint8_t, 16> ChooseEgaValues(std::span<const Rgb> pixels) {
  const CandidateCosts costs = BinAndCost(pixels);
  Choice choice = PickGreedily(costs);
  ImproveBySwaps(costs, choice);
  std::array<std::uint8_t, kChosen> values{};
  for (std::size_t k = 0; k < kChosen; ++k) values[k] = static_cast<std::uint8_t>(choice.chosen[k]);
  std::sort(values.begin(), values.end());
  return values;
}

}  // namespace mosslet::modern::detail
