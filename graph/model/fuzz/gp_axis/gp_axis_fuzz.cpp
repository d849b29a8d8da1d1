// Decodes the input into Gets and Sets on an axis (owned by a graph double
// that walks two plot doubles), a tuple and its functions, mixed with copies,
// deletions and evaluations. After every call nothing stays locked, nothing
// is written outside the buffer, the axis's selector and the tuple's region
// stay in range and no function links back to itself; at the end no block
// is left.
#include <gp_model.h>
#include <gp_render.h>
#include <qz_real.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "test_types.h"
#include "testing_seams.h"

namespace {

using Input = FuzzInput;

void Check(bool ok) {
  if (!ok) std::abort();
}

std::vector<WORD> g_plots;

BOOL PlotGet(LPGPOBJECT rec, WORD wAttr, LPVOID, GPVALUE FAR* result) {
  if (wAttr == 0x308) *result = rec->dwUser & 3;
  else if (wAttr == 0x309) *result = (rec->dwUser >> 16) & 0xFFFF;
  else return FALSE;
  return TRUE;
}
BOOL PlotSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request) {
  if (wAttr == SOA_OWNER || wAttr == SOA_PAGE) return FALSE;
  if (wAttr == 0x308) rec->dwUser = (rec->dwUser & ~LONG_PTR(3)) | (value & 3);
  *result = 0;
  *request = 0;
  return TRUE;
}
const GPTypeEntry kPlotDouble = {
    .type = GPOT_PLOT, .recordSize = sizeof(GPObjectHeader), .ownGet = PlotGet, .ownSet = PlotSet};

BOOL GraphGet(LPGPOBJECT, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result) {
  if (wAttr != 2) return FALSE;
  if (lpArg) *static_cast<POINT16*>(lpArg) = POINT16{3000, 2000};
  *result = 0;
  return TRUE;
}
BOOL GraphSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request) {
  *request = 0;
  *result = 0;
  if (wAttr == 0x20C) {
    // As a graph walks its plots: with its user value.
    auto proc = reinterpret_cast<GPCHILDLISTPROC>(value);
    for (WORD plot : g_plots)
      if (GPVALUE r = proc(GPHandle(plot), 0, 0, rec->dwUser)) return *result = r, TRUE;
    return TRUE;
  }
  return wAttr == 0x3AD;
}
const GPTypeEntry kGraphDouble = {
    .type = GPOT_GRAPH, .recordSize = sizeof(GPObjectHeader), .ownGet = GraphGet, .ownSet = GraphSet};

GPVALUE CALLBACK StopAtSecond(HGLOBAL, WORD, WORD, LONG_PTR) {
  static int n = 0;
  return ++n % 2;
}

// Sets whose value would name a handle, a callback or an owner: the
// handle-replacing ids keep what they are given, so random handles are left
// out of them.
bool ExcludedSet(WORD id) {
  switch (id) {
    case 0x40B: case 0x421: case 0x451: case 0x9A0: case 0x9A1: case 0x9A2:
    case SOA_OWNER: case SOA_PAGE: case SOA_COPYHEADER: case SOA_JOINBAG: case 188:
    case SOA_ADDCHILD: case SOA_REMOVECHILD: case SOA_ADOPTCOLUMNS: case SOA_ADDTOEXTENT:
      return true;
    default:
      return false;
  }
}

// Axis ids that take a plain number.
bool AxisNumberId(WORD id) {
  if (id < 0x401 || id > 0x4A2) return false;
  switch (id) {
    case 0x406: case 0x407: case 0x408: case 0x409: case 0x452: case 0x42D: case 0x429:
    case 0x42A: case 0x434: case 0x435: case 0x438: case 0x439:
      return false;
    default:
      return true;
  }
}

constexpr size_t kBuffer = 1024;
constexpr size_t kGuard = 64;

WORD PickId(Input& in, int target) {
  uint8_t raw = in.byte();
  switch (raw >> 6) {
    case 0: return WORD(0x400 + (in.byte() % 0xA3));
    case 1: return WORD((raw & 1 ? 0x500 : 0x600) + in.byte());
    case 2: return target == 1 ? WORD(0x900 + in.byte() % 0xA4) : WORD(0xA00 + in.byte() % 0x14);
    default: return WORD(in.byte());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lorva::testing::ResetLibraryState();
  testtypes::Install();
  lorva::testing::RestoreTypeEntries();
  lorva::testing::SetTypeEntry(GPOT_PAGE, &testtypes::kPage);
  lorva::testing::SetTypeEntry(GPOT_GRAPH, &kGraphDouble);
  lorva::testing::SetTypeEntry(GPOT_PLOT, &kPlotDouble);
  GPSetUnfinishedWarning(FALSE);
  FuzzDrawing drawing;
  constexpr unsigned kHandles = 0x2000;
  const int before = LiveGlobalBlocks(kHandles);

  HGLOBAL page = testtypes::MakePage();
  HGLOBAL graph = GPCreateRecord(&kGraphDouble, page, HGLOBAL());
  HGLOBAL axis = GPCREATEAXIS(page);
  HGLOBAL tuple = GPCreateTuple(page);
  if (!page || !graph || !axis || !tuple) return 0;
  GPSETOBJECTATTRIBUTEDIRECT(axis, SOA_OWNER, GPWord(graph));
  g_plots.clear();
  for (int i = 0; i < 2; ++i) {
    HGLOBAL plot = GPCreateRecord(&kPlotDouble, page, HGLOBAL());
    if (!plot) return 0;
    {
      GPObjectLock rec(plot);
      rec->dwUser = LONG_PTR(1 + i) | (LONG_PTR(i == 0 ? GPWord(axis) : 0x7777) << 16);
    }
    g_plots.push_back(GPWord(plot));
  }

  std::vector<uint8_t> buffer(kGuard + kBuffer + kGuard, 0xCC);
  uint8_t* inner = buffer.data() + kGuard;
  Input in(data, size);
  for (int steps = 0; in.more() && steps < 200; ++steps) {
    uint8_t op = in.byte();
    int which = in.byte() % 3;  // 0 axis, 1 tuple, 2 the tuple's first function
    HGLOBAL target = which == 0 ? axis : tuple;
    if (which == 2) {
      GPObjectLock rec(tuple);
      target = GPHandle(rec.as<GPTupleRecord>()->functions[0]);
    }
    WORD id = PickId(in, which);
    std::memset(inner, 0, kBuffer);
    for (int i = 0; i < 24; ++i) inner[i] = in.byte();
    const bool null = op & 0x80;
    switch (op % 6) {
      case 0:
        GPGETOBJECTATTRIBUTEDIRECT(target, id, null ? nullptr : inner);
        break;
      case 1: {
        if (ExcludedSet(id)) break;
        GPVALUE value = null ? 0 : reinterpret_cast<GPVALUE>(inner);
        if (value && FuzzDrawing::Carries(id)) value = drawing.Value(id);
        if (which == 0 && AxisNumberId(id) && (op & 0x40)) value = GPVALUE(int16_t(in.word()));
        if (which == 1 && id >= 0x900 && (op & 0x40)) value = GPVALUE(in.dword());
        GPSETOBJECTATTRIBUTEDIRECT(target, id, value);
        break;
      }
      case 2:
        // The plot walk, counting or stopping at a callback's answer.
        GPSETAXISATTRIBUTEDIRECT(axis, 0x451, in.byte() % 2 ? reinterpret_cast<GPVALUE>(&StopAtSecond) : 0);
        break;
      case 3: {
        QZREAL x;
        std::memcpy(x.bytes, inner, sizeof x.bytes);
        if (which == 2) GPGETOBJECTATTRIBUTEDIRECT(target, 0xA0F, &x);
        break;
      }
      case 4: {
        // Replaced by a copy of itself or a new one, the old one deleted.
        if (which == 2) break;
        WORD type = which == 0 ? GPOT_AXIS : GPOT_TUPLE;
        HGLOBAL next = GPCreateTypedObject(page, type, in.byte() % 2 ? target : HGLOBAL(), 0);
        if (!next) break;
        Check(GPDELETEOBJECTDIRECT(target) == 0);
        if (which == 0) {
          axis = next;
          GPSETOBJECTATTRIBUTEDIRECT(axis, SOA_OWNER, GPWord(graph));
        } else {
          tuple = next;
        }
        break;
      }
      case 5:
        GPSETOBJECTATTRIBUTEDIRECT(target, SOA_VALIDATE, 0);
        break;
    }
    for (size_t i = 0; i < kGuard; ++i) Check(buffer[i] == 0xCC && buffer[kGuard + kBuffer + i] == 0xCC);
    for (HGLOBAL h : {page, graph, axis, tuple}) Check(!(GlobalFlags(h) & GMEM_LOCKCOUNT));
    WORD functions[5];
    {
      GPObjectLock a(axis);
      WORD selector = a.as<GPAxisRecord>()->lineSelector;
      Check(selector >= 1 && selector <= 8);
      GPObjectLock t(tuple);
      Check(t.as<GPTupleRecord>()->currentRegion <= 2);
      std::memcpy(functions, t.as<GPTupleRecord>()->functions, sizeof functions);
    }
    for (WORD f : functions) {
      Check(!(GlobalFlags(GPHandle(f)) & GMEM_LOCKCOUNT));
      WORD h = f;
      for (int n = 0; h && n <= 40; ++n) {
        h = WORD(GPGETOBJECTATTRIBUTEDIRECT(GPHandle(h), 0xA0E, nullptr));
        Check(h != f);
      }
    }
  }

  Check(GPDELETEOBJECTDIRECT(axis) == 0);
  Check(GPDELETEOBJECTDIRECT(tuple) == 0);
  for (WORD plot : g_plots) GPDELETEOBJECTDIRECT(GPHandle(plot));
  GPDELETEOBJECTDIRECT(graph);
  GPDELETEOBJECTDIRECT(page);
  Check(LiveGlobalBlocks(kHandles) == before);
  return 0;
}
