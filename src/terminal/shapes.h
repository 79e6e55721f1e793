#pragma once
// Outlines and filled shapes as the terminal draws them, one function for
// each RIP command: rectangles, polygons and polylines, Bezier curves,
// circles, ovals, arcs and pie slices. Coordinates are relative to the
// viewport; angles are whole degrees, 0 at 3 o'clock, counter-clockwise.

#include <vector>

#include "terminal/draw_state.h"

namespace mosslet::terminal {

struct Point {
  int x = 0;
  int y = 0;
};

/// "|R": the outline of the rectangle with corners (x0, y0) and (x1, y1).
void DrawRectangle(Scene& scene, int x0, int y0, int x1, int y1);
/// "|P" (closed) and "|l" (open): lines through the points in turn.
void DrawPolyline(Scene& scene, const std::vector<Point>& points, bool closed);
/// "|p": the polygon filled even-odd with the fill style, then outlined.
void DrawFilledPolygon(Scene& scene, const std::vector<Point>& points);
/// "|Z": a cubic Bezier curve through `steps` straight pieces (0: the
/// terminal's default).
void DrawBezier(Scene& scene, const Point (&control)[4], int steps);

/// "|C": a circle (the screen's pixels are taller than wide, so an ellipse).
void DrawCircle(Scene& scene, int cx, int cy, int radius);
/// "|A": the part of a circle from `start` to `end` degrees.
void DrawCircleArc(Scene& scene, int cx, int cy, int start, int end, int radius);
/// "|I": a pie slice of a circle, filled with the fill style.
void DrawCircleSlice(Scene& scene, int cx, int cy, int start, int end, int radius);
/// "|O" and "|V": the part of an ellipse with radii `a` (across) and `b`
/// (down) from `start` to `end` degrees.
void DrawOvalArc(Scene& scene, int cx, int cy, int start, int end, int a, int b);
/// "|i": a pie slice of an ellipse, filled with the fill style.
void DrawOvalSlice(Scene& scene, int cx, int cy, int start, int end, int a, int b);
/// "|o": an ellipse filled with the fill style, then outlined.
void DrawFilledOval(Scene& scene, int cx, int cy, int a, int b);

}  // namespace mosslet::terminal
