// FloodFill: a scanline fill with an explicit stack of seeds. The pixels to
// fill are found first (against a visited map, since a patterned brush may
// leave pixels that still differ from the border) and painted afterwards.
#include "gdi/raster.h"

#include <algorithm>
#include <vector>

namespace w16::gdi {

bool Rasterizer::floodFill(Point p, uint32_t border) {
  if (!visible(p.x, p.y)) return false;
  border &= surface_.valueMask();
  if (surface_.pixel(p.x, p.y) == border) return false;

  const Rect box = clipBox_;
  const size_t w = size_t(box.width());
  std::vector<uint64_t> visited((w * size_t(box.height()) + 63) / 64, 0);
  auto index = [&](int x, int y) { return size_t(y - box.top) * w + size_t(x - box.left); };
  auto seen = [&](int x, int y) {
    size_t i = index(x, y);
    return (visited[i >> 6] >> (i & 63)) & 1;
  };
  auto mark = [&](int x, int y) {
    size_t i = index(x, y);
    visited[i >> 6] |= uint64_t(1) << (i & 63);
  };
  // The clip span of row y around x: [left, right).
  auto clipSpan = [&](int x, int y, int& left, int& right) {
    if (!clip_) {
      left = box.left;
      right = box.right;
      return true;
    }
    for (const XSpan& s : clip_->row(y))
      if (x >= s.left && x < s.right) {
        left = std::max(s.left, box.left);
        right = std::min(s.right, box.right);
        return left < right;
      }
    return false;
  };
  auto fillable = [&](int x, int y) { return !seen(x, y) && surface_.pixel(x, y) != border; };

  std::vector<RowSpan> spans;
  std::vector<Point> stack{p};
  while (!stack.empty()) {
    Point s = stack.back();
    stack.pop_back();
    int cl, cr;
    if (!clipSpan(s.x, s.y, cl, cr) || !fillable(s.x, s.y)) continue;
    int l = s.x, r = s.x + 1;
    while (l > cl && fillable(l - 1, s.y)) --l;
    while (r < cr && fillable(r, s.y)) ++r;
    for (int x = l; x < r; ++x) mark(x, s.y);
    spans.push_back(RowSpan{s.y, l, r});
    for (int ny : {s.y - 1, s.y + 1}) {
      if (ny < box.top || ny >= box.bottom) continue;
      bool inRun = false;
      for (int x = l; x < r; ++x) {
        bool ok = fillable(x, ny) && visible(x, ny);
        if (ok && !inRun) stack.push_back(Point{x, ny});
        inRun = ok;
      }
    }
  }
  for (const RowSpan& s : spans) fillSpanBrush(s.y, s.left, s.right, st_.brush, R2_COPYPEN);
  return true;
}

}  // namespace w16::gdi
