// The plot data stages as a page redraw runs them: a line plot of 10,000
// and 65,000 points with circle symbols into a memory metafile and a
// 1024 x 768 memory DC, the same as a spline, with per-point symbol colours
// and with a dashed line; playing the 10,000-point metafile; 10,000 bars of
// two tuples side by side and stacked; a pie of 100 wedges. Metafile sizes
// and record counts are reported as counters.
#include <gp_graph.h>
#include <gp_model.h>
#include <gp_render.h>
#include <gp_symbol.h>
#include <gp_line.h>
#include <gp_solid.h>
#include <qz_real.h>
#include <tabrin.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>

#include "../../graph/model/src/list_keys.h"
#include "metafile_records.h"
#include "../../graph/model/src/testing_seams.h"

namespace {

// Builds a plot in memory and calls the renderer's plot stages on it directly, with no window.
// PutNumber fills worksheet columns, PlotPage::Bind ties them to a tuple, Edit and Part reach the
// plot's records, and Draw runs the stage for the plot type. IntoMetafile and IntoMemoryDC repeat
// Draw under the clock. The coordinate columns are filled before Bind, because Bind validates the
// tuple at once; changes to the plot record come after that and before the first Draw.
constexpr RECT16 kExtent{-4000, 3000, 4000, -3000};

GPVALUE Set(HGLOBAL h, WORD id, GPVALUE v) { return GPSETOBJECTATTRIBUTEDIRECT(h, id, v); }
GPVALUE SetReal(HGLOBAL h, WORD id, long double v) {
  // The value travels as the address of this local, which is valid only until the call returns.
  QZREAL r = QZRealFromLongDouble(v);
  return Set(h, id, reinterpret_cast<GPVALUE>(&r));
}

void PutNumber(HDW hdw, WORD column, WORD row, long double v) {
  DWCell cell;
  QZREAL r = QZRealFromLongDouble(v);
  DWBUILDNUMERIC(&cell, &r);
  DWPUTN(hdw, &cell, column, row, 1);
}

// A page over a worksheet with one graph, its plot of the type and its
// axes over the ranges; tuples bound to column pairs.
class PlotPage {
 public:
  PlotPage(WORD plotType, long double xMax, long double yMin, long double yMax) {
    GPSetUnfinishedWarning(FALSE);
    INITDATAWS(HINSTANCE());
    session_ = GPOpenWorksheetSession(HINSTANCE());
    hdw_ = DWOPENWORKSHEET(nullptr, 0, DWOPENFLAGS(DWF_EXCLUSIVE | DWF_MUSTBENEW, 0));
    page_ = GPCREATEPAGE(HWND(), "Bench");
    graph_ = GPCREATEGRAPH(page_);
    plot_ = GPCREATEPLOT(page_);
    Set(page_, SPA_ADDCHILD, GPWord(graph_));
    Set(graph_, 0x202, GPWord(plot_));
    RECT16 e = kExtent;
    Set(graph_, SOA_EXTENT, reinterpret_cast<GPVALUE>(&e));
    const long double lo[2] = {0, yMin}, hi[2] = {xMax, yMax};
    // Dimensions count from 1 here and the arrays from 0. Attribute 0x308 takes the dimension
    // number first, and the axis given next through 0x309 belongs to that dimension.
    for (WORD d = 1; d <= 2; ++d) {
      HGLOBAL axis = GPCREATEAXIS(page_);
      Set(graph_, 0x20E, GPWord(axis));
      Set(plot_, 0x308, d);
      Set(plot_, 0x309, GPWord(axis));
      SetReal(axis, 0x406, lo[d - 1]);
      SetReal(axis, 0x407, hi[d - 1]);
      GPObjectLock rec(axis);
      auto* a = rec.as<GPAxisRecord>();
      a->header.rcExtent = kExtent;
      // The automatic interval is switched off before the fixed interval of 1 is stored. The
      // segments are set up last, from the extent and the range that the record holds by then.
      a->flags &= ~DWORD(GPAF_AUTOINTERVAL);
      a->majorInterval = QZRealFromLongDouble(1);
      GPAxisSetupSegments(a, &a->minimum, &a->maximum);
    }
    Set(page_, SPA_WORKSHEET, hdw_);
    {
      // The inner block releases the graph before Edit locks the plot.
      GPObjectLock rec(graph_);
      rec.as<GPGraphRecord>()->currentPlot = GPWord(plot_);
    }
    Edit([&](GPPlotRecord& p) { p.plotType = plotType; });
  }
  // The page goes before the worksheet it refers to, and the worksheet before its session. The
  // session is closed only if it was opened.
  ~PlotPage() {
    GPDELETEOBJECTDIRECT(page_);
    DWCLOSEWORKSHEET(hdw_, 0);
    if (session_) GPCloseWorksheetSession(HINSTANCE());
    SHUTDOWNDATAWS(HINSTANCE());
    lorva::testing::ResetLibraryState();
  }
  // Runs the callback while the plot record is locked. The reference is good only inside the
  // callback, so it must not be kept.
  void Edit(const std::function<void(GPPlotRecord&)>& edit) {
    GPObjectLock rec(plot_);
    edit(*rec.as<GPPlotRecord>());
  }
  // Reads one handle field of the plot, chosen by member pointer. The plot is unlocked again on
  // return, and the caller gets a handle that it has to lock itself.
  HGLOBAL Part(WORD GPPlotRecord::*field) {
    GPObjectLock rec(plot_);
    return GPHandle(rec.as<GPPlotRecord>()->*field);
  }
  // Ties column x to dimension 1 and column y to dimension 2. With first set, the tuple the plot
  // already has is used; otherwise 0x306 is set beforehand to get a further one. The tuple's
  // handle is read back through 0x341 to give it the worksheet and validate it.
  void Bind(short x, short y, bool first) {
    if (!first) Set(plot_, 0x306, 0);
    Set(plot_, 0x308, 1);
    Set(plot_, 0x30A, x);
    Set(plot_, 0x308, 2);
    Set(plot_, 0x30A, y);
    HGLOBAL tuple = GPHandle(WORD(GPGETOBJECTATTRIBUTEDIRECT(plot_, 0x341, nullptr)));
    Set(tuple, 0x3A7, hdw_);
    GPObjectLock rec(tuple);
    rec->wFlags |= GPF_NEEDSVALIDATION;
    GPValidateTuple(rec.get());
  }
  // Marks the plot's data as stale and validates it again. Bars calls this after both tuples are
  // bound and the data format is set, so that validation sees the final state.
  void ValidatePlot() {
    GPObjectLock rec(plot_);
    rec->wFlags |= GPF_NEEDSVALIDATION | GPPLOT_DATASTALE;
    GPValidatePlot(rec.get());
  }
  // The stage of the plot's type (or the pie) into a context over the DC.
  short Draw(HDC dc, bool pie = false) {
    // The context is made and destroyed on every call, so its cost is part of each timed draw.
    GPDrawContext FAR* c = GPCreateDrawContextForDC(dc);
    c->renderMode = 1;
    short result;
    {
      GPObjectLock p(page_), g(graph_), q(plot_);
      auto* plot = q.as<GPPlotRecord>();
      // The pie flag is tested before the plot type. Without it, type 1 goes to the line stage and
      // every other type to the bar stage.
      if (pie)
        result = GPRenderPieGraph(c, g.as<GPGraphRecord>(), HWND(), p.as<GPPageRecord>());
      else if (plot->plotType == 1)
        result = GPRenderLineScatterPlot(c, HWND(), p.as<GPPageRecord>(), g.as<GPGraphRecord>(), plot);
      else
        result = GPRenderBarPlot(c, HWND(), p.as<GPPageRecord>(), g.as<GPGraphRecord>(), plot);
    }
    GPSelectPen(c, HPEN());
    GPSelectBrush(c, HBRUSH());
    GPDestroyDrawContext(c);
    return result;
  }
  HDW hdw() const { return hdw_; }
  HGLOBAL page() const { return page_; }

 private:
  bool session_ = false;
  HDW hdw_ = 0;
  HGLOBAL page_{}, graph_{}, plot_{};
};

// A line plot of n points of a sine, circle symbols, the line style given.
void LinePlot(PlotPage& page, int n, WORD style) {
  // Rows are WORDs, so n may not exceed 65,536; the largest plot here has 65,000 points. One
  // period of the sine takes about 628 points, which gives 10,000 points nearly 16 periods.
  for (int i = 0; i < n; ++i) {
    PutNumber(page.hdw(), 0, WORD(i), i);
    PutNumber(page.hdw(), 1, WORD(i), std::sin(i * 0.01));
  }
  page.Bind(0, 1, true);
  page.Edit([](GPPlotRecord& p) {
    // This assignment replaces all flags. Callers that need more must add theirs after LinePlot,
    // as the per-point colours do with |=.
    p.plotFlags = 0x10;
    p.lineType = 1;
  });
  {
    GPObjectLock rec(page.Part(&GPPlotRecord::mainLine));
    auto* l = rec.as<GPLineRecord>();
    l->lineStyle = style;
    // Style 2 gets width 0 and other styles get width 1, so the dashed plot, which passes 3, is
    // drawn with width 1.
    l->lineWidth = style == 2 ? 0 : 1;
    l->styleMode = l->colourMode = 2;
  }
  GPObjectLock rec(page.Part(&GPPlotRecord::symbol));
  auto* s = rec.as<GPSymbolRecord>();
  s->shape = 2;
  s->shapeMode = s->sizeMode = s->fillMode = s->edgeMode = 2;
  s->halfSize = 20;
}

// The size in bytes and the records of a metafile, its end record included.
void Describe(benchmark::State& state, HMETAFILE mf) {
  HGLOBAL bits = GetMetaFileBits(mf);
  if (!bits) return;
  const auto* b = static_cast<const BYTE*>(GlobalLock(bits));
  const DWORD size = GlobalSize(bits);
  const long n = MetafileRecords(b, size);
  GlobalUnlock(bits);
  GlobalFree(bits);
  state.counters["bytes"] = double(size);
  state.counters["records"] = double(n);
}

void IntoMetafile(benchmark::State& state, PlotPage& page, bool pie = false) {
  for (auto _ : state) {
    HDC meta = CreateMetaFile(nullptr);
    page.Draw(meta, pie);
    DeleteMetaFile(CloseMetaFile(meta));
  }
  // One more draw after the loop supplies the counters, so reading the metafile's bits is not
  // timed.
  HDC meta = CreateMetaFile(nullptr);
  page.Draw(meta, pie);
  Describe(state, CloseMetaFile(meta));
}

// A 1024 x 768 8-bit memory DC with the page's mapping at fit.
class MemoryDC {
 public:
  explicit MemoryDC(HGLOBAL page) {
    HDC screen = GetDC(HWND());
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateBitmap(1024, 768, 1, 8, nullptr);
    ReleaseDC(HWND(), screen);
    old_ = SelectObject(dc_, bitmap_);
    const RECT client{0, 0, 1024, 768};
    GPSetPageMapping(dc_, &client, nullptr, 0, page);
  }
  // A bitmap cannot be deleted while it is selected into a DC, so the old one is selected back
  // first.
  ~MemoryDC() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }

 private:
  HDC dc_{};
  HBITMAP bitmap_{};
  HGDIOBJ old_{};
};

void IntoMemoryDC(benchmark::State& state, PlotPage& page) {
  MemoryDC m(page.page());
  // Nothing is erased between iterations: each draw lands on the picture of the one before.
  for (auto _ : state) page.Draw(m.dc());
}

void BM_Line10kMetafile(benchmark::State& state) {
  PlotPage page(1, 10000, -1, 1);
  LinePlot(page, 10000, 2);
  IntoMetafile(state, page);
}
BENCHMARK(BM_Line10kMetafile)->Unit(benchmark::kMillisecond);

void BM_Line10kMemoryDC(benchmark::State& state) {
  PlotPage page(1, 10000, -1, 1);
  LinePlot(page, 10000, 2);
  IntoMemoryDC(state, page);
}
BENCHMARK(BM_Line10kMemoryDC)->Unit(benchmark::kMillisecond);

void BM_Line65kMetafile(benchmark::State& state) {
  PlotPage page(1, 65000, -1, 1);
  LinePlot(page, 65000, 2);
  IntoMetafile(state, page);
}
BENCHMARK(BM_Line65kMetafile)->Unit(benchmark::kMillisecond);

void BM_Spline10kMetafile(benchmark::State& state) {
  PlotPage page(1, 10000, -1, 1);
  LinePlot(page, 10000, 2);
  // LinePlot has set lineType to 1, so the spline type must be stored after it.
  page.Edit([](GPPlotRecord& p) { p.lineType = 6; });
  IntoMetafile(state, page);
}
BENCHMARK(BM_Spline10kMetafile)->Unit(benchmark::kMillisecond);

void BM_PerPointSymbols10kMetafile(benchmark::State& state) {
  PlotPage page(1, 10000, -1, 1);
  LinePlot(page, 10000, 2);
  // Neighbouring points get different colours, repeating after 256 points: point 300 has red 44
  // and blue 211.
  for (int i = 0; i < 10000; ++i) GPPUTCOLORINWORKSHEET(page.hdw(), 2, WORD(i), RGB(i % 256, 0, 255 - i % 256));
  {
    GPObjectLock rec(page.Part(&GPPlotRecord::symbol));
    auto* s = rec.as<GPSymbolRecord>();
    s->fillMode = 4;
    s->fillColumn = 2;
    s->worksheet = page.hdw();
  }
  page.Edit([](GPPlotRecord& p) { p.plotFlags |= 0x80000; });
  IntoMetafile(state, page);
}
BENCHMARK(BM_PerPointSymbols10kMetafile)->Unit(benchmark::kMillisecond);

void BM_Dashed10kMetafile(benchmark::State& state) {
  PlotPage page(1, 10000, -1, 1);
  LinePlot(page, 10000, 3);
  IntoMetafile(state, page);
}
BENCHMARK(BM_Dashed10kMetafile)->Unit(benchmark::kMillisecond);

void BM_PlayLine10kMetafile(benchmark::State& state) {
  PlotPage page(1, 10000, -1, 1);
  LinePlot(page, 10000, 2);
  HDC meta = CreateMetaFile(nullptr);
  // The metafile is recorded once, ahead of the loop, so only playing it is timed.
  page.Draw(meta);
  HMETAFILE mf = CloseMetaFile(meta);
  {
    MemoryDC m(page.page());
    for (auto _ : state) PlayMetaFile(m.dc(), mf);
  }
  Describe(state, mf);
  DeleteMetaFile(mf);
}
BENCHMARK(BM_PlayLine10kMetafile)->Unit(benchmark::kMillisecond);

// 10,000 bars: two tuples of 5,000 points.
void Bars(benchmark::State& state, WORD type) {
  // X runs from 1 to 5,000 on an axis from 0 to 5,001, leaving one unit free at each end. The
  // range of -3 to 3 also holds the stacked bars, since a sine and a cosine of the same angle add
  // up to at most about 1.41.
  PlotPage page(type, 5001, -3, 3);
  for (int i = 0; i < 5000; ++i) {
    PutNumber(page.hdw(), 0, WORD(i), i + 1);
    PutNumber(page.hdw(), 1, WORD(i), std::sin(i * 0.01));
    PutNumber(page.hdw(), 2, WORD(i), std::cos(i * 0.01));
  }
  page.Bind(0, 1, true);
  page.Bind(0, 2, false);
  page.Edit([](GPPlotRecord& p) {
    p.dataFormat = 2;
    p.keepFirstSpacing = 0;
  });
  page.ValidatePlot();
  IntoMetafile(state, page);
}
void BM_Bars10kSideBySide(benchmark::State& state) { Bars(state, 2); }
BENCHMARK(BM_Bars10kSideBySide)->Unit(benchmark::kMillisecond);
void BM_Bars10kStacked(benchmark::State& state) { Bars(state, 3); }
BENCHMARK(BM_Bars10kStacked)->Unit(benchmark::kMillisecond);

void BM_Pie100Wedges(benchmark::State& state) {
  PlotPage page(7, 1, 0, 1);
  // The values repeat 1 to 7: fourteen full rounds make 392, and the last two add 1 and 2, for a
  // sum of 395.
  for (int i = 0; i < 100; ++i) PutNumber(page.hdw(), 0, WORD(i), 1 + i % 7);
  page.Bind(0, 1, true);
  RECT16 extent{-1000, 1000, 1000, -1000};
  {
    GPObjectLock rec(page.page());
    // PlotPage does not hand out its graph, so it is looked up among the page's children to
    // replace the 8000 by 6000 extent with a square one.
    for (WORD h : GPListKeys(rec.as<GPPageRecord>()->hChildren))
      if (GPGETOBJECTTYPE(GPHandle(h)) == GPOT_GRAPH) Set(GPHandle(h), SOA_EXTENT, reinterpret_cast<GPVALUE>(&extent));
  }
  IntoMetafile(state, page, true);
}
BENCHMARK(BM_Pie100Wedges)->Unit(benchmark::kMillisecond);

}  // namespace
