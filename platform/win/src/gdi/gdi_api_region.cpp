// The exported region and clipping calls. Regions hold device coordinates;
// SelectClipRgn takes them as they are, FillRgn and PaintRgn map them as
// logical ones.
#include "gdi/dc.h"
#include "gdi/gdi_api_guard.h"
#include "gdi/gdi_api_util.h"
#include "gdi/gdi_objects.h"

#include <algorithm>
#include <vector>

namespace w16::gdi {
namespace {

// Polygon regions are scanned row by row; no 16-bit caller reaches past
// these rows, and a wilder one must not cost unbounded time.
constexpr int kPolygonRowLimit = 1 << 16;

// The pointer is borrowed from the table, so callers use it within the call; null means a dead
// handle or another kind of object.
Region* LookupRegion(HRGN h) {
  auto* r = GdiObjects::Instance().Get<RegionObject>(WORD(h));
  return r ? &r->region : nullptr;
}

HRGN AddRegion(Region r) {
  return HRGN(GdiObjects::Instance().Add(GdiObject{RegionObject{std::move(r)}}));
}

// Creation calls pass their coordinates through this, which keeps regions inside device space and
// lets OffsetRgn compute its limits without an empty range.
int Clamp(int v) { return std::clamp(v, -Mapping::kDeviceLimit, Mapping::kDeviceLimit); }

Rect DeviceRect(int l, int t, int r, int b) {
  return Rect{Clamp(l), Clamp(t), Clamp(r), Clamp(b)}.normalized();
}

// A logical rectangle in the DC's device coordinates (no window origin).
Rect LogicalToDevice(const DeviceContext& dc, int l, int t, int r, int b) {
  // Two opposite corners are enough for a rectangle. A mapping that flips an axis swaps them, so
  // the result is put back in order.
  POINT a = dc.st.mapping.ToDevice(POINT{l, t}), c = dc.st.mapping.ToDevice(POINT{r, b});
  return Rect{a.x, a.y, c.x, c.y}.normalized();
}

int ClipKind(DeviceContext& dc) { return dc.clipRegion().kind(); }

// Stands in for "no clip" where a region is needed to subtract from.
const Rect kAll{-Mapping::kDeviceLimit, -Mapping::kDeviceLimit, Mapping::kDeviceLimit,
                Mapping::kDeviceLimit};

// The DC lookup runs inside the guard, so an unknown DC and a thrown exception give the caller the
// same failure value.
template <class T, class F>
T WithDC(HDC hdc, T failure, F&& f) {
  return Guarded(failure, [&]() -> T {
    DeviceContext* dc = LookupDC(hdc);
    return dc ? f(*dc) : failure;
  });
}

}  // namespace

// A region of logical coordinates on the DC's surface.
Region LogicalRegionToSurface(const DeviceContext& dc, const Region& rgn) {
  // With an identity mapping the region only shifts by the DC's origin: x = 5 with an origin of
  // 100 becomes 105. Otherwise its rectangles are mapped one by one and joined again, since
  // scaling may make them touch or overlap.
  if (dc.st.mapping.IsIdentity()) {
    Region r = rgn;
    r.offset(dc.origin.x, dc.origin.y);
    return r;
  }
  std::vector<Rect> rects;
  rgn.forEachRect(
      [&](const Rect& r) { rects.push_back(dc.toSurfaceRect(r.left, r.top, r.right, r.bottom)); });
  return Region::unionOf(rects);
}

}  // namespace w16::gdi

using namespace w16::gdi;

extern "C" {

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return Guarded(HRGN(), [&] { return AddRegion(Region(DeviceRect(left, top, right, bottom))); });
}

HRGN CreateRectRgnIndirect(const RECT* r) {
  return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : HRGN();
}

void SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  GuardedVoid([&] {
    if (Region* r = LookupRegion(rgn)) *r = Region(DeviceRect(left, top, right, bottom));
  });
}

// Points are clamped before the scan, and the row limits bound the work however tall the polygon
// is. Fewer than two points are refused.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  return Guarded(HRGN(), [&] {
    if (!points || count < 2) return HRGN();
    std::vector<Point> pts;
    pts.reserve(size_t(count));
    for (int i = 0; i < count; ++i) pts.push_back(Point{Clamp(points[i].x), Clamp(points[i].y)});
    return AddRegion(Region::fromPolygon(pts, fillMode, -kPolygonRowLimit, kPolygonRowLimit));
  });
}

// The destination must already be a region; its old content is replaced. It may also be one of the
// sources, since the result is computed before it is assigned. An unknown mode leaves it
// untouched.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  return Guarded(int(ERROR), [&]() -> int {
    Region* d = LookupRegion(dest);
    Region* ra = LookupRegion(a);
    // A copy ignores `b`; reusing `a` here lets the shared null check pass even when no second
    // region is given.
    Region* rb = mode == RGN_COPY ? ra : LookupRegion(b);
    if (!d || !ra || !rb) return ERROR;
    switch (mode) {
      case RGN_AND:
        *d = ra->intersected(*rb);
        break;
      case RGN_OR:
        *d = ra->united(*rb);
        break;
      case RGN_XOR:
        *d = ra->xored(*rb);
        break;
      case RGN_DIFF:
        *d = ra->subtracted(*rb);
        break;
      case RGN_COPY:
        *d = *ra;
        break;
      default:
        return ERROR;
    }
    return d->kind();
  });
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  return Guarded(int(ERROR), [&]() -> int {
    Region* r = LookupRegion(rgn);
    if (!r) return ERROR;
    Rect b = r->bounds();
    // A region never leaves device space.
    if (!r->empty()) {
      // The shift is cut so that the bounds stop at the limit. With L as the limit, a region from
      // 10 to 20 can move right by at most L - 20, which puts its right edge on L. An empty region
      // has no edges to keep inside and skips this.
      dx = std::clamp(dx, -Mapping::kDeviceLimit - b.left, Mapping::kDeviceLimit - b.right);
      dy = std::clamp(dy, -Mapping::kDeviceLimit - b.top, Mapping::kDeviceLimit - b.bottom);
    }
    r->offset(dx, dy);
    return r->kind();
  });
}

int GetRgnBox(HRGN rgn, LPRECT box) {
  return Guarded(int(ERROR), [&]() -> int {
    Region* r = LookupRegion(rgn);
    if (!r || !box) return ERROR;
    *box = r->bounds().toRECT();
    return r->kind();
  });
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  return Guarded(BOOL(FALSE), [&]() -> BOOL {
    Region* r = LookupRegion(rgn);
    return r && r->contains(x, y) ? TRUE : FALSE;
  });
}

// The region is copied into the DC, so the caller may change or delete its own afterwards. A null
// handle removes the clip, while a bad one fails before anything is recorded or changed.
int SelectClipRgn(HDC hdc, HRGN rgn) {
  return WithDC(hdc, int(ERROR), [&](DeviceContext& dc) -> int {
    Region* r = nullptr;
    if (rgn && !(r = LookupRegion(rgn))) return ERROR;
    if (dc.meta) dc.meta->SelectClipRgn(rgn);
    if (r)
      dc.st.clip = *r;
    else
      dc.st.clip.reset();
    dc.clipChanged();
    return ClipKind(dc);
  });
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return WithDC(hdc, int(ERROR), [&](DeviceContext& dc) -> int {
    if (dc.meta) dc.meta->IntersectClipRect(left, top, right, bottom);
    Region with(LogicalToDevice(dc, left, top, right, bottom));
    // Without a clip the rectangle itself becomes the clip. It arrives in logical coordinates and
    // is stored in device ones, so later mapping changes do not move it.
    dc.st.clip = dc.st.clip ? dc.st.clip->intersected(with) : with;
    dc.clipChanged();
    return ClipKind(dc);
  });
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return WithDC(hdc, int(ERROR), [&](DeviceContext& dc) -> int {
    if (dc.meta) dc.meta->ExcludeClipRect(left, top, right, bottom);
    Region cut(LogicalToDevice(dc, left, top, right, bottom));
    // With no clip set, the rectangle is cut out of the whole device space, because an absent clip
    // means everything is visible.
    dc.st.clip = (dc.st.clip ? *dc.st.clip : Region(kAll)).subtracted(cut);
    dc.clipChanged();
    return ClipKind(dc);
  });
}

int GetClipBox(HDC hdc, LPRECT box) {
  return WithDC(hdc, int(ERROR), [&](DeviceContext& dc) -> int {
    if (!box || dc.meta) return ERROR;
    Region c = dc.clipRegion();
    Rect b = c.bounds();
    if (c.empty()) {
      *box = RECT{0, 0, 0, 0};
      return NULLREGION;
    }
    // The clip region is in surface coordinates, so the DC's origin comes off before the mapping
    // is undone: a left edge of 120 with an origin of 100 is device 20, which then becomes
    // logical.
    POINT p[2] = {{b.left - dc.origin.x, b.top - dc.origin.y},
                  {b.right - dc.origin.x, b.bottom - dc.origin.y}};
    for (POINT& q : p) q = dc.st.mapping.ToLogical(q);
    *box = Rect{p[0].x, p[0].y, p[1].x, p[1].y}.normalized().toRECT();
    return c.kind();
  });
}

BOOL RectVisible(HDC hdc, const RECT* r) {
  return WithDC(hdc, BOOL(FALSE), [&](DeviceContext& dc) -> BOOL {
    if (!r || dc.meta) return FALSE;
    // Both sides of the test are in surface coordinates, so the origin needs no separate handling
    // here.
    Rect s = dc.toSurfaceRect(r->left, r->top, r->right, r->bottom);
    return dc.clipRegion().intersects(s) ? TRUE : FALSE;
  });
}

}  // extern "C"
