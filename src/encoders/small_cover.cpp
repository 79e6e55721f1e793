// The smallest-file encoder.
//
// The picture is painted in layers, one colour each, back to front. The first
// layer is a bar over the whole picture (none when its colour is 0, which the
// reset left everywhere). A later layer must paint every pixel of its colour
// and may paint any pixel whose colour belongs to a layer still to come: that
// pixel is painted over again later. Each layer is covered by a greedy search
// over its rectangles: from the first pixel still to paint, the rectangle of
// allowed pixels that paints the most such pixels, as a bar, or a single
// pixel where one pixel is all it would paint (6 characters against 10).
// A bar that later bars leave with nothing of its own to paint is dropped.
//
// The cover is replayed on a canvas of its own before it is written; a cover
// that would not repaint the picture exactly is dropped for the scan types.

#include "encoders/small_cover.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <queue>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "encoders/command_builder.h"
#include "encoders/encoder_output.h"
#include "encoders/small_matches.h"
#include "encoders/small_shifts.h"
#include "encoders/small_steps.h"
#include "mosslet/rip/meganum.h"

namespace mosslet::encoders {

namespace {

constexpr int kColours = detail::kSmallColours;
// The largest coordinate a two-digit field holds.
constexpr int kLargestField = 1295;
// A rectangle search gives up this many rows after its best height.
constexpr int kSearchRowsPastBest = 48;
// A block is pasted only where the cover would start this many rectangles
// in it: a paste costs about what one bar does.
constexpr int kCornersToPaste = 2;

using detail::CommandBuilder;
using detail::kPasted;
using detail::Picture;
using detail::Step;

/// The texts of one candidate file in one block: the scan types' files can
/// hold hundreds of thousands of texts.
class TextLog final : public CommandSink {
 public:
  void WriteText(std::string_view text) override {
    chars_.append(text);
    ends_.push_back(static_cast<std::uint32_t>(chars_.size()));
  }

  template <class Visit>
  void ForEach(Visit visit) const {
    std::uint32_t start = 0;
    for (const std::uint32_t end : ends_) {
      visit(std::string_view(chars_.data() + start, end - start));
      start = end;
    }
  }

  [[nodiscard]] bool Empty() const { return ends_.empty(); }

  /// False when a line is drawn before any line style is set: an earlier
  /// scene's style (dotted, thick) would spoil it.
  [[nodiscard]] bool SetsLineStyleBeforeLines() const {
    bool styled = false;
    bool safe = true;
    ForEach([&](std::string_view text) {
      if (text.starts_with("|=")) styled = true;
      if (text.starts_with("|L") && !styled) safe = false;
    });
    return safe;
  }
  void Swap(TextLog& other) noexcept {
    chars_.swap(other.chars_);
    ends_.swap(other.ends_);
  }

 private:
  std::string chars_;
  std::vector<std::uint32_t> ends_;
};

/// The bytes the texts take from where the writer stands, with the three
/// "|#" that close the file after them: where the texts end decides whether
/// those still fit on the line.
std::size_t MeasureLog(const TextLog& log, detail::LineState line) {
  detail::LayoutMeter meter(line);
  log.ForEach([&](std::string_view text) { meter.Add(text); });
  for (int i = 0; i < 3; ++i) meter.Add("|#");
  return meter.Bytes();
}

Picture ReadPicture(const EncodeJob& job, const detail::Extent& extent) {
  Picture picture{extent.width, extent.height, {}};
  picture.pixels.resize(static_cast<std::size_t>(extent.width) *
                        static_cast<std::size_t>(extent.height));
  for (int y = 0; y < extent.height; ++y) {
    const std::uint8_t* row = job.surface.Row(y);
    for (int x = 0; x < extent.width; ++x) {
      picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(extent.width) +
                     static_cast<std::size_t>(x)] = row[x] & (kColours - 1);
    }
  }
  return picture;
}

/// The set bits of a word, inline: where the processor's own count is not
/// assumed, std::popcount is a library call, and the layers count often.
constexpr int Ones(std::uint64_t word) {
  word -= (word >> 1) & 0x5555555555555555u;
  word = (word & 0x3333333333333333u) + ((word >> 2) & 0x3333333333333333u);
  word = (word + (word >> 4)) & 0x0f0f0f0f0f0f0f0fu;
  return static_cast<int>((word * 0x0101010101010101u) >> 56);
}
static_assert(Ones(0) == 0 && Ones(~std::uint64_t{0}) == 64 && Ones(0x8000000000000001u) == 2);

/// One bit per pixel, rows of whole 64-bit words.
class BitRows {
 public:
  BitRows(int width, int height)
      : words_((width + 63) / 64), bits_(static_cast<std::size_t>(words_ * height)) {}

  void Set(int x, int y) { Word(y, x / 64) |= std::uint64_t{1} << (x % 64); }
  [[nodiscard]] std::uint64_t& Word(int y, int index) {
    return bits_[static_cast<std::size_t>(y * words_ + index)];
  }
  [[nodiscard]] int Words() const { return words_; }
  [[nodiscard]] int Rows() const { return static_cast<int>(bits_.size()) / words_; }

  /// Word `index` of row y, only its bits among columns x0 .. x1.
  [[nodiscard]] std::uint64_t Masked(int y, int index, int x0, int x1) const {
    const int base = index * 64;
    std::uint64_t word = bits_[static_cast<std::size_t>(y * words_ + index)];
    if (base < x0) word &= ~std::uint64_t{0} << (x0 - base);
    if (x1 - base < 63) word &= (std::uint64_t{2} << (x1 - base)) - 1;
    return word;
  }

  /// Set bits of row y among columns x0 .. x1.
  [[nodiscard]] int CountIn(int y, int x0, int x1) const {
    int total = 0;
    for (int index = x0 / 64; index <= x1 / 64; ++index) total += Ones(Masked(y, index, x0, x1));
    return total;
  }

  /// Set bits among columns x .. x + count - 1 of row y.
  [[nodiscard]] int Count(int y, int x, int count) {
    int total = 0;
    ForRange(y, x, count,
             [&](std::uint64_t& word, std::uint64_t mask) { total += Ones(word & mask); });
    return total;
  }
  void Clear(int y, int x, int count) {
    ForRange(y, x, count, [](std::uint64_t& word, std::uint64_t mask) { word &= ~mask; });
  }

  /// Set bits of row y from column x rightward up to the first clear one;
  /// 0 when x's own is clear. Bits past the row's end are never set.
  [[nodiscard]] int RunRight(int y, int x) {
    int index = x / 64;
    const int bit = x % 64;
    int total = std::countr_one(Word(y, index) >> bit);
    if (total < 64 - bit) return total;
    for (++index; index < words_; ++index) {
      const int ones = std::countr_one(Word(y, index));
      total += ones;
      if (ones < 64) break;
    }
    return total;
  }

  /// Set bits of row y from column x leftward up to the first clear one.
  [[nodiscard]] int RunLeft(int y, int x) {
    int index = x / 64;
    const int bit = x % 64;
    int total = std::countl_one(Word(y, index) << (63 - bit));
    if (total < bit + 1) return total;
    for (--index; index >= 0; --index) {
      const int ones = std::countl_one(Word(y, index));
      total += ones;
      if (ones < 64) break;
    }
    return total;
  }

  /// This row set becomes the union of `rows`' sets whose bit is in `which`.
  void Unite(const std::vector<BitRows>& rows, std::uint32_t which) {
    std::fill(bits_.begin(), bits_.end(), 0);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      if ((which >> k & 1u) == 0) continue;
      const std::vector<std::uint64_t>& other = rows[k].bits_;
      for (std::size_t i = 0; i < bits_.size(); ++i) bits_[i] |= other[i];
    }
  }

 private:
  template <class Apply>
  void ForRange(int y, int x, int count, Apply apply) {
    int first = x;
    const int end = x + count;
    while (first < end) {
      const int index = first / 64;
      const int bit = first % 64;
      const int take = std::min(64 - bit, end - first);
      const std::uint64_t mask = (take == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << take) - 1))
                                 << bit;
      apply(Word(y, index), mask);
      first += take;
    }
  }

  int words_;
  std::vector<std::uint64_t> bits_;
};

/// What the layers' single pixels' lines must save to be drawn: more than
/// the "|=" of their pattern, and, for the lines of one colour, more than a
/// "|c". Lines of one colour often share their "|c" with others, so a
/// thorough search also tries lower bars.
struct Pairing {
  int patternCost = 10;
  int colourCost = 4;
};

/// Appends the layers' single pixels, of any colours, three or four at a
/// time where they lie on one row or column within 16 pixels, or two at a
/// time at most 15 apart: one line whose pattern has a 1-bit at each of them
/// paints them and leaves the pixels between as they are (10 characters
/// against 6 a pixel). A pixel's layer never paints over another layer's
/// pixel, so they may all come after the bars in any order: the lines come
/// grouped by pattern, so that each pattern is set once, and within it by
/// colour. A pattern is used only where its lines save more than its "|=" and
/// the colour changes they bring.
void PairPixels(std::vector<Step> pixels, std::vector<Step>& steps, std::size_t mostInLine,
                Pairing pairing) {
  constexpr int kLongest = 15;
  // By colour, then row and column, or column and row: three stable passes
  // of a counting sort, the last key first (coordinates lie in 0..1295).
  std::vector<Step> buffer;
  const auto sortBy = [&](bool columns) {
    constexpr std::size_t kKeys = 1296;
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
  std::array<bool, kColours> lined{};
  for (const std::vector<Step>& group : lines) {
    for (const Step& line : group) lined[line.colour] = true;
  }
  int colour = 0;
  std::array<std::vector<Step>, kColours> waiting;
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

/// How many of a layer's bars paint each of its pixels, 0 to 255 in eight
/// bit planes, a word of 64 pixels at a time, and which were counted past
/// 255. Bars widened as far as they go overlap less than that on any screen.
class PaintCounts {
 public:
  explicit PaintCounts(const BitRows& must)
      : must_(must),
        planes_(8, BitRows(must.Words() * 64, must.Rows())),
        over_(must.Words() * 64, must.Rows()) {}

  void Add(const Step& bar) {
    ForWords(bar, [&](int y, int index, std::uint64_t mask) {
      std::uint64_t carry = mask;
      for (BitRows& plane : planes_) {
        std::uint64_t& word = plane.Word(y, index);
        const std::uint64_t next = word & carry;
        word ^= carry;
        carry = next;
      }
      over_.Word(y, index) |= carry;
      return true;
    });
  }

  /// Pixels counted past 255 keep their count.
  void Remove(const Step& bar) {
    ForWords(bar, [&](int y, int index, std::uint64_t mask) {
      std::uint64_t borrow = mask & ~over_.Word(y, index);
      for (BitRows& plane : planes_) {
        std::uint64_t& word = plane.Word(y, index);
        const std::uint64_t next = ~word & borrow;
        word ^= borrow;
        borrow = next;
      }
      return true;
    });
  }

  /// The bar's pixels that it alone paints, counted up to 2 (2 as well when
  /// it paints a pixel counted past 255, whose count is not known), and where
  /// the first is.
  int Alone(const Step& bar, int& x, int& y) {
    int alone = 0;
    ForWords(bar, [&](int row, int index, std::uint64_t mask) {
      if ((over_.Word(row, index) & mask) != 0) {
        alone = 2;
        return false;
      }
      std::uint64_t ones = mask & planes_[0].Word(row, index);
      for (std::size_t p = 1; p < planes_.size(); ++p) ones &= ~planes_[p].Word(row, index);
      if (ones == 0) return true;
      if (alone == 0) {
        x = index * 64 + std::countr_zero(ones);
        y = row;
      }
      alone += Ones(ones);
      return alone < 2;
    });
    return std::min(alone, 2);
  }

  /// True when the pixel is counted twice or more.
  [[nodiscard]] bool Twice(int x, int y) {
    const std::uint64_t bit = std::uint64_t{1} << (x % 64);
    std::uint64_t more = over_.Word(y, x / 64);
    for (std::size_t p = 1; p < planes_.size(); ++p) more |= planes_[p].Word(y, x / 64);
    return (more & bit) != 0;
  }

 private:
  /// Calls visit(y, index, mask) for each word of the bar's pixels to paint
  /// while it returns true.
  template <class Visit>
  void ForWords(const Step& bar, Visit visit) {
    for (int y = bar.y0; y <= bar.y1; ++y) {
      for (int index = bar.x0 / 64; index <= bar.x1 / 64; ++index) {
        const std::uint64_t mask = must_.Masked(y, index, bar.x0, bar.x1);
        if (mask != 0 && !visit(y, index, mask)) return;
      }
    }
  }

  const BitRows& must_;
  std::vector<BitRows> planes_;
  BitRows over_;
};

/// Sorts one layer's bars by their corners and keeps each bar once.
void DropRepeatedBars(std::vector<Step>& bars) {
  const auto corners = [](const Step& bar) { return std::tie(bar.y0, bar.x0, bar.y1, bar.x1); };
  std::sort(bars.begin(), bars.end(),
            [&](const Step& a, const Step& b) { return corners(a) < corners(b); });
  bars.erase(std::unique(bars.begin(), bars.end(),
                         [&](const Step& a, const Step& b) { return corners(a) == corners(b); }),
             bars.end());
}

/// A greedy bar may paint over pixels of its own colour that an earlier bar
/// already took, so an earlier bar can end up painting nothing that another
/// does not. Such bars and pixels are dropped, the bars that paint fewest
/// first, and a bar left with one pixel to itself becomes that pixel.
void PruneLayer(const BitRows& must, std::vector<Step>& bars, std::vector<Step>& pixels) {
  // Widened bars often widen into the same one.
  DropRepeatedBars(bars);
  PaintCounts counts(must);
  std::vector<std::pair<int, std::size_t>> order;  // pixels to paint, bar
  order.reserve(bars.size());
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const Step& bar = bars[i];
    counts.Add(bar);
    int area = 0;
    for (int y = bar.y0; y <= bar.y1; ++y) area += must.CountIn(y, bar.x0, bar.x1);
    order.emplace_back(area, i);
  }
  // A single pixel that a bar paints is not needed; the bar counts it.
  std::erase_if(pixels, [&](const Step& pixel) {
    counts.Add(pixel);
    if (!counts.Twice(pixel.x0, pixel.y0)) return false;
    counts.Remove(pixel);
    return true;
  });
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<bool> dropped(bars.size(), false);
  for (const auto& [area, i] : order) {
    int x = 0;
    int y = 0;
    const int alone = counts.Alone(bars[i], x, y);
    if (alone > 1) continue;
    counts.Remove(bars[i]);
    dropped[i] = true;
    if (alone == 1) {
      const Step pixel{Step::Kind::kPixel,           bars[i].colour,
                       static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                       static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
      counts.Add(pixel);
      pixels.push_back(pixel);
    }
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    if (!dropped[i]) bars[kept++] = bars[i];
  }
  bars.resize(kept);
}

/// Widens a bar on each side while the row or column it would take is all
/// open (the layer's own colour, or one a later layer paints over): a larger
/// bar costs the same and may leave others needless.
void GrowBar(BitRows& open, Step& bar) {
  const int width = open.Words() * 64;
  const int height = open.Rows();
  const auto rowOpen = [&](int y) {
    return open.Count(y, bar.x0, bar.x1 - bar.x0 + 1) == bar.x1 - bar.x0 + 1;
  };
  const auto columnOpen = [&](int x) {
    for (int y = bar.y0; y <= bar.y1; ++y) {
      if (open.Count(y, x, 1) == 0) return false;
    }
    return true;
  };
  while (bar.y0 > 0 && rowOpen(bar.y0 - 1)) --bar.y0;
  while (bar.y1 + 1 < height && rowOpen(bar.y1 + 1)) ++bar.y1;
  while (bar.x0 > 0 && columnOpen(bar.x0 - 1)) --bar.x0;
  while (bar.x1 + 1 < width && columnOpen(bar.x1 + 1)) ++bar.x1;
}

/// What a picture's layers share: one row set per colour (and one of
/// pasted pixels), made at the first layer that needs them.
struct LayerScratch {
  std::vector<BitRows> ofColour;
};

/// The steps of one layer: every pixel of `colour`, and any pixel whose
/// colour has its bit in `allowed` (the layers still to come, and pasted
/// pixels) painted over where that saves commands. A greedy search over its
/// rectangles: from the first pixel still to paint, the rectangle of allowed
/// pixels that paints the most such pixels.
std::vector<Step> CoverLayer(const Picture& picture, std::uint8_t colour, std::uint32_t allowed,
                             LayerScratch& scratch) {
  const int width = picture.width;
  const int height = picture.height;
  if (scratch.ofColour.empty()) {
    scratch.ofColour.assign(kColours + 1, BitRows(width, height));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) scratch.ofColour[picture.At(x, y)].Set(x, y);
  }
  BitRows must = scratch.ofColour[colour];
  BitRows open(width, height);  // pixels the layer may paint
  open.Unite(scratch.ofColour, allowed);

  std::vector<Step> bars;
  std::vector<Step> pixels;
  for (int y = 0; y < height; ++y) {
    for (int index = 0; index < must.Words(); ++index) {
      while (must.Word(y, index) != 0) {
        // From the first pixel still to paint, rectangles of allowed pixels
        // through it, one row taller at a time, as wide as every row allows
        // on both sides; the one that paints the most is taken.
        const int x = index * 64 + std::countr_zero(must.Word(y, index));
        int lo = x - open.RunLeft(y, x) + 1;
        int hi = x + open.RunRight(y, x) - 1;
        int gain = must.Count(y, lo, hi - lo + 1);
        int bestGain = gain;
        int bestLo = lo;
        int bestHi = hi;
        int bestH = 1;
        for (int h = 2; y + h - 1 < height; ++h) {
          const int r = y + h - 1;
          const int right = open.RunRight(r, x);
          if (right == 0) break;
          const int rowLo = x - open.RunLeft(r, x) + 1;
          const int rowHi = x + right - 1;
          if (rowLo > lo || rowHi < hi) {
            lo = std::max(lo, rowLo);
            hi = std::min(hi, rowHi);
            gain = 0;
            for (int row = y; row <= r; ++row) gain += must.Count(row, lo, hi - lo + 1);
          } else {
            gain += must.Count(r, lo, hi - lo + 1);
          }
          if (gain > bestGain) {
            bestGain = gain;
            bestLo = lo;
            bestHi = hi;
            bestH = h;
          } else if (h - bestH > kSearchRowsPastBest) {
            break;
          }
        }
        for (int row = y; row < y + bestH; ++row) must.Clear(row, bestLo, bestHi - bestLo + 1);
        const auto y0 = static_cast<std::int16_t>(y);
        if (bestGain == 1) {
          // The one pixel to paint is the first: every other was allowed only.
          const auto x0 = static_cast<std::int16_t>(x);
          pixels.push_back({Step::Kind::kPixel, colour, x0, y0, x0, y0});
        } else {
          bars.push_back({Step::Kind::kBar, colour, static_cast<std::int16_t>(bestLo), y0,
                          static_cast<std::int16_t>(bestHi),
                          static_cast<std::int16_t>(y + bestH - 1)});
        }
      }
    }
  }
  for (Step& bar : bars) GrowBar(open, bar);
  PruneLayer(scratch.ofColour[colour], bars, pixels);
  // The single pixels follow, for the cover to pair with other layers' ones.
  bars.insert(bars.end(), pixels.begin(), pixels.end());
  return bars;
}

/// The picture seen in one of its eight orientations: mirrored left to
/// right and or top to bottom, then turned on its diagonal. A layer's greedy
/// search starts from its first pixel still to paint, so each orientation
/// gives another cover of the same layer.
struct Orientation {
  int turn;  // bit 0: across the diagonal, bit 1: mirrored across, bit 2: upside down
  Picture picture;
  LayerScratch scratch;

  Orientation(const Picture& original, int t) : turn(t) {
    const bool across = (t & 1) != 0;
    picture.width = across ? original.height : original.width;
    picture.height = across ? original.width : original.height;
    picture.pixels.resize(original.pixels.size());
    for (int y = 0; y < original.height; ++y) {
      for (int x = 0; x < original.width; ++x) {
        const auto [u, v] = Forward(original, x, y);
        picture.pixels[static_cast<std::size_t>(v) * static_cast<std::size_t>(picture.width) +
                       static_cast<std::size_t>(u)] = original.At(x, y);
      }
    }
  }

  [[nodiscard]] std::pair<int, int> Forward(const Picture& original, int x, int y) const {
    if ((turn & 2) != 0) x = original.width - 1 - x;
    if ((turn & 4) != 0) y = original.height - 1 - y;
    if ((turn & 1) != 0) std::swap(x, y);
    return {x, y};
  }

  /// The step back in the original's coordinates, corners in order.
  void Back(const Picture& original, Step& step) const {
    int x0 = step.x0;
    int y0 = step.y0;
    int x1 = step.x1;
    int y1 = step.y1;
    if ((turn & 1) != 0) {
      std::swap(x0, y0);
      std::swap(x1, y1);
    }
    if ((turn & 2) != 0) {
      x0 = original.width - 1 - x0;
      x1 = original.width - 1 - x1;
    }
    if ((turn & 4) != 0) {
      y0 = original.height - 1 - y0;
      y1 = original.height - 1 - y1;
    }
    step.x0 = static_cast<std::int16_t>(std::min(x0, x1));
    step.x1 = static_cast<std::int16_t>(std::max(x0, x1));
    step.y0 = static_cast<std::int16_t>(std::min(y0, y1));
    step.y1 = static_cast<std::int16_t>(std::max(y0, y1));
  }
};

/// About what a layer's steps take in the file: a bar 10 characters, a
/// single pixel 6, or less where it shares a patterned line.
std::size_t LayerCost(const std::vector<Step>& steps) {
  std::size_t cost = 0;
  for (const Step& step : steps) cost += step.kind == Step::Kind::kBar ? 10 : 5;
  return cost;
}

/// A cover chosen from the bars of other covers of the same layer (each of
/// which takes its bars in the order its own search met them, all widened as
/// far as they go): the bar that
/// paints the most pixels still to paint first, as long as it paints two or
/// more; what is left, pixel by pixel.
std::vector<Step> CoverFromBars(const BitRows& must, std::uint8_t colour, std::vector<Step> pool) {
  BitRows left = must;
  DropRepeatedBars(pool);
  const auto gainOf = [&](const Step& bar) {
    int gain = 0;
    for (int y = bar.y0; y <= bar.y1; ++y) gain += left.Count(y, bar.x0, bar.x1 - bar.x0 + 1);
    return gain;
  };
  std::priority_queue<std::pair<int, std::size_t>> queue;
  for (std::size_t i = 0; i < pool.size(); ++i) queue.emplace(gainOf(pool[i]), i);
  std::vector<Step> bars;
  while (!queue.empty()) {
    const std::size_t i = queue.top().second;
    queue.pop();
    const int gain = gainOf(pool[i]);
    if (gain < 2) continue;
    if (!queue.empty() && gain < queue.top().first) {
      queue.emplace(gain, i);
      continue;
    }
    const Step& bar = pool[i];
    for (int y = bar.y0; y <= bar.y1; ++y) left.Clear(y, bar.x0, bar.x1 - bar.x0 + 1);
    bars.push_back(bar);
  }
  std::vector<Step> pixels;
  for (int y = 0; y < left.Rows(); ++y) {
    for (int index = 0; index < left.Words(); ++index) {
      std::uint64_t word = left.Word(y, index);
      while (word != 0) {
        const auto x = static_cast<std::int16_t>(index * 64 + std::countr_zero(word));
        word &= word - 1;
        const auto y0 = static_cast<std::int16_t>(y);
        pixels.push_back({Step::Kind::kPixel, colour, x, y0, x, y0});
      }
    }
  }
  PruneLayer(must, bars, pixels);
  bars.insert(bars.end(), pixels.begin(), pixels.end());
  return bars;
}

/// The cheapest of the layer's covers in the orientations given, and of one
/// chosen from all their bars.
std::vector<Step> CoverLayerTurned(const Picture& picture, std::vector<Orientation>& turns,
                                   std::uint8_t colour, std::uint32_t allowed,
                                   LayerScratch& scratch) {
  std::vector<Step> best = CoverLayer(picture, colour, allowed, scratch);
  if (turns.empty()) return best;
  std::vector<Step> pool;
  const auto pick = [&](const std::vector<Step>& steps) {
    for (const Step& step : steps)
      if (step.kind == Step::Kind::kBar) pool.push_back(step);
  };
  pick(best);
  for (Orientation& turn : turns) {
    std::vector<Step> steps = CoverLayer(turn.picture, colour, allowed, turn.scratch);
    for (Step& step : steps) turn.Back(picture, step);
    pick(steps);
    if (LayerCost(steps) < LayerCost(best)) best.swap(steps);
  }
  std::vector<Step> chosen = CoverFromBars(scratch.ofColour[colour], colour, std::move(pool));
  if (LayerCost(chosen) < LayerCost(best)) best.swap(chosen);
  return best;
}

/// The layers still to come from place k of `order` on, pasted pixels among
/// them: what layer k may paint over.
std::uint32_t AllowedFrom(const std::vector<std::uint8_t>& order, std::size_t k) {
  std::uint32_t allowed = 1u << kPasted;
  for (std::size_t j = k; j < order.size(); ++j) allowed |= 1u << order[j];
  return allowed;
}

/// Single layers' covers of one picture, kept by the layer's colour and what
/// it may paint over, which is all they depend on; in a thorough cover, each
/// the cheapest over the picture's orientations, made once.
class LayerCovers {
 public:
  LayerCovers(const Picture& picture, bool thorough) : picture_(picture), thorough_(thorough) {}

  [[nodiscard]] bool Thorough() const { return thorough_; }

  const std::vector<Step>& Cover(std::uint8_t colour, std::uint32_t allowed) {
    const std::uint64_t key = std::uint64_t{colour} << 32 | allowed;
    auto found = cache_.find(key);
    if (found != cache_.end()) return found->second;
    if (thorough_ && turns_.empty()) {
      for (int t = 1; t < 8; ++t) turns_.emplace_back(picture_, t);
    }
    return cache_.emplace(key, CoverLayerTurned(picture_, turns_, colour, allowed, scratch_))
        .first->second;
  }

 private:
  const Picture& picture_;
  bool thorough_;
  LayerScratch scratch_;
  std::vector<Orientation> turns_;
  std::unordered_map<std::uint64_t, std::vector<Step>> cache_;
};

/// Covers the picture in layers of the colours in `order` (each present
/// colour once, the first the base layer), from `covers` of that picture.
std::vector<Step> CoverInLayers(const Picture& picture, const std::vector<std::uint8_t>& order,
                                LayerCovers& covers, Pairing pairing = {}) {
  std::vector<Step> steps;
  if (order.empty()) return steps;
  if (order[0] != 0) {
    steps.push_back({Step::Kind::kBar, order[0], 0, 0, static_cast<std::int16_t>(picture.width - 1),
                     static_cast<std::int16_t>(picture.height - 1)});
  }
  std::vector<Step> pixels;  // every layer's single pixels, paired at the end
  for (std::size_t k = 1; k < order.size(); ++k) {
    for (const Step& step : covers.Cover(order[k], AllowedFrom(order, k)))
      (step.kind == Step::Kind::kPixel ? pixels : steps).push_back(step);
  }
  // Lines of more pixels leave fewer pairs and triples, which share their
  // patterns more often; a thorough cover is tried with them too.
  PairPixels(std::move(pixels), steps, covers.Thorough() ? 8 : 4, pairing);
  return steps;
}

/// The same, for one cover of a picture.
std::vector<Step> CoverInLayers(const Picture& picture, const std::vector<std::uint8_t>& order,
                                bool thorough, Pairing pairing = {}) {
  LayerCovers covers(picture, thorough);
  return CoverInLayers(picture, order, covers, pairing);
}

/// True when the steps, drawn on a screen of colour 0, give the picture.
bool Repaints(const Picture& picture, const std::vector<Step>& steps) {
  std::vector<std::uint8_t> canvas(picture.pixels.size(), 0);
  const auto width = static_cast<std::size_t>(picture.width);
  const auto at = [&](int x, int y) -> std::uint8_t& {
    return canvas[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
  };
  std::vector<std::uint8_t> clipboard;
  int clipWidth = 0;
  int clipHeight = 0;
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::Kind::kCopy:
        clipWidth = step.x1 - step.x0 + 1;
        clipHeight = step.y1 - step.y0 + 1;
        clipboard.clear();
        for (int y = step.y0; y <= step.y1; ++y)
          for (int x = step.x0; x <= step.x1; ++x) clipboard.push_back(at(x, y));
        break;
      case Step::Kind::kPaste:
        if (step.x0 + clipWidth > picture.width || step.y0 + clipHeight > picture.height) {
          return false;
        }
        for (int y = 0; y < clipHeight; ++y)
          for (int x = 0; x < clipWidth; ++x)
            at(step.x0 + x, step.y0 + y) =
                clipboard[static_cast<std::size_t>(y) * static_cast<std::size_t>(clipWidth) +
                          static_cast<std::size_t>(x)];
        break;
      case Step::Kind::kPatternLine: {
        const int dx = step.x1 > step.x0 ? 1 : 0;
        const int dy = step.y1 > step.y0 ? 1 : 0;
        for (int i = 0, x = step.x0, y = step.y0; x <= step.x1 && y <= step.y1;
             ++i, x += dx, y += dy) {
          if ((step.pattern >> (i % 16)) & 1u) at(x, y) = step.colour;
          if (dx == 0 && dy == 0) break;
        }
        break;
      }
      default:
        for (int y = step.y0; y <= step.y1; ++y)
          for (int x = step.x0; x <= step.x1; ++x) at(x, y) = step.colour;
        break;
    }
  }
  return canvas == picture.pixels;
}

/// A block size of the tile plan.
struct TileSize {
  int width;
  int height;
};

/// Pixels of the block that start a new rectangle: different from the pixel
/// to their left and from the one above (the picture's own neighbours, or
/// none at its edges). Roughly the bars and pixels the cover would spend on
/// the block; a straight edge through it counts for none.
int Corners(const Picture& picture, int x0, int y0, TileSize size) {
  int corners = 0;
  for (int y = y0; y < y0 + size.height; ++y) {
    for (int x = x0; x < x0 + size.width; ++x) {
      const std::uint8_t pixel = picture.At(x, y);
      if ((x == 0 || picture.At(x - 1, y) != pixel) && (y == 0 || picture.At(x, y - 1) != pixel)) {
        ++corners;
      }
    }
  }
  return corners;
}

/// Blocks on grids from the picture's corner that hold more than one colour
/// and repeat: the first of each kind is drawn, then copied and pasted over
/// the others, which the cover may paint anyhow. `sizes` go from the largest
/// down, each dividing the one before; a smaller size takes only blocks that
/// no larger paste covers, and its copies and pastes come first, so that the
/// larger blocks they build are right before they are copied. `working`
/// gets the pasted pixels marked kPasted. Only blocks inside the screen where
/// they are written take part.
std::vector<Step> PlanTiles(const Picture& picture, const std::vector<TileSize>& sizes,
                            int screenRight, int screenBottom, Picture& working) {
  working = picture;
  const auto width = static_cast<std::size_t>(picture.width);
  std::vector<std::vector<Step>> levels;
  for (const TileSize size : sizes) {
    std::vector<Step>& steps = levels.emplace_back();
    const int columns = std::min(picture.width, screenRight + 1) / size.width;
    const int rows = std::min(picture.height, screenBottom + 1) / size.height;
    struct Kind {
      int first;  // block index of the drawn one
      std::vector<int> others;
    };
    std::vector<Kind> kinds;
    // Kinds by a hash of their pixels; where two kinds' hashes meet, the
    // later goes to the next free one.
    std::unordered_map<std::uint64_t, std::size_t> index;
    const auto same = [&](int a, int b) {
      for (int dy = 0; dy < size.height; ++dy) {
        const std::uint8_t* lineA =
            working.pixels.data() +
            static_cast<std::size_t>(a / columns * size.height + dy) * width +
            static_cast<std::size_t>(a % columns * size.width);
        const std::uint8_t* lineB =
            working.pixels.data() +
            static_cast<std::size_t>(b / columns * size.height + dy) * width +
            static_cast<std::size_t>(b % columns * size.width);
        if (!std::equal(lineA, lineA + size.width, lineB)) return false;
      }
      return true;
    };
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        std::uint64_t hash = 14695981039346656037u;  // FNV-1a
        bool taken = false;
        for (int y = row * size.height; y < (row + 1) * size.height; ++y) {
          const std::uint8_t* line = working.pixels.data() + static_cast<std::size_t>(y) * width;
          for (int x = column * size.width; x < (column + 1) * size.width; ++x) {
            taken = taken || line[x] == kPasted;
            hash = (hash ^ line[x]) * 1099511628211u;
          }
        }
        if (taken ||
            Corners(picture, column * size.width, row * size.height, size) < kCornersToPaste) {
          continue;
        }
        const int block = row * columns + column;
        for (;; ++hash) {
          const auto [where, added] = index.try_emplace(hash, kinds.size());
          if (added) {
            kinds.push_back({block, {}});
            break;
          }
          if (same(kinds[where->second].first, block)) {
            kinds[where->second].others.push_back(block);
            break;
          }
        }
      }
    }
    const auto corner = [&](int block) {
      return std::pair{static_cast<std::int16_t>(block % columns * size.width),
                       static_cast<std::int16_t>(block / columns * size.height)};
    };
    for (const Kind& kind : kinds) {
      if (kind.others.empty()) continue;
      const auto [x0, y0] = corner(kind.first);
      steps.push_back({Step::Kind::kCopy, 0, x0, y0, static_cast<std::int16_t>(x0 + size.width - 1),
                       static_cast<std::int16_t>(y0 + size.height - 1)});
      for (const int block : kind.others) {
        const auto [x, y] = corner(block);
        steps.push_back({Step::Kind::kPaste, 0, x, y, x, y});
        for (int dy = 0; dy < size.height; ++dy) {
          std::uint8_t* line = working.pixels.data() + static_cast<std::size_t>(y + dy) * width;
          std::fill(line + x, line + x + size.width, kPasted);
        }
      }
    }
  }
  std::vector<Step> steps;
  for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
    steps.insert(steps.end(), level->begin(), level->end());
  }
  return steps;
}

/// Writes the steps with the state commands they need. Nothing is assumed
/// of the state an earlier scene left.
void WriteSteps(const std::vector<Step>& steps, const EncodeJob& job, CommandSink& out) {
  int fillColour = -1;  // solid fill in this colour once set
  int drawColour = -1;
  int linePattern = -1;  // the user line pattern once set
  const auto xAt = [&](int x) { return static_cast<std::int32_t>(x + job.xOffset); };
  const auto yAt = [&](int y) { return static_cast<std::int32_t>(y + job.yOffset); };
  const auto two = [](std::string& text, std::int32_t value) {
    char digits[8];
    text.append(digits, rip::FormatMegaNum2To(digits, value));
  };
  for (const Step& step : steps) {
    if (step.kind == Step::Kind::kCopy || step.kind == Step::Kind::kPaste) {
      const bool copy = step.kind == Step::Kind::kCopy;
      std::string text(copy ? "|1C" : "|1P");
      two(text, xAt(step.x0));
      two(text, yAt(step.y0));
      if (copy) {
        two(text, xAt(step.x1));
        two(text, yAt(step.y1));
      } else {
        text += "00";  // write mode: copy
      }
      text += '0';
      out.WriteText(text);
      continue;
    }
    if (step.kind == Step::Kind::kPatternLine) {
      if (drawColour != step.colour) {
        drawColour = step.colour;
        CommandBuilder("|c").Number(step.colour).SendTo(out);
      }
      if (linePattern != step.pattern) {
        linePattern = step.pattern;
        // Style 4, the user pattern, thickness 1.
        std::string text("|=04");
        char digits[8];
        const std::size_t n = rip::FormatMegaNum2To(digits, step.pattern);
        text.append(4 - std::min<std::size_t>(n, 4), '0');
        text.append(digits, n);
        text += "01";
        out.WriteText(text);
      }
      CommandBuilder("|L")
          .Number(xAt(step.x0))
          .Number(yAt(step.y0))
          .Number(xAt(step.x1))
          .Number(yAt(step.y1))
          .SendTo(out);
      continue;
    }
    if (step.kind == Step::Kind::kBar) {
      if (fillColour != step.colour) {
        fillColour = step.colour;
        CommandBuilder("|S").Number(1).Number(step.colour).SendTo(out);
      }
      CommandBuilder("|B")
          .Number(xAt(step.x0))
          .Number(yAt(step.y0))
          .Number(xAt(step.x1))
          .Number(yAt(step.y1))
          .SendTo(out);
    } else {
      if (drawColour != step.colour) {
        drawColour = step.colour;
        CommandBuilder("|c").Number(step.colour).SendTo(out);
      }
      CommandBuilder("|X").Number(xAt(step.x0)).Number(yAt(step.y0)).SendTo(out);
    }
  }
  // The next scene starts from solid lines of thickness 1 and a solid fill.
  CommandBuilder("|=").Number(0).Number(0).Number(0).Number(1).SendTo(out);
  if (fillColour < 0) CommandBuilder("|S").Number(1).Number(15).SendTo(out);
}

/// After the base layer `byCount[0]`, the layers one by one, each the colour
/// that would start the fewest rectangles of its own, all colours not yet
/// painted being its "don't care": by runs of those colours on a row that
/// hold the colour, a run that lies exactly under one of the row above that
/// holds it too not counted.
std::vector<std::uint8_t> CheapestLayersFirst(const Picture& picture,
                                              const std::vector<std::uint8_t>& byCount) {
  std::vector<std::uint8_t> order{byCount[0]};
  std::uint32_t left = 0;  // colours still to paint, one bit each
  for (std::size_t k = 1; k < byCount.size(); ++k) left |= 1u << byCount[k];
  struct Run {
    int start;
    int end;
    std::uint32_t colours;
  };
  std::vector<Run> above;
  std::vector<Run> here;
  while (left != 0) {
    std::array<std::uint32_t, kColours> cost{};
    above.clear();
    // The last colour left needs no costs.
    for (int y = 0; y < picture.height && std::popcount(left) > 1; ++y) {
      here.clear();
      const std::uint8_t* row = picture.pixels.data() + static_cast<std::size_t>(y) *
                                                            static_cast<std::size_t>(picture.width);
      for (int x = 0; x < picture.width;) {
        if ((left >> row[x] & 1u) == 0) {
          ++x;
          continue;
        }
        Run run{x, x, 0};
        for (; x < picture.width && (left >> row[x] & 1u) != 0; ++x) {
          run.colours |= 1u << row[x];
          run.end = x;
        }
        here.push_back(run);
      }
      std::size_t a = 0;
      for (const Run& run : here) {
        while (a < above.size() && above[a].start < run.start) ++a;
        std::uint32_t fresh = run.colours;
        if (a < above.size() && above[a].start == run.start && above[a].end == run.end) {
          fresh &= ~above[a].colours;
        }
        for (; fresh != 0; fresh &= fresh - 1)
          ++cost[static_cast<std::size_t>(std::countr_zero(fresh))];
      }
      above.swap(here);
    }
    int pick = -1;
    for (std::size_t k = 1; k < byCount.size(); ++k) {
      const int c = byCount[k];
      if ((left >> c & 1u) == 0) continue;
      if (pick < 0 || cost[static_cast<std::size_t>(c)] < cost[static_cast<std::size_t>(pick)])
        pick = c;
    }
    order.push_back(static_cast<std::uint8_t>(pick));
    left &= ~(1u << pick);
  }
  return order;
}

/// The colour of at least half the picture's edge pixels, or -1: the
/// background that shapes stand on, even where a shape is larger than it.
int EdgeColour(const Picture& picture) {
  std::array<std::uint32_t, kColours> counts{};
  std::uint32_t edge = 0;
  const auto count = [&](int x, int y) {
    ++counts[picture.At(x, y)];
    ++edge;
  };
  for (int x = 0; x < picture.width; ++x) {
    count(x, 0);
    if (picture.height > 1) count(x, picture.height - 1);
  }
  for (int y = 1; y + 1 < picture.height; ++y) {
    count(0, y);
    if (picture.width > 1) count(picture.width - 1, y);
  }
  const auto most = std::max_element(counts.begin(), counts.end());
  return 2 * *most >= edge ? static_cast<int>(most - counts.begin()) : -1;
}

/// The others after `base`, from the most frequent down.
std::vector<std::uint8_t> OnBase(std::uint8_t base, const std::vector<std::uint8_t>& byCount) {
  std::vector<std::uint8_t> order{base};
  for (const std::uint8_t c : byCount) {
    if (c != base) order.push_back(c);
  }
  return order;
}

/// The layer orders worth trying: the most frequent colour as the base, then
/// the others from the most frequent down, or the cheapest first; when most
/// of the picture's edge is another colour (a disc larger than the ground it
/// stands on, whose corners as a later layer would take a bar a step each),
/// that colour as the base; and, when colour 0 is about as common, colour 0
/// as a base that costs nothing.
std::vector<std::vector<std::uint8_t>> LayerOrders(const Picture& picture) {
  std::array<std::uint32_t, kColours> counts{};
  for (const std::uint8_t pixel : picture.pixels) ++counts[pixel];
  std::vector<std::uint8_t> byCount;
  for (int c = 0; c < kColours; ++c) {
    if (counts[static_cast<std::size_t>(c)] != 0) byCount.push_back(static_cast<std::uint8_t>(c));
  }
  std::stable_sort(byCount.begin(), byCount.end(),
                   [&](std::uint8_t a, std::uint8_t b) { return counts[a] > counts[b]; });
  std::vector<std::vector<std::uint8_t>> orders{byCount};
  // The same order twice would cost a second cover for nothing.
  std::vector<std::uint8_t> cheapest = CheapestLayersFirst(picture, byCount);
  if (cheapest != byCount) orders.push_back(std::move(cheapest));
  const int edge = EdgeColour(picture);
  if (edge >= 0 && edge != byCount[0]) {
    orders.push_back(OnBase(static_cast<std::uint8_t>(edge), byCount));
  }
  // Colour 0 as the base pays only where it is about as common as the most
  // frequent colour.
  if (edge != 0 && counts[0] != 0 && byCount[0] != 0 && 2 * counts[0] >= counts[byCount[0]]) {
    orders.push_back(OnBase(0, byCount));
  }
  return orders;
}

/// Writes `steps` and keeps the file as the best when it is smaller than the
/// best so far and repaints the picture.
bool KeepIfSmaller(const Picture& picture, const std::vector<Step>& steps, const EncodeJob& job,
                   detail::LineState line, std::size_t& bestBytes, TextLog& best) {
  TextLog texts;
  WriteSteps(steps, job, texts);
  const std::size_t bytes = MeasureLog(texts, line);
  if (bytes >= bestBytes || !Repaints(picture, steps)) return false;
  bestBytes = bytes;
  best.Swap(texts);
  return true;
}

/// Pastes over less than a fiftieth of the picture are not worth a cover.
bool PastedEnough(const Picture& working) {
  const auto pasted =
      static_cast<std::size_t>(std::count(working.pixels.begin(), working.pixels.end(), kPasted));
  return 50 * pasted >= working.pixels.size();
}

/// For a cover of few commands, where each layer's place decides how much
/// of the picture it may paint over, layers up to three places apart are
/// swapped while a swap makes the file smaller. A cover of many commands
/// (noise, diffusion) is left as it is, each try costing a whole cover,
/// unless the search is thorough (a small picture). A thorough search of a
/// small file first tries, once, every swap and every move of a layer to
/// another place.
void ImproveOrder(const Picture& picture, const EncodeJob& job, detail::LineState line,
                  bool thorough, bool thoroughCover, std::vector<std::uint8_t>& order,
                  std::size_t& bestBytes, TextLog& best) {
  constexpr std::size_t kMostBytesToSearch = 40000;
  constexpr std::size_t kMostBytesToSearchWide = 60000;
  constexpr int kPasses = 4;
  constexpr std::size_t kReach = 3;
  // A small picture affords the search whatever its file's size.
  if ((!thorough && bestBytes > kMostBytesToSearch) || order.size() < 2) return;
  const bool wide = thorough && bestBytes <= kMostBytesToSearchWide;
  LayerCovers covers(picture, thoroughCover);
  const auto tryOrder = [&](const std::vector<std::uint8_t>& tried) {
    const std::vector<Step> steps = CoverInLayers(picture, tried, covers);
    if (!KeepIfSmaller(picture, steps, job, line, bestBytes, best)) return false;
    order = tried;
    return true;
  };
  for (int pass = 0; pass < kPasses + (wide ? 1 : 0); ++pass) {
    const bool widePass = wide && pass == 0;
    bool better = false;
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
      for (std::size_t d = 1; d <= (widePass ? order.size() : kReach) && i + d < order.size();
           ++d) {
        std::vector<std::uint8_t> tried = order;
        std::swap(tried[i], tried[i + d]);
        better = tryOrder(tried) || better;
        if (!widePass || d == 1) continue;
        // Moved down, then up: the layers between shift by one place.
        for (const bool down : {true, false}) {
          tried = order;
          const auto first = tried.begin() + static_cast<std::ptrdiff_t>(i);
          const auto last = first + static_cast<std::ptrdiff_t>(d);
          if (down) {
            std::rotate(first, first + 1, last + 1);
          } else {
            std::rotate(first, last, last + 1);
          }
          better = tryOrder(tried) || better;
        }
      }
    }
    if (!better) break;
  }
}

/// Pastes of blocks the picture repeats at other offsets (the edges of
/// cartoon shapes), after a cover of what they leave, in the layer order
/// that did best without them; kept where the file gets smaller. Two plans
/// are tried, of two thresholds of what a paste must save and two ways to
/// grow one.
/// Only for a cover of few commands: where there are many, blocks rarely
/// repeat.
void TryShiftedPastes(const Picture& picture, const EncodeJob& job, detail::LineState line,
                      int screenRight, int screenBottom, const std::vector<std::uint8_t>& order,
                      bool thoroughCover, Pairing pairing, std::size_t& bestBytes, TextLog& best) {
  constexpr std::size_t kMostBytesToSearch = 40000;
  if (bestBytes > kMostBytesToSearch) return;
  detail::ShiftedRepeats repeats(picture, screenRight, screenBottom);
  for (const auto& [corners, sideBySide] : {std::pair{12, false}, std::pair{16, true}}) {
    Picture working;
    const std::vector<Step> pastes = repeats.Plan(corners, sideBySide, working);
    if (pastes.empty()) continue;
    std::vector<Step> steps = CoverInLayers(working, order, thoroughCover, pairing);
    steps.insert(steps.end(), pastes.begin(), pastes.end());
    KeepIfSmaller(picture, steps, job, line, bestBytes, best);
  }
}

bool OffsetsFit(const EncodeJob& job, const detail::Extent& extent) {
  return job.xOffset >= 0 && job.yOffset >= 0 && extent.width - 1 + job.xOffset <= kLargestField &&
         extent.height - 1 + job.yOffset <= kLargestField;
}

/// The cover's texts, the smallest of the layer orders tried; empty when the
/// offsets do not fit two-digit fields or a cover failed its replay.
TextLog CoverTextsWith(const EncodeJob& job, const detail::Extent& extent, detail::LineState line,
                       bool thorough) {
  TextLog best;
  if (!OffsetsFit(job, extent)) return best;
  const Picture picture = ReadPicture(job, extent);
  // Copies and pastes stay inside the screen as the coordinates are written.
  const int screenRight = job.surface.Width() - 1 - job.xOffset;
  const int screenBottom = job.surface.Height() - 1 - job.yOffset;
  const std::vector<std::vector<std::uint8_t>> orders = LayerOrders(picture);
  std::size_t bestBytes = std::numeric_limits<std::size_t>::max();
  // Block sizes for text cells (8 x 8 and pairs of them) and for ordered
  // dither (4 x 4 cells, pairs, and squares of them); where those save a
  // good part of the file, also blocks up to 256 x 128 built from them, for
  // patterns of a longer period. The layer order that does best without
  // tiles is kept for the tiled covers.
  const std::vector<std::vector<TileSize>> tilePlans = {
      {},
      {{16, 8}, {8, 8}},
      {{8, 8}, {8, 4}, {4, 4}},
      {{16, 8}, {8, 4}, {4, 4}},
      {{32, 16}, {16, 8}, {8, 8}},
      {{64, 32}, {32, 16}, {16, 8}, {8, 4}, {4, 4}},
      {{128, 64}, {64, 32}, {32, 16}, {16, 8}, {8, 4}, {4, 4}},
      {{256, 128}, {128, 64}, {64, 32}, {32, 16}, {16, 8}, {8, 4}, {4, 4}}};
  constexpr std::size_t kFirstPlansTried = 4;
  constexpr std::size_t kFirstDoubling = 5;
  std::size_t untiledBytes = 0;
  std::size_t bytesBefore = 0;
  std::vector<std::uint8_t> bestOrder;
  bool bestThorough = false;
  Pairing bestPairing;
  // Blocks that would paste less than a fiftieth of the picture are not worth
  // a cover; where few cells repeat, no plan of blocks can paste more.
  const bool cellsRepeat =
      50 * detail::RepeatedCellPixels(picture, screenRight, screenBottom) >= picture.pixels.size();
  for (std::size_t plan = 0; plan < tilePlans.size(); ++plan) {
    const std::vector<TileSize>& sizes = tilePlans[plan];
    if (!sizes.empty() && !cellsRepeat) break;
    // The larger blocks only where the smaller ones saved a quarter.
    if (plan >= kFirstPlansTried && 4 * bestBytes > 3 * untiledBytes) break;
    // Each doubling goes on only from one that made the file smaller.
    if (plan > kFirstDoubling && bestBytes >= bytesBefore) break;
    bytesBefore = bestBytes;
    Picture working;
    std::vector<Step> tiles;
    if (sizes.empty()) {
      working = picture;
    } else {
      tiles = PlanTiles(picture, sizes, screenRight, screenBottom, working);
      if (tiles.empty() || !PastedEnough(working)) continue;
    }
    for (const std::vector<std::uint8_t>& order : orders) {
      // The tiled covers keep the order and orientations that did best
      // without tiles.
      if (!sizes.empty() && order != bestOrder) continue;
      for (const bool thoroughCover : {false, true}) {
        if (thoroughCover && !thorough) continue;
        if (!sizes.empty() && thoroughCover != bestThorough) continue;
        std::vector<Step> steps = CoverInLayers(working, order, thoroughCover, bestPairing);
        steps.insert(steps.end(), tiles.begin(), tiles.end());
        if (KeepIfSmaller(picture, steps, job, line, bestBytes, best)) {
          if (sizes.empty()) {
            bestOrder = order;
            bestThorough = thoroughCover;
          }
        }
      }
    }
    if (sizes.empty() && !bestOrder.empty()) {
      ImproveOrder(picture, job, line, thorough, bestThorough, bestOrder, bestBytes, best);
      // Then lower bars for the lines of single pixels.
      for (const Pairing pairing : {Pairing{8, 4}, Pairing{10, 2}, Pairing{8, 2}}) {
        if (!thorough) break;
        if (KeepIfSmaller(picture, CoverInLayers(picture, bestOrder, bestThorough, pairing), job,
                          line, bestBytes, best)) {
          bestPairing = pairing;
        }
      }
    }
    if (sizes.empty()) untiledBytes = bestBytes;
  }
  // Where blocks paid, rectangles of repeated cells copied from anywhere
  // already right.
  if (!bestOrder.empty() && bestBytes < untiledBytes) {
    Picture working;
    std::vector<Step> copies = detail::PlanMatches(picture, screenRight, screenBottom, working);
    if (!copies.empty() && PastedEnough(working)) {
      std::vector<Step> steps = CoverInLayers(working, bestOrder, bestThorough, bestPairing);
      steps.insert(steps.end(), copies.begin(), copies.end());
      KeepIfSmaller(picture, steps, job, line, bestBytes, best);
    }
  }
  // Pictures of repeated cells have had their pastes.
  if (!bestOrder.empty() && bestBytes == untiledBytes) {
    TryShiftedPastes(picture, job, line, screenRight, screenBottom, bestOrder, bestThorough,
                     bestPairing, bestBytes, best);
  }
  return best;
}

/// The smaller of the plain search and, for a picture of at most 2^17
/// pixels (a 640 x 480 screen holds 2.3 times that), a thorough one, which
/// also covers each layer in all its orientations and searches its layer
/// order whatever its file's size. Each search's later stages follow from
/// its first covers, so the thorough one is not always the smaller.
TextLog CoverTexts(const EncodeJob& job, const detail::Extent& extent, detail::LineState line) {
  constexpr std::size_t kThoroughPixels = std::size_t{1} << 17;
  TextLog best = CoverTextsWith(job, extent, line, false);
  const auto pixels =
      static_cast<std::size_t>(extent.width) * static_cast<std::size_t>(extent.height);
  if (best.Empty() || pixels > kThoroughPixels) return best;
  TextLog thorough = CoverTextsWith(job, extent, line, true);
  if (!thorough.Empty() && MeasureLog(thorough, line) < MeasureLog(best, line)) best.Swap(thorough);
  return best;
}

}  // namespace

void ScanSmallest(EncodeJob& job, detail::LineState line) {
  const detail::Extent extent = detail::UsableExtent(job);
  if (extent.Empty()) return;

  // The four scan types, each on a copy of the surface, since they paint it;
  // one that draws lines in whatever style an earlier scene left is no
  // candidate.
  TextLog best;
  std::size_t bestBytes = std::numeric_limits<std::size_t>::max();
  for (void (*scan)(EncodeJob&) :
       {&ScanRectangles, &ScanRowLines, &ScanBackgroundLines, &ScanQuadrants}) {
    platform::GraphicsSurface copy = job.surface;
    TextLog texts;
    EncodeJob scanJob{copy, job.width, job.height, job.xOffset, job.yOffset, texts, job.counts};
    scan(scanJob);
    if (!texts.SetsLineStyleBeforeLines()) continue;
    const std::size_t bytes = MeasureLog(texts, line);
    if (bytes < bestBytes) {
      bestBytes = bytes;
      best.Swap(texts);
    }
  }

  TextLog cover = CoverTexts(job, extent, line);
  if (!cover.Empty() && (best.Empty() || MeasureLog(cover, line) <= bestBytes)) best.Swap(cover);

  best.ForEach([&](std::string_view text) { job.sink.WriteText(text); });
}

void ScanSmallest(EncodeJob& job) {
  detail::LineState line;
  if (const rip::SaveObject* file = job.sink.DirectFile()) {
    line = {file->LineLength(), file->Column()};
  }
  ScanSmallest(job, line);
}

std::vector<std::string> detail::SmallestCoverTexts(const EncodeJob& job) {
  std::vector<std::string> texts;
  const detail::Extent extent = detail::UsableExtent(job);
  if (extent.Empty()) return texts;
  CoverTexts(job, extent, LineState{}).ForEach([&](std::string_view text) {
    texts.emplace_back(text);
  });
  return texts;
}

}  // namespace mosslet::encoders
