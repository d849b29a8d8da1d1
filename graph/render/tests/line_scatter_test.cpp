// The Line/Scatter stage on a memory DC: each line type's pieces, gaps and
// joins at missing points, clipping at the axis end, symbols one point late
// and in front of or behind the lines, drop lines, error bars in both render
// modes, per-point symbol sequences, the render check every 64 points, and
// the spline window's arithmetic, allocation order and failures.
#include <w16/testing/memory_faults.h>

#include "plot_data_fixture.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {


class LineScatterTest : public PlotDataTest {
 protected:
  void SetUp() override {
    PlotDataTest::SetUp();
    MakePlot(1);
  }
  // A black one-pixel line; square symbols off unless asked for.
  void Style(COLORREF line = kBlack, bool symbols = false, WORD halfSize = 3) {
    StyleLine(MainLine(), line);
    StyleSymbol(Symbol(), symbols ? 3 : 1, halfSize, kBlue, kBlack);
  }
  HGLOBAL Tuple0() const { return GPHandle(PlotRecord().currentTuple); }
  // Points of the plot's one tuple (bound on the first call, read again
  // after), with the line type (stored as a file may hold it) and flags.
  HGLOBAL Points(const std::vector<std::vector<long double>>& rows, short lineType, DWORD flags,
                 PlotTupleColumns columns = {}) {
    for (WORD c = 0; c < 2; ++c) DWSETCOLUMNSIZEABSOLUTE(Worksheet(), c, 0);
    Cells(rows);
    {
      GPObjectLock rec(plot);
      rec.as<GPPlotRecord>()->lineType = lineType;
    }
    Flags(flags);
    if (!tuple_) {
      tuple_ = BindTuple(plot, columns);
    } else {
      Validate(tuple_);
    }
    return tuple_;
  }
  HGLOBAL tuple_{};
  // A point's device position.
  POINT At(long double x, long double y) const { return {Device(0, x), Device(1, y)}; }
};

constexpr long double kGap = kNoCell;

TEST_F(LineScatterTest, EachLineTypeDrawsItsPieces) {
  Style();
  // (20, 20) to (60, 80): corners and middles that tell the types apart.
  struct Case {
    short type;
    std::vector<std::pair<long double, long double>> drawn, blank;
  };
  const Case cases[] = {
      {1, {{40, 50}}, {{60, 20}, {20, 80}}},
      {2, {{40, 20}, {60, 50}}, {{20, 50}, {40, 80}}},
      {3, {{20, 50}, {40, 80}}, {{40, 20}, {60, 50}}},
      {4, {{30, 20}, {40, 50}, {50, 80}}, {{60, 20}, {20, 80}}},
      {5, {{20, 35}, {40, 50}, {60, 65}}, {{60, 20}, {20, 80}}},
      {6, {{40, 50}}, {{60, 20}, {20, 80}}},  // two points: straight
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Clear();
    Points({{20, 20}, {60, 80}}, c.type, 0x10);
    EXPECT_EQ(LineStage(), 0);
    for (auto [x, y] : c.drawn) {
      POINT p = At(x, y);
      EXPECT_GT(InkedIn(p.x - 1, p.y - 1, p.x + 1, p.y + 1), 0) << x << "," << y;
    }
    for (auto [x, y] : c.blank) {
      POINT p = At(x, y);
      EXPECT_EQ(InkedIn(p.x - 1, p.y - 1, p.x + 1, p.y + 1), 0) << x << "," << y;
    }
  }
  // A type from a file outside 1..6, or no connect flag: no line at all.
  for (auto [type, flags] : {std::pair<short, DWORD>{7, 0x10}, {1, 0}}) {
    Clear();
    Points({{20, 20}, {60, 80}}, type, flags);
    EXPECT_EQ(LineStage(), 0);
    EXPECT_EQ(InkedAll(), 0) << type;
  }
}

TEST_F(LineScatterTest, MissingPointsBreakTheLineOrAreJoinedAcross) {
  Style();
  for (DWORD skip : {0UL, 0x8UL}) {
    SCOPED_TRACE(skip);
    Clear();
    ClearStatus();
    Points({{20, 20}, {40, kGap}, {60, 20}}, 1, 0x10 | skip);
    EXPECT_EQ(LineStage(), 0);
    const POINT middle = At(40, 20);
    EXPECT_EQ(Inked(middle.x, middle.y), skip != 0);
    EXPECT_EQ(Status() & 0xC, 0x4u) << "a missing point is reported";
  }
}

TEST_F(LineScatterTest, APointAboveTheAxisIsClippedOrSkipped) {
  Style(kBlack, true, 2);
  for (DWORD skip : {0UL, 0x4UL}) {
    SCOPED_TRACE(skip);
    Clear();
    ClearStatus();
    Points({{20, 50}, {50, 150}, {80, 50}}, 1, 0x10 | skip);
    EXPECT_EQ(LineStage(), 0);
    const short top = Device(1, 100);
    // Nothing beyond the axis end, not even the outside point's symbol.
    EXPECT_EQ(InkedIn(0, 0, kSide - 1, std::min<int>(top, Device(1, 0)) - 1), 0);
    const POINT crossing = At(35, 100);
    EXPECT_EQ(InkedIn(crossing.x - 1, crossing.y, crossing.x + 1, crossing.y + 1) > 0, skip == 0);
    const POINT joined = At(50, 50);
    EXPECT_EQ(Inked(joined.x, joined.y), skip != 0);
    EXPECT_EQ(Status() & 0xC, 0x8u);
  }
}

TEST_F(LineScatterTest, SymbolsCoverLinesUnlessLinesComeInFront) {
  Style(kRed, true, 4);
  for (DWORD front : {0UL, 0x100UL}) {
    SCOPED_TRACE(front);
    Clear();
    Points({{20, 50}, {50, 50}, {80, 50}}, 1, 0x10 | front);
    EXPECT_EQ(LineStage(), 0);
    // The last symbol comes after the loop and so always lies on top.
    for (long double x : {20.0L, 50.0L, 80.0L}) {
      const POINT p = At(x, 50);
      EXPECT_EQ(Pixel(p.x, p.y), front && x < 80 ? kRed : kBlue) << double(x);
      EXPECT_EQ(Pixel(p.x, p.y - 2), kBlue) << "every point has its symbol";
    }
  }
}

TEST_F(LineScatterTest, DropLinesRunFromTheAxesToEachPoint) {
  Style();
  {
    const GPPlotRecord r = PlotRecord();
    for (WORD h : {r.extraLines[0], r.extraLines[1]}) StyleLine(GPHandle(h), kRed);
  }
  Points({{40, 70}}, 1, 0x2000 | 0x4000);
  EXPECT_EQ(LineStage(), 0);
  const POINT p = At(40, 70);
  const short x0 = Device(0, 0), y0 = Device(1, 0);
  EXPECT_EQ(Pixel((x0 + p.x) / 2, p.y), kRed) << "horizontal from the X axis's start";
  EXPECT_EQ(Pixel(p.x, (y0 + p.y) / 2), kRed) << "vertical to the Y axis's start";
  EXPECT_FALSE(Inked(p.x + 5, p.y));
  EXPECT_FALSE(Inked(p.x, p.y - 5 * (y0 > p.y ? 1 : -1)));
  // Drop lines are not cut to the axes: a point beyond the maximum has none.
  Clear();
  Points({{40, 150}}, 1, 0x2000 | 0x4000);
  EXPECT_EQ(LineStage(), 0);
  EXPECT_EQ(InkedAll(), 0);
}

// Error bars are decorations of their point, drawn in render mode 1 before
// the previous point's symbol (symbols are one point late) and in mode 2
// after it: the second point's X bar across the first point's symbol shows
// which.
TEST_F(LineScatterTest, ErrorBarsPerPointBeforeOrAfterThePreviousSymbolByRenderMode) {
  Style(kBlack, true, 4);
  {
    GPObjectLock rec(Symbol());
    rec.as<GPSymbolRecord>()->edgeColour = kRed;
  }
  Cells({{30, 50, 0}, {45, 50, 20}});
  Flags(0);
  Set(plot, 0x308, 1);
  Set(plot, 0x30E, 0x18);
  Set(plot, 0x324, 6);
  BindTuple(plot, {.x = 0, .y = 1, .xError = 2});
  for (short mode : {1, 2}) {
    SCOPED_TRACE(mode);
    Clear();
    EXPECT_EQ(LineStage(mode), 0);
    const POINT first = At(30, 50), second = At(45, 50), end = At(25, 50);
    EXPECT_EQ(Pixel(first.x + 2, first.y), mode == 1 ? kBlue : kRed);
    EXPECT_EQ(Pixel(end.x, end.y), kRed) << "the bar reaches 45 - 20 with its cap";
    EXPECT_EQ(Pixel(end.x, end.y - 3), kRed);
    EXPECT_EQ(Pixel(second.x - 2, second.y), kBlue) << "a point's own symbol comes after its bars";
  }
}

TEST_F(LineScatterTest, PerPointSymbolsAdvanceOncePerPoint) {
  Style(kBlack, true);
  for (short type : {1, 6}) {
    for (DWORD skip : {0UL, 0x8UL}) {
      SCOPED_TRACE(testing::Message() << type << " " << skip);
      Clear();
      ClearStatus();
      Points({{20, 20}, {40, kGap}, {60, 30}, {80, 40}}, type, 0x10 | 0x80000 | skip);
      EXPECT_EQ(LineStage(), 0);
      GPObjectLock rec(Symbol());
      EXPECT_EQ(rec.as<GPSymbolRecord>()->curveIndex, 4) << "the sequence stays on the points' rows";
      EXPECT_EQ(Status() & 0x4, 0x4u) << "the point the spline did not take still counts";
    }
  }
}

// The count runs per tuple: a tuple of 63 points runs no check, the 64th
// point of the next tuple runs the first one.
TEST_F(LineScatterTest, TheSixtyFourthPointRunsTheFirstRenderCheck) {
  Style();
  Set(plot, 0x318, 1);
  Flags(0x10);
  for (int count : {63, 64}) {
    SCOPED_TRACE(count);
    const WORD column = count == 63 ? 0 : 2;
    std::vector<std::vector<long double>> rows;
    for (int i = 0; i < count; ++i) rows.push_back({static_cast<long double>(i % 100), 50});
    Cells(rows, column);
    HGLOBAL tuple = BindTuple(plot, {.x = short(column), .y = short(column + 1)});
    if (count == 64) Set(plot, 0x304, 0);  // the first tuple current; the walk ends on the second
    const WORD current = WORD(Get(plot, 0x341));
    // A stop asked for on the page: the first check answers it.
    GPSETPAGEATTRIBUTEDIRECT(Page(), SPA_FLAGS, 0x400 | 1);
    EXPECT_EQ(LineStage(), count == 64 ? short(GPERR_STOPPED) : 0);
    EXPECT_EQ(GPGETPAGEATTRIBUTEDIRECT(Page(), SPA_FLAGS, nullptr) & 0x400, count == 64 ? 0u : 0x400u);
    GPSETPAGEATTRIBUTEDIRECT(Page(), SPA_FLAGS, 0x400 | 2);
    EXPECT_EQ(WORD(Get(plot, 0x341)), current) << "the current tuple is put back";
    EXPECT_EQ(GlobalFlags(tuple) & GMEM_LOCKCOUNT, 0u);
  }
}

TEST_F(LineScatterTest, AStopEndsThePlotBeforeTheNextTuple) {
  Style();
  std::vector<std::vector<long double>> rows;
  for (int i = 0; i < 70; ++i) rows.push_back({static_cast<long double>(i), 20, static_cast<long double>(i), 80});
  Cells(rows);
  Set(plot, 0x318, 1);
  Flags(0x10);
  BindTuple(plot, {.x = 0, .y = 1});
  HGLOBAL second = BindTuple(plot, {.x = 2, .y = 3});
  GPSETPAGEATTRIBUTEDIRECT(Page(), SPA_FLAGS, 0x400 | 1);
  EXPECT_EQ(LineStage(), short(GPERR_STOPPED));
  EXPECT_EQ(InkedIn(0, Device(1, 80) - 1, kSide - 1, Device(1, 80) + 1), 0) << "the second tuple is not drawn";
  EXPECT_EQ(GlobalFlags(second) & GMEM_LOCKCOUNT, 0u);
}

TEST_F(LineScatterTest, WithoutAxesNothingIsLockedOrDrawn) {
  Style();
  Points({{20, 20}, {60, 80}}, 1, 0x10);
  {
    GPObjectLock rec(plot);
    rec.as<GPPlotRecord>()->axes[1] = 0;
  }
  qz::testing::ResetModuleState();
  EXPECT_EQ(LineStage(), short(GPERR_NOMEMORY));
  EXPECT_EQ(InkedAll(), 0);
  EXPECT_EQ(GlobalFlags(AxisOf(plot, 0)) & GMEM_LOCKCOUNT, 0u);
}

// Every allocation failing in turn, the local heap's spline blocks and the
// drawing state among them: the stage answers 0 or 0x8D05 and leaves no
// block, lock or GDI object.
TEST_F(LineScatterTest, MemoryFaultsLeaveNothingBehind) {
  Style(kBlack, true);
  Points({{20, 20}, {40, 60}, {60, 30}, {80, 40}}, 6, 0x10 | 0x2000);
  bool failedOne = true;
  for (unsigned n = 1; failedOne && n < 400; ++n) {
    SCOPED_TRACE(n);
    short result;
    {
      w16::testing::MemoryFaults faults;
      result = LineStage(1, [&] { faults.FailNth(n, w16::testing::FaultHeap::Both); });
      failedOne = faults.failed() != 0;
      faults.Clear();
    }
    EXPECT_TRUE(result == 0 || result == short(GPERR_NOMEMORY)) << result;
    const GPPlotRecord r = PlotRecord();
    EXPECT_FALSE(r.clips[0].splinePoints || r.clips[1].splinePoints || r.clips[0].splineArrays ||
                 r.clips[1].splineArrays || r.splineIndex);
    EXPECT_FALSE(r.clips[0].lockedAxis || r.clips[1].lockedAxis);
  }
}

// --- The spline window on a plot record of its own -------------------------------

class SplineTest : public LineScatterTest {
 protected:
  void SetUp() override {
    LineScatterTest::SetUp();
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    x = SegmentAxis(0);
    y = SegmentAxis(1);
    record.clips[0].lockedAxis = &x;
    record.clips[1].lockedAxis = &y;
  }
  void TearDown() override {
    GPSplineFree(&record);
    LineScatterTest::TearDown();
  }
  static GPAxisRecord SegmentAxis(WORD orientation) {
    GPAxisRecord a;
    std::memset(static_cast<void*>(&a), 0, sizeof a);
    a.header.type = GPOT_AXIS;
    a.scaleType = 1;
    a.orientation = orientation;
    a.header.rcExtent = kExtent;
    QZREAL lo = QZRealFromLongDouble(0), hi = QZRealFromLongDouble(100);
    GPAxisSetupSegments(&a, &lo, &hi);
    return a;
  }
  void Push(long double vx, long double vy, DWORD index) {
    for (int d = 0; d < 2; ++d) {
      GPClipRecord& c = record.clips[d];
      c.secondValue = QZRealFromLongDouble(d == 0 ? vx : vy);
      c.secondRange = GPMapValueToAxis(d == 0 ? &x : &y, &c.secondValue, &c.secondCoordinate, 1);
    }
    EXPECT_EQ(GPSplinePush(&record, index), 1);
  }
  const GPSplineArrays& Arrays(int d) const {
    return *static_cast<const GPSplineArrays*>(record.clips[d].splineArrays);
  }
  GPPlotRecord record;
  GPAxisRecord x, y;
};

TEST_F(SplineTest, PushOutputAndDrainAWindowOfSix) {
  ASSERT_EQ(GPSplineCreate(&record), 0);
  EXPECT_TRUE(GPSplineDrained(&record, 6));
  EXPECT_TRUE(GPSplineDrained(&record, 1)) << "only the spline has a window";
  std::vector<DWORD> out;
  const long double points[][2] = {{10, 10}, {20, 30}, {30, 20}};
  DWORD k = 0;
  for (; k < 3 || !GPSplineDrained(&record, 6); ++k) {
    if (k < 3) {
      Push(points[k][0], points[k][1], k);
    } else {
      EXPECT_EQ(GPSplinePush(&record, GP_SPLINE_NOPOINT), 1);
    }
    const DWORD index = GPSplineOutput(&record);
    if (index == GP_SPLINE_NOPOINT) continue;
    out.push_back(index);
    EXPECT_EQ(QZRealToLongDouble(record.clips[1].secondValue), points[index][1]);
  }
  EXPECT_EQ(out, (std::vector<DWORD>{0, 1, 2})) << "two behind the newest";
  EXPECT_EQ(k, 6u) << "three end markers drain the window";
}

// The second derivative at the output point from the differences of the
// four intervals around it: with values 0, 1, 4, 9, 16 (d = 1, 3, 5, 7)
// m[3] = 6 (2/4 - 2/16 - 2/16) = 1.5, and a straight run gives 0.
TEST_F(SplineTest, SecondDerivativesFromFourNeighbouringIntervals) {
  ASSERT_EQ(GPSplineCreate(&record), 0);
  const long double ys[] = {0, 1, 4, 9, 16};
  for (int i = 0; i < 5; ++i) Push(i * 10, ys[i], DWORD(i));
  // Positions 1..5 hold the five points; d[1..4] = 1, 3, 5, 7.
  EXPECT_EQ(GPSplineOutput(&record), 2u);
  GPSplineDrawSegment(nullptr, &record);  // no context: nothing computed
  GPDrawContext FAR* context = GPCreateDrawContextForDC(dc);
  GPSplineDrawSegment(context, &record);
  GPDestroyDrawContext(context);
  EXPECT_NEAR(double(QZRealToLongDouble(Arrays(1).m[3])), 1.5, 1e-15);
  EXPECT_NEAR(double(QZRealToLongDouble(Arrays(0).m[3])), 0, 1e-15) << "x steps evenly";
  // Coefficients at position 2 with m[2] = 0: a3 = 0.25, a2 = 0, a1 = 3 - 0.25.
  EXPECT_NEAR(double(QZRealToLongDouble(Arrays(1).a3[2])), 0.25, 1e-15);
  EXPECT_NEAR(double(QZRealToLongDouble(Arrays(1).a2[2])), 0, 1e-15);
  EXPECT_NEAR(double(QZRealToLongDouble(Arrays(1).a1[2])), 2.75, 1e-15);
  EXPECT_NE(InkedAll(), 0);
}

TEST_F(SplineTest, PointsTheFlagsSkipAreNotTaken) {
  ASSERT_EQ(GPSplineCreate(&record), 0);
  record.plotFlags = 0x8 | 0x4;
  for (auto [vx, vy] : {std::pair<long double, long double>{10, std::nanl("")}, {10, 150}, {10, -5}}) {
    for (int d = 0; d < 2; ++d) {
      GPClipRecord& c = record.clips[d];
      c.secondValue = QZRealFromLongDouble(d == 0 ? vx : vy);
      c.secondRange = GPMapValueToAxis(d == 0 ? &x : &y, &c.secondValue, &c.secondCoordinate, 1);
    }
    EXPECT_EQ(GPSplinePush(&record, 0), 0) << double(vy);
  }
  EXPECT_TRUE(GPSplineDrained(&record, 6));
}

// The blocks come in the order X points, Y points, X coefficients, Y
// coefficients, indexes; each failing leaves none.
TEST_F(SplineTest, AllocationOrderAndFailures) {
  for (unsigned n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    {
      w16::testing::MemoryFaults faults;
      faults.FailNth(n, w16::testing::FaultHeap::Local);
      EXPECT_EQ(GPSplineCreate(&record), GPERR_NOMEMORY);
      EXPECT_EQ(faults.seen(), n);
    }
    EXPECT_FALSE(record.clips[0].splinePoints || record.clips[1].splinePoints ||
                 record.clips[0].splineArrays || record.clips[1].splineArrays || record.splineIndex);
  }
  {
    w16::testing::MemoryFaults faults;
    faults.FailNth(6, w16::testing::FaultHeap::Local);
    ASSERT_EQ(GPSplineCreate(&record), 0);
    EXPECT_EQ(faults.seen(), 5u);
  }
  // The order: the size of each block tells which is which.
  const LPVOID blocks[5] = {record.clips[0].splinePoints, record.clips[1].splinePoints,
                            record.clips[0].splineArrays, record.clips[1].splineArrays, record.splineIndex};
  for (int i = 0; i + 1 < 5; ++i) EXPECT_NE(blocks[i], blocks[i + 1]);
  EXPECT_EQ(LocalSize(LocalHandle(blocks[0])), sizeof(GPSplinePoints));
  EXPECT_EQ(LocalSize(LocalHandle(blocks[2])), sizeof(GPSplineArrays));
  EXPECT_EQ(LocalSize(LocalHandle(blocks[4])), sizeof(DWORD) * 6);
  GPSplineFree(&record);
  EXPECT_FALSE(record.splineIndex);
}

}  // namespace
