// Decodes the input into a small worksheet (up to 64 rows of 6 columns:
// numbers, NaN, infinities, huge values, text, blank and missing cells),
// plot settings as a file may hold them (plot type, line type, flags, bar
// and group widths, alignment, width column, explode mode and wedge, start
// angle, data format), axis scale types, ranges and breaks, and up to three
// tuples over its columns; validates the plot and runs the line, bar and
// pie stages into a 64 x 64 memory DC and a memory metafile. Nothing may
// trap or hang; afterwards no object is locked, the plot's current tuple is
// the one it was, no GDI object, global or local block is left, and the
// page's render status holds no bits but 0x4 and 0x8.
#include <gp_graph.h>
#include <gp_model.h>
#include <gp_render.h>
#include <gp_tuple.h>
#include <qz_real.h>
#include <tabrin.h>
#include <w16/testing/gdi_objects.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "test_types.h"
#include "../../../model/src/list_keys.h"
#include "../../../model/src/testing_seams.h"

namespace {

constexpr int kSize = 64;
// Opened on the first run and kept for the life of the process. Later runs empty its columns
// instead of opening another.
HDW g_hdw = 0;

// One byte below 0xF0 picks from the 24 listed values, modulo 24: 26 gives index 2, which is -1.
// As 240 is ten times 24, each entry is equally likely. The other 16 byte values take ten more
// bytes as a raw real.
long double Real(FuzzInput& in) {
  constexpr long double kInf = std::numeric_limits<long double>::infinity();
  static const long double kPicked[] = {0,    1,     -1,   2,     3,     5,      10,      100,   1000, 0.5L,
                                        -3,   -100,  1e300L, -1e300L, 1e-300L, 4.5L, 7,     20,    50,   99,
                                        std::numeric_limits<long double>::quiet_NaN(), kInf, -kInf, 0.001L};
  const unsigned char pick = in.byte();
  if (pick < 0xF0) return kPicked[pick % (sizeof kPicked / sizeof kPicked[0])];
  unsigned char bytes[sizeof(long double)] = {};
  for (int i = 0; i < 10; ++i) bytes[i] = in.byte();
  long double v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

// Of eight choices one leaves the cell missing, one is blank, one is text and five are numbers.
// Missing holds only because the columns were emptied before the cells are put.
void PutCell(FuzzInput& in, WORD column, WORD row) {
  DWCell cell;
  switch (in.byte() % 8) {
    case 0: return;  // missing
    case 1: DWBUILDBLANK(&cell); break;
    case 2: DWBUILDTEXT(&cell, "x"); break;
    default: {
      QZREAL v = QZRealFromLongDouble(Real(in));
      DWBUILDNUMERIC(&cell, &v);
      break;
    }
  }
  DWPUTN(g_hdw, &cell, column, row, 1);
}

GPVALUE Set(HGLOBAL h, WORD id, GPVALUE v) { return GPSETOBJECTATTRIBUTEDIRECT(h, id, v); }
// The attribute value is the address of a local, so this suits only attributes whose setter reads
// the real during the call.
GPVALUE SetReal(HGLOBAL h, WORD id, long double v) {
  QZREAL r = QZRealFromLongDouble(v);
  return Set(h, id, reinterpret_cast<GPVALUE>(&r));
}

void SetupAxis(FuzzInput& in, HGLOBAL axis, const RECT16& extent) {
  Set(axis, 0x401, in.byte() % 6 + 1);
  SetReal(axis, 0x406, Real(in));
  SetReal(axis, 0x407, Real(in));
  const bool broken = in.byte() & 1;
  // Written for both outcomes, while the break's details are set, and their input bytes read, only
  // when it is on.
  Set(axis, 0x437, broken ? 1 : 0);
  if (broken) {
    SetReal(axis, 0x434, Real(in));
    SetReal(axis, 0x435, Real(in));
    Set(axis, 0x436, in.word() % 1000);
    Set(axis, 0x43B, in.byte());
  }
  // The lock lasts to the end of the function, so the segments are set up on the locked record,
  // after its extent, flags and intervals are in place.
  GPObjectLock rec(axis);
  auto* a = rec.as<GPAxisRecord>();
  a->header.rcExtent = extent;
  a->flags = in.dword();
  a->majorInterval = QZRealFromLongDouble(Real(in));
  a->autoInterval = QZRealFromLongDouble(Real(in));
  for (GPAxisSide& s : a->sides) s.sideFlags = in.dword();
  GPAxisSetupSegments(a, &a->minimum, &a->maximum);
}

// A null handle counts as unlocked, so optional objects can be passed without a test.
bool Unlocked(HGLOBAL h) { return !h || (GlobalFlags(h) & GMEM_LOCKCOUNT) == 0; }

using Stage = short (*)(GPDrawContext FAR*, LPGPPAGE, GPGraphRecord FAR*, GPPlotRecord FAR*);

short RunStage(HDC dc, HGLOBAL page, HGLOBAL graph, HGLOBAL plot, Stage stage, short mode, bool output) {
  GPDrawContext FAR* c = GPCreateDrawContextForDC(dc);
  if (!c) return 0;
  c->renderMode = mode;
  GPEnableOutput(c, output);
  short result;
  {
    // The inner scope drops all three locks before the context is torn down; the result is
    // declared outside to outlive them.
    GPObjectLock p(page), g(graph), q(plot);
    result = stage(c, p.as<GPPageRecord>(), g.as<GPGraphRecord>(), q.as<GPPlotRecord>());
  }
  // Takes out whatever pen and brush the stage left selected while the context still exists. The
  // GDI object count at the end would show any left over.
  GPSelectPen(c, HPEN());
  GPSelectBrush(c, HBRUSH());
  GPDestroyDrawContext(c);
  return result;
}

short LineStage(GPDrawContext FAR* c, LPGPPAGE p, GPGraphRecord FAR* g, GPPlotRecord FAR* q) {
  return GPRenderLineScatterPlot(c, HWND(), p, g, q);
}
short BarStage(GPDrawContext FAR* c, LPGPPAGE p, GPGraphRecord FAR* g, GPPlotRecord FAR* q) {
  return GPRenderBarPlot(c, HWND(), p, g, q);
}
// The plot is dropped here: the pie renderer takes only the graph, with window and page in a
// different order from the other two.
short PieStage(GPDrawContext FAR* c, LPGPPAGE p, GPGraphRecord FAR* g, GPPlotRecord FAR*) {
  return GPRenderPieGraph(c, g, HWND(), p);
}

}  // namespace

// Input is read in a fixed order: cells, axes, tuples, plot fields, then mode and output. A read
// added in between shifts the meaning of every later byte in saved inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart(data, size);
  lorva::testing::ResetLibraryState();
  GPSetUnfinishedWarning(FALSE);
  if (!g_hdw) {
    INITDATAWS(HINSTANCE());
    g_hdw = DWOPENWORKSHEET(nullptr, 0, DWOPENFLAGS(DWF_EXCLUSIVE | DWF_MUSTBENEW, 0));
    FuzzCheck(g_hdw != 0);
  }
  FuzzInput in(data, size);
  for (WORD c = 0; c < 6; ++c) DWSETCOLUMNSIZEABSOLUTE(g_hdw, c, 0);
  // Asked for before the GDI objects are counted, so a stock object made on first request cannot
  // look like one left behind.
  for (int stock : {WHITE_BRUSH, GRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, BLACK_PEN, WHITE_PEN, NULL_PEN})
    GetStockObject(stock);
  const WORD rows = WORD(in.byte() % 65);
  for (WORD r = 0; r < rows; ++r)
    for (WORD c = 0; c < 6; ++c) PutCell(in, c, r);

  // Opened before the counts are taken and closed after they are compared, so what the session
  // holds is in both.
  const bool session = GPOpenWorksheetSession(HINSTANCE());
  const int globals = LiveGlobalBlocks(0x4000);
  const int locals = LiveLocalBlocks();
  const std::size_t objects = w16::testing::LiveGdiObjectCount();

  HGLOBAL page = GPCREATEPAGE(HWND(), "Fuzz");
  FuzzCheck(page != HGLOBAL());
  HGLOBAL graph = GPCREATEGRAPH(page);
  HGLOBAL plot = GPCREATEPLOT(page);
  FuzzCheck(graph && plot);
  // Only the page is deleted at the end, so the graph, plot, axes and tuples must all go with it,
  // or the final counts differ.
  Set(page, SPA_ADDCHILD, GPWord(graph));
  Set(graph, 0x202, GPWord(plot));
  const RECT16 extent{4, 4, 60, 60};
  RECT16 e = extent;
  Set(graph, SOA_EXTENT, reinterpret_cast<GPVALUE>(&e));
  HGLOBAL axes[2] = {};
  for (WORD d = 1; d <= 2; ++d) {
    axes[d - 1] = GPCREATEAXIS(page);
    Set(graph, 0x20E, GPWord(axes[d - 1]));
    Set(plot, 0x308, d);
    Set(plot, 0x309, GPWord(axes[d - 1]));
  }
  for (HGLOBAL a : axes) SetupAxis(in, a, extent);
  Set(page, SPA_WORKSHEET, g_hdw);

  // Tuples over the columns, the first the plot's own.
  const int tuples = in.byte() % 3 + 1;
  for (int t = 0; t < tuples; ++t) {
    if (t) Set(plot, 0x306, 0);
    for (WORD d = 1; d <= 2; ++d) {
      Set(plot, 0x308, d);
      Set(plot, 0x30A, in.byte() % 6);
      if (in.byte() & 1) Set(plot, 0x30B, in.byte() % 6);
    }
    HGLOBAL tuple = GPHandle(WORD(GPGETOBJECTATTRIBUTEDIRECT(plot, 0x341, nullptr)));
    Set(tuple, 0x3A7, g_hdw);
  }
  {
    GPObjectLock rec(plot);
    // These fields go straight into the record without passing a setter, so validation and the
    // stages meet the raw values.
    auto* p = rec.as<GPPlotRecord>();
    p->plotType = WORD(in.byte() % 3 + 1);
    p->lineType = short(in.word());
    p->plotFlags = in.dword();
    p->barWidth = in.word();
    p->groupWidth = in.word();
    p->barAlignment = in.word();
    p->barWidthsFromSheet = in.byte() & 1;
    // Runs from -1, stored as 65535, to 6, one past the last filled column: byte 8 gives 0 - 1,
    // byte 15 gives 7 - 1.
    p->barWidthColumn = WORD(short(in.byte() % 8) - 1);
    p->keepFirstSpacing = in.byte() & 1;
    p->explodeMode = in.word();
    p->explodedWedge = in.word();
    p->pieStartAngle = short(in.word());
    p->dataFormat = WORD(in.byte() % 9);
    p->dimensionFlags[0] = in.dword();
    p->dimensionFlags[1] = in.dword();
    p->dimensionExtents[0] = in.word();
    p->dimensionExtents[1] = in.word();
    rec->wFlags |= GPF_NEEDSVALIDATION | GPPLOT_DATASTALE;
  }
  {
    GPObjectLock rec(graph);
    rec.as<GPGraphRecord>()->currentPlot = GPWord(plot);
  }
  {
    GPObjectLock rec(plot);
    GPValidatePlot(rec.get());
  }
  // Read after validation, so the later comparison covers the stages alone.
  const WORD current = WORD(GPGETOBJECTATTRIBUTEDIRECT(plot, 0x341, nullptr));
  const short mode = short(in.byte() % 3);
  const bool output = (in.byte() & 3) != 0;

  HDC screen = GetDC(HWND());
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kSize, kSize);
  ReleaseDC(HWND(), screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, kSize, kSize};
  FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  HDC meta = CreateMetaFile(nullptr);
  for (Stage stage : {LineStage, BarStage, PieStage}) {
    // Mode 0 stands for the target's default, 1 here and 2 for the metafile; 1 or 2 goes to both.
    // All three stages run whatever the plot type, each on what the last one left.
    RunStage(dc, page, graph, plot, stage, mode ? mode : 1, output);
    if (meta) RunStage(meta, page, graph, plot, stage, mode ? mode : 2, true);
  }
  if (meta) DeleteMetaFile(CloseMetaFile(meta));
  // The bitmap must leave the DC first, since GDI does not delete one that is still selected.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);

  // What the stages must leave as they found it.
  FuzzCheck(WORD(GPGETOBJECTATTRIBUTEDIRECT(plot, 0x341, nullptr)) == current);
  // Collected under the plot's lock but tested after it is released, or the plot itself would
  // count as locked.
  std::vector<HGLOBAL> handles{page, graph, plot, axes[0], axes[1]};
  {
    GPObjectLock rec(plot);
    const auto* p = rec.as<GPPlotRecord>();
    for (WORD h : {p->symbol, p->mainLine, p->solid}) handles.push_back(GPHandle(h));
    for (WORD h : GPListKeys(p->tuples)) handles.push_back(GPHandle(h));
    FuzzCheck(!p->clips[0].lockedAxis && !p->clips[1].lockedAxis);
    FuzzCheck(!p->splineIndex && !p->clips[0].splinePoints && !p->clips[1].splineArrays);
  }
  for (HGLOBAL h : handles) FuzzCheck(Unlocked(h));
  {
    GPObjectLock rec(page);
    FuzzCheck((rec.as<GPPageRecord>()->dwStatus & ~DWORD(0xC)) == 0);
  }
  FuzzCheck(GPDELETEOBJECTDIRECT(page) == 0);
  FuzzCheck(w16::testing::LiveGdiObjectCount() == objects);
  FuzzCheck(LiveGlobalBlocks(0x4000) == globals);
  // The library's own lists are made on first use and live on.
  static bool warm = false;
  // The first run in a process skips this test; each later one must match its own starting count.
  if (warm) FuzzCheck(LiveLocalBlocks() == locals);
  warm = true;
  if (session) GPCloseWorksheetSession(HINSTANCE());
  return 0;
}
