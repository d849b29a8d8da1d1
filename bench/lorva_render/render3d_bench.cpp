// 3D graphs: a 100 x 100 mesh (a tenth of its cells cut at the top face)
// and a 10,000-point scatter with circles and drop lines, each drawn into a
// memory metafile with the screen as information DC and played into a
// 1024 x 768 bitmap; the box alone with walls, grids, edges and ticks; and
// one cell cut to the box, inside and across the top face.
#include <gp_render.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "../../graph/render/src/render3d.h"
#include "../../graph/render/tests/segment_axis.h"
#include "../../graph/render/tests/triplet_tuple.h"

namespace {

// Three axis blocks over -100 .. 100 on -5000 .. 5000, a plot holding them
// locked, a 3D graph owning it, and a view.
class Scene {
 public:
  Scene() {
    line_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GPLineRecord));
    auto* l = static_cast<GPLineRecord*>(GlobalLock(line_));
    l->header.type = GPOT_LINE;
    l->lineStyle = l->effectiveStyle = 2;
    GlobalUnlock(line_);
    for (HGLOBAL& h : axes_) {
      h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GPAxisRecord));
      auto* a = static_cast<GPAxisRecord*>(GlobalLock(h));
      *a = SegmentAxis(1, -100, 100, -5000, 5000);
      a->header.type = GPOT_AXIS;
      a->header.hEgo = GPWord(h);
      a->flags = 0x10 | 0x40;
      a->majorInterval = QZRealFromLongDouble(20);
      a->sides[0].sideFlags = GPSF_SHOWN | 0x8 | 0x10 | 0x400 | 0x100;
      a->axisLine = a->majorTicks.tickLine = a->majorTicks.gridLine = a->majorTicks.gridLine2 =
          GPWord(line_);
      a->majorTicks.tickLength = 100;
      GlobalUnlock(h);
    }
    hGraph_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GPGraphRecord));
    auto* g = static_cast<GPGraphRecord*>(GlobalLock(hGraph_));
    g->header.type = GPOT_GRAPH;
    g->graphType = 2;
    GlobalUnlock(hGraph_);
    hPlot_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GPPlotRecord));
    plot_ = static_cast<GPPlotRecord*>(GlobalLock(hPlot_));
    plot_->header.type = GPOT_PLOT;
    plot_->header.hEgo = GPWord(hPlot_);
    plot_->header.hOwner = GPWord(hGraph_);
    plot_->worksheet = 1;
    for (int d = 0; d < 3; ++d) plot_->axes[d] = GPWord(axes_[d]);
    std::memset(static_cast<void*>(&graph_), 0, sizeof graph_);
    graph_.header.type = GPOT_GRAPH;
    graph_.graphType = 2;
    graph_.currentPlot = GPWord(hPlot_);
    graph_.frameLine1 = GPWord(line_);
    graph_.planeFlagsA = 1;
    graph_.planeFlagsB = 3;
    graph_.plane1 = LOGBRUSH{BS_SOLID, RGB(192, 192, 192), 0};
    graph_.plane2 = LOGBRUSH{BS_SOLID, RGB(128, 128, 128), 0};
    graph_.plane3 = LOGBRUSH{BS_SOLID, RGB(255, 255, 255), 0};
    std::memset(static_cast<void*>(&page_), 0, sizeof page_);
  }
  ~Scene() {
    GPUnlockPlotAxes(plot_);
    GlobalUnlock(hPlot_);
    GlobalFree(hPlot_);
    GlobalFree(hGraph_);
    for (HGLOBAL h : axes_) GlobalFree(h);
    GlobalFree(line_);
  }
  GPPlotRecord* plot() { return plot_; }
  GPGraphRecord* graph() { return &graph_; }
  GPPageRecord* page() { return &page_; }

 private:
  HGLOBAL axes_[3]{}, hGraph_{}, hPlot_{}, line_{};
  GPPlotRecord* plot_{};
  GPGraphRecord graph_;
  GPPageRecord page_;
};

// One drawing into a memory metafile with the screen as information DC.
template <class Draw>
HMETAFILE Record(Draw draw) {
  HDC screen = GetDC(HWND());
  HDC meta = CreateMetaFile(nullptr);
  GPDrawContext* c = GPCreateDrawContext(meta, screen);
  c->renderMode = 1;
  RECT16 target{-3000, 2200, 3000, -2200};
  GPSet3DView(c, 0.7L, 0.5L, 30, &target);
  draw(c);
  GPDestroyDrawContext(c);
  ReleaseDC(HWND(), screen);
  return CloseMetaFile(meta);
}

void Play(benchmark::State& state, HMETAFILE mf) {
  HDC screen = GetDC(HWND());
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 1024, 768);
  ReleaseDC(HWND(), screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 6400, -4800, nullptr);
  SetViewportExtEx(dc, 1024, 768, nullptr);
  SetViewportOrgEx(dc, 512, 384, nullptr);
  for (auto _ : state) PlayMetaFile(dc, mf);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// The metafile's size as a counter; the bits take the handle with them.
void SizeAndFree(benchmark::State& state, HMETAFILE mf) {
  HGLOBAL bits = GetMetaFileBits(mf);
  state.counters["metafile_bytes"] = double(GlobalSize(bits));
  GlobalFree(bits);
}

HGLOBAL Mesh() {
  // Z rises to 130 in one corner band: about a tenth of the cells cross the
  // top face.
  std::vector<std::array<DWCell, 3>> points;
  for (int c = 0; c < 100; ++c)
    for (int r = 0; r < 100; ++r) {
      long double x = -99 + 2 * c, y = -99 + 2 * r;
      long double z = 40 * std::sin(x / 20) * std::cos(y / 25) + (c + r > 170 ? 90 : 0);
      points.push_back({NumberCell(x), NumberCell(y), NumberCell(z)});
    }
  return TripletTuple(points);
}

// The mesh of a scene, recorded into a metafile.
struct MeshScene {
  MeshScene() {
    GPLockPlotAxes(scene.plot());
    scene.plot()->plotType = 6;
    scene.plot()->currentTuple = GPWord(mesh);
  }
  ~MeshScene() { FreeTripletTuple(mesh); }
  HMETAFILE Draw() {
    return Record([&](GPDrawContext* c) {
      GPRenderRequest request{c, HWND(), scene.page(), 0};
      GPRender3DMesh(c, &request, scene.plot());
    });
  }
  Scene scene;
  HGLOBAL mesh = Mesh();
};

void BM_Mesh100x100Render(benchmark::State& state) {
  MeshScene m;
  HMETAFILE last{};
  for (auto _ : state) {
    if (last) DeleteMetaFile(last);
    last = m.Draw();
  }
  SizeAndFree(state, last);
}
BENCHMARK(BM_Mesh100x100Render)->Unit(benchmark::kMillisecond);

void BM_Mesh100x100Playback(benchmark::State& state) {
  MeshScene m;
  HMETAFILE mf = m.Draw();
  Play(state, mf);
  DeleteMetaFile(mf);
}
BENCHMARK(BM_Mesh100x100Playback)->Unit(benchmark::kMillisecond);

void BM_Scatter10000Render(benchmark::State& state) {
  Scene s;
  GPLockPlotAxes(s.plot());
  s.plot()->plotType = 5;
  s.plot()->plotFlags = 0x2000 | 0x4000 | 0x8000;
  HGLOBAL lines[3];
  for (int i = 0; i < 3; ++i) {
    lines[i] = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GPLineRecord));
    auto* l = static_cast<GPLineRecord*>(GlobalLock(lines[i]));
    l->header.type = GPOT_LINE;
    l->lineStyle = l->effectiveStyle = 2;
    GlobalUnlock(lines[i]);
    s.plot()->extraLines[i] = GPWord(lines[i]);
  }
  std::vector<std::array<DWCell, 3>> points;
  for (int k = 0; k < 10000; ++k)
    points.push_back({NumberCell(99 * std::sin(k * 0.37L)), NumberCell(99 * std::cos(k * 0.91L)),
                      NumberCell(99 * std::sin(k * 0.13L))});
  HGLOBAL tuple = TripletTuple(points);
  {
    GPObjectLock t(tuple);
    GPPrepareMappedTuple(s.plot(), t.as<GPTupleRecord>(), s.page());
  }
  GPSymbolRecord symbol;
  std::memset(static_cast<void*>(&symbol), 0, sizeof symbol);
  symbol.header.type = GPOT_SYMBOL;
  symbol.effectiveShape = 2;
  symbol.effectiveSize = 40;
  symbol.pen = symbol.thinPen = HPEN(GetStockObject(BLACK_PEN));
  symbol.brush = HBRUSH(GetStockObject(NULL_BRUSH));
  GPScatterWalk walk{s.page()};
  HMETAFILE last{};
  for (auto _ : state) {
    if (last) DeleteMetaFile(last);
    last = Record([&](GPDrawContext* c) {
      GPRenderScatter3DTuple(c, &walk, s.plot(), tuple, TRUE, &symbol);
    });
  }
  SizeAndFree(state, last);
  FreeTripletTuple(tuple);
  for (HGLOBAL h : lines) GlobalFree(h);
}
BENCHMARK(BM_Scatter10000Render)->Unit(benchmark::kMillisecond);

void BM_Frame3DRender(benchmark::State& state) {
  Scene s;
  GPRenderRequest request{nullptr, HWND(), s.page(), 0};
  HMETAFILE last{};
  for (auto _ : state) {
    if (last) DeleteMetaFile(last);
    last = Record([&](GPDrawContext* c) {
      request.context = c;
      GPRender3DGraph(c, s.graph(), &request, 0);
    });
  }
  SizeAndFree(state, last);
}
BENCHMARK(BM_Frame3DRender)->Unit(benchmark::kMillisecond);

void ClipCell(benchmark::State& state, bool cut) {
  Scene s;
  GPLockPlotAxes(s.plot());
  using lorva::render3d::MappedCell;
  const DWCell x[4] = {MappedCell(-100, 1), MappedCell(100, 1), MappedCell(100, 1), MappedCell(-100, 1)};
  const DWCell y[4] = {MappedCell(-100, 1), MappedCell(-100, 1), MappedCell(100, 1), MappedCell(100, 1)};
  const DWCell z[4] = {MappedCell(4900, 1), MappedCell(4900, 1),
                       cut ? MappedCell(5300, -2) : MappedCell(4950, 1), MappedCell(4900, 1)};
  GPPoint3D out[16];
  for (auto _ : state)
    benchmark::DoNotOptimize(lorva::render3d::ClipToBox(s.plot(), x, y, z, 4, out));
}
void BM_ClipInsideCell(benchmark::State& state) { ClipCell(state, false); }
void BM_ClipCutCell(benchmark::State& state) { ClipCell(state, true); }
BENCHMARK(BM_ClipInsideCell);
BENCHMARK(BM_ClipCutCell);

}  // namespace
