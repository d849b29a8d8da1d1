// The plot fixture itself: a page drawn by the page renderer on the canvas,
// a drawing step over the same mapping, and a tuple reading its columns.
#include "plot_fixture.h"

namespace {

using PlotFixtureTest = PlotFixture;

TEST_F(PlotFixtureTest, APageAndADrawingStepShowOnTheCanvas) {
  Cells({{1, 10}, {2, 20}, {3, kNoCell}, {4, 40}});
  HGLOBAL graph = Graph2D();
  ASSERT_TRUE(graph);
  HGLOBAL plot = FirstPlot(graph);
  ASSERT_TRUE(plot);
  ASSERT_TRUE(AxisOf(plot, 0));
  ASSERT_TRUE(AxisOf(plot, 1));
  SetAxis(graph, AxisOf(plot, 0), {.minimum = 0, .maximum = 5});
  SetAxis(graph, AxisOf(plot, 1), {.minimum = 0, .maximum = 50, .breakFrom = 25, .breakTo = 35});
  {
    GPObjectLock rec(AxisOf(plot, 1));
    const GPAxisRecord* a = rec.as<GPAxisRecord>();
    EXPECT_EQ(a->work.breakActive, 1);
    EXPECT_EQ(a->work.segments[0].deviceStart, kGraphExtent.bottom);
    EXPECT_EQ(a->work.segments[1].deviceEnd, kGraphExtent.top);
  }
  HGLOBAL tuple = BindTuple(plot, {.x = 0, .y = 1});
  EXPECT_EQ(DWORD(Get(tuple, 0x910)), 4u) << "four rows of the two columns";
  HGLOBAL second = BindTuple(plot, {.x = 0, .y = 1});
  EXPECT_NE(second, tuple);
  EXPECT_EQ(GPHandle(WORD(Get(plot, 0x341))), second);

  // A filled square on the page, drawn by the page renderer.
  HGLOBAL solid = GPCreateTypedObject(Page(), GPOT_SOLID, HGLOBAL(), 0);
  ASSERT_TRUE(solid);
  const RECT16 square{-1000, 1000, 0, 0};
  Set(solid, SOA_EXTENT, reinterpret_cast<GPVALUE>(&square));
  Set(solid, 0x803, RGB(0, 0, 255));
  ASSERT_EQ(GPSETPAGEATTRIBUTEDIRECT(Page(), SPA_ADDCHILD, GPVALUE(GPWord(solid))), 0);
  EXPECT_EQ(ShowPage(), 0);
  const POINT inside = ClientPoint(-500, 500), outside = ClientPoint(500, -500);
  EXPECT_EQ(PixelAt(inside.x, inside.y), RGB(0, 0, 255));
  EXPECT_EQ(PixelAt(outside.x, outside.y), RGB(255, 255, 255));
  EXPECT_EQ(PixelAt(kCanvasWidth / 2 + 1, kCanvasHeight / 2 + 1), RGB(255, 255, 255))
      << "page point (0, 0) is the canvas's centre";

  // The drawing step sees the same mapping.
  ShowDrawing([&](GPDrawContext FAR* c) {
    EXPECT_EQ(c->renderMode, 1);
    HBRUSH previous = GPSelectBrush(c, HBRUSH(GetStockObject(BLACK_BRUSH)));
    GPRectangle(c, 0, 0, 1000, -1000);
    GPSelectBrush(c, previous);
  });
  EXPECT_EQ(PixelAt(outside.x, outside.y), RGB(0, 0, 0));
  EXPECT_EQ(PixelAt(inside.x, inside.y), RGB(255, 255, 255)) << "the step's canvas starts white";
}

}  // namespace
