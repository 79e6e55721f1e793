// The byte-budget encoder: plans its own cover of bars, weighs it exactly,
// and keeps the best-scoring file that fits.

#include "encoders/budget/budget_encoder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <span>
#include <tuple>

#include "classic_readers/video_palette.h"
#include "encoders/budget/fills.h"
#include "encoders/budget/measure.h"
#include "encoders/budget/palette.h"
#include "encoders/budget/partition.h"
#include "encoders/encoder_output.h"
#include "encoders/palette_capture.h"
#include "encoders/small/smallest.h"
#include "mosslet/rip/command_encoder.h"
#include "mosslet/rip/meganum.h"

namespace mosslet::encoders {

namespace {

using budget::Linear;

// The fills a part of the picture may be laid in, to cut it further over
// that: each costs the cut a pass.
constexpr std::size_t kGrounds = 16;

// The error tables hold at most this many sums (4 bytes each).
constexpr std::size_t kTableSums = std::size_t{16} << 20;

/// Keeps every text it is handed.
class TextList final : public CommandSink {
 public:
  void WriteText(std::string_view text) override { texts.emplace_back(text); }
  std::vector<std::string> texts;
};

/// Where the picture lands on the screen: picture columns [x0, x1) and rows
/// [y0, y1) show, the picture's (0, 0) at screen (xOffset, yOffset).
struct Window {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  [[nodiscard]] int Width() const { return x1 - x0; }
  [[nodiscard]] int Height() const { return y1 - y0; }
};

Window VisibleWindow(const EncodeJob& job, const detail::Extent& extent) {
  const auto clamp = [](int v, int limit) { return std::clamp(v, 0, limit); };
  Window w;
  w.x0 = clamp(-job.xOffset, extent.width);
  w.x1 = clamp(job.surface.Width() - job.xOffset, extent.width);
  w.y0 = clamp(-job.yOffset, extent.height);
  w.y1 = clamp(job.surface.Height() - job.yOffset, extent.height);
  if (w.x1 < w.x0) w.x1 = w.x0;
  if (w.y1 < w.y0) w.y1 = w.y0;
  return w;
}

budget::Rgb RgbOfSixBits(const platform::PaletteTriple& c) {
  return {modern::detail::ComponentFromSixBits(c.red),
          modern::detail::ComponentFromSixBits(c.green),
          modern::detail::ComponentFromSixBits(c.blue)};
}

std::array<std::uint8_t, 16> SurfaceEgaValues(const platform::GraphicsSurface& surface) {
  rip::RipPalette palette{};
  CapturePalette(surface, palette);
  std::array<std::uint8_t, 16> values{};
  for (std::size_t i = 0; i < 16; ++i) values[i] = static_cast<std::uint8_t>(palette.entries[i]);
  return values;
}

std::array<Linear, 16> LinearPalette(const std::array<std::uint8_t, 16>& ega) {
  std::array<Linear, 16> colours{};
  for (std::size_t i = 0; i < 16; ++i) colours[i] = budget::EgaLinear(ega[i]);
  return colours;
}

std::vector<budget::Rgb> SourcePixels(const BudgetJob& request, const Window& window) {
  const EncodeJob& job = request.job;
  std::vector<budget::Rgb> pixels;
  pixels.reserve(static_cast<std::size_t>(window.Width()) *
                 static_cast<std::size_t>(window.Height()));
  const std::size_t rgbBytes = std::size_t{3} * job.width * job.height;
  if (request.sourceRgb.size() == rgbBytes && rgbBytes > 0) {
    for (int y = window.y0; y < window.y1; ++y) {
      for (int x = window.x0; x < window.x1; ++x) {
        const std::uint8_t* p =
            request.sourceRgb.data() +
            3 * (static_cast<std::size_t>(y) * job.width + static_cast<std::size_t>(x));
        pixels.push_back({p[0], p[1], p[2]});
      }
    }
    return pixels;
  }
  std::array<budget::Rgb, 16> registers{};
  for (std::uint16_t i = 0; i < 16; ++i) {
    registers[i] = RgbOfSixBits(imaging::ReadPaletteEntry(job.surface, i));
  }
  for (int y = window.y0; y < window.y1; ++y) {
    const std::uint8_t* row = job.surface.Row(y);
    for (int x = window.x0; x < window.x1; ++x) pixels.push_back(registers[row[x] & 15u]);
  }
  return pixels;
}

std::string PaletteText(const std::array<std::uint8_t, 16>& ega) {
  rip::RipPalette palette{};
  palette.count = 16;
  for (std::size_t i = 0; i < 16; ++i) palette.entries[i] = static_cast<std::int8_t>(ega[i]);
  rip::CommandText text;
  rip::EncodeSetPalette(palette, text);
  return {text.c_str(), text.size()};
}

void AppendTwo(std::string& text, int value) {
  char digits[8];
  text.append(digits, rip::FormatMegaNum2To(digits, value));
}

std::string FillText(const budget::FillStyle& style) {
  std::string text;
  if (style.solid) {
    text = "|S01";
  } else {
    text = "|s";
    for (const std::uint8_t row : style.rows) AppendTwo(text, row);
  }
  AppendTwo(text, style.colour);
  return text;
}

std::size_t Measure(const BudgetJob& request, const std::vector<std::string>& texts) {
  rip::detail::LayoutMeter meter(request.line);
  for (const std::string& text : texts) meter.Add(text);
  for (int i = 0; i < 3; ++i) meter.Add("|#");
  return request.bytesBefore + meter.Bytes();
}

/// The bars in the order they are written: a fill at a time, each bar after
/// the one it lies on, the fill with the most bars free to go first (a fill
/// that others lie on before the rest); bars of one fill that make a
/// rectangle together joined: a bar may paint over cells that a later fill
/// repaints, so also across such cells.
std::vector<budget::Bar> Layered(std::vector<budget::Bar> bars, int columns, int rows) {
  // Gaps longer than this are not looked into: few are all repainted.
  constexpr int kLongestGap = 64;
  const std::size_t count = bars.size();
  // Bars free to go, by fill, and those that lie on each bar.
  std::vector<std::vector<std::size_t>> free(budget::kFills);
  std::vector<std::vector<std::size_t>> lying(count);
  std::vector<bool> bearing(budget::kFills, false);
  for (std::size_t i = 0; i < count; ++i) {
    const budget::Bar& bar = bars[i];
    if (bar.under < 0) {
      free[static_cast<std::size_t>(bar.fill)].push_back(i);
    } else {
      lying[static_cast<std::size_t>(bar.under)].push_back(i);
      bearing[static_cast<std::size_t>(bars[static_cast<std::size_t>(bar.under)].fill)] = true;
    }
  }
  // The turn each bar is written in.
  std::vector<int> turn(count, -1);
  for (int turns = 0;; ++turns) {
    std::size_t next = free.size();
    for (std::size_t f = 0; f < free.size(); ++f) {
      if (free[f].empty()) continue;
      if (next == free.size() || bearing[f] > bearing[next] ||
          (bearing[f] == bearing[next] && free[f].size() > free[next].size()))
        next = f;
    }
    if (next == free.size()) break;
    const std::vector<std::size_t> going = std::move(free[next]);
    free[next].clear();
    for (const std::size_t i : going) turn[i] = turns;
    for (const std::size_t i : going)
      for (const std::size_t j : lying[i])
        free[static_cast<std::size_t>(bars[j].fill)].push_back(j);
  }
  for (std::size_t i = 0; i < count; ++i) bars[i].under = turn[i];  // from here, the turn
  // The turn each cell is last painted in; -1 for the ground's cells, which
  // nothing repaints.
  std::vector<int> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), -1);
  const auto cellAt = [&](int x, int y) -> int& {
    return cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(x)];
  };
  for (const budget::Bar& bar : bars) {
    for (int y = bar.y0; y < bar.y1; ++y)
      for (int x = bar.x0; x < bar.x1; ++x) cellAt(x, y) = std::max(cellAt(x, y), bar.under);
  }
  const auto repainted = [&](int x0, int y0, int x1, int y1, int below) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (cellAt(x, y) <= below) return false;
    return true;
  };
  const auto join = [&](bool upright) {
    std::sort(bars.begin(), bars.end(), [&](const budget::Bar& a, const budget::Bar& b) {
      return upright ? std::tie(a.under, a.x0, a.x1, a.y0) < std::tie(b.under, b.x0, b.x1, b.y0)
                     : std::tie(a.under, a.y0, a.y1, a.x0) < std::tie(b.under, b.y0, b.y1, b.x0);
    });
    std::vector<budget::Bar> joined;
    for (const budget::Bar& bar : bars) {
      if (!joined.empty()) {
        budget::Bar& last = joined.back();
        if (upright && last.under == bar.under && last.x0 == bar.x0 && last.x1 == bar.x1 &&
            bar.y0 - last.y1 <= kLongestGap &&
            repainted(bar.x0, last.y1, bar.x1, bar.y0, bar.under)) {
          last.y1 = bar.y1;
          continue;
        }
        if (!upright && last.under == bar.under && last.y0 == bar.y0 && last.y1 == bar.y1 &&
            bar.x0 - last.x1 <= kLongestGap &&
            repainted(last.x1, bar.y0, bar.x0, bar.y1, bar.under)) {
          last.x1 = bar.x1;
          continue;
        }
      }
      joined.push_back(bar);
    }
    bars.swap(joined);
  };
  join(true);
  join(false);
  join(true);
  return bars;
}

/// The file that the rectangles make, and the picture it shows: the ground,
/// a bar over the whole picture, then the rectangles a fill at a time.
/// Without `render` the picture is left empty: only the texts are made.
BudgetFile BarFile(const BudgetJob& request, const Window& window,
                   const std::array<std::uint8_t, 16>& ega, bool loadPalette, int cell, int ground,
                   const std::vector<budget::Bar>& leaves, bool render) {
  const EncodeJob& job = request.job;
  BudgetFile file;
  file.left = window.x0 + job.xOffset;
  file.top = window.y0 + job.yOffset;
  file.width = window.Width();
  file.height = window.Height();
  file.ega = ega;
  if (render) {
    file.shown.assign(static_cast<std::size_t>(file.width) * static_cast<std::size_t>(file.height),
                      0);
  }
  if (loadPalette) file.texts.push_back(PaletteText(ega));
  const int columns = (file.width + cell - 1) / cell;
  const int rows = (file.height + cell - 1) / cell;
  std::vector<budget::Bar> order{budget::Bar{0, 0, columns, rows, ground}};
  for (const budget::Bar& bar : Layered(leaves, columns, rows)) order.push_back(bar);
  int fill = -1;
  for (const budget::Bar& bar : order) {
    const budget::FillStyle style = budget::StyleOf(bar.fill);
    if (bar.fill != fill) {
      fill = bar.fill;
      file.texts.push_back(FillText(style));
    }
    const int x0 = bar.x0 * cell;
    const int y0 = bar.y0 * cell;
    const int x1 = std::min(bar.x1 * cell, file.width) - 1;
    const int y1 = std::min(bar.y1 * cell, file.height) - 1;
    std::string text("|B");
    AppendTwo(text, x0 + file.left);
    AppendTwo(text, y0 + file.top);
    AppendTwo(text, x1 + file.left);
    AppendTwo(text, y1 + file.top);
    file.texts.push_back(std::move(text));
    for (int y = y0; render && y <= y1; ++y) {
      std::uint8_t* row = file.shown.data() + static_cast<std::size_t>(y) * file.width;
      for (int x = x0; x <= x1; ++x) {
        row[x] = budget::FillIndexAt(style, x + file.left, y + file.top);
      }
    }
  }
  // The next scene starts from solid lines of thickness 1 and a solid fill.
  file.texts.emplace_back("|=00000001");
  if (fill >= 16) file.texts.emplace_back("|S010F");  // solid, colour 15
  file.bytes = Measure(request, file.texts);
  return file;
}

/// The cut at the lowest price of a byte whose file fits the budget (a
/// higher price never takes more bars but for the odd join, so a bisection
/// on the price's logarithm finds it); empty when not even the ground fits.
std::vector<budget::Bar> FittingCut(const BudgetJob& request, const Window& window,
                                    const std::array<std::uint8_t, 16>& ega, bool loadPalette,
                                    int cell, const budget::Partition& partition,
                                    std::span<const int> grounds, double& price) {
  // Prices of a bar in error units: from a fraction of a pixel's error to
  // more than the whole picture's; near a price found before, when given.
  constexpr double kNear = 16;
  const auto search = [&](double low, double high) {
    std::vector<budget::Bar> best;
    for (int step = 0; step < 40 && high / low > 1.01; ++step) {
      const double middle = std::sqrt(low * high);
      std::vector<budget::Bar> cut = partition.Cut(middle, grounds);
      if (BarFile(request, window, ega, loadPalette, cell, grounds[0], cut, false).bytes <=
          request.budget) {
        high = middle;
        best = std::move(cut);
      } else {
        low = middle;
      }
    }
    price = high;
    return best;
  };
  if (price > 0) {
    const double low = price / kNear;
    std::vector<budget::Bar> best = search(low, price * kNear);
    // Found inside the bracket, not at its edge.
    if (!best.empty() && price > low * 1.02) return best;
  }
  return search(1, 1e12);
}

/// The fills that cover most of the picture in a cut of no nested bars, most
/// first, the ground's share counted as what the cut leaves; at most `count`.
std::vector<int> LargestFills(const std::vector<budget::Bar>& cut, int ground, int columns,
                              int rows, std::size_t count) {
  std::vector<long long> area(budget::kFills, 0);
  long long covered = 0;
  for (const budget::Bar& bar : cut) {
    const long long a = static_cast<long long>(bar.x1 - bar.x0) * (bar.y1 - bar.y0);
    area[static_cast<std::size_t>(bar.fill)] += a;
    covered += a;
  }
  area[static_cast<std::size_t>(ground)] += static_cast<long long>(columns) * rows - covered;
  std::vector<int> fills(budget::kFills);
  std::iota(fills.begin(), fills.end(), 0);
  std::stable_sort(fills.begin(), fills.end(), [&area](int a, int b) {
    return area[static_cast<std::size_t>(a)] > area[static_cast<std::size_t>(b)];
  });
  fills.resize(std::min(count, fills.size()));
  while (fills.size() > 1 && area[static_cast<std::size_t>(fills.back())] == 0) fills.pop_back();
  return fills;
}

BudgetFile CoverWithPalette(const BudgetJob& request, const Window& window,
                            const budget::ScoreTarget& target,
                            const std::array<std::uint8_t, 16>& ega) {
  const std::array<Linear, 16> palette = LinearPalette(ega);
  const auto pixels =
      static_cast<std::size_t>(window.Width()) * static_cast<std::size_t>(window.Height());
  int cell = 1;
  while (pixels / static_cast<std::size_t>(cell * cell) * budget::kFills > kTableSums) ++cell;
  const budget::FillTable table(target, palette, window.x0 + request.job.xOffset,
                                window.y0 + request.job.yOffset, cell);
  const budget::Partition partition(table);
  // The ground that the whole picture suits best; then the fill that the cut
  // on it gives most of the picture, where that differs; then that ground
  // with the next fills of most area to lay under parts of the picture.
  BudgetFile file;
  file.bytes = std::numeric_limits<std::size_t>::max();
  std::vector<int> grounds{partition.WholeFill()};
  std::vector<int> largest;
  double price = 0;
  for (int round = 0; round < 3; ++round) {
    const std::vector<budget::Bar> cut =
        FittingCut(request, window, ega, request.writePalette, cell, partition, grounds, price);
    BudgetFile candidate =
        BarFile(request, window, ega, request.writePalette, cell, grounds[0], cut, true);
    candidate.score = target.Score(candidate.shown, ega);
    if (file.bytes > request.budget ||
        (candidate.bytes <= request.budget && candidate.score < file.score)) {
      file = std::move(candidate);
    }
    if (round == 0) {
      largest = LargestFills(cut, grounds[0], table.Columns(), table.Rows(), kGrounds);
      if (largest.front() != grounds[0]) {
        grounds = {largest.front()};
        continue;
      }
      ++round;
    }
    if (largest.size() < 2) break;
    grounds = largest;
  }
  return file;
}

/// The cover in the standard colours, or with "/PAL" in each of the palettes
/// that suit the fills best, whichever scores best.
BudgetFile CoverFile(const BudgetJob& request, const Window& window,
                     const budget::ScoreTarget& target) {
  // A palette's own picture decides between the few that sampling ranks
  // closely.
  constexpr std::size_t kPalettesTried = 2;
  if (!request.writePalette) {
    return CoverWithPalette(request, window, target, budget::kStandardEgaValues);
  }
  BudgetFile best;
  for (const std::array<std::uint8_t, 16>& ega :
       budget::ChooseFillPalettes(target, kPalettesTried)) {
    BudgetFile file = CoverWithPalette(request, window, target, ega);
    if (best.texts.empty() || file.score < best.score) best = std::move(file);
  }
  return best;
}

BudgetFile ExactFile(const BudgetJob& request, const Window& window,
                     const budget::ScoreTarget& target) {
  EncodeJob& job = request.job;
  BudgetFile file;
  file.exact = true;
  file.left = window.x0 + job.xOffset;
  file.top = window.y0 + job.yOffset;
  file.width = window.Width();
  file.height = window.Height();
  file.ega = request.writePalette ? SurfaceEgaValues(job.surface) : budget::kStandardEgaValues;
  TextList list;
  if (request.writePalette) list.texts.push_back(PaletteText(file.ega));
  rip::detail::LayoutMeter meter(request.line);
  for (const std::string& text : list.texts) meter.Add(text);
  EncodeJob exactJob{job.surface, job.width, job.height, job.xOffset,
                     job.yOffset, list,      job.counts};
  ScanSmallest(exactJob, meter.State(), request.terminals);
  file.texts = std::move(list.texts);
  file.bytes = Measure(request, file.texts);
  for (int y = window.y0; y < window.y1; ++y) {
    const std::uint8_t* row = job.surface.Row(y);
    for (int x = window.x0; x < window.x1; ++x) file.shown.push_back(row[x] & 15u);
  }
  file.score = target.Score(file.shown, file.ega);
  return file;
}

}  // namespace

BudgetFile PlanBudgetFile(const BudgetJob& request) {
  const detail::Extent extent = detail::UsableExtent(request.job);
  BudgetFile best;
  best.bytes = Measure(request, best.texts);
  if (extent.Empty()) return best;
  const Window window = VisibleWindow(request.job, extent);
  if (window.Width() <= 0 || window.Height() <= 0) return best;
  const budget::ScoreTarget target(SourcePixels(request, window), window.Width(), window.Height());
  best = CoverFile(request, window, target);
  BudgetFile exact = ExactFile(request, window, target);
  if (exact.bytes <= request.budget && (best.bytes > request.budget || exact.score <= best.score)) {
    best = std::move(exact);
  }
  return best;
}

BudgetFile ScanBudget(const BudgetJob& request) {
  BudgetFile file = PlanBudgetFile(request);
  for (const std::string& text : file.texts) request.job.sink.WriteText(text);
  return file;
}

}  // namespace mosslet::encoders
