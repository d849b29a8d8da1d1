// The 3D box's tables against the wall rule, label angles and alignments,
// polygons cut to the box, the mesh's painting order, mapped coordinates and
// the scatter walk with its drop lines, on a memory DC.
#include <gp_render.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "../src/render3d.h"
#include "memory_dc_fixture.h"
#include <w16/testing/memory_faults.h>
#include "segment_axis.h"
#include "triplet_tuple.h"
#include <qz_list.h>

namespace {

using lorva::render3d::MappedCell;

constexpr long double kPi = 3.141592653589793238462643383279502884L;


// The range code a coordinate has on a -5000 .. 5000 axis.
int32_t CodeOf(int32_t v) { return v < -5000 ? -3 : v > 5000 ? -2 : 1; }

// Base for the box tests: a plot whose three axes map data -100 .. 100 onto device -5000 .. 5000,
// so one data unit is 50 device units. The axes are plain members reached through lockedAxis, with
// no memory handle to lock, so they must outlive each use of the plot.
class Box3DTest : public MemoryDcTest {
 protected:
  void SetUp() override {
    MemoryDcTest::SetUp();
    for (auto& a : axes) a = SegmentAxis(1, -100, 100, -5000, 5000);
    // Zeroes the record so that a field no test sets reads as 0. The cast to void* keeps the
    // compiler from objecting to a raw fill of a class type.
    std::memset(static_cast<void*>(&plot), 0, sizeof plot);
    plot.header.type = GPOT_PLOT;
    for (int d = 0; d < 3; ++d) plot.clips[d].lockedAxis = &axes[d];
  }
  // The polygon of corners given as coordinates, codes from the coordinates
  // unless given.
  std::vector<GPPoint3D> Clip(const std::vector<GPPoint3D>& corners,
                              const std::vector<std::vector<int32_t>>& codes = {},
                              const std::vector<std::vector<int32_t>>& far = {}) {
    // ClipToBox takes one cell array per axis, not an array of points, so the corners are split
    // into x, y and z lists of equal length. Index i in all three is the same corner.
    std::vector<DWCell> x, y, z;
    for (size_t i = 0; i < corners.size(); ++i) {
      int32_t v[3] = {corners[i].a, corners[i].b, corners[i].c};
      // GPPoint3D holds shorts, so a coordinate such as 2000000000 cannot be passed in corners.
      // The far table replaces the coordinates in full when it is given, and corners then only
      // supplies the count.
      if (!far.empty()) std::copy(far[i].begin(), far[i].end(), v);
      std::vector<DWCell>* cells[3] = {&x, &y, &z};
      for (int d = 0; d < 3; ++d)
        cells[d]->push_back(MappedCell(v[d], codes.empty() ? CodeOf(v[d]) : codes[i][d]));
    }
    // ClipToBox is told the number of corners going in but not the room going out, so the array
    // has to be larger than any result. Four corners with one cut off already come back as five.
    GPPoint3D out[16];
    WORD n = lorva::render3d::ClipToBox(&plot, x.data(), y.data(), z.data(), WORD(corners.size()), out);
    return std::vector<GPPoint3D>(out, out + n);
  }

  GPAxisRecord axes[3];
  GPPlotRecord plot;
};

// A set drops repeated entries, so the size checks on its result also show that the table lists no
// edge twice.
std::set<int> EdgesOf(const BYTE FAR* edges, int n) { return std::set<int>(edges, edges + n); }

// Runs through all eight view classes: e is 1 from above and 0 from below, q is the quadrant 1 ..
// 4. The expected back edges are worked out from the wall rule rather than copied from the table,
// so a wrong table entry cannot confirm itself.
TEST(Frame3DTables, BackEdgesAreTheWallOutlinesAndSidesRunAlongTheirAxis) {
  for (short e = 0; e <= 1; ++e) {
    for (short q = 1; q <= 4; ++q) {
      SCOPED_TRACE(testing::Message() << "e " << e << " q " << q);
      const std::set<int> back = EdgesOf(GP3DBackEdges(e, q), 9);
      const std::set<int> front = EdgesOf(GP3DFrontEdges(e, q), 3);
      ASSERT_EQ(back.size(), 9u);
      ASSERT_EQ(front.size(), 3u);
      // The walls: XY at the Z start from above, else at its end; YZ at
      // the X end in quadrants 2 and 3; XZ at the Y start in 1 and 2.
      const int wallAt[3] = {q == 2 || q == 3 ? 1 : 0, q == 1 || q == 2 ? 0 : 1, e ? 0 : 1};
      // An edge belongs to an outline when one of its two fixed coordinates lies on a wall. For e
      // 1, q 1 the walls are at 0, 0, 0: of the four edges along an axis, fixed at (0,0), (0,1),
      // (1,0) and (1,1), only the last touches none. That gives three per axis, nine in all.
      std::set<int> outlines;
      for (int edge = 0; edge < 12; ++edge) {
        // An edge's code has one entry per axis: 2 on the axis it runs along, 0 or 1 for the start
        // or end on the other two. Edges are numbered in fours by axis, so edge / 4 is the axis: 0
        // .. 3 for X, 4 .. 7 for Y, 8 .. 11 for Z.
        const BYTE* c = GP3DEdgeCodes[edge];
        EXPECT_EQ(c[edge / 4], 2) << "edge " << edge << " runs along its axis";
        for (int fixed = 0; fixed < 3; ++fixed)
          if (c[fixed] != 2 && c[fixed] == wallAt[fixed]) outlines.insert(edge);
      }
      EXPECT_EQ(outlines, back);
      // Nine back edges and three front edges with none in common account for all twelve edges of
      // the box.
      for (int edge : front) EXPECT_FALSE(back.count(edge)) << edge;
      const BYTE FAR* sides = GP3DSideEdges(e, q);
      // The side table holds two edges per axis in X, Y, Z order, so entry k belongs to axis k /
      // 2. Entry 3, for example, must be a Y edge, 4 .. 7.
      for (int k = 0; k < 6; ++k) EXPECT_EQ(sides[k] / 4, k / 2) << "side " << k;
      EXPECT_NE(sides[0], sides[1]);
    }
  }
}

TEST_F(Box3DTest, TheViewClassesFollowTheAngles) {
  RECT16 target{10, 118, 118, 10};
  // The first two views lie 0.01 either side of pi / 2, where the quadrant changes from 1 to 2.
  // The X wall changes ends there, so edges 9 and 6 come to the front in place of 10 and 7, while
  // the X edges 0 .. 3 keep their places.
  struct Case {
    long double azimuth, elevation;
    short e, q;
    std::set<int> back, front;
  } cases[] = {
      {kPi / 2 - 0.01L, 0.3L, 1, 1, {11, 8, 9, 0, 1, 4, 6, 2, 5}, {10, 7, 3}},
      {kPi / 2 + 0.01L, 0.3L, 1, 2, {10, 11, 8, 0, 1, 5, 7, 2, 4}, {9, 6, 3}},
      // From below in quadrant 1 the top edges 3 and 7 are behind.
      {0.5L, -0.3L, 0, 1, {11, 8, 9, 0, 1, 4, 6, 3, 7}, {10, 5, 2}},
  };
  for (const Case& c : cases) {
    GPSet3DView(context, c.azimuth, c.elevation, 0, &target);
    GP3DView v = GP3DViewOf(context);
    EXPECT_EQ(v.e, c.e);
    EXPECT_EQ(v.q, c.q);
    EXPECT_EQ(EdgesOf(GP3DBackEdges(v.e, v.q), 9), c.back);
    EXPECT_EQ(EdgesOf(GP3DFrontEdges(v.e, v.q), 3), c.front);
  }
  // Takes the context out of 3D before the base fixture's teardown runs.
  context->on3D = 0;
}

// Angles are in tenths of a degree. The low byte of the result follows the angle alone: 1 at 0,
// 1800 and 3600, 2 between 0 and 1800, 0 beyond 1800. The high byte depends on the code too: at
// 450, code 2 gives 514 = 2 * 256 + 2, code 3 gives 1026 = 4 * 256 + 2, and codes 0 and 1 give 2.
// The cases at 1799 and 1801 show that a tenth of a degree off level already counts as slanted.
TEST(Frame3DTables, LabelAlignment) {
  struct Case {
    short angle, code;
    WORD alignment;
  } cases[] = {
      {900, 0, 258},   {900, 3, 258},   {1800, 2, 513},  {2700, 1, 256},  {0, 2, 769},
      {3600, 3, 769},  {450, 2, 514},   {450, 3, 1026},  {450, 0, 2},     {450, 1, 2},
      {1799, 2, 514},  {1801, 2, 512},  {3000, 3, 1024}, {3000, 1, 0},    {3599, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GPLabelAlignment(c.angle, c.code), c.alignment) << c.angle << " " << c.code;
}

// The angle runs from the first point to the second, in tenths of a degree, counterclockwise with
// y upward. When it falls outside the range the code reads in, 1800 is added or taken off: (0,0)
// to (10,-10) is 3150, kept for code 3 but turned to 1350 for code 1.
TEST(Frame3DTables, EdgeAnglesAreTurnedToRead) {
  struct Case {
    POINT16 from, to;
    short code, angle;
  } cases[] = {
      {{0, 0}, {10, 0}, 1, 0},        // reads for code 1 (0 .. 1800)
      {{0, 0}, {10, 0}, 0, 1800},     // turned for code 0
      {{0, 0}, {0, 10}, 2, 900},      // vertical upward
      {{0, 0}, {0, -10}, 2, 2700},    // vertical downward
      {{0, 0}, {0, -10}, 1, 900},     // turned
      {{0, 0}, {-10, -10}, 3, 450},   // 2250 turned for code 3
      {{0, 0}, {10, -10}, 3, 3150},   // kept
      {{0, 0}, {10, -10}, 1, 1350},   // turned
  };
  for (const Case& c : cases)
    EXPECT_EQ(GP3DReadableAngle(c.from, c.to, c.code), c.angle)
        << c.to.x << "," << c.to.y << " code " << c.code;
}

TEST(Frame3DTables, QuadrilateralsOverlapWhenACornerIsInside) {
  GPEndLabelQuad a{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
  GPEndLabelQuad inside{{{5, 5}, {20, 5}, {20, 20}, {5, 20}}};
  GPEndLabelQuad apart{{{11, 0}, {20, 0}, {20, 10}, {11, 10}}};
  // None of this square's corners lies in a, though all of a lies in it. A test of the second
  // quadrilateral's corners against the first alone would miss it, so both directions have to be
  // tried.
  GPEndLabelQuad around{{{-5, -5}, {15, -5}, {15, 15}, {-5, 15}}};
  // A square standing on its corner: (8, 8) is its only corner inside a, so the inside test must
  // work for slanted sides as well.
  GPEndLabelQuad turned{{{8, 8}, {15, 1}, {22, 8}, {15, 15}}};
  EXPECT_TRUE(GP3DQuadsOverlap(&a, &inside));
  EXPECT_FALSE(GP3DQuadsOverlap(&a, &apart));
  EXPECT_TRUE(GP3DQuadsOverlap(&a, &around)) << "the other way round";
  EXPECT_TRUE(GP3DQuadsOverlap(&a, &turned));
}

// --- Cutting to the box -----------------------------------------------------------

bool Within(const GPPoint3D& p) {
  // The faces belong to the box: a point cut to exactly 5000 or -5000 is within.
  return p.a >= -5000 && p.a <= 5000 && p.b >= -5000 && p.b <= 5000 && p.c >= -5000 &&
         p.c <= 5000;
}

TEST_F(Box3DTest, CellsAreCutAtTheFaceTheyCross) {
  // Inside: unchanged.
  std::vector<GPPoint3D> in = Clip({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}});
  ASSERT_EQ(in.size(), 4u);
  EXPECT_EQ(in[2].a, 1000);
  EXPECT_EQ(in[2].b, 1000);

  // One corner above the top: a pentagon with two points on the top face.
  std::vector<GPPoint3D> cut =
      Clip({{0, 0, 4000}, {2000, 0, 4000}, {2000, 2000, 7000}, {0, 2000, 4000}});
  // Three corners stay and the one above is replaced by the two points where its edges cross the
  // top: 3 + 2 = 5.
  ASSERT_EQ(cut.size(), 5u);
  int onTop = 0;
  for (const GPPoint3D& p : cut) {
    EXPECT_TRUE(Within(p));
    onTop += p.c == 5000;
  }
  EXPECT_EQ(onTop, 2);
  // The crossing a third of the way from (2000, 0, 4000) to (2000, 2000, 7000).
  EXPECT_TRUE(std::any_of(cut.begin(), cut.end(), [](const GPPoint3D& p) {
    // The top is reached at (5000 - 4000) / (7000 - 4000) = 1/3 of the edge, so b is 2000 / 3 =
    // 666.67. The tolerance of 1 accepts the result truncated or rounded.
    return p.a == 2000 && std::abs(p.b - 666) <= 1 && p.c == 5000;
  }));

  // Wholly outside: nothing.
  EXPECT_TRUE(Clip({{0, 0, 6000}, {1000, 0, 6000}, {1000, 1000, 6000}, {0, 1000, 6000}}).empty());
  // Below X at two corners: cut at the X start.
  std::vector<GPPoint3D> left = Clip({{-7000, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {-7000, 1000, 0}});
  // The two corners at -7000 go, and each edge between -7000 and 1000 gives one point at -5000, so
  // the count stays four.
  ASSERT_EQ(left.size(), 4u);
  EXPECT_EQ(std::count_if(left.begin(), left.end(), [](const GPPoint3D& p) { return p.a == -5000; }),
            2);
}

// The range codes decide which corners are cut, while the coordinates say where. Here the two
// contradict each other, and a crossing that cannot be placed on its edge has to be dropped,
// leaving just the corners coded 1.
TEST_F(Box3DTest, CodesThatDisagreeWithTheCoordinatesNeitherDivideByZeroNorLeaveTheBox) {
  // A zero-span axis maps every value to its device start; codes still say
  // "above", so the crossing has no span to divide.
  std::vector<GPPoint3D> flat = Clip({{0, 0, 5000}, {1000, 0, 5000}, {1000, 1000, 5000}, {0, 1000, 5000}},
                                     {{1, 1, 1}, {1, 1, 1}, {1, 1, -2}, {1, 1, 1}});
  // Both edges at the cut corner run from 5000 to 5000, a span of 0, so neither gives a crossing
  // and the three other corners remain.
  EXPECT_EQ(flat.size(), 3u) << "the cut corner's faces are rejected";
  // A corner said to be above but lying inside: a crossing outside the
  // segment is rejected.
  std::vector<GPPoint3D> odd = Clip({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 3000}, {0, 1000, 0}},
                                    {{1, 1, 1}, {1, 1, 1}, {1, 1, -2}, {1, 1, 1}});
  // The edges rise only from 0 to 3000, so the face at 5000 would be met at 5/3 of their length,
  // past the end.
  EXPECT_EQ(odd.size(), 3u);
  // Far points whose products need more than 32 bits.
  std::vector<GPPoint3D> far = Clip({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                                    {{1, 1, 1}, {1, 1, 1}, {1, 1, -2}, {1, 1, 1}},
                                    {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 2000000000}, {0, 1000, 0}});
  // These crossings do lie on their edges, at 5000 / 2000000000 of the length, so both are kept
  // beside the three inside corners. Multiplying 2000000000 by a span of 1000 gives 2e12, far past
  // a 32-bit integer, and a wrapped product would land in the wrong place.
  ASSERT_EQ(far.size(), 5u);
  for (const GPPoint3D& p : far) EXPECT_TRUE(Within(p)) << p.a << " " << p.b << " " << p.c;
  // Fewer than three points left draw nothing.
  EXPECT_TRUE(Clip({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}},
                   {{1, 1, 1}, {1, 1, -2}, {1, 1, -2}, {1, 1, -2}})
                  .empty());
}

TEST_F(Box3DTest, ACutCellIsPaintedInsideTheBoxOnly) {
  RECT16 target{10, 118, 118, 10};
  // From high above, so that the bent cell does not fold over itself.
  GPSet3DView(context, 0.6L, 1.2L, 0, &target);
  HBRUSH black = HBRUSH(GetStockObject(BLACK_BRUSH));
  HBRUSH old = GPSelectBrush(context, black);
  // The third corner stands at z 20000, coded above. Its edges rise from 0 and cross the top a
  // quarter of the way along, at (5000, -2500, 5000) and (-2500, 5000, 5000), so the painted shape
  // has five corners.
  const DWCell x[4] = {MappedCell(-5000, 1), MappedCell(5000, 1), MappedCell(5000, 1), MappedCell(-5000, 1)};
  const DWCell y[4] = {MappedCell(-5000, 1), MappedCell(-5000, 1), MappedCell(5000, 1), MappedCell(5000, 1)};
  const DWCell z[4] = {MappedCell(0, 1), MappedCell(0, 1), MappedCell(20000, -2), MappedCell(0, 1)};
  GP3DClipPolygon(context, &plot, x, y, z, 4);
  // In the flat part of the cell, away from the cut corner.
  POINT16 inside = GPProject3DFitted(context, -2500, -2500, 0);
  // The box's outline on the page.
  int left = kSize, right = -1, top = kSize, bottom = -1;
  // The three low bits of k choose the end on X, Y and Z: k = 5 is (5000, -5000, 5000). The eight
  // values give the eight corners, whose extremes bound the box on the page.
  for (int k = 0; k < 8; ++k) {
    POINT16 p = GPProject3DFitted(context, k & 1 ? 5000 : -5000, k & 2 ? 5000 : -5000,
                                  k & 4 ? 5000 : -5000);
    left = std::min<int>(left, p.x), right = std::max<int>(right, p.x);
    top = std::min<int>(top, p.y), bottom = std::max<int>(bottom, p.y);
  }
  GPSelectBrush(context, old);
  context->on3D = 0;
  EXPECT_TRUE(Black(inside.x, inside.y));
  // The black count of the whole bitmap equals the count within the box's bounding rectangle only
  // when no black pixel lies outside it. The rectangle is widened by one pixel for rounding and
  // clamped to the bitmap.
  EXPECT_EQ(BlackIn(0, 0, kSize - 1, kSize - 1),
            BlackIn(std::max(left - 1, 0), std::max(top - 1, 0), std::min(right + 1, kSize - 1),
                    std::min(bottom + 1, kSize - 1)))
      << "nothing painted beyond the box";
}

// --- Mesh order ----------------------------------------------------------------------

TEST(Mesh3DOrder, ASampledMeshDrawsFiveByFiveCells) {
  // The arguments are quadrant, octant, mode, the two point counts and whether to sample. A
  // hundred points make 99 cells, and every twentieth from the first gives 1, 21, 41, 61, 81. The
  // lists are sorted before comparing because the view and the mode decide their direction.
  for (short mode = 1; mode <= 2; ++mode) {
    lorva::render3d::MeshOrder order = lorva::render3d::MeshTraversal(1, 1, mode, 100, 100, true);
    std::vector<WORD> outer = order.outer, inner = order.inner;
    std::sort(outer.begin(), outer.end());
    std::sort(inner.begin(), inner.end());
    const std::vector<WORD> expected{1, 21, 41, 61, 81};
    EXPECT_EQ(outer, expected);
    EXPECT_EQ(inner, expected);
  }
  // Five points or fewer are never sampled.
  EXPECT_EQ(lorva::render3d::MeshTraversal(1, 1, 1, 5, 5, true).outer.size(), 4u);
  // A reversed dimension visits the same indices backward.
  auto forward = lorva::render3d::MeshTraversal(3, 5, 1, 100, 100, true);
  // Going backward must start from the last sampled index, 81, and not from the last cell:
  // stepping down by twenty from 99 would pick 99, 79, 59 and so on, a different set of cells.
  auto backward = lorva::render3d::MeshTraversal(3, 5, 2, 100, 100, true);
  std::vector<WORD> reversed(forward.outer.rbegin(), forward.outer.rend());
  EXPECT_EQ(backward.outer, reversed);
}

// The expected order comes from the projection itself: the farthest and nearest corners of the
// floor are found by measuring and then compared with the ends of the traversal, once for each
// octant and mode.
TEST_F(Box3DTest, TheMeshIsPaintedFromItsFarCornerOnTheScreen) {
  RECT16 target{10, 118, 118, 10};
  for (short octant = 1; octant <= 8; ++octant) {
    // The middle of the octant, pi / 8 for the first. On an octant's border two corners can be
    // equally far away, which would leave the farthest or the nearest undecided.
    const long double azimuth = (octant - 0.5L) * kPi / 4;
    GPSet3DView(context, azimuth, 0.4L, 100, &target);
    // Nearer points are magnified: a vertical stick's projected length.
    auto size = [&](short x, short y) {
      // This relies on perspective. In a parallel projection the stick would have the same length
      // at all four corners and no corner could be told from another.
      return std::abs(GPProject3D(context, x, y, 3000).y - GPProject3D(context, x, y, -3000).y);
    };
    const short corners[4][2] = {{-5000, -5000}, {5000, -5000}, {5000, 5000}, {-5000, 5000}};
    int farthest = 0, nearest = 0;
    for (int k = 1; k < 4; ++k) {
      if (size(corners[k][0], corners[k][1]) < size(corners[farthest][0], corners[farthest][1]))
        farthest = k;
      if (size(corners[k][0], corners[k][1]) > size(corners[nearest][0], corners[nearest][1]))
        nearest = k;
    }
    for (short mode = 1; mode <= 2; ++mode) {
      SCOPED_TRACE(testing::Message() << "octant " << octant << " mode " << mode);
      auto order = lorva::render3d::MeshTraversal(GPQuadrant(azimuth), octant, mode, 11, 11, false);
      // The corner of the grid a cell index names: index 1 the low end,
      // 10 the high end (X ascending with columns, Y with rows).
      auto corner = [&](WORD outer, WORD inner) {
        // rowsOuter says which of the two lists holds the rows, so the indices are swapped back to
        // column i and row j before they are turned into a corner. Eleven points a side make cells
        // 1 .. 10, and only the two end cells are looked up here.
        WORD i = order.rowsOuter ? inner : outer, j = order.rowsOuter ? outer : inner;
        short x = i == 1 ? -5000 : 5000, y = j == 1 ? -5000 : 5000;
        for (int k = 0; k < 4; ++k)
          if (corners[k][0] == x && corners[k][1] == y) return k;
        return -1;
      };
      const int first = corner(order.outer.front(), order.inner.front());
      const int last = corner(order.outer.back(), order.inner.back());
      // The screen paints far to near; the plotter's pass runs backward.
      EXPECT_EQ(first, mode == 1 ? farthest : nearest);
      EXPECT_EQ(last, mode == 1 ? nearest : farthest);
    }
  }
  context->on3D = 0;
}

// --- Mapped coordinates ------------------------------------------------------------

TEST(MappedCells, DecodingKeepsValueCoordinateAndRangeCode) {
  GPClipRecord clip{};
  DWCell value;
  // 42.5 is exact in binary, so it survives the conversions and can be compared for equality
  // below.
  QZREAL v = QZRealFromLongDouble(42.5L);
  DWBUILDNUMERIC(&value, &v);
  DWCell mapped = MappedCell(-1234, 2);
  EXPECT_EQ(GPDecodeMappedCell(&value, &mapped, &clip), 0);
  EXPECT_EQ(QZRealToLongDouble(clip.secondValue), 42.5L);
  EXPECT_EQ(clip.secondCoordinate, -1234);
  EXPECT_EQ(clip.secondRange, 2);
  // A value left unmapped (text, missing) reads as a missing coordinate.
  DWCell text;
  DWBUILDTEXT(&text, "n/a");
  EXPECT_EQ(GPDecodeMappedCell(&text, &text, &clip), GPERR_CORRUPT);
  // The record still held range code 2 from the decode above, so the 0 shows that a failed decode
  // overwrites the code instead of leaving the old one.
  EXPECT_EQ(clip.secondRange, 0);
}

// The format depends on the plot's type and on the type of the graph that owns it, which is found
// through the handle in hOwner. The owner is therefore a real memory block, rewritten for each
// case, and the plot can stay a local record.
TEST_F(MemoryDcTest, MappedFormatByGraphAndPlotType) {
  HGLOBAL hGraph = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GPGraphRecord));
  ASSERT_TRUE(hGraph);
  GPPlotRecord plot{};
  plot.header.type = GPOT_PLOT;
  plot.header.hOwner = GPWord(hGraph);
  struct Case {
    WORD graphType, plotType;
    short format;
  } cases[] = {
      {0, 1, 1},  {9, 5, 1},  {2, 5, -1}, {7, 5, -1}, {8, 6, 4}, {2, 6, 4}, {2, 1, 1},
      {8, 7, 1},  {3, 1, 6},  {3, 6, 6},  {1, 6, -1}, {4, 1, -1}, {5, 2, -1}, {6, 4, -1},
  };
  for (const Case& c : cases) {
    auto* g = static_cast<GPGraphRecord*>(GlobalLock(hGraph));
    g->header.type = GPOT_GRAPH;
    g->graphType = c.graphType;
    GlobalUnlock(hGraph);
    plot.plotType = c.plotType;
    EXPECT_EQ(GPMappedFormat(&plot), c.format) << c.graphType << " " << c.plotType;
  }
  // An owner that is not a graph counts as graph type 0.
  auto* g = static_cast<GPGraphRecord*>(GlobalLock(hGraph));
  // Only the header type changes; graphType still holds 6 from the last case. The header has to be
  // looked at before graphType is believed.
  g->header.type = GPOT_AXIS;
  GlobalUnlock(hGraph);
  plot.plotType = 5;
  EXPECT_EQ(GPMappedFormat(&plot), 1);
  GlobalFree(hGraph);
}

// --- The scatter walk ----------------------------------------------------------------

// A scatter of XYZ triplets in owned cells (NaN: a missing cell), a plot of
// a 3D graph over -100 .. 100 on every axis, and a symbol.
class Scatter3DTest : public Box3DTest {
 protected:
  void SetUp() override {
    Box3DTest::SetUp();
    hGraph = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GPGraphRecord));
    auto* g = static_cast<GPGraphRecord*>(GlobalLock(hGraph));
    g->header.type = GPOT_GRAPH;
    g->graphType = 2;
    GlobalUnlock(hGraph);
    plot.header.hOwner = GPWord(hGraph);
    // Graph type 2 with plot type 5 has mapped format -1 in the table tested above. Tests that
    // need the mesh change the plot type to 6, which gives format 4.
    plot.plotType = 5;
    std::memset(static_cast<void*>(&symbol), 0, sizeof symbol);
    symbol.header.type = GPOT_SYMBOL;
    symbol.effectiveShape = 3;  // a square
    symbol.effectiveSize = 3;
    symbol.pen = HPEN(GetStockObject(BLACK_PEN));
    symbol.thinPen = symbol.pen;
    symbol.brush = HBRUSH(GetStockObject(BLACK_BRUSH));
    std::memset(static_cast<void*>(&page), 0, sizeof page);
    RECT16 target{10, 118, 118, 10};
    GPSet3DView(context, 0.6L, 0.5L, 0, &target);
  }
  void TearDown() override {
    // Runs for each test, including those that made no tuple. hTuple must be zero or name a live
    // tuple here, so a test that frees its own has to clear it.
    FreeTripletTuple(hTuple);
    for (HGLOBAL h : lines) GlobalFree(h);
    GlobalFree(hGraph);
    context->on3D = 0;
    Box3DTest::TearDown();
  }
  void Points(const std::vector<std::vector<long double>>& points, bool prepare = true) {
    std::vector<std::array<DWCell, 3>> cells;
    for (const auto& p : points) cells.push_back({NumberCell(p[0]), NumberCell(p[1]), NumberCell(p[2])});
    hTuple = TripletTuple(cells);
    ASSERT_TRUE(hTuple);
    // Without preparation the tuple keeps its changed flag, and the test, or the mesh renderer,
    // does the mapping itself. Tests that expect the preparation to fail need this, since the
    // checks below expect success.
    if (!prepare) return;
    GPObjectLock t(hTuple);
    EXPECT_EQ(GPPrepareMappedTuple(&plot, t.as<GPTupleRecord>(), &page), 0);
    EXPECT_FALSE(t->wFlags & GPTUPLE_DATACHANGED);
  }
  WORD Line() {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GPLineRecord));
    auto* l = static_cast<GPLineRecord*>(GlobalLock(h));
    l->header.type = GPOT_LINE;
    l->lineStyle = l->effectiveStyle = 2;
    GlobalUnlock(h);
    // Remembered so that TearDown can free the block; the plot gets only the handle.
    lines.push_back(h);
    return GPWord(h);
  }
  // Black pixels around where a point of data values lands.
  int MarksAt(long double x, long double y, long double z) {
    // The axes map -100 .. 100 onto -5000 .. 5000, so a data value times 50 is its coordinate: 60
    // becomes 3000. The count covers 7 by 7 pixels around the projected point, less at the
    // bitmap's border.
    POINT16 p = GPProject3DFitted(context, short(x * 50), short(y * 50), short(z * 50));
    return BlackIn(std::max(p.x - 3, 0), std::max(p.y - 3, 0), std::min(p.x + 3, kSize - 1),
                   std::min(p.y + 3, kSize - 1));
  }
  short Walk() {
    GPScatterWalk walk{&page};
    return GPRenderScatter3DTuple(context, &walk, &plot, hTuple, TRUE, &symbol);
  }

  HGLOBAL hGraph{}, hTuple{};
  std::vector<HGLOBAL> lines;
  GPSymbolRecord symbol;
  GPPageRecord page;
};

TEST_F(Scatter3DTest, MissingAndOutsidePointsGetNoSymbolAndAreReported) {
  const long double nan = std::nanl("");
  // In order: a plain point, one without a Z, one whose Z of 300 is above the axis end at 100, and
  // a plain point last, to show that the walk goes on after the two it skips.
  Points({{0, 0, 0}, {60, -60, nan}, {-60, 60, 300}, {-60, -60, -60}});
  EXPECT_EQ(Walk(), 0);
  EXPECT_EQ(page.dwStatus, 0x4u | 0x8u);
  EXPECT_GT(MarksAt(0, 0, 0), 0);
  EXPECT_EQ(MarksAt(60, -60, 0), 0) << "no symbol at the axis origin for a missing Z";
  // The last point's symbol comes after the walk.
  EXPECT_GT(MarksAt(-60, -60, -60), 0);
  // The clip records end on the last point.
  EXPECT_EQ(plot.clips[2].firstCoordinate, -3000);
  EXPECT_EQ(plot.clips[2].firstRange, 1);
}

TEST_F(Scatter3DTest, ANonGridMeshIsReportedAndRefused) {
  plot.plotType = 6;
  // X runs 0 0 1 1 1: runs of unequal length are no grid.
  Points({{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}, {1, 2, 1}}, false);
  auto* t = static_cast<GPTupleRecord*>(GlobalLock(hTuple));
  EXPECT_EQ(GPPrepareMappedTuple(&plot, t, &page), short(GPERR_CORRUPT));
  EXPECT_EQ(page.dwStatus, 0x80u | 0x10000u);
  EXPECT_TRUE(t->header.wFlags & GPTUPLE_DATACHANGED) << "tried again next time";
  // The mapped coordinates belong in set 3, after the X, Y and Z sets. A refused grid must leave
  // no handle there, or a later drawing could take it for a finished mapping.
  EXPECT_EQ(t->sets[3].regions[0].dataHandle, 0) << "no block left";
  GlobalUnlock(hTuple);
}

TEST_F(Scatter3DTest, DropLinesRunToTheBackWalls) {
  for (WORD& l : plot.extraLines) l = Line();
  struct Case {
    // Each case sets one flag, so just one line is drawn: 0x2000 runs along X, 0x4000 along Y and
    // 0x8000 along Z. The azimuth picks the end for X and Y, the elevation's sign the end for Z.
    long double azimuth, elevation;
    DWORD flag;
    GPPoint3D wall;  // where the line starts, for a point at (1000, 1000, 1000)
  } cases[] = {
      {2.0L, 0.5L, 0x2000, {5000, 1000, 1000}},    // quadrant 2: the X end
      {0.5L, 0.5L, 0x2000, {-5000, 1000, 1000}},   // quadrant 1: the X start
      {4.0L, 0.5L, 0x4000, {1000, 5000, 1000}},    // quadrant 3: the Y end
      {2.0L, 0.5L, 0x4000, {1000, -5000, 1000}},
      {0.5L, 0.5L, 0x8000, {1000, 1000, -5000}},   // from above: the floor
      {0.5L, -0.5L, 0x8000, {1000, 1000, 5000}},   // from below: the top
  };
  RECT16 target{10, 118, 118, 10};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.azimuth << " " << c.elevation << " " << c.flag);
    // Marks left by the case before could satisfy the first count or spoil the second.
    Clear();
    GPSet3DView(context, c.azimuth, c.elevation, 0, &target);
    plot.plotFlags = c.flag;
    GPDrawDropLines3D(context, &plot, 1000, 1000, 1000);
    POINT16 end = GPProject3DFitted(context, c.wall.a, c.wall.b, c.wall.c);
    GPPoint3D other = c.wall;
    short* v[3] = {&other.a, &other.b, &other.c};
    // Mirrors the wall coordinate alone, as the point's own coordinates are 1000: (5000, 1000,
    // 1000) becomes (-5000, 1000, 1000), where a line to the opposite wall would end. That spot
    // must stay blank.
    for (short* k : v)
      if (*k == 5000 || *k == -5000) *k = short(-*k);
    POINT16 away = GPProject3DFitted(context, other.a, other.b, other.c);
    EXPECT_GT(BlackIn(end.x - 1, end.y - 1, end.x + 1, end.y + 1), 0);
    EXPECT_EQ(BlackIn(away.x - 1, away.y - 1, away.x + 1, away.y + 1), 0);
    EXPECT_EQ(context->pen, HPEN()) << "the pen is back";
  }
}

// --- The stages -------------------------------------------------------------------------

// A 3D graph record whose current plot (a block, with three axis blocks
// over -100 .. 100) the renderer locks.
class Stages3DTest : public MemoryDcTest {
 protected:
  void SetUp() override {
    MemoryDcTest::SetUp();
    // The renderer reaches the plot and its axes through handles, so here they are real memory
    // blocks, unlike the plain members of Box3DTest. That also lets TearDown check the lock
    // counts.
    for (HGLOBAL& h : hAxes) {
      h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GPAxisRecord));
      auto* a = static_cast<GPAxisRecord*>(GlobalLock(h));
      *a = SegmentAxis(1, -100, 100, -5000, 5000);
      a->header.type = GPOT_AXIS;
      a->header.hEgo = GPWord(h);
      a->sides[0].sideFlags = a->sides[1].sideFlags = GPSF_SHOWN;
      GlobalUnlock(h);
    }
    hPlot = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GPPlotRecord));
    auto* p = static_cast<GPPlotRecord*>(GlobalLock(hPlot));
    p->header.type = GPOT_PLOT;
    p->header.hEgo = GPWord(hPlot);
    p->plotType = 5;
    p->worksheet = 1;
    p->plotShown = 1;
    for (int d = 0; d < 3; ++d) p->axes[d] = GPWord(hAxes[d]);
    GlobalUnlock(hPlot);
    std::memset(static_cast<void*>(&graph), 0, sizeof graph);
    graph.header.type = GPOT_GRAPH;
    graph.graphType = 2;
    graph.currentPlot = GPWord(hPlot);
    // Clear planes: a wall given this colour is not painted even when its flag is set, so walls
    // stay out of a test until it sets a brush.
    graph.plane1.lbColor = graph.plane2.lbColor = graph.plane3.lbColor = 0xFF000000;
    std::memset(static_cast<void*>(&page), 0, sizeof page);
    request = {context, HWND(), &page, 0};
    context->renderMode = 1;
    View(0.5L, 0.5L);
  }
  // Checks after each test, failed and stopped renders included, that the renderer gave back what
  // it took: no plot left in the graph, no block locked, no axis pointer in the clip records.
  void TearDown() override {
    EXPECT_EQ(graph.renderPlot, nullptr);
    // Has to come before the lock taken below to read the clips, which would itself raise the
    // count.
    EXPECT_EQ(GlobalFlags(hPlot) & GMEM_LOCKCOUNT, 0u);
    for (HGLOBAL h : hAxes) EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
    auto* p = static_cast<GPPlotRecord*>(GlobalLock(hPlot));
    for (const GPClipRecord& c : p->clips) EXPECT_EQ(c.lockedAxis, nullptr);
    GlobalUnlock(hPlot);
    GlobalFree(hPlot);
    for (HGLOBAL h : hAxes) GlobalFree(h);
    context->on3D = 0;
    MemoryDcTest::TearDown();
  }
  void View(long double azimuth, long double elevation) {
    RECT16 target{10, 118, 118, 10};
    GPSet3DView(context, azimuth, elevation, 0, &target);
  }
  short Render() {
    // Empties the log so that Stages and Cells see the calls of this render only.
    lorva::testing::ClearRenderLog();
    return GPRender3DGraph(context, &graph, &request, page.dwPageFlags);
  }
  std::vector<int> Stages() const {
    std::vector<int> out;
    for (const auto& call : lorva::testing::RenderLog())
      if (call.name == "GP3DStages stage") out.push_back(int(call.value));
    return out;
  }
  GPAxisWork Work(int d) const {
    auto* a = static_cast<GPAxisRecord*>(GlobalLock(hAxes[d]));
    // Copies the work fields, so the block is unlocked again before the caller compares them.
    GPAxisWork w = a->work;
    GlobalUnlock(hAxes[d]);
    return w;
  }

  HGLOBAL hAxes[3]{}, hPlot{};
  GPGraphRecord graph;
  GPPageRecord page;
  GPRenderRequest request{};
};

TEST_F(Stages3DTest, StagesRunForwardOnTheScreenBackwardOnAPlotterAndSkipByPageFlags) {
  std::vector<int> all;
  for (int i = 0; i <= 16; ++i) all.push_back(i);
  struct Case {
    short mode;
    DWORD flags;
    std::vector<int> stages;
  } cases[] = {
      {1, 0, all},
      {2, 0, std::vector<int>(all.rbegin(), all.rend())},
      {0, 0, {}},
      {1, 0x2000, {0, 1, 4, 6, 9, 11, 14, 15, 16}},
      {1, 0x10000, {0, 4, 6, 8, 9, 11, 16}},
      {2, 0x10000, {16, 11, 9, 8, 6, 4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " flags " << c.flags);
    context->renderMode = c.mode;
    page.dwPageFlags = c.flags;
    // A render clears both bits, so they are set anew for each case. Mode 0 runs no stage at all
    // and still has to clear them.
    graph.state3D = GPGRAPH_REBUILD3D | GPGRAPH_LAYOUT3D;
    EXPECT_EQ(Render(), 0);
    EXPECT_EQ(Stages(), c.stages);
    EXPECT_EQ(graph.state3D, 0) << "both bits cleared";
  }
}

TEST_F(Stages3DTest, WithoutACurrentPlotWithThreeAxesNothingIsDrawn) {
  graph.currentPlot = 0;
  EXPECT_EQ(Render(), short(GPERR_BADVALUE));
  EXPECT_TRUE(Stages().empty());
  graph.currentPlot = GPWord(hPlot);
  // The Z axis deleted.
  auto* p = static_cast<GPPlotRecord*>(GlobalLock(hPlot));
  // Only the plot's reference is removed. hAxes keeps the handle, so TearDown still frees the axis
  // and also checks that the other two were unlocked on this failing path.
  p->axes[2] = 0;
  GlobalUnlock(hPlot);
  EXPECT_EQ(Render(), short(GPERR_BADVALUE));
  EXPECT_TRUE(Stages().empty());
}

TEST_F(Stages3DTest, SidesFollowTheViewAfterARotation) {
  graph.state3D = GPGRAPH_REBUILD3D;
  View(0.5L, 0.5L);  // e 1, q 1
  ASSERT_EQ(Render(), 0);
  for (int d = 0; d < 3; ++d) {
    EXPECT_EQ(Work(d).sideEdges[0], GP3DSideEdges(1, 1)[2 * d]);
    EXPECT_EQ(Work(d).sideEdges[1], GP3DSideEdges(1, 1)[2 * d + 1]);
  }
  // The same view keeps an assignment even when bit 0x4 is clear ...
  auto* a = static_cast<GPAxisRecord*>(GlobalLock(hAxes[0]));
  // A planted value: it survives the next render only if the sides are not assigned again.
  a->work.sideEdges[0] = 0;
  GlobalUnlock(hAxes[0]);
  ASSERT_EQ(Render(), 0);
  EXPECT_EQ(Work(0).sideEdges[0], 0);
  // ... but a rotation into another quadrant, or below, moves the sides.
  const struct {
    long double azimuth, elevation;
    short e, q;
  } views[] = {{2.0L, 0.5L, 1, 2}, {2.0L, -0.5L, 0, 2}, {5.0L, -0.5L, 0, 4}};
  // The rebuild bit is not set in this loop. Each view differs from the one before in e or q, and
  // that alone must bring the new assignment: 2.0 lies between pi / 2 and pi, quadrant 2, and 5.0
  // lies past 3 pi / 2, quadrant 4.
  for (const auto& v : views) {
    View(v.azimuth, v.elevation);
    ASSERT_EQ(Render(), 0);
    for (int d = 0; d < 3; ++d) {
      EXPECT_EQ(Work(d).sideEdges[0], GP3DSideEdges(v.e, v.q)[2 * d]) << v.azimuth;
      EXPECT_EQ(Work(d).sideEdges[1], GP3DSideEdges(v.e, v.q)[2 * d + 1]) << v.azimuth;
    }
  }
}

TEST_F(Stages3DTest, WallsArePaintedUnlessClearAndMoveWithTheView) {
  // Enabled but Clear: nothing.
  graph.planeFlagsA = 1;
  graph.planeFlagsB = 3;
  ASSERT_EQ(Render(), 0);
  EXPECT_EQ(BlackIn(0, 0, kSize - 1, kSize - 1), 0);
  // The YZ wall alone, in black, from just below and just above pi / 2.
  graph.planeFlagsA = 0;
  graph.planeFlagsB = 1;
  graph.plane2 = LOGBRUSH{BS_SOLID, 0, 0};
  const struct {
    long double azimuth;
    short wallX;
  } views[] = {{kPi / 2 - 0.05L, -5000}, {kPi / 2 + 0.05L, 5000}};
  for (const auto& v : views) {
    Clear();
    View(v.azimuth, 0.3L);
    ASSERT_EQ(Render(), 0);
    // The middle of the YZ wall. A tenth of a radian across pi / 2 takes the wall from the X start
    // to the X end, so it is looked for at -5000 first and at 5000 after.
    POINT16 centre = GPProject3DFitted(context, v.wallX, 0, 0);
    EXPECT_TRUE(Black(centre.x, centre.y)) << v.azimuth;
  }
}

TEST_F(Scatter3DTest, PreparingWithoutMemoryLeavesTheTupleToTryAgain) {
  plot.plotType = 6;
  // Fails the first allocation, then the second and so on, until a round where the preparation
  // finishes before the nth is reached. With k allocations the loop ends at n = k + 1, after each
  // of them has failed once.
  for (unsigned n = 1;; ++n) {
    SCOPED_TRACE(n);
    Points({{0, 0, 1}, {0, 1, 2}, {1, 0, 3}, {1, 1, 4}}, false);
    bool done = false;
    {
      GPObjectLock t(hTuple);
      auto* tuple = t.as<GPTupleRecord>();
      short result;
      unsigned failed;
      {
        // The faults last only for this inner block. The count is copied out before they end, and
        // the second attempt below then allocates normally.
        w16::testing::MemoryFaults faults;
        faults.FailNth(n);
        result = GPPrepareMappedTuple(&plot, tuple, &page);
        failed = faults.failed();
      }
      if (!failed) {
        EXPECT_EQ(result, 0);
        EXPECT_GT(n, 1u) << "the preparation allocates";
        done = true;
      } else {
        EXPECT_EQ(result, short(GPERR_CORRUPT));
        EXPECT_TRUE(tuple->header.wFlags & GPTUPLE_DATACHANGED);
        for (const GPNumberRegion& r : tuple->sets[3].regions) EXPECT_EQ(r.dataHandle, 0);
        // The next drawing tries again and succeeds.
        plot.currentTuple = GPWord(hTuple);
        GPRenderRequest request{context, HWND(), &page, 0};
        EXPECT_EQ(GPRender3DMesh(context, &request, &plot), 0);
        EXPECT_FALSE(tuple->header.wFlags & GPTUPLE_DATACHANGED);
      }
    }
    // The lock above has gone out of scope by now. Each round needs a fresh tuple because the last
    // one has been prepared, and the handle is cleared so that TearDown does not free it twice.
    FreeTripletTuple(hTuple);
    hTuple = HGLOBAL();
    if (done) break;
  }
}

// --- Meshes ------------------------------------------------------------------------

class Mesh3DTest : public Scatter3DTest {
 protected:
  // A grid of columns x rows triplets, X slowest, Z from the function (NaN:
  // missing).
  void Grid(int columns, int rows, long double (*z)(int, int)) {
    plot.plotType = 6;
    std::vector<std::vector<long double>> points;
    // Columns are the outer loop, so X stays the same for a run of rows points, the layout the
    // grid check accepts. Values spread evenly over -90 .. 90: four columns give -90, -30, 30, 90.
    // Both counts must be at least 2, or the division is by zero.
    for (int c = 0; c < columns; ++c)
      for (int r = 0; r < rows; ++r)
        points.push_back({-90 + 180.0L * c / (columns - 1), -90 + 180.0L * r / (rows - 1), z(c, r)});
    Points(points, false);
    plot.currentTuple = GPWord(hTuple);
  }
  short Draw() {
    lorva::testing::ClearRenderLog();
    GPRenderRequest request{context, HWND(), &page, 0};
    return GPRender3DMesh(context, &request, &plot);
  }
  std::vector<std::pair<int, int>> Cells() const {
    std::vector<std::pair<int, int>> out;
    for (const auto& c : lorva::testing::RenderLog())
      if (c.name == "GPRender3DMesh cell") out.push_back({int(c.value), int(c.extra)});
    return out;
  }
};

TEST_F(Mesh3DTest, ASampledMeshDrawsEveryTwentiethCell) {
  Grid(100, 100, [](int c, int r) { return (long double)((c + r) % 7); });
  page.dwPageFlags = 0x10000;
  EXPECT_EQ(Draw(), 0);
  std::vector<std::pair<int, int>> cells = Cells();
  // Five sampled columns by five sampled rows, out of 99 by 99 cells. The heights run from 0 to 6,
  // inside the axis, so nothing is lost to the cut.
  ASSERT_EQ(cells.size(), 25u);
  std::set<int> columns, rows;
  for (auto [i, j] : cells) columns.insert(i), rows.insert(j);
  EXPECT_EQ(columns, (std::set<int>{1, 21, 41, 61, 81}));
  EXPECT_EQ(rows, (std::set<int>{1, 21, 41, 61, 81}));
}

TEST_F(Mesh3DTest, ACellWithAMissingCornerIsLeftOut) {
  Grid(4, 3, [](int c, int r) { return c == 0 && r == 0 ? std::nanl("") : 10.0L; });
  EXPECT_EQ(Draw(), 0);
  std::vector<std::pair<int, int>> cells = Cells();
  // Four by three points make 3 * 2 = 6 cells. The missing point is a corner of the grid and so
  // belongs to one cell only, (1, 1), which leaves five.
  EXPECT_EQ(cells.size(), 5u);
  EXPECT_EQ(std::count(cells.begin(), cells.end(), std::pair<int, int>{1, 1}), 0)
      << "the cell with the missing corner";
  EXPECT_EQ(std::count(cells.begin(), cells.end(), std::pair<int, int>{1, 2}), 1);
}

TEST_F(Mesh3DTest, AStopRequestEndsTheMesh) {
  Grid(5, 5, [](int, int) { return 0.0L; });
  page.dwPageFlags = 0x400;
  EXPECT_EQ(Draw(), short(GPERR_STOPPED));
  // The request is noticed before the first cell is drawn, and it is cleared once taken, so the
  // next drawing is not stopped by it again.
  EXPECT_TRUE(Cells().empty());
  EXPECT_FALSE(page.dwPageFlags & 0x400) << "the request is taken";
}

TEST_F(Mesh3DTest, TheMeshIsPaintedWithTheSolidAndInsideTheBox) {
  // A tilted sheet rising out of the top along X.
  Grid(6, 6, [](int c, int) { return -80 + 60.0L * c; });
  HGLOBAL hSolid = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GPSolidRecord));
  auto* solid = static_cast<GPSolidRecord*>(GlobalLock(hSolid));
  solid->header.type = GPOT_SOLID;
  GlobalUnlock(hSolid);
  plot.solid = GPWord(hSolid);
  EXPECT_EQ(Draw(), 0);
  EXPECT_EQ(context->pen, HPEN());
  EXPECT_EQ(context->brush, HBRUSH());
  GlobalFree(hSolid);
  // Z runs -80, -20, 40, 100, 160, 220 over the columns, so the last column of cells lies wholly
  // above the box. The log still has all 5 * 5 = 25, since it counts the cells visited and not
  // those left after the cut.
  EXPECT_EQ(Cells().size(), 25u);
}

TEST_F(Stages3DTest, AStopDuringThePlotsEndsTheStages) {
  // The graph's plot is a mesh, whose render check asks the subscribers.
  HGLOBAL owner = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GPGraphRecord));
  auto* g = static_cast<GPGraphRecord*>(GlobalLock(owner));
  g->header.type = GPOT_GRAPH;
  g->graphType = 2;
  GlobalUnlock(owner);
  std::vector<std::array<DWCell, 3>> points;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) points.push_back({NumberCell(c * 10), NumberCell(r * 10), NumberCell(5)});
  HGLOBAL tuple = TripletTuple(points);
  {
    auto* p = static_cast<GPPlotRecord*>(GlobalLock(hPlot));
    p->plotType = 6;
    // The owner is looked up by handle, and the fixture's graph is a plain member without one, so
    // a separate block stands in as owner. The stages still run on the fixture's graph.
    p->header.hOwner = GPWord(owner);
    p->currentTuple = GPWord(tuple);
    GlobalUnlock(hPlot);
  }
  // The plots stage goes through this list; being the current plot is not enough for the mesh to
  // be drawn.
  ASSERT_TRUE(AppendListElement(&graph.plots, GPWord(hPlot), 0));
  EXPECT_EQ(Render(), 0);
  EXPECT_EQ(Stages().size(), 17u);
  // A stop request taken by the mesh's render check: nothing after the
  // plots, the output switched off.
  page.dwPageFlags = 0x400;
  EXPECT_EQ(Render(), short(GPERR_STOPPED));
  // The log ends with stage 8, where the plots are drawn. Stages 9 .. 16 never start.
  EXPECT_EQ(Stages(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_FALSE(GPIsOutputEnabled(context));
  // The stop left the output off, so it is switched on again before the context goes to teardown.
  GPEnableOutput(context, 1);
  // Frees the list but not the plot it refers to, which TearDown still locks and frees. The plot
  // keeps the handles of the tuple and owner released next, so nothing may be rendered after this.
  ListFreeAll(&graph.plots);
  FreeTripletTuple(tuple);
  GlobalFree(owner);
}

}  // namespace
