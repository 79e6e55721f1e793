#include "encoders/budget/palette.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

#include "encoders/budget/fills.h"

namespace mosslet::encoders::budget {

namespace {

constexpr int kEgaValues = 64;
constexpr std::size_t kSamples = 6000;
// Colour 0 is tried as each of the EGA values nearest the picture's mean.
constexpr std::size_t kGroundsTried = 5;

std::vector<Lab> Samples(const ScoreTarget& target) {
  const std::vector<Lab>& labs = target.Labs();
  const std::size_t step = std::max<std::size_t>(1, labs.size() / kSamples);
  std::vector<Lab> samples;
  for (std::size_t i = step / 2; i < labs.size(); i += step) samples.push_back(labs[i]);
  return samples;
}

Linear Mix(const Linear& colour, const Linear& ground, float part) {
  return {colour.red * part + ground.red * (1 - part),
          colour.green * part + ground.green * (1 - part),
          colour.blue * part + ground.blue * (1 - part)};
}

struct Choice {
  std::array<std::uint8_t, 16> values{};
  double error = std::numeric_limits<double>::max();
};

// Greedy: with colour 0 fixed, each next colour the one whose mixes with it
// lower the samples' error most.
Choice ChooseAround(std::uint8_t ground, const std::vector<Lab>& samples) {
  const Linear groundColour = EgaLinear(ground);
  // Each EGA value's least error at each sample over its mixes with colour 0.
  std::vector<std::vector<float>> reach(kEgaValues, std::vector<float>(samples.size()));
  for (int value = 0; value < kEgaValues; ++value) {
    std::array<Lab, kLevels + 1> mixes{};
    for (int level = 1; level <= kLevels + 1; ++level) {
      mixes[static_cast<std::size_t>(level - 1)] =
          LabOf(Mix(EgaLinear(static_cast<std::uint8_t>(value)), groundColour,
                    static_cast<float>(level) / 16.0f));
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
      float least = std::numeric_limits<float>::max();
      for (const Lab& mix : mixes) least = std::min(least, DeltaE(samples[i], mix));
      reach[static_cast<std::size_t>(value)][i] = least;
    }
  }
  std::vector<float> current(samples.size());
  const Lab groundLab = LabOf(groundColour);
  for (std::size_t i = 0; i < samples.size(); ++i) current[i] = DeltaE(samples[i], groundLab);
  Choice choice;
  choice.values[0] = ground;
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
  return choice;
}

}  // namespace

std::array<std::uint8_t, 16> ChooseFillPalette(const ScoreTarget& target) {
  const std::vector<Lab> samples = Samples(target);
  if (samples.empty()) return kStandardEgaValues;
  Lab mean{};
  for (const Lab& s : samples) {
    mean.l += s.l;
    mean.a += s.a;
    mean.b += s.b;
  }
  const auto n = static_cast<float>(samples.size());
  mean = Lab{mean.l / n, mean.a / n, mean.b / n};
  std::vector<int> grounds(kEgaValues);
  std::iota(grounds.begin(), grounds.end(), 0);
  const auto distance = [&](int value) {
    return DeltaE(LabOf(EgaLinear(static_cast<std::uint8_t>(value))), mean);
  };
  std::sort(grounds.begin(), grounds.end(),
            [&](int a, int b) { return distance(a) < distance(b); });
  Choice best;
  for (std::size_t i = 0; i < kGroundsTried; ++i) {
    const Choice choice = ChooseAround(static_cast<std::uint8_t>(grounds[i]), samples);
    if (choice.error < best.error) best = choice;
  }
  return best.values;
}

}  // namespace mosslet::encoders::budget
