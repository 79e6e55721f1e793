#pragma once
// Internal: where the SaveObject puts a packed command text, as one rule that
// the writer follows and that the layout meter follows to count, without
// writing them, the bytes texts will take. Anything that weighs texts before
// it writes them (the smallest-file encoder) must agree with the writer byte
// for byte.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mosslet::rip::detail {

/// Where a packed text goes on a line of `lineLength` characters (above 0)
/// that holds `column` characters.
enum class PackedPlace : std::uint8_t {
  kOnOpenLine,    ///< after what the line holds
  kOnNewLine,     ///< no line is open: a new one, behind a "!"
  kAfterLineEnd,  ///< the open line ends (CR LF), then a new one behind a "!"
};

constexpr PackedPlace PlacePacked(int column, int length, int lineLength) {
  if (column == 0) return PackedPlace::kOnNewLine;
  if (column + length <= lineLength) return PackedPlace::kOnOpenLine;
  return PackedPlace::kAfterLineEnd;
}

/// Where the writer stands: its line length (0 is the single-line mode) and
/// the characters already on the open line (0 when none is open).
struct LineState {
  int lineLength = 72;
  int column = 0;
};

class LayoutMeter {
 public:
  explicit LayoutMeter(LineState start) : lineLength_(start.lineLength), column_(start.column) {}

  /// Counts one packed command text made of letters and digits only (no "!",
  /// "\" or "|" after its first character), as the writer would lay it out.
  void Add(std::string_view text) {
    const auto length = static_cast<int>(text.size());
    if (lineLength_ == 0) {
      if (column_ == 0) {
        column_ = 1;
        ++bytes_;
      }
      bytes_ += static_cast<std::size_t>(length);
      return;
    }
    switch (PlacePacked(column_, length, lineLength_)) {
      case PackedPlace::kOnOpenLine:
        column_ += length;
        bytes_ += static_cast<std::size_t>(length);
        return;
      case PackedPlace::kAfterLineEnd:
        bytes_ += 2;  // CR LF
        column_ = 0;
        break;
      case PackedPlace::kOnNewLine:
        break;
    }
    Place(length + 1);
  }

  [[nodiscard]] std::size_t Bytes() const { return bytes_; }
  [[nodiscard]] LineState State() const { return {lineLength_, column_}; }

 private:
  // A text of n characters, "!" included, put on a line that holds nothing.
  void Place(int n) {
    if (n <= lineLength_) {
      column_ = n;
      bytes_ += static_cast<std::size_t>(n);
      return;
    }
    // Longer than a line: each line takes lineLength - 1 characters and a
    // closing "\" before its CR LF; the first character never breaks.
    for (int i = 0; i < n; ++i) {
      if (column_ + 2 > lineLength_) {
        bytes_ += 3;
        column_ = 0;
      }
      ++column_;
      ++bytes_;
    }
  }

  int lineLength_;
  int column_;
  std::size_t bytes_ = 0;
};

}  // namespace mosslet::rip::detail
