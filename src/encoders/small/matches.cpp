// Repeated rectangles of cells for the smallest-file encoder.
//
// An ordered dither repeats its 4 x 4 cells everywhere the picture's shade
// is the same, and a smooth picture keeps its shades along curved bands, so
// long runs of cells come again a few cells away, shifted along the band.
// The cells are visited row by row. From each one not yet put right, the
// largest rectangle of cells that matches, cell for cell, a rectangle whose
// cells are already right (drawn by the layers, or pasted before) is copied
// from there and pasted; where no rectangle puts right enough cells to pay
// for its copy, the cell is pasted alone from the first of its kind, whose
// copy all the cells of that kind share.

#include "encoders/small/matches.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace mosslet::encoders::detail {

namespace {

constexpr int kCell = 4;
// The recent cells of a kind tried as a rectangle's source, newest first:
// older ones seldom match further.
constexpr std::size_t kCandidates = 32;

/// The pixels of a block of at most sixteen, four bits each, row by row: a
/// key that two blocks of one size share only when they are the same.
std::uint64_t CellKey(const Picture& picture, int x0, int y0, int width, int height) {
  std::uint64_t key = 0;
  for (int y = y0; y < y0 + height; ++y)
    for (int x = x0; x < x0 + width; ++x) key = key << 4 | picture.At(x, y);
  return key;
}
// A rectangle costs a copy and a paste (22 characters), a lone cell's paste
// 10, so a rectangle must put right three cells.
constexpr int kCellsToPay = 3;
// A copy's largest clipboard, in pixels: the terminal keeps it in memory.
constexpr int kLargestClip = 65536;
// A rectangle's search gives up this many cell rows after its best height.
constexpr int kRowsPastBest = 8;
// A cell is pasted only where the layers would start this many rectangles in
// it (a pixel unlike its neighbours to the left and above): a cell of one
// colour in an area of it costs the layers nothing.
constexpr int kCornersToPaste = 2;

// Cells at the picture's right and bottom edges may be narrower or shorter
// than the rest; each of the four shapes a cell can have (whole, short,
// narrow, both) has kinds of its own. A cell's top-left part of a smaller
// shape has a kind of that shape too, so that an edge cell can take its
// pixels from any cell that begins with them.
constexpr int kShapes = 4;
constexpr int kShort = 1;   // shape bit: a cell of the last row, shorter than the rest
constexpr int kNarrow = 2;  // shape bit: a cell of the last column, narrower

struct Cells {
  int columns = 0;
  int rows = 0;
  std::array<int, kShapes> shapeWidth{};
  std::array<int, kShapes> shapeHeight{};
  std::vector<std::uint8_t> shape;  // of each cell
  // Per shape, the kind of each cell's top-left part of that shape; -1 where
  // the cell is smaller. Cells (or parts) of one kind hold the same pixels.
  std::array<std::vector<int>, kShapes> part;
  std::vector<std::uint8_t> worth;  // worth pasting
  std::vector<std::uint8_t> shapeOfKind;
  [[nodiscard]] int Kind(std::size_t cell) const { return part[shape[cell]][cell]; }
  [[nodiscard]] int Kinds() const { return static_cast<int>(shapeOfKind.size()); }
};

Cells SortCells(const Picture& picture, int width, int height) {
  Cells cells;
  cells.columns = (width + kCell - 1) / kCell;
  cells.rows = (height + kCell - 1) / kCell;
  const int lastWidth = width - (cells.columns - 1) * kCell;
  const int lastHeight = height - (cells.rows - 1) * kCell;
  for (int s = 0; s < kShapes; ++s) {
    cells.shapeWidth[static_cast<std::size_t>(s)] = (s & kNarrow) != 0 ? lastWidth : kCell;
    cells.shapeHeight[static_cast<std::size_t>(s)] = (s & kShort) != 0 ? lastHeight : kCell;
  }
  const auto count = static_cast<std::size_t>(cells.columns) * static_cast<std::size_t>(cells.rows);
  cells.shape.resize(count);
  cells.worth.resize(count);
  for (std::vector<int>& part : cells.part) part.assign(count, -1);
  std::array<std::unordered_map<std::uint64_t, int>, kShapes> kinds;
  kinds[0].reserve(count);
  for (int row = 0; row < cells.rows; ++row) {
    for (int column = 0; column < cells.columns; ++column) {
      const int x0 = column * kCell;
      const int y0 = row * kCell;
      const int cellWidth = std::min(kCell, width - x0);
      const int cellHeight = std::min(kCell, height - y0);
      const auto at = static_cast<std::size_t>(row * cells.columns + column);
      cells.shape[at] = static_cast<std::uint8_t>((cellWidth < kCell ? kNarrow : 0) |
                                                  (cellHeight < kCell ? kShort : 0));
      int corners = 0;
      for (int y = y0; y < y0 + cellHeight; ++y) {
        for (int x = x0; x < x0 + cellWidth; ++x) {
          const std::uint8_t pixel = picture.At(x, y);
          if ((x == 0 || picture.At(x - 1, y) != pixel) &&
              (y == 0 || picture.At(x, y - 1) != pixel)) {
            ++corners;
          }
        }
      }
      cells.worth[at] = corners >= kCornersToPaste ? 1 : 0;
      for (std::size_t s = 0; s < kShapes; ++s) {
        const int partWidth = cells.shapeWidth[s];
        const int partHeight = cells.shapeHeight[s];
        // A shape the picture's edges do not make, or larger than the cell.
        if (((s & kNarrow) != 0 && lastWidth == kCell) ||
            ((s & kShort) != 0 && lastHeight == kCell) || partWidth > cellWidth ||
            partHeight > cellHeight) {
          continue;
        }
        const auto [where, added] =
            kinds[s].try_emplace(CellKey(picture, x0, y0, partWidth, partHeight),
                                 static_cast<int>(cells.shapeOfKind.size()));
        if (added) cells.shapeOfKind.push_back(static_cast<std::uint8_t>(s));
        cells.part[s][at] = where->second;
      }
    }
  }
  return cells;
}

/// A rectangle of cells with its top-left at a cell, and the cells it puts
/// right that were still to do.
struct Match {
  int gain = 0;
  int width = 0;
  int height = 0;
  int source = -1;
};

class Planner {
 public:
  explicit Planner(const Cells& cells)
      : cells_(cells),
        done_(cells.shape.size(), 0),
        recent_(static_cast<std::size_t>(cells.Kinds())),
        painted_(static_cast<std::size_t>(cells.Kinds()), -1),
        lone_(static_cast<std::size_t>(cells.Kinds())) {}

  struct Rectangle {
    int source;
    int target;
    int width;
    int height;
  };

  void Run() {
    const int count = cells_.columns * cells_.rows;
    for (int cell = 0; cell < count; ++cell) {
      if (done_[Index(cell)] != 0) continue;
      const int kind = cells_.Kind(Index(cell));
      if (cells_.worth[Index(cell)] == 0) {
        KeepDrawn(cell);
        continue;
      }
      const Match match = BestMatch(cell);
      if (match.gain >= kCellsToPay) {
        Take(cell, match);
      } else if (painted_[Index(kind)] >= 0) {
        done_[Index(cell)] = 1;
        responsible_.push_back(cell);
        lone_[Index(kind)].push_back(cell);
        NowRight(cell);
      } else {
        KeepDrawn(cell);
      }
    }
  }

  [[nodiscard]] const std::vector<Rectangle>& Rectangles() const { return rectangles_; }
  /// Per kind: the cells pasted alone, from painted(kind).
  [[nodiscard]] const std::vector<std::vector<int>>& Lone() const { return lone_; }
  [[nodiscard]] int Painted(std::size_t kind) const { return painted_[kind]; }
  /// Every cell a paste puts right.
  [[nodiscard]] const std::vector<int>& Pasted() const { return responsible_; }

 private:
  static std::size_t Index(int value) { return static_cast<std::size_t>(value); }

  // A cell the layers draw: right before any copy.
  void KeepDrawn(int cell) {
    done_[Index(cell)] = 1;
    for (const std::vector<int>& part : cells_.part) {
      const int kind = part[Index(cell)];
      if (kind >= 0 && painted_[Index(kind)] < 0) painted_[Index(kind)] = cell;
    }
    NowRight(cell);
  }

  // A cell right from now on: a source for the kinds of all its parts.
  void NowRight(int cell) {
    for (const std::vector<int>& part : cells_.part) {
      const int kind = part[Index(cell)];
      if (kind >= 0) recent_[Index(kind)].push_back(cell);
    }
  }

  // Cells still to do that pasting pays for, in row `row` from `column`.
  [[nodiscard]] int Gain(int row, int column, int width) const {
    int gain = 0;
    for (int i = row * cells_.columns + column, end = i + width; i < end; ++i) {
      gain += done_[Index(i)] == 0 && cells_.worth[Index(i)] != 0 ? 1 : 0;
    }
    return gain;
  }

  [[nodiscard]] Match BestMatch(int cell) const {
    const int columns = cells_.columns;
    const int column = cell % columns;
    const int row = cell / columns;
    const std::vector<int>& recent = recent_[Index(cells_.Kind(Index(cell)))];
    Match best;
    const std::size_t first = recent.size() > kCandidates ? recent.size() - kCandidates : 0;
    for (std::size_t k = recent.size(); k-- > first;) {
      const int source = recent[k];
      const int sourceColumn = source % columns;
      const int sourceRow = source / columns;
      // A cell of the target matches when the source's cell is of its kind
      // and right by the time of the copy: done, or one the layers draw
      // (not worth pasting; taking it as a source keeps it so).
      const auto fits = [&](int dx, int dy) {
        const int tx = column + dx;
        const int sx = sourceColumn + dx;
        const int ty = row + dy;
        const int sy = sourceRow + dy;
        if (tx >= columns || sx >= columns || ty >= cells_.rows || sy >= cells_.rows) return false;
        const auto target = Index(ty * columns + tx);
        const auto from = Index(sy * columns + sx);
        return cells_.part[cells_.shape[target]][from] == cells_.Kind(target) &&
               (done_[from] != 0 || cells_.worth[from] == 0);
      };
      constexpr int kCellPixels = kCell * kCell;
      int width = 0;
      while (width * kCellPixels < kLargestClip && fits(width, 0)) ++width;
      if (width == 0) continue;
      int gain = Gain(row, column, width);
      Match here{gain, width, 1, source};
      for (int height = 2; (height - here.height) <= kRowsPastBest; ++height) {
        int rowWidth = 0;
        while (rowWidth < width && fits(rowWidth, height - 1)) ++rowWidth;
        if (rowWidth == 0) break;
        if (rowWidth < width) {
          width = rowWidth;
          gain = 0;
          for (int r = 0; r < height - 1; ++r) gain += Gain(row + r, column, width);
        }
        if (height * width * kCellPixels > kLargestClip) break;
        gain += Gain(row + height - 1, column, width);
        if (gain > here.gain) here = {gain, width, height, source};
      }
      if (here.gain > best.gain) best = here;
    }
    return best;
  }

  void Take(int cell, const Match& match) {
    const int columns = cells_.columns;
    // The source's cells the layers draw stay drawn by them; then the target's
    // cells still to do are this paste's.
    for (int dy = 0; dy < match.height; ++dy) {
      for (int dx = 0; dx < match.width; ++dx) {
        const int from = match.source + dy * columns + dx;
        if (done_[Index(from)] == 0) KeepDrawn(from);
      }
    }
    for (int dy = 0; dy < match.height; ++dy) {
      for (int dx = 0; dx < match.width; ++dx) {
        const int target = cell + dy * columns + dx;
        if (done_[Index(target)] != 0) continue;
        done_[Index(target)] = 1;
        responsible_.push_back(target);
        NowRight(target);
      }
    }
    rectangles_.push_back({match.source, cell, match.width, match.height});
  }

  const Cells& cells_;
  std::vector<std::uint8_t> done_;        // right by the time the cursor passes
  std::vector<std::vector<int>> recent_;  // per kind, cells right, oldest first
  std::vector<int> painted_;              // per kind, a cell the layers draw, or -1
  std::vector<std::vector<int>> lone_;    // per kind, cells pasted alone
  std::vector<int> responsible_;          // cells some paste puts right
  std::vector<Rectangle> rectangles_;
};

}  // namespace

std::vector<Step> PlanMatches(const Picture& picture, int screenRight, int screenBottom,
                              Picture& working) {
  working = picture;
  std::vector<Step> steps;
  const int width = std::min(picture.width, screenRight + 1);
  const int height = std::min(picture.height, screenBottom + 1);
  if (width <= 0 || height <= 0) return steps;
  const Cells cells = SortCells(picture, width, height);
  Planner planner(cells);
  planner.Run();

  const int columns = cells.columns;
  const auto corner = [&](int cell) {
    return std::pair{cell % columns * kCell, cell / columns * kCell};
  };
  // A copy of `across` x `down` pixels from the cell's corner.
  const auto copy = [&](int cell, int across, int down) {
    const auto [x, y] = corner(cell);
    steps.push_back({Step::Kind::kCopy, 0, static_cast<std::int16_t>(x),
                     static_cast<std::int16_t>(y), static_cast<std::int16_t>(x + across - 1),
                     static_cast<std::int16_t>(y + down - 1)});
  };
  const auto paste = [&](int cell) {
    const auto [x, y] = corner(cell);
    const auto x0 = static_cast<std::int16_t>(x);
    const auto y0 = static_cast<std::int16_t>(y);
    steps.push_back({Step::Kind::kPaste, 0, x0, y0, x0, y0});
  };
  // The lone cells first: their sources are drawn by the layers, and the
  // rectangles may copy them.
  for (std::size_t kind = 0; kind < planner.Lone().size(); ++kind) {
    const std::vector<int>& lone = planner.Lone()[kind];
    if (lone.empty()) continue;
    const std::size_t shape = cells.shapeOfKind[kind];
    copy(planner.Painted(kind), cells.shapeWidth[shape], cells.shapeHeight[shape]);
    for (const int cell : lone) paste(cell);
  }
  // A rectangle's copy is as large as its target, which may end at an edge.
  for (const Planner::Rectangle& rectangle : planner.Rectangles()) {
    const auto [x, y] = corner(rectangle.target);
    copy(rectangle.source, std::min(rectangle.width * kCell, width - x),
         std::min(rectangle.height * kCell, height - y));
    paste(rectangle.target);
  }
  const auto stride = static_cast<std::size_t>(picture.width);
  for (const int cell : planner.Pasted()) {
    const auto [x, y] = corner(cell);
    const int across = std::min(kCell, width - x);
    for (int dy = 0; dy < kCell && y + dy < height; ++dy) {
      std::uint8_t* line = working.pixels.data() + static_cast<std::size_t>(y + dy) * stride +
                           static_cast<std::size_t>(x);
      std::fill(line, line + across, kPasted);
    }
  }
  return steps;
}

std::size_t RepeatedCellPixels(const Picture& picture, int screenRight, int screenBottom) {
  const int columns = std::min(picture.width, screenRight + 1) / kCell;
  const int rows = std::min(picture.height, screenBottom + 1) / kCell;
  std::unordered_map<std::uint64_t, int> seen;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      ++seen[CellKey(picture, column * kCell, row * kCell, kCell, kCell)];
    }
  }
  std::size_t repeated = 0;
  for (const auto& [key, count] : seen) {
    if (count > 1) repeated += static_cast<std::size_t>(count) * kCell * kCell;
  }
  return repeated;
}

}  // namespace mosslet::encoders::detail
