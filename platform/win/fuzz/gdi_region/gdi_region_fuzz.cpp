// Polygon regions built from arbitrary bytes and combined, each result
// checked pixel by pixel against a plain bitmap model.
#include "gdi/region.h"

#include <w16/gdi.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

using w16::gdi::Point;
using w16::gdi::Rect;
using w16::gdi::Region;

namespace {

// Builds up to six polygons from the input, rasterises each into a 72 by 72 Model with inside(),
// and combines regions and models by the same operator. check() compares the two after each step.
// Vertices are 0 to 63, so a new polygon fits the grid, but the accumulated set can be shifted
// over its edge; region and model are then both cut to the grid.
constexpr int kLo = -4, kHi = 68, kSide = kHi - kLo;

struct Model {
  std::vector<uint8_t> on = std::vector<uint8_t>(size_t(kSide * kSide), 0);
  // No bounds check: x and y must be in kLo to kHi - 1. The pixel (0, 0) is at 4 * 72 + 4 = 292.
  uint8_t& at(int x, int y) { return on[size_t((y - kLo) * kSide + (x - kLo))]; }
};

// Pixel centre inside the polygon by a ray to the right (exact, doubled
// coordinates); see the region tests for the rule.
bool inside(const std::vector<Point>& pts, int mode, int x, int y) {
  // Doubled centres are odd and doubled vertices even, so the ray never passes through a vertex.
  int64_t px = 2 * int64_t(x) + 1, py = 2 * int64_t(y) + 1;
  int count = 0, winding = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    Point a = pts[i], b = pts[(i + 1) % pts.size()];
    if (a.y == b.y) continue;
    // Taken before the swap, which loses the edge's direction.
    int dir = a.y < b.y ? 1 : -1;
    if (a.y > b.y) std::swap(a, b);
    int64_t y0 = 2 * int64_t(a.y), y1 = 2 * int64_t(b.y);
    if (py < y0 || py >= y1) continue;
    // The crossing's doubled x, multiplied by the height to avoid a division. For an edge (0,0) to
    // (4,2) and y = 0, num is 8 and the height 4: pixel 0 (4) has the edge to its right, pixel 1
    // (12) does not.
    int64_t num = 2 * int64_t(a.x) * (y1 - y0) + 2 * int64_t(b.x - a.x) * (py - y0);
    if (num > px * (y1 - y0)) {
      ++count;
      winding += dir;
    }
  }
  return mode == WINDING ? winding != 0 : (count & 1) != 0;
}

void check(const Region& r, Model& m) {
  // Point queries on a spread of pixels.
  for (int k = 0; k < kSide * kSide; k += 37) {
    int x = kLo + k % kSide, y = kLo + k / kSide;
    if (r.contains(x, y) != bool(m.at(x, y))) std::abort();
  }
  // The rectangles are disjoint and cover exactly the model.
  Model cover;
  r.forEachRect([&](const Rect& rc) {
    for (int y = rc.top; y < rc.bottom; ++y)
      for (int x = rc.left; x < rc.right; ++x) {
        // The range test must come first, as at() does not check; a pixel already set means two
        // rectangles overlap.
        if (x < kLo || x >= kHi || y < kLo || y >= kHi || cover.at(x, y)) std::abort();
        cover.at(x, y) = 1;
      }
  });
  if (cover.on != m.on) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t pos = 0;
  // Past the end it gives 0, so a shape cut short is still completed.
  auto next = [&]() -> int { return pos < size ? data[pos++] : 0; };
  Region acc;
  Model model;
  for (int shape = 0; shape < 6 && pos < size; ++shape) {
    int head = next();
    int mode = (head & 1) ? WINDING : ALTERNATE;
    int op = 1 + (head >> 1) % 5;  // RGN_AND .. RGN_COPY
    // A head of 0x35 gives WINDING, RGN_OR and 4 points. One or two points enclose nothing, and
    // the model is then empty too.
    int n = 1 + (head >> 4) % 12;
    std::vector<Point> pts;
    for (int i = 0; i < n; ++i) {
      int x = next() % 64, y = next() % 64;
      pts.push_back(Point{x, y});
    }
    Region r = Region::fromPolygon(pts, mode);
    Model m;
    for (int y = kLo; y < kHi; ++y)
      for (int x = kLo; x < kHi; ++x) m.at(x, y) = inside(pts, mode, x, y);
    check(r, m);
    switch (op) {
      case RGN_AND: acc = acc.intersected(r); break;
      case RGN_OR: acc = acc.united(r); break;
      case RGN_XOR: acc = acc.xored(r); break;
      case RGN_DIFF: acc = acc.subtracted(r); break;
      default: acc = r; break;
    }
    for (size_t k = 0; k < model.on.size(); ++k) {
      bool a = model.on[k], b = m.on[k];
      switch (op) {
        case RGN_AND: model.on[k] = a && b; break;
        case RGN_OR: model.on[k] = a || b; break;
        case RGN_XOR: model.on[k] = a != b; break;
        case RGN_DIFF: model.on[k] = a && !b; break;
        default: model.on[k] = b; break;
      }
    }
    check(acc, model);
    int dx = int(next() % 5) - 2, dy = int(next() % 5) - 2;
    if (dx || dy) {
      acc.offset(dx, dy);
      Model moved;
      for (int y = kLo; y < kHi; ++y)
        for (int x = kLo; x < kHi; ++x) {
          int sx = x - dx, sy = y - dy;
          // Pixels shifted in from outside the grid are clear.
          moved.at(x, y) = (sx >= kLo && sx < kHi && sy >= kLo && sy < kHi) ? model.at(sx, sy) : 0;
        }
      model = moved;
      // Keep the accumulated set inside the model's grid.
      acc = acc.intersected(Region(Rect{kLo, kLo, kHi, kHi}));
      check(acc, model);
    }
  }
  return 0;
}
