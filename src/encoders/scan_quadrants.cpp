// Scan type 4: quadrant largest-rectangle cover.
//
// A search for the largest rectangle of a colour tries every pixel of that
// colour as a top-left corner: the candidate is as wide as the pixel's run to
// the quadrant's right edge and as tall as that width reaches down. Its result
// is therefore fixed by the candidates' areas alone: the first candidate in
// row-major order whose tenfold area exceeds the picture's area, or else the
// last candidate of the largest area. So instead of replaying the scan, each
// quadrant keeps every pixel's run length and reach, and a max tree over one
// colour's areas in row-major order answers each search. The tree stores no
// leaves: a pixel's area is its run times its reach while it still has the
// colour, else 0, and the tree keeps the largest of every eight pixels of a
// row and upward from there. The memory that a search needs is then about
// five bytes a pixel, which matters as much as the work: on a fresh page the
// first touch costs more than what is done on it.
//
// Painting a bar over changes candidates only in two places: on the bar's
// rows, the pixels to its left whose run reached into it (their run now ends
// at the bar, so their reach is measured again), and above the bar, the
// pixels whose span met the bar's columns and whose reach went down into it
// (their reach now ends at the bar's top row). Nothing below the bar and no
// other colour changes.

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "encoders/encoder_output.h"
#include "encoders/group_tree.h"
#include "encoders/scan_encoders.h"

namespace mosslet::encoders {

namespace {

constexpr unsigned kCoveredColours = 16;
constexpr int kGroup = 8;  // pixels of a row under one stored node

/// out[k] = first - k for k < count: the run lengths of a run, left to right.
void FillDown(std::uint16_t* out, int count, int first) {
  int k = 0;
#if defined(__SSE2__)
  __m128i value = _mm_sub_epi16(_mm_set1_epi16(static_cast<short>(first)),
                                _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
  const __m128i step = _mm_set1_epi16(8);
  for (; k + 8 <= count; k += 8) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), value);
    value = _mm_sub_epi16(value, step);
  }
#endif
  for (; k < count; ++k) out[k] = static_cast<std::uint16_t>(first - k);
}

/// out[0..count-1] = value; most runs are short, too short to be worth a call.
void Fill(std::uint16_t* out, int count, std::uint16_t value) {
  for (int k = 0; k < count; ++k) out[k] = value;
}

/// The first column s >= from such that row[s..end] all have the colour of
/// row[end]; reads nothing outside row[0..end].
int SameColourFrom(const std::uint8_t* row, int from, int end) {
  const std::uint8_t colour = row[end];
  int last = end;  // row[last..end] are known to match
  while (last > from) {
    const int low = std::max(from, last - 64);  // look at row[low..last-1]
    const std::uint64_t matches = detail::ColourMask(row, low, last, colour);
    const int span = last - low;
    // Matching pixels that touch `last`, counted down from bit span - 1.
    const int run = std::countl_one(matches << (64 - span));
    last -= run;
    if (run < span) break;
  }
  return last;
}

class QuadrantCover {
 public:
  /// `largest` is the most pixels, rows padded to eight, of any quadrant.
  QuadrantCover(EncodeJob& job, int width, int height, std::uint8_t bg, std::size_t largest)
      : job_(job),
        bg_(bg),
        lastFill_(bg),
        // A search stops at the first candidate whose tenfold area is greater
        // than the picture's area.
        stopArea_(static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height) / 10 + 1) {
    // Each quadrant and each colour reuses the memory of the one before: a
    // vector that grew would move to pages never touched yet.
    runs_.reserve(largest);
    reaches_.reserve(largest);
    tree_.Reserve(largest / kGroup);
  }

  void Cover(int left, int top, int right, int bottom) {
    left_ = left;
    top_ = top;
    width_ = right - left + 1;
    height_ = bottom - top + 1;
    stride_ = (width_ + kGroup - 1) / kGroup * kGroup;
    groupsPerRow_ = stride_ / kGroup;
    rows_.resize(static_cast<std::size_t>(height_));
    changedFirst_.resize(static_cast<std::size_t>(height_));
    changedLast_.resize(static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y) {
      rows_[static_cast<std::size_t>(y)] = job_.surface.Row(top_ + y) + left_;
    }
    if (!Survey()) return;
    // A colour is done when its tree's root is 0, that is, when every node is:
    // the next colour starts from a clear tree without clearing it again.
    tree_.Resize(GroupOf(0, height_));
    for (unsigned c = 0; c < kCoveredColours; ++c) {
      if (covered_[c]) CoverColour(static_cast<std::uint8_t>(c));
    }
  }

 private:
  [[nodiscard]] std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_) +
           static_cast<std::size_t>(x);
  }
  /// Row y of the quadrant on the surface, from its left column.
  [[nodiscard]] std::uint8_t* Pixels(int y) const { return rows_[static_cast<std::size_t>(y)]; }
  [[nodiscard]] std::uint32_t Area(std::size_t i) const {
    return static_cast<std::uint32_t>(runs_[i]) * reaches_[i];
  }
  [[nodiscard]] std::size_t GroupOf(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(groupsPerRow_) +
           static_cast<std::size_t>(x / kGroup);
  }

  /// The key of the last pixel of the largest area among the pixels of the
  /// group that starts at pixel `at` whose bits are set in `bits` (not 0). A
  /// pixel that still has its colour has a run and a reach of 1 at least.
  [[nodiscard]] std::uint64_t KeyOfGroup(std::size_t at, unsigned bits) const {
#if defined(__SSE2__)
    const __m128i lanes = _mm_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128);
    const __m128i chosen =
        _mm_cmpeq_epi16(_mm_and_si128(_mm_set1_epi16(static_cast<short>(bits)), lanes), lanes);
    const __m128i runs =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(runs_.data() + at)), chosen);
    const __m128i reaches = _mm_loadu_si128(reinterpret_cast<const __m128i*>(reaches_.data() + at));
    const __m128i low = _mm_mullo_epi16(runs, reaches);
    const __m128i high = _mm_mulhi_epu16(runs, reaches);
    const __m128i first = _mm_unpacklo_epi16(low, high);   // the areas of pixels 0 to 3
    const __m128i second = _mm_unpackhi_epi16(low, high);  // and of 4 to 7
    // Areas are below 2^31, so the signed comparison orders them.
    const auto larger = [](__m128i a, __m128i b) {
      const __m128i greater = _mm_cmpgt_epi32(a, b);
      return _mm_or_si128(_mm_and_si128(greater, a), _mm_andnot_si128(greater, b));
    };
    __m128i best = larger(first, second);
    best = larger(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(1, 0, 3, 2)));
    best = larger(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(2, 3, 0, 1)));
    const auto equal =
        static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(first, best)))) |
        static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(second, best))))
            << 4;
    const auto area = static_cast<std::uint32_t>(_mm_cvtsi128_si32(best));
    const auto last = static_cast<std::size_t>(31 - std::countl_zero(equal));
    return (static_cast<std::uint64_t>(area) << detail::GroupTree::kPixelBits) | (at + last);
#else
    std::uint64_t best = 0;
    for (; bits != 0; bits &= bits - 1) {
      const std::size_t pixel = at + static_cast<std::size_t>(std::countr_zero(bits));
      best = std::max(
          best, (static_cast<std::uint64_t>(Area(pixel)) << detail::GroupTree::kPixelBits) | pixel);
    }
    return best;
#endif
  }

  /// The key of the last pixel of the largest area among the pixels of
  /// `colour` in group g of row y; 0 when there is none.
  [[nodiscard]] std::uint64_t GroupKey(int y, int g, std::uint8_t colour) const {
    const int x0 = g * kGroup;
    const auto bits = static_cast<unsigned>(
        detail::ColourMask(Pixels(y), x0, std::min(x0 + kGroup, width_), colour));
    return bits == 0 ? 0 : KeyOfGroup(Index(x0, y), bits);
  }

  /// Sets the tree's nodes for groups first..last of row y and the levels
  /// above them.
  void RefreshGroups(int y, int first, int last, std::uint8_t colour) {
    const std::size_t rowGroup = GroupOf(0, y);
    if (first == last) {
      tree_.Set(rowGroup + static_cast<std::size_t>(first), GroupKey(y, first, colour));
      return;
    }
    std::uint64_t* nodes = tree_.Nodes() + rowGroup;
    bool changed = false;
    for (int g = first; g <= last; ++g) {
      const std::uint64_t key = GroupKey(y, g, colour);
      changed = changed || nodes[g] != key;
      nodes[g] = key;
    }
    if (changed) {
      tree_.Refresh(rowGroup + static_cast<std::size_t>(first),
                    rowGroup + static_cast<std::size_t>(last));
    }
  }

  /// Rows from (x, y) down that carry `colour` over at least `run` columns,
  /// jumping over rows whose own reach is known to qualify. The pixels below
  /// row y must be up to date.
  [[nodiscard]] int MeasureReach(int x, int y, std::uint8_t colour, std::uint16_t run) const {
    int below = y + 1;
    while (below < height_ && Pixels(below)[x] == colour) {
      const std::size_t i = Index(x, below);
      if (runs_[i] < run) break;
      below += reaches_[i];
    }
    return below - y;
  }

  // Measures every pixel's run and, for the colours to cover, its reach; the
  // padding past each row's end keeps run and reach 0. False when there is
  // nothing to cover. The work goes run by run: a run's pixels share their
  // colour, and the rows below decide their reaches together.
  bool Survey() {
    const std::size_t total = Index(0, height_);
    runs_.resize(total);
    reaches_.resize(total);
    std::array<std::uint32_t, 256> count{};
    for (int y = 0; y < height_; ++y) {
      const std::uint8_t* row = Pixels(y);
      std::uint16_t* runs = runs_.data() + Index(0, y);
      int start = 0;
      for (int from = 0; from < width_; from += 64) {
        for (std::uint64_t ends = detail::RunEndMask(row, from, width_); ends != 0;
             ends &= ends - 1) {
          const int end = from + std::countr_zero(ends);
          const int length = end - start + 1;
          FillDown(runs + start, length, length);
          count[row[end]] += static_cast<std::uint32_t>(length);
          start = end + 1;
        }
      }
      std::fill(runs + width_, runs + stride_, std::uint16_t{0});
    }
    bool anything = false;
    covered_.fill(false);
    for (unsigned c = 0; c < kCoveredColours; ++c) {
      covered_[c] =
          c != bg_ && ColourPresent(job_.counts, static_cast<std::uint8_t>(c)) && count[c] != 0;
      anything = anything || covered_[c];
    }
    if (!anything) return false;

    // Bottom-up, so that every reach can jump over the rows below it. Only the
    // colours to cover are ever searched; no other pixel's reach is read.
    for (int y = height_ - 1; y >= 0; --y) {
      const std::uint8_t* row = Pixels(y);
      const std::size_t rowStart = Index(0, y);
      const std::uint16_t* runs = runs_.data() + rowStart;
      std::uint16_t* reaches = reaches_.data() + rowStart;
      const std::uint8_t* below = y + 1 < height_ ? Pixels(y + 1) : nullptr;
      const std::uint16_t* belowRuns = runs + stride_;
      const std::uint16_t* belowReaches = reaches + stride_;
      for (int x = 0; x < width_;) {
        const int length = runs[x];
        const int end = x + length - 1;
        const std::uint8_t colour = row[x];
        if (!covered_[colour]) {
          Fill(reaches + x, length, 0);
        } else if (below == nullptr || below[end] != colour) {
          Fill(reaches + x, length, 1);
        } else {
          // The run below that holds this run's last pixel reaches at least as
          // far right; pixels of this run over it go on down, the others end
          // here. Where both runs end together, a pixel's span is the same as
          // the one below it, and so is its reach but for its own row.
          const int over = SameColourFrom(below, x, end);
          Fill(reaches + x, over - x, 1);
          if (belowRuns[end] == 1) {
            for (int k = over; k <= end; ++k) {
              reaches[k] = static_cast<std::uint16_t>(belowReaches[k] + 1);
            }
          } else {
            for (int k = over; k <= end; ++k) {
              reaches[k] = static_cast<std::uint16_t>(MeasureReach(k, y, colour, runs[k]));
            }
          }
        }
        x += length;
      }
      std::fill(reaches + width_, reaches + stride_, std::uint16_t{0});
    }
    return true;
  }

  /// Keys the groups that hold `colour` in a tree that is all 0.
  void BuildTree(std::uint8_t colour) {
    std::size_t firstSet = GroupOf(0, height_);
    std::size_t lastSet = 0;
    for (int y = 0; y < height_; ++y) {
      const std::size_t rowGroup = GroupOf(0, y);
      std::uint64_t* nodes = tree_.Nodes() + rowGroup;
      const std::size_t rowStart = Index(0, y);
      for (int x = 0; x < width_; x += 64) {
        // Groups without a pixel of the colour stay 0.
        const std::uint64_t matches = detail::ColourMask(Pixels(y), x, width_, colour);
        if (matches == 0) continue;
        // One bit for each group of eight that has a pixel of the colour.
        std::uint64_t any = matches | (matches >> 4);
        any |= any >> 2;
        any |= any >> 1;
        any &= 0x0101010101010101ULL;
        auto groups = static_cast<unsigned>((any * 0x0102040810204080ULL) >> 56);
        for (; groups != 0; groups &= groups - 1) {
          const int k = std::countr_zero(groups);
          const auto bits = static_cast<unsigned>((matches >> (k * kGroup)) & 0xFF);
          const std::uint64_t best =
              KeyOfGroup(rowStart + static_cast<std::size_t>(x + k * kGroup), bits);
          const int g = x / kGroup + k;
          nodes[g] = best;
          firstSet = std::min(firstSet, rowGroup + static_cast<std::size_t>(g));
          lastSet = rowGroup + static_cast<std::size_t>(g);
        }
      }
    }
    // Only the nodes above groups that hold the colour can be other than 0.
    if (firstSet <= lastSet) tree_.Refresh(firstSet, lastSet);
  }

  void CoverColour(std::uint8_t colour) {
    BuildTree(colour);
    while (tree_.MaxArea() != 0) {
      const std::uint32_t best = tree_.MaxArea();
      const bool early = best >= stopArea_;
      int x0 = 0;
      int y0 = 0;
      if (!early) {
        const std::size_t pixel = tree_.LastOfMax();
        y0 = static_cast<int>(pixel / static_cast<std::size_t>(stride_));
        x0 = static_cast<int>(pixel % static_cast<std::size_t>(stride_));
      } else {
        // The group's key names its last pixel of the largest area; the
        // search stops at its first pixel that is large enough.
        const std::size_t group = tree_.FirstAtLeast(stopArea_);
        y0 = static_cast<int>(group / static_cast<std::size_t>(groupsPerRow_));
        const int first =
            static_cast<int>(group % static_cast<std::size_t>(groupsPerRow_)) * kGroup;
        const std::uint8_t* row = Pixels(y0);
        x0 = -1;
        for (int x = first; x < std::min(first + kGroup, width_) && x0 < 0; ++x) {
          if (row[x] == colour && Area(Index(x, y0)) >= stopArea_) x0 = x;
        }
        if (x0 < 0) {  // cannot be: the group's largest area is one of its pixels'
          tree_.Resize(GroupOf(0, height_));
          return;
        }
      }
      const std::size_t i = Index(x0, y0);
      const int x1 = x0 + runs_[i] - 1;
      const int y1 = y0 + reaches_[i] - 1;
      if (colour != lastFill_) {
        detail::WriteFillStyle(job_, colour);
        lastFill_ = colour;
      }
      detail::WriteBar(job_, left_ + x0, top_ + y0, left_ + x1, top_ + y1);
      PaintOver(x0, y0, x1, y1);
      AfterBar(colour, x0, y0, x1, y1);
    }
  }

  // The bar's pixels in the background colour, straight on the raster: the
  // solid fill that FillOver would leave set is used by nothing afterwards.
  void PaintOver(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y) {
      std::uint8_t* row = Pixels(y);
      for (int x = x0; x <= x1; ++x) row[x] = bg_;
    }
  }

  // Brings runs, reaches and the tree up to date after the bar (x0, y0)..
  // (x1, y1) of `colour` has been painted in the background colour.
  void AfterBar(std::uint8_t colour, int x0, int y0, int x1, int y1) {
    prefixStart_.resize(static_cast<std::size_t>(y1 - y0 + 1));
    for (int y = y0; y <= y1; ++y) {
      std::uint16_t* runs = runs_.data() + Index(x0, y);
      std::uint16_t* reaches = reaches_.data() + Index(x0, y);
      for (int k = 0; k <= x1 - x0; ++k) {
        runs[k] = 0;
        reaches[k] = 0;
      }
      // The run to the bar's left now ends where the bar begins.
      const std::uint8_t* row = Pixels(y);
      int x = x0 - 1;
      while (x >= 0 && row[x] == colour) {
        runs_[Index(x, y)] = static_cast<std::uint16_t>(x0 - x);
        --x;
      }
      prefixStart_[static_cast<std::size_t>(y - y0)] = x + 1;
    }
    // A shorter run may reach further down; bottom-up, so that each reach
    // can jump over the rows below it.
    for (int y = y1; y >= y0; --y) {
      for (int x = prefixStart_[static_cast<std::size_t>(y - y0)]; x < x0; ++x) {
        const std::size_t i = Index(x, y);
        reaches_[i] = static_cast<std::uint16_t>(MeasureReach(x, y, colour, runs_[i]));
      }
      RefreshGroups(y, prefixStart_[static_cast<std::size_t>(y - y0)] / kGroup, x1 / kGroup,
                    colour);
    }
    // Above the bar, a span that meets the bar's columns can no longer reach
    // past the bar's top row. A column is left as soon as a pixel's span
    // falls short of the bar, since no span above can reach through it.
    // Each row's changed columns are gathered, and its groups refreshed once.
    int highest = y0;
    for (int x = prefixStart_[0]; x <= x1; ++x) {
      const int need = std::max(1, x0 - x + 1);
      for (int y = y0 - 1; y >= 0; --y) {
        const std::size_t i = Index(x, y);
        if (Pixels(y)[x] != colour || runs_[i] < need) break;
        if (y + reaches_[i] > y0) {
          reaches_[i] = static_cast<std::uint16_t>(y0 - y);
          if (y < highest) {
            for (int r = y; r < highest; ++r) {
              changedFirst_[static_cast<std::size_t>(r)] = width_;
              changedLast_[static_cast<std::size_t>(r)] = -1;
            }
            highest = y;
          }
          changedFirst_[static_cast<std::size_t>(y)] =
              std::min(changedFirst_[static_cast<std::size_t>(y)], x);
          changedLast_[static_cast<std::size_t>(y)] = x;
        }
      }
    }
    for (int y = highest; y < y0; ++y) {
      const int firstX = changedFirst_[static_cast<std::size_t>(y)];
      const int lastX = changedLast_[static_cast<std::size_t>(y)];
      if (firstX <= lastX) RefreshGroups(y, firstX / kGroup, lastX / kGroup, colour);
    }
  }

  EncodeJob& job_;
  std::uint8_t bg_;
  unsigned lastFill_;
  std::uint32_t stopArea_;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;  // the width padded to whole groups
  int groupsPerRow_ = 0;
  // A pixel's candidate: its run (of its own colour, to the quadrant's right
  // edge) and its reach (rows from it down that carry its colour over the
  // whole run). Both are 0 once the pixel is painted over.
  std::vector<std::uint16_t> runs_;
  std::vector<std::uint16_t> reaches_;
  std::array<bool, 256> covered_{};
  std::vector<int> prefixStart_;
  std::vector<int> changedFirst_;  // per row above a bar: its changed columns
  std::vector<int> changedLast_;
  std::vector<std::uint8_t*> rows_;  // the quadrant's rows on the surface
  detail::GroupTree tree_;
};

}  // namespace

void ScanQuadrants(EncodeJob& job) {
  const detail::Extent extent = detail::UsableExtent(job);
  if (extent.Empty()) return;
  const int width = extent.width;
  const int height = extent.height;
  const std::uint8_t bg =
      CountColours(job.surface, job.counts, 0, 0, static_cast<std::uint16_t>(width - 1),
                   static_cast<std::uint16_t>(height - 1));
  detail::WriteFillStyle(job, bg);
  detail::WriteBar(job, 0, 0, width - 1, height - 1);

  // The later quadrants share the column hw - 1 and the row hh - 1 with the
  // earlier ones; with a width or height of 1 that bound is 0, not -1.
  const int midX = std::max(width / 2 - 1, 0);
  const int midY = std::max(height / 2 - 1, 0);
  const auto largest = static_cast<std::size_t>((width - midX + kGroup - 1) / kGroup * kGroup) *
                       static_cast<std::size_t>(height - midY);
  QuadrantCover cover(job, width, height, bg, largest);
  cover.Cover(0, 0, midX, midY);
  cover.Cover(midX, 0, width - 1, midY);
  cover.Cover(0, midY, midX, height - 1);
  cover.Cover(midX, midY, width - 1, height - 1);
}

}  // namespace mosslet::encoders
