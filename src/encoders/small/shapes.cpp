// Trapezoids over the slanted edges of a layer's bars, ovals over its parts
// that are ellipses, and lines through its single pixels, predicted with the
// terminal's drawing rules and checked in rip2png's replay.
//
// A layer's bars paint a region; where, along rows (or along columns), each
// row of a connected part of it is one run, the part's left and right ends
// are its edges. A stretch of rows whose ends each follow a straight line is
// one filled polygon; where a polygon of the stretch's end rows paints only
// pixels that the layer may paint, it replaces the bars there, and the few
// pixels of the layer it misses are drawn one by one at the end. A stretch
// that no polygon fits is tried again in halves.

#include "encoders/small/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "encoders/command_builder.h"
#include "replay/replayer.h"
#include "terminal/screen.h"
#include "terminal/shapes.h"

namespace mosslet::encoders::detail {

namespace {

// Colours whose first bar comes later paint over earlier ones; a colour with
// no bar is painted by single pixels and lines after all bars, and one with
// no step at all is the screen's colour 0 that the reset left.
constexpr int kPaintedLast = 1000;
constexpr int kNeverPainted = -1;
// A stretch shorter than this is left to its bars.
constexpr int kFewestRows = 3;
// The predictions tried for one picture, so that a cover of very many bars
// takes no longer than its search did.
constexpr int kMostPredictions = 60000;
// About what each text costs: a bar, a polygon of four and of three points,
// a single pixel.
constexpr int kBarCost = 10;
constexpr int kQuadrilateralCost = 20;
constexpr int kTriangleCost = 16;
constexpr int kPixelCost = 6;
// An oval, and a line of pixels put right after it.
constexpr int kOvalCost = 14;
constexpr int kLineCost = 10;
// Ovals smaller than this are left to their bars (and slices and arcs below
// a radius of 4 differ between terminals).
constexpr int kSmallestRadius = 4;
constexpr int kSmallestDiameter = 2 * kSmallestRadius;
// The ovals tried for one picture.
constexpr int kMostOvalPredictions = 4000;

/// A text of commands for rip2png to replay.
class Script final : public CommandSink {
 public:
  void WriteText(std::string_view text) override { text_ += text; }
  [[nodiscard]] const std::string& Get() const { return text_; }

 private:
  std::string text_ = "!";
};

/// The pixels a trapezoid, an oval or a line paints, as the terminal draws
/// it: on a screen of its own, filled and outlined in colour 1 with solid
/// thin lines.
class ShapePainter {
 public:
  ShapePainter() : scene_(terminal::ScreenMode::kVga480) {
    terminal::ResetScreen(scene_, /*keepDrawingSettings=*/false);
    scene_.state.drawColour = 1;
  }

  struct Painted {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // the box looked at, corners included
    std::vector<std::uint8_t> mask;
    [[nodiscard]] bool At(int x, int y) const {
      return x >= x0 && x <= x1 && y >= y0 && y <= y1 &&
             mask[static_cast<std::size_t>((y - y0) * (x1 - x0 + 1) + (x - x0))] != 0;
    }
  };

  /// False when the shape does not lie inside the screen.
  bool Paint(const Step& shape, Painted& painted) {
    const platform::GraphicsSurface& screen = scene_.surface;
    Corner corners[4] = {};
    int n = 2;
    if (shape.kind == Step::Kind::kLine) {
      corners[0] = {shape.x0, shape.y0};
      corners[1] = {shape.x1, shape.y1};
    } else if (shape.kind == Step::Kind::kOval) {
      corners[0] = {shape.x0 - shape.x1, shape.y0 - shape.y1};
      corners[1] = {shape.x0 + shape.x1, shape.y0 + shape.y1};
    } else {
      n = TrapezoidCorners(shape, corners);
    }
    int x0 = corners[0].x;
    int x1 = x0;
    int y0 = corners[0].y;
    int y1 = y0;
    for (int i = 1; i < n; ++i) {
      x0 = std::min(x0, corners[i].x);
      x1 = std::max(x1, corners[i].x);
      y0 = std::min(y0, corners[i].y);
      y1 = std::max(y1, corners[i].y);
    }
    // A pixel of margin: the outline may reach past the corners.
    painted.x0 = x0 - 1;
    painted.y0 = y0 - 1;
    painted.x1 = x1 + 1;
    painted.y1 = y1 + 1;
    if (painted.x0 < 0 || painted.y0 < 0 || painted.x1 >= screen.Width() ||
        painted.y1 >= screen.Height()) {
      return false;
    }
    // The box is cleared with a solid bar of colour 0, then the shape that
    // the step's text draws is drawn on it.
    scene_.state.fill.pattern = terminal::FillStyle::kSolidPattern;
    scene_.state.fill.colour = 0;
    scene_.FillRectInView(painted.x0, painted.y0, painted.x1, painted.y1);
    scene_.state.fill.colour = 1;
    if (shape.kind == Step::Kind::kLine) {
      scene_.DrawLineInView(shape.x0, shape.y0, shape.x1, shape.y1);
    } else if (shape.kind == Step::Kind::kOval) {
      terminal::DrawFilledOval(scene_, shape.x0, shape.y0, shape.x1, shape.y1);
    } else {
      std::vector<terminal::Point> polygon;
      polygon.reserve(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) polygon.push_back({corners[i].x, corners[i].y});
      terminal::DrawFilledPolygon(scene_, polygon);
    }
    painted.mask.clear();
    for (int y = painted.y0; y <= painted.y1; ++y) {
      const std::uint8_t* row = screen.Row(y);
      painted.mask.insert(painted.mask.end(), row + painted.x0, row + painted.x1 + 1);
    }
    return true;
  }

 private:
  terminal::Scene scene_;
};

/// The picture, seen along rows or, transposed, along columns.
struct View {
  const Picture& picture;
  bool columns;
  [[nodiscard]] int Width() const { return columns ? picture.height : picture.width; }
  [[nodiscard]] int Height() const { return columns ? picture.width : picture.height; }
  [[nodiscard]] std::uint8_t At(int u, int v) const {
    return columns ? picture.At(v, u) : picture.At(u, v);
  }
};

struct Plan {
  const Picture& picture;
  std::array<int, kSmallColours> rank{};
  ShapePainter painter;
  int predictions = 0;
};

/// A run of a part of the layer's region on one row of the view.
struct Run {
  int left;
  int right;
};

/// One layer in one view: what it must paint, what its bars paint, and the
/// polygons found.
class LayerShapes {
 public:
  LayerShapes(Plan& plan, const View& view, std::uint8_t colour, const std::vector<Step>& bars)
      : plan_(plan),
        view_(view),
        colour_(colour),
        width_(view.Width()),
        height_(view.Height()),
        region_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0),
        painted_(region_.size(), 0) {
    for (const Step& bar : bars) {
      const Step b = view.columns ? Transposed(bar) : bar;
      for (int v = b.y0; v <= b.y1; ++v)
        for (int u = b.x0; u <= b.x1; ++u) region_[Index(u, v)] = 1;
    }
  }

  /// Finds the polygons over the region's stretches.
  void Find() {
    std::vector<Run> runs;
    std::vector<int> starts;  // per row, the run that it continues (-1 none)
    for (int v = 0; v < height_; ++v) {
      // A stretch goes on while each row holds one run that overlaps the
      // run above; it ends at a row of several runs, or none.
      const std::vector<Run> here = RunsOf(v);
      const bool goesOn = here.size() == 1 && !runs.empty() && here[0].left <= runs.back().right &&
                          runs.back().left <= here[0].right;
      if (!goesOn) {
        Stretch(runs, v - static_cast<int>(runs.size()));
        runs.clear();
      }
      if (here.size() == 1) runs.push_back(here[0]);
    }
    Stretch(runs, height_ - static_cast<int>(runs.size()));
  }

  [[nodiscard]] const std::vector<Step>& Shapes() const { return shapes_; }

  /// True when the polygons paint every pixel of the layer's colour that
  /// the bar paints, so that it is not needed.
  [[nodiscard]] bool Needless(const Step& bar) const {
    const Step b = view_.columns ? Transposed(bar) : bar;
    for (int v = b.y0; v <= b.y1; ++v)
      for (int u = b.x0; u <= b.x1; ++u)
        if (view_.At(u, v) == colour_ && painted_[Index(u, v)] == 0) return false;
    return true;
  }

  /// True when a polygon paints the pixel (picture coordinates).
  [[nodiscard]] bool Painted(int x, int y) const {
    return view_.columns ? painted_[Index(y, x)] != 0 : painted_[Index(x, y)] != 0;
  }

  static Step Transposed(Step bar) {
    std::swap(bar.x0, bar.y0);
    std::swap(bar.x1, bar.y1);
    return bar;
  }

 private:
  [[nodiscard]] std::size_t Index(int u, int v) const {
    return static_cast<std::size_t>(v) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(u);
  }

  [[nodiscard]] std::vector<Run> RunsOf(int v) const {
    std::vector<Run> runs;
    for (int u = 0; u < width_; ++u) {
      if (region_[Index(u, v)] == 0) continue;
      int end = u;
      while (end + 1 < width_ && region_[Index(end + 1, v)] != 0) ++end;
      runs.push_back({u, end});
      u = end;
    }
    return runs;
  }

  /// What the bars spend on a stretch: a bar for each change of its ends.
  static int BarCost(const std::vector<Run>& runs, std::size_t first, std::size_t last) {
    int bars = 1;
    for (std::size_t i = first + 1; i <= last; ++i) {
      if (runs[i].left != runs[i - 1].left || runs[i].right != runs[i - 1].right) ++bars;
    }
    return bars * kBarCost;
  }

  void Stretch(const std::vector<Run>& runs, int top) {
    if (static_cast<int>(runs.size()) >= kFewestRows) Fit(runs, top, 0, runs.size() - 1);
  }

  /// A polygon over rows first .. last of the stretch, or over the two
  /// parts on either side of the row whose ends stray furthest from the
  /// straight lines between the first row's and the last row's (a corner).
  void Fit(const std::vector<Run>& runs, int top, std::size_t first, std::size_t last) {
    if (static_cast<int>(last - first + 1) < kFewestRows) return;
    if (TryPolygon(runs, top, first, last)) return;
    if (last - first < 2) return;
    std::size_t corner = first + (last - first + 1) / 2;
    double furthest = 0;
    const double span = static_cast<double>(last - first);
    for (std::size_t i = first + 1; i < last; ++i) {
      const double t = static_cast<double>(i - first) / span;
      const double left = runs[first].left + t * (runs[last].left - runs[first].left);
      const double right = runs[first].right + t * (runs[last].right - runs[first].right);
      const double stray = std::max(std::abs(runs[i].left - left), std::abs(runs[i].right - right));
      if (stray > furthest) {
        furthest = stray;
        corner = i;
      }
    }
    Fit(runs, top, first, corner - 1);
    Fit(runs, top, corner, last);
  }

  bool TryPolygon(const std::vector<Run>& runs, int top, std::size_t first, std::size_t last) {
    const int barCost = BarCost(runs, first, last);
    // Not even a triangle that misses nothing would pay.
    if (barCost <= kTriangleCost) return false;
    const int v0 = top + static_cast<int>(first);
    const int v1 = top + static_cast<int>(last);
    int bestCost = barCost;
    Step best{};
    ShapePainter::Painted painted;
    ShapePainter::Painted bestPainted;
    // The end rows moved out or in by a row: the fill's first and last rows
    // need not be the stretch's.
    for (const int startShift : {0, -1, 1}) {
      for (const int endShift : {0, 1, -1}) {
        if (plan_.predictions >= kMostPredictions) break;
        const int a = v0 + startShift;
        const int b = v1 + endShift;
        if (a < 0 || b >= height_ || b <= a) continue;
        const Run& up = runs[first];
        const Run& down = runs[last];
        const auto c = [](int value) { return static_cast<std::int16_t>(value); };
        const Step shape =
            view_.columns
                ? Step{Step::Kind::kTrapezoid, colour_,      c(a), c(up.left), c(b), c(up.right), 1,
                       c(down.left),           c(down.right)}
                : Step{Step::Kind::kTrapezoid, colour_,      c(up.left), c(a), c(up.right), c(b), 0,
                       c(down.left),           c(down.right)};
        ++plan_.predictions;
        if (!plan_.painter.Paint(shape, painted)) continue;
        // Only pixels the layer may paint, inside the picture.
        bool allowed = true;
        for (int y = painted.y0; y <= painted.y1 && allowed; ++y) {
          for (int x = painted.x0; x <= painted.x1; ++x) {
            if (!painted.At(x, y)) continue;
            if (x >= plan_.picture.width || y >= plan_.picture.height ||
                plan_.rank[plan_.picture.At(x, y)] < plan_.rank[colour_]) {
              allowed = false;
              break;
            }
          }
        }
        if (!allowed) continue;
        // The layer's pixels of the stretch that it misses cost a pixel each.
        int missed = 0;
        for (std::size_t i = first; i <= last; ++i) {
          const int v = top + static_cast<int>(i);
          for (int u = runs[i].left; u <= runs[i].right; ++u) {
            const int x = view_.columns ? v : u;
            const int y = view_.columns ? u : v;
            if (view_.At(u, v) == colour_ && !painted.At(x, y)) ++missed;
          }
        }
        Corner corners[4] = {};
        const int cost =
            (TrapezoidCorners(shape, corners) < 4 ? kTriangleCost : kQuadrilateralCost) +
            kPixelCost * missed;
        if (cost < bestCost) {
          bestCost = cost;
          best = shape;
          bestPainted = painted;
        }
        // A polygon that misses nothing is as good as any.
        if (missed == 0) break;
      }
      if (bestCost <= kQuadrilateralCost) break;
    }
    if (bestCost >= barCost) return false;
    shapes_.push_back(best);
    for (int y = bestPainted.y0; y <= bestPainted.y1; ++y) {
      for (int x = bestPainted.x0; x <= bestPainted.x1; ++x) {
        if (!bestPainted.At(x, y) || x >= plan_.picture.width || y >= plan_.picture.height) {
          continue;
        }
        painted_[view_.columns ? Index(y, x) : Index(x, y)] = 1;
      }
    }
    return true;
  }

  Plan& plan_;
  const View& view_;
  std::uint8_t colour_;
  int width_;
  int height_;
  std::vector<std::uint8_t> region_;   // the bars' pixels, in the view
  std::vector<std::uint8_t> painted_;  // the polygons' pixels, in the view
  std::vector<Step> shapes_;
};

/// A run of single pixels, each already of its colour in the picture, with
/// those of one colour that one solid line paints, and nothing besides,
/// drawn as that line where it leaves a shorter text (10 characters against
/// 6 a pixel). The run's pixels may be drawn in any order, so a line takes
/// the place of its first pixel.
class PixelJoins {
 public:
  PixelJoins(ShapePainter& painter, int screenRight, int screenBottom)
      : painter_(painter), screenRight_(screenRight), screenBottom_(screenBottom) {}

  void Join(const Step* first, const Step* last, std::vector<Step>& out) {
    owner_.clear();
    for (const Step* p = first; p != last; ++p) {
      const auto [at, fresh] = owner_.try_emplace(Key(p->x0, p->y0), Owner{p->colour, false});
      // One pixel set twice in different colours: the order matters, so the
      // run stays as it is.
      if (!fresh && at->second.colour != p->colour) {
        out.insert(out.end(), first, last);
        return;
      }
    }
    for (const Step* p = first; p != last; ++p) {
      Owner& self = owner_.at(Key(p->x0, p->y0));
      if (self.drawn) continue;
      Step line{};
      if (Longest(*p, line)) {
        out.push_back(line);
      } else {
        self.drawn = true;
        out.push_back(*p);
      }
    }
  }

 private:
  struct Owner {
    std::uint8_t colour;
    bool drawn;
  };

  static std::uint32_t Key(int x, int y) {
    return (static_cast<std::uint32_t>(y) << 16) | static_cast<std::uint32_t>(x);
  }

  /// True when the pixel (x, y) is one of the run's, of `colour`, not yet
  /// drawn, inside the screen.
  [[nodiscard]] bool Free(int x, int y, std::uint8_t colour) const {
    if (x < 0 || y < 0 || x > screenRight_ || y > screenBottom_) return false;
    const auto at = owner_.find(Key(x, y));
    return at != owner_.end() && at->second.colour == colour && !at->second.drawn;
  }

  /// The line through `pixel` that paints the most of the run's free pixels
  /// of its colour and nothing else, at least two; marks them drawn.
  bool Longest(const Step& pixel, Step& line) {
    // Steps of the lines tried: along rows and columns, the diagonals and
    // the slopes of two.
    static constexpr int kDirections[][2] = {{1, 0}, {0, 1},  {1, 1}, {-1, 1},
                                             {2, 1}, {-2, 1}, {1, 2}, {-1, 2}};
    constexpr int kFarthest = 64;
    int bestCount = 1;
    ShapePainter::Painted painted;
    ShapePainter::Painted bestPainted;
    for (const auto& d : kDirections) {
      int back = 0;
      while (back < kFarthest &&
             Free(pixel.x0 - (back + 1) * d[0], pixel.y0 - (back + 1) * d[1], pixel.colour)) {
        ++back;
      }
      int ahead = 0;
      while (ahead < kFarthest &&
             Free(pixel.x0 + (ahead + 1) * d[0], pixel.y0 + (ahead + 1) * d[1], pixel.colour)) {
        ++ahead;
      }
      // The longest that paints only free pixels, cut shorter from its far
      // end while not.
      for (int reach = ahead; back + reach >= 1; --reach) {
        const auto c = [](int value) { return static_cast<std::int16_t>(value); };
        const Step candidate{Step::Kind::kLine,          pixel.colour,
                             c(pixel.x0 - back * d[0]),  c(pixel.y0 - back * d[1]),
                             c(pixel.x0 + reach * d[0]), c(pixel.y0 + reach * d[1])};
        if (!painter_.Paint(candidate, painted)) break;
        int count = 0;
        bool onlyFree = true;
        for (int y = painted.y0; y <= painted.y1 && onlyFree; ++y) {
          for (int x = painted.x0; x <= painted.x1; ++x) {
            if (!painted.At(x, y)) continue;
            if (!Free(x, y, pixel.colour)) {
              onlyFree = false;
              break;
            }
            ++count;
          }
        }
        if (onlyFree) {
          if (count > bestCount) {
            bestCount = count;
            line = candidate;
            std::swap(bestPainted, painted);
          }
          break;
        }
        if (reach == 0) break;
      }
    }
    if (bestCount < 2) return false;
    for (int y = bestPainted.y0; y <= bestPainted.y1; ++y)
      for (int x = bestPainted.x0; x <= bestPainted.x1; ++x)
        if (bestPainted.At(x, y)) owner_.at(Key(x, y)).drawn = true;
    return true;
  }

  ShapePainter& painter_;
  int screenRight_;
  int screenBottom_;
  std::unordered_map<std::uint32_t, Owner> owner_;
};

/// Each colour's place in the painter's order: colours whose first bar comes
/// later paint over earlier ones.
std::array<int, kSmallColours> Ranks(const std::vector<Step>& steps) {
  std::array<int, kSmallColours> ranks{};
  ranks.fill(kNeverPainted);
  int next = 0;
  for (const Step& step : steps) {
    int& rank = ranks[step.colour];
    if (step.kind == Step::Kind::kBar || step.kind == Step::Kind::kOval) {
      if (rank == kNeverPainted || rank == kPaintedLast) rank = next++;
    } else if (step.kind == Step::Kind::kPixel || step.kind == Step::Kind::kPatternLine) {
      if (rank == kNeverPainted) rank = kPaintedLast;
    }
  }
  return ranks;
}

/// One layer's connected parts, each drawn as one oval where that, with the
/// pixels it gets wrong put right at the end, leaves a shorter text than the
/// part's bars. An oval may paint over any pixel that a later layer paints;
/// the pixels of earlier layers it covers and those of its own that it
/// misses are drawn again one by one (joined into lines later).
class LayerOvals {
 public:
  LayerOvals(const Picture& picture, const std::array<int, kSmallColours>& ranks,
             ShapePainter& painter, int& predictions)
      : picture_(picture), ranks_(ranks), painter_(painter), predictions_(predictions) {}

  /// Appends to `out` the layer's bars that no oval replaces and its ovals,
  /// and to `fixes` the pixels the ovals get wrong.
  void Draw(const std::vector<Step>& bars, std::vector<Step>& out, std::vector<Step>& fixes) {
    const std::uint8_t colour = bars.front().colour;
    const auto w = static_cast<std::size_t>(picture_.width);
    // Each pixel's bar, and the parts: bars that overlap or touch.
    std::vector<int> barAt(picture_.pixels.size(), -1);
    for (std::size_t i = 0; i < bars.size(); ++i)
      for (int y = bars[i].y0; y <= bars[i].y1; ++y)
        for (int x = bars[i].x0; x <= bars[i].x1; ++x)
          barAt[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] =
              static_cast<int>(i);
    std::vector<int> part(bars.size(), -1);
    int parts = 0;
    for (std::size_t i = 0; i < bars.size(); ++i) {
      if (part[i] >= 0) continue;
      std::vector<std::size_t> todo{i};
      part[i] = parts;
      while (!todo.empty()) {
        const Step b = bars[todo.back()];
        todo.pop_back();
        // The pixels around the bar's edge, inside and out.
        const auto look = [&](int x, int y) {
          if (x < 0 || y < 0 || x >= picture_.width || y >= picture_.height) return;
          const int j = barAt[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)];
          if (j >= 0 && part[static_cast<std::size_t>(j)] < 0) {
            part[static_cast<std::size_t>(j)] = parts;
            todo.push_back(static_cast<std::size_t>(j));
          }
        };
        for (int x = b.x0 - 1; x <= b.x1 + 1; ++x) {
          look(x, b.y0 - 1);
          look(x, b.y0);
          look(x, b.y1);
          look(x, b.y1 + 1);
        }
        for (int y = b.y0; y <= b.y1; ++y) {
          look(b.x0 - 1, y);
          look(b.x0, y);
          look(b.x1, y);
          look(b.x1 + 1, y);
        }
      }
      ++parts;
    }
    std::vector<bool> replaced(static_cast<std::size_t>(parts), false);
    std::vector<Step> ovals;
    for (int p = 0; p < parts; ++p) {
      std::vector<Step> members;
      for (std::size_t i = 0; i < bars.size(); ++i)
        if (part[i] == p) members.push_back(bars[i]);
      if (static_cast<int>(members.size()) * kBarCost <= kOvalCost) continue;
      Step oval{};
      std::vector<Step> wrong;
      if (Fit(colour, members, oval, wrong)) {
        replaced[static_cast<std::size_t>(p)] = true;
        ovals.push_back(oval);
        fixes.insert(fixes.end(), wrong.begin(), wrong.end());
      }
    }
    for (std::size_t i = 0; i < bars.size(); ++i)
      if (!replaced[static_cast<std::size_t>(part[i])]) out.push_back(bars[i]);
    out.insert(out.end(), ovals.begin(), ovals.end());
  }

 private:
  /// What the pixels an oval gets wrong cost: a pixel each, or a line where
  /// several of one colour lie next to one another along a row, a column or
  /// a diagonal (the line join draws them so).
  static int FixCost(const std::vector<Step>& wrong) {
    std::unordered_map<std::uint32_t, std::uint8_t> left;
    for (const Step& p : wrong) left[Key(p.x0, p.y0)] = p.colour;
    int cost = 0;
    for (const Step& p : wrong) {
      if (left.find(Key(p.x0, p.y0)) == left.end()) continue;
      int bestLength = 1;
      int bestDirection = 0;
      for (int d = 0; d < 4; ++d) {
        int length = 1;
        for (const int sign : {-1, 1}) {
          for (int k = 1;; ++k) {
            const auto at =
                left.find(Key(p.x0 + sign * k * kJoins[d][0], p.y0 + sign * k * kJoins[d][1]));
            if (at == left.end() || at->second != p.colour) break;
            ++length;
          }
        }
        if (length > bestLength) {
          bestLength = length;
          bestDirection = d;
        }
      }
      for (const int sign : {-1, 1}) {
        for (int k = sign < 0 ? 1 : 0;; ++k) {
          const auto at = left.find(Key(p.x0 + sign * k * kJoins[bestDirection][0],
                                        p.y0 + sign * k * kJoins[bestDirection][1]));
          if (at == left.end() || at->second != p.colour) break;
          left.erase(at);
        }
      }
      cost += bestLength == 1 ? kPixelCost : kLineCost;
    }
    return cost;
  }

  static constexpr int kJoins[4][2] = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}};

  static std::uint32_t Key(int x, int y) {
    return (static_cast<std::uint32_t>(y + 1) << 16) | static_cast<std::uint32_t>(x + 1);
  }

  /// The cost of an oval and of what it gets wrong, or -1 where it paints
  /// outside the picture or gets more pixels wrong than `most`.
  int Cost(const Step& oval, std::uint8_t colour, const std::vector<Step>& bars, std::size_t most,
           std::vector<Step>& wrong) {
    ++predictions_;
    if (!painter_.Paint(oval, painted_)) return -1;
    wrong.clear();
    for (int y = painted_.y0; y <= painted_.y1; ++y) {
      for (int x = painted_.x0; x <= painted_.x1; ++x) {
        if (!painted_.At(x, y)) continue;
        if (x >= picture_.width || y >= picture_.height) return -1;
        const std::uint8_t here = picture_.At(x, y);
        if (ranks_[here] < ranks_[colour]) wrong.push_back(Pixel(here, x, y));
      }
      if (wrong.size() > most) return -1;
    }
    for (const Step& bar : bars) {
      for (int y = bar.y0; y <= bar.y1; ++y)
        for (int x = bar.x0; x <= bar.x1; ++x)
          if (picture_.At(x, y) == colour && !painted_.At(x, y))
            wrong.push_back(Pixel(colour, x, y));
      if (wrong.size() > most) return -1;
    }
    return kOvalCost + FixCost(wrong);
  }

  static Step Pixel(std::uint8_t colour, int x, int y) {
    const auto px = static_cast<std::int16_t>(x);
    const auto py = static_cast<std::int16_t>(y);
    return {Step::Kind::kPixel, colour, px, py, px, py};
  }

  /// The best oval over the part's box of its own colour's pixels, moved a
  /// pixel at a time while that makes it cheaper; true when it costs less
  /// than the bars.
  bool Fit(std::uint8_t colour, const std::vector<Step>& bars, Step& best,
           std::vector<Step>& bestWrong) {
    int x0 = picture_.width;
    int y0 = picture_.height;
    int x1 = -1;
    int y1 = -1;
    for (const Step& bar : bars) {
      for (int y = bar.y0; y <= bar.y1; ++y) {
        for (int x = bar.x0; x <= bar.x1; ++x) {
          if (picture_.At(x, y) != colour) continue;
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
      }
    }
    if (x1 - x0 < kSmallestDiameter || y1 - y0 < kSmallestDiameter) return false;
    // A part whose pixels, with those a later layer paints, fill well under
    // its box's ellipse is no oval.
    int mayPaint = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (ranks_[picture_.At(x, y)] >= ranks_[colour]) ++mayPaint;
    constexpr double kQuarterPi = 0.785;
    if (mayPaint < 0.9 * kQuarterPi * (x1 - x0 + 1) * (y1 - y0 + 1)) return false;
    const int barCost = static_cast<int>(bars.size()) * kBarCost;
    // Wrong pixels beyond what the bars cost are not worth counting.
    const auto most = static_cast<std::size_t>(barCost);
    const auto c = [](int value) { return static_cast<std::int16_t>(value); };
    best = {Step::Kind::kOval, colour,           c((x0 + x1) / 2),
            c((y0 + y1) / 2),  c((x1 - x0) / 2), c((y1 - y0) / 2)};
    int bestCost = Cost(best, colour, bars, most, bestWrong);
    if (bestCost < 0) return false;
    std::vector<Step> wrong;
    for (bool moved = true; moved && predictions_ < kMostOvalPredictions;) {
      moved = false;
      for (const auto& d :
           {std::array{1, 0, 0, 0}, std::array{-1, 0, 0, 0}, std::array{0, 1, 0, 0},
            std::array{0, -1, 0, 0}, std::array{0, 0, 1, 0}, std::array{0, 0, -1, 0},
            std::array{0, 0, 0, 1}, std::array{0, 0, 0, -1}}) {
        Step next = best;
        next.x0 = c(next.x0 + d[0]);
        next.y0 = c(next.y0 + d[1]);
        next.x1 = c(next.x1 + d[2]);
        next.y1 = c(next.y1 + d[3]);
        if (next.x1 < kSmallestRadius || next.y1 < kSmallestRadius) continue;
        const int cost = Cost(next, colour, bars, most, wrong);
        if (cost < 0 || cost >= bestCost) continue;
        bestCost = cost;
        best = next;
        std::swap(bestWrong, wrong);
        moved = true;
      }
    }
    return bestCost < barCost;
  }

  const Picture& picture_;
  const std::array<int, kSmallColours>& ranks_;
  ShapePainter& painter_;
  int& predictions_;
  ShapePainter::Painted painted_;
};

/// Hands each stretch of consecutive steps of `kind` (bars: of one colour,
/// a layer's) to `stretch` as a vector, and appends every other step to
/// `out` as it comes.
template <class Stretch>
void ForEachStretch(const std::vector<Step>& steps, Step::Kind kind, std::vector<Step>& out,
                    Stretch stretch) {
  std::size_t i = 0;
  while (i < steps.size()) {
    if (steps[i].kind != kind) {
      out.push_back(steps[i++]);
      continue;
    }
    std::size_t end = i;
    while (end < steps.size() && steps[end].kind == kind &&
           (kind != Step::Kind::kBar || steps[end].colour == steps[i].colour)) {
      ++end;
    }
    stretch(std::vector<Step>(steps.begin() + static_cast<std::ptrdiff_t>(i),
                              steps.begin() + static_cast<std::ptrdiff_t>(end)));
    i = end;
  }
}

replay::ScreenMode ModeOf(const platform::GraphicsSurface& surface) {
  if (surface.Height() <= 200) return replay::ScreenMode::kVga200;
  if (surface.Height() <= 350) return replay::ScreenMode::kEga350;
  return replay::ScreenMode::kVga480;
}

}  // namespace

std::vector<Step> DrawStacksAsTrapezoids(const Picture& picture, const std::vector<Step>& steps) {
  Plan plan{picture, Ranks(steps), {}, 0};
  const View views[] = {{picture, false}, {picture, true}};
  // A layer's bars come together, in the layers' order; its polygons go
  // after the bars it keeps.
  std::vector<Step> result;
  std::vector<Step> missedPixels;
  ForEachStretch(steps, Step::Kind::kBar, result, [&](const std::vector<Step>& layer) {
    const std::uint8_t colour = layer.front().colour;
    // The view whose polygons leave the fewer characters.
    int bestCost = static_cast<int>(layer.size()) * kBarCost;
    std::vector<Step> bestSteps;
    std::vector<Step> bestMissed;
    for (const View& view : views) {
      LayerShapes shapes(plan, view, colour, layer);
      shapes.Find();
      if (shapes.Shapes().empty()) continue;
      std::vector<Step> kept;
      for (const Step& bar : layer) {
        if (!shapes.Needless(bar)) kept.push_back(bar);
      }
      // The layer's pixels that neither a polygon nor a kept bar paints.
      std::vector<std::uint8_t> covered(picture.pixels.size(), 0);
      for (const Step& bar : kept)
        for (int y = bar.y0; y <= bar.y1; ++y)
          for (int x = bar.x0; x <= bar.x1; ++x)
            covered[static_cast<std::size_t>(y * picture.width + x)] = 1;
      std::vector<Step> missed;
      for (const Step& bar : layer) {
        for (int y = bar.y0; y <= bar.y1; ++y) {
          for (int x = bar.x0; x <= bar.x1; ++x) {
            auto& done = covered[static_cast<std::size_t>(y * picture.width + x)];
            if (picture.At(x, y) != colour || done != 0 || shapes.Painted(x, y)) continue;
            done = 1;
            const auto px = static_cast<std::int16_t>(x);
            const auto py = static_cast<std::int16_t>(y);
            missed.push_back({Step::Kind::kPixel, colour, px, py, px, py});
          }
        }
      }
      int cost =
          kBarCost * static_cast<int>(kept.size()) + kPixelCost * static_cast<int>(missed.size());
      for (const Step& shape : shapes.Shapes()) {
        Corner corners[4] = {};
        cost += TrapezoidCorners(shape, corners) < 4 ? kTriangleCost : kQuadrilateralCost;
      }
      if (cost >= bestCost) continue;
      bestCost = cost;
      bestSteps = std::move(kept);
      bestSteps.insert(bestSteps.end(), shapes.Shapes().begin(), shapes.Shapes().end());
      bestMissed = std::move(missed);
    }
    if (bestSteps.empty()) {
      result.insert(result.end(), layer.begin(), layer.end());
    } else {
      result.insert(result.end(), bestSteps.begin(), bestSteps.end());
      missedPixels.insert(missedPixels.end(), bestMissed.begin(), bestMissed.end());
    }
  });
  // The pixels missed are of their own colour in the picture: drawn last,
  // they are right whatever came before.
  std::stable_sort(missedPixels.begin(), missedPixels.end(),
                   [](const Step& a, const Step& b) { return a.colour < b.colour; });
  result.insert(result.end(), missedPixels.begin(), missedPixels.end());
  return result;
}

bool ReplaysExactly(const TextLog& texts, const EncodeJob& job, const Picture& picture) {
  Script file;
  file.WriteText("|*");
  texts.ForEach([&](std::string_view text) { file.WriteText(text); });
  file.WriteText("|#|#|#\r\n");
  for (const bool afterScene : {false, true}) {
    replay::Replayer replayer(ModeOf(job.surface));
    if (afterScene &&
        !replayer.ReplayFile("!|=040XPM01|s2D4Q2D4Q2D4Q2D4Q0C|c0E|B00000909|L00050905\r\n").Ok()) {
      return false;
    }
    if (!replayer.ReplayFile(file.Get()).Ok()) return false;
    const platform::GraphicsSurface& screen = replayer.Surface();
    for (int y = 0; y < screen.Height(); ++y) {
      const std::uint8_t* row = screen.Row(y);
      const int py = y - job.yOffset;
      for (int x = 0; x < screen.Width(); ++x) {
        const int px = x - job.xOffset;
        const bool inside = px >= 0 && py >= 0 && px < picture.width && py < picture.height;
        if (row[x] != (inside ? picture.At(px, py) : 0)) return false;
      }
    }
  }
  return true;
}

std::vector<Step> DrawPixelsAsLines(const std::vector<Step>& steps, int screenRight,
                                    int screenBottom) {
  ShapePainter painter;
  PixelJoins joins(painter, screenRight, screenBottom);
  std::vector<Step> result;
  result.reserve(steps.size());
  ForEachStretch(steps, Step::Kind::kPixel, result, [&](const std::vector<Step>& pixels) {
    joins.Join(pixels.data(), pixels.data() + pixels.size(), result);
  });
  return result;
}

std::vector<Step> DrawPartsAsOvals(const Picture& picture, const std::vector<Step>& steps) {
  const std::array<int, kSmallColours> ranks = Ranks(steps);
  ShapePainter painter;
  int predictions = 0;
  LayerOvals ovals(picture, ranks, painter, predictions);
  std::vector<Step> result;
  std::vector<Step> fixes;
  ForEachStretch(steps, Step::Kind::kBar, result,
                 [&](const std::vector<Step>& layer) { ovals.Draw(layer, result, fixes); });
  // The pixels put right are of their own colour in the picture: drawn
  // after every layer, and before any copy takes them, they stay right.
  const auto firstCopy = std::find_if(result.begin(), result.end(), [](const Step& step) {
    return step.kind == Step::Kind::kCopy || step.kind == Step::Kind::kPaste;
  });
  result.insert(firstCopy, fixes.begin(), fixes.end());
  return result;
}

}  // namespace mosslet::encoders::detail
