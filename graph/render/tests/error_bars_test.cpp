// Error bars of one point on a memory DC at one pixel per page unit: each
// direction, relative to zero, cut at the axis end, in scale space on a log
// axis, from direction cells, and the cases that draw nothing.
#include <gp_render.h>
#include <qz_real.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "memory_dc_fixture.h"

namespace {

struct At {
  int x, y;
};

struct Case {
  const char* name;
  WORD xType;
  long double xLo, xHi, yLo, yHi;
  long double x, y;                      // the point
  long double xError, yError;            // NaN: the region is not bound
  DWORD xFlags, yFlags;
  std::vector<At> drawn, blank;
  int total;  // black pixels in the picture, -1 not checked
};

constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();

class ErrorBarsTest : public MemoryDcTest {
 protected:
  void SetUp() override {
    MemoryDcTest::SetUp();
    hTuple = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GPTupleRecord));
    auto* t = static_cast<GPTupleRecord*>(GlobalLock(hTuple));
    t->header.type = GPOT_TUPLE;
    t->header.hEgo = GPWord(hTuple);
    GlobalUnlock(hTuple);
  }
  void TearDown() override {
    EXPECT_EQ(GlobalFlags(hTuple) & GMEM_LOCKCOUNT, 0u);
    GlobalFree(hTuple);
    MemoryDcTest::TearDown();
  }
  // Error regions as statistic regions with a constant, or unbound for NaN;
  // direction cells from regions of set 2 holding a number (both ways).
  void Errors(long double xError, long double yError) {
    auto* t = static_cast<GPTupleRecord*>(GlobalLock(hTuple));
    std::memset(static_cast<void*>(&t->sets[1]), 0, sizeof t->sets[1]);
    long double e[2] = {xError, yError};
    for (int d = 0; d < 2; ++d) {
      GPNumberRegion& r = t->sets[1].regions[d];
      r.firstColumn = -1;
      if (std::isnan(e[d])) continue;
      r.kind = 7;
      r.constant = R(e[d]);
      GPNumberRegion& c = t->sets[2].regions[d];
      c.kind = 7;
      c.constant = R(1);
    }
    GlobalUnlock(hTuple);
  }
  // The point mapped as the renderers map it, then its bars drawn.
  void Draw(const Case& c) {
    x = Axis(0, c.xType, c.xLo, c.xHi);
    y = Axis(1, 1, c.yLo, c.yHi);
    std::memset(static_cast<void*>(&plot), 0, sizeof plot);
    plot.header.type = GPOT_PLOT;
    plot.currentTuple = GPWord(hTuple);
    plot.dimensionFlags[0] = c.xFlags;
    plot.dimensionFlags[1] = c.yFlags;
    plot.dimensionExtents[0] = plot.dimensionExtents[1] = 10;
    GPAxisRecord* axes[2] = {&x, &y};
    long double v[2] = {c.x, c.y};
    for (int d = 0; d < 2; ++d) {
      GPClipRecord& clip = plot.clips[d];
      clip.lockedAxis = axes[d];
      clip.firstValue = R(v[d]);
      clip.firstRange = GPMapValueToAxis(axes[d], &clip.firstValue, &clip.firstCoordinate, 1);
    }
    Errors(c.xError, c.yError);
    GPMoveTo(context, 3, 4);
    GPDrawErrorBars(context, &plot, plot.clips[0].firstCoordinate, plot.clips[1].firstCoordinate, 0);
    EXPECT_EQ(context->current.x, 3);
    EXPECT_EQ(context->current.y, 4);
  }

  HGLOBAL hTuple{};
  GPAxisRecord x{}, y{};
  GPPlotRecord plot{};
};

TEST_F(ErrorBarsTest, BarsGoTheWaysTheSettingsAndTheValueSay) {
  // The point (50, 50) sits at page (60, 60), larger y values upward in the
  // bitmap; caps are 10 wide, 55..65 across the bar.
  const Case cases[] = {
      {"Y both ways, capped", 1, 0, 100, 0, 100, 50, 50, kNaN, 10, 0, 0x18,
       {{60, 51}, {60, 69}, {55, 49}, {65, 49}, {55, 70}, {65, 70}}, {{60, 47}, {60, 72}, {54, 49}, {66, 70}}, -1},
      {"X larger only", 1, 0, 100, 0, 100, 50, 50, 10, kNaN, 0x08, 0,
       {{61, 60}, {69, 60}, {70, 55}, {70, 65}}, {{59, 60}, {50, 55}, {70, 66}}, -1},
      {"Y smaller only", 1, 0, 100, 0, 100, 50, 50, kNaN, 10, 0, 0x10,
       {{60, 61}, {60, 69}, {55, 70}}, {{60, 51}, {60, 55}, {55, 49}}, -1},
      // y from -50 to 50, larger values upward: -2 lies just below the middle;
      // from zero takes it further down to -12, to zero up to 8.
      {"from zero below zero", 1, 0, 100, -50, 50, 50, -2, kNaN, 10, 0, 0x0C,
       {{60, 64}, {60, 70}}, {{60, 58}, {60, 52}}, -1},
      {"to zero below zero", 1, 0, 100, -50, 50, 50, -2, kNaN, 10, 0, 0x14,
       {{60, 55}, {60, 58}}, {{60, 66}, {60, 70}}, -1},
      {"a negative error counts by its size", 1, 0, 100, 0, 100, 50, 50, kNaN, -10, 0, 0x08,
       {{60, 51}, {60, 58}, {55, 49}}, {{60, 62}, {60, 69}}, -1},
      // 95 + 20 lies past the end: the bar stops at the axis end, no cap.
      {"cut at the axis end", 1, 0, 100, 0, 100, 50, 95, kNaN, 20, 0, 0x08,
       {{60, 11}, {60, 14}}, {{55, 9}, {65, 9}, {55, 10}, {65, 10}, {55, 11}, {65, 11}}, -1},
      // log 1..1000 over 100 units: 10 at 43.3, ×10 at 76.7 in scale space.
      {"scale space on a log axis", 2, 1, 1000, 0, 100, 10, 50, 1, kNaN, 0x28, 0,
       {{70, 60}, {76, 55}}, {{50, 55}}, -1},
      {"data space on a log axis", 2, 1, 1000, 0, 100, 10, 50, 1, kNaN, 0x08, 0,
       {}, {{60, 60}, {70, 60}}, -1},
      {"direction cells: a number means both ways", 1, 0, 100, 0, 100, 50, 50, kNaN, 10, 0, 0x48,
       {{60, 51}, {60, 69}}, {}, -1},
      {"no error region: nothing", 1, 0, 100, 0, 100, 50, 50, kNaN, kNaN, 0x18, 0x18, {}, {}, 0},
      {"an error of 0: nothing", 1, 0, 100, 0, 100, 50, 50, 0, 0, 0x18, 0x18, {}, {}, 0},
      {"no direction bits: nothing", 1, 0, 100, 0, 100, 50, 50, 10, 10, 0x04, 0x00, {}, {}, 0},
      {"a point off the scale: nothing", 2, 1, 1000, 0, 100, -5, 50, 1, kNaN, 0x18, 0, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    Draw(c);
    for (const At& p : c.drawn) EXPECT_TRUE(Black(p.x, p.y)) << p.x << "," << p.y;
    for (const At& p : c.blank) EXPECT_FALSE(Black(p.x, p.y)) << p.x << "," << p.y;
    if (c.total >= 0) {
      EXPECT_EQ(BlackIn(0, 0, kSize - 1, kSize - 1), c.total);
    }
    EXPECT_EQ(GlobalFlags(hTuple) & GMEM_LOCKCOUNT, 0u);
  }
}

TEST_F(ErrorBarsTest, NothingIsDrawnWithOutputOffOrWithoutACurrentTuple) {
  const Case c{"", 1, 0, 100, 0, 100, 50, 50, 10, 10, 0x18, 0x18, {}, {}, 0};
  const short kept = context->outputEnabled;
  context->outputEnabled = 0;
  Draw(c);
  context->outputEnabled = kept;
  EXPECT_EQ(BlackIn(0, 0, kSize - 1, kSize - 1), 0);
  plot.currentTuple = 0;
  GPDrawErrorBars(context, &plot, 60, 60, 0);
  EXPECT_EQ(BlackIn(0, 0, kSize - 1, kSize - 1), 0);
}

}  // namespace
