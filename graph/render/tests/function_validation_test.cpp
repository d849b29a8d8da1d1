// Function, page and External validation: the curve's value range over
// its x range (infinite ends, a step too small to move x, step counts),
// labels beside the curve, the page's margins, the External's callback.
#include <gp_render.h>
#include <qz_real.h>

#include "../../model/tests/graph_fixture.h"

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
  // Made level: the block goes, the extent widens.
  b = {1000, 0};
  Set(line, 0x60C, reinterpret_cast<GPVALUE>(&b));
  GPObjectLock(line)->wFlags |= GPF_NEEDSVALIDATION;
  Set(line, SOA_VALIDATE, 0);
  EXPECT_EQ(GPObjectLock(line)->hPolygon, 0);
  EXPECT_EQ(GPObjectLock(line)->wShape, 1);
  EXPECT_EQ(GPObjectLock(line)->rcExtent.top, 150);
  GPDELETEOBJECTDIRECT(line);
}

}  // namespace
