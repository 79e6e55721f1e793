// Trapezoids over the slanted edges of a layer's bars, predicted with the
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

/// A text of commands for rip2png to replay.
class Script final : public CommandSink {
 public:
  void WriteText(std::string_view text) override { text_ += text; }
  [[nodiscard]] const std::string& Get() const { return text_; }

 private:
  std::string text_ = "!";
};

/// The pixels a trapezoid paints, as the terminal draws it: on a screen of
/// its own, filled and outlined in colour 1 with solid thin lines.
class TrapezoidPainter {
 public:
  TrapezoidPainter() : scene_(terminal::ScreenMode::kVga480) {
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

  /// False when the trapezoid does not lie inside the screen.
  bool Paint(const Step& trapezoid, Painted& painted) {
    const platform::GraphicsSurface& screen = scene_.surface;
    Corner corners[4] = {};
    const int n = TrapezoidCorners(trapezoid, corners);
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
    // The box is cleared with a solid bar of colour 0, then the polygon that
    // the trapezoid's text draws is drawn on it.
    scene_.state.fill.pattern = terminal::FillStyle::kSolidPattern;
    scene_.state.fill.colour = 0;
    scene_.FillRectInView(painted.x0, painted.y0, painted.x1, painted.y1);
    scene_.state.fill.colour = 1;
    std::vector<terminal::Point> polygon;
    polygon.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) polygon.push_back({corners[i].x, corners[i].y});
    terminal::DrawFilledPolygon(scene_, polygon);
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
  TrapezoidPainter painter;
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
    TrapezoidPainter::Painted painted;
    TrapezoidPainter::Painted bestPainted;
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

replay::ScreenMode ModeOf(const platform::GraphicsSurface& surface) {
  if (surface.Height() <= 200) return replay::ScreenMode::kVga200;
  if (surface.Height() <= 350) return replay::ScreenMode::kEga350;
  return replay::ScreenMode::kVga480;
}

}  // namespace

std::vector<Step> DrawStacksAsTrapezoids(const Picture& picture, const std::vector<Step>& steps) {
  Plan plan{picture, {}, {}, 0};
  plan.rank.fill(kNeverPainted);
  int next = 0;
  for (const Step& step : steps) {
    int& rank = plan.rank[step.colour];
    if (step.kind == Step::Kind::kBar) {
      if (rank == kNeverPainted || rank == kPaintedLast) rank = next++;
    } else if (step.kind == Step::Kind::kPixel || step.kind == Step::Kind::kPatternLine) {
      if (rank == kNeverPainted) rank = kPaintedLast;
    }
  }
  const View views[] = {{picture, false}, {picture, true}};
  // A layer's bars come together, in the layers' order; its polygons go
  // after the bars it keeps.
  std::vector<Step> result;
  std::vector<Step> missedPixels;
  std::size_t i = 0;
  while (i < steps.size()) {
    if (steps[i].kind != Step::Kind::kBar) {
      result.push_back(steps[i++]);
      continue;
    }
    std::size_t end = i;
    while (end < steps.size() && steps[end].kind == Step::Kind::kBar &&
           steps[end].colour == steps[i].colour) {
      ++end;
    }
    const std::uint8_t colour = steps[i].colour;
    const std::vector<Step> layer(steps.begin() + static_cast<std::ptrdiff_t>(i),
                                  steps.begin() + static_cast<std::ptrdiff_t>(end));
    i = end;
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
  }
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

}  // namespace mosslet::encoders::detail
