// Fill patterns, bars and flood fill.

#include "terminal/fills.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace mosslet::terminal {

namespace {

/// Rows of the standard fill patterns 2..11 as the terminal shows them; bit 7
/// is the column x mod 8 = 0, row y mod 8 of the screen.
constexpr std::uint8_t kStandardPatterns[10][8] = {
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // 2 lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // 3 light slashes
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // 4 heavy slashes
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // 5 heavy backslashes
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // 6 light backslashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // 7 hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // 8 cross-hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // 9 interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // 10 wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // 11 close dots
};

/// The fill style's pattern row for screen row y, bit 7 at the column
/// x mod 8 = 0: the empty pattern's rows are 0x00, the solid one's 0xFF.
unsigned PatternRow(const FillStyle& fill, int y) {
  if (fill.pattern == FillStyle::kEmptyPattern) return 0x00;
  if (fill.pattern == FillStyle::kSolidPattern) return 0xFF;
  return fill.pattern == FillStyle::kUserPattern ? fill.user[y & 7]
                                                 : kStandardPatterns[fill.pattern - 2][y & 7];
}

/// The colours the fill style paints along screen row y, twice over: byte k
/// is the colour of every column x with x mod 8 = k mod 8. Patterns are
/// anchored to the screen and opaque: 0-bits paint colour 0.
std::array<std::uint8_t, 16> PatternColours(const FillStyle& fill, int y) {
  const unsigned bits = PatternRow(fill, y);
  std::array<std::uint8_t, 16> colours{};
  for (std::size_t k = 0; k < colours.size(); ++k)
    colours[k] = ((bits >> (7 - (k & 7))) & 1) != 0 ? fill.colour : 0;
  return colours;
}

/// Paints screen columns left..right of `row`, screen row y, with the fill
/// style: eight columns at a time.
void PaintSpan(std::uint8_t* row, int left, int right, const FillStyle& fill, int y) {
  const std::array<std::uint8_t, 16> colours = PatternColours(fill, y);
  int x = left;
  for (; x + 8 <= right + 1; x += 8) std::memcpy(row + x, colours.data() + (x & 7), 8);
  for (; x <= right; ++x) row[x] = colours[static_cast<std::size_t>(x & 7)];
}

}  // namespace

void Scene::FillSpanInView(int y, int xa, int xb) {
  if (xa > xb) std::swap(xa, xb);
  const Viewport& view = state.viewport;
  const int sy = y + view.y0;
  if (sy < view.y0 || sy > view.y1) return;
  const int left = std::max(xa + view.x0, view.x0);
  const int right = std::min(xb + view.x0, view.x1);
  if (left > right) return;
  PaintSpan(surface.Row(sy), left, right, state.fill, sy);
}

void Scene::FillRectInView(int x0, int y0, int x1, int y1) {
  if (y0 > y1) std::swap(y0, y1);
  for (int y = y0; y <= y1; ++y) FillSpanInView(y, x0, x1);
}

/// Flood fill as the terminal does it, span by span from the seed (viewport
/// coordinates). A span runs from its seed along the row over pixels not
/// painted yet, up to the border colour (or a solid fill's own colour, but 0)
/// or the viewport's edge. The rows above and below are entered only at
/// pixels not painted yet that are neither the border colour nor, on a row
/// where the pattern paints something other than colour 0, already the colour
/// the fill would paint there: so pixels of the fill colour stop a solid fill
/// as the border does, and a pattern fill does not go up a channel where its
/// pattern paints colour 0 over colour 0. A fill in colour 0 never turns
/// back: it goes on only the way it came from its seed's row, and leaves the
/// pockets it would have to turn into. A lone pixel at the viewport's left
/// or right edge is not entered from the row beside it either, unless that
/// row's span is the same lone pixel at the right edge. A seed on the border
/// colour fills nothing.
namespace {

/// Eight pixels at a time: the flood fill tests a row's bytes as 64-bit
/// words, and a word's test has bit 7 of each byte set where it holds.
using Word = std::uint64_t;
constexpr Word kHighBits = 0x8080808080808080U;
constexpr Word kLowBits = 0x7F7F7F7F7F7F7F7FU;
constexpr Word kEveryByte = 0x0101010101010101U;

Word Load(const std::uint8_t* bytes) {
  Word word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

/// Bit 7 of each byte that is 0 (exact: no carry runs between bytes).
constexpr Word ZeroBytes(Word word) { return ~(((word & kLowBits) + kLowBits) | word | kLowBits); }

/// The first and last byte (in memory order) whose bit 7 is set in `test`,
/// not 0.
int FirstByte(Word test) {
  if constexpr (std::endian::native == std::endian::little) return std::countr_zero(test) / 8;
  return std::countl_zero(test) / 8;
}
int LastByte(Word test) {
  if constexpr (std::endian::native == std::endian::little) return 7 - std::countl_zero(test) / 8;
  return 7 - std::countr_zero(test) / 8;
}

/// The first column from `from` up to `to` where `holds` does, or to + 1;
/// `word(i)` tests columns i..i+7 at once.
template <class WordTest, class Test>
int FindForward(int from, int to, const WordTest& word, const Test& holds) {
  int i = from;
  for (; i + 8 <= to + 1; i += 8) {
    if (const Word test = word(i); test != 0) return i + FirstByte(test);
  }
  for (; i <= to; ++i) {
    if (holds(i)) return i;
  }
  return to + 1;
}

/// The last column from `from` down to `to` where `holds` does, or to - 1.
template <class WordTest, class Test>
int FindBackward(int from, int to, const WordTest& word, const Test& holds) {
  int i = from;
  for (; i - 7 >= to; i -= 8) {
    if (const Word test = word(i - 7); test != 0) return i - 7 + LastByte(test);
  }
  for (; i >= to; --i) {
    if (holds(i)) return i;
  }
  return to - 1;
}

/// The first column from `from` up to `to` whose byte is `value`, or to + 1.
int FindByte(const std::uint8_t* bytes, int from, int to, std::uint8_t value) {
  if (from > to) return to + 1;
  const void* found = std::memchr(bytes + from, value, static_cast<std::size_t>(to - from + 1));
  return found == nullptr ? to + 1
                          : static_cast<int>(static_cast<const std::uint8_t*>(found) - bytes);
}

}  // namespace

/// Flood fill as the terminal does it, span by span from the seed (viewport
/// coordinates). A span runs from its seed along the row over pixels not
/// painted yet, up to the border colour (or a solid fill's own colour, but 0)
/// or the viewport's edge. The rows above and below are entered only at
/// pixels not painted yet that are neither the border colour nor, on a row
/// where the pattern paints something other than colour 0, already the colour
/// the fill would paint there: so pixels of the fill colour stop a solid fill
/// as the border does, and a pattern fill does not go up a channel where its
/// pattern paints colour 0 over colour 0. A fill in colour 0 never turns
/// back: it goes on only the way it came from its seed's row, and leaves the
/// pockets it would have to turn into. A lone pixel at the viewport's left
/// or right edge is not entered from the row beside it either, unless that
/// row's span is the same lone pixel at the right edge. A seed on the border
/// colour fills nothing.
///
/// The work goes row by row on the surface's memory, eight pixels at a time,
/// and the marks of what is painted are kept in the scene between fills and
/// cleared after each, so that a fill costs what it paints.
void FloodFill(Scene& scene, int seedX, int seedY, unsigned border) {
  const Viewport& view = scene.state.viewport;
  const int width = view.x1 - view.x0 + 1;
  const int height = view.y1 - view.y0 + 1;
  if (seedX < 0 || seedY < 0 || seedX >= width || seedY >= height) return;
  scene.surface.RequireOpen();
  // The viewport lies on the screen: its rows are the surface's memory.
  const auto pixels = [&](int y) { return scene.surface.Row(y + view.y0) + view.x0; };
  if (pixels(seedY)[seedX] == border) return;
  const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (scene.fillMarks.size() < cells) scene.fillMarks.resize(cells, 0);
  const auto marks = [&](int y) {
    return scene.fillMarks.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  };
  const FillStyle& fill = scene.state.fill;
  const auto borderByte = static_cast<std::uint8_t>(border);
  const Word borderWord = kEveryByte * borderByte;
  // A solid fill's spans stop at its own colour too, but colour 0's.
  const bool stopsAtOwn = fill.pattern == FillStyle::kSolidPattern && fill.colour != 0;
  const Word ownWord = kEveryByte * fill.colour;
  int firstRow = seedY;
  int lastRow = seedY;
  struct Seed {
    int x;
    int y;
    int down;  ///< the way the fill came: 1 down, -1 up, 0 from the seed
  };
  std::vector<Seed> todo{{seedX, seedY, 0}};
  while (!todo.empty()) {
    const auto [x, y, down] = todo.back();
    todo.pop_back();
    std::uint8_t* painted = marks(y);
    // A seed painted since it was found belongs to a span already done.
    if (painted[x] != 0) continue;
    std::uint8_t* here = pixels(y);
    // Where a span stops: a pixel painted, of the border colour, or of a
    // solid fill's own colour.
    const auto stops = [&](int i) {
      return painted[i] != 0 || here[i] == borderByte || (stopsAtOwn && here[i] == fill.colour);
    };
    const auto stopsWord = [&](int i) {
      const Word p = Load(here + i);
      Word test = (~ZeroBytes(Load(painted + i)) & kHighBits) | ZeroBytes(p ^ borderWord);
      if (stopsAtOwn) test |= ZeroBytes(p ^ ownWord);
      return test;
    };
    const int left = FindBackward(x - 1, 0, stopsWord, stops) + 1;
    const int right = FindForward(x + 1, width - 1, stopsWord, stops) - 1;
    PaintSpan(scene.surface.Row(y + view.y0), left + view.x0, right + view.x0, fill, y + view.y0);
    std::memset(painted + left, 1, static_cast<std::size_t>(right - left + 1));
    firstRow = std::min(firstRow, y);
    lastRow = std::max(lastRow, y);
    for (const int way : {-1, 1}) {
      const int row = y + way;
      if (row < 0 || row >= height) continue;
      // A fill in colour 0 never turns back.
      if (way == -down && fill.colour == 0) continue;
      const std::uint8_t* next = pixels(row);
      const std::uint8_t* nextPainted = marks(row);
      // The colours the fill paints along that row; where they are all
      // colour 0, what it has painted there cannot be told from what it has
      // not.
      const std::array<std::uint8_t, 16> colours = PatternColours(fill, row + view.y0);
      const auto phase = [&](int i) { return static_cast<std::size_t>((i + view.x0) & 7); };
      const bool blind = PatternRow(fill, row + view.y0) == 0 || fill.colour == 0;
      // Whether the fill goes on from this span into column i of that row.
      const auto enters = [&](int i) {
        return nextPainted[i] == 0 && next[i] != borderByte &&
               (blind || next[i] != colours[phase(i)]);
      };
      const auto entersWord = [&](int i) {
        const Word p = Load(next + i);
        Word test = ZeroBytes(Load(nextPainted + i)) & ~ZeroBytes(p ^ borderWord);
        if (!blind) test &= ~ZeroBytes(p ^ Load(colours.data() + phase(i)));
        return test;
      };
      const auto staysWord = [&](int i) { return ~entersWord(i) & kHighBits; };
      const auto stays = [&](int i) { return !enters(i); };
      // Runs never cross what the fill has painted: the stretches between
      // are found first, a library search at a time.
      for (int at = left; at <= right;) {
        at = FindByte(nextPainted, at, right, 0);
        const int stretchEnd = FindByte(nextPainted, at, right, 1) - 1;
        while (at <= stretchEnd) {
          const int start = FindForward(at, stretchEnd, entersWord, enters);
          if (start > stretchEnd) break;
          const int end = FindForward(start + 1, stretchEnd, staysWord, stays) - 1;
          at = end + 1;
          // How far the run goes beyond this span decides whether it is lone.
          const bool lone = start == end && (start == 0 || !enters(start - 1)) &&
                            (end == width - 1 || !enters(end + 1));
          if (lone && start == 0) continue;
          if (lone && start == width - 1 && left != right) continue;
          todo.push_back({start, row, way});
        }
        at = stretchEnd + 1;
      }
    }
  }
  for (int y = firstRow; y <= lastRow; ++y)
    std::memset(marks(y), 0, static_cast<std::size_t>(width));
}

}  // namespace mosslet::terminal
