#pragma once
// Internal: one bit per pixel of a picture, in rows of 64-bit words, for the
// smallest-file encoder's layers: which pixels a layer must paint and which
// it may.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mosslet::encoders::detail {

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

}  // namespace mosslet::encoders::detail
