// Outlines and filled shapes: rectangles, polygons and polylines, circles,
// ovals, arcs, pie slices and Bezier curves.

#include "terminal/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

namespace mosslet::terminal {

namespace {

void DrawOutline(Scene& scene, const std::vector<Point>& points, bool closed) {
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    scene.DrawLineInView(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
  if (closed && points.size() > 1)
    scene.DrawLineInView(points.back().x, points.back().y, points.front().x, points.front().y);
}

/// Fills a polygon row by row: on each row the spans between pairs of edge
/// crossings (even-odd), each cut by `clip` (row, first and last column;
/// false drops it) when one is given. Each edge gives its crossings to the
/// rows it spans, so the work grows with the edges' heights, not with rows
/// times edges (a slice's rim has thousands of edges a row high).
void FillPolygon(Scene& scene, const std::vector<Point>& points,
                 const std::function<bool(int, int&, int&)>& clip = {}) {
  // The empty pattern leaves a polygon's inside as it was (a bar or an oval
  // still takes colour 0).
  if (points.size() < 2 || scene.state.fill.pattern == 0) return;
  int top = points[0].y;
  int bottom = points[0].y;
  for (const Point& p : points) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  // Rows above or below the viewport show nothing.
  top = std::max(top, 0);
  bottom = std::min(bottom, scene.state.viewport.y1 - scene.state.viewport.y0);
  if (top > bottom) return;
  // The rows each edge crosses: upper end included, lower end not, so a
  // shared vertex counts once.
  const auto rowsOf = [&](std::size_t i, Point& lo, Point& hi) {
    const Point& a = points[i];
    const Point& b = points[(i + 1) % points.size()];
    lo = a.y < b.y ? a : b;
    hi = a.y < b.y ? b : a;
    return std::pair{std::max(lo.y, top), std::min(hi.y - 1, bottom)};
  };
  // Crossings of row y are crossings[start[y - top] .. start[y - top + 1]).
  std::vector<std::size_t> start(static_cast<std::size_t>(bottom - top) + 2, 0);
  Point lo;
  Point hi;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto [first, last] = rowsOf(i, lo, hi);
    for (int y = first; y <= last; ++y) ++start[static_cast<std::size_t>(y - top) + 1];
  }
  for (std::size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
  std::vector<int> crossings(start.back());
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto [first, last] = rowsOf(i, lo, hi);
    // Measured from the upper end and cut towards its column.
    for (int y = first; y <= last; ++y)
      crossings[next[static_cast<std::size_t>(y - top)]++] =
          lo.x + (y - lo.y) * (hi.x - lo.x) / (hi.y - lo.y);
  }
  for (int y = top; y <= bottom; ++y) {
    const std::size_t row = static_cast<std::size_t>(y - top);
    std::sort(crossings.begin() + static_cast<std::ptrdiff_t>(start[row]),
              crossings.begin() + static_cast<std::ptrdiff_t>(start[row + 1]));
    for (std::size_t k = start[row]; k + 1 < start[row + 1]; k += 2) {
      int first = crossings[k];
      int last = crossings[k + 1];
      if (!clip || clip(y, first, last)) scene.FillSpanInView(y, first, last);
    }
  }
}

}  // namespace

void DrawBezier(Scene& scene, const Point (&c)[4], int steps) {
  // No count: the terminal's default of 200 pieces.
  if (steps <= 0) steps = 200;
  Point previous = c[0];
  // The parameter grows by 1/steps each piece until the sum passes 1, and
  // points are cut towards zero: where a point falls on a whole pixel, the
  // sum's rounding error decides, as on the terminal. The last piece goes to
  // the last control point, from the last point short of it. Each piece is
  // drawn from its far end back (where a line style starts), and the curve
  // begins and ends with a piece of no length (a thick dot across it).
  scene.DrawLineInView(previous.x, previous.y, previous.x, previous.y);
  const double step = 1.0 / steps;
  double t = step;
  for (int i = 1; i <= steps && t <= 1; ++i, t += step) {
    const double u = 1 - t;
    // The squares are worked out first and each weight is multiplied out
    // left to right: where a point falls on a whole pixel, the rounding of
    // that order decides it, as on the terminal.
    const double uu = u * u;
    const double tt = t * t;
    const double w[4] = {uu * u, 3 * t * uu, 3 * tt * u, tt * t};
    double x = 0;
    double y = 0;
    for (int k = 0; k < 4; ++k) {
      x += w[k] * c[k].x;
      y += w[k] * c[k].y;
    }
    const Point next{static_cast<int>(x), static_cast<int>(y)};
    scene.DrawLineInView(next.x, next.y, previous.x, previous.y);
    previous = next;
  }
  scene.DrawLineInView(c[3].x, c[3].y, previous.x, previous.y);
}

namespace {

/// Circles are drawn as ellipses: the screen's pixels are taller than wide.
constexpr int kAspectNumerator = 7750;
constexpr int kAspectDenominator = 10000;

/// Orders points by column, then by row.
bool ColumnThenRow(const Point& l, const Point& r) { return l.x != r.x ? l.x < r.x : l.y < r.y; }

/// An ellipse's rim in one quadrant (x >= 0, y >= 0, y upwards), traced
/// from the top of the curve to its right end. The curve is
/// 100 x^2 + ratio y^2 = 100 a^2 for a wide ellipse (ratio x^2 + 100 y^2 =
/// 100 b^2 for a tall one), the squared axis ratio cut down to hundredths, so
/// the short axis comes out a little long, as on the terminal. Each step
/// takes the neighbour where the curve's equation is nearest zero: across the
/// columns while the rim is flatter than 45 degrees, then down the rows.
std::vector<Point> QuadrantRim(int a, int b) {
  std::vector<Point> rim;
  if (a <= 0 || b <= 0) {
    // Flat: a line along the axis that has a length.
    for (int x = 0; x <= a; ++x) rim.push_back({x, 0});
    for (int y = 1; y <= b; ++y) rim.push_back({0, y});
    return rim;
  }
  const long long aa = static_cast<long long>(a) * a;
  const long long bb = static_cast<long long>(b) * b;
  const long long kx = a >= b ? 100 : 100 * bb / aa;
  const long long ky = a >= b ? 100 * aa / bb : 100;
  const long long k = a >= b ? 100 * aa : 100 * bb;
  auto error = [&](long long x, long long y) { return std::llabs(kx * x * x + ky * y * y - k); };
  int x = 0;
  int y = b;
  rim.push_back({x, y});
  while (kx * x < ky * y && x < a) {
    ++x;
    // A tie goes inwards.
    if (error(x, y - 1) <= error(x, y)) --y;
    rim.push_back({x, y});
  }
  while (y > 0) {
    --y;
    // A tie, or an error one unit larger, goes outwards.
    if (error(x + 1, y) <= error(x, y) + 1) ++x;
    rim.push_back({x, y});
  }
  std::sort(rim.begin(), rim.end(), ColumnThenRow);
  rim.erase(std::unique(rim.begin(), rim.end(),
                        [](const Point& l, const Point& r) { return l.x == r.x && l.y == r.y; }),
            rim.end());
  return rim;
}

/// Angle of a rim offset in degrees, 0 at 3 o'clock, counter-clockwise, as
/// seen on the round shape the ellipse stretches (y scaled by a / b).
double RimAngle(int x, int yUp, int a, int b) {
  if (x == 0 && yUp == 0) return 0;
  const double scaledY = b > 0 ? static_cast<double>(yUp) * a / b : yUp;
  double degrees = std::atan2(scaledY, static_cast<double>(x)) * 180.0 / std::numbers::pi;
  if (degrees < 0) degrees += 360;
  return degrees;
}

/// Angles above 360 are taken modulo 360 (a start of 360 too, an end of 360
/// stays whole). False when that leaves nothing to draw: (360, 0) is empty,
/// (0, 360) a whole curve, (90, 450) the same as (90, 90) after the fact.
bool NormaliseAngles(int& start, int& end) {
  if (start >= 360) start %= 360;
  if (end > 360) end %= 360;
  return start != end;
}

struct Curve {
  int cx = 0;
  int cy = 0;
  int a = 0;      ///< horizontal radius
  int b = 0;      ///< vertical radius
  int endA = -1;  ///< radii a thin arc's end points use, when not a and b
  int endB = -1;
};

/// The curve a thin arc's end points are taken on.
Curve EndsOf(const Curve& c) {
  return {c.cx, c.cy, c.endA < 0 ? c.a : c.endA, c.endB < 0 ? c.b : c.endB};
}

/// For each row above the centre (0 to b), the half width of the ellipse's
/// rim there; -1 for a row it does not reach.
std::vector<int> RimHalfWidths(const Curve& c) {
  std::vector<int> halfWidth(static_cast<std::size_t>(c.b) + 1, -1);
  for (const Point& p : QuadrantRim(c.a, c.b)) {
    int& w = halfWidth[static_cast<std::size_t>(p.y)];
    w = std::max(w, p.x);
  }
  return halfWidth;
}

/// Whether (x, y) is a pixel of the rim whose first quadrant is `quadrant`
/// (sorted by x, then y).
bool OnRim(const std::vector<Point>& quadrant, int x, int y) {
  const Point p{std::abs(x), std::abs(y)};
  return std::binary_search(quadrant.begin(), quadrant.end(), p, ColumnThenRow);
}

Curve CircleCurve(const Scene& scene, int cx, int cy, int radius) {
  // A thick circle keeps its radius: 0 draws nothing, 1 is flat.
  if (scene.state.line.thickness == LineStyle::kThick)
    return {cx, cy, radius, radius * kAspectNumerator / kAspectDenominator};
  // Radius 0 draws like radius 1, but a thin arc's end points keep the
  // radius given.
  const int a = std::max(radius, 1);
  return {cx,     cy,
          a,      std::max(1, a * kAspectNumerator / kAspectDenominator),
          radius, radius * kAspectNumerator / kAspectDenominator};
}

/// Sine of whole degrees 0..90 in 16.16 fixed point. The terminal's table
/// holds 15 fraction bits, each cut down to the unit below (a hair is added
/// so that 0.5 and 1 stay whole): a point a hair past a whole pixel, as a
/// radius of 73 at 26 degrees is, falls short of it.
int SineQ16(int degrees) {
  static const auto table = [] {
    std::array<int, 91> t{};
    for (int d = 0; d <= 90; ++d)
      t[static_cast<std::size_t>(d)] =
          2 * static_cast<int>(std::floor(std::sin(d * std::numbers::pi / 180.0) * 32768 + 1e-6));
    return t;
  }();
  degrees %= 360;
  if (degrees < 0) degrees += 360;
  if (degrees <= 90) return table[static_cast<std::size_t>(degrees)];
  if (degrees <= 180) return table[static_cast<std::size_t>(180 - degrees)];
  if (degrees <= 270) return -table[static_cast<std::size_t>(degrees - 180)];
  return -table[static_cast<std::size_t>(360 - degrees)];
}

/// The point of a thick curve at `degrees`, relative to the centre: each
/// coordinate is the radius times the table's sine or cosine, rounded down.
Point ThickCurvePoint(const Curve& c, int degrees) {
  const auto down = [](long long value) {
    return static_cast<int>(value >= 0 ? value / 65536 : -((-value + 65535) / 65536));
  };
  return {down(static_cast<long long>(c.a) * SineQ16(degrees + 90)),
          -down(static_cast<long long>(c.b) * SineQ16(degrees))};
}

/// Whether `degrees` is within a degree of straight up or down.
bool NearPole(int degrees) {
  const int fromPole = (degrees % 180 + 180) % 180;
  return fromPole >= 89 && fromPole <= 91;
}

/// The rim angle at which an arc starts or ends for `degrees`. Its end point
/// is the thick curve's point on `ends` there (cut down to whole pixels);
/// where that is on the rim the arc turns there, else at the rim pixel one
/// step out from it or in from it along the diagonal (in its own quadrant).
/// The result is within 180 degrees of `degrees`.
double ArcLimit(const Curve& c, const std::vector<Point>& quadrant, int degrees,
                const Curve& ends) {
  const Point end = ThickCurvePoint(ends, degrees);
  const int x = end.x;
  const int y = -end.y;
  const int dx = SineQ16(degrees + 90) < 0 ? -1 : 1;
  const int dy = SineQ16(degrees) < 0 ? -1 : 1;
  // Where no rim pixel is at the end point or beside it on the diagonal, the
  // arc turns at the end point's direction taken from a hair up and right of
  // it, so a rim pixel in that very direction is in or out by which side of
  // the hair it lies.
  double px = x;
  double py = y;
  if (!OnRim(quadrant, x, y)) {
    if (OnRim(quadrant, x + dx, y + dy)) {
      px = x + dx;
      py = y + dy;
    } else if ((x - dx) * dx >= 0 && (y - dy) * dy >= 0 && OnRim(quadrant, x - dx, y - dy)) {
      px = x - dx;
      py = y - dy;
    } else if (y == 0 && x != 0 && !quadrant.empty() && std::abs(x) > quadrant.back().x) {
      // Past the tip of a curve too flat to reach its radius: at the tip.
      px = x < 0 ? -quadrant.back().x : quadrant.back().x;
    } else {
      px += 1e-6;
      py += 1e-6;
    }
  }
  double angle = std::atan2(py * c.a / c.b, px) * 180.0 / std::numbers::pi;
  if (angle < 0) angle += 360;
  return angle + 360 * std::round((degrees - angle) / 360);
}

/// A thick curve is a chain of thick lines through its points at every whole
/// degree from `start` to `end` (an end below the start wraps through 0).
void DrawThickArc(Scene& scene, const Curve& c, int start, int end) {
  if (c.a == 0 && c.b == 0) return;
  if (end < start) end += 360;
  // Curves are solid whatever line style is in force.
  const LineStyle line = scene.state.line;
  scene.state.line.style = 0;
  Point previous = ThickCurvePoint(c, start);
  bool leaving = true;
  for (int degrees = start + 1; degrees <= end; ++degrees) {
    const Point next = ThickCurvePoint(c, degrees);
    // Degrees still on the starting point add no line (a line of no length
    // is a thick dot across the curve); after that every degree draws one.
    if (leaving && next.x == previous.x && next.y == previous.y && degrees < end) continue;
    leaving = false;
    scene.DrawLineInView(c.cx + previous.x, c.cy + previous.y, c.cx + next.x, c.cy + next.y);
    previous = next;
  }
  scene.state.line = line;
}

/// The quarters of a rim, as the signs of x and of y (upwards), in the
/// order the quarters are traced.
constexpr int kSigns[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

/// The part of a thin rim an arc from `start` to `end` degrees (normalised)
/// takes.
struct ArcWindow {
  Curve rim;  ///< the curve traced: a radius of 0 is traced as 1
  std::vector<Point> quadrant;
  bool whole = false;
  /// The arc is its end point alone (`last`, an offset with y upwards).
  bool single = false;
  Point last;
  double from = 0;  ///< rim angles; a start above the end wraps through 0
  double to = 0;

  [[nodiscard]] bool Takes(double angle) const {
    return whole || (angle >= from && angle <= to) || (angle + 360 >= from && angle + 360 <= to) ||
           (angle - 360 >= from && angle - 360 <= to);
  }
  /// False only when no rim angle of quarter `q` (of kSigns) can be taken:
  /// its angles lie within a hair of its quarter of the turn, and the fourth
  /// quarter's pixel on the x axis is at 0.
  [[nodiscard]] bool MayTake(int q) const {
    constexpr double kHair = 1e-6;
    const double lo = 90.0 * q - kHair;
    const double hi = 90.0 * (q + 1) + kHair;
    for (const double shift : {0.0, 360.0, -360.0}) {
      if (hi + shift >= from && lo + shift <= to) return true;
    }
    return whole || (q == 3 && Takes(0));
  }
};

/// Where a thin arc, or a slice's rim (`slice`), turns. An arc of one
/// degree, or one whose two end points are the same pixel, is that end point
/// alone, on the rim or not; unless it wraps.
ArcWindow FindArcWindow(const Curve& c, int start, int end, bool whole, bool slice) {
  ArcWindow window;
  // A thin curve with a radius of 0 has a rim of radius 1 there; its arc
  // still ends where the points of the radius given are.
  window.rim = {c.cx, c.cy, std::max(c.a, 1), std::max(c.b, 1)};
  window.whole = whole;
  window.from = start;
  window.to = end;
  const Curve ends = EndsOf(c);
  if (!whole) {
    const Point first = ThickCurvePoint(ends, start);
    const Point last = ThickCurvePoint(ends, end);
    const bool samePixel = first.x == last.x && first.y == last.y;
    if (samePixel && start > end) {
      // Wrapping through 0 from the end point's pixel back to it: all of it.
      window.whole = true;
    } else if ((end - start + 360) % 360 == 1 || samePixel) {
      window.single = true;
      window.last = {last.x, -last.y};
      return window;
    }
  }
  window.quadrant = QuadrantRim(window.rim.a, window.rim.b);
  if (!window.whole) {
    window.from = ArcLimit(window.rim, window.quadrant, start, ends);
    window.to = ArcLimit(window.rim, window.quadrant, end, ends);
    // A slice whose end is a degree short of an axis it spans turns at the
    // axis itself, not at the rim pixel beside its end point.
    if (slice && start % 90 == 89) window.from = start + 1;
    if (slice && end % 90 == 1) window.to = end - 1;
  }
  if (start > end) window.to += 360;
  return window;
}

/// Draws the part of the rim from `start` to `end` degrees in the drawing
/// colour.
void DrawArc(Scene& scene, const Curve& c, int start, int end) {
  const bool thick = scene.state.line.thickness == LineStyle::kThick;
  // Equal angles as given draw nothing on a thin curve and the whole curve
  // when thick (below 360).
  bool whole = start == end && start < 360 && thick;
  if (!whole) {
    if (start == end || !NormaliseAngles(start, end)) return;
    whole = start == 0 && end == 360;
  }
  if (thick) {
    DrawThickArc(scene, c, whole ? 0 : start, whole ? 360 : end);
    return;
  }
  const unsigned colour = scene.state.drawColour;
  const ArcWindow window = FindArcWindow(c, start, end, whole, /*slice=*/false);
  if (window.single) {
    scene.PlotInView(c.cx + window.last.x, c.cy - window.last.y, colour);
    return;
  }
  bool reached[4];
  for (int q = 0; q < 4; ++q) reached[q] = window.MayTake(q);
  for (const Point& p : window.quadrant) {
    for (int q = 0; q < 4; ++q) {
      const int x = kSigns[q][0] * p.x;
      const int yUp = kSigns[q][1] * p.y;
      if (!reached[q] || (p.x == 0 && kSigns[q][0] < 0) || (p.y == 0 && kSigns[q][1] < 0)) continue;
      if (window.whole || window.Takes(RimAngle(x, yUp, window.rim.a, window.rim.b)))
        scene.PlotInView(c.cx + x, c.cy - yUp, colour);
    }
  }
}

/// Fills the inside of the ellipse, row by row between its rim pixels.
void FillCurve(Scene& scene, const Curve& c) {
  const std::vector<int> halfWidth = RimHalfWidths(c);
  // Only the rows inside the viewport are worth a look.
  const int viewBottom = scene.state.viewport.y1 - scene.state.viewport.y0;
  const int lowest = std::max(-c.b, c.cy - viewBottom);
  const int highest = std::min(c.b, c.cy);
  for (int yUp = lowest; yUp <= highest; ++yUp) {
    const int w = halfWidth[static_cast<std::size_t>(std::abs(yUp))];
    if (w >= 0) scene.FillSpanInView(c.cy - yUp, c.cx - w, c.cx + w);
  }
}

/// The pixels of a slice's rim, found once for its fill and its steps.
struct SliceRim {
  ArcWindow window;
  /// The quadrant's pixels from the vertical axis to the horizontal one.
  std::vector<Point> trace;
  /// For each quarter (of kSigns) and pixel of `trace`, whether it is taken.
  std::vector<bool> taken;
  /// The pixels taken, quarter by quarter in trace order, with their rim
  /// angles (offsets with y upwards).
  std::vector<std::pair<double, Point>> pixels;
};

SliceRim FindSliceRim(const Curve& c, int start, int end) {
  SliceRim slice;
  ArcWindow& window = slice.window;
  window = FindArcWindow(c, start, end, start == 0 && end == 360, /*slice=*/true);
  if (window.single) {
    const Point p = window.last;
    slice.pixels.emplace_back(RimAngle(p.x, p.y, window.rim.a, window.rim.b), p);
    return slice;
  }
  slice.trace = window.quadrant;
  std::sort(slice.trace.begin(), slice.trace.end(),
            [](const Point& l, const Point& r) { return l.x != r.x ? l.x < r.x : l.y > r.y; });
  slice.taken.assign(4 * slice.trace.size(), false);
  slice.pixels.reserve(slice.taken.size());
  for (int q = 0; q < 4; ++q) {
    // A quarter the slice cannot reach costs no angles.
    if (!window.MayTake(q)) continue;
    for (std::size_t i = 0; i < slice.trace.size(); ++i) {
      const Point here{kSigns[q][0] * slice.trace[i].x, kSigns[q][1] * slice.trace[i].y};
      const double angle = RimAngle(here.x, here.y, window.rim.a, window.rim.b);
      if (!window.Takes(angle)) continue;
      slice.taken[static_cast<std::size_t>(q) * slice.trace.size() + i] = true;
      slice.pixels.emplace_back(angle, here);
    }
  }
  return slice;
}

/// Draws a slice's rim in the drawing colour: each step from one rim pixel
/// to the next is a line of its own in the line style and thickness in
/// force, the steps of each quarter running from the vertical axis.
void DrawSliceSteps(Scene& scene, const Curve& c, const SliceRim& slice) {
  const unsigned colour = scene.state.drawColour;
  const std::uint16_t bits = scene.state.line.Bits();
  const bool thickSteps = scene.state.line.thickness == LineStyle::kThick;
  // One step as a line of at most two pixels whose style starts at `from`;
  // thick, it is three side by side across its major axis.
  const auto step = [&](Point from, Point to) {
    const bool xMajor = std::abs(to.x - from.x) >= std::abs(to.y - from.y);
    for (int side = thickSteps ? -1 : 0; side <= (thickSteps ? 1 : 0); ++side) {
      const int ox = xMajor ? 0 : side;
      const int oy = xMajor ? side : 0;
      if ((bits & 1) != 0) scene.PlotInView(c.cx + from.x + ox, c.cy - from.y - oy, colour);
      if ((bits & 2) != 0 && (to.x != from.x || to.y != from.y))
        scene.PlotInView(c.cx + to.x + ox, c.cy - to.y - oy, colour);
    }
  };
  if (slice.window.single) {
    step(slice.window.last, slice.window.last);
    return;
  }
  for (std::size_t q = 0; q < 4; ++q) {
    int run = 0;  // selected pixels in a row so far
    Point previous;
    for (std::size_t i = 0; i < slice.trace.size(); ++i) {
      if (!slice.taken[q * slice.trace.size() + i]) {
        // A pixel alone between gaps is a step of no length.
        if (run == 1) step(previous, previous);
        run = 0;
        continue;
      }
      const Point here{kSigns[q][0] * slice.trace[i].x, kSigns[q][1] * slice.trace[i].y};
      if (run > 0) step(previous, here);
      ++run;
      previous = here;
    }
    if (run == 1) step(previous, previous);
  }
}

/// A slice filled through its own rim's pixels, then, with `rimToo`, its rim
/// drawn.
void DrawRimSlice(Scene& scene, const Curve& c, int start, int end, bool rimToo) {
  // The fill is the polygon through the centre and the pixels of the slice's
  // own rim, in order of their angle, kept within the rim: its edges end at
  // the last rim pixel, not at the radius lines' end points.
  const SliceRim rim = FindSliceRim(c, start, end);
  const double middle = (start + end) / 2.0;
  std::vector<std::pair<double, Point>> byAngle = rim.pixels;
  for (auto& [angle, p] : byAngle) {
    while (angle < middle - 180) angle += 360;
    while (angle >= middle + 180) angle -= 360;
  }
  std::stable_sort(byAngle.begin(), byAngle.end(),
                   [](const auto& l, const auto& r) { return l.first < r.first; });
  std::vector<Point> slice;
  slice.reserve(byAngle.size() + 3);
  slice.push_back({c.cx, c.cy});
  for (const auto& [angle, p] : byAngle) slice.push_back({c.cx + p.x, c.cy - p.y});
  // An end a degree past a pole the slice spans turns at the pole, but its
  // fill goes back to the centre and out to the end point as well.
  if (end % 90 == 1 && NearPole(end)) {
    const Point q = ThickCurvePoint(c, end);
    slice.push_back({c.cx, c.cy});
    slice.push_back({c.cx + q.x, c.cy + q.y});
  }
  const std::vector<int> halfWidth = RimHalfWidths(c);
  FillPolygon(scene, slice, [&](int y, int& first, int& last) {
    const int yUp = std::abs(c.cy - y);
    if (yUp > c.b) return false;
    const int w = halfWidth[static_cast<std::size_t>(yUp)];
    first = std::max(first, c.cx - w);
    last = std::min(last, c.cx + w);
    return first <= last;
  });
  // The rim's steps take the line style and thickness.
  if (rimToo) DrawSliceSteps(scene, c, rim);
}

void DrawPie(Scene& scene, const Curve& c, int start, int end) {
  // Unlike an arc, a slice never wraps through 0: its angles are taken in
  // increasing order.
  const bool some = start != end && NormaliseAngles(start, end);
  if (start > end) std::swap(start, end);
  if (!some) {
    // One pixel at the centre.
    scene.PlotInView(c.cx, c.cy, scene.state.drawColour);
    return;
  }
  const Point s = ThickCurvePoint(c, start);
  const Point e = ThickCurvePoint(c, end);
  // A slice from a degree before a pole to a degree after it has no rim.
  DrawRimSlice(scene, c, start, end, !(NearPole(start) && NearPole(end) && (s.y < 0) == (e.y < 0)));
  // A whole slice still has its radius line to 0 degrees.
  scene.DrawLineInView(c.cx, c.cy, c.cx + s.x, c.cy + s.y);
  scene.DrawLineInView(c.cx, c.cy, c.cx + e.x, c.cy + e.y);
}

}  // namespace

void DrawRectangle(Scene& scene, int x0, int y0, int x1, int y1) {
  DrawOutline(scene, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true);
}

void DrawPolyline(Scene& scene, const std::vector<Point>& points, bool closed) {
  DrawOutline(scene, points, closed);
}

void DrawFilledPolygon(Scene& scene, const std::vector<Point>& points) {
  FillPolygon(scene, points);
  // The terminal leaves the outline out when it would be drawn in colour 0.
  if (scene.state.drawColour != 0) DrawOutline(scene, points, true);
}

void DrawCircle(Scene& scene, int cx, int cy, int radius) {
  DrawArc(scene, CircleCurve(scene, cx, cy, radius), 0, 360);
}

void DrawCircleArc(Scene& scene, int cx, int cy, int start, int end, int radius) {
  DrawArc(scene, CircleCurve(scene, cx, cy, radius), start, end);
}

void DrawCircleSlice(Scene& scene, int cx, int cy, int start, int end, int radius) {
  // A slice keeps its radius: 0 is the centre alone, 1 is flat.
  DrawPie(scene, {cx, cy, radius, radius * kAspectNumerator / kAspectDenominator}, start, end);
}

void DrawOvalArc(Scene& scene, int cx, int cy, int start, int end, int a, int b) {
  DrawArc(scene, {cx, cy, a, b}, start, end);
}

void DrawOvalSlice(Scene& scene, int cx, int cy, int start, int end, int a, int b) {
  DrawPie(scene, {cx, cy, a, b}, start, end);
}

void DrawFilledOval(Scene& scene, int cx, int cy, int a, int b) {
  const Curve c{cx, cy, a, b};
  // A thin outline fills as it draws: a radius of 0 as 1.
  const bool thin = scene.state.line.thickness != LineStyle::kThick;
  FillCurve(scene, thin ? Curve{c.cx, c.cy, std::max(c.a, 1), std::max(c.b, 1)} : c);
  DrawArc(scene, c, 0, 360);
}

}  // namespace mosslet::terminal
