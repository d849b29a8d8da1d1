// Axes: validation of a linear axis with automatic range and labels on both
// sides, the same with 200 labels from a worksheet column, and drawing both
// sides (11 major and 40 minor ticks, labels, titles, grid) into a memory
// DC and into a memory metafile, the screen as the information DC.
#include <gp_model.h>
#include <gp_render.h>
#include <tabrin.h>

#include <benchmark/benchmark.h>

namespace {

void SetReal(HGLOBAL h, WORD id, long double v) {
  QZREAL r = QZRealFromLongDouble(v);
  GPSETOBJECTATTRIBUTEDIRECT(h, id, reinterpret_cast<GPVALUE>(&r));
}

// A page with a graph, its X and Y axes on both sides and a plot on them.
class AxisPage {
 public:
  AxisPage() {
    page_ = GPCREATEPAGE(HWND(), "Bench");
    graph_ = GPCREATEGRAPH(page_);
    GPSETPAGEATTRIBUTEDIRECT(page_, SPA_ADDCHILD, GPWord(graph_));
    RECT16 extent{-1500, 1100, 1500, -1100};
    for (int d = 0; d < 2; ++d) {
      axes_[d] = GPCREATEAXIS(page_);
      GPSETGRAPHATTRIBUTEDIRECT(graph_, 0x20E, GPWord(axes_[d]));
      GPSETAXISATTRIBUTEDIRECT(axes_[d], 0x402, d + 1);
      GPSETAXISATTRIBUTEDIRECT(axes_[d], SOA_PRIV_UPDATEEXTENT, reinterpret_cast<GPVALUE>(&extent));
      // Both sides with line, ticks in and out, minor ticks, major labels
      // and titles; major and minor grids.
      GPSETAXISATTRIBUTEDIRECT(axes_[d], 0x403, 0x308 | 0x10 | 0x20);
      const DWORD side = 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x400 | 0x200 | 0x10000;
      GPSETAXISATTRIBUTEDIRECT(axes_[d], 0x410, side);
      GPSETAXISATTRIBUTEDIRECT(axes_[d], 0x411, side);
      GPSETAXISATTRIBUTEDIRECT(axes_[d], 0x400, reinterpret_cast<GPVALUE>("Title"));
    }
    plot_ = GPCREATEPLOT(page_);
    GPSETGRAPHATTRIBUTEDIRECT(graph_, 0x202, GPWord(plot_));
    for (int d = 0; d < 2; ++d) {
      GPSETPLOTATTRIBUTEDIRECT(plot_, 0x308, d + 1);
      GPSETPLOTATTRIBUTEDIRECT(plot_, 0x309, GPWord(axes_[d]));
    }
  }
  ~AxisPage() { GPDELETEOBJECTDIRECT(page_); }
  HGLOBAL axis(int d) const { return axes_[d]; }
  HGLOBAL plot() const { return plot_; }
  HGLOBAL page() const { return page_; }
  static void Mark(HGLOBAL axis) {
    GPObjectLock rec(axis);
    rec->wFlags |= GPF_NEEDSVALIDATION;
  }
  // A fixed range 0..100 by 10 with 4 minor ticks each: 11 major, 40 minor.
  void FixedRange(int d) {
    HGLOBAL a = axes_[d];
    GPSETAXISATTRIBUTEDIRECT(a, 0x403, 0x300 | 0x10 | 0x20);
    SetReal(a, 0x406, 0);
    SetReal(a, 0x407, 100);
    SetReal(a, 0x408, 0);
    SetReal(a, 0x409, 10);
    GPSETAXISATTRIBUTEDIRECT(a, 0x42F, 5);
  }

 private:
  HGLOBAL page_{}, graph_{}, plot_{};
  HGLOBAL axes_[2]{};
};

void BM_ValidateLinearAxisAutomaticRange(benchmark::State& state) {
  AxisPage p;
  HGLOBAL axis = p.axis(0);
  for (auto _ : state) {
    AxisPage::Mark(axis);
    GPObjectLock rec(axis);
    benchmark::DoNotOptimize(GPValidateAxis(rec.get()));
  }
}
BENCHMARK(BM_ValidateLinearAxisAutomaticRange)->Unit(benchmark::kMicrosecond);

void BM_ValidateAxisWith200ColumnLabels(benchmark::State& state) {
  INITDATAWS(HINSTANCE());
  HDW hdw = DWOPENWORKSHEET(nullptr, 0, DWOPENFLAGS(DWF_EXCLUSIVE | DWF_MUSTBENEW, 0));
  for (WORD i = 0; i < 200; ++i) {
    DWCell c;
    QZREAL v = QZRealFromLongDouble(1990 + i * 0.25L);
    DWBUILDNUMERIC(&c, &v);
    DWPUTN(hdw, &c, 0, i, 1);
  }
  AxisPage p;
  HGLOBAL axis = p.axis(0);
  GPSETAXISATTRIBUTEDIRECT(axis, 0x4A1, WORD(hdw));
  GPSETAXISATTRIBUTEDIRECT(axis, 0x403, 0x300);
  SetReal(axis, 0x406, 0);
  SetReal(axis, 0x407, 199);
  SetReal(axis, 0x409, 1);
  GPSETAXISATTRIBUTEDIRECT(axis, 0x40A, 2);
  GPSETAXISATTRIBUTEDIRECT(axis, 0x420, 1);
  GPSETAXISATTRIBUTEDIRECT(axis, 0x423, 0);
  for (auto _ : state) {
    AxisPage::Mark(axis);
    GPObjectLock rec(axis);
    benchmark::DoNotOptimize(GPValidateAxis(rec.get()));
  }
  DWCLOSEWORKSHEET(hdw, 0);
}
BENCHMARK(BM_ValidateAxisWith200ColumnLabels)->Unit(benchmark::kMicrosecond);

void RenderAxis(benchmark::State& state, HDC hdc) {
  AxisPage p;
  p.FixedRange(0);
  p.FixedRange(1);
  HDC screen = GetDC(HWND());
  GPDrawContext* c = GPCreateDrawContext(hdc, screen);
  RECT client{0, 0, 400, 300};
  GPSetPageMapping(hdc, &client, nullptr, 10, p.page());
  GPObjectLock plot(p.plot());
  // Validated once: every drawing after draws from the validated axis.
  GPRenderAxis(c, p.axis(0), HWND(), nullptr, plot.as<GPPlotRecord>());
  for (auto _ : state)
    benchmark::DoNotOptimize(GPRenderAxis(c, p.axis(0), HWND(), nullptr, plot.as<GPPlotRecord>()));
  GPDestroyDrawContext(c);
  ReleaseDC(HWND(), screen);
}

void BM_RenderAxisBothSidesMemoryDC(benchmark::State& state) {
  HDC screen = GetDC(HWND());
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 400, 300);
  ReleaseDC(HWND(), screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RenderAxis(state, dc);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}
BENCHMARK(BM_RenderAxisBothSidesMemoryDC)->Unit(benchmark::kMicrosecond);

void BM_RenderAxisBothSidesMemoryMetafile(benchmark::State& state) {
  HDC dc = CreateMetaFile(nullptr);
  RenderAxis(state, dc);
  DeleteMetaFile(CloseMetaFile(dc));
}
BENCHMARK(BM_RenderAxisBothSidesMemoryMetafile)->Unit(benchmark::kMicrosecond);

}  // namespace
