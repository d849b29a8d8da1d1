// Plot clipping on a memory DC at one pixel per page unit: segments cut at
// the axis ends and the break, in data and in scale space; rectangles cut
// by the clip rectangle and the break gaps with their open sides; the
// locking of a plot's axes.
#include <gp_render.h>
#include <qz_real.h>
#include <qz_testing.h>
#include <w16/testing.h>
#include <w16/testing/gdi_objects.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "../../model/src/testing_seams.h"
#include "../src/testing_seams.h"
#include "memory_dc_fixture.h"

namespace {

constexpr long double kInf = std::numeric_limits<long double>::infinity();
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();

class PlotClipTest : public MemoryDcTest {
 protected:
  // Clip records of the segment (x1, y1) - (x2, y2), mapped as the
  // renderers map their points.
  void Segment(long double x1, long double y1, long double x2, long double y2, bool scaled = false) {
    auto set = [&](GPClipRecord& c, GPAxisRecord& axis, long double a, long double b) {
      std::memset(static_cast<void*>(&c), 0, sizeof c);
      c.lockedAxis = &axis;
      c.firstValue = R(a);
      c.secondValue = R(b);
      auto map = scaled ? GPMapTransformedValueToAxis : GPMapValueToAxis;
      c.firstRange = map(&axis, &c.firstValue, &c.firstCoordinate, 1);
      c.secondRange = map(&axis, &c.secondValue, &c.secondCoordinate, 1);
    };
    set(cx, x, x1, x2);
    set(cy, y, y1, y2);
  }

  GPAxisRecord x = Axis(0), y = Axis(1);
  GPClipRecord cx{}, cy{};
};

// Device coordinates of the axes: x = 10 + value, y = 110 - value; with
// the X break 40..60 the lower segment ends at 50 and the upper starts at 70.
TEST_F(PlotClipTest, SegmentsAreCutAtTheEndsAndTheBreakAndThePenEndsAtTheSecondPoint) {
  struct Case {
    const char* name;
    bool xBreak;
    long double x1, y1, x2, y2;
    std::vector<POINT16> drawn, blank;
    POINT16 pen;
  };
  const Case cases[] = {
      {"from below the minimum", false, -50, 50, 50, 50, {{10, 60}, {59, 60}}, {{5, 60}, {62, 60}},
       {60, 60}},
      {"across the break", true, 20, 50, 80, 50, {{30, 60}, {49, 60}, {71, 60}, {89, 60}},
       {{55, 60}, {60, 60}, {65, 60}}, {90, 60}},
      {"across the break, reversed", true, 80, 50, 20, 50, {{30, 60}, {89, 60}}, {{60, 60}},
       {30, 60}},
      {"minus infinity to a point", false, -kInf, 50, 50, 30, {{10, 80}, {59, 80}},
       {{5, 80}, {30, 60}}, {60, 80}},
      {"above the Y maximum", false, 50, 50, 50, 150, {{60, 60}, {60, 11}}, {{60, 5}}, {60, -40}},
      {"a value that is no number", false, kNaN, 50, 50, 50, {}, {{30, 60}, {60, 60}}, {60, 60}},
      {"both inside the break", true, 45, 20, 55, 80, {}, {{60, 60}}, {65, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    x = Axis(0, 1, 0, 100, c.xBreak ? 40 : 0, c.xBreak ? 60 : 0);
    Segment(c.x1, c.y1, c.x2, c.y2);
    const GPClipRecord keptX = cx, keptY = cy;
    GPMoveTo(context, 1, 1);
    GPClipSegment(context, &cx, &cy);
    for (POINT16 p : c.drawn) EXPECT_TRUE(Black(p.x, p.y)) << p.x << "," << p.y;
    for (POINT16 p : c.blank) EXPECT_FALSE(Black(p.x, p.y)) << p.x << "," << p.y;
    if (c.xBreak) {
      EXPECT_EQ(BlackIn(51, 0, 69, kSize - 1), 0);
    }
    EXPECT_EQ(context->current.x, c.pen.x);
    EXPECT_EQ(context->current.y, c.pen.y);
    // The caller moves the second endpoints into the first ones next.
    EXPECT_EQ(std::memcmp(&keptX, &cx, sizeof cx), 0);
    EXPECT_EQ(std::memcmp(&keptY, &cy, sizeof cy), 0);
  }
}

TEST_F(PlotClipTest, ASegmentWhollyOutsideXDrawsNothingAndLeavesThePen) {
  for (long double at : {-50.0L, 150.0L}) {
    Segment(at < 0 ? -50 : 120, 20, at < 0 ? -10 : 150, 80);
    GPMoveTo(context, 3, 4);
    GPClipSegment(context, &cx, &cy);
    EXPECT_EQ(context->current.x, 3);
    EXPECT_EQ(context->current.y, 4);
    EXPECT_EQ(BlackIn(0, 0, kSize - 1, kSize - 1), 0);
  }
}

TEST_F(PlotClipTest, OutputOffMovesThePenAndDrawsNothing) {
  Segment(-50, 50, 50, 50);
  GPEnableOutput(context, 0);
  GPClipSegment(context, &cx, &cy);
  GPEnableOutput(context, 1);
  EXPECT_EQ(BlackIn(0, 0, kSize - 1, kSize - 1), 0);
  EXPECT_EQ(context->current.x, 60);
}

// On a log axis 1..1000 the crossing at the minimum lies a third of the
// way along in scale space, but barely off the start in data values.
TEST_F(PlotClipTest, TheScaledFormCutsInScaleSpace) {
  x = Axis(0, 2, 1, 1000);
  Segment(std::log10(0.1L), 0, std::log10(100.0L), 60, true);
  GPClipSegmentScaled(context, &cx, &cy);
  EXPECT_TRUE(Black(10, 90));  // y = 20 at the minimum
  EXPECT_FALSE(Black(10, 109));
  EXPECT_EQ(context->current.x, 10 + 200 / 3);
  EXPECT_NEAR(context->current.y, 50, 1);

  Clear();
  Segment(0.1L, 0, 100, 60);
  GPClipSegment(context, &cx, &cy);
  EXPECT_TRUE(Black(10, 110) || Black(10, 109));
  EXPECT_FALSE(Black(10, 90));
}

// A black frame one unit wide around a grey fill, on a white background.
GPSolidRecord Fill(DWORD frame = 0x000000) {
  GPSolidRecord s;
  std::memset(static_cast<void*>(&s), 0, sizeof s);
  s.header.type = GPOT_SOLID;
  s.fillBrush = HBRUSH(GetStockObject(GRAY_BRUSH));
  s.effectiveFill = 0xFFFFFF;
  s.effectiveFrame = frame;
  s.frameWidth = 1;
  return s;
}

constexpr COLORREF kGrey = 0x808080;

TEST_F(PlotClipTest, OpenSidesHaveNoFrameAndTheirNeighboursStopShort) {
  const GPSolidRecord fill = Fill();
  struct Case {
    WORD open;
    std::vector<POINT16> frame, noFrame;
  };
  // The rectangle (20, 20) - (100, 100); the inner copy is (35, 35) - (85, 85).
  const Case cases[] = {
      {0, {{20, 60}, {100, 60}, {60, 20}, {60, 100}, {20, 30}, {30, 100}}, {}},
      {GPRECT_OPENLEFT, {{100, 60}, {40, 20}, {40, 100}}, {{20, 60}, {25, 20}, {25, 100}}},
      {GPRECT_OPENTOP, {{20, 60}, {100, 60}, {60, 100}}, {{60, 20}, {20, 25}, {100, 25}}},
      {GPRECT_OPENRIGHT, {{20, 60}, {60, 20}}, {{100, 60}, {95, 20}, {95, 100}}},
      {GPRECT_OPENBOTTOM, {{20, 60}, {60, 20}}, {{60, 100}, {20, 95}, {100, 95}}},
      {GPRECT_OPENTOP | GPRECT_OPENBOTTOM, {{20, 60}, {100, 60}}, {{60, 20}, {60, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    Clear();
    RECT16 r{20, 20, 100, 100};
    GPDrawOpenRect(context, &r, &fill, c.open);
    for (POINT16 p : c.frame) EXPECT_TRUE(Black(p.x, p.y)) << p.x << "," << p.y;
    for (POINT16 p : c.noFrame) EXPECT_FALSE(Black(p.x, p.y)) << p.x << "," << p.y;
    EXPECT_EQ(Pixel(60, 60), kGrey);
    // The fill stops 15 short of an open side.
    EXPECT_EQ(Pixel(25, 60) == kGrey, !(c.open & GPRECT_OPENLEFT) || false);
    EXPECT_EQ(Pixel(60, 95) == kGrey, !(c.open & GPRECT_OPENBOTTOM));
  }
}

// A piece narrower or lower than the two 15-unit insets: the sides that
// stop short of an open one still stay within the piece.
TEST_F(PlotClipTest, ANarrowPieceWithOpenSidesDrawsNothingOutsideItself) {
  const GPSolidRecord fill = Fill();
  for (WORD open : {WORD(GPRECT_OPENLEFT), WORD(GPRECT_OPENRIGHT), WORD(GPRECT_OPENTOP),
                    WORD(GPRECT_OPENBOTTOM), WORD(GPRECT_OPENLEFT | GPRECT_OPENTOP)}) {
    SCOPED_TRACE(open);
    Clear();
    RECT16 r{50, 50, 60, 62};
    GPDrawOpenRect(context, &r, &fill, open);
    EXPECT_EQ(BlackIn(0, 0, kSize - 1, 49) + BlackIn(0, 63, kSize - 1, kSize - 1) +
                  BlackIn(0, 50, 49, 62) + BlackIn(61, 50, kSize - 1, 62),
              0);
    // With one side open the opposite frame line still shows in full.
    if (open != (GPRECT_OPENLEFT | GPRECT_OPENTOP)) {
      EXPECT_GT(BlackIn(50, 50, 60, 62), 0);
    }
  }
}

// The frame's last end is the bottom side's: pulled in from an open left
// side on the page, not under a projection, where the shift would skew.
TEST_F(PlotClipTest, UnderAProjectionTheInnerCopyIsTheRectangle) {
  const GPSolidRecord fill = Fill();
  const RECT16 r{-2000, -2000, 2000, 2000};
  GPDrawOpenRect(context, &r, &fill, GPRECT_OPENLEFT);
  EXPECT_EQ(context->current.x, r.left + 15);
  const RECT16 target{0, 0, 30000, 30000};
  GPSet3DView(context, 0.6L, 0.4L, 0, &target);
  ASSERT_TRUE(context->on3D);
  GPDrawOpenRect(context, &r, &fill, GPRECT_OPENLEFT);
  const POINT16 end = GPProjectPoint(context, r.left, r.bottom);
  EXPECT_EQ(context->current.x, end.x);
  EXPECT_EQ(context->current.y, end.y);
  const POINT16 inner = GPProjectPoint(context, r.left + 15, r.bottom);
  EXPECT_FALSE(inner.x == end.x && inner.y == end.y);
}

TEST_F(PlotClipTest, AClearFillAndFrameDrawOnlyTheBrushAndKeepTheBackground) {
  GPSolidRecord fill = Fill(0xFF000000);
  fill.effectiveFill = 0xFF000000;
  fill.fillBrush = HBRUSH(GetStockObject(BLACK_BRUSH));
  const short mode = GPGetBackMode(context);
  const COLORREF back = context->backColour;
  RECT16 r{20, 20, 100, 100};
  GPDrawOpenRect(context, &r, &fill, 0);
  EXPECT_TRUE(Black(60, 60));
  EXPECT_EQ(GPGetBackMode(context), mode);
  EXPECT_EQ(context->backColour, back);
  EXPECT_EQ(context->pen, HPEN());
}

// The rectangle cut by one exclusion: the pieces drawn and which of their
// sides are open, seen as frame pixels on each side of the cut.
TEST_F(PlotClipTest, ARectangleIsCutAroundAnExclusionWithTheCutSidesOpen) {
  const GPSolidRecord fill = Fill();
  struct Case {
    const char* name;
    RECT16 exclusion;
    std::vector<POINT16> frame, blank;
  };
  const RECT16 bar{20, 10, 100, 110};
  const Case cases[] = {
      // A gap across the middle: two pieces, no frame along the gap.
      {"across", {0, 50, 120, 70}, {{20, 20}, {20, 100}, {100, 20}, {100, 100}, {60, 10}, {60, 110}},
       {{60, 50}, {60, 70}, {60, 60}, {20, 45}, {100, 45}, {20, 75}, {100, 75}}},
      // A gap down the middle: two pieces side by side.
      {"down", {50, 0, 70, 120}, {{30, 10}, {90, 10}, {20, 60}, {100, 60}},
       {{50, 60}, {70, 60}, {60, 10}, {45, 10}, {75, 110}}},
      // The gap covers the top: one piece below, open at the top.
      {"top", {0, 0, 120, 50}, {{20, 80}, {100, 80}, {60, 110}}, {{60, 50}, {60, 30}, {20, 55}}},
      // A hole inside: four pieces around it, the hole left white.
      {"hole", {40, 40, 80, 80}, {{20, 60}, {100, 60}, {60, 10}, {60, 110}}, {{60, 60}, {60, 40}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    GPDrawClippedRect(0, nullptr, &c.exclusion, nullptr, &bar, &fill, context);
    for (POINT16 p : c.frame) EXPECT_TRUE(Black(p.x, p.y)) << p.x << "," << p.y;
    for (POINT16 p : c.blank) EXPECT_FALSE(Black(p.x, p.y)) << p.x << "," << p.y;
    const RECT16& e = c.exclusion;
    int inside = 0;
    for (int yy = e.top + 1; yy < e.bottom - 1; ++yy)
      for (int xx = e.left + 1; xx < e.right - 1; ++xx)
        if (xx >= 0 && yy >= 0 && xx < kSize && yy < kSize) inside += Pixel(xx, yy) != 0xFFFFFF;
    EXPECT_EQ(inside, 0);
  }
}

TEST_F(PlotClipTest, ClipAndTwoExclusions) {
  const GPSolidRecord fill = Fill();
  // Wholly inside an exclusion: nothing.
  RECT16 bar{20, 20, 40, 40}, gap{10, 10, 50, 50};
  GPDrawClippedRect(0, nullptr, &gap, nullptr, &bar, &fill, context);
  EXPECT_EQ(BlackIn(0, 0, kSize - 1, kSize - 1), 0);
  // Reversed corners and a reversed clip: put in order; the clip opens the
  // top and the bottom it moved, and keeps the sides it did not.
  RECT16 tall{100, 120, 20, 0}, clip{110, 100, 10, 30};
  GPDrawClippedRect(0, &clip, nullptr, nullptr, &tall, &fill, context);
  EXPECT_TRUE(Black(20, 60));
  EXPECT_TRUE(Black(100, 60));
  EXPECT_FALSE(Black(60, 30));
  EXPECT_FALSE(Black(60, 100));
  EXPECT_FALSE(Black(20, 35));
  EXPECT_FALSE(Black(20, 95));
  EXPECT_EQ(BlackIn(0, 0, kSize - 1, 29) + BlackIn(0, 101, kSize - 1, kSize - 1), 0);
  // Outside the clip: nothing.
  Clear();
  RECT16 away{0, 0, 5, 5};
  GPDrawClippedRect(0, &clip, nullptr, nullptr, &away, &fill, context);
  EXPECT_EQ(BlackIn(0, 0, kSize - 1, kSize - 1), 0);
  // Two gaps, each left out.
  RECT16 g1{0, 30, 120, 40}, g2{0, 80, 120, 90}, longBar{20, 10, 100, 110};
  GPDrawClippedRect(0, nullptr, &g1, &g2, &longBar, &fill, context);
  EXPECT_EQ(BlackIn(21, 31, 99, 39) + BlackIn(21, 81, 99, 89), 0);
  EXPECT_TRUE(Black(20, 60));
  EXPECT_FALSE(Black(60, 30));
  EXPECT_FALSE(Black(60, 90));
}

TEST_F(PlotClipTest, ATransposedRectangleTurnsItsOpenSidesWithIt) {
  const GPSolidRecord fill = Fill();
  // Turned, left 100 becomes bottom 100 and right 20 top 20: (40, 20) -
  // (60, 100), the open left side now the open bottom.
  RECT16 r{100, 40, 20, 60};
  GPDrawClippedRect(GPRECT_TRANSPOSED | GPRECT_OPENLEFT, nullptr, nullptr, nullptr, &r, &fill,
                    context);
  EXPECT_TRUE(Black(40, 60));
  EXPECT_TRUE(Black(60, 60));
  EXPECT_TRUE(Black(50, 20));
  EXPECT_FALSE(Black(50, 100));
  EXPECT_FALSE(Black(40, 95));
  EXPECT_EQ(BlackIn(0, 101, kSize - 1, kSize - 1), 0);

  // With the corners the other way the turned side lands at the smaller y
  // and ordering carries its open flag there.
  Clear();
  RECT16 s{20, 40, 100, 60};
  GPDrawClippedRect(GPRECT_TRANSPOSED | GPRECT_OPENLEFT, nullptr, nullptr, nullptr, &s, &fill,
                    context);
  EXPECT_TRUE(Black(50, 100));
  EXPECT_FALSE(Black(50, 20));
  EXPECT_FALSE(Black(40, 25));
}

TEST_F(PlotClipTest, BreakExclusionsAreBandsAcrossTheGraph) {
  GPPlotRecord plot;
  std::memset(static_cast<void*>(&plot), 0, sizeof plot);
  GPGraphRecord graph;
  std::memset(static_cast<void*>(&graph), 0, sizeof graph);
  graph.header.rcExtent = RECT16{5, 8, 115, 112};
  RECT16 gx{1, 1, 1, 1}, gy{1, 1, 1, 1};
  GPPlotBreakExclusions(&plot, &graph, &gx, &gy);  // no axes locked
  EXPECT_EQ(GPRectArea(&gx) + GPRectArea(&gy), 0u);
  x = Axis(0, 1, 0, 100, 40, 60);
  y = Axis(1, 1, 0, 100, 40, 60);
  plot.clips[0].lockedAxis = &x;
  plot.clips[1].lockedAxis = &y;
  GPPlotBreakExclusions(&plot, &graph, &gx, &gy);
  EXPECT_EQ(std::vector<short>({gx.left, gx.top, gx.right, gx.bottom}),
            std::vector<short>({50, 8, 70, 112}));
  // y runs downward in the bitmap: the upper segment starts at 50.
  EXPECT_EQ(std::vector<short>({gy.left, gy.top, gy.right, gy.bottom}),
            std::vector<short>({5, 50, 115, 70}));
  x = Axis(0);
  GPPlotBreakExclusions(&plot, &graph, &gx, nullptr);
  EXPECT_EQ(GPRectArea(&gx), 0u);
}

// Axis blocks as the object model keeps them.
HGLOBAL AxisBlock() {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GPAxisRecord));
  auto* a = static_cast<GPAxisRecord*>(GlobalLock(h));
  a->header.type = GPOT_AXIS;
  a->header.hEgo = GPWord(h);
  GlobalUnlock(h);
  return h;
}

int Validations() {
  int n = 0;
  for (const auto& call : lorva::testing::RenderLog()) n += call.name == "GPValidateAxis";
  return n;
}

TEST_F(PlotClipTest, PlotAxesAreLockedValidatedAndUnlocked) {
  HGLOBAL axes[3] = {AxisBlock(), AxisBlock(), AxisBlock()};
  struct Case {
    bool x, y, z;
    short count;
  };
  const Case cases[] = {{false, true, false, -1}, {true, false, false, 0}, {true, true, false, 1},
                        {true, true, true, 2}, {true, false, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    GPPlotRecord plot;
    std::memset(static_cast<void*>(&plot), 0, sizeof plot);
    const bool on[3] = {c.x, c.y, c.z};
    for (int d = 0; d < 3; ++d) plot.axes[d] = on[d] ? GPWord(axes[d]) : 0;
    EXPECT_EQ(GPPlotAxisCount(&plot), c.count);
    lorva::testing::ClearRenderLog();
    EXPECT_EQ(GPLockPlotAxes(&plot), c.count < 0 ? -1 : 0);
    EXPECT_EQ(Validations(), c.count + 1);
    for (int d = 0; d < 3; ++d) {
      EXPECT_EQ(plot.clips[d].lockedAxis != nullptr, d <= c.count) << d;
      EXPECT_EQ(GlobalFlags(axes[d]) & GMEM_LOCKCOUNT, d <= c.count ? 1u : 0u) << d;
    }
    // Locking again takes nothing new; validating again reaches each.
    EXPECT_EQ(GPLockPlotAxes(&plot), c.count < 0 ? -1 : 0);
    GPValidatePlotAxes(&plot);
    EXPECT_EQ(Validations(), 2 * (c.count + 1));
    GPUnlockPlotAxes(&plot);
    for (int d = 0; d < 3; ++d) {
      EXPECT_EQ(plot.clips[d].lockedAxis, nullptr);
      EXPECT_EQ(GlobalFlags(axes[d]) & GMEM_LOCKCOUNT, 0u);
    }
  }
  for (HGLOBAL h : axes) GlobalFree(h);
}

TEST_F(PlotClipTest, AFailedAxisLockAnswersMinusOneAndUnlockingReleasesTheRest) {
  HGLOBAL good = AxisBlock();
  HGLOBAL tiny = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4);  // no object
  HGLOBAL other = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GPAxisRecord));  // type 0
  for (HGLOBAL bad : {tiny, other}) {
    GPPlotRecord plot;
    std::memset(static_cast<void*>(&plot), 0, sizeof plot);
    plot.axes[0] = GPWord(bad);
    plot.axes[1] = GPWord(good);
    EXPECT_EQ(GPLockPlotAxes(&plot), -1);
    EXPECT_EQ(plot.clips[0].lockedAxis, nullptr);
    EXPECT_EQ(GlobalFlags(bad) & GMEM_LOCKCOUNT, 0u);
    GPUnlockPlotAxes(&plot);
    EXPECT_EQ(GlobalFlags(good) & GMEM_LOCKCOUNT, 0u);
    EXPECT_EQ(plot.clips[1].lockedAxis, nullptr);
  }
  for (HGLOBAL h : {good, tiny, other}) GlobalFree(h);
}

}  // namespace
