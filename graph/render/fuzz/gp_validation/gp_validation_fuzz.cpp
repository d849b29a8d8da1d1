// Decodes the input into a worksheet of cells of any bytes and a page with
// a graph, two plots of types 1 to 4 and their axes, and tuples whose
// geometry, kinds, steps, flags, orders, settings and statistic codes come
// from the input; then a sequence of Sets, column-change marks, cell writes
// and validations. After every step nothing stays locked, a plot shows no
// curve whose fit is missing, and every plot's bar regions are complete or
// released; after the page is deleted no block is left.
#include <gp_model.h>
#include <gp_render.h>
#include <tabrin.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "list_keys.h"
#include "test_types.h"
#include "testing_seams.h"
#include "../../src/testing_seams.h"

namespace {

// One input drives a whole run, and each helper takes its bytes from the same FuzzInput, so the
// order of reads decides what every later byte means. Worksheet fills the one shared worksheet,
// then the entry point builds the page with its objects and lets Tuple and Plot write straight
// into the locked records. Those direct writes bypass the attribute Sets, so the helpers mark the
// records for validation themselves. The step loop then changes, reads or validates objects, and
// CheckPlot inspects each plot after each step. The block count taken before the page is made is
// compared again once it is deleted.
#define CHECK(ok) FuzzCheck(ok)

constexpr WORD kColumns = 6;
constexpr WORD kRows = 24;

// The worksheet is opened once per process and only cleared on later runs, so no cells carry over.
// Up to 31 cells are then written, and later ones may overwrite earlier ones.
HDW Worksheet(FuzzInput& in) {
  static HDW hdw = [] {
    INITDATAWS(HINSTANCE());
    return DWOPENWORKSHEET(nullptr, 0, DWOPENFLAGS(DWF_EXCLUSIVE | DWF_MUSTBENEW, 0));
  }();
  DWCLEARWORKSHEET(hdw);
  for (int n = in.byte() % 32; n > 0; --n) {
    DWCell cell;
    // Three byte values in four give a number, a signed 16-bit value divided by 1 to 7; the rest
    // give a cell whose value bytes and tag are both arbitrary.
    if (in.byte() % 4) {
      QZREAL v = QZRealFromLongDouble((long double)int16_t(in.word()) / (1 + in.byte() % 7));
      DWBUILDNUMERIC(&cell, &v);
    } else {
      for (BYTE& b : cell.value) b = in.byte();
      cell.tag = in.byte();
    }
    DWPUTN(hdw, &cell, in.byte() % kColumns, in.byte() % kRows, 1);
  }
  return hdw;
}

void Region(FuzzInput& in, GPNumberRegion& r, HDW hdw) {
  // Kind 8 is listed four times, so it comes up more often than the others.
  static const WORD kKinds[] = {8, 8, 8, 8, 2, 3, 7, 10, 4, 5, 0};
  r.kind = kKinds[in.byte() % (sizeof kKinds / sizeof kKinds[0])];
  r.dataMode = in.byte() % 8 ? 1 : 0;
  r.dataHandle = r.dataMode ? hdw : 0;
  r.regionFlags = in.byte() % 4;
  // The remainder runs from 0 to kColumns inclusive, so 6 names a column just past the six that
  // get cells. One byte value in eight gives any 16-bit column instead.
  r.firstColumn = in.byte() % 8 ? short(in.byte() % (kColumns + 1)) : short(in.word());
  r.lastColumn = in.byte() % 2 ? r.firstColumn : short(in.byte() % (kColumns + 1));
  // The remainder keeps the sign of the byte, so steps run from -2 to 2 with 0 among them; a byte
  // of 0xFF is -1 and stays -1.
  r.columnStep = short(int8_t(in.byte()) % 3);
  r.firstRow = in.byte() % 8 ? in.byte() % kRows : in.word();
  r.lastRow = in.byte() % 3 ? 0xFFFF : in.byte() % 8 ? in.byte() % kRows : in.word();
  r.rowStep = short(int8_t(in.byte()) % 4);
  r.fixedIndex = in.byte() % 30;
  r.regionValue917 = in.byte() % 3 ? WORD(1000 + in.byte() % 2) : in.word();
}

void Tuple(FuzzInput& in, HGLOBAL t, HDW hdw) {
  // This Set runs before the lock below is taken, so the record is not held during the call.
  GPSETOBJECTATTRIBUTEDIRECT(t, 0x3A7, hdw);
  GPObjectLock rec(t);
  if (!rec || rec->type != GPOT_TUPLE) return;
  auto* tuple = rec.as<GPTupleRecord>();
  tuple->tupleType = WORD(in.byte() % 4 ? 2 : 1 + in.byte() % 7);
  // The coordinates from the input; the other sets (error-bar values)
  // read nothing unless the input asks.
  for (GPRegionSet& s : tuple->sets) {
    s.setType = tuple->tupleType;
    // The first set is filled without spending a byte on the choice, because the comparison
    // short-circuits.
    const bool used = &s == tuple->sets || in.byte() % 8 == 0;
    for (int k = 0; k < 3; ++k)
      if (used) Region(in, s.regions[k], hdw);
  }
  // Row and column numbers and fixed values alone count up to 65535 × 65535
  // points, which accumulate for minutes: the second coordinate reads
  // worksheet cells, as a file's tuples do.
  GPNumberRegion& second = tuple->sets[0].regions[1];
  if (second.kind != 7) second.kind = 8;
  second.dataMode = 1;
  second.dataHandle = hdw;
  // The cast to WORD keeps the remainder from going negative: a column of -1 becomes 65535, and
  // 65535 % 6 is 3.
  second.firstColumn = short(WORD(second.firstColumn) % kColumns);
  // Mostly an order from 0 to 3; otherwise any word, which can exceed the engine's highest order
  // of 10.
  tuple->regressionOrder = in.byte() % 4 ? in.byte() % 4 : in.word();
  tuple->regressionFlags = in.dword();
  rec->wFlags |= GPF_NEEDSVALIDATION;
}

void Plot(FuzzInput& in, HGLOBAL plot) {
  GPObjectLock rec(plot);
  if (!rec || rec->type != GPOT_PLOT) return;
  auto* p = rec.as<GPPlotRecord>();
  p->plotType = WORD(1 + in.byte() % 4);
  p->dataFormat = in.byte() % 9;
  p->plotFlags = in.dword();
  p->fitFlags = in.dword();
  for (DWORD& f : p->dimensionFlags) f = in.byte() % 4 ? 0 : in.dword();
  p->bandFlags = in.dword();
  for (WORD& c : p->bandCodes) c = in.byte() % 2 ? WORD(95 + in.byte() % 9) : in.word();
  p->regressionOrder = short(in.byte() % 4 ? in.byte() % 4 : in.word());
  p->barAlignment = in.byte() % 4 ? WORD(1 + in.byte() % 3) : in.word();
  p->rowRangeOn = in.byte() % 4 == 0;
  p->firstRow = in.byte() % kRows;
  p->lastRow = in.byte() % 2 ? 0xFFFF : in.byte() % kRows;
  p->rowStep = short(int8_t(in.byte()) % 3);
  // Mostly the plot's order and options in every tuple, so that their
  // fits merge.
  const bool sameOrder = in.byte() % 4 != 0;
  // The plot stays locked while each tuple is locked in turn; a tuple that cannot be locked is
  // skipped.
  for (WORD t : GPListKeys(p->tuples)) {
    GPObjectLock tuple(t);
    if (!sameOrder || !tuple || tuple->type != GPOT_TUPLE) continue;
    auto* r = tuple.as<GPTupleRecord>();
    r->regressionOrder = p->regressionOrder;
    // Only bits 0x180 come from the plot and the tuple's others stay. With tuple flags 0x1F0 and
    // fit flags 0x080 the result is 0x0F0.
    r->regressionFlags = (r->regressionFlags & ~DWORD(0x180)) | (p->fitFlags & 0x180);
  }
  rec->wFlags |= GPF_NEEDSVALIDATION | GPPLOT_DATASTALE;
}

// A zero handle counts as a missing fit. The buffer starts with all bits set, the pattern of the
// invalid real, so a Get that writes nothing also reads as missing.
bool FitMissing(WORD fn) {
  if (!fn) return true;
  QZREAL c[22];
  std::memset(c, 0xFF, sizeof c);
  GPGETOBJECTATTRIBUTEDIRECT(GPHandle(fn), 0xA08, c);
  return QZIsRealMissing(c[0]);
}

// The lock count is tested before this function takes its own lock. The record is then copied and
// the lock released, so the later checks work on the copy with nothing held.
void CheckPlot(WORD h) {
  CHECK(!(GlobalFlags(GPHandle(h)) & GMEM_LOCKCOUNT));
  GPPlotRecord p;
  {
    GPObjectLock rec(h);
    CHECK(rec && rec->type == GPOT_PLOT);
    std::memcpy(static_cast<void*>(&p), rec.get(), sizeof p);
  }
  CHECK(p.referenceTuple == nullptr);
  // A curve is shown only when its fit has coefficients.
  if (p.rangeShown[0] || p.rangeShown[1] || p.rangeShown[2]) CHECK(!FitMissing(p.curves[0]));
  // Bar regions: all three with their blocks, or none.
  int made = 0;
  for (int k = 0; k < 3; ++k) made += p.regions.regions[k].dataMode == 2;
  CHECK(made == 0 || made == 3);
  if (made == 3) {
    const DWORD n = p.regions.regions[0].valueCount;
    // Region 2 holds two values for each one in regions 0 and 1. With n = 5 the counts are 5, 5
    // and 10, and at 16 bytes a value the blocks need at least 80, 80 and 160 bytes.
    CHECK(n >= 1 && p.regions.regions[1].valueCount == n && p.regions.regions[2].valueCount == 2 * n);
    for (int k = 0; k < 3; ++k)
      CHECK(GlobalSize(GPHandle(p.regions.regions[k].dataHandle)) >= p.regions.regions[k].valueCount * 16);
  }
  for (WORD t : GPListKeys(p.tuples)) CHECK(!(GlobalFlags(GPHandle(t)) & GMEM_LOCKCOUNT));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart(data, size);
  lorva::testing::ResetLibraryState();
  lorva::testing::ResetRenderPlaceholders();
  GPSetUnfinishedWarning(FALSE);
  FuzzInput in(data, size);
  const HDW hdw = Worksheet(in);
  // True only when the input asked for a session and it opened, so each exit closes just what was
  // opened here.
  const bool scratch = in.byte() % 4 != 0 && GPOpenWorksheetSession(HINSTANCE());
  constexpr unsigned kHandles = 0x4000;
  // Taken once the worksheet and any session exist, so that the comparison at the end is about
  // what the page and the steps leave behind.
  const int before = LiveGlobalBlocks(kHandles);

  HGLOBAL page = GPCREATEPAGE(HWND(), "Fuzz");
  HGLOBAL graph = page ? GPCREATEGRAPH(page) : HGLOBAL();
  if (!page || !graph) {
    if (page) GPDELETEOBJECTDIRECT(page);
    if (scratch) GPCloseWorksheetSession(HINSTANCE());
    return 0;
  }
  GPSETOBJECTATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPWord(graph));
  HGLOBAL axes[2];
  for (HGLOBAL& a : axes) {
    a = GPCREATEAXIS(page);
    GPSETOBJECTATTRIBUTEDIRECT(graph, 0x20E, GPWord(a));
    if (in.byte() % 4 == 0) GPSETOBJECTATTRIBUTEDIRECT(a, 0x401, 2);
  }
  std::vector<HGLOBAL> plots, tuples;
  for (int i = 0; i < 2; ++i) {
    HGLOBAL plot = GPCREATEPLOT(page);
    // A plot that cannot be made is skipped, so the list may be empty and the steps below must
    // allow for that.
    if (!plot) continue;
    GPSETOBJECTATTRIBUTEDIRECT(graph, 0x202, GPWord(plot));
    for (WORD d = 1; d <= 2; ++d) {
      // Attribute 0x308 is set to the dimension before 0x309 passes the axis: 1 goes with axes[0],
      // 2 with axes[1].
      GPSETOBJECTATTRIBUTEDIRECT(plot, 0x308, d);
      GPSETOBJECTATTRIBUTEDIRECT(plot, 0x309, GPWord(axes[d - 1]));
    }
    plots.push_back(plot);
    if (HGLOBAL t = GPHandle(WORD(GPGETOBJECTATTRIBUTEDIRECT(plot, 0x341, nullptr)))) tuples.push_back(t);
    for (int n = in.byte() % 3; n > 0; --n) {
      HGLOBAL t = GPCreateTypedObject(page, GPOT_TUPLE, HGLOBAL(), 0);
      // A tuple joins the list only when the plot accepts it; a refused one is deleted at once.
      if (t && GPSETOBJECTATTRIBUTEDIRECT(plot, 0x306, GPWord(t)) == 0) tuples.push_back(t);
      else if (t) GPDELETEOBJECTDIRECT(t);
    }
  }
  // Tuples are filled before plots, because Plot may copy its order and options into them and
  // Tuple would overwrite those.
  for (HGLOBAL t : tuples) Tuple(in, t, hdw);
  for (HGLOBAL p : plots) Plot(in, p);

  // The step below picks an entry with % 9, which must match the length of this table.
  static const WORD kPlotSets[] = {0x314, 0x315, 0x316, 0x317, 0x319, 0x31A, 0x337, 0x329, 0x303};
  for (int step = 0; step < 40 && in.more(); ++step) {
    const uint8_t op = in.byte();
    // A byte is spent on the choice of plot even for steps that do not use one, but none when
    // there are no plots.
    HGLOBAL plot = plots.empty() ? HGLOBAL() : plots[in.byte() % plots.size()];
    switch (op % 7) {
      case 0:
        if (plot) GPSETOBJECTATTRIBUTEDIRECT(plot, kPlotSets[in.byte() % 9], GPVALUE(in.dword()));
        break;
      case 1:
        GPSETOBJECTATTRIBUTEDIRECT(graph, SOA_COLUMNCHANGED, in.byte() % (kColumns + 1));
        break;
      case 2: {
        QZREAL v = QZRealFromLongDouble((long double)int16_t(in.word()));
        DWCell cell;
        DWBUILDNUMERIC(&cell, &v);
        DWPUTN(hdw, &cell, in.byte() % kColumns, in.byte() % kRows, 1);
        break;
      }
      case 3:
        if (plot) {
          // The temporary lock ends with this statement, so the plot is marked but no longer
          // locked when the Get below runs.
          GPObjectLock(plot)->wFlags |= GPF_NEEDSVALIDATION | GPPLOT_DATASTALE;
          QZREAL r;
          GPGETOBJECTATTRIBUTEDIRECT(plot, WORD(0x3A1 + in.byte() % 12), &r);
        }
        break;
      case 4:
        if (!tuples.empty()) {
          HGLOBAL t = tuples[in.byte() % tuples.size()];
          GPObjectLock(t)->wFlags |= GPF_NEEDSVALIDATION;
          QZREAL r;
          // The Set of 0x903 to 1, 2 or 3 comes between the mark and the Get, so the read follows
          // both changes.
          GPSETOBJECTATTRIBUTEDIRECT(t, 0x903, 1 + in.byte() % 3);
          GPGETOBJECTATTRIBUTEDIRECT(t, WORD(0x90C + in.byte() % 4), &r);
        }
        break;
      case 5:
        GPObjectLock(graph)->wFlags |= GPF_NEEDSVALIDATION;
        GPSETOBJECTATTRIBUTEDIRECT(graph, SOA_VALIDATE, 0);
        break;
      case 6:
        if (plot) Plot(in, plot);
        break;
    }
    CHECK(!(GlobalFlags(page) & GMEM_LOCKCOUNT));
    CHECK(!(GlobalFlags(graph) & GMEM_LOCKCOUNT));
    for (HGLOBAL a : axes) CHECK(!(GlobalFlags(a) & GMEM_LOCKCOUNT));
    // Every plot is checked, not just the one chosen, since a step on the graph or a worksheet
    // cell can affect both.
    for (HGLOBAL p : plots) CheckPlot(GPWord(p));
  }

  // The handles kept in axes, plots and tuples must not be used after this. The equality below
  // fails for a block left over as well as for one freed too many.
  CHECK(GPDELETEOBJECTDIRECT(page) == 0);
  if (scratch) GPCloseWorksheetSession(HINSTANCE());
  CHECK(LiveGlobalBlocks(kHandles) == before);
  return 0;
}
