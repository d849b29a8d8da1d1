// Axis drawing on a memory DC: the sides' ticks in, out and as stubs, a
// hidden side, a broken axis with its marks and the ticks the marks hide,
// each break-mark style, grid lines left open at the crossing axis's break,
// and the errors of a missing crossing axis or an axis that is none.
#include "memory_dc_fixture.h"

#include <vector>

namespace {

// Axis blocks as the object model keeps them: data lo..hi over 10..110,
// page y upward (side 0 of a horizontal axis at y 10, of a vertical one at
// x 10), already validated.
struct AxisBlock {
  explicit AxisBlock(WORD orientation, long double breakFrom = 0, long double breakTo = 0) {
    GPAxisRecord a = Axis(orientation, 1, 0, 100, breakFrom, breakTo);
    a.header.rcExtent = RECT16{10, 110, 110, 10};
    QZREAL lo = R(0), hi = R(100);
    GPAxisSetupSegments(&a, &lo, &hi);
    a.majorInterval = R(10);
    a.majorIntervalAfterBreak = R(10);
    a.minorPerMajor = 5;
    a.majorTicks.isMajor = 1;
    a.majorTicks.tickLength = 6;
    a.minorTicks.tickLength = 3;
    a.breakStyle = 3;
    a.breakMarkSize = 5;
    handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof a);
    a.header.hEgo = GPWord(handle);
    *static_cast<GPAxisRecord*>(GlobalLock(handle)) = a;
    GlobalUnlock(handle);
  }
  ~AxisBlock() { GlobalFree(handle); }
  AxisBlock(const AxisBlock&) = delete;
  AxisBlock& operator=(const AxisBlock&) = delete;

  GPAxisRecord& operator*() { return *static_cast<GPAxisRecord*>(GlobalLock(handle)); }
  void Done() { GlobalUnlock(handle); }
  void Sides(DWORD side0, DWORD side1 = 0) {
    GPAxisRecord& a = **this;
    a.sides[0].sideFlags = side0;
    a.sides[1].sideFlags = side1;
    Done();
  }
  HGLOBAL handle;
};

class AxisRenderTest : public MemoryDcTest {
 protected:
  WORD Render(AxisBlock& axis, AxisBlock* x, AxisBlock* y) {
    GPPlotRecord plot;
    std::memset(static_cast<void*>(&plot), 0, sizeof plot);
    plot.axes[0] = x ? GPWord(x->handle) : 0;
    plot.axes[1] = y ? GPWord(y->handle) : 0;
    Clear();
    WORD r = GPRenderAxis(context, axis.handle, HWND(), nullptr, &plot);
    for (AxisBlock* b : {&axis, x, y})
      if (b) {
        EXPECT_EQ(GlobalFlags(b->handle) & GMEM_LOCKCOUNT, 0u);
      }
    return r;
  }
};

constexpr DWORD kShown = 0x4, kLine = 0x8, kMajor = 0x10, kMinor = 0x20;
constexpr DWORD kMajorIn = 0x100, kMajorOut = 0x400, kMinorOut = 0x800;

TEST_F(AxisRenderTest, TicksInOutAndStubsOnEitherSide) {
  AxisBlock x(0), y(1);
  struct Case {
    DWORD side0, side1;
    std::vector<int> black, white;  // rows of the column x = 30 (the tick at 20)
  };
  const Case cases[] = {
      {kLine | kMajor | kMajorOut, 0, {}, {4, 5, 9, 10, 11}},  // side not shown
      {kShown | kMajor, 0, {11}, {9, 10, 12}},                 // a stub toward the graph
      {kShown | kMajor | kMajorOut, 0, {4, 9}, {3, 10, 11}},
      {kShown | kMajor | kMajorIn, 0, {11, 15}, {9, 10, 16}},
      {kShown | kMajor | kMajorIn | kMajorOut, 0, {4, 9, 11, 15}, {3, 16}},
      {0, kShown | kMajor | kMajorOut, {111, 116}, {110, 117}},
      {0, kShown | kMajor, {109}, {108, 110, 111}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.side0 << " " << c.side1);
    x.Sides(c.side0, c.side1);
    EXPECT_EQ(Render(x, &x, &y), 0);
    for (int row : c.black) EXPECT_TRUE(Black(30, row)) << row;
    for (int row : c.white) EXPECT_FALSE(Black(30, row)) << row;
    if (!(c.side0 & kShown) && !(c.side1 & kShown)) {
      EXPECT_EQ(BlackIn(0, 0, kSize - 1, kSize - 1), 0);
    }
  }
  // A vertical axis: side 0 at the left, outward ticks to the left.
  y.Sides(kShown | kMajor | kMajorOut);
  EXPECT_EQ(Render(y, &x, &y), 0);
  EXPECT_TRUE(Black(4, 30));
  EXPECT_TRUE(Black(9, 30));
  EXPECT_FALSE(Black(10, 30));
}

TEST_F(AxisRenderTest, TicksAtTheCrossingAxisAreLeftOut) {
  AxisBlock x(0), y(1);
  x.Sides(kShown | kMajor | kMajorIn);
  y.Sides(kShown);  // the Y axis's side 0 runs along x = 10
  EXPECT_EQ(Render(x, &x, &y), 0);
  EXPECT_FALSE(Black(10, 12)) << "at the crossing side, inside its range";
  EXPECT_TRUE(Black(20, 12));
  y.Sides(0);
  EXPECT_EQ(Render(x, &x, &y), 0);
  EXPECT_TRUE(Black(10, 12)) << "a hidden crossing side leaves it";
}

TEST_F(AxisRenderTest, ABrokenAxisDrawsTwoPiecesAndTwoMarksAndHidesMajorTicksNearTheGap) {
  // 0..40 over 10..50, 60..100 over 70..110.
  AxisBlock x(0, 40, 60), y(1);
  x.Sides(kShown | kLine | kMajor | kMinor | kMajorOut | kMinorOut);
  EXPECT_EQ(Render(x, &x, &y), 0);
  EXPECT_TRUE(Black(30, 10));
  EXPECT_FALSE(Black(60, 10)) << "the gap";
  EXPECT_TRUE(Black(90, 10));
  for (int p : {50, 70}) {
    EXPECT_TRUE(Black(p, 5)) << "perpendicular mark at " << p;
    EXPECT_TRUE(Black(p, 14)) << p;
    EXPECT_FALSE(Black(p, 4)) << "the major tick at the gap is left out";
  }
  EXPECT_TRUE(Black(40, 4)) << "the major tick at 30, ten units away";
  EXPECT_TRUE(Black(48, 7)) << "the minor tick at 38 stays";
  EXPECT_TRUE(Black(72, 7)) << "the minor tick at 62 stays";
  // With the style None nothing is hidden and nothing marks the gap.
  {
    GPAxisRecord& a = *x;
    a.breakStyle = 1;
    x.Done();
  }
  EXPECT_EQ(Render(x, &x, &y), 0);
  EXPECT_TRUE(Black(50, 4));
  EXPECT_FALSE(Black(50, 14));
}

TEST_F(AxisRenderTest, ABreakThatCutsNothingHidesNoTick) {
  // The break lies above the range: the axis is one piece and the tick at
  // its end is drawn.
  AxisBlock x(0, 150, 160), y(1);
  {
    GPAxisRecord& a = *x;
    EXPECT_EQ(a.work.breakActive, 0);
    EXPECT_EQ(GPAxisBreakHidesTick(&a, 110), 0);
    x.Done();
  }
  x.Sides(kShown | kMajor | kMajorOut);
  EXPECT_EQ(Render(x, &x, &y), 0);
  EXPECT_TRUE(Black(109, 4) || Black(110, 4));
}

TEST_F(AxisRenderTest, EachBreakMarkStyle) {
  struct Case {
    WORD style;
    BOOL vertical;
    std::vector<POINT> black, white;
    int count;  // black pixels, -1 not counted
  };
  // At (60, 60) with size 10; a vertical axis exchanges the coordinates.
  const Case cases[] = {
      {1, FALSE, {}, {}, 0},
      {2, FALSE, {{51, 51}, {55, 55}, {65, 65}}, {{60, 50}, {51, 69}}, -1},
      {3, FALSE, {{60, 50}, {60, 69}}, {{55, 55}, {61, 60}}, 20},
      {3, TRUE, {{50, 60}, {69, 60}}, {{60, 55}}, 20},
      {4, FALSE, {}, {{60, 45}, {50, 60}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.style << (c.vertical ? " vertical" : ""));
    Clear();
    GPAxisBreakMark(context, c.style, HGLOBAL(), 60, 60, 10, c.vertical);
    for (POINT p : c.black) EXPECT_TRUE(Black(p.x, p.y)) << p.x << "," << p.y;
    for (POINT p : c.white) EXPECT_FALSE(Black(p.x, p.y)) << p.x << "," << p.y;
    if (c.count >= 0) {
      EXPECT_EQ(BlackIn(0, 0, kSize - 1, kSize - 1), c.count);
    }
  }
  // The S-curve stays in its two boxes and passes through the centre's
  // column above and below it.
  Clear();
  GPAxisBreakMark(context, 4, HGLOBAL(), 60, 60, 20, FALSE);
  const int inside = BlackIn(54, 39, 66, 81);
  EXPECT_GT(inside, 20);
  EXPECT_EQ(BlackIn(0, 0, kSize - 1, kSize - 1), inside);
  // Output switched off: not even the arcs, which go to the DC directly.
  GPEnableOutput(context, 0);
  for (WORD style : {2, 3, 4}) {
    Clear();
    GPAxisBreakMark(context, style, HGLOBAL(), 60, 60, 20, FALSE);
    EXPECT_EQ(BlackIn(0, 0, kSize - 1, kSize - 1), 0) << style;
  }
  GPEnableOutput(context, 1);
}

TEST_F(AxisRenderTest, GridLinesOpenAtTheCrossingAxisBreak) {
  AxisBlock x(0), y(1, 40, 60);  // the Y axis's gap lies from y 50 to 70
  x.Sides(0);
  {
    GPAxisRecord& a = *x;
    a.flags = 0x10 | 0x20;
    x.Done();
  }
  y.Sides(kShown);
  EXPECT_EQ(Render(x, &x, &y), 0);
  EXPECT_TRUE(Black(30, 30));
  EXPECT_FALSE(Black(30, 60)) << "open at the break";
  EXPECT_TRUE(Black(30, 90));
  EXPECT_TRUE(Black(12, 30)) << "a minor grid line";
  EXPECT_FALSE(Black(10, 30)) << "none on the crossing axis's side";
  // A vertical axis's grid runs across the X axis in rows.
  y.Sides(0);
  {
    GPAxisRecord& a = *y;
    a.flags = 0x10;
    y.Done();
  }
  x.Sides(0);
  EXPECT_EQ(Render(y, &x, &y), 0);
  EXPECT_TRUE(Black(60, 30)) << "value 20 of the lower segment";
  EXPECT_FALSE(Black(60, 60)) << "no tick inside the gap";
}

TEST_F(AxisRenderTest, MissingCrossingAxesAndAxesThatAreNone) {
  AxisBlock x(0), y(1);
  x.Sides(kShown | kLine | kMajor | kMajorOut);
  EXPECT_EQ(Render(x, &x, nullptr), GPERR_CORRUPT);
  EXPECT_EQ(BlackIn(0, 0, kSize - 1, kSize - 1), 0);
  EXPECT_EQ(Render(y, nullptr, &y), GPERR_CORRUPT);
  HGLOBAL tiny = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4);
  GPPlotRecord plot;
  std::memset(static_cast<void*>(&plot), 0, sizeof plot);
  plot.axes[0] = GPWord(x.handle);
  plot.axes[1] = GPWord(tiny);
  EXPECT_EQ(GPRenderAxis(context, x.handle, HWND(), nullptr, &plot), GPERR_CORRUPT)
      << "a crossing axis that cannot be locked";
  EXPECT_EQ(GPRenderAxis(context, tiny, HWND(), nullptr, &plot), GPERR_BADVALUE);
  EXPECT_EQ(GPRenderAxis(context, HGLOBAL(), HWND(), nullptr, &plot), GPERR_BADVALUE);
  EXPECT_EQ(BlackIn(0, 0, kSize - 1, kSize - 1), 0);
  EXPECT_EQ(GlobalFlags(tiny) & GMEM_LOCKCOUNT, 0u);
  GlobalFree(tiny);
}

}  // namespace
