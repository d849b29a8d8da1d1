// Point and Rect: the value types of device geometry. A Rect is half-open:
// it covers left..right-1 by top..bottom-1, and is empty when either side
// has no length.
#ifndef W16_GDI_GEOMETRY_H
#define W16_GDI_GEOMETRY_H

#include <w16/types.h>

#include <algorithm>
#include <cstdint>

namespace w16::gdi {

struct Point {
  int x = 0;
  int y = 0;

  constexpr Point() = default;
  constexpr Point(int px, int py) : x(px), y(py) {}
  constexpr explicit Point(POINT p) : x(p.x), y(p.y) {}
  constexpr POINT toPOINT() const { return POINT{x, y}; }

  constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
  constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
  friend constexpr bool operator==(Point, Point) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr Rect() = default;
  constexpr Rect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  constexpr explicit Rect(const RECT& r) : left(r.left), top(r.top), right(r.right), bottom(r.bottom) {}
  constexpr RECT toRECT() const { return RECT{left, top, right, bottom}; }

  static constexpr Rect fromSize(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
  constexpr bool empty() const { return right <= left || bottom <= top; }
  constexpr bool contains(Point p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  constexpr bool contains(const Rect& r) const {
    return r.empty() || (r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom);
  }
  constexpr bool intersects(const Rect& r) const {
    return std::max(left, r.left) < std::min(right, r.right) &&
           std::max(top, r.top) < std::min(bottom, r.bottom);
  }

  // The common part; an empty rectangle when there is none.
  constexpr Rect intersected(const Rect& r) const {
    Rect o{std::max(left, r.left), std::max(top, r.top), std::min(right, r.right),
           std::min(bottom, r.bottom)};
    return o.empty() ? Rect{} : o;
  }
  // The smallest rectangle holding both; an empty side does not count.
  constexpr Rect united(const Rect& r) const {
    if (empty()) return r.empty() ? Rect{} : r;
    if (r.empty()) return *this;
    return {std::min(left, r.left), std::min(top, r.top), std::max(right, r.right),
            std::max(bottom, r.bottom)};
  }
  constexpr Rect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  constexpr Rect inflated(int dx, int dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }
  // Left <= right and top <= bottom, swapping where needed.
  constexpr Rect normalized() const {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace w16::gdi

#endif  // W16_GDI_GEOMETRY_H
