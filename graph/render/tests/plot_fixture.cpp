/*
 * Builds a page with a fresh worksheet for each test, lets the test add graphs, axes and tuples,
 * and draws the result in a popup window whose image can be checked. The usual order is Graph2D,
 * FirstPlot, SetAxis and BindTuple, then ShowPage or ShowDrawing, then Matches or PixelAt. Drawing
 * itself happens in Paint, reached through WM_PAINT: the Show methods store what to draw in step_,
 * force a repaint and let Paint read it. TearDown checks for leftover GDI objects and page locks.
 */
#include "plot_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "../../model/src/list_keys.h"
#include "../../model/src/testing_seams.h"
#include "../src/testing_seams.h"

namespace {

// The window procedure is static and gets no fixture pointer, so it finds the running test here.
// SetUp sets it and TearDown clears it; while it is null, WM_PAINT goes to DefWindowProc.
PlotFixture* g_current = nullptr;
constexpr char kCanvasClass[] = "PlotFixtureCanvas";
// The client that starts the page library, as a program would.
const HINSTANCE kClient = HINSTANCE(WORD(0x57));

// The handle of the last child of the page that is a graph.
HGLOBAL LastGraph(HGLOBAL page) {
  std::vector<WORD> children;
  {
    GPObjectLock rec(page);
    if (!rec) return HGLOBAL();
    // The keys are copied out so that the page's lock ends with this block, before the children
    // are asked for their types.
    children = GPListKeys(rec.as<GPPageRecord>()->hChildren);
  }
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (GPGETOBJECTTYPE(GPHandle(*it)) == GPOT_GRAPH) return GPHandle(*it);
  return HGLOBAL();
}

}  // namespace

LRESULT CALLBACK PlotFixture::CanvasProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT && g_current) {
    g_current->Paint(hwnd);
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;  // the paint covers the whole client
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void PlotFixture::SetUp() {
  KernelTest::SetUp();
  // These resets come before the library is loaded and started below, so that state from an
  // earlier test does not reach this one.
  qz::testing::ResetModuleState();
  lorva::testing::ResetLibraryState();
  lorva::testing::ResetRenderPlaceholders();
  lorva::testing::ResetPageLibrary();
  lorva::testing::RestoreTypeEntries();
  g_current = this;
  lorva = GetModuleHandle("LORVA");
  ASSERT_TRUE(lorva);
  ASSERT_TRUE(GPLoadPageLibrary(lorva));
  started_ = INITDATAWS(HINSTANCE());
  ASSERT_TRUE(started_);
  // The library's session: its scratch worksheet sorts box statistics.
  ASSERT_TRUE(INITPAGE(kClient));
  hdw_ = DWOPENWORKSHEET(nullptr, 0, DWOPENFLAGS(DWF_EXCLUSIVE | DWF_MUSTBENEW, 0));
  ASSERT_TRUE(hdw_);
  page_ = GPCREATEPAGE(HWND(), "Plots");
  ASSERT_TRUE(page_);
  // Neither handles nor the page's frame and shadow: the canvas shows the
  // sheet and what is on it.
  GPSETPAGEATTRIBUTEDIRECT(page_, SPA_FLAGS, 0x800 | 0x40 | 1);
  GPSETPAGEATTRIBUTEDIRECT(page_, SPA_WORKSHEET, hdw_);
}

void PlotFixture::TearDown() {
  // The window goes first, while g_current and the page still exist, and pending messages are run
  // before GDI objects are counted.
  if (canvas_ && IsWindow(canvas_)) DestroyWindow(canvas_);
  harness.runUntilIdle();
  if (objectsCounted_) {
    EXPECT_EQ(w16::testing::LiveGdiObjectCount(), objectsBefore_) << "GDI objects left by drawing";
  }
  if (page_) {
    EXPECT_EQ(GlobalFlags(page_) & GMEM_LOCKCOUNT, 0u) << "the page was left locked";
    EXPECT_EQ(GPDELETEOBJECTDIRECT(page_), 0);
  }
  if (hdw_) DWCLOSEWORKSHEET(hdw_, 0);
  if (started_) SHUTDOWNDATAWS(HINSTANCE());
  while (lorva::testing::PageLibraryUses()) SHUTDOWNPAGE(kClient);
  lorva::testing::ResetPageLibrary();
  lorva::testing::ResetLibraryState();
  g_current = nullptr;
  KernelTest::TearDown();
}

void PlotFixture::Cells(const std::vector<std::vector<long double>>& rows, WORD firstColumn,
                        WORD firstRow) {
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      // A NaN leaves its cell unwritten, which makes a gap, yet the column still counts: {{1,
      // NaN}, {2, 5}} writes 1 and 2 down the first column and 5 in the second row of the next.
      if (std::isnan(rows[r][c])) continue;
      DWCell cell;
      QZREAL v = QZRealFromLongDouble(rows[r][c]);
      DWBUILDNUMERIC(&cell, &v);
      DWPUTN(hdw_, &cell, WORD(firstColumn + c), WORD(firstRow + r), 1);
    }
}

void PlotFixture::TextCell(WORD column, WORD row, const char* text) {
  DWCell cell;
  DWBUILDTEXT(&cell, text);
  DWPUTN(hdw_, &cell, column, row, 1);
}

HGLOBAL PlotFixture::Graph2D(RECT16 extent, WORD plotType) {
  // The low word is 1 and the high word the plot type, so plot type 3 passes 0x00030001. The call
  // returns a status, not a handle, which is why the graph is then looked up as the page's last
  // one.
  GPVALUE made = GPSETPAGEATTRIBUTEDIRECT(page_, SPA_NEWGRAPH, GPVALUE(MAKELONG(1, plotType)));
  EXPECT_EQ(made, 0) << "the page made no graph";
  HGLOBAL graph = LastGraph(page_);
  if (!graph) return graph;
  Set(graph, SOA_EXTENT, reinterpret_cast<GPVALUE>(&extent));
  // The graph and its plots read the page's worksheet.
  GPSETPAGEATTRIBUTEDIRECT(page_, SPA_WORKSHEET, 0);
  return graph;
}

HGLOBAL PlotFixture::FirstPlot(HGLOBAL graph) {
  GPObjectLock rec(graph);
  if (!rec || rec->type != GPOT_GRAPH) return HGLOBAL();
  std::vector<WORD> plots = GPListKeys(rec.as<GPGraphRecord>()->plots);
  return plots.empty() ? HGLOBAL() : GPHandle(plots.front());
}

HGLOBAL PlotFixture::AxisOf(HGLOBAL plot, int dimension) {
  GPObjectLock rec(plot);
  if (!rec || rec->type != GPOT_PLOT || dimension < 0 || dimension > 2) return HGLOBAL();
  return GPHandle(rec.as<GPPlotRecord>()->axes[dimension]);
}

GPVALUE PlotFixture::SetReal(HGLOBAL h, WORD id, long double v) {
  QZREAL r = QZRealFromLongDouble(v);
  return Set(h, id, reinterpret_cast<GPVALUE>(&r));
}

void PlotFixture::SetAxis(HGLOBAL graph, HGLOBAL axis, const PlotAxisSpec& spec) {
  ASSERT_TRUE(axis);
  // The range given stays when the axis validates: no automatic range.
  Set(axis, 0x403, 0x0A);
  Set(axis, 0x401, spec.scaleType);
  SetReal(axis, 0x406, spec.minimum);
  SetReal(axis, 0x407, spec.maximum);
  // A break needs an end above its start: 8 to 14 turns it on, while equal or reversed ends turn
  // it off and leave the other break properties alone.
  const bool broken = spec.breakTo > spec.breakFrom;
  Set(axis, 0x437, broken ? 1 : 0);
  if (broken) {
    SetReal(axis, 0x434, spec.breakFrom);
    SetReal(axis, 0x435, spec.breakTo);
    Set(axis, 0x436, spec.breakPosition);
    Set(axis, 0x43B, spec.breakGap);
  }
  // The axis takes over the extent the graph has now, so the graph's extent must be set before
  // this call; a later change is not carried over here.
  RECT16 extent{};
  Get(graph, SOA_EXTENT, &extent);
  GPObjectLock rec(axis);
  auto* a = rec.as<GPAxisRecord>();
  a->header.rcExtent = extent;
  // Runs last because it works from the stored range, break and extent.
  GPAxisSetupSegments(a, &a->minimum, &a->maximum);
}

HGLOBAL PlotFixture::BindTuple(HGLOBAL plot, const PlotTupleColumns& columns) {
  // The first call for a plot fills the tuple it already has; each later call adds one first. The
  // fixture remembers the plots by handle.
  if (std::find(boundPlots_.begin(), boundPlots_.end(), plot) != boundPlots_.end())
    EXPECT_EQ(Set(plot, 0x306, 0), 0) << "no new tuple";
  else
    boundPlots_.push_back(plot);
  const short primary[2] = {columns.x, columns.y};
  const short errors[2] = {columns.xError, columns.yError};
  const short directions[2] = {columns.xDirection, columns.yDirection};
  for (WORD d = 0; d < 2; ++d) {
    // Selects the direction that the column properties below apply to, 1 for x and 2 for y.
    Set(plot, 0x308, d + 1);
    // A negative primary column also skips this direction's error and direction columns.
    if (primary[d] < 0) continue;
    Set(plot, 0x30A, GPVALUE(primary[d]));
    if (errors[d] >= 0) Set(plot, 0x30B, GPVALUE(errors[d]));
    if (directions[d] >= 0) Set(plot, 0x30C, GPVALUE(directions[d]));
  }
  // Puts the selection back to x, so that callers start from a known direction.
  Set(plot, 0x308, 1);
  HGLOBAL tuple = GPHandle(WORD(Get(plot, 0x341)));
  Set(tuple, 0x3A7, hdw_);
  Validate(tuple);
  return tuple;
}

void PlotFixture::Validate(HGLOBAL tuple) {
  GPObjectLock rec(tuple);
  if (!rec || rec->type != GPOT_TUPLE) return;
  // Marks the tuple stale first, so that edits made directly in its record are taken up too.
  rec->wFlags |= GPF_NEEDSVALIDATION;
  GPValidateTuple(rec.get());
}

HWND PlotFixture::Canvas() {
  if (canvas_ && IsWindow(canvas_)) return canvas_;
  WNDCLASS wc{};
  wc.lpfnWndProc = &CanvasProc;
  wc.lpszClassName = kCanvasClass;
  RegisterClass(&wc);
  canvas_ = CreateWindow(kCanvasClass, "Canvas", WS_POPUP | WS_VISIBLE, 0, 0, kCanvasWidth,
                         kCanvasHeight, HWND(), HMENU(), HINSTANCE(), nullptr);
  EXPECT_TRUE(canvas_);
  // The baseline is taken once, after the new window's pending messages have run, so that objects
  // made along with the window are not counted as leaks.
  if (!objectsCounted_) {
    harness.runUntilIdle();
    objectsBefore_ = w16::testing::LiveGdiObjectCount();
    objectsCounted_ = true;
  }
  return canvas_;
}

void PlotFixture::Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(hdc, &client, HBRUSH(GetStockObject(WHITE_BRUSH)));
  const POINT16 scroll{0, 0};
  GPSetPageMapping(hdc, &client, &scroll, 10, page_);
  // No step means the whole page is rendered; otherwise the step draws through a context made just
  // for this paint.
  if (!step_) {
    pageResult_ = GPRenderPageDirect(page_, hdc, hwnd);
  } else if (GPDrawContext FAR* c = GPCreateDrawContext(hdc, HDC())) {
    c->renderMode = 1;
    GPSetCallerWindow(c, hwnd);
    step_(c);
    EXPECT_FALSE(c->pen || c->brush || c->font) << "the drawing left a pen, brush or font chosen";
    GPDestroyDrawContext(c);
  } else {
    ADD_FAILURE() << "no drawing context";
  }
  EndPaint(hwnd, &ps);
}

WORD PlotFixture::ShowPage() {
  step_ = nullptr;
  image_.clear();
  HWND w = Canvas();
  // Set after Canvas(), so that a paint during window creation does not count; 0xFFFF comes back
  // if the repaint below never happens.
  pageResult_ = 0xFFFF;
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  harness.runUntilIdle();
  return pageResult_;
}

void PlotFixture::ShowDrawing(const std::function<void(GPDrawContext FAR*)>& step) {
  // An empty step becomes one that does nothing, because Paint takes an empty step_ as a request
  // for the whole page. The step stays stored and runs again on any later repaint, so whatever it
  // captures by reference must live that long.
  step_ = step ? step : [](GPDrawContext FAR*) {};
  image_.clear();
  HWND w = Canvas();
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  harness.runUntilIdle();
}

bool PlotFixture::Matches(const char* name) {
  std::string why;
  bool ok = w16::testing::Harness::matchesPng(
      harness.windowImage(Canvas()), std::string(LORVA_RENDER_TEST_DATA_DIR) + "/" + name, &why);
  if (!ok) ADD_FAILURE() << name << ": " << why;
  return ok;
}

COLORREF PlotFixture::PixelAt(int x, int y) {
  // The canvas is a popup without a frame: its window image is its client.
  if (image_.empty()) image_ = harness.windowImage(Canvas());
  return w16::testing::Harness::pixel(image_, x, y);
}

POINT PlotFixture::ClientPoint(short x, short y) {
  HWND w = Canvas();
  HDC hdc = GetDC(w);
  RECT client;
  GetClientRect(w, &client);
  const POINT16 scroll{0, 0};
  // Must use the same scroll and arguments as Paint, or the points would not match what was drawn.
  GPSetPageMapping(hdc, &client, &scroll, 10, page_);
  POINT p{x, y};
  LPtoDP(hdc, &p, 1);
  ReleaseDC(w, hdc);
  return p;
}

// fontconfig keeps its configuration for the life of the process; weak, so
// that a program that also links the page-window fixture takes its copy.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
