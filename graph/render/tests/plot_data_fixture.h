// The plot data stages drawn on a 128 x 128 memory DC at one pixel per page
// unit: the plot fixture's page, worksheet, graph, axes and tuples, with the
// graph and both axes over 10..110 and larger y values upward in the bitmap.
#ifndef LORVA_PLOT_DATA_FIXTURE_H
#define LORVA_PLOT_DATA_FIXTURE_H

#include <gp_axis.h>
#include <gp_graph.h>
#include <gp_line.h>
#include <gp_render.h>
#include <gp_solid.h>
#include <gp_symbol.h>
#include <gp_tuple.h>

#include "plot_fixture.h"

#include <cstring>
#include <functional>

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Fixed looks for a plot's parts (no cycling): a solid line of the width,
// a marker of the shape (1 none) with a solid fill, a plain filled Solid.
inline void StyleLine(HGLOBAL hLine, COLORREF colour, WORD width = 0, WORD style = 2) {
  GPObjectLock rec(hLine);
  auto* l = rec.as<GPLineRecord>();
  l->lineStyle = style;
  l->lineWidth = width;
  l->styleMode = l->colourMode = 2;
  l->header.crColor = colour;
}
inline void StyleSymbol(HGLOBAL hSymbol, WORD shape, WORD halfSize, COLORREF fill, COLORREF edge) {
  GPObjectLock rec(hSymbol);
  auto* s = rec.as<GPSymbolRecord>();
  s->shape = shape;
  s->shapeMode = shape == 1 ? 1 : 2;
  s->sizeMode = s->fillMode = s->edgeMode = 2;
  s->halfSize = halfSize;
  s->header.crColor = fill;
  s->edgeColour = edge;
  s->edgeWidth = 0;
  s->symbolFlags |= GPSYMBOL_SOLIDFILL;
}
inline void StyleSolid(HGLOBAL hSolid, COLORREF fill, COLORREF frame, short frameWidth = 1) {
  GPObjectLock rec(hSolid);
  auto* s = rec.as<GPSolidRecord>();
  s->pattern = 1;  // plain: the fill colour (hatches take the frame's)
  s->patternMode = s->fillMode = s->frameMode = 2;
  s->header.crColor = fill;
  s->frameColour = frame;
  s->frameWidth = frameWidth;
}

class PlotDataTest : public PlotFixture {
 protected:
  static constexpr int kSide = 128;
  static constexpr RECT16 kExtent{10, 10, 110, 110};

  void SetUp() override {
    PlotFixture::SetUp();
    HDC screen = GetDC(HWND());
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, kSide, kSide);
    ReleaseDC(HWND(), screen);
    old = SelectObject(dc, bitmap);
    Clear();
    objectsBefore = w16::testing::LiveGdiObjectCount();
  }
  void TearDown() override {
    EXPECT_EQ(w16::testing::LiveGdiObjectCount(), objectsBefore) << "GDI objects left by the stage";
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    PlotFixture::TearDown();
  }

  // A graph of the plot type over kExtent with linear axes 0..100 (or the
  // specs given) and the plot's first tuple over columns 0 and 1.
  void MakePlot(WORD plotType = 1, PlotAxisSpec x = {}, PlotAxisSpec y = {}) {
    graph = Graph2D(kExtent, plotType);
    ASSERT_TRUE(graph);
    plot = FirstPlot(graph);
    ASSERT_TRUE(plot);
    SetAxis(graph, AxisOf(plot, 0), x);
    SetAxis(graph, AxisOf(plot, 1), y);
  }
  GPPlotRecord PlotRecord() const {
    GPPlotRecord out;
    GPObjectLock rec(plot);
    std::memcpy(static_cast<void*>(&out), rec.get(), sizeof out);
    return out;
  }
  HGLOBAL Symbol() const { return GPHandle(PlotRecord().symbol); }
  HGLOBAL MainLine() const { return GPHandle(PlotRecord().mainLine); }
  HGLOBAL SolidOf() const { return GPHandle(PlotRecord().solid); }
  void Flags(DWORD flags) { Set(plot, 0x303, flags); }

  // Runs a stage with the page, graph and plot locked; a stage of the
  // context, the page, the graph and the plot.
  using Stage = std::function<short(GPDrawContext FAR*, LPGPPAGE, GPGraphRecord FAR*, GPPlotRecord FAR*)>;
  // The hook runs once the context is made (to arm memory faults).
  short Run(const Stage& stage, short renderMode = 1, const std::function<void()>& armed = nullptr) {
    GPDrawContext FAR* context = GPCreateDrawContextForDC(dc);
    EXPECT_TRUE(context);
    if (!context) return -1;
    context->renderMode = renderMode;
    short result;
    {
      if (armed) armed();
      GPObjectLock p(Page()), g(graph), q(plot);
      result = stage(context, p.as<GPPageRecord>(), g.as<GPGraphRecord>(), q.as<GPPlotRecord>());
    }
    EXPECT_FALSE(context->pen || context->brush || context->font) << "a pen, brush or font left chosen";
    GPDestroyDrawContext(context);
    for (HGLOBAL h : {Page(), graph, plot})
      EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u) << "left locked";
    return result;
  }
  short LineStage(short renderMode = 1, const std::function<void()>& armed = nullptr) {
    return Run([](GPDrawContext FAR* c, LPGPPAGE p, GPGraphRecord FAR* g, GPPlotRecord FAR* q) {
      return GPRenderLineScatterPlot(c, HWND(), p, g, q);
    }, renderMode, armed);
  }
  DWORD Status() const {
    GPObjectLock rec(Page());
    return rec.as<GPPageRecord>()->dwStatus;
  }
  void ClearStatus() {
    GPObjectLock rec(Page());
    rec.as<GPPageRecord>()->dwStatus = 0;
  }

  // Where a value lands on the plot's axis d.
  short Device(int d, long double v) const {
    GPObjectLock rec(AxisOf(plot, d));
    QZREAL r = QZRealFromLongDouble(v);
    short c = 0;
    GPMapValueToAxis(rec.as<GPAxisRecord>(), &r, &c, 1);
    return c;
  }

  void Clear() {
    RECT all{0, 0, kSide, kSide};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  }
  COLORREF Pixel(int x, int y) const { return GetPixel(dc, x, y); }
  bool Inked(int x, int y) const { return Pixel(x, y) != 0xFFFFFF; }
  int InkedIn(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += Inked(x, y);
    return n;
  }
  int InkedAll() const { return InkedIn(0, 0, kSide - 1, kSide - 1); }

  HDC dc{};
  HBITMAP bitmap{};
  HGDIOBJ old{};
  std::size_t objectsBefore = 0;
  HGLOBAL graph{}, plot{};
};

#endif  // LORVA_PLOT_DATA_FIXTURE_H
