// What a user sees of the plot data stages, on the plot fixture's canvas at
// real size, matched with reviewed pictures: the six line types, scatter
// details, bar plots and pie graphs. The axes themselves are not drawn here.
#include <gp_text.h>

#include "plot_data_fixture.h"

#include "../../model/src/list_keys.h"

#include <cmath>
#include <vector>

namespace {

constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kDarkBlue = RGB(0, 0, 128);
constexpr COLORREF kDarkGreen = RGB(0, 128, 0);
constexpr COLORREF kDarkRed = RGB(128, 0, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);

// A grid of four graphs on the canvas, left to right, top to bottom.
constexpr RECT16 kQuarter[4] = {{-1950, 1450, -250, 150},
                                {250, 1450, 1950, 150},
                                {-1950, -150, -250, -1450},
                                {250, -150, 1950, -1450}};

class PlotPictures : public PlotFixture {
 protected:
  struct Made {
    HGLOBAL graph, plot;
  };
  Made Graph(RECT16 extent, WORD type, PlotAxisSpec x, PlotAxisSpec y) {
    Made m{Graph2D(extent, type), {}};
    EXPECT_TRUE(m.graph);
    m.plot = FirstPlot(m.graph);
    SetAxis(m.graph, AxisOf(m.plot, 0), x);
    SetAxis(m.graph, AxisOf(m.plot, 1), y);
    for (int d = 0; d < 2; ++d) {
      GPObjectLock rec(AxisOf(m.plot, d));
      auto* a = rec.as<GPAxisRecord>();
      a->flags &= ~DWORD(GPAF_AUTOINTERVAL);
      a->majorInterval = QZRealFromLongDouble(1);
    }
    return m;
  }
  static GPPlotRecord PlotRec(HGLOBAL plot) {
    GPPlotRecord out;
    GPObjectLock rec(plot);
    std::memcpy(static_cast<void*>(&out), rec.get(), sizeof out);
    return out;
  }
  static void Edit(HGLOBAL plot, const std::function<void(GPPlotRecord&)>& edit) {
    GPObjectLock rec(plot);
    edit(*rec.as<GPPlotRecord>());
  }
  static void ValidatePlot(HGLOBAL plot) {
    GPObjectLock rec(plot);
    rec->wFlags |= GPF_NEEDSVALIDATION | GPPLOT_DATASTALE;
    GPValidatePlot(rec.get());
  }
  // The plot's stage by its type, with page, graph and plot locked.
  short Draw(GPDrawContext FAR* c, HGLOBAL graph, HGLOBAL plot) {
    GPObjectLock p(Page()), g(graph), q(plot);
    auto* page = p.as<GPPageRecord>();
    auto* gr = g.as<GPGraphRecord>();
    auto* pl = q.as<GPPlotRecord>();
    if (gr->graphType == 3) return GPRenderPieGraph(c, gr, HWND(), page);
    if (pl->plotType == 2 || pl->plotType == 3) return GPRenderBarPlot(c, HWND(), page, gr, pl);
    return GPRenderLineScatterPlot(c, HWND(), page, gr, pl);
  }
};

// Six line types on one pair of axes, each tuple raised by one step, with a
// different marker each.
TEST_F(PlotPictures, LinePlots) {
  Made m = Graph(RECT16{-1800, 1300, 1800, -1300}, 1, {.minimum = 0, .maximum = 10},
                 {.minimum = 0, .maximum = 13});
  const long double ys[] = {0, 1.2L, 0.4L, 1.6L, 0.8L, 1.4L, 0.2L, 1.0L};
  std::vector<std::vector<long double>> rows;
  for (int i = 0; i < 8; ++i) {
    std::vector<long double> row{1.0L + 1.2L * i};
    for (int t = 0; t < 6; ++t) row.push_back(ys[i] + 0.5L + 2 * t);
    rows.push_back(row);
  }
  Cells(rows);
  const COLORREF colours[6] = {kBlack, kRed, kDarkGreen, kBlue, kMagenta, kDarkRed};
  const WORD shapes[6] = {2, 3, 4, 5, 6, 7};
  HGLOBAL line = GPHandle(PlotRec(m.plot).mainLine), symbol = GPHandle(PlotRec(m.plot).symbol);
  HGLOBAL tuple = BindTuple(m.plot, {.x = 0, .y = 1});
  Set(m.plot, 0x303, 0x10);
  ShowDrawing([&](GPDrawContext FAR* c) {
    for (int t = 0; t < 6; ++t) {
      StyleLine(line, colours[t]);
      StyleSymbol(symbol, shapes[t], 45, RGB(255, 255, 255), colours[t]);
      {
        GPObjectLock rec(tuple);
        GPNumberRegion& y = rec.as<GPTupleRecord>()->sets[0].regions[1];
        y.firstColumn = y.lastColumn = short(1 + t);
      }
      Validate(tuple);
      Edit(m.plot, [&](GPPlotRecord& p) { p.lineType = short(t + 1); });
      EXPECT_EQ(Draw(c, m.graph, m.plot), 0) << t + 1;
    }
  });
  EXPECT_TRUE(Matches("line_plots.png"));
}

// Top left: a gap at a missing point, and above it the same points joined
// across it (0x8). Top right: a point above the maximum cut at the axis end,
// drop lines to the others. Bottom left: lines behind the symbols; bottom
// right: lines in front, per-point colours and shapes from worksheet cells,
// error bars.
TEST_F(PlotPictures, ScatterDetails) {
  // Columns: 0 x, 1 y with a gap, 2 y raised, 3 y past the top, 4 shapes,
  // 5 colours, 6 errors.
  Cells({{1, 2, 6, 4, kNoCell, kNoCell, 1},
         {2, 3, 7, 12, kNoCell, kNoCell, 0.5L},
         {3, kNoCell, kNoCell, 5, kNoCell, kNoCell, 1.5L},
         {4, 2.5L, 6.5L, 3, kNoCell, kNoCell, 1},
         {5, 3.5L, 7.5L, 4, kNoCell, kNoCell, 0.5L}});
  const COLORREF perPoint[5] = {kRed, kDarkGreen, kBlue, kMagenta, kDarkRed};
  const WORD shapes[5] = {2, 3, 4, 6, 7};
  for (WORD r = 0; r < 5; ++r) {
    GPPUTSYMBOLINWORKSHEET(Worksheet(), 4, r, shapes[r], GPSYMBOL_SOLIDFILL);
    GPPUTCOLORINWORKSHEET(Worksheet(), 5, r, perPoint[r]);
  }
  struct Graphs {
    RECT16 extent;
    short y;
    DWORD flags;
  };
  const Graphs specs[5] = {{kQuarter[0], 1, 0x10},
                           {kQuarter[0], 2, 0x10 | 0x8},
                           {kQuarter[1], 3, 0x10 | 0x2000 | 0x4000},
                           {kQuarter[2], 2, 0x10},
                           {kQuarter[3], 2, 0x10 | 0x100 | 0x80000}};
  std::vector<Made> graphs;
  for (const Graphs& g : specs) {
    Made m = Graph(g.extent, 1, {.minimum = 0, .maximum = 6}, {.minimum = 0, .maximum = 10});
    StyleLine(GPHandle(PlotRec(m.plot).mainLine), kBlack);
    StyleSymbol(GPHandle(PlotRec(m.plot).symbol), 3, 45, kCyan, kBlack);
    for (WORD h : PlotRec(m.plot).extraLines) StyleLine(GPHandle(h), kGrey);
    Set(m.plot, 0x318, 1);
    Set(m.plot, 0x303, g.flags);
    graphs.push_back(m);
  }
  Made& details = graphs[4];
  {
    GPObjectLock rec(GPHandle(PlotRec(details.plot).symbol));
    auto* s = rec.as<GPSymbolRecord>();
    s->shapeMode = 4;
    s->shapeColumn = 4;
    s->fillMode = 4;
    s->fillColumn = 5;
    s->worksheet = Worksheet();
  }
  Set(details.plot, 0x308, 2);
  Set(details.plot, 0x30E, 0x18);
  Set(details.plot, 0x324, 80);
  for (size_t i = 0; i < graphs.size(); ++i)
    BindTuple(graphs[i].plot, {.x = 0, .y = specs[i].y, .yError = short(i == 4 ? 6 : -1)});
  ShowDrawing([&](GPDrawContext FAR* c) {
    for (const Made& m : graphs) EXPECT_EQ(Draw(c, m.graph, m.plot), 0);
  });
  EXPECT_TRUE(Matches("scatter_details.png"));
}

// Top left: two tuples side by side at alignments 1, 2 and 3 (positions 1,
// 2, 3); top right: stacked bars with negative values; bottom left:
// horizontal bars; bottom right: bars across a Y break with error bars at
// their ends, one below its origin.
TEST_F(PlotPictures, BarPlots) {
  const bool session = GPOpenWorksheetSession(HINSTANCE());
  ASSERT_TRUE(session);
  // Columns 0 positions, 1 and 2 values, 3 negative values, 4 errors, 5..7
  // one position each for the alignments, 8 values across the break.
  Cells({{1, 6, 4, -3, 1, 1, 2, 3, 6}, {2, 8, 5, 2, 2, kNoCell, kNoCell, kNoCell, 18},
         {3, 5, 7, -4, 1.5L, kNoCell, kNoCell, kNoCell, 5}});
  std::vector<Made> graphs;
  for (WORD alignment : {1, 2, 3}) {
    Made m = Graph(kQuarter[0], 2, {.minimum = 0, .maximum = 4}, {.minimum = 0, .maximum = 10});
    Edit(m.plot, [&](GPPlotRecord& p) { p.barAlignment = alignment; });
    BindTuple(m.plot, {.x = short(4 + alignment), .y = 1});
    BindTuple(m.plot, {.x = short(4 + alignment), .y = 2});
    graphs.push_back(m);
  }
  Made stack = Graph(kQuarter[1], 3, {.minimum = 0, .maximum = 4}, {.minimum = -8, .maximum = 10});
  BindTuple(stack.plot, {.x = 0, .y = 1});
  BindTuple(stack.plot, {.x = 0, .y = 3});
  graphs.push_back(stack);
  Made across = Graph(kQuarter[2], 3, {.minimum = 0, .maximum = 10}, {.minimum = 0, .maximum = 4});
  BindTuple(across.plot, {.x = 1, .y = 0});
  BindTuple(across.plot, {.x = 2, .y = 0});
  graphs.push_back(across);
  Made broken = Graph(kQuarter[3], 2, {.minimum = 0, .maximum = 4},
                      {.minimum = -6, .maximum = 20, .breakFrom = 8, .breakTo = 14, .breakGap = 150});
  Set(broken.plot, 0x308, 2);
  Set(broken.plot, 0x30E, 0x18);
  Set(broken.plot, 0x324, 120);
  BindTuple(broken.plot, {.x = 0, .y = 3, .yError = 4});
  BindTuple(broken.plot, {.x = 0, .y = 8, .yError = 4});
  graphs.push_back(broken);
  const COLORREF fills[6] = {kRed, kRed, kRed, kBlue, kGreen, kMagenta};
  for (size_t i = 0; i < graphs.size(); ++i) {
    const WORD format = graphs[i].plot == across.plot ? 3 : 2;
    Edit(graphs[i].plot, [&](GPPlotRecord& p) {
      p.dataFormat = format;
      p.barWidth = p.groupWidth = 700;
      p.keepFirstSpacing = 0;
      if (p.barAlignment < 1 || p.barAlignment > 3) p.barAlignment = 2;
    });
    HGLOBAL solid = GPHandle(PlotRec(graphs[i].plot).solid);
    StyleSolid(solid, fills[i], kBlack, 10);
    GPObjectLock rec(solid);
    rec.as<GPSolidRecord>()->fillMode = 3;  // the next tuple the next colour
  }
  ShowDrawing([&](GPDrawContext FAR* c) {
    for (const Made& m : graphs) {
      ValidatePlot(m.plot);
      EXPECT_EQ(Draw(c, m.graph, m.plot), 0);
    }
  });
  EXPECT_TRUE(Matches("bar_plots.png"));
  GPCloseWorksheetSession(HINSTANCE());
}

// Left: a pie from 900 with its fill sequence; right: the same with the
// second wedge exploded (mode 2) and, below, wedges 0 and 2 exploded by the
// explode column (mode 3). The title is hidden.
TEST_F(PlotPictures, PieGraphs) {
  Cells({{3, 0}, {2, 9}, {1, 2}, {2, 9}});
  std::vector<Made> pies;
  const RECT16 extents[3] = {{-1900, 1100, -300, -500}, {300, 1450, 1500, 250}, {300, -250, 1500, -1450}};
  for (const RECT16& e : extents) {
    ASSERT_EQ(GPSETPAGEATTRIBUTEDIRECT(Page(), SPA_NEWGRAPH, 3), 0);
    HGLOBAL graph{};
    {
      GPObjectLock rec(Page());
      for (WORD h : GPListKeys(rec.as<GPPageRecord>()->hChildren))
        if (GPGETOBJECTTYPE(GPHandle(h)) == GPOT_GRAPH) graph = GPHandle(h);
    }
    RECT16 extent = e;
    Set(graph, SOA_EXTENT, reinterpret_cast<GPVALUE>(&extent));
    GPSETPAGEATTRIBUTEDIRECT(Page(), SPA_WORKSHEET, 0);
    HGLOBAL plot{};
    {
      GPObjectLock rec(graph);
      plot = GPHandle(rec.as<GPGraphRecord>()->currentPlot);
      HGLOBAL title = GPHandle(rec.as<GPGraphRecord>()->title);
      Set(title, 0x505, GPTF_SHOWN | 2);  // hidden: the picture does not depend on the text renderer
    }
    BindTuple(plot, {.x = 0, .y = -1, .xError = 1});
    StyleSolid(GPHandle(PlotRec(plot).solid), kRed, kBlack, 10);
    {
      GPObjectLock rec(GPHandle(PlotRec(plot).solid));
      rec.as<GPSolidRecord>()->fillMode = 3;
    }
    Edit(plot, [](GPPlotRecord& p) { p.pieStartAngle = 900; });
    pies.push_back({graph, plot});
  }
  Edit(pies[1].plot, [](GPPlotRecord& p) {
    p.explodeMode = 2;
    p.explodedWedge = 1;
  });
  Edit(pies[2].plot, [](GPPlotRecord& p) { p.explodeMode = 3; });
  ShowDrawing([&](GPDrawContext FAR* c) {
    for (const Made& m : pies) EXPECT_EQ(Draw(c, m.graph, m.plot), 0);
  });
  EXPECT_TRUE(Matches("pie_graphs.png"));
}

}  // namespace
