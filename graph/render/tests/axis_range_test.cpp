// Axis ranges: nice, decade and automatic ranges with the Parts' cases,
// the data extent of plots sharing an axis, and the segments with breaks,
// reversed ranges, 3D and Probit axes.

#include <gp_render.h>
#include <qz_real.h>
#include <qz_testing.h>
#include <w16/testing.h>

#include "../../model/src/testing_seams.h"

#include <cmath>
#include <cstring>

namespace {

QZREAL R(long double v) { return QZRealFromLongDouble(v); }
long double L(const QZREAL& r) { return QZRealToLongDouble(r); }

// A zeroed axis with its break off, 1000 units wide and 2000 high. The -99 in autoInterval is a
// marker: a test that still finds it knows that no new interval was written.
GPAxisRecord Blank(WORD type) {
  GPAxisRecord a;
  std::memset(static_cast<void*>(&a), 0, sizeof a);
  a.scaleType = type;
  a.majorInterval = R(10);
  a.autoInterval = R(-99);
  a.header.rcExtent = {0, 2000, 1000, 0};
  return a;
}

struct Range {
  long double lo, hi;
};
// Returns the widened bounds; the step chosen is left in a.autoInterval, where callers check it.
Range Nice(GPAxisRecord& a, long double lo, long double hi) {
  QZREAL l = R(lo), h = R(hi);
  GPNiceLinearRange(&l, &h, &a, 0);
  return {L(l), L(h)};
}

}  // namespace

TEST(AxisRange, NiceLinearRanges) {
  struct Case {
    long double lo, hi, interval;
    long double rlo, rhi, step;
  };
  // The maximum may land beyond the next multiple: both 3..97 and 0..100 end at 120 with a step of
  // 20, and -97..-3 ends at 20, past zero. Equal data 5..5 is widened first, and an interval of 0
  // then gives the same result as 1.
  for (Case c : {Case{3, 97, 10, 0, 120, 20}, Case{0, 100, 10, 0, 120, 20}, Case{5, 5, 1, 4, 6.5L, 0.5L},
                 Case{1, 2, 10, 0.8L, 2.2L, 0.2L}, Case{-97, -3, 10, -120, 20, 20},
                 Case{5, 5, 0, 4, 6.5L, 0.5L}}) {
    SCOPED_TRACE(testing::Message() << double(c.lo) << " .. " << double(c.hi));
    GPAxisRecord a = Blank(1);
    a.majorInterval = R(c.interval);
    Range r = Nice(a, c.lo, c.hi);
    EXPECT_NEAR(double(r.lo), double(c.rlo), 1e-12);
    EXPECT_NEAR(double(r.hi), double(c.rhi), 1e-12);
    EXPECT_NEAR(double(L(a.autoInterval)), double(c.step), 1e-15);
  }
  // A bound that is no number stays as it is, with no new interval.
  GPAxisRecord a = Blank(1);
  Range r = Nice(a, NAN, 5);
  EXPECT_TRUE(std::isnan(r.lo));
  EXPECT_EQ(r.hi, 5);
  EXPECT_EQ(L(a.autoInterval), -99);
  r = Nice(a, -HUGE_VALL, 5);
  EXPECT_EQ(r.lo, -HUGE_VALL);
  // An interval that is no number widens equal data by 1.
  a.majorInterval = R(NAN);
  // Equal data leaves no span to divide, so the bounds must still part to at least 6..8, and stay
  // finite, when the interval cannot help.
  r = Nice(a, 7, 7);
  EXPECT_TRUE(std::isfinite(r.lo) && std::isfinite(r.hi));
  EXPECT_LE(r.lo, 6);
  EXPECT_GE(r.hi, 8);
  // Bounds between multiples go outward to the nearest one: with a step of 5, -7..7 becomes
  // -10..10. Bounds already on a multiple follow below.
  QZREAL lo = R(-7), hi = R(7), step = R(5);
  GPRoundRangeToStep(&lo, &hi, &step);
  EXPECT_EQ(L(lo), -10);
  EXPECT_EQ(L(hi), 10);
  lo = R(-10), hi = R(10);
  GPRoundRangeToStep(&lo, &hi, &step);
  EXPECT_EQ(L(lo), -15) << "a negative multiple drops one more step";
  EXPECT_EQ(L(hi), 15) << "a non-negative multiple rises one more step";
}

TEST(AxisRange, DecadeRanges) {
  struct Case {
    WORD type;
    long double lo, hi, rlo, rhi;
  };
  const long double e = std::exp(1.0L);
  // Type 2 rounds to powers of ten, type 3 to powers of e. A bound already on a power moves one
  // further, so 10..10 becomes 1..100, while 50 only rises to 100. Each bound is handled alone:
  // zero, negative or NaN bounds stay as they are, and the other one is still rounded.
  for (Case c : {Case{2, 2, 100, 1, 1000}, Case{2, 0.03L, 0.5L, 0.01L, 1}, Case{2, 10, 10, 1, 100},
                 Case{3, 1, e * e, 1 / e, e * e * e}, Case{2, -5, -1, -5, -1}, Case{2, 0, 50, 0, 100},
                 Case{2, NAN, 50, NAN, 100}}) {
    SCOPED_TRACE(testing::Message() << c.type << ": " << double(c.lo) << " .. " << double(c.hi));
    GPAxisRecord a = Blank(c.type);
    QZREAL lo = R(c.lo), hi = R(c.hi);
    GPDecadeRange(&lo, &hi, &a, 0);
    // NaN compares unequal to everything, so EXPECT_NEAR could not check it.
    if (std::isnan(c.rlo)) EXPECT_TRUE(std::isnan(L(lo)));
    else EXPECT_NEAR(double(L(lo)), double(c.rlo), 1e-15 * double(std::fabs(c.rlo) + 1));
    EXPECT_NEAR(double(L(hi)), double(c.rhi), 1e-12 * double(std::fabs(c.rhi) + 1));
  }
}

TEST(AxisRange, SegmentsBreaksAndDirections) {
  GPAxisRecord a = Blank(1);
  a.breakOn = 1;
  a.breakFrom = R(40);
  a.breakTo = R(60);
  a.breakGap = 100;
  QZREAL lo = R(0), hi = R(100);
  EXPECT_EQ(GPAxisSetupSegments(&a, &lo, &hi), 1);
  // With breakPosition 0 the gap of 100 is centred on 500 of the 1000 units, so the pieces are
  // 0..450 and 550..1000.
  EXPECT_EQ(a.work.segments[0].deviceEnd, 450) << "the centre half-way";
  EXPECT_EQ(a.work.segments[1].deviceStart, 550);
  EXPECT_EQ(a.work.segments[1].dataMinimum, 60);
  QZREAL fifty = R(50), seventy = R(70);
  short c = 0;
  // The result names the segment, counted from 1, or is -1 for a value inside the gap.
  EXPECT_EQ(GPMapValueToAxis(&a, &fifty, &c, 0), -1);
  EXPECT_EQ(GPMapValueToAxis(&a, &seventy, &c, 0), 2);
  // 70 lies a quarter of the way through 60..100, hence a quarter of the 450 units after 550, cut
  // to 662.
  EXPECT_EQ(c, 550 + 450 / 4);

  // The centre is now at 250, and half the gap before it gives 200.
  a.breakPosition = 250;
  GPAxisSetupSegments(&a, &lo, &hi);
  EXPECT_EQ(a.work.segments[0].deviceEnd, 200);

  // A gap that swallows the minimum leaves nothing on its near side, so the axis becomes one piece
  // from 30 and both segments hold the same data.
  a.breakFrom = R(-10);
  a.breakTo = R(30);
  EXPECT_EQ(GPAxisSetupSegments(&a, &lo, &hi), 0);
  EXPECT_EQ(a.work.segments[0].dataMinimum, 30) << "the minimum moves past the gap";
  EXPECT_EQ(std::memcmp(&a.work.segments[0], &a.work.segments[1], sizeof(GPAxisSegment)), 0);
  a.breakFrom = R(NAN);
  EXPECT_EQ(GPAxisSetupSegments(&a, &lo, &hi), 0) << "a gap of no number cuts nothing";

  GPAxisRecord v = Blank(1);
  v.orientation = 1;
  QZREAL top = R(100), bottom = R(0);
  GPAxisSetupSegments(&v, &top, &bottom);
  EXPECT_EQ(v.work.segments[0].dataMinimum, 0);
  EXPECT_EQ(v.work.segments[0].deviceStart, 2000) << "a reversed range runs the other way";
  EXPECT_EQ(v.work.segments[0].deviceEnd, 0);
  // 10 is a tenth of the way from 0 at 2000 to 100 at 0, so it lands 200 units along, at 1800.
  QZREAL ten = R(10);
  EXPECT_EQ(GPMapValueToAxis(&v, &ten, &c, 0), 1);
  EXPECT_EQ(c, 1800);

  // A 3D axis ignores rcExtent and runs over a fixed -5000..5000.
  GPAxisRecord cube = Blank(1);
  cube.flags = GPAF_3D;
  GPAxisSetupSegments(&cube, &lo, &hi);
  EXPECT_EQ(cube.work.segments[0].deviceStart, -5000);
  EXPECT_EQ(cube.work.segments[0].deviceEnd, 5000);

  // A probit is the normal deviate plus 5, so 3 and 7 are two deviations either side of the mean:
  // about 2.275 and 97.725 percent. The segment keeps the data in percent and the probit in its
  // transformed bounds.
  GPAxisRecord probit = Blank(5);
  QZREAL three = R(3), seven = R(7);
  GPAxisSetupSegments(&probit, &three, &seven);
  EXPECT_NEAR(double(probit.work.segments[0].dataMinimum), 2.275, 0.01) << "percent";
  EXPECT_NEAR(double(probit.work.segments[0].dataMaximum), 97.725, 0.01);
  EXPECT_NEAR(double(probit.work.segments[0].transformedMinimum), 3, 0.01);
}

class AxisRangeOnRealAxes : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    qz::testing::ResetModuleState();
    lorva::testing::ResetLibraryState();
    page_ = GPCREATEPAGE(HWND(), "Ranges");
    graph_ = GPCREATEGRAPH(page_);
    GPSETPAGEATTRIBUTEDIRECT(page_, SPA_ADDCHILD, GPWord(graph_));
  }
  // Takes things down in the reverse of SetUp: the page goes while the library state still exists,
  // and the kernel goes last.
  void TearDown() override {
    EXPECT_EQ(GPDELETEOBJECTDIRECT(page_), 0);
    lorva::testing::ResetLibraryState();
    KernelTest::TearDown();
  }
  // Adds a plot to the graph on the given axis and writes its low and high bounds straight into
  // the record, so no data is needed behind it.
  HGLOBAL Plot(HGLOBAL axis, long double lo, long double hi) {
    HGLOBAL plot = GPCREATEPLOT(page_);
    GPSETGRAPHATTRIBUTEDIRECT(graph_, 0x202, GPWord(plot));
    GPSETPLOTATTRIBUTEDIRECT(plot, 0x308, 2);
    GPSETPLOTATTRIBUTEDIRECT(plot, 0x309, GPWord(axis));
    GPObjectLock rec(plot);
    rec.as<GPPlotRecord>()->boundsA[1] = R(lo);
    rec.as<GPPlotRecord>()->boundsA[4] = R(hi);
    return plot;
  }
  HGLOBAL page_ = HGLOBAL(), graph_ = HGLOBAL();
};

TEST_F(AxisRangeOnRealAxes, SharedAxesTakeTheUnionOfTheirPlots) {
  HGLOBAL axis = GPCREATEAXIS(page_);
  GPSETGRAPHATTRIBUTEDIRECT(graph_, 0x20E, GPWord(axis));
  GPSETAXISATTRIBUTEDIRECT(axis, 0x402, 2);
  {
    // The scope ends this lock before the axis is given plots.
    GPObjectLock rec(axis);
    QZREAL lo, hi;
    GPAxisAutoRange(rec.as<GPAxisRecord>(), &lo, &hi);
    EXPECT_EQ(L(lo), 0) << "no plot uses it";
    EXPECT_EQ(L(hi), 100);
    EXPECT_EQ(L(rec.as<GPAxisRecord>()->autoInterval), 10);
  }
  HGLOBAL other = GPCREATEAXIS(page_);
  GPSETGRAPHATTRIBUTEDIRECT(graph_, 0x20E, GPWord(other));
  // Neither plot alone spans 3..97, and the -500..500 on the other axis would show at once if
  // plots were not told apart by axis.
  Plot(axis, 3, 50);
  Plot(axis, 10, 97);
  Plot(other, -500, 500);
  // Starting from an inverted infinite range lets the first plot's bounds replace both ends.
  QZREAL lo = R(HUGE_VALL), hi = R(-HUGE_VALL);
  GPAxisDataExtent(graph_, axis, &lo, &hi);
  EXPECT_EQ(L(lo), 3) << "the union, not the last plot's";
  EXPECT_EQ(L(hi), 97);
  GPObjectLock rec(axis);
  // The union 3..97 is then widened to 0..120 in steps of 20, the same figures as the first case
  // of NiceLinearRanges.
  GPAxisAutoRange(rec.as<GPAxisRecord>(), &lo, &hi);
  EXPECT_EQ(L(lo), 0);
  EXPECT_EQ(L(hi), 120);
  EXPECT_EQ(L(rec.as<GPAxisRecord>()->autoInterval), 20);
}
