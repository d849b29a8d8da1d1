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
WORD g_outputFlag = 1;
short g_remapOffset = 0;
bool g_makePictures = false;

// The log keeps the recent calls only, so that a long run of Sets does not
// grow it without end.
void Record(std::string_view name, WORD handle, GPVALUE value = 0, GPVALUE extra = 0) {
  auto& log = Log();
  if (log.size() >= 4096) log.clear();
  log.push_back({name, handle, value, extra});
}

// The points of a point-list block, or none when the block cannot hold the
// count it claims.
class PointList {
 public:
  explicit PointList(HGLOBAL h) : h_(h) {
    if (!h_) return;
    DWORD size = GlobalSize(h_);
    if (size < sizeof(WORD)) return;
    auto* p = static_cast<BYTE FAR*>(GlobalLock(h_));
    if (!p) return;
    locked_ = true;
    WORD n = *reinterpret_cast<WORD FAR*>(p);
    if (sizeof(WORD) + DWORD(n) * sizeof(POINT16) > size) return;
    valid_ = true;
    count_ = n;
    points_ = reinterpret_cast<POINT16 FAR*>(p + sizeof(WORD));
  }
  ~PointList() {
    if (locked_) GlobalUnlock(h_);
  }
  PointList(const PointList&) = delete;
  PointList& operator=(const PointList&) = delete;
  bool valid() const { return valid_; }
  WORD count() const { return count_; }
  const POINT16& operator[](WORD i) const { return points_[i]; }

 private:
  HGLOBAL h_;
  bool locked_ = false;
  bool valid_ = false;
  WORD count_ = 0;
  POINT16 FAR* points_ = nullptr;
};

int64_t Cross(POINT16 a, POINT16 b, POINT16 p) {
  return int64_t(b.x - a.x) * (p.y - a.y) - int64_t(b.y - a.y) * (p.x - a.x);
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
void SetMakePagePictures(bool make) { g_makePictures = make; }
void ResetRenderPlaceholders() {
  g_remapOffset = 0;
  Log().clear();
  g_notifyAnswer = 0;
  g_notifyOverridden = false;
  g_makePictures = false;
  g_outputFlag = 1;
  // Pending updates of earlier tests' pages would be run at once.
  ResetPageLibrary();
}
}  // namespace lorva::testing

// --- Geometry (kept by the drawing-context issue) ---------------------------

DWORD GPRectArea(LPCRECT16 rect) {
  if (!rect) return 0;
  int64_t area = int64_t(rect->right - rect->left) * (rect->top - rect->bottom);
  return DWORD(area < 0 ? -area : area);
}

BOOL GPNormalizeRect(LPRECT16 rect) {
  if (!rect) return FALSE;
  if (rect->left > rect->right) std::swap(rect->left, rect->right);
  if (rect->top > rect->bottom) {
    std::swap(rect->top, rect->bottom);
    return TRUE;
  }
  return FALSE;
}

BOOL GPPtInRectNormalized(LPCRECT16 rect, POINT16 pt) {
  if (!rect) return FALSE;
  RECT16 r = *rect;
  GPNormalizeRect(&r);
  return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

// Every edge, taken in order, sees the point on the same side as the first
// one does; a point on an edge counts as inside.
BOOL GPPtInConvexPolygon(POINT16 pt, HGLOBAL hPointList) {
  PointList points(hPointList);
  WORD n = points.count();
  if (n < 3) return FALSE;
  int sign = 0;
  for (WORD i = 0; i < n; ++i) {
    int64_t c = Cross(points[i], points[WORD((i + 1) % n)], pt);
    int s = c > 0 ? 1 : c < 0 ? -1 : 0;
    if (s == 0) continue;
    if (sign == 0)
      sign = s;
    else if (s != sign)
      return FALSE;
  }
  return TRUE;
}

void GPCopyPointList(WORD FAR* out, HGLOBAL hPointList) {
  if (!out) return;
  *out = 0;
  PointList points(hPointList);
  if (!points.valid()) return;
  DWORD bytes = sizeof(WORD) + DWORD(points.count()) * sizeof(POINT16);
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  if (!copy) return;
  auto* p = static_cast<BYTE FAR*>(GlobalLock(copy));
  if (!p) {
    GlobalFree(copy);
    return;
  }
  *reinterpret_cast<WORD FAR*>(p) = points.count();
  auto* dst = reinterpret_cast<POINT16 FAR*>(p + sizeof(WORD));
  for (WORD i = 0; i < points.count(); ++i) dst[i] = points[i];
  GlobalUnlock(copy);
  *out = static_cast<WORD>(copy);
}

WORD GPAlignRect(LPRECT16 rect, LPCRECT16 reference, WORD wAlign) {
  static constexpr WORD kCodes[] = {0x38, 0x48, 0x58, 0x83, 0x84, 0x85};
  if (wAlign < SOA_ALIGNLEFT || wAlign > SOA_ALIGNBOTTOM) return GPERR_CORRUPT;
  if (!rect || !reference) return 0;
  RECT r = {rect->left, rect->top, rect->right, rect->bottom};
  RECT ref = {reference->left, reference->top, reference->right, reference->bottom};
  QZAlignRect(&r, &ref, kCodes[wAlign - SOA_ALIGNLEFT]);
  // The page's coordinates are 16-bit: the result wraps as they do.
  *rect = {short(r.left), short(r.top), short(r.right), short(r.bottom)};
  return 0;
}

// --- Selection handles and highlights (selection and drawing issues) --------

short GPHitTestRectHandles(LPCRECT16, POINT16 pt, WORD wHandles, short size) {
  Record("GPHitTestRectHandles", wHandles, MAKELONG(WORD(pt.x), WORD(pt.y)), size);
  return -1;
}

WORD GPDrawRectHandles(GPDrawContext FAR* context, LPCRECT16, WORD wHandles, BOOL filled) {
  Record("GPDrawRectHandles", wHandles, filled,
         reinterpret_cast<GPVALUE>(context));
  return 0;
}

void GPDrawXorOutline(GPDrawContext FAR* context, LPGPOBJECT rec) {
  Record("GPDrawXorOutline", rec ? rec->hEgo : 0, 0, reinterpret_cast<GPVALUE>(context));
}

WORD GPDrawXorShape(GPDrawContext FAR* context, LPCVOID recordOrShape) {
  auto* rec = static_cast<const GPObjectHeader FAR*>(recordOrShape);
  Record("GPDrawXorShape", rec ? rec->hEgo : 0, 0, reinterpret_cast<GPVALUE>(context));
  return recordOrShape ? 0 : GPERR_BADVALUE;
}

// --- Validation (object validation issue) -----------------------------------

WORD GPRenderExternal(GPVALUE context, LPGPOBJECT rec) {
  Record("GPRenderExternal", rec ? rec->hEgo : 0, context);
  return 0;
}

WORD CALLBACK GPDrawDibExternal(HDC, HDC, HGLOBAL hExternal, GPVALUE data) {
  Record("GPDrawDibExternal", static_cast<WORD>(hExternal), data);
  return 0;
}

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

void GPGroupSelection(LPGPPAGE page) { Record("GPGroupSelection", page ? page->header.hEgo : 0); }
void GPUngroupSelection(LPGPPAGE page) { Record("GPUngroupSelection", page ? page->header.hEgo : 0); }
void GPBringSelectionToFront(LPGPPAGE page) {
  Record("GPBringSelectionToFront", page ? page->header.hEgo : 0);
}
void GPSendSelectionToBack(LPGPPAGE page) {
  Record("GPSendSelectionToBack", page ? page->header.hEgo : 0);
}

WORD GPRenderPageBody(LPGPPAGE page, GPVALUE context) {
  Record("GPRenderPageBody", page ? page->header.hEgo : 0, context);
  return 0;
}

HGLOBAL GPMakePageMetafilePictFlags(HWND hwnd, HGLOBAL hPage, DWORD dwFlags) {
  Record("GPMakePageMetafilePictFlags", static_cast<WORD>(hPage), GPVALUE(dwFlags),
         GPVALUE(static_cast<WORD>(hwnd)));
  if (!g_makePictures) return HGLOBAL();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
  auto* pict = block ? static_cast<LPMETAFILEPICT>(GlobalLock(block)) : nullptr;
  if (!pict) {
    if (block) GlobalFree(block);
    return HGLOBAL();
  }
  pict->mm = MM_ANISOTROPIC;
  pict->hMF = CloseMetaFile(CreateMetaFile(nullptr));
  GlobalUnlock(block);
  return block;
}

void GPFreeMetafilePict(HGLOBAL hPict) {
  if (!hPict) return;
  if (auto* pict = static_cast<LPMETAFILEPICT>(GlobalLock(hPict))) {
    if (pict->hMF) DeleteMetaFile(pict->hMF);
    GlobalUnlock(hPict);
  }
  GlobalFree(hPict);
}

// --- Drawing of lines and solids (rendering issue) ----------------------------

WORD GPRenderLine(LPGPOBJECT rec, GPDrawContext FAR* context) {
  Record("GPRenderLine", rec ? rec->hEgo : 0, 0, reinterpret_cast<GPVALUE>(context));
  return 0;
}

WORD GPDrawLineXorOutline(GPDrawContext FAR* context, LPGPOBJECT rec) {
  Record("GPDrawLineXorOutline", rec ? rec->hEgo : 0, 0, reinterpret_cast<GPVALUE>(context));
  return 0;
}

WORD GPDrawLineXorShape(GPDrawContext FAR* context, LPGPOBJECT rec) {
  Record("GPDrawLineXorShape", rec ? rec->hEgo : 0, 0, reinterpret_cast<GPVALUE>(context));
  return 0;
}

void GPDrawPointHandle(GPDrawContext FAR* context, POINT16 pt, BOOL filled) {
  Record("GPDrawPointHandle", WORD(filled), MAKELONG(WORD(pt.x), WORD(pt.y)),
         reinterpret_cast<GPVALUE>(context));
}

void GPDrawSolidShape(GPDrawContext FAR* context, LPGPOBJECT rec, HPEN pen, HBRUSH brush) {
  Record("GPDrawSolidShape", rec ? rec->hEgo : 0, GPVALUE(static_cast<WORD>(pen)),
         GPVALUE(static_cast<WORD>(brush)));
  (void)context;
}

// --- Texts (text layout and drawing issue) ------------------------------------

// The layout is the drawing's; until then a text keeps its extent.
WORD GPValidateText(LPGPOBJECT rec) {
  Record("GPValidateText", rec ? rec->hEgo : 0, 0, 0);
  return rec ? GPCheckObject(rec) : 1;
}

short GPRenderTextObject(GPDrawContext FAR* context, HGLOBAL hText, LPVOID, LPCSTR, WORD,
                         LPVOID) {
  Record("GPRenderTextObject", GPWord(hText), 0, reinterpret_cast<GPVALUE>(context));
  return 0;
}


// --- Axes (axis drawing issue) -------------------------------------------------

// Tick arithmetic, segments and extents are the drawing's; until then an
// axis keeps what its record holds.
WORD GPValidateAxis(LPGPOBJECT rec) {
  Record("GPValidateAxis", rec ? rec->hEgo : 0, 0, 0);
  return rec ? GPCheckObject(rec) : 1;
}

// Range code 0 (missing value) and no coordinate until the scales exist.
// Where a label template keeps its prefix (0) and suffix (1) is the
// drawing's; until then they read empty and are not kept.
void GPGetNumberRegionTexts(HGLOBAL hText, WORD which, LPSTR buffer) {
  Record("GPGetNumberRegionTexts", GPWord(hText), which, 0);
  if (buffer) buffer[0] = 0;
}

void GPSetNumberRegionTexts(HGLOBAL hText, WORD which, LPCSTR text) {
  (void)text;
  Record("GPSetNumberRegionTexts", GPWord(hText), which, 0);
}

// --- Column copies between worksheets (page joining issue) --------------------

void GPImportColumns(GPColumnMap FAR*, WORD hdwSource, short first, short last) {
  Record("GPImportColumns", hdwSource, first, last);
}

short GPRemapColumn(GPColumnMap FAR*, WORD, short column) {
  return column == -1 ? column : short(column + g_remapOffset);
}

// --- Graphs and plots (graph rendering and plot validation issues) ------------

// Until validation lands the bounds and extents stay as stored.
WORD GPValidateGraph(LPGPOBJECT rec) {
  Record("GPValidateGraph", rec ? rec->hEgo : 0);
  return GPCheckObject(rec);
}

WORD GPValidatePlot(LPGPOBJECT rec) {
  Record("GPValidatePlot", rec ? rec->hEgo : 0);
  return GPCheckObject(rec);
}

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

WORD GPRenderGraph(GPDrawContext FAR* context, HGLOBAL hGraph, HWND, LPVOID) {
  Record("GPRenderGraph", GPWord(hGraph), 0, reinterpret_cast<GPVALUE>(context));
  return 0;
}

// --- Drawing contexts (drawing issue) -----------------------------------------

WORD GPEnableOutput(GPDrawContext FAR* context, WORD flag) {
  Record("GPEnableOutput", flag, 0, reinterpret_cast<GPVALUE>(context));
  return std::exchange(g_outputFlag, flag);
}

// --- Tools and undo (selection and tools issue) --------------------------------

WORD GPSetTool(HWND hwnd, LPGPPAGEVIEW view, WORD tool) {
  Record("GPSetTool", static_cast<WORD>(hwnd), tool);
  if (tool < 1 || tool > 5) return GPERR_CORRUPT;
  if (view) view->wTool = WORD(tool - 1);
  return 0;
}

void GPDiscardUndo(void) { Record("GPDiscardUndo", 0); }

void GPForgetUndo(HGLOBAL hPage) { Record("GPForgetUndo", GPWord(hPage)); }

// --- Y2: column copy ----------------------------------------------------------

// Interim until the drawing context's cell helpers land.
WORD GPCellWord(LPCDWCELL cell, WORD n, DWORD FAR* out) {
  if (out) *out = 0;
  if (!cell || cell->tag != 20 || n > 3) return GPERR_CORRUPT;
  BYTE bytes[16];
  std::memcpy(bytes, cell->value, 15);
  bytes[15] = cell->tag;
  DWORD word = 0;
  for (int b = 3; b >= 0; --b) word = (word << 8) | bytes[n * 4 + b];
  if (out) *out = word;
  return 0;
}

WORD GPCopyWorksheetColumn(HDW target, short targetColumn, HDW source, short sourceColumn) {
  DWSETCOLUMNSIZEABSOLUTE(target, WORD(targetColumn), 0);
  if (sourceColumn == -1) return 1;
  WORD rows = DWGETCOLUMNSIZE(source, WORD(sourceColumn));
  if (rows == 0) return 1;
  DWBlock block{};
  WORD e = DWCREATEMEMORYBLOCK(&block, DWB_MEMORY, 0, WORD(sourceColumn), 0, WORD(sourceColumn),
                               WORD(rows - 1), 0);
  if (e) {
    AUXprintf(0, "Create memory block squawked (%d).", int(e));
    return GPERR_NOMEMORY;
  }
  DWBLOCKREF ref = reinterpret_cast<DWBLOCKREF>(&block);
  // A copy that stops half-way would pass for the column: it fails whole.
  bool copied = DWCOPYDWTOBLOCK(source, ref, 0) == 0 &&
                DWOFFSETBLOCK(ref, WORD(targetColumn), 0) == 0 &&
                DWCOPYBLOCKTODW(target, ref, 0) == 0;
  DWDESTROYBLOCK(ref);
  if (!copied) {
    DWSETCOLUMNSIZEABSOLUTE(target, WORD(targetColumn), 0);
    return GPERR_NOMEMORY;
  }
  return 1;
}
