#include "gdi/polygon_scan.h"

#include <w16/gdi.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace w16::gdi {

namespace {

struct Edge {
  int64_t x0, y0, x1, y1;  // y0 < y1
  int dir;                 // +1 downwards in the point order, -1 upwards
};

int64_t floorDiv(int64_t n, int64_t d) {  // d > 0
  int64_t q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}

// The first pixel column whose centre lies at or right of the edge's
// crossing with the centre line of row y: ceil(x - 0.5) with
// x = x0 + (x1 - x0) * (y + 0.5 - y0) / (y1 - y0), in exact integers.
int crossing(const Edge& e, int64_t y) {
  int64_t dy = e.y1 - e.y0;
  int64_t n = (2 * e.x0 - 1) * dy + (e.x1 - e.x0) * (2 * y + 1 - 2 * e.y0);
  int64_t d = 2 * dy;
  return static_cast<int>(-floorDiv(-n, d));
}

}  // namespace

void scanPolygon(std::span<const Point> points, int fillMode,
                 const std::function<void(int, int, std::span<const XSpan>)>& band, int yFrom,
                 int yTo) {
  if (points.size() < 3) return;
  std::vector<Edge> edges;
  edges.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    static constexpr int kLimit = 1 << 27;
    auto clamp = [](Point p) {
      return Point{std::clamp(p.x, -kLimit, kLimit), std::clamp(p.y, -kLimit, kLimit)};
    };
    Point a = clamp(points[i]), b = clamp(points[(i + 1) % points.size()]);
    if (a.y == b.y) continue;  // a horizontal edge crosses no centre line
    if (a.y < b.y)
      edges.push_back(Edge{a.x, a.y, b.x, b.y, +1});
    else
      edges.push_back(Edge{b.x, b.y, a.x, a.y, -1});
  }
  if (edges.empty()) return;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

  // An edge covers the centre lines y + 0.5 with y0 <= y + 0.5 < y1, that is
  // rows y0 .. y1 - 1.
  int64_t yMin = edges.front().y0;
  int64_t yMax = yMin;
  for (const Edge& e : edges) yMax = std::max(yMax, e.y1);
  yMin = std::max<int64_t>(yMin, yFrom);
  yMax = std::min<int64_t>(yMax, yTo);

  struct Cross {
    int x;
    int dir;
  };
  std::vector<const Edge*> active;
  std::vector<Cross> xs;
  std::vector<XSpan> spans;
  size_t next = 0;
  bool winding = fillMode == WINDING;
  for (int64_t y = yMin; y < yMax; ++y) {
    while (next < edges.size() && edges[next].y0 <= y) active.push_back(&edges[next++]);
    std::erase_if(active, [&](const Edge* e) { return e->y1 <= y; });
    if (active.empty()) {
      if (next < edges.size()) y = std::max<int64_t>(y, edges[next].y0 - 1);
      continue;
    }
    xs.clear();
    for (const Edge* e : active) xs.push_back(Cross{crossing(*e, y), e->dir});
    std::sort(xs.begin(), xs.end(), [](const Cross& a, const Cross& b) { return a.x < b.x; });
    spans.clear();
    int count = 0;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
      count += winding ? xs[k].dir : 1;
      bool inside = winding ? count != 0 : (count & 1) != 0;
      if (!inside || xs[k].x >= xs[k + 1].x) continue;
      if (!spans.empty() && spans.back().right == xs[k].x)
        spans.back().right = xs[k + 1].x;
      else
        spans.push_back(XSpan{xs[k].x, xs[k + 1].x});
    }
    // While every active edge is vertical the rows repeat until the next
    // edge starts or ends.
    int64_t until = y + 1;
    if (std::all_of(active.begin(), active.end(), [](const Edge* e) { return e->x0 == e->x1; })) {
      until = yMax;
      for (const Edge* e : active) until = std::min(until, e->y1);
      if (next < edges.size()) until = std::min(until, std::max(edges[next].y0, y + 1));
    }
    if (!spans.empty()) band(static_cast<int>(y), static_cast<int>(until), spans);
    y = until - 1;
  }
}

}  // namespace w16::gdi
