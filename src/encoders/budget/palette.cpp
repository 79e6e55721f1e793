#include "encoders/budget/palette.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "encoders/budget/fills.h"

namespace mosslet::encoders::budget {

namespace {

constexpr int kEgaValues = 64;
constexpr std::size_t kSamples = 6000;
constexpr std::size_t kFewSamples = 500;
// The colours 0 that did best on a few samples, tried on them all.
constexpr std::size_t kGroundsTried = 3;

/// About `count` of the blurred source's pixels, spread evenly.
std::vector<Lab> Samples(const ScoreTarget& target, std::size_t count) {
  const std::vector<Lab>& labs = target.Labs();
  const std::size_t step = std::max<std::size_t>(1, labs.size() / count);
  std::vector<Lab> samples;
  for (std::size_t i = step / 2; i < labs.size(); i += step) samples.push_back(labs[i]);
  return samples;
}

Linear Mix(const Linear& colour, const Linear& ground, float part) {
  return {colour.red * part + ground.red * (1 - part),
          colour.green * part + ground.green * (1 - part),
          colour.blue * part + ground.blue * (1 - part)};
}

/// A fill as the search weighs it: its mean colour, and how far its blurred
/// pixels stray from that mean on average (0 for a solid fill).
struct Look {
  Lab mean;
  float texture = 0;
};

Look LookOf(std::uint8_t value, std::uint8_t ground, int level, bool textured) {
  const Linear colour = EgaLinear(value);
  const Linear groundColour = EgaLinear(ground);
  Look look;
  look.mean = LabOf(Mix(colour, groundColour, static_cast<float>(level) / 16.0f));
  if (!textured || level >= kLevels + 1 || value == ground) return look;
  const FillStyle style = StyleOf(16 + level - 1);
  std::array<Linear, 64> tile{};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      tile[static_cast<std::size_t>(y * 8 + x)] =
          FillIndexAt(style, x, y) != 0 ? colour : groundColour;
  float sum = 0;
  for (const Linear& pixel : BlurTile(tile)) sum += DeltaE(LabOf(pixel), look.mean);
  look.texture = sum / 64;
  return look;
}

struct Choice {
  std::array<std::uint8_t, 16> values{};
  double error = std::numeric_limits<double>::max();
};

/// With colour 0 fixed: each EGA value's least error at each sample over its
/// fills, the texture of a pattern counted beside its distance.
std::vector<std::vector<float>> Reach(std::uint8_t ground, const std::vector<Lab>& samples,
                                      bool textured) {
  std::vector<std::vector<float>> reach(kEgaValues, std::vector<float>(samples.size()));
  for (int value = 0; value < kEgaValues; ++value) {
    std::array<Look, kLevels + 1> looks{};
    for (int level = 1; level <= kLevels + 1; ++level) {
      looks[static_cast<std::size_t>(level - 1)] =
          LookOf(static_cast<std::uint8_t>(value), ground, level, textured);
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
      float least = std::numeric_limits<float>::max();
      for (const Look& look : looks) {
        const float d = DeltaE(samples[i], look.mean);
        least = std::min(least, std::sqrt(d * d + look.texture * look.texture));
      }
      reach[static_cast<std::size_t>(value)][i] = least;
    }
  }
  return reach;
}

double ErrorOf(const std::array<std::uint8_t, 16>& values,
               const std::vector<std::vector<float>>& reach, std::size_t samples) {
  double error = 0;
  for (std::size_t i = 0; i < samples; ++i) {
    float least = std::numeric_limits<float>::max();
    for (const std::uint8_t value : values) least = std::min(least, reach[value][i]);
    error += least;
  }
  return error;
}

// Greedy: with colour 0 fixed, each next colour the one whose fills lower the
// samples' error most; then each colour in turn is swapped for the one that
// serves best in its place, while that helps.
Choice ChooseAround(std::uint8_t ground, const std::vector<Lab>& samples, bool refine) {
  const std::vector<std::vector<float>> reach = Reach(ground, samples, refine);
  // Colour 0 alone is a solid fill of itself, which its own reach holds.
  std::vector<float> current = reach[ground];
  Choice choice;
  choice.values.fill(ground);
  std::vector<bool> taken(kEgaValues, false);
  taken[ground] = true;
  for (std::size_t slot = 1; slot < 16; ++slot) {
    int bestValue = -1;
    double bestError = std::numeric_limits<double>::max();
    for (int value = 0; value < kEgaValues; ++value) {
      if (taken[static_cast<std::size_t>(value)]) continue;
      const std::vector<float>& r = reach[static_cast<std::size_t>(value)];
      double error = 0;
      for (std::size_t i = 0; i < samples.size(); ++i) error += std::min(current[i], r[i]);
      if (error < bestError) {
        bestError = error;
        bestValue = value;
      }
    }
    taken[static_cast<std::size_t>(bestValue)] = true;
    choice.values[slot] = static_cast<std::uint8_t>(bestValue);
    const std::vector<float>& r = reach[static_cast<std::size_t>(bestValue)];
    for (std::size_t i = 0; i < samples.size(); ++i) current[i] = std::min(current[i], r[i]);
    choice.error = bestError;
  }
  for (int pass = 0; refine && pass < 2; ++pass) {
    bool changed = false;
    for (std::size_t slot = 1; slot < 16; ++slot) {
      // The samples' error without this slot's colour.
      std::vector<float> others(samples.size(), std::numeric_limits<float>::max());
      for (std::size_t k = 0; k < 16; ++k) {
        if (k == slot) continue;
        const std::vector<float>& r = reach[choice.values[k]];
        for (std::size_t i = 0; i < samples.size(); ++i) others[i] = std::min(others[i], r[i]);
      }
      for (int value = 0; value < kEgaValues; ++value) {
        if (taken[static_cast<std::size_t>(value)]) continue;
        const std::vector<float>& r = reach[static_cast<std::size_t>(value)];
        double error = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) error += std::min(others[i], r[i]);
        if (error < choice.error - 1e-6) {
          taken[choice.values[slot]] = false;
          taken[static_cast<std::size_t>(value)] = true;
          choice.values[slot] = static_cast<std::uint8_t>(value);
          choice.error = error;
          changed = true;
        }
      }
    }
    if (!changed) break;
  }
  choice.error = ErrorOf(choice.values, reach, samples.size());
  return choice;
}

}  // namespace

std::vector<std::array<std::uint8_t, 16>> ChooseFillPalettes(const ScoreTarget& target,
                                                             std::size_t count) {
  const std::vector<Lab> samples = Samples(target, kSamples);
  if (samples.empty()) return {kStandardEgaValues};
  // Every colour 0 on a few samples, then the best few again on them all.
  const std::vector<Lab> few = Samples(target, kFewSamples);
  std::vector<std::pair<double, int>> grounds;
  grounds.reserve(kEgaValues);
  for (int ground = 0; ground < kEgaValues; ++ground) {
    grounds.emplace_back(ChooseAround(static_cast<std::uint8_t>(ground), few, false).error, ground);
  }
  std::sort(grounds.begin(), grounds.end());
  std::vector<Choice> choices;
  for (std::size_t i = 0; i < std::max(count, kGroundsTried); ++i) {
    choices.push_back(ChooseAround(static_cast<std::uint8_t>(grounds[i].second), samples, true));
  }
  std::sort(choices.begin(), choices.end(),
            [](const Choice& a, const Choice& b) { return a.error < b.error; });
  std::vector<std::array<std::uint8_t, 16>> palettes;
  for (std::size_t i = 0; i < count; ++i) palettes.push_back(choices[i].values);
  return palettes;
}

}  // namespace mosslet::encoders::budget
