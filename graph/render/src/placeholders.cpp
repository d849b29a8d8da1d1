// The render half's services, until the page window, rendering and
// validation land: the geometry helpers are built as they will stay, the
// others answer neutrally and record each call.
#include <gp_render.h>
#include <qz_window.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "testing_seams.h"

namespace {

std::vector<lorva::testing::RenderCall>& Log() {
  static std::vector<lorva::testing::RenderCall> log;
  return log;
}
GPVALUE g_notifyAnswer = 0;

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
void SetNotifyAnswer(GPVALUE answer) { g_notifyAnswer = answer; }
void ResetRenderPlaceholders() {
  Log().clear();
  g_notifyAnswer = 0;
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

// --- Page state and notification (page window issues) ----------------------

void GPInvalidateObjectExtent(LPGPOBJECT rec) {
  Record("GPInvalidateObjectExtent", rec ? rec->hEgo : 0);
}

GPVALUE GPNotifyPageSubscribersByHandle(HGLOBAL hPage, WORD wCode, WORD wArg, GPVALUE value) {
  Record("GPNotifyPageSubscribersByHandle", static_cast<WORD>(hPage), value, MAKELONG(wArg, wCode));
  return g_notifyAnswer;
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

WORD GPCheckObject(LPGPOBJECT rec) {
  Record("GPCheckObject", rec ? rec->hEgo : 0);
  if (!rec || !(rec->wFlags & GPF_NEEDSVALIDATION)) return 1;
  RECT16& r = rec->rcExtent;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.bottom > r.top) std::swap(r.bottom, r.top);
  rec->wFlags &= ~GPF_NEEDSVALIDATION;
  return 0;
}
