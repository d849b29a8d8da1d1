// The slopes the axis search of object measurement compares: a chord's
// slope, and the window of slopes a minor axis may take.
#include "objects.h"

#include <algorithm>
#include <cmath>

namespace {

double Perpendicular(double dx, double dy) {
  double s;
  ChordSlope(dx, dy, &s);
  return -1.0 / s;
}

}  // namespace

extern "C" {

void ChordSlope(double dx, double dy, double FAR* lpSlope) {
  if (std::fabs(dx) < 1e-15)
    *lpSlope = 1e15;
  else if (std::fabs(dy) < 1e-15)
    *lpSlope = 1e-15;
  else
    *lpSlope = dy / dx;
}

void MinorAxisSlopeWindow(double x1, double y1, double x2, double y2, double FAR* lpHigh,
                          double FAR* lpLow) {
  const double dx = x1 - x2, dy = y1 - y2;
  const double extent = std::fabs(dx) + std::fabs(dy);
  // The endpoints are pixels: the longer the axis, the more the true
  // direction may differ from the pixels' one.
  const double r = extent > 200 ? 3 : extent > 50 ? 2 : 1;
  const double corners[4][2] = {{dx + r, dy + r}, {dx + r, dy - r}, {dx - r, dy + r},
                                {dx - r, dy - r}};
  double hi = Perpendicular(dx, dy), lo = hi;
  for (const auto& c : corners) {
    const double p = Perpendicular(c[0], c[1]);
    hi = std::max(hi, p);
    lo = std::min(lo, p);
  }
  if (hi > 1 && lo < -1) {
    for (const auto& c : corners) {
      const double p = Perpendicular(c[0], c[1]);
      if (p > 0 && p < hi) hi = p;
      if (p < 0 && p > lo) lo = p;
    }
  }
  *lpHigh = hi;
  *lpLow = lo;
}

}  // extern "C"
