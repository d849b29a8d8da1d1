// The one Bresenham walk behind LineTo, Polyline and LineDDA: every pixel
// from a towards b, b itself excluded, stepping along the major axis and
// moving on the minor axis when the error passes half a pixel.
#ifndef W16_GDI_LINE_WALK_H
#define W16_GDI_LINE_WALK_H

#include "gdi/geometry.h"

#include <cstdint>
#include <cstdlib>

namespace w16::gdi {

template <class F>
void walkLine(Point a, Point b, F&& f) {
  int64_t dx = std::llabs(int64_t(b.x) - a.x), dy = std::llabs(int64_t(b.y) - a.y);
  int sx = b.x >= a.x ? 1 : -1, sy = b.y >= a.y ? 1 : -1;
  int x = a.x, y = a.y;
  if (dx >= dy) {
    int64_t err = 2 * dy - dx;
    for (int64_t i = 0; i < dx; ++i) {
      f(x, y);
      if (err > 0) {
        y += sy;
        err -= 2 * dx;
      }
      err += 2 * dy;
      x += sx;
    }
  } else {
    int64_t err = 2 * dx - dy;
    for (int64_t i = 0; i < dy; ++i) {
      f(x, y);
      if (err > 0) {
        x += sx;
        err -= 2 * dy;
      }
      err += 2 * dx;
      y += sy;
    }
  }
}

}  // namespace w16::gdi

#endif  // W16_GDI_LINE_WALK_H
