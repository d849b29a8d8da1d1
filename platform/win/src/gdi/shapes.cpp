#include "gdi/shapes.h"

#include "gdi/line_walk.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace w16::gdi {

namespace {

using i128 = __int128;

// Up to this width and height an ellipse row is worked out in 64 bits.
constexpr int64_t kSmallFigure = int64_t(1) << 15;

}  // namespace

// Row y of the ellipse inscribed in r, r non-empty. With w = r.width() and
// h = r.height(), pixel x is inside when
//   (2x + 1 - (l + r))^2 h^2 + (2y + 1 - (t + b))^2 w^2 <= w^2 h^2,
// exactly in integers. u = 2x + 1 - (l + r) has the parity of w + 1. So
// that the figure touches all four sides, the narrowest rows keep their
// middle pixel (u = 0) or pair (u = +-1), and the middle row or pair of rows
// runs from side to side.
RowRange ellipseRow(const Rect& r, int y) {
  int64_t w = r.width(), h = r.height();
  int64_t v = 2 * int64_t(y) + 1 - (int64_t(r.top) + r.bottom);
  // The widest k with k^2 h^2 <= m, m = w^2 (h^2 - v^2): floor(sqrt(m / h^2)).
  int64_t k = 0;
  if (w <= kSmallFigure && h <= kSmallFigure) {
    // Every product fits 64 bits (w, h and |v| at most 2^15), so the common
    // figure needs no 128-bit division; the estimate is then made exact.
    int64_t m = v > -h && v < h ? w * w * (h * h - v * v) : 0;
    if (m > 0) {
      k = int64_t(double(w) * std::sqrt(double(h * h - v * v)) / double(h));
      while (k > 0 && k * h * k * h > m) --k;
      while ((k + 1) * h * (k + 1) * h <= m) ++k;
    }
  } else {
    i128 m = (i128(w) * w * h * h - i128(v) * v * w * w);
    if (m > 0) {
      i128 q = m / (i128(h) * h);
      k = int64_t(std::sqrt(static_cast<long double>(q)));
      while (i128(k) * k > q) --k;
      while (i128(k + 1) * (k + 1) <= q) ++k;
    }
  }
  int64_t parity = (w + 1) & 1;
  if ((k & 1) != parity) --k;
  if (k < parity) k = parity;
  if (v >= -1 && v <= 1) k = w - 1;
  int64_t lr = int64_t(r.left) + r.right;
  return RowRange{int((-k + lr - 1) / 2), int((k + lr - 1) / 2)};
}

namespace {

int rowFrom(const Rect& r, const Rect& limit) { return std::max(r.top, limit.top - 1); }
int rowTo(const Rect& r, const Rect& limit) { return std::min(r.bottom, limit.bottom + 1); }

}  // namespace

Region ellipseRegion(const Rect& r, const Rect& limit) {
  if (r.empty()) return Region();
  std::vector<RowSpan> spans;
  for (int y = rowFrom(r, limit); y < rowTo(r, limit); ++y) {
    RowRange rr = ellipseRow(r, y);
    spans.push_back(RowSpan{y, rr.left, rr.right + 1});
  }
  return Region::fromSpans(std::move(spans));
}

Region ellipseOutline(const Rect& r, const Rect& limit) {
  if (r.empty()) return Region();
  std::vector<RowSpan> spans;
  for (int y = rowFrom(r, limit); y < rowTo(r, limit); ++y) {
    RowRange rr = ellipseRow(r, y);
    if (y == r.top || y == r.bottom - 1) {
      spans.push_back(RowSpan{y, rr.left, rr.right + 1});
      continue;
    }
    RowRange up = ellipseRow(r, y - 1), dn = ellipseRow(r, y + 1);
    int il = std::max({up.left, dn.left, rr.left + 1});
    int ir = std::min({up.right, dn.right, rr.right - 1});
    if (il > ir) {
      spans.push_back(RowSpan{y, rr.left, rr.right + 1});
    } else {
      spans.push_back(RowSpan{y, rr.left, il});
      spans.push_back(RowSpan{y, ir + 1, rr.right + 1});
    }
  }
  return Region::fromSpans(std::move(spans));
}

FrameBoxes frameBoxes(const Rect& r, int width, bool insideFrame) {
  int w = std::max(width, 1);
  int lo = w / 2, hi = w - 1 - w / 2;  // how far the pen reaches out and in
  Rect base = r;
  if (insideFrame && w > 1) base = Rect{r.left + lo, r.top + lo, r.right - hi, r.bottom - hi};
  Rect outer{base.left - lo, base.top - lo, base.right + hi, base.bottom + hi};
  Rect inner{base.left - lo + w, base.top - lo + w, base.right + hi - w, base.bottom + hi - w};
  return FrameBoxes{outer, inner};
}

namespace {

// Pixel columns whose centres c satisfy a * c + b >= 0.
struct Interval {
  double lo = -std::numeric_limits<double>::infinity();
  double hi = std::numeric_limits<double>::infinity();
  bool none = false;
};

Interval halfLine(double a, double b) {
  Interval iv;
  if (a > 0)
    iv.lo = -b / a;
  else if (a < 0)
    iv.hi = -b / a;
  else if (b < 0)
    iv.none = true;
  return iv;
}

Interval meet(Interval p, Interval q) {
  Interval o;
  o.none = p.none || q.none;
  o.lo = std::max(p.lo, q.lo);
  o.hi = std::min(p.hi, q.hi);
  if (o.lo > o.hi) o.none = true;
  return o;
}

// Clips the span [l, r) to the columns whose centres lie in iv.
void emit(int y, int l, int r, Interval iv, std::vector<RowSpan>& out) {
  if (iv.none) return;
  double first = std::max(std::ceil(iv.lo - 0.5), double(l));
  double last = std::min(std::floor(iv.hi - 0.5), double(r - 1));
  if (first <= last) out.push_back(RowSpan{y, int(first), int(last) + 1});
}

}  // namespace

Region sectorOf(const Region& shape, const Rect& r, Point start, Point end) {
  double cx = (double(r.left) + r.right) / 2, cy = (double(r.top) + r.bottom) / 2;
  // Directions with y pointing up, so counter-clockwise is the positive turn.
  double sx = start.x - cx, sy = cy - start.y, ex = end.x - cx, ey = cy - end.y;
  if (sx == 0 && sy == 0) sx = 1;
  if (ex == 0 && ey == 0) ex = 1;
  double cr = sx * ey - sy * ex, dot = sx * ex + sy * ey;
  if (cr == 0 && dot > 0) return shape;  // equal radials: the whole figure
  bool within = cr > 0 || (cr == 0 && dot < 0);  // the sweep is at most half a turn
  std::vector<RowSpan> out;
  shape.forEachRect([&](const Rect& band) {
    for (int y = band.top; y < band.bottom; ++y) {
      double vy = cy - (y + 0.5);
      // cross(s, v) = sx * vy - sy * (c - cx) >= 0, cross(v, e) = (c - cx) * ey - vy * ex >= 0
      Interval h1 = halfLine(-sy, sx * vy + sy * cx);
      Interval h2 = halfLine(ey, -cx * ey - vy * ex);
      if (within) {
        emit(y, band.left, band.right, meet(h1, h2), out);
      } else {
        emit(y, band.left, band.right, h1, out);
        emit(y, band.left, band.right, h2, out);
      }
    }
  });
  return Region::fromSpans(std::move(out));
}

Point radialEnd(const Rect& r, Point p) {
  double cx = (double(r.left) + r.right) / 2, cy = (double(r.top) + r.bottom) / 2;
  double a = r.width() / 2.0, b = r.height() / 2.0;
  double dx = p.x - cx, dy = p.y - cy;
  if (dx == 0 && dy == 0) dx = 1;
  if (a <= 0 || b <= 0) return Point{int(std::floor(cx)), int(std::floor(cy))};
  double s = 1.0 / std::sqrt(dx * dx / (a * a) + dy * dy / (b * b));
  double x = cx + s * dx, y = cy + s * dy;
  // The edge point lies on the pixel boundary; take the pixel on the inside.
  int px = int(std::floor(x - (dx > 0 ? 1e-9 : -1e-9)));
  int py = int(std::floor(y - (dy > 0 ? 1e-9 : -1e-9)));
  px = std::clamp(px, r.left, r.right - 1);
  py = std::clamp(py, r.top, r.bottom - 1);
  return Point{px, py};
}

namespace {

// Pixel columns of row y whose centres lie within distance rad of the
// segment a-b (both in pixel-centre space), appended to out.
void capsuleRow(double ax, double ay, double bx, double by, double rad, int y, std::vector<RowSpan>& out) {
  double yc = y + 0.5;
  double r2 = rad * rad;
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  auto disc = [&](double px, double py) {
    double d = yc - py;
    if (d * d >= r2) return;
    double half = std::sqrt(r2 - d * d);
    lo = std::min(lo, px - half);
    hi = std::max(hi, px + half);
  };
  disc(ax, ay);
  disc(bx, by);
  double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
  if (l2 > 0) {
    double len = std::sqrt(l2);
    // 0 <= ((c - ax) dx + (yc - ay) dy) <= l2, |(c - ax) dy - (yc - ay) dx| < rad len
    Interval t0 = halfLine(dx, -ax * dx + (yc - ay) * dy);
    Interval t1 = halfLine(-dx, ax * dx - (yc - ay) * dy + l2);
    Interval p0 = halfLine(dy, -ax * dy - (yc - ay) * dx + rad * len);
    Interval p1 = halfLine(-dy, ax * dy + (yc - ay) * dx + rad * len);
    Interval s = meet(meet(t0, t1), meet(p0, p1));
    if (!s.none) {
      lo = std::min(lo, s.lo);
      hi = std::max(hi, s.hi);
    }
  }
  if (lo > hi) return;
  // Strictly inside: a centre exactly at the radius is left out.
  double first = std::floor(lo - 0.5) + 1, last = std::ceil(hi - 0.5) - 1;
  if (first <= last) out.push_back(RowSpan{y, int(first), int(last) + 1});
}

}  // namespace

Region widePolyline(std::span<const Point> pts, int width, const Rect& limit) {
  std::vector<RowSpan> out;
  if (pts.empty()) return Region();
  double rad = width / 2.0;
  // Odd widths centre on the pixel, even ones on its top-left corner, so the
  // stroke covers width pixels across.
  double shift = (width & 1) ? 0.5 : 0.0;
  auto segment = [&](Point a, Point b) {
    double ax = a.x + shift, ay = a.y + shift, bx = b.x + shift, by = b.y + shift;
    int y0 = int(std::floor(std::min(ay, by) - rad)) - 1, y1 = int(std::ceil(std::max(ay, by) + rad)) + 1;
    y0 = std::max(y0, limit.top);
    y1 = std::min(y1, limit.bottom);
    for (int y = y0; y < y1; ++y) capsuleRow(ax, ay, bx, by, rad, y, out);
  };
  if (pts.size() == 1) segment(pts[0], pts[0]);
  for (size_t i = 0; i + 1 < pts.size(); ++i) segment(pts[i], pts[i + 1]);
  return Region::fromSpans(std::move(out));
}

void linePixels(Point a, Point b, bool withEnd, std::vector<RowSpan>& out) {
  walkLine(a, b, [&](int x, int y) { out.push_back(RowSpan{y, x, x + 1}); });
  if (withEnd) out.push_back(RowSpan{b.y, b.x, b.x + 1});
}

}  // namespace w16::gdi
