// 3D graphs: a 100 x 100 mesh (a tenth of its cells cut at the top face)
// and a 10,000-point scatter with circles and drop lines, each drawn into a
// memory metafile with the screen as information DC and played into a
// 1024 x 768 bitmap; the box alone with walls, grids, edges and ticks; and
// one cell cut to the box, inside and across the top face; the frame of a
// 3D graph made on a page, with walls in three colours, grids, tick labels
// and titles, recorded and played the same way. Then a whole
// page as a user builds it (a 2D graph with a 10,000-point line/scatter plot
// and its fit, the mesh, a 12-wedge pie) recorded and played the same way,
// beside each of its graphs drawn alone.
#include <gp_graph.h>
#include <gp_model.h>
#include <gp_render.h>
#include <qz_real.h>
#include <tabrin.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "../../graph/model/src/list_keys.h"
#include "../../graph/model/src/testing_seams.h"
#include "../../graph/render/src/render3d.h"
#include "../../graph/render/src/testing_seams.h"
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


// --- The milestone page ------------------------------------------------------

const HINSTANCE kClient = HINSTANCE(WORD(0x58));

GPVALUE Set(HGLOBAL h, WORD id, GPVALUE v) { return GPSETOBJECTATTRIBUTEDIRECT(h, id, v); }
GPVALUE SetReal(HGLOBAL h, WORD id, long double v) {
  QZREAL r = QZRealFromLongDouble(v);
  return Set(h, id, reinterpret_cast<GPVALUE>(&r));
}

// A page over a worksheet of its own, its graphs made by the page as a user
// makes them.
class UserPage {
 public:
  UserPage(const UserPage&) = delete;
  UserPage& operator=(const UserPage&) = delete;
  ~UserPage() {
    GPDELETEOBJECTDIRECT(page_);
    DWCLOSEWORKSHEET(hdw_, 0);
    if (started_) SHUTDOWNDATAWS(HINSTANCE());
    while (lorva::testing::PageLibraryUses()) SHUTDOWNPAGE(kClient);
    lorva::testing::ResetPageLibrary();
    lorva::testing::ResetLibraryState();
  }
  HGLOBAL page() const { return page_; }
  HGLOBAL graph(int i) const { return graphs_[i]; }

 protected:
  UserPage() {
    GPLoadPageLibrary(GetModuleHandle("LORVA"));
    started_ = INITDATAWS(HINSTANCE());
    INITPAGE(kClient);
    GPSetUnfinishedWarning(FALSE);
    hdw_ = DWOPENWORKSHEET(nullptr, 0, DWOPENFLAGS(DWF_EXCLUSIVE | DWF_MUSTBENEW, 0));
  }
  // The page, once its worksheet holds the data.
  void Open(const char* name) {
    page_ = GPCREATEPAGE(HWND(), name);
    // No handles, frame or shadow: the graphs and what they hold.
    GPSETPAGEATTRIBUTEDIRECT(page_, SPA_FLAGS, 0x800 | 0x40 | 1);
    GPSETPAGEATTRIBUTEDIRECT(page_, SPA_WORKSHEET, GPVALUE(hdw_));
  }
  void Put(WORD column, WORD row, long double v) {
    DWCell cell;
    QZREAL r = QZRealFromLongDouble(v);
    DWBUILDNUMERIC(&cell, &r);
    DWPUTN(hdw_, &cell, column, row, 1);
  }
  HGLOBAL NewGraph(DWORD kind, RECT16 extent) {
    GPSETPAGEATTRIBUTEDIRECT(page_, SPA_NEWGRAPH, GPVALUE(kind));
    HGLOBAL graph{};
    {
      GPObjectLock rec(page_);
      std::vector<WORD> children = GPListKeys(rec.as<GPPageRecord>()->hChildren);
      if (!children.empty()) graph = GPHandle(children.back());
    }
    Set(graph, SOA_EXTENT, reinterpret_cast<GPVALUE>(&extent));
    // The new graph and its plots read the page's worksheet.
    GPSETPAGEATTRIBUTEDIRECT(page_, SPA_WORKSHEET, 0);
    return graph;
  }
  static HGLOBAL FirstPlot(HGLOBAL graph) {
    GPObjectLock rec(graph);
    std::vector<WORD> plots = GPListKeys(rec.as<GPGraphRecord>()->plots);
    return plots.empty() ? HGLOBAL() : GPHandle(plots.front());
  }
  static HGLOBAL AxisOf(HGLOBAL plot, int d) {
    GPObjectLock rec(plot);
    return GPHandle(rec.as<GPPlotRecord>()->axes[d]);
  }
  // A fixed linear range over the graph's extent.
  static void Range(HGLOBAL graph, HGLOBAL plot, int d, long double lo, long double hi) {
    HGLOBAL axis = AxisOf(plot, d);
    Set(axis, 0x403, 0x0A);
    Set(axis, 0x401, 1);
    SetReal(axis, 0x406, lo);
    SetReal(axis, 0x407, hi);
    RECT16 extent{};
    GPGETOBJECTATTRIBUTEDIRECT(graph, SOA_EXTENT, &extent);
    GPObjectLock rec(axis);
    auto* a = rec.as<GPAxisRecord>();
    a->header.rcExtent = extent;
    GPAxisSetupSegments(a, &a->minimum, &a->maximum);
  }
  // The plot's tuple reads the columns (-1: none) and is validated.
  void Bind(HGLOBAL plot, std::array<short, 3> columns) {
    for (WORD d = 0; d < 3; ++d) {
      if (columns[d] < 0) continue;
      Set(plot, 0x308, d + 1);
      Set(plot, 0x30A, GPVALUE(columns[d]));
    }
    Set(plot, 0x308, 1);
    HGLOBAL tuple = GPHandle(WORD(GPGETOBJECTATTRIBUTEDIRECT(plot, 0x341, nullptr)));
    Set(tuple, 0x3A7, GPVALUE(hdw_));
    GPObjectLock rec(tuple);
    rec->wFlags |= GPF_NEEDSVALIDATION;
    GPValidateTuple(rec.get());
  }

  HGLOBAL graphs_[3]{};

 private:
  bool started_ = false;
  HDW hdw_{};
  HGLOBAL page_{};
};

// Columns 0..2 the mesh's triplets (X slowest), 3 and 4 the line's points,
// 5 the pie's values.
class MilestonePage : public UserPage {
 public:
  MilestonePage() {
    for (WORD c = 0; c < 100; ++c)
      for (WORD r = 0; r < 100; ++r) {
        const long double x = -99 + 2 * c, y = -99 + 2 * r;
        const WORD row = WORD(c * 100 + r);
        Put(0, row, x);
        Put(1, row, y);
        // As the mesh above: about a tenth of the cells cross the top face.
        Put(2, row, 40 * std::sin(x / 20) * std::cos(y / 25) + (c + r > 170 ? 90 : 0));
      }
    for (WORD i = 0; i < 10000; ++i) {
      const long double x = i / 100.0L;
      Put(3, i, x);
      Put(4, i, 50 + 0.3L * x + 30 * std::sin(x / 4));
    }
    for (WORD i = 0; i < 12; ++i) Put(5, i, 1 + i % 5);
    Open("Milestone");

    graphs_[0] = NewGraph(MAKELONG(1, 1), RECT16{-3000, 2000, -300, -2000});
    HGLOBAL line = FirstPlot(graphs_[0]);
    Range(graphs_[0], line, 0, 0, 100);
    Range(graphs_[0], line, 1, 0, 100);
    Bind(line, {3, 4, -1});
    {
      GPObjectLock rec(line);
      auto* p = rec.as<GPPlotRecord>();
      p->fitFlags = 0x8;      // the plot's own fit curves
      p->plotFlags |= 0x10;   // a straight-line fit
      p->plotFlags |= 0x200;  // in front of the data
    }

    graphs_[1] = NewGraph(MAKELONG(2, 6), RECT16{300, 2200, 3000, 0});
    HGLOBAL mesh = FirstPlot(graphs_[1]);
    for (int d = 0; d < 3; ++d) Range(graphs_[1], mesh, d, -100, 100);
    Bind(mesh, {0, 1, 2});

    graphs_[2] = NewGraph(3, RECT16{900, -700, 2500, -2300});
    HGLOBAL wedges{};
    {
      GPObjectLock rec(graphs_[2]);
      wedges = GPHandle(rec.as<GPGraphRecord>()->currentPlot);
    }
    Bind(wedges, {5, -1, -1});
    {
      GPObjectLock rec(wedges);
      rec.as<GPPlotRecord>()->explodeMode = 2;
      rec.as<GPPlotRecord>()->explodedWedge = 1;
    }
  }
};

// One 3D scatter graph, room left around it for its texts, whose plot holds a single point in the
// box's middle, so that what it draws is its frame: the three walls, each in
// its own colour, major grid lines on both walls of every axis, the twelve
// edges, ticks, tick labels and a title on each axis, and the graph's title.
class FramePage : public UserPage {
 public:
  FramePage() {
    Put(0, 0, 50);
    Put(1, 0, 50);
    Put(2, 0, 50);
    Open("Frame");
    graphs_[0] = NewGraph(MAKELONG(2, 5), RECT16{-2000, 1400, 2000, -1400});
    HGLOBAL graph = graphs_[0];
    Set(graph, 0x204, 300);
    Set(graph, 0x205, 300);
    Set(graph, 0x206, 0);
    const COLORREF walls[3] = {RGB(192, 192, 192), RGB(0, 255, 255), RGB(255, 255, 0)};
    for (WORD w = 0; w < 3; ++w) {
      Set(graph, WORD(0x210 + 2 * w), walls[w]);
      Set(graph, WORD(0x230 + w), 1);  // the wall painted
    }
    HGLOBAL plot = FirstPlot(graph);
    for (int d = 0; d < 3; ++d) {
      Range(graph, plot, d, 0, 100);
      HGLOBAL axis = AxisOf(plot, d);
      SetReal(axis, 0x409, 20);
      GPObjectLock a(axis);
      auto* rec = a.as<GPAxisRecord>();
      // Ticks every 20, major grid lines on both walls, minor ones off.
      rec->flags = (rec->flags & ~DWORD(GPAF_AUTOINTERVAL | 0x20 | 0x80)) | 0x10 | 0x40;
      // Side 0 with its major ticks, their labels and the axis title.
      rec->sides[0].sideFlags |= GPSF_SHOWN | 0x10 | 0x40 | 0x10000;
    }
    Bind(plot, {0, 1, 2});
  }
};

// A drawing of the page, or of one graph as the page renderer hands it its
// part, into a memory metafile with the screen as information DC.
HMETAFILE RecordPage(const UserPage& m, int graph = -1) {
  HDC screen = GetDC(HWND());
  HDC meta = CreateMetaFile(nullptr);
  if (graph < 0) {
    GPRenderPageEx(m.page(), meta, screen, HWND());
  } else {
    GPDrawContext* c = GPCreateDrawContext(meta, screen);
    c->renderMode = 1;
    GPObjectLock page(m.page());
    GPRenderRequest request{c, HWND(), page.as<GPPageRecord>(), 0};
    GPSETOBJECTATTRIBUTEDIRECT(m.graph(graph), SOA_RENDER, reinterpret_cast<GPVALUE>(&request));
    GPDestroyDrawContext(c);
  }
  ReleaseDC(HWND(), screen);
  return CloseMetaFile(meta);
}

// The frame of a 3D graph as the page renderer hands the graph its part,
// with its labels and titles; the texts drawn in one drawing come along as
// a counter, so that a frame without them shows.
void BM_Frame3DGraphRender(benchmark::State& state) {
  FramePage f;
  DeleteMetaFile(RecordPage(f, 0));  // validation and the label layout, once
  lorva::testing::ClearRenderLog();
  DeleteMetaFile(RecordPage(f, 0));
  int texts = 0;
  for (const auto& call : lorva::testing::RenderLog()) texts += call.name == "GPRenderTextObject";
  state.counters["texts"] = texts;
  HMETAFILE last{};
  for (auto _ : state) {
    if (last) DeleteMetaFile(last);
    last = RecordPage(f, 0);
  }
  SizeAndFree(state, last);
}
BENCHMARK(BM_Frame3DGraphRender)->Unit(benchmark::kMillisecond);

void BM_Frame3DGraphPlayback(benchmark::State& state) {
  FramePage f;
  DeleteMetaFile(RecordPage(f, 0));
  HMETAFILE mf = RecordPage(f, 0);
  Play(state, mf);
  SizeAndFree(state, mf);
}
BENCHMARK(BM_Frame3DGraphPlayback)->Unit(benchmark::kMillisecond);

void BM_MilestonePageRender(benchmark::State& state) {
  MilestonePage m;
  DeleteMetaFile(RecordPage(m));  // validation and the mapped sets, once
  HMETAFILE last{};
  for (auto _ : state) {
    if (last) DeleteMetaFile(last);
    last = RecordPage(m);
  }
  SizeAndFree(state, last);
}
BENCHMARK(BM_MilestonePageRender)->Unit(benchmark::kMillisecond);

void BM_MilestonePagePlayback(benchmark::State& state) {
  MilestonePage m;
  DeleteMetaFile(RecordPage(m));
  HMETAFILE mf = RecordPage(m);
  Play(state, mf);
  SizeAndFree(state, mf);
}
BENCHMARK(BM_MilestonePagePlayback)->Unit(benchmark::kMillisecond);

// Each graph alone (0 the 2D graph, 1 the mesh, 2 the pie), and the three
// one after another: the page should cost no more than their sum.
void BM_MilestoneGraphAlone(benchmark::State& state) {
  MilestonePage m;
  const int graph = int(state.range(0));
  DeleteMetaFile(RecordPage(m, graph));
  HMETAFILE last{};
  for (auto _ : state) {
    if (last) DeleteMetaFile(last);
    last = RecordPage(m, graph);
  }
  SizeAndFree(state, last);
}
BENCHMARK(BM_MilestoneGraphAlone)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_MilestoneGraphAlonePlayback(benchmark::State& state) {
  MilestonePage m;
  const int graph = int(state.range(0));
  DeleteMetaFile(RecordPage(m, graph));
  HMETAFILE mf = RecordPage(m, graph);
  Play(state, mf);
  SizeAndFree(state, mf);
}
BENCHMARK(BM_MilestoneGraphAlonePlayback)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_MilestoneGraphsOneByOne(benchmark::State& state) {
  MilestonePage m;
  for (int g = 0; g < 3; ++g) DeleteMetaFile(RecordPage(m, g));
  for (auto _ : state)
    for (int g = 0; g < 3; ++g) DeleteMetaFile(RecordPage(m, g));
}
BENCHMARK(BM_MilestoneGraphsOneByOne)->Unit(benchmark::kMillisecond);

}  // namespace
