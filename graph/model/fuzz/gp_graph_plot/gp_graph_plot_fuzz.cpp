// Decodes the input into a page holding a graph with two plots and three
// axes, then a sequence of graph and plot Gets and Sets: the two tables'
// rows in enumeration order with selector values from the input (as the
// interchange reader sets them), arbitrary ids with numbers, guarded buffers
// or null, handles of the tree and stale ones, template copies, ready-made
// graphs with an allocation failing at a chosen point, and deletions. After
// every step nothing stays locked, no buffer is written outside, every
// plot's dimension and selectors are in range and every tuple stands in
// exactly one list; after the page is deleted no block is left.
#include <gp_model.h>
#include <gp_render.h>
#include <w16/testing/memory_faults.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "list_keys.h"
#include "test_types.h"
#include "testing_seams.h"
#include "../../../render/src/testing_seams.h"

namespace {

#define CHECK(ok) FuzzCheck(ok)

constexpr size_t kBuffer = 1024;
constexpr size_t kGuard = 64;

struct Row {
  WORD id, kind;
  DWORD flags;
};

std::vector<Row> TableOf(HGLOBAL h) {
  std::vector<Row> rows;
  GPENUMOBJECTATTRIBUTESDIRECT(
      h,
      [](HGLOBAL, WORD id, WORD kind, DWORD flags, LONG_PTR u) -> WORD {
        reinterpret_cast<std::vector<Row>*>(u)->push_back({id, kind, flags});
        return 0;
      },
      0, LONG_PTR(&rows));
  return rows;
}

// Sets whose value is a callback, an owner, a worksheet or a drawing
// context: a number or a buffer there is no value a caller could give.
bool Excluded(WORD id) {
  switch (id) {
    case 0x20C: case 0x20D: case 0x348: case 0x451: case 0xC05: case 0xC09:
    case 0x2A1: case 0x3A7: case 0x4A1: case 0x9A1: case 0x711: case 0x616: case 0x80D:
    case 0x40B: case 0x421: case 0x9A0: case 0x9A2: case 0xA0D: case 0x5A2:
    case SOA_OWNER: case SOA_PAGE: case SOA_COPYHEADER: case SOA_JOINBAG: case 188:
    case SOA_ADDCHILD: case SOA_REMOVECHILD: case SOA_ADOPTCOLUMNS: case SOA_ADDTOEXTENT:
    case SOA_RENDER: case SOA_DRAWOUTLINE: case SOA_DRAWHANDLES: case SOA_FILLHANDLES:
    case SOA_DRAWSHAPE: case SOA_USERDATA: case 161: case 162:
      return true;
    default:
      return false;
  }
}

// Rows whose Set takes a number: the generic rows' other ids take a
// rectangle or a point.
bool NumberRow(const Row& row) {
  if (row.id < 0x100 && row.id != SOA_SHAPE && row.id != SOA_COLOR) return false;
  WORD kind = row.kind;
  return kind == GPVK_SHORT || kind == GPVK_LONG || kind == GPVK_LENGTH || kind == GPVK_ANGLE ||
         kind == GPVK_PERCENT || kind == GPVK_WIDE || kind == GPVK_FLAGS || kind == GPVK_COLOR;
}

// Ids that hand over a handle: the tree's objects and stale ones, never
// random numbers (a number there names whatever block has it).
bool HandleId(WORD id) {
  switch (id) {
    case 0x202: case 0x203: case 0x20E: case 0x20F: case 0x24B: case 0x24C: case 0x250:
    case 0x251: case 0x306: case 0x309: case 0x341: case 0x313: case 0x20B: case 0x3AF:
    case 0x3B0:
      return true;
    default:
      return false;
  }
}

struct Tree {
  HGLOBAL page = HGLOBAL();
  HGLOBAL graph = HGLOBAL();
  std::vector<WORD> stale;

  std::vector<WORD> Plots() const { return Keys(graph, true); }
  std::vector<WORD> Axes() const { return Keys(graph, false); }
  static std::vector<WORD> Keys(HGLOBAL g, bool plots) {
    GPObjectLock rec(g);
    if (!rec || rec->type != GPOT_GRAPH) return {};
    return GPListKeys(plots ? rec.as<GPGraphRecord>()->plots : rec.as<GPGraphRecord>()->axes);
  }
  // Any handle of the tree, or a stale one.
  WORD Pick(uint8_t b) const {
    std::vector<WORD> all = Plots();
    for (WORD a : Axes()) all.push_back(a);
    for (WORD p : Plots()) {
      GPObjectLock rec(p);
      if (!rec) continue;
      for (WORD t : GPListKeys(rec.as<GPPlotRecord>()->tuples)) all.push_back(t);
      all.push_back(rec.as<GPPlotRecord>()->curves[0]);
      all.push_back(rec.as<GPPlotRecord>()->mainLine);
    }
    all.push_back(GPWord(graph));
    for (WORD s : stale) all.push_back(s);
    return all.empty() ? 0 : all[b % all.size()];
  }
};

void CheckTree(const Tree& t) {
  CHECK(!(GlobalFlags(t.page) & GMEM_LOCKCOUNT));
  std::set<WORD> tuples;
  GPObjectLock page(t.page);
  CHECK(bool(page));
  for (WORD g : GPListKeys(page.as<GPPageRecord>()->hChildren)) {
    CHECK(!(GlobalFlags(GPHandle(g)) & GMEM_LOCKCOUNT));
    GPObjectLock graph(g);
    if (!graph || graph->type != GPOT_GRAPH) continue;
    WORD sel = graph.as<GPGraphRecord>()->frameSelector;
    CHECK(sel >= 1 && sel <= 5);
    for (WORD a : GPListKeys(graph.as<GPGraphRecord>()->axes)) {
      CHECK(GPGETOBJECTTYPE(GPHandle(a)) == GPOT_AXIS);
      CHECK(!(GlobalFlags(GPHandle(a)) & GMEM_LOCKCOUNT));
    }
    for (WORD p : GPListKeys(graph.as<GPGraphRecord>()->plots)) {
      CHECK(!(GlobalFlags(GPHandle(p)) & GMEM_LOCKCOUNT));
      GPObjectLock plot(p);
      CHECK(plot && plot->type == GPOT_PLOT);
      LPGPPLOT r = plot.as<GPPlotRecord>();
      CHECK(r->currentDimension <= 2);
      CHECK(r->functionSelector <= 10);
      CHECK(r->lineSelector >= -1 && r->lineSelector <= 2);
      std::vector<WORD> list = GPListKeys(r->tuples);
      CHECK(r->tupleCount == list.size());
      for (WORD k : list) {
        CHECK(GPGETOBJECTTYPE(GPHandle(k)) == GPOT_TUPLE);
        CHECK(tuples.insert(k).second);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart(data, size);
  lorva::testing::ResetLibraryState();
  lorva::testing::ResetRenderPlaceholders();
  GPSetUnfinishedWarning(FALSE);
  FuzzDrawing drawing;
  constexpr unsigned kHandles = 0x4000;
  const int before = LiveGlobalBlocks(kHandles);
  const int localsBefore = LiveLocalBlocks();

  Tree t;
  t.page = GPCREATEPAGE(HWND(), "Fuzz");
  t.graph = GPCREATEGRAPH(t.page);
  if (!t.page || !t.graph) return 0;
  GPSETOBJECTATTRIBUTEDIRECT(t.page, SPA_ADDCHILD, GPWord(t.graph));
  HGLOBAL axes[3];
  for (int i = 0; i < 3; ++i) {
    axes[i] = GPCREATEAXIS(t.page);
    GPSETOBJECTATTRIBUTEDIRECT(t.graph, 0x20E, GPWord(axes[i]));
  }
  for (int i = 0; i < 2; ++i) {
    HGLOBAL plot = GPCREATEPLOT(t.page);
    GPSETOBJECTATTRIBUTEDIRECT(t.graph, 0x202, GPWord(plot));
    for (WORD d = 1; d <= 3; ++d) {
      GPSETOBJECTATTRIBUTEDIRECT(plot, 0x308, d);
      GPSETOBJECTATTRIBUTEDIRECT(plot, 0x309, GPWord(axes[(d + i) % 3]));
    }
  }
  const std::vector<Row> graphRows = TableOf(t.graph);
  const std::vector<Row> plotRows = TableOf(GPHandle(t.Plots()[0]));
  std::set<WORD> numbers;
  for (const auto* rows : {&graphRows, &plotRows})
    for (const Row& row : *rows)
      if (NumberRow(row) && !HandleId(row.id)) numbers.insert(row.id);

  std::vector<uint8_t> buffer(kGuard + kBuffer + kGuard, 0xCC);
  uint8_t* inner = buffer.data() + kGuard;
  FuzzInput in(data, size);
  size_t rowCursor = 0;
  for (int steps = 0; in.more() && steps < 200; ++steps) {
    uint8_t op = in.byte();
    std::vector<WORD> plots = t.Plots();
    bool onPlot = (op & 0x40) && !plots.empty();
    HGLOBAL target = onPlot ? GPHandle(plots[in.byte() % plots.size()]) : t.graph;
    std::memset(inner, 0, kBuffer);
    for (int i = 0; i < 24; ++i) inner[i] = in.byte();
    const bool null = op & 0x80;
    switch (op % 8) {
      case 0: {
        // The next rows of the table in enumeration order, as a reader
        // restores them: selectors from the input, numbers for numbers.
        const std::vector<Row>& rows = onPlot ? plotRows : graphRows;
        for (int n = 1 + in.byte() % 8; n > 0; --n) {
          const Row& row = rows[rowCursor++ % rows.size()];
          if (Excluded(row.id) || row.kind == GPVK_CHILDLIST || row.kind == GPVK_SUBOBJECT) continue;
          GPVALUE value;
          if (row.flags & GPDF_SELECTOR) value = in.byte() % 14;
          else if (HandleId(row.id)) value = t.Pick(in.byte());
          else if (NumberRow(row)) value = GPVALUE(in.dword());
          else value = reinterpret_cast<GPVALUE>(inner);
          if (FuzzDrawing::Carries(row.id)) value = drawing.Value(row.id);
          GPSETOBJECTATTRIBUTEDIRECT(target, row.id, value);
        }
        break;
      }
      case 1: {
        WORD id = in.word();
        GPGETOBJECTATTRIBUTEDIRECT(target, id, null ? nullptr : inner);
        break;
      }
      case 2: {
        WORD id = in.word();
        if (Excluded(id)) break;
        GPVALUE value = null ? 0 : reinterpret_cast<GPVALUE>(inner);
        if (HandleId(id)) value = t.Pick(in.byte());
        else if ((op & 0x20) && numbers.count(id)) value = GPVALUE(in.dword());
        if (value && FuzzDrawing::Carries(id)) value = drawing.Value(id);
        GPSETOBJECTATTRIBUTEDIRECT(target, id, value);
        break;
      }
      case 3: {
        // A copy of the graph (deleted again) or of a plot (joining the
        // graph or deleted).
        HGLOBAL copy = GPCreateTypedObject(t.page, onPlot ? GPOT_PLOT : GPOT_GRAPH, target, 0);
        if (!copy) break;
        if (onPlot && (op & 0x20)) {
          GPSETOBJECTATTRIBUTEDIRECT(t.graph, 0x202, GPWord(copy));
          std::vector<WORD> now = t.Plots();
          if (std::find(now.begin(), now.end(), GPWord(copy)) != now.end()) break;
        }
        CHECK(GPDELETEOBJECTDIRECT(copy) == 0);
        break;
      }
      case 4: {
        // A ready-made graph with an allocation failing at a chosen point.
        w16::testing::MemoryFaults faults;
        unsigned n = in.byte();
        if (n) faults.FailNth(n, w16::testing::FaultHeap::Global);
        GPVALUE r = GPSETOBJECTATTRIBUTEDIRECT(t.page, SPA_NEWGRAPH, MAKELONG(1 + in.byte() % 3, in.byte() % 8));
        faults.Clear();
        CHECK(r == 0 || r == GPERR_NOMEMORY || r == GPERR_BADVALUE);
        break;
      }
      case 5: {
        // Deletions through the graph.
        WORD victim = t.Pick(in.byte());
        WORD id = op & 0x20 ? 0x203 : 0x20F;
        if (GPSETOBJECTATTRIBUTEDIRECT(t.graph, id, victim) == 0) t.stale.push_back(victim);
        break;
      }
      case 6: {
        // The writer's walk: every row read, selectors set to their
        // repetition numbers.
        GPENUMOBJECTATTRIBUTESDIRECT(
            target,
            [](HGLOBAL h, WORD id, WORD kind, DWORD flags, LONG_PTR) -> WORD {
              if (flags & GPDF_SELECTOR) GPSETOBJECTATTRIBUTEDIRECT(h, id, LOWORD(flags));
              else if (kind != GPVK_CHILDLIST) {
                char out[kBuffer];
                GPGETOBJECTATTRIBUTEDIRECT(h, id, out);
              }
              return 0;
            },
            op & 0x20 ? GPENUM_REPEATGROUPS : 0, 0);
        break;
      }
      case 7: {
        // The tuples: added, deleted, taken by another plot.
        WORD tuple = t.Pick(in.byte());
        WORD id = op & 0x20 ? 0x306 : 0x307;
        GPSETOBJECTATTRIBUTEDIRECT(target, id, op & 0x10 ? tuple : 0);
        break;
      }
    }
    for (size_t i = 0; i < kGuard; ++i) CHECK(buffer[i] == 0xCC && buffer[kGuard + kBuffer + i] == 0xCC);
    CheckTree(t);
  }

  CHECK(GPDELETEOBJECTDIRECT(t.page) == 0);
  CHECK(LiveGlobalBlocks(kHandles) == before);
  CHECK(LiveLocalBlocks() == localsBefore);
  return 0;
}
