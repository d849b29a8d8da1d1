// The graph renderer's passes on a memory DC: a 2D graph made by the page,
// its background, title and plots in the order of the render mode, its
// plots' stages and curves, and the graphs and plots that draw nothing.
#include <gp_render.h>

#include <algorithm>
#include <string>
#include <vector>

#include "memory_dc_fixture.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
// The low three bytes are zero, the same as black, so a background painted from this value by
// mistake would show up in a count of black pixels.
constexpr COLORREF kClear = 0xFF000000;

GPVALUE Set(HGLOBAL h, WORD id, GPVALUE v) { return GPSETOBJECTATTRIBUTEDIRECT(h, id, v); }

// Holds one page with one 2D graph and that graph's first plot. The tests change the records
// through short locks and then compare the render's return value, its log and its pixels.
class GraphRenderTest : public MemoryDcTest {
 protected:
  void SetUp() override {
    MemoryDcTest::SetUp();
    page = GPCREATEPAGE(HWND(), "Graphs");
    ASSERT_TRUE(page);
    // The extent runs from 16 to 112 both ways, so (64, 64) is its centre, (17, 17) is just inside
    // a corner and (5, 5) is outside.
    RECT16 extent{16, 112, 112, 16};
    ASSERT_EQ(GPMake2DGraph(page, &extent, 1), 0);
    {
      GPObjectLock p(page);
      graph = GPHandle(GPChildAt(p.as<GPPageRecord>()->hChildren, 0));
    }
    ASSERT_TRUE(graph);
    {
      GPObjectLock g(graph);
      plot = GPHandle(GPChildAt(g.as<GPGraphRecord>()->plots, 0));
    }
    ASSERT_TRUE(plot);
    // The plot reads a worksheet; its data are not needed here, and the
    // curves' shown flags stay as a test sets them.
    EditPlot([](GPPlotRecord& p) {
      // A plot whose worksheet is 0 makes the render answer GPERR_CORRUPT.
      p.worksheet = 1;
      p.header.wFlags &= WORD(~(GPF_NEEDSVALIDATION | GPPLOT_DATASTALE));
    });
    // The page renderer's choice for a screen.
    context->renderMode = 1;
    // Taken last, so that GDI objects made by the steps above belong to the baseline.
    objectsBefore = w16::testing::LiveGdiObjectCount();
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when there may be no page.
    if (page) GPDELETEOBJECTDIRECT(page);
    MemoryDcTest::TearDown();
  }
  template <class F>
  void EditPlot(F f) {
    GPObjectLock p(plot);
    f(*p.as<GPPlotRecord>());
  }
  template <class F>
  void EditGraph(F f) {
    GPObjectLock g(graph);
    f(*g.as<GPGraphRecord>());
  }
  // Clears the log first, so Calls and Count see the latest render alone. The page stays locked
  // during the call because its record is passed by pointer.
  WORD Render() {
    lorva::testing::ClearRenderLog();
    GPObjectLock p(page);
    return GPRenderGraph(context, graph, HWND(), p.get());
  }
  // The log's entries of interest, in order: passes, stages and the
  // renderers the stages call.
  std::vector<std::string> Calls() const {
    std::vector<std::string> out;
    for (const auto& c : lorva::testing::RenderLog()) {
      std::string name(c.name);
      if (name == "GPRenderGraph pass" || name == "GPRenderPlot stage")
        out.push_back(name.substr(8, 5) + std::to_string(c.value));
      else if (name == "GPRenderAxis" || name == "GPRenderFunctionCurve" ||
               name == "GPRenderTextObject")
        out.push_back(name.substr(8));
    }
    return out;
  }
  int Count(const char* name) const {
    const auto& log = lorva::testing::RenderLog();
    return int(std::count_if(log.begin(), log.end(), [&](const auto& c) { return c.name == name; }));
  }

  HGLOBAL page{}, graph{}, plot{};
};

TEST_F(GraphRenderTest, PassesAndStagesRunInTheOrderOfTheRenderMode) {
  EXPECT_EQ(Render(), 0);
  const std::vector<std::string> screen{
      "Graph0", "Graph1", "TextObject", "Graph2", "Plot 0", "Axis", "Axis", "Plot 1", "Plot 2",
      "Plot 3"};
  EXPECT_EQ(Calls(), screen);
  context->renderMode = 2;
  EXPECT_EQ(Render(), 0);
  // Passes and stages both run backwards here, yet the axes still follow the start of stage 0,
  // because they are drawn inside it.
  const std::vector<std::string> plotter{
      "Graph2", "Plot 3", "Plot 2", "Plot 1", "Plot 0", "Axis", "Axis",
      "Graph1", "TextObject", "Graph0"};
  EXPECT_EQ(Calls(), plotter);
  context->renderMode = 3;
  EXPECT_EQ(Render(), 0);
  // Mode 3 succeeds without running a pass.
  EXPECT_TRUE(Calls().empty());
}

TEST_F(GraphRenderTest, TheBackgroundIsTheGraphsShapeInItsFillColour) {
  Set(graph, 0x210, kRed);
  EXPECT_EQ(Render(), 0);
  EXPECT_EQ(Pixel(64, 64), kRed);
  EXPECT_EQ(Pixel(17, 17), kRed);
  EXPECT_EQ(Pixel(5, 5), RGB(255, 255, 255));
  // An ellipse leaves the corners of its extent.
  Clear();
  EditGraph([](GPGraphRecord& g) { g.header.wShape = 2; });
  EXPECT_EQ(Render(), 0);
  EXPECT_EQ(Pixel(64, 64), kRed);
  // This pixel is inside the extent but about 64 from the centre, beyond the ellipse's radius of
  // 48.
  EXPECT_EQ(Pixel(19, 19), RGB(255, 255, 255));
  // Clear draws no background, and the colour automatic colours skip is
  // back to the earlier choice afterwards.
  Clear();
  // Each call sets a new colour and returns the earlier one, so this pair reads the current choice
  // and leaves it unchanged.
  const COLORREF before = GPExcludeStockColor(RGB(0, 0, 255));
  GPExcludeStockColor(before);
  Set(graph, 0x210, kClear);
  EXPECT_EQ(Render(), 0);
  EXPECT_EQ(BlackIn(0, 0, kSize - 1, kSize - 1), 0);
  EXPECT_EQ(Pixel(64, 64), RGB(255, 255, 255));
  const COLORREF after = GPExcludeStockColor(before);
  EXPECT_EQ(after, before);
}

TEST_F(GraphRenderTest, CurvesAreDrawnBehindOrInFrontOfTheData) {
  WORD fit = 0, band = 0;
  EditPlot([&](GPPlotRecord& p) {
    p.fitFlags = 0x8;
    p.rangeShown[0] = 1;
    fit = p.curves[0];
    p.referenceLinesPresent = 1;
    // Bit 0x100 shifted by the curve's index enables that curve, here 0x400 for bands[2].
    p.bandFlags = 0x100 << 2;
    band = p.bands[2];
  });
  ASSERT_TRUE(fit);
  ASSERT_TRUE(band);
  // With 0x200 one of the two curves moves behind stage 3 in the order, and with 0x400 added both
  // do. The log holds only the renderer's name, so the lists show how many curves moved, not
  // which.
  struct Case {
    DWORD plotFlags;
    std::vector<std::string> stages;
  } cases[] = {
      {0, {"Plot 1", "FunctionCurve", "FunctionCurve", "Plot 2", "Plot 3"}},
      {0x200, {"Plot 1", "FunctionCurve", "Plot 2", "Plot 3", "FunctionCurve"}},
      {0x600, {"Plot 1", "Plot 2", "Plot 3", "FunctionCurve", "FunctionCurve"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plotFlags);
    EditPlot([&](GPPlotRecord& p) { p.plotFlags = c.plotFlags; });
    EXPECT_EQ(Render(), 0);
    std::vector<std::string> calls = Calls();
    // Drops the graph passes, stage 0 and the axes. In mode 1 the plots come in the last pass, so
    // what remains is the plot's own stages and curves.
    auto from = std::find(calls.begin(), calls.end(), "Plot 1");
    EXPECT_EQ(std::vector<std::string>(from, calls.end()), c.stages);
  }
  // A further curve needs its enable bit, the fit its shown flag.
  EditPlot([&](GPPlotRecord& p) {
    p.plotFlags = 0;
    // referenceLinesPresent and fitFlags keep their earlier values, so the cleared enable bit and
    // shown flag alone must stop the curves.
    p.bandFlags = 0;
    p.rangeShown[0] = 0;
  });
  EXPECT_EQ(Render(), 0);
  EXPECT_EQ(Count("GPRenderFunctionCurve"), 0);
}

TEST_F(GraphRenderTest, GraphsAndPlotsThatDrawNothing) {
  Set(graph, 0x210, kRed);
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*edit)(GPGraphRecord&, GPPlotRecord&);
    WORD result;
    bool plotStages;
  } cases[] = {
      {"a hidden plot draws not even its axes", [](GPGraphRecord&, GPPlotRecord& p) { p.plotShown = 0; },
       0, false},
      {"a plot without a worksheet", [](GPGraphRecord&, GPPlotRecord& p) { p.worksheet = 0; },
       GPERR_CORRUPT, false},
      {"a Polar graph", [](GPGraphRecord& g, GPPlotRecord&) { g.graphType = 4; }, GPERR_CORRUPT,
       false},
      {"a hidden graph", [](GPGraphRecord& g, GPPlotRecord&) { g.shown = 0; }, GPERR_CORRUPT,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Whole records are saved and put back after the render, so each case starts from the same
    // graph and plot.
    GPGraphRecord graphWas;
    GPPlotRecord plotWas;
    EditGraph([&](GPGraphRecord& g) { graphWas = g; });
    EditPlot([&](GPPlotRecord& p) { plotWas = p; });
    {
      GPObjectLock g(graph), p(plot);
      c.edit(*g.as<GPGraphRecord>(), *p.as<GPPlotRecord>());
    }
    Clear();
    EXPECT_EQ(Render(), c.result);
    EXPECT_EQ(Count("GPRenderAxis"), 0);
    EXPECT_EQ(Count("GPRenderPlot stage") > 0, c.plotStages);
    EditGraph([&](GPGraphRecord& g) { g = graphWas; });
    EditPlot([&](GPPlotRecord& p) { p = plotWas; });
  }
  // A graph outside the region being repainted is spared.
  Clear();
  // The region ends at 8 and the graph's extent starts at 16, so they do not meet.
  HRGN corner = CreateRectRgn(0, 0, 8, 8);
  SelectClipRgn(dc, corner);
  EXPECT_EQ(Render(), GPERR_CORRUPT);
  // The clip must go before the pixel is read, since GetPixel fails outside the clipping region.
  // SelectClipRgn works on a copy, so the region is still ours to delete.
  SelectClipRgn(dc, HRGN());
  DeleteObject(corner);
  EXPECT_EQ(Pixel(64, 64), RGB(255, 255, 255));
  EXPECT_EQ(Count("GPRenderGraph pass"), 0);
}

TEST_F(GraphRenderTest, APlotterWithASeparateInformationDCIsRefused) {
  context->renderMode = 2;
  context->separateInfo = 1;
  const COLORREF before = GPExcludeStockColor(RGB(0, 0, 255));
  GPExcludeStockColor(before);
  EXPECT_EQ(Render(), GPERR_CORRUPT);
  EXPECT_EQ(Count("GPRenderGraph pass"), 0);
  // Passing the expected colour back in means the check itself does not disturb the choice.
  EXPECT_EQ(GPExcludeStockColor(before), before) << "the colour choice is back";
  context->separateInfo = 0;
}

}  // namespace
