// Every allocation in turn failing while error bars are drawn from worksheet
// columns and while a page of lines and solids is drawn: no crash, nothing
// left locked, no GDI object or global block left behind.
#include <w16/testing/memory_faults.h>

#include <functional>

#include "plot_fixture.h"
#include "test_types.h"

namespace {

class PlotMemoryFaults : public PlotFixture {
 protected:
  // Runs the drawing with the nth allocation failing for n = 1, 2, ... until
  // a run fails none; check runs after each. The number of allocations the
  // drawing makes.
  unsigned EachFailure(const std::function<void(GPDrawContext FAR*)>& draw, const std::function<void()>& check) {
    Canvas();
    unsigned n = 1, failed = 1;
    for (; failed && n < 400; ++n) {
      SCOPED_TRACE(n);
      const std::size_t objects = w16::testing::LiveGdiObjectCount();
      const int blocks = LiveGlobalBlocks();
      ShowDrawing([&](GPDrawContext FAR* c) {
        w16::testing::MemoryFaults faults;
        faults.FailNth(n, w16::testing::FaultHeap::All);
        draw(c);
        failed = faults.failed();
      });
      EXPECT_EQ(w16::testing::LiveGdiObjectCount(), objects);
      EXPECT_EQ(LiveGlobalBlocks(), blocks);
      check();
    }
    EXPECT_EQ(failed, 0u);
    return n - 2;
  }
  static void ExpectUnlocked(std::initializer_list<HGLOBAL> handles) {
    for (HGLOBAL h : handles) EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u) << GPWord(h);
  }
};

TEST_F(PlotMemoryFaults, ErrorBarsFromWorksheetColumns) {
  Cells({{10, 20, 2, 3}, {30, 40, 4, 5}, {50, 60, 6, 7}, {70, 80, 8, 9}});
  HGLOBAL graph = Graph2D();
  HGLOBAL plot = FirstPlot(graph);
  SetAxis(graph, AxisOf(plot, 0), {.minimum = 0, .maximum = 100, .breakFrom = 40, .breakTo = 45});
  SetAxis(graph, AxisOf(plot, 1), {.minimum = 0, .maximum = 100});
  HGLOBAL tuple = BindTuple(plot, {.x = 0, .y = 1, .xError = 2, .yError = 3});
  // The axes validated beforehand (their labels are measured then): only the
  // bars' own needs are counted.
  for (int d = 0; d < 2; ++d) Set(AxisOf(plot, d), SOA_VALIDATE, 0);
  const unsigned allocations = EachFailure(
      [&](GPDrawContext FAR* c) {
        GPObjectLock p(plot);
        auto* pr = p.as<GPPlotRecord>();
        if (GPLockPlotAxes(pr) == 0) {
          pr->dimensionFlags[0] = pr->dimensionFlags[1] = 0x18;
          pr->dimensionExtents[0] = pr->dimensionExtents[1] = 100;
          HPEN before = GPSetSolidLinePen(c, 0, RGB(255, 0, 0), nullptr);
          for (DWORD i = 0; i < 4; ++i) {
            for (int d = 0; d < 2; ++d) {
              GPClipRecord& clip = pr->clips[d];
              clip.firstValue = QZRealFromLongDouble(10 + 20 * i + 10 * d);
              clip.firstRange = GPMapValueToAxis(static_cast<GPAxisRecord*>(clip.lockedAxis),
                                                 &clip.firstValue, &clip.firstCoordinate, 0);
            }
            GPDrawErrorBars(c, pr, pr->clips[0].firstCoordinate, pr->clips[1].firstCoordinate, i);
          }
          DeleteObject(GPSelectPen(c, before));
          pr->dimensionFlags[0] = pr->dimensionFlags[1] = 0;
        }
        GPUnlockPlotAxes(pr);
      },
      [&] { ExpectUnlocked({plot, tuple, AxisOf(plot, 0), AxisOf(plot, 1)}); });
  // Bars read cells in place and make no block of their own: nothing they
  // need can fail for want of memory.
  EXPECT_EQ(allocations, 0u);
  const POINT bar = ClientPoint(short(-1500 + 30 * 10 + 30), short(-1100 + 22 * 20));
  EXPECT_EQ(PixelAt(bar.x, bar.y), RGB(255, 0, 0)) << "the first point's X bar";
}

TEST_F(PlotMemoryFaults, APageOfLinesAndSolids) {
  std::vector<HGLOBAL> made;
  for (WORD i = 0; i < 4; ++i) {
    HGLOBAL line = GPCreateTypedObject(Page(), GPOT_LINE, HGLOBAL(), 0);
    const POINT16 from{short(-1500 + 700 * i), -500}, to{short(-1000 + 700 * i), 500};
    Set(line, 0x60B, reinterpret_cast<GPVALUE>(&from));
    Set(line, 0x60C, reinterpret_cast<GPVALUE>(&to));
    Set(line, 0x607, WORD(1 + i));
    Set(line, 0x608, WORD(4 - i));
    Set(line, SOA_VALIDATE, 0);
    GPSETPAGEATTRIBUTEDIRECT(Page(), SPA_ADDCHILD, GPVALUE(GPWord(line)));
    HGLOBAL solid = GPCreateTypedObject(Page(), GPOT_SOLID, HGLOBAL(), 0);
    const RECT16 extent{short(-1500 + 700 * i), 1200, short(-1000 + 700 * i), 700};
    Set(solid, SOA_EXTENT, reinterpret_cast<GPVALUE>(&extent));
    Set(solid, SOA_SHAPE, i % 2 ? GPSHAPE_ELLIPSE : GPSHAPE_RECT);
    Set(solid, 0x801, WORD(1 + 2 * i));
    GPSETPAGEATTRIBUTEDIRECT(Page(), SPA_ADDCHILD, GPVALUE(GPWord(solid)));
    made.push_back(line);
    made.push_back(solid);
  }
  const unsigned allocations = EachFailure([&](GPDrawContext FAR* c) { GPRenderPageDirect(Page(), c->hdc, Canvas()); },
              [&] {
                for (HGLOBAL h : made) ExpectUnlocked({h});
                ExpectUnlocked({Page()});
              });
  EXPECT_GT(allocations, 0u);
  EXPECT_EQ(ShowPage(), 0) << "whole again";
}

}  // namespace
