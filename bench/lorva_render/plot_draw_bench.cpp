// Plot drawing on a 1024 x 768 8-bit memory DC with the page mapping, each
// beside the same GDI calls made directly: clipped segments of a broken X/Y
// pair that cross the bounds (output off and drawn), 10,000 circle markers
// (also into a memory metafile), 10,000 bars cut at a break gap, error bars
// of 10,000 points from worksheet columns, a box plot of 50 tuples, and a
// page of 1,000 Lines with arrow and bullet ends.
#include <gp_model.h>
#include <gp_render.h>
#include <qz_real.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "../../graph/model/src/list_keys.h"
#include "../../graph/model/src/testing_seams.h"
#include "../../graph/render/src/testing_seams.h"

namespace {

// Times single drawing routines of the renderer and puts plain GDI loops of similar shapes beside
// most of them. MappedDC supplies the bitmap, the page mapping, the draw context and a worksheet.
// The plot benchmarks then take a plot from MakeGraph and, where they need data, fill columns and
// tie them to it with BindTuple. Records, axes and drawing objects are locked or made before the
// timed loop and released after it, so the loop contains mainly the drawing. Whatever a benchmark
// locks or selects must be given back before its MappedDC is destroyed.
const HINSTANCE kClient = HINSTANCE(WORD(0x58));

// The page's sheet fills the bitmap at fit; the plot area is the middle.
// The page library's session runs, over a private worksheet the page reads.
class MappedDC {
 public:
  MappedDC() {
    GPLoadPageLibrary(GetModuleHandle("LORVA"));
    INITDATAWS(HINSTANCE());
    INITPAGE(kClient);
    hdw_ = DWOPENWORKSHEET(nullptr, 0, DWOPENFLAGS(DWF_EXCLUSIVE | DWF_MUSTBENEW, 0));
    page_ = GPCREATEPAGE(HWND(), "Bench");
    GPSETPAGEATTRIBUTEDIRECT(page_, SPA_FLAGS, 0x800 | 0x40 | 1);
    GPSETPAGEATTRIBUTEDIRECT(page_, SPA_WORKSHEET, hdw_);
    HDC screen = GetDC(HWND());
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateBitmap(1024, 768, 1, 8, nullptr);
    ReleaseDC(HWND(), screen);
    old_ = SelectObject(dc_, bitmap_);
    const RECT client{0, 0, 1024, 768};
    GPSetPageMapping(dc_, &client, nullptr, 0, page_);
    // The context is made last, over a DC that already has its bitmap and mapping.
    context_ = GPCreateDrawContextForDC(dc_);
  }
  // Takes things down in dependency order: the context before its DC, the bitmap after it is
  // deselected, the page before the worksheet it reads, and the libraries at the end.
  ~MappedDC() {
    GPDestroyDrawContext(context_);
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    GPDELETEOBJECTDIRECT(page_);
    DWCLOSEWORKSHEET(hdw_, 0);
    SHUTDOWNPAGE(kClient);
    lorva::testing::ResetPageLibrary();
    lorva::testing::ResetLibraryState();
    while (SHUTDOWNDATAWS(HINSTANCE())) {
    }
  }
  HDC dc() const { return dc_; }
  GPDrawContext FAR* context() const { return context_; }
  HGLOBAL page() const { return page_; }
  HDW worksheet() const { return hdw_; }
  // Writes the values downwards from row 0. The row is cut to a WORD, so more than 65,536 values
  // would wrap round and overwrite the first rows.
  void Column(WORD column, const std::vector<long double>& values) const {
    for (size_t i = 0; i < values.size(); ++i) {
      DWCell cell;
      QZREAL v = QZRealFromLongDouble(values[i]);
      DWBUILDNUMERIC(&cell, &v);
      DWPUTN(hdw_, &cell, column, WORD(i), 1);
    }
  }

 private:
  HDW hdw_ = 0;
  HGLOBAL page_{};
  HDC dc_{};
  HBITMAP bitmap_{};
  HGDIOBJ old_{};
  GPDrawContext FAR* context_{};
};

QZREAL R(long double v) { return QZRealFromLongDouble(v); }

// Data 0..100 over the plot area's side, broken from 40 to 60.
GPAxisRecord BrokenAxis(WORD orientation) {
  GPAxisRecord a;
  // This axis is a plain local that no library call has initialised, so every field not set below
  // must be zero.
  std::memset(static_cast<void*>(&a), 0, sizeof a);
  a.header.type = GPOT_AXIS;
  a.scaleType = 1;
  a.orientation = orientation;
  a.header.rcExtent = RECT16{-3000, 3000, 3000, -3000};
  a.breakOn = 1;
  a.breakFrom = R(40);
  a.breakTo = R(60);
  a.breakGap = 300;
  a.breakPosition = 500;
  QZREAL lo = R(0), hi = R(100);
  // The segments depend on the break fields and the extent, so this call has to follow them.
  // MakeGraph repeats it after switching the break off.
  GPAxisSetupSegments(&a, &lo, &hi);
  return a;
}

// Endpoints below, inside and above the data range and the break, in turn.
constexpr long double kValues[] = {-20, 10, 50, 90, 130, 30, 70, 45, 110, 5, 55, 95, -5};
constexpr int kValueCount = int(sizeof kValues / sizeof kValues[0]);

void ClipSegments(benchmark::State& state, bool drawn) {
  MappedDC m;
  GPAxisRecord x = BrokenAxis(0), y = BrokenAxis(1);
  // The clip records of every segment, mapped as the plot stages map them
  // before they clip.
  auto set = [](GPClipRecord& c, const GPAxisRecord& axis, long double a, long double b) {
    // The clip record points at the caller's axis without owning it; the axis must live as long as
    // the record is used.
    c.lockedAxis = const_cast<GPAxisRecord*>(&axis);
    c.firstValue = R(a);
    c.secondValue = R(b);
    c.firstRange = GPMapValueToAxis(&axis, &c.firstValue, &c.firstCoordinate, 0);
    c.secondRange = GPMapValueToAxis(&axis, &c.secondValue, &c.secondCoordinate, 0);
  };
  GPClipRecord cx[kValueCount]{}, cy[kValueCount]{};
  for (int i = 0; i < kValueCount; ++i) {
    // The offsets pair each X step with a different Y step. For i = 0, X goes from -20 to 10 and Y
    // from 30 to 110: the segment enters from below the X range, crosses the Y break and leaves
    // above the Y range.
    const int j = (i + 1) % kValueCount, k = (i + 5) % kValueCount, l = (i + 8) % kValueCount;
    set(cx[i], x, kValues[i], kValues[j]);
    set(cy[i], y, kValues[k], kValues[l]);
  }
  // With output off, the loop measures the clipping work without the cost of drawing lines.
  GPEnableOutput(m.context(), drawn ? 1 : 0);
  HPEN previous = GPSetSolidLinePen(m.context(), 0, RGB(0, 0, 0), nullptr);
  int i = 0;
  for (auto _ : state) {
    GPClipSegment(m.context(), &cx[i], &cy[i]);
    i = (i + 1) % kValueCount;
  }
  // Selecting the previous pen returns the one made above, which is then no longer in use and can
  // be deleted.
  DeleteObject(GPSelectPen(m.context(), previous));
  GPEnableOutput(m.context(), 1);
  state.SetItemsProcessed(state.iterations());
}

void BM_ClipSegmentOutputOff(benchmark::State& state) { ClipSegments(state, false); }
BENCHMARK(BM_ClipSegmentOutputOff);

void BM_ClipSegmentDrawn(benchmark::State& state) { ClipSegments(state, true); }
BENCHMARK(BM_ClipSegmentDrawn);

// The same segments' device lines, unclipped, drawn by the DC itself.
void BM_DeviceSegment(benchmark::State& state) {
  MappedDC m;
  int i = 0;
  for (auto _ : state) {
    const int j = (i + 1) % kValueCount, k = (i + 5) % kValueCount, l = (i + 8) % kValueCount;
    // The factor turns data into page units without a break: 0 becomes -3000, 100 becomes 3000,
    // and -20 falls outside at -4200.
    MoveToEx(m.dc(), int(kValues[i] * 60 - 3000), int(kValues[k] * 60 - 3000), nullptr);
    LineTo(m.dc(), int(kValues[j] * 60 - 3000), int(kValues[l] * 60 - 3000));
    i = j;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DeviceSegment);

GPVALUE Set(HGLOBAL h, WORD id, GPVALUE v) { return GPSETOBJECTATTRIBUTEDIRECT(h, id, v); }

// A ready-made 2D graph of the plot type over the middle of the page, its
// axes 0..100 (with the break of BrokenAxis when asked), and its plot.
struct Graph {
  HGLOBAL graph{}, plot{};
};

Graph MakeGraph(const MappedDC& m, WORD plotType, bool broken) {
  // The low word is 1 and the high word carries the plot type.
  GPSETPAGEATTRIBUTEDIRECT(m.page(), SPA_NEWGRAPH, GPVALUE(MAKELONG(1, plotType)));
  Graph g;
  {
    GPObjectLock page(m.page());
    // The new graph's handle is not taken from the call above, so the page's children are searched
    // for it. If there were several graphs, the last one in the list would be taken.
    for (WORD child : GPListKeys(page.as<GPPageRecord>()->hChildren))
      if (GPGETOBJECTTYPE(GPHandle(child)) == GPOT_GRAPH) g.graph = GPHandle(child);
  }
  const RECT16 extent{-3000, 3000, 3000, -3000};
  Set(g.graph, SOA_EXTENT, reinterpret_cast<GPVALUE>(&extent));
  // The page gives up its worksheet here; tuples are given theirs one by one in BindTuple.
  GPSETPAGEATTRIBUTEDIRECT(m.page(), SPA_WORKSHEET, 0);
  {
    GPObjectLock graph(g.graph);
    g.plot = GPHandle(GPListKeys(graph.as<GPGraphRecord>()->plots).front());
  }
  GPObjectLock plot(g.plot);
  for (int d = 0; d < 2; ++d) {
    GPObjectLock axis(GPHandle(plot.as<GPPlotRecord>()->axes[d]));
    GPAxisRecord a = BrokenAxis(WORD(d));
    // The template comes with its break already worked into the segments. Clearing breakOn alone
    // would leave those behind, so they are set up again over the whole range.
    if (!broken) {
      a.breakOn = 0;
      QZREAL lo = R(0), hi = R(100);
      GPAxisSetupSegments(&a, &lo, &hi);
    }
    // Only the scale, extent, break and segment fields are copied. Assigning the whole template
    // would overwrite the rest of the live axis record with zeros.
    auto* r = axis.as<GPAxisRecord>();
    r->scaleType = 1;
    r->header.rcExtent = a.header.rcExtent;
    r->breakOn = a.breakOn;
    r->breakFrom = a.breakFrom;
    r->breakTo = a.breakTo;
    r->breakGap = a.breakGap;
    r->breakPosition = a.breakPosition;
    r->work = a.work;
  }
  return g;
}

// A tuple of the plot bound to the columns and validated.
HGLOBAL BindTuple(HGLOBAL plot, bool first, short x, short y, short xError, short yError, HDW hdw) {
  if (!first) Set(plot, 0x306, 0);
  for (WORD d = 1; d <= 2; ++d) {
    Set(plot, 0x308, d);
    Set(plot, 0x30A, GPVALUE(d == 1 ? x : y));
    const short e = d == 1 ? xError : yError;
    // A negative column means no error column for that dimension; the box plot passes -1 for both.
    if (e >= 0) Set(plot, 0x30B, GPVALUE(e));
  }
  HGLOBAL tuple = GPHandle(WORD(GPGETOBJECTATTRIBUTEDIRECT(plot, 0x341, nullptr)));
  Set(tuple, 0x3A7, hdw);
  GPObjectLock rec(tuple);
  // The flag is raised after the columns and the worksheet are set, so the validation works on the
  // finished binding.
  rec->wFlags |= GPF_NEEDSVALIDATION;
  GPValidateTuple(rec.get());
  return tuple;
}

// A solid red circle of half size 50, its objects made once.
void Markers(benchmark::State& state, bool metafile) {
  MappedDC m;
  HGLOBAL symbol = GPCreateTypedObject(m.page(), GPOT_SYMBOL, HGLOBAL(), 0);
  Set(symbol, 0x702, 2);
  Set(symbol, 0x701, 100);
  Set(symbol, 0x707, GPSYMBOL_SOLIDFILL);
  Set(symbol, 0x70A, RGB(255, 0, 0));
  Set(symbol, SOA_SETCURVE, 0);
  Set(symbol, SOA_MAKEDRAWOBJECTS, 0);
  HDC meta = metafile ? CreateMetaFile(nullptr) : HDC();
  // For a metafile, a context of its own is made with the memory DC as its second DC. Otherwise
  // the one owned by MappedDC is borrowed, which is why only the first kind is destroyed below.
  GPDrawContext FAR* c = metafile ? GPCreateDrawContext(meta, m.dc()) : m.context();
  {
    GPObjectLock rec(symbol);
    // The steps 37 and 53 scatter the centres over -3000 to 2999 in both directions: marker 200
    // has X = 7400 % 6000 - 3000 = -1600. In the metafile case all iterations record into the same
    // metafile.
    for (auto _ : state)
      for (int i = 0; i < 10000; ++i)
        GPDrawSymbol(c, rec.as<GPSymbolRecord>(), short(-3000 + (i * 37) % 6000), short(-3000 + (i * 53) % 6000));
  }
  if (metafile) {
    GPDestroyDrawContext(c);
    DeleteMetaFile(CloseMetaFile(meta));
  }
  Set(symbol, SOA_FREEDRAWOBJECTS, 0);
  GPDELETEOBJECTDIRECT(symbol);
}

void BM_Symbols10000(benchmark::State& state) { Markers(state, false); }
BENCHMARK(BM_Symbols10000)->Unit(benchmark::kMillisecond);

void BM_Symbols10000IntoMetafile(benchmark::State& state) { Markers(state, true); }
BENCHMARK(BM_Symbols10000IntoMetafile)->Unit(benchmark::kMillisecond);

void BM_DeviceEllipses10000(benchmark::State& state) {
  MappedDC m;
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(m.dc(), brush);
  for (auto _ : state)
    for (int i = 0; i < 10000; ++i) {
      const int x = -3000 + (i * 37) % 6000, y = -3000 + (i * 53) % 6000;
      // GDI leaves out the right and bottom edges of the box, so 51 on those sides balances 50 on
      // the others.
      Ellipse(m.dc(), x - 50, y - 50, x + 51, y + 51);
    }
  SelectObject(m.dc(), old);
  DeleteObject(brush);
}
BENCHMARK(BM_DeviceEllipses10000)->Unit(benchmark::kMillisecond);

// Bars 60 units wide standing on the X axis and reaching past the Y gap.
void BM_ClippedBars10000(benchmark::State& state) {
  MappedDC m;
  Graph g = MakeGraph(m, 2, true);
  // The locks are taken in this order because the solid's handle is read from the plot record,
  // which must be locked by then.
  GPObjectLock graph(g.graph), plot(g.plot), solid(GPHandle(plot.as<GPPlotRecord>()->solid));
  auto* p = plot.as<GPPlotRecord>();
  // The axes stay locked from before the break gaps are worked out until the last bar is drawn.
  GPLockPlotAxes(p);
  Set(GPHandle(p->solid), SOA_SETCURVE, 0);
  Set(GPHandle(p->solid), SOA_MAKEDRAWOBJECTS, 0);
  RECT16 xGap, yGap, clip = graph.as<GPGraphRecord>()->header.rcExtent;
  GPPlotBreakExclusions(p, graph.as<GPGraphRecord>(), &xGap, &yGap);
  for (auto _ : state)
    for (int i = 0; i < 10000; ++i) {
      // X stays between -2900 and 2899, so even the right edge, at most 2959, lies inside the plot
      // area. The tops vary from -1000 to 2499 over a common base of -3000.
      const short x = short(-2900 + (i * 7) % 5800);
      const RECT16 r{x, short(-1000 + (i * 13) % 3500), short(x + 60), -3000};
      GPDrawClippedRect(0, &clip, &xGap, &yGap, &r, solid.as<GPSolidRecord>(), m.context());
    }
  Set(GPHandle(p->solid), SOA_FREEDRAWOBJECTS, 0);
  GPUnlockPlotAxes(p);
}
BENCHMARK(BM_ClippedBars10000)->Unit(benchmark::kMillisecond);

void BM_DeviceRectangles10000(benchmark::State& state) {
  MappedDC m;
  for (auto _ : state)
    for (int i = 0; i < 10000; ++i) {
      const int x = -2900 + (i * 7) % 5800;
      Rectangle(m.dc(), x, -1000 + (i * 13) % 3500, x + 60, -3000);
    }
}
BENCHMARK(BM_DeviceRectangles10000)->Unit(benchmark::kMillisecond);

// X and Y bars with caps at 10,000 points whose errors are worksheet columns.
void BM_ErrorBars10000(benchmark::State& state) {
  MappedDC m;
  std::vector<long double> x(10000), y(10000), ex(10000, 1.5), ey(10000, 2.5);
  // Both coordinates lie between 2 and 97.99; point 300 has X = 2 + 1500 / 100 = 17. With an error
  // of 2.5, the Y bars of the outermost points run past the axis, from -0.5 up to 100.49, while
  // the X bars stay inside.
  for (int i = 0; i < 10000; ++i) x[i] = 2 + (i * 37) % 9600 / 100.0L, y[i] = 2 + (i * 53) % 9600 / 100.0L;
  m.Column(0, x);
  m.Column(1, y);
  m.Column(2, ex);
  m.Column(3, ey);
  Graph g = MakeGraph(m, 1, false);
  BindTuple(g.plot, true, 0, 1, 2, 3, m.worksheet());
  GPObjectLock plot(g.plot);
  auto* p = plot.as<GPPlotRecord>();
  GPLockPlotAxes(p);
  p->dimensionFlags[0] = p->dimensionFlags[1] = 0x18;
  p->dimensionExtents[0] = p->dimensionExtents[1] = 80;
  std::vector<GPClipRecord> cx(10000), cy(10000);
  for (int i = 0; i < 10000; ++i) {
    // The copies take over lockedAxis from the plot's own clip records, so this must come after
    // GPLockPlotAxes.
    cx[i] = p->clips[0];
    cy[i] = p->clips[1];
    cx[i].firstValue = R(x[i]);
    cy[i].firstValue = R(y[i]);
    cx[i].firstRange = GPMapValueToAxis(static_cast<GPAxisRecord*>(cx[i].lockedAxis), &cx[i].firstValue, &cx[i].firstCoordinate, 0);
    cy[i].firstRange = GPMapValueToAxis(static_cast<GPAxisRecord*>(cy[i].lockedAxis), &cy[i].firstValue, &cy[i].firstCoordinate, 0);
  }
  HPEN previous = GPSetSolidLinePen(m.context(), 0, RGB(255, 0, 0), nullptr);
  for (auto _ : state)
    for (int i = 0; i < 10000; ++i) {
      // The plot has one clip record for each dimension, so the point's prepared pair is put in
      // before each draw. Mapping the values beforehand keeps that work out of the timing.
      p->clips[0] = cx[i];
      p->clips[1] = cy[i];
      GPDrawErrorBars(m.context(), p, cx[i].firstCoordinate, cy[i].firstCoordinate, DWORD(i));
    }
  DeleteObject(GPSelectPen(m.context(), previous));
  GPUnlockPlotAxes(p);
}
BENCHMARK(BM_ErrorBars10000)->Unit(benchmark::kMillisecond);

// The same bars as eight device lines a point (two bars and two caps each way).
void BM_DeviceErrorBarLines10000(benchmark::State& state) {
  MappedDC m;
  for (auto _ : state)
    for (int i = 0; i < 10000; ++i) {
      const int x = -2900 + (i * 37) % 5800, y = -2900 + (i * 53) % 5800;
      for (int s : {-1, 1}) {
        MoveToEx(m.dc(), x, y, nullptr);
        // The lengths match the errors above at 60 page units to one data unit: 1.5 gives 90
        // across and 2.5 gives 150 upwards.
        LineTo(m.dc(), x + s * 90, y);
        MoveToEx(m.dc(), x + s * 90, y - 40, nullptr);
        // LineTo does not draw its end point, so the cap goes one unit further than 40.
        LineTo(m.dc(), x + s * 90, y + 41);
        MoveToEx(m.dc(), x, y, nullptr);
        LineTo(m.dc(), x, y + s * 150);
        MoveToEx(m.dc(), x - 40, y + s * 150, nullptr);
        LineTo(m.dc(), x + 41, y + s * 150);
      }
    }
}
BENCHMARK(BM_DeviceErrorBarLines10000)->Unit(benchmark::kMillisecond);

// 50 tuples over 50 columns of 40 values, their box blocks made beforehand.
void BM_BoxPlot50(benchmark::State& state) {
  MappedDC m;
  std::vector<long double> positions(50);
  // The positions run from 1 to 94.1, inside the axis range of 0 to 100.
  for (int t = 0; t < 50; ++t) positions[t] = 1 + t * 1.9L;
  m.Column(0, positions);
  for (int t = 0; t < 50; ++t) {
    std::vector<long double> v(40);
    // The values lie between 10 and 89. Since 7 and 80 have no common factor, the 40 values of a
    // column are all different.
    for (int i = 0; i < 40; ++i) v[i] = 10 + (i * 7 + t * 3) % 80;
    m.Column(WORD(t + 1), v);
  }
  Graph g = MakeGraph(m, 4, false);
  Set(g.plot, 0x340, 5);
  Set(g.plot, 0x33D, 1);
  for (int t = 0; t < 50; ++t) {
    HGLOBAL tuple = BindTuple(g.plot, t == 0, 0, short(t + 1), -1, -1, m.worksheet());
    GPObjectLock rec(tuple);
    // All tuples share column 0 for their position, and this index ties tuple t to row t: tuple 10
    // stands at 1 + 10 * 1.9 = 20.
    rec.as<GPTupleRecord>()->sets[0].regions[0].fixedIndex = WORD(t);
  }
  GPObjectLock page(m.page()), graph(g.graph), plot(g.plot);
  for (auto _ : state)
    GPRenderBoxPlot(m.context(), HWND(), page.as<GPPageRecord>(), graph.as<GPGraphRecord>(), plot.as<GPPlotRecord>());
}
BENCHMARK(BM_BoxPlot50)->Unit(benchmark::kMicrosecond);

// 1,000 Lines, an arrow at one end and a bullet at the other, drawn by the
// page renderer; beside them the lines and ends as device calls.
void BM_PageOf1000Lines(benchmark::State& state) {
  MappedDC m;
  for (int i = 0; i < 1000; ++i) {
    HGLOBAL line = GPCreateTypedObject(m.page(), GPOT_LINE, HGLOBAL(), 0);
    const POINT16 from{short(-3000 + (i * 37) % 6000), short(-3000 + (i * 53) % 6000)};
    const POINT16 to{short(from.x + 400), short(from.y + 250)};
    Set(line, 0x60B, reinterpret_cast<GPVALUE>(&from));
    Set(line, 0x60C, reinterpret_cast<GPVALUE>(&to));
    Set(line, 0x607, 2);
    Set(line, 0x608, 4);
    // Each line is validated with its end points and ends set, before the page takes it in.
    Set(line, SOA_VALIDATE, 0);
    GPSETPAGEATTRIBUTEDIRECT(m.page(), SPA_ADDCHILD, GPVALUE(GPWord(line)));
  }
  // The timed call renders the whole page and not just the lines, which is why the device version
  // also fills the background in its loop.
  for (auto _ : state) GPRenderPageDirect(m.page(), m.dc(), HWND());
}
BENCHMARK(BM_PageOf1000Lines)->Unit(benchmark::kMillisecond);

void BM_Device1000LinesWithEnds(benchmark::State& state) {
  MappedDC m;
  HBRUSH brush = CreateSolidBrush(0);
  HGDIOBJ old = SelectObject(m.dc(), brush);
  for (auto _ : state) {
    RECT all{-4250, 5500, 4250, -5500};
    FillRect(m.dc(), &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    for (int i = 0; i < 1000; ++i) {
      const int x = -3000 + (i * 37) % 6000, y = -3000 + (i * 53) % 6000;
      MoveToEx(m.dc(), x, y, nullptr);
      LineTo(m.dc(), x + 400, y + 250);
      // The arrow head is one stroke from its first wing to the tip at the line's start and on to
      // the second wing.
      MoveToEx(m.dc(), x + 200, y - 10, nullptr);
      LineTo(m.dc(), x, y);
      LineTo(m.dc(), x + 150, y + 190);
      // The box is centred on the line's far end: (275 + 525) / 2 = 400 and (125 + 375) / 2 = 250.
      Ellipse(m.dc(), x + 275, y + 125, x + 525, y + 375);
    }
  }
  SelectObject(m.dc(), old);
  DeleteObject(brush);
}
BENCHMARK(BM_Device1000LinesWithEnds)->Unit(benchmark::kMillisecond);

}  // namespace
