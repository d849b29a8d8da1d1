// Decodes the input into a 3D view (angles, perspective), three 3D axes
// (scale types, ranges among them NaN, infinities and reversed ones,
// breaks), side and grid flags, a scatter tuple and a mesh tuple of up to
// 40 x 40 cells of any kind, plot flags and page flags, and a render mode;
// draws the box's stages, the scatter and the mesh into a 256 x 256 memory
// DC, then cuts polygons of arbitrary coordinates and range codes to the
// box. Nothing may trap or hang; locks, GDI objects and blocks must all be
// given back, the context's guards must hold, and a polygon whose codes
// agree with its coordinates must stay within the box.
#include <gp_model.h>
#include <gp_render.h>
#include <qz_real.h>
#include <w16/testing/gdi_objects.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "test_types.h"
#include "../../../model/src/testing_seams.h"
#include "../../src/render3d.h"
#include "../../tests/triplet_tuple.h"

namespace {

constexpr int kSize = 256;

long double Real(FuzzInput& in) {
  constexpr long double kInf = std::numeric_limits<long double>::infinity();
  static const long double kPicked[] = {0,     1,      -1,    10,     100,   -100, 0.5L, 1e300L,
                                        -1e300L, 1e-300L, std::numeric_limits<long double>::quiet_NaN(),
                                        kInf,  -kInf,  3.3L,  1.6L,   -0.7L};
  const unsigned char pick = in.byte();
  if (pick < 0xF0) return kPicked[pick % (sizeof kPicked / sizeof kPicked[0])];
  unsigned char bytes[sizeof(long double)] = {};
  for (int i = 0; i < 10; ++i) bytes[i] = in.byte();
  long double v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

// A worksheet-like cell: a number, missing, blank, text or any ten bytes.
DWCell Cell(FuzzInput& in) {
  DWCell c;
  switch (in.byte() % 6) {
    case 0: DWBUILDMISSING(&c); break;
    case 1: DWBUILDBLANK(&c); break;
    case 2: DWBUILDTEXT(&c, "x"); break;
    case 3:
      for (int i = 0; i < 10; ++i) c.value[i] = in.byte();
      c.tag = in.byte();
      break;
    default: {
      QZREAL v = QZRealFromLongDouble(Real(in));
      DWBUILDNUMERIC(&c, &v);
      break;
    }
  }
  return c;
}

HGLOBAL Block(std::size_t size) { return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size); }

HGLOBAL Axis(FuzzInput& in) {
  HGLOBAL h = Block(sizeof(GPAxisRecord));
  FuzzCheck(h != HGLOBAL());
  auto* a = static_cast<GPAxisRecord*>(GlobalLock(h));
  a->header.type = GPOT_AXIS;
  a->header.hEgo = GPWord(h);
  a->flags = GPAF_3D | (DWORD(in.byte()) & 0xF0);
  a->scaleType = WORD(in.byte() % 6 + 1);
  if (in.byte() & 1) {
    a->breakOn = 1;
    a->breakFrom = QZRealFromLongDouble(Real(in));
    a->breakTo = QZRealFromLongDouble(Real(in));
    a->breakGap = WORD(in.byte() * 8);
    a->breakPosition = WORD(in.word() % 1001);
  }
  for (GPAxisSide& s : a->sides) s.sideFlags = in.dword();
  a->majorTicks.tickLength = WORD(in.byte() * 10);
  a->minorTicks.tickLength = WORD(in.byte() * 4);
  a->majorInterval = QZRealFromLongDouble(Real(in));
  QZREAL min = QZRealFromLongDouble(Real(in)), max = QZRealFromLongDouble(Real(in));
  GPAxisSetupSegments(a, &min, &max);
  GlobalUnlock(h);
  return h;
}

// Triplets of any cells, mostly on a regular grid so that meshes draw.
HGLOBAL Tuple(FuzzInput& in, DWORD count) {
  const bool grid = in.byte() & 1;
  const DWORD side = DWORD(std::sqrt(double(count ? count : 1)));
  std::vector<std::array<DWCell, 3>> points(count);
  for (DWORD k = 0; k < count; ++k)
    for (int d = 0; d < 3; ++d)
      points[k][d] = grid && d < 2 ? NumberCell(d == 0 ? k / side : k % side) : Cell(in);
  HGLOBAL h = TripletTuple(points);
  FuzzCheck(h != HGLOBAL());
  return h;
}

void FreeTuple(HGLOBAL h) {
  FuzzCheck((GlobalFlags(h) & GMEM_LOCKCOUNT) == 0);
  FreeTripletTuple(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart(data, size);
  lorva::testing::ResetLibraryState();
  GPSetUnfinishedWarning(FALSE);
  FuzzInput in(data, size);
  for (int stock : {WHITE_BRUSH, GRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, BLACK_PEN, WHITE_PEN, NULL_PEN})
    GetStockObject(stock);
  const std::size_t objects = w16::testing::LiveGdiObjectCount();

  HDC screen = GetDC(HWND());
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kSize, kSize);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  GPDrawContext FAR* c = GPCreateDrawContextForDC(dc);
  FuzzCheck(c != nullptr);
  const int globals = LiveGlobalBlocks(0x4000);

  RECT16 target{8, 248, 248, 8};
  const long double azimuth = Real(in), elevation = Real(in), perspective = Real(in);
  GPSet3DView(c, azimuth, elevation, perspective, &target);
  c->renderMode = short(in.byte() % 4);

  HGLOBAL axes[3];
  for (HGLOBAL& a : axes) a = Axis(in);
  HGLOBAL hPlot = Block(sizeof(GPPlotRecord));
  FuzzCheck(hPlot != HGLOBAL());
  auto* plot = static_cast<GPPlotRecord*>(GlobalLock(hPlot));
  plot->header.type = GPOT_PLOT;
  plot->header.hEgo = GPWord(hPlot);
  plot->plotFlags = in.dword();
  plot->worksheet = 1;
  plot->plotShown = 1;
  for (int d = 0; d < 3; ++d) plot->axes[d] = (in.byte() & 0x1F) ? GPWord(axes[d]) : 0;

  GPGraphRecord graph;
  std::memset(static_cast<void*>(&graph), 0, sizeof graph);
  graph.header.type = GPOT_GRAPH;
  graph.graphType = 2;
  graph.currentPlot = GPWord(hPlot);
  graph.state3D = WORD(in.byte() & 0xC);
  graph.planeFlagsA = in.byte();
  graph.planeFlagsB = in.byte();
  graph.plane1 = LOGBRUSH{BS_SOLID, in.byte() & 1 ? 0xFF000000 : RGB(0, 128, 0), 0};
  graph.plane2 = LOGBRUSH{BS_SOLID, RGB(128, 0, 0), 0};
  graph.plane3 = LOGBRUSH{BS_HATCHED, RGB(0, 0, 128), int(in.byte() % 6)};
  GPPageRecord page;
  std::memset(static_cast<void*>(&page), 0, sizeof page);
  page.dwPageFlags = in.dword() & (0x2000 | 0x10000);
  GPRenderRequest request{c, HWND(), &page, 0};

  // The frame around the current plot; the plot list is empty, so the
  // plot kinds are drawn on their own below.
  GPRender3DGraph(c, &graph, &request, page.dwPageFlags);
  FuzzCheck(graph.renderPlot == nullptr);
  for (const GPClipRecord& clip : plot->clips) FuzzCheck(clip.lockedAxis == nullptr);

  // Scatter and mesh with the plot's axes locked as the graph does.
  GPLockPlotAxes(plot);
  const DWORD scatterCount = in.byte() % 64;
  HGLOBAL scatter = Tuple(in, scatterCount);
  const DWORD side = in.byte() % 41;
  HGLOBAL mesh = Tuple(in, side * side);
  HGLOBAL hGraph = Block(sizeof(GPGraphRecord));
  auto* owner = static_cast<GPGraphRecord*>(GlobalLock(hGraph));
  owner->header.type = GPOT_GRAPH;
  owner->graphType = 2;
  GlobalUnlock(hGraph);
  plot->header.hOwner = GPWord(hGraph);
  if (lorva::render3d::HasThreeAxes(plot)) {
    GPSymbolRecord symbol;
    std::memset(static_cast<void*>(&symbol), 0, sizeof symbol);
    symbol.header.type = GPOT_SYMBOL;
    symbol.effectiveShape = WORD(in.byte() % 8);
    symbol.effectiveSize = WORD(in.byte());
    GPScatterWalk walk{&page};
    plot->plotType = 5;
    auto* t = static_cast<GPTupleRecord*>(GlobalLock(scatter));
    if (GPPrepareMappedTuple(plot, t, &page) == 0)
      GPRenderScatter3DTuple(c, &walk, plot, scatter, in.byte() & 1, &symbol);
    GlobalUnlock(scatter);
    plot->plotType = 6;
    plot->currentTuple = GPWord(mesh);
    GPRender3DMesh(c, &request, plot);
    plot->currentTuple = 0;

    // Polygons of any coordinates and codes; when the codes agree, the
    // result lies in the box.
    const GPAxisRecord* box[3];
    for (int d = 0; d < 3; ++d) box[d] = lorva::render3d::LockedAxis(plot, d);
    for (int round = 0; round < 8 && in.more(); ++round) {
      const WORD n = WORD(in.byte() % 9);
      const bool agree = in.byte() & 1;
      std::vector<DWCell> cells[3];
      for (WORD i = 0; i < n; ++i) {
        for (int d = 0; d < 3; ++d) {
          int32_t v = int32_t(in.dword());
          if (in.byte() & 1) v = int16_t(v);
          int32_t code = int32_t(int8_t(in.byte())) % 4;
          if (agree) {
            const int32_t lo = std::min(lorva::render3d::DeviceStart(box[d]),
                                        lorva::render3d::DeviceEnd(box[d]));
            const int32_t hi = std::max(lorva::render3d::DeviceStart(box[d]),
                                        lorva::render3d::DeviceEnd(box[d]));
            code = v < lo ? -3 : v > hi ? -2 : 1;
          }
          cells[d].push_back(lorva::render3d::MappedCell(v, code));
        }
      }
      GPPoint3D out[16];
      const WORD got = lorva::render3d::ClipToBox(plot, cells[0].data(), cells[1].data(),
                                                  cells[2].data(), n, out);
      FuzzCheck(got <= 2 * n);
      if (agree && box[0]->work.segments[0].deviceStart == -5000) {
        for (WORD i = 0; i < got; ++i) {
          const short v[3] = {out[i].a, out[i].b, out[i].c};
          for (int d = 0; d < 3; ++d) {
            const short lo = std::min(lorva::render3d::DeviceStart(box[d]),
                                      lorva::render3d::DeviceEnd(box[d]));
            const short hi = std::max(lorva::render3d::DeviceStart(box[d]),
                                      lorva::render3d::DeviceEnd(box[d]));
            FuzzCheck(v[d] >= lo && v[d] <= hi);
          }
        }
      }
      GP3DClipPolygon(c, plot, cells[0].data(), cells[1].data(), cells[2].data(), n);
    }
  }
  GPUnlockPlotAxes(plot);
  GlobalUnlock(hPlot);
  FreeTuple(scatter);
  FreeTuple(mesh);
  GlobalFree(hGraph);
  FuzzCheck((GlobalFlags(hPlot) & GMEM_LOCKCOUNT) == 0);
  GlobalFree(hPlot);
  for (HGLOBAL a : axes) {
    FuzzCheck((GlobalFlags(a) & GMEM_LOCKCOUNT) == 0);
    GlobalFree(a);
  }
  FuzzCheck(c->headGuard == GP_CONTEXT_HEADGUARD && c->tailGuard == GP_CONTEXT_TAILGUARD);
  FuzzCheck(c->pen == HPEN() && c->brush == HBRUSH());
  FuzzCheck(LiveGlobalBlocks(0x4000) == globals);
  GPDestroyDrawContext(c);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(HWND(), screen);
  FuzzCheck(w16::testing::LiveGdiObjectCount() == objects);
  return 0;
}
