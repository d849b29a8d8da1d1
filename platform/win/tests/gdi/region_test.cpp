/*
 * Checks Region by building the same pixel set twice, once through Region and once as bits in a
 * plain Model grid, and comparing the two. Random shapes feed the set operations, while polygon
 * fills are compared with modelInside, a separate integer ray count. Both routes end in
 * expectMatches, which also tests bounds and that the rectangles tile the set without overlap. The
 * remaining tests pin small cases with literal results, and rectangles are half-open throughout.
 */
#include "gdi/region.h"

#include <gtest/gtest.h>
#include <w16/gdi.h>

#include <random>
#include <vector>

namespace w16::gdi {
namespace {

// A per-pixel model of a set of pixels on a small grid.
constexpr int kLo = -6, kHi = 42;
// Pixels are stored row by row, 48 to a row: (-6, -6) is index 0 and (-6, -5) is index 48. The
// range is not checked, so x = 42 would land in the next row; clip to kLo..kHi first.
struct Model {
  std::vector<bool> on = std::vector<bool>(size_t((kHi - kLo) * (kHi - kLo)), false);
  bool at(int x, int y) const { return on[size_t((y - kLo) * (kHi - kLo) + (x - kLo))]; }
  void set(int x, int y, bool v) { on[size_t((y - kLo) * (kHi - kLo) + (x - kLo))] = v; }
  void addRect(const Rect& r) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) set(x, y, true);
  }
};

// Band structure: sorted bands, sorted disjoint non-touching spans, no two
// touching bands with equal spans.
void expectCanonical(const Region& r) {
  std::vector<Rect> rects = r.rects();
  for (size_t i = 0; i < rects.size(); ++i) {
    ASSERT_FALSE(rects[i].empty());
    if (i == 0) continue;
    const Rect& a = rects[i - 1];
    const Rect& b = rects[i];
    if (a.top == b.top) {
      ASSERT_EQ(a.bottom, b.bottom);
      ASSERT_LT(a.right, b.left) << "spans of a band must not touch";
    } else {
      ASSERT_LE(a.bottom, b.top) << "bands must not overlap";
    }
  }
}

void expectMatches(const Region& r, const Model& m) {
  expectCanonical(r);
  // Starting from a default Rect relies on united ignoring an empty operand: a lone pixel at (5,
  // 5) must give {5, 5, 6, 6}, not a box stretched back to the origin.
  Rect box;
  for (int y = kLo; y < kHi; ++y)
    for (int x = kLo; x < kHi; ++x) {
      ASSERT_EQ(r.contains(x, y), m.at(x, y)) << "pixel " << x << "," << y;
      if (m.at(x, y)) box = box.united(Rect{x, y, x + 1, y + 1});
    }
  EXPECT_EQ(r.bounds(), box);
  // The rectangles cover the pixels exactly once.
  Model cover;
  r.forEachRect([&](const Rect& rc) {
    for (int y = rc.top; y < rc.bottom; ++y)
      for (int x = rc.left; x < rc.right; ++x) {
        ASSERT_FALSE(cover.at(x, y));
        cover.set(x, y, true);
      }
  });
  EXPECT_EQ(cover.on, m.on);
}

struct Shape {
  Region region;
  Model model;
};

// Joins 0 to 5 rectangles into a Region and a Model in step. Corners start at -4 to 35 and sizes
// run from 0 to 13, so empty rectangles occur and must add nothing to either side.
Shape randomShape(std::mt19937& rng) {
  Shape s;
  int n = int(rng() % 6);
  for (int i = 0; i < n; ++i) {
    int l = int(rng() % 40) - 4, t = int(rng() % 40) - 4;
    Rect r{l, t, l + int(rng() % 14), t + int(rng() % 14)};
    // A right edge can reach 35 + 13 = 48, past the grid, so the clip has to come before both uses
    // of r.
    r = r.intersected(Rect{kLo, kLo, kHi, kHi});
    s.region = s.region.united(Region(r));
    s.model.addRect(r);
  }
  return s;
}

TEST(Region, SetOperationsMatchPixelModel) {
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    Shape a = randomShape(rng), b = randomShape(rng);
    expectMatches(a.region, a.model);
    Model u, i, d, x;
    for (size_t k = 0; k < a.model.on.size(); ++k) {
      bool p = a.model.on[k], q = b.model.on[k];
      u.on[k] = p || q;
      i.on[k] = p && q;
      d.on[k] = p && !q;
      x.on[k] = p != q;
    }
    expectMatches(a.region.united(b.region), u);
    expectMatches(a.region.intersected(b.region), i);
    expectMatches(a.region.subtracted(b.region), d);
    expectMatches(a.region.xored(b.region), x);
    // ASSERT in a helper returns from that helper alone; this check is what stops the loop after a
    // bad round.
    if (HasFatalFailure()) return;
  }
}

TEST(Region, UnionOfManyRectanglesMatchesOneByOne) {
  std::mt19937 rng(11);
  std::vector<Rect> rects;
  Model m;
  Region oneByOne;
  for (int i = 0; i < 57; ++i) {
    int l = int(rng() % 40) - 4, t = int(rng() % 40) - 4;
    Rect r = Rect{l, t, l + int(rng() % 9), t + int(rng() % 9)}.intersected(Rect{kLo, kLo, kHi, kHi});
    rects.push_back(r);
    m.addRect(r);
    oneByOne = oneByOne.united(Region(r));
  }
  Region all = Region::unionOf(rects);
  expectMatches(all, m);
  EXPECT_EQ(all, oneByOne);
  EXPECT_TRUE(Region::unionOf({}).empty());
}

TEST(Region, EqualSetsHaveEqualRepresentations) {
  // An L built two ways, and a rectangle built from pieces.
  Region l1 = Region(Rect{0, 0, 10, 5}).united(Region(Rect{0, 5, 5, 10}));
  Region l2 = Region(Rect{0, 0, 5, 10}).united(Region(Rect{5, 0, 10, 5}));
  EXPECT_EQ(l1, l2);
  // The first two pieces meet at x = 4 and merge to 0..9 on rows 0..3; the third has the same span
  // on rows 3..8, so the bands coalesce into one rectangle.
  Region pieces = Region(Rect{0, 0, 4, 3}).united(Region(Rect{4, 0, 9, 3})).united(Region(Rect{0, 3, 9, 8}));
  EXPECT_EQ(pieces, Region(Rect{0, 0, 9, 8}));
  EXPECT_EQ(pieces.kind(), SIMPLEREGION);
  EXPECT_EQ(pieces.rectCount(), 1u);
}

TEST(Region, KindBoundsAndEmptyResults) {
  EXPECT_EQ(Region().kind(), NULLREGION);
  EXPECT_EQ(Region(Rect{5, 5, 5, 9}).kind(), NULLREGION);  // no width
  EXPECT_EQ(Region(Rect{3, 4, 5, 9}).kind(), SIMPLEREGION);
  Region two = Region(Rect{0, 0, 2, 2}).united(Region(Rect{5, 5, 7, 7}));
  EXPECT_EQ(two.kind(), COMPLEXREGION);
  EXPECT_EQ(two.bounds(), (Rect{0, 0, 7, 7}));
  EXPECT_TRUE(two.intersected(Region(Rect{2, 2, 5, 5})).empty());
  EXPECT_TRUE(two.subtracted(two).empty());
  EXPECT_EQ(two.subtracted(two).bounds(), Rect{});
  EXPECT_TRUE(two.xored(two).empty());
  // Half-open edges decide these two: {1, 1, 3, 3} shares pixel (1, 1) with the first square,
  // while {2, 0, 5, 5} begins where the first ends and stops where the second begins.
  EXPECT_TRUE(two.intersects(Rect{1, 1, 3, 3}));
  EXPECT_FALSE(two.intersects(Rect{2, 0, 5, 5}));
}

TEST(Region, OffsetMovesEveryPixel) {
  Region r = Region(Rect{0, 0, 4, 4}).subtracted(Region(Rect{1, 1, 3, 3}));
  Region moved = r;
  moved.offset(-10, 7);
  for (int y = -2; y < 6; ++y)
    for (int x = -2; x < 6; ++x) EXPECT_EQ(r.contains(x, y), moved.contains(x - 10, y + 7));
  EXPECT_EQ(moved.bounds(), (Rect{-10, 7, -6, 11}));
}

TEST(Region, RowGivesTheSpansOfThatRow) {
  Region r = Region(Rect{0, 0, 10, 10}).subtracted(Region(Rect{3, 2, 5, 4}));
  std::span<const XSpan> row = r.row(3);
  ASSERT_EQ(row.size(), 2u);
  EXPECT_EQ(row[0], (XSpan{0, 3}));
  EXPECT_EQ(row[1], (XSpan{5, 10}));
  EXPECT_EQ(r.row(0).size(), 1u);
  EXPECT_TRUE(r.row(10).empty());
  EXPECT_TRUE(r.row(-1).empty());
}

TEST(Region, FromSpansMergesOverlapsInAnyOrder) {
  // Fields are y, left, right. Row 1 joins 0..3 and 2..4 into 0..4 and drops the empty 6..6; row 2
  // joins the touching 0..5 and 5..8 into 0..8, equal to row 3.
  std::vector<RowSpan> spans = {{2, 5, 8}, {1, 0, 3}, {2, 0, 5}, {1, 2, 4}, {1, 6, 6}, {3, 0, 8}};
  Region r = Region::fromSpans(spans);
  Model m;
  for (const RowSpan& s : spans)
    for (int x = s.left; x < s.right; ++x) m.set(x, s.y, true);
  expectMatches(r, m);
  EXPECT_EQ(r.rectCount(), 2u);  // row 1, then rows 2..3 coalesced
}

// The polygon rule by an independent route: a ray from the pixel centre to
// the right counts the edges it crosses strictly right of the centre (edges
// covering centre lines y0 <= yc < y1), so a centre on a left edge is inside
// and one on a right edge is not. Exact in integers (coordinates doubled).
bool modelInside(const std::vector<Point>& pts, int fillMode, int x, int y) {
  // Doubling puts centres on odd numbers and vertices on even ones, so py can never equal a
  // vertex's y and no vertex is hit twice.
  int64_t px = 2 * int64_t(x) + 1, py = 2 * int64_t(y) + 1;
  int count = 0, winding = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    Point a = pts[i], b = pts[(i + 1) % pts.size()];
    if (a.y == b.y) continue;
    // The direction has to be read before the swap, which orders the ends and would otherwise make
    // it 1 for every edge.
    int dir = a.y < b.y ? 1 : -1;
    if (a.y > b.y) std::swap(a, b);
    int64_t y0 = 2 * int64_t(a.y), y1 = 2 * int64_t(b.y);
    if (py < y0 || py >= y1) continue;
    // crossing xc = x0 + (x1 - x0)(py - y0)/(y1 - y0), doubled: compare xc > px.
    int64_t num = 2 * int64_t(a.x) * (y1 - y0) + 2 * int64_t(b.x - a.x) * (py - y0);
    int64_t den = y1 - y0;
    // den is positive after the swap, so multiplying through keeps the sense of the comparison.
    // For the edge (0, 0)-(10, 10) and row 3, num is 140 and den 20: pixel 3 gives 7 * 20 = 140
    // and is not counted, pixel 2 gives 100 and is.
    if (num > px * den) {
      ++count;
      winding += dir;
    }
  }
  return fillMode == WINDING ? winding != 0 : (count & 1) != 0;
}

void expectPolygon(const std::vector<Point>& pts, int mode) {
  Region r = Region::fromPolygon(pts, mode);
  Model m;
  for (int y = kLo; y < kHi; ++y)
    for (int x = kLo; x < kHi; ++x) m.set(x, y, modelInside(pts, mode, x, y));
  expectMatches(r, m);
}

TEST(Region, PolygonFillsPixelsByTheirCentres) {
  struct Case {
    const char* name;
    std::vector<Point> pts;
  };
  // The two-point line is walked out and back, so crossings come in pairs of opposite direction:
  // even count, zero winding, no pixels in either mode.
  std::vector<Case> cases = {
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
      {"triangle", {{2, 1}, {30, 9}, {7, 33}}},
      {"thin sliver", {{0, 0}, {40, 1}, {0, 2}}},
      {"pentagram", {{20, 0}, {32, 36}, {1, 13}, {39, 13}, {8, 36}}},
      {"self touching bow tie", {{0, 0}, {20, 20}, {20, 0}, {0, 20}}},
      {"concave comb", {{0, 0}, {30, 0}, {30, 20}, {25, 5}, {20, 20}, {15, 5}, {10, 20}, {5, 5}, {0, 20}}},
      {"negative coordinates", {{-5, -5}, {10, -3}, {3, 12}}},
      {"degenerate line", {{0, 0}, {10, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectPolygon(c.pts, ALTERNATE);
    expectPolygon(c.pts, WINDING);
  }
}

TEST(Region, PolygonRulesDifferOnlyWhereWindingCountsTwice) {
  std::vector<Point> star = {{20, 0}, {32, 36}, {1, 13}, {39, 13}, {8, 36}};
  Region alt = Region::fromPolygon(star, ALTERNATE);
  Region win = Region::fromPolygon(star, WINDING);
  EXPECT_FALSE(alt.contains(20, 20));  // the centre pentagon
  EXPECT_TRUE(win.contains(20, 20));
  // Winding and crossing count have the same parity, so an odd count implies a nonzero winding and
  // the alternate fill is a subset.
  EXPECT_TRUE(alt.subtracted(win).empty());
}

TEST(Region, PolygonsSharingAnEdgeShareNoPixel) {
  std::vector<Point> left = {{0, 0}, {17, 3}, {9, 30}};
  std::vector<Point> right = {{17, 3}, {35, 8}, {9, 30}};
  Region a = Region::fromPolygon(left, ALTERNATE), b = Region::fromPolygon(right, ALTERNATE);
  EXPECT_TRUE(a.intersected(b).empty());
  Region whole = Region::fromPolygon(std::vector<Point>{{0, 0}, {17, 3}, {35, 8}, {9, 30}}, ALTERNATE);
  EXPECT_EQ(a.united(b), whole);
}

TEST(Region, RectanglePolygonIsTheHalfOpenRectangle) {
  Region r = Region::fromPolygon(std::vector<Point>{{3, 4}, {9, 4}, {9, 11}, {3, 11}}, ALTERNATE);
  EXPECT_EQ(r, Region(Rect{3, 4, 9, 11}));
}

TEST(Region, HugeCoordinatesStayBounded) {
  Region big(Rect{-(1 << 27), -(1 << 27), 1 << 27, 1 << 27});
  Region r = big.subtracted(Region(Rect{0, 0, 1, 1}));
  EXPECT_EQ(r.rectCount(), 4u);
  EXPECT_FALSE(r.contains(0, 0));
  EXPECT_TRUE(r.contains(-(1 << 27), (1 << 27) - 1));
  // The height is 4000000000, beyond a 32-bit int, and the expected result is cut to rows -(1 <<
  // 27) to 1 << 27.
  Region tall = Region::fromPolygon(std::vector<Point>{{0, -2000000000}, {5, -2000000000}, {5, 2000000000}, {0, 2000000000}}, WINDING);
  EXPECT_EQ(tall, Region(Rect{0, -(1 << 27), 5, 1 << 27}));
}

}  // namespace
}  // namespace w16::gdi
