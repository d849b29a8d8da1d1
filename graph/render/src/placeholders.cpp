// The render half's services, until the page window, rendering and
// validation land: the geometry helpers are built as they will stay, the
// others answer neutrally and record each call.
#include <gp_render.h>
#include <qz_diag.h>
#include <qz_window.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "testing_seams.h"

namespace {

std::vector<lorva::testing::RenderCall>& Log() {
  static std::vector<lorva::testing::RenderCall> log;
  return log;
}
GPVALUE g_notifyAnswer = 0;
bool g_notifyOverridden = false;
short g_remapOffset = 0;

// The log keeps the recent calls only, so that a long run of Sets does not
// grow it without end.
void Record(std::string_view name, WORD handle, GPVALUE value = 0, GPVALUE extra = 0) {
  auto& log = Log();
  if (log.size() >= 4096) log.clear();
  log.push_back({name, handle, value, extra});
}

}  // namespace

namespace lorva::testing {
const std::vector<RenderCall>& RenderLog() { return Log(); }
void ClearRenderLog() { Log().clear(); }
void SetNotifyAnswer(GPVALUE answer) {
  g_notifyAnswer = answer;
  g_notifyOverridden = true;
}
bool NotifyOverride(GPVALUE* answer) {
  if (g_notifyOverridden) *answer = g_notifyAnswer;
  return g_notifyOverridden;
}
void LogRenderCall(std::string_view name, WORD handle, GPVALUE value, GPVALUE extra) {
  Record(name, handle, value, extra);
}
void SetRemapOffset(short offset) { g_remapOffset = offset; }
short RemapOffset() { return g_remapOffset; }
void ResetRenderPlaceholders() {
  g_remapOffset = 0;
  Log().clear();
  g_notifyAnswer = 0;
  g_notifyOverridden = false;
  // Pending updates of earlier tests' pages would be run at once.
  ResetPageLibrary();
  ResetHandleSize();
  ResetMouseState();
}
}  // namespace lorva::testing

// --- Selection handles and highlights (selection and drawing issues) --------



// --- Validation (object validation issue) -----------------------------------

WORD GPValidateBag(LPGPOBJECT rec) {
  if (!rec) return 1;
  auto* bag = reinterpret_cast<LPGPBAG>(rec);
  GPSetGenericAttribute(rec, SOA_EMPTYEXTENT, 0, nullptr);
  GPSetOnList(bag->hMembers, SOA_ADDTOEXTENT, GPVALUE(rec->hEgo));
  return GPCheckObject(rec);
}

// --- Pages (page window, rendering and selection issues) --------------------

WORD GPHitTestPage(LPGPPAGE page, const POINT16 FAR* pt) {
  if (!page || !pt) return 0;
  struct Hit {
    POINT16 pt;
    WORD last;
  } hit = {*pt, 0};
  ListEnum(
      page->hChildren,
      [](LPLISTNODE node, LONG_PTR user) -> WORD {
        auto* h = reinterpret_cast<Hit*>(user);
        POINT16 pt = h->pt;
        if (GPGETOBJECTATTRIBUTEDIRECT(GPHandle(node->key), SOA_HITTEST, &pt)) h->last = node->key;
        return 0;
      },
      reinterpret_cast<LONG_PTR>(&hit));
  return hit.last;
}

// A temporary External collects the selected children's extents.
void GPSelectionExtent(LPGPPAGE page, LPRECT16 out) {
  if (!out) return;
  *out = {0x7FFF, short(0x8001), short(0x8001), 0x7FFF};
  if (!page) return;
  HGLOBAL collector = GPCreateTypedObject(GPHandle(page->header.hEgo), GPOT_EXTERNAL, HGLOBAL(), 0);
  if (!collector) return;
  GPSETOBJECTATTRIBUTEDIRECT(collector, SOA_EMPTYEXTENT, 0);
  GPWalkSelected(
      page->hChildren,
      [](HGLOBAL child, LONG_PTR target, LONG_PTR) -> WORD {
        GPSETOBJECTATTRIBUTEDIRECT(child, SOA_ADDTOEXTENT, target);
        return 0;
      },
      GPVALUE(GPWord(collector)), 0);
  GPGETOBJECTATTRIBUTEDIRECT(collector, SOA_EXTENT, out);
  GPDELETEOBJECTDIRECT(collector);
}




// --- Tools and undo (selection and tools issue) --------------------------------




// --- Graphs and plots (graph rendering and plot validation issues) ------------

WORD GPGraphSelectedLine(const GPGraphRecord FAR* g) {
  switch (g->frameSelector) {
    case 1: return g->frameLine1;
    case 2: case 3: case 4: case 5: return g->frameLines[g->frameSelector - 2];
    default: return 0;
  }
}

void GPSetGraphSelectedLine(GPGraphRecord FAR* g, WORD line) {
  if (g->frameSelector == 1) g->frameLine1 = line;
  else if (g->frameSelector >= 2 && g->frameSelector <= 5) g->frameLines[g->frameSelector - 2] = line;
}

WORD GPGraphDimensionClass(const GPGraphRecord FAR* g) {
  switch (g->graphType) {
    case 2: case 7: case 8: return 2;
    case 3: return 0;
    default: return 1;
  }
}

