// Function, page and External validation: the curve's value range over
// its x range (infinite ends, a step too small to move x, step counts),
// labels beside the curve, the page's margins, the External's callback.
#include <gp_render.h>
#include <qz_real.h>

#include "../../model/tests/graph_fixture.h"

#include <w16/testing/memory_faults.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

class FunctionValidation : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    f_ = GPCreateTypedObject(page_, GPOT_FUNCTION, HGLOBAL(), 0);
    ASSERT_TRUE(f_);
  }
  void TearDown() override {
    GPDELETEOBJECTDIRECT(f_);
    GraphTest::TearDown();
  }
  void Real(WORD id, long double v) {
    QZREAL r = QZRealFromLongDouble(v);
    Set(f_, id, reinterpret_cast<GPVALUE>(&r));
  }
  void Curve(const std::vector<long double>& c, long double from, long double to, WORD segments) {
    std::vector<QZREAL> reals;
    for (long double v : c) reals.push_back(QZRealFromLongDouble(v));
    Set(f_, 0xA02, GPVALUE(c.size() - 1));
    Set(f_, 0xA07, GPVALUE((c.size() - 1) << 8));
    Set(f_, 0xA08, reinterpret_cast<GPVALUE>(reals.data()));
    Real(0xA09, from);
    Real(0xA0A, to);
    Set(f_, 0xA0B, segments);
  }
  long double Extreme(WORD id) {
    QZREAL r;
    Get(f_, id, &r);
    return QZRealToLongDouble(r);
  }
  HGLOBAL f_{};
};

TEST_F(FunctionValidation, ValueRangesOverTheXRange) {
  const long double inf = HUGE_VALL;
  const struct {
    const char* what;
    std::vector<long double> c;
    long double from, to;
    WORD segments;
    long double minimum, maximum;
  } cases[] = {
      {"infinite ends sample 1 ... 99", {0, 1}, -inf, inf, 10, 1, 99},
      {"reversed range", {0, 1}, 5, -5, 4, -5, 5},
      {"x squared", {0, 0, 1}, -1, 1, 20, 0, 1},
      {"a constant takes one step", {5}, 0, 10, 20, 5, 5},
      {"a step that cannot move x", {0, 1}, 1e20L, 1e20L + 8, 20, 1e20L, 1e20L + 8},
      {"no width", {0, 1}, 3, 3, 20, inf, -inf},
  };
  for (const auto& c : cases) {
    Curve(c.c, c.from, c.to, c.segments);
    EXPECT_EQ(Extreme(0xA10), c.minimum) << c.what;
    EXPECT_EQ(Extreme(0xA11), c.maximum) << c.what;
  }
  // A step count of 0 from a file samples both ends.
  Curve({0, 1}, 2, 4, 20);
  GPObjectLock(f_).as<GPFunctionRecord>()->segments = 0;
  Set(f_, 159, 0);
  EXPECT_EQ(Extreme(0xA10), 2);
  EXPECT_EQ(Extreme(0xA11), 4);
  // A clean second validation does nothing.
  GPObjectLock rec(f_);
  EXPECT_EQ(GPValidateFunction(rec.get()), 1);
}

// A text's extent comes from its layout; a new extent moves its anchor by
// the difference, so the placement shows in the anchor.
TEST_F(FunctionValidation, LabelsMoveBesideTheCurve) {
  Curve({0, 1}, 0, 1, 1);
  RECT16 extent = {100, 500, 900, 200};
  Set(f_, SOA_EXTENT, reinterpret_cast<GPVALUE>(&extent));
  WORD labelA = GPObjectLock(f_).as<GPFunctionRecord>()->labelA;
  ASSERT_TRUE(labelA);
  RECT16 text = {};
  Get(GPHandle(labelA), SOA_EXTENT, &text);
  POINT16 before = {}, after = {};
  Get(GPHandle(labelA), 0x513, &before);
  Set(f_, 159, 0);
  Extreme(0xA10);
  Get(GPHandle(labelA), 0x513, &after);
  EXPECT_EQ(after.x - before.x, extent.left - text.right) << "its right edge on the curve's left edge";
  EXPECT_EQ(after.y, before.y) << "no vertical change";
}

HGLOBAL g_validated;
WORD CALLBACK RecordValidation(HGLOBAL h) {
  g_validated = h;
  return 0;
}

// A page's margin rectangle follows its extent and margins; an External
// calls its validation callback with its own handle.
TEST_F(FunctionValidation, PagesAndExternals) {
  {
    GPObjectLock rec(page_);
    auto* page = rec.as<GPPageRecord>();
    rec->rcExtent = {-1000, 800, 1000, -800};
    const short margins[4] = {10, 20, 30, 40};
    std::memcpy(page->margins, margins, sizeof margins);
    rec->wFlags |= GPF_NEEDSVALIDATION;
    EXPECT_EQ(GPValidatePage(rec.get()), 0);
    const RECT16 want = {-990, 780, 970, -760};
    EXPECT_EQ(std::memcmp(&page->rcMargins, &want, sizeof want), 0);
    EXPECT_EQ(GPValidatePage(rec.get()), 1) << "clean";
  }
  HGLOBAL ext = GPCreateExternal(page_);
  ASSERT_TRUE(ext);
  {
    GPObjectLock rec(ext);
    rec.as<GPExternalRecord>()->validateProc = RecordValidation;
    rec->wFlags |= GPF_NEEDSVALIDATION;
    g_validated = HGLOBAL();
    EXPECT_EQ(GPValidateExternal(rec.get()), 0);
    EXPECT_EQ(g_validated, ext);
    g_validated = HGLOBAL();
    EXPECT_EQ(GPValidateExternal(rec.get()), 1);
    EXPECT_EQ(g_validated, HGLOBAL()) << "not called when clean";
  }
  GPDELETEOBJECTDIRECT(ext);
}

// A sloped line is hit inside its band: at its middle, not 200 away.
TEST_F(FunctionValidation, ASlopedLineIsHitInItsBand) {
  HGLOBAL line = GPCreateTypedObject(page_, GPOT_LINE, HGLOBAL(), 0);
  ASSERT_TRUE(line);
  POINT16 a = {0, 0}, b = {1000, 1000};
  Set(line, 0x60B, reinterpret_cast<GPVALUE>(&a));
  Set(line, 0x60C, reinterpret_cast<GPVALUE>(&b));
  GPObjectLock(line)->wFlags |= GPF_NEEDSVALIDATION;
  Set(line, SOA_VALIDATE, 0);
  const WORD polygon = GPObjectLock(line)->hPolygon;
  ASSERT_TRUE(polygon);
  EXPECT_EQ(GPObjectLock(line)->wShape, 4);
  EXPECT_TRUE(GPPtInConvexPolygon(POINT16{500, 500}, GPHandle(polygon)));
  EXPECT_TRUE(GPPtInConvexPolygon(POINT16{550, 450}, GPHandle(polygon)));
  EXPECT_FALSE(GPPtInConvexPolygon(POINT16{641, 359}, GPHandle(polygon))) << "200 away";
  // The start's corners are those the offset routine gives from the start,
  // at every slope and at the edge of the page coordinates.
  const POINT16 ends[][2] = {{{0, 0}, {1000, 1000}},    {{-300, 20}, {7, -1}},       {{5, 5}, {6, 3000}},
                             {{100, -7}, {-3333, 1}},   {{-32768, -32768}, {32767, 32767}},
                             {{32700, 0}, {32767, 90}}, {{1, 2}, {2, 1}}};
  for (const auto& e : ends) {
    Set(line, 0x60B, reinterpret_cast<GPVALUE>(&e[0]));
    Set(line, 0x60C, reinterpret_cast<GPVALUE>(&e[1]));
    GPObjectLock(line)->wFlags |= GPF_NEEDSVALIDATION;
    Set(line, SOA_VALIDATE, 0);
    POINT16 want[4];
    GPArrowPoints(e[0], e[1], 150, 900, &want[0], &want[1]);
    GPArrowPoints(e[1], e[0], 150, 900, &want[2], &want[3]);
    auto* bytes = static_cast<const BYTE*>(GlobalLock(GPHandle(GPObjectLock(line)->hPolygon)));
    ASSERT_TRUE(bytes);
    POINT16 got[4];
    std::memcpy(got, bytes + sizeof(WORD), sizeof got);
    GlobalUnlock(GPHandle(GPObjectLock(line)->hPolygon));
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(got[i].x, want[i].x) << e[0].x << "," << e[0].y << " corner " << i;
      EXPECT_EQ(got[i].y, want[i].y) << e[0].x << "," << e[0].y << " corner " << i;
    }
  }
  // Made level: the block goes, the extent widens.
  b = {1000, 0};
  Set(line, 0x60B, reinterpret_cast<GPVALUE>(&a));
  Set(line, 0x60C, reinterpret_cast<GPVALUE>(&b));
  GPObjectLock(line)->wFlags |= GPF_NEEDSVALIDATION;
  Set(line, SOA_VALIDATE, 0);
  EXPECT_EQ(GPObjectLock(line)->hPolygon, 0);
  EXPECT_EQ(GPObjectLock(line)->wShape, 1);
  EXPECT_EQ(GPObjectLock(line)->rcExtent.top, 150);
  GPDELETEOBJECTDIRECT(line);
}

}  // namespace

namespace {

RECT16 Union(const RECT16& a, const RECT16& b) {
  return {std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

}  // namespace

// The graph: its title at the top centre, the overall extent of the graph
// with its title and axes, the planes each type does not draw, and the
// frame lines of 3D graphs.
TEST_F(FunctionValidation, GraphsTakeInTheirTitleAndAxes) {
  HGLOBAL graph = NewGraph();
  HGLOBAL axes[2] = {NewAxis(), NewAxis()};
  for (HGLOBAL a : axes) ASSERT_EQ(Set(graph, 0x20E, GPWord(a)), 0);
  // An axis adds its full extent, labels and titles included.
  const WORD title = GraphRec(graph).title;
  ASSERT_TRUE(title);
  const WORD frame = GraphRec(graph).frameLine1;

  struct Case {
    WORD type;
    WORD planesA, planesB;
    bool framesValidated;
  } cases[] = {
      {1, 0x1, 0x3C, false}, {2, 0x1, 0x3F, true}, {3, 0x0, 0x3C, false}, {4, 0x1, 0x3C, false},
      {5, 0x1, 0x3C, false}, {6, 0x1, 0x3C, false}, {7, 0x1, 0x3F, true},  {8, 0x1, 0x3F, true},
  };
  for (const Case& c : cases) {
    if (frame) GPObjectLock(GPHandle(frame))->wFlags |= GPF_NEEDSVALIDATION;
    GPObjectLock rec(graph);
    auto* g = rec.as<GPGraphRecord>();
    g->graphType = c.type;
    g->planeFlagsA = 0x1;
    g->planeFlagsB = 0x3F;
    rec->rcExtent = {0, 1000, 2000, 0};
    rec->wFlags |= GPF_NEEDSVALIDATION;
    ASSERT_EQ(GPValidateGraph(rec.get()), 0) << "type " << c.type;
    EXPECT_EQ(g->planeFlagsA, c.planesA) << "type " << c.type;
    EXPECT_EQ(g->planeFlagsB, c.planesB) << "type " << c.type;
    if (frame) {
      EXPECT_EQ((GPObjectLock(GPHandle(frame))->wFlags & GPF_NEEDSVALIDATION) == 0, c.framesValidated)
          << "type " << c.type;
    }
    // The title's own extent, whatever its layout makes of it.
    RECT16 titleExtent = {};
    Get(GPHandle(title), SOA_EXTENT, &titleExtent);
    // The axes validate with their graph and lay out their own full extents.
    RECT16 axisNow[2];
    for (int i = 0; i < 2; ++i) axisNow[i] = GPObjectLock(axes[i]).as<GPAxisRecord>()->fullExtent;
    const RECT16 want = Union(Union(Union(rec->rcExtent, titleExtent), axisNow[0]), axisNow[1]);
    EXPECT_EQ(std::memcmp(&g->overallExtent, &want, sizeof want), 0)
        << g->overallExtent.left << " " << g->overallExtent.top << " " << g->overallExtent.right << " "
        << g->overallExtent.bottom;
    GPTextRecord text;
    std::memcpy(static_cast<void*>(&text), GPObjectLock(GPHandle(title)).get(), sizeof text);
    EXPECT_EQ(text.basePoint.x, 1000);
    EXPECT_EQ(text.basePoint.y, 1000);
    EXPECT_EQ(GPValidateGraph(rec.get()), 1) << "clean";
  }
  EXPECT_EQ(GlobalFlags(graph) & GMEM_LOCKCOUNT, 0u);

  // Without memory for the collecting External the overall extent stays.
  const int blocks = LiveGlobalBlocks();
  GPObjectLock rec(graph);
  auto* g = rec.as<GPGraphRecord>();
  const RECT16 kept = {1, 2, 3, 4};
  g->overallExtent = kept;
  rec->wFlags |= GPF_NEEDSVALIDATION;
  {
    w16::testing::MemoryFaults faults;
    faults.FailFrom(1, w16::testing::FaultHeap::All);
    EXPECT_EQ(GPValidateGraph(rec.get()), 0);
  }
  EXPECT_EQ(std::memcmp(&g->overallExtent, &kept, sizeof kept), 0);
  EXPECT_EQ(rec->wFlags & GPF_NEEDSVALIDATION, 0);
  EXPECT_EQ(LiveGlobalBlocks(), blocks);
}
