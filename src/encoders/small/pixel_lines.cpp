// Single pixels three or four, or two, to a patterned line.

#include "encoders/small/pixel_lines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <utility>

namespace mosslet::encoders::detail {

void PairPixels(std::vector<Step> pixels, std::vector<Step>& steps, std::size_t mostInLine,
                Pairing pairing) {
  constexpr int kLongest = 15;
  // By colour, then row and column, or column and row: three stable passes
  // of a counting sort, the last key first (coordinates lie in 0..kLargestCoordinate).
  std::vector<Step> buffer;
  const auto sortBy = [&](bool columns) {
    constexpr std::size_t kKeys = kLargestCoordinate + 1;
    std::array<std::size_t, kKeys + 1> starts{};
    const auto pass = [&](auto key) {
      starts.fill(0);
      for (const Step& pixel : pixels) ++starts[key(pixel) + 1];
      for (std::size_t k = 1; k <= kKeys; ++k) starts[k] += starts[k - 1];
      buffer.resize(pixels.size());
      for (const Step& pixel : pixels) buffer[starts[key(pixel)]++] = pixel;
      pixels.swap(buffer);
    };
    const auto x = [](const Step& p) { return static_cast<std::size_t>(p.x0); };
    const auto y = [](const Step& p) { return static_cast<std::size_t>(p.y0); };
    if (columns) {
      pass(y);
      pass(x);
    } else {
      pass(x);
      pass(y);
    }
    pass([](const Step& p) { return static_cast<std::size_t>(p.colour); });
  };
  const auto byRows = [&] { sortBy(false); };
  const auto byColumns = [&] { sortBy(true); };
  // A pattern's lines, sorted by colour, and what each saves: kept where
  // the colours whose lines save more than their "|c" save more than the
  // "|=". The others give back their pixels.
  const auto keep = [&](std::vector<Step>& lines, const auto& saving, std::vector<Step>& kept,
                        std::vector<Step>& back) {
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Step& a, const Step& b) { return a.colour < b.colour; });
    int total = 0;
    std::vector<std::pair<std::size_t, std::size_t>> groups;  // of one colour each
    for (std::size_t i = 0; i < lines.size();) {
      std::size_t end = i;
      int saved = 0;
      for (; end < lines.size() && lines[end].colour == lines[i].colour; ++end)
        saved += saving(lines[end]);
      if (saved > pairing.colourCost) {
        total += saved - pairing.colourCost;
        groups.emplace_back(i, end);
      }
      i = end;
    }
    const bool pays = total > pairing.patternCost;
    std::size_t next = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      while (next < groups.size() && groups[next].second <= i) ++next;
      const bool inGroup = next < groups.size() && groups[next].first <= i;
      if (pays && inGroup) {
        kept.push_back(lines[i]);
        continue;
      }
      const Step& line = lines[i];
      const bool column = line.x1 == line.x0;
      for (int k = 0; k < 16; ++k) {
        if ((line.pattern >> k) & 1u) {
          const auto x = static_cast<std::int16_t>(line.x0 + (column ? 0 : k));
          const auto y = static_cast<std::int16_t>(line.y0 + (column ? k : 0));
          back.push_back({Step::Kind::kPixel, line.colour, x, y, x, y});
        }
      }
    }
  };
  const auto bits = [](const Step& line) { return std::popcount(line.pattern); };

  // Three or four on a row, then on a column, within 16 pixels first: k
  // pixels save 6 k - 10. Rows and columns share the patterns.
  byRows();
  std::map<std::uint16_t, std::vector<Step>> triples;
  std::vector<Step> singles;
  for (const bool columns : {false, true}) {
    if (columns) byColumns();
    singles.clear();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const Step& a = pixels[i];
      const auto along = [&](const Step& p) { return columns ? p.y0 - a.y0 : p.x0 - a.x0; };
      const auto inLine = [&](const Step& p) {
        return p.colour == a.colour && (columns ? p.x0 == a.x0 : p.y0 == a.y0);
      };
      std::size_t end = i + 1;
      while (end < pixels.size() && end - i < mostInLine && inLine(pixels[end]) &&
             along(pixels[end]) <= kLongest) {
        ++end;
      }
      if (end - i >= 3) {
        std::uint16_t pattern = 0;
        for (std::size_t j = i; j < end; ++j) {
          pattern = static_cast<std::uint16_t>(pattern | (1u << along(pixels[j])));
        }
        const Step& last = pixels[end - 1];
        triples[pattern].push_back(
            {Step::Kind::kPatternLine, a.colour, a.x0, a.y0, last.x0, last.y0, pattern});
        i = end - 1;
        continue;
      }
      singles.push_back(a);
    }
    pixels.swap(singles);
  }
  std::vector<std::vector<Step>> lines;  // of each pattern kept, by colour
  for (auto& [pattern, group] : triples) {
    keep(
        group, [&](const Step& line) { return 6 * bits(line) - 10; }, lines.emplace_back(), pixels);
  }

  // Then two at a time, on rows, then columns of what is left: 2 saved a pair.
  std::array<std::vector<Step>, kLongest + 1> pairs;
  byRows();
  for (const bool columns : {false, true}) {
    if (columns) byColumns();
    singles.clear();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const Step& a = pixels[i];
      if (i + 1 < pixels.size()) {
        const Step& b = pixels[i + 1];
        const int along = columns ? b.y0 - a.y0 : b.x0 - a.x0;
        const bool inLine = a.colour == b.colour && (columns ? a.x0 == b.x0 : a.y0 == b.y0);
        if (inLine && along >= 2 && along <= kLongest) {
          pairs[static_cast<std::size_t>(along)].push_back(
              {Step::Kind::kPatternLine, a.colour, a.x0, a.y0, b.x0, b.y0,
               static_cast<std::uint16_t>(1u | (1u << along))});
          ++i;
          continue;
        }
      }
      singles.push_back(a);
    }
    pixels.swap(singles);
  }
  for (std::vector<Step>& group : pairs) {
    keep(
        group, [](const Step&) { return 2; }, lines.emplace_back(), pixels);
  }
  // The single pixels of colours that no line has, by colour, then the
  // lines. Next comes a pattern that has lines of the colour the ones before
  // ended with, where one has, its lines from that colour round to the one
  // below it. The other single pixels come with the first lines of their
  // colour, under the same "|c".
  byRows();
  std::erase_if(lines, [](const std::vector<Step>& group) { return group.empty(); });
  std::array<bool, kSmallColours> lined{};
  for (const std::vector<Step>& group : lines) {
    for (const Step& line : group) lined[line.colour] = true;
  }
  int colour = 0;
  std::array<std::vector<Step>, kSmallColours> waiting;
  for (const Step& pixel : pixels) {
    if (lined[pixel.colour]) {
      waiting[pixel.colour].push_back(pixel);
    } else {
      steps.push_back(pixel);
      colour = pixel.colour;
    }
  }
  for (auto next = lines.begin(); next != lines.end(); ++next) {
    const auto sameColour = std::find_if(next, lines.end(), [&](const std::vector<Step>& group) {
      return std::any_of(group.begin(), group.end(),
                         [&](const Step& line) { return line.colour == colour; });
    });
    if (sameColour != lines.end()) std::iter_swap(next, sameColour);
    std::vector<Step>& group = *next;
    std::rotate(group.begin(),
                std::find_if(group.begin(), group.end(),
                             [&](const Step& line) { return line.colour >= colour; }),
                group.end());
    colour = group.back().colour;
    for (const Step& line : group) {
      std::vector<Step>& alone = waiting[line.colour];
      steps.insert(steps.end(), alone.begin(), alone.end());
      alone.clear();
      steps.push_back(line);
    }
  }
}

}  // namespace mosslet::encoders::detail
