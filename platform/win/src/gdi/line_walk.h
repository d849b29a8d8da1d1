// The one Bresenham walk behind LineTo, Polyline and LineDDA: every pixel
// from a towards b, b itself excluded, stepping along the major axis and
// moving on the minor axis when the error passes half a pixel.
#ifndef W16_GDI_LINE_WALK_H
#define W16_GDI_LINE_WALK_H

#include "gdi/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace w16::gdi {

// The number of pixels of the walk from a to b.
inline int64_t lineSteps(Point a, Point b) {
  return std::max(std::llabs(int64_t(b.x) - a.x), std::llabs(int64_t(b.y) - a.y));
}

// Steps from..to-1 of the walk (step i is the pixel i steps from a). After
// i steps along the major axis the walk has made
//   floor((2 * minor * i + major - 1) / (2 * major))
// minor steps, which lets it start anywhere.
template <class F>
void walkLineSteps(Point a, Point b, int64_t from, int64_t to, F&& f) {
  int64_t dx = std::llabs(int64_t(b.x) - a.x), dy = std::llabs(int64_t(b.y) - a.y);
  int64_t sx = b.x >= a.x ? 1 : -1, sy = b.y >= a.y ? 1 : -1;
  bool xMajor = dx >= dy;
  int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  from = std::max<int64_t>(from, 0);
  to = std::min(to, major);
  if (from >= to) return;
  int64_t m = (2 * minor * from + major - 1) / (2 * major);
  int64_t err = 2 * minor - major + 2 * minor * from - 2 * major * m;
  int64_t x = a.x + (xMajor ? sx * from : sx * m);
  int64_t y = a.y + (xMajor ? sy * m : sy * from);
  for (int64_t i = from; i < to; ++i) {
    f(int(x), int(y));
    if (err > 0) {
      if (xMajor)
        y += sy;
      else
        x += sx;
      err -= 2 * major;
    }
    err += 2 * minor;
    if (xMajor)
      x += sx;
    else
      y += sy;
  }
}

template <class F>
void walkLine(Point a, Point b, F&& f) {
  walkLineSteps(a, b, 0, lineSteps(a, b), f);
}

// The steps of the walk from a to b that can fall inside box, a little
// generously.
inline void lineStepsWithin(Point a, Point b, const Rect& box, int64_t& from, int64_t& to) {
  int64_t n = lineSteps(a, b);
  from = 0;
  to = n;
  if (n == 0 || box.empty()) {
    to = 0;
    return;
  }
  // Along each axis the coordinate moves monotonically with the step, by
  // (b - a) / n per step; keep the steps whose coordinate is within the box
  // give or take two pixels.
  auto clampAxis = [&](int64_t p0, int64_t p1, int64_t lo, int64_t hi) {
    int64_t d = p1 - p0;
    if (d == 0) {
      if (p0 < lo || p0 >= hi) to = 0;
      return;
    }
    // i * d / n in [lo - 2 - p0, hi + 1 - p0]
    double s0 = double(lo - 2 - p0) * double(n) / double(d), s1 = double(hi + 1 - p0) * double(n) / double(d);
    if (s0 > s1) std::swap(s0, s1);
    from = std::max(from, int64_t(std::max(0.0, std::floor(s0)) ));
    to = std::min(to, int64_t(std::min(double(n), std::ceil(s1) + 1)));
  };
  clampAxis(a.x, b.x, box.left, box.right);
  clampAxis(a.y, b.y, box.top, box.bottom);
  if (from > to) from = to;
}

}  // namespace w16::gdi

#endif  // W16_GDI_LINE_WALK_H
