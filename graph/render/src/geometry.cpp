// Geometry shared by the renderers and the object model: rectangles in page
// units (y upward, corners in any order), point lists, regions, angles in
// tenths of a degree, and the cell helpers the number regions read through.
#include <gp_render.h>
#include <qz_window.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <utility>

#include "point_list.h"

namespace {

// A coordinate computed in floating point, kept within the 16-bit page
// coordinates (converting a value outside them would be undefined).
short Coordinate(long double v) {
  if (!(v == v)) return 0;
  return short(std::clamp<long double>(v, -32768.0L, 32767.0L));
}

long double Radians(short tenths) { return tenths * 2 * std::numbers::pi_v<long double> / 3600; }

}  // namespace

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
  lorva::render::PointList points(hPointList);
  WORD n = points.count();
  if (n < 3) return FALSE;
  int sign = 0;
  for (WORD i = 0; i < n; ++i) {
    LONG c = GPCross(points[WORD((i + 1) % n)], pt, points[i]);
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
  lorva::render::PointList points(hPointList);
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

HRGN GPCopyRegion(HRGN region) {
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  if (copy && region && CombineRgn(copy, region, HRGN(), RGN_COPY) == ERROR) {
    DeleteObject(copy);
    return HRGN();
  }
  return copy;
}

void GPOffsetRotated(POINT16 FAR* point, short dx, short dy, short angle) {
  if (!point) return;
  if (angle == 0) {
    point->x = short(point->x + dx);
    point->y = short(point->y + dy);
    return;
  }
  const long double a = Radians(angle);
  const long double c = std::cos(a), s = std::sin(a);
  point->x = Coordinate(point->x + (dx * c - dy * s) + 0.5L);
  point->y = Coordinate(point->y + (dx * s + dy * c) + 0.5L);
}

void GPArrowPoints(POINT16 p1, POINT16 p2, short length, short angle, POINT16 FAR* a,
                   POINT16 FAR* b) {
  const long double back = std::atan2(static_cast<long double>(p1.y - p2.y),
                                      static_cast<long double>(p1.x - p2.x));
  const long double open = Radians(angle);
  auto wing = [&](long double direction) {
    return POINT16{Coordinate(p2.x + std::trunc(length * std::cos(direction))),
                   Coordinate(p2.y + std::trunc(length * std::sin(direction)))};
  };
  if (a) *a = wing(back + open);
  if (b) *b = wing(back - open);
}

DWORD GPEllipsePerimeter(LPCRECT16 rect) {
  if (!rect) return 0;
  DWORD w = DWORD(std::abs(int(rect->right) - rect->left));
  DWORD h = DWORD(std::abs(int(rect->top) - rect->bottom));
  return (h + w) / 2 * 314 / 100;
}

void GPInflateSigned(LPRECT16 rect, short dx, short dy) {
  if (!rect) return;
  const short sx = rect->left <= rect->right ? dx : short(-dx);
  rect->left = short(rect->left - sx);
  rect->right = short(rect->right + sx);
  // y grows upward: the top of an upright rectangle is its larger y.
  const short sy = rect->top >= rect->bottom ? dy : short(-dy);
  rect->top = short(rect->top + sy);
  rect->bottom = short(rect->bottom - sy);
}

void GPPointRect(LPRECT16 out, POINT16 pt) {
  if (out) *out = {pt.x, pt.y, pt.x, pt.y};
}

HRGN GPRectRegion(LPCRECT16 rect) {
  if (!rect) return CreateRectRgn(0, 0, 0, 0);
  RECT16 r = *rect;
  GPNormalizeRect(&r);
  return CreateRectRgn(r.left, r.top, r.right, r.bottom);
}

BOOL GPIsRightAngle(short angle) { return angle % 900 == 0; }

WORD GPAlignObjectExtent(HGLOBAL hObject, LPCRECT16 reference, WORD alignment, short dx,
                         short dy) {
  if (!reference) return GPERR_CORRUPT;
  RECT16 e{};
  GPGETOBJECTATTRIBUTEDIRECT(hObject, SOA_EXTENT, &e);
  RECT r = {e.left, e.top, e.right, e.bottom};
  RECT ref = {reference->left, reference->top, reference->right, reference->bottom};
  QZAlignRect(&r, &ref, alignment);
  e = {short(r.left + dx), short(r.top + dy), short(r.right + dx), short(r.bottom + dy)};
  return WORD(GPSETOBJECTATTRIBUTEDIRECT(hObject, SOA_EXTENT, reinterpret_cast<GPVALUE>(&e)));
}

// Products of 16-bit differences reach 2^33: the 32-bit answer saturates so
// that its sign, which the side tests read, stays right.
LONG GPCross(POINT16 a, POINT16 b, POINT16 origin) {
  int64_t z = int64_t(a.x - origin.x) * (b.y - origin.y) - int64_t(a.y - origin.y) * (b.x - origin.x);
  return LONG(std::clamp<int64_t>(z, INT32_MIN, INT32_MAX));
}

short GPMapCellToAxis(GPAxisPoint FAR* out, LPCDWCELL cell, const GPAxisRecord FAR* axis) {
  if (!out || !cell || !axis || !DWISNUMERIC(cell)) return -1;
  if (!DWGETNUMERIC(cell, &out->value)) return -1;
  short code = GPMapValueToAxis(axis, &out->value, &out->coordinate, 0);
  return code == 1 || code == 2 ? code : -1;
}

// The words are little-endian over the cell's sixteen bytes, the type byte
// being the last byte of word 3.
WORD GPCellWord(LPCDWCELL cell, WORD n, DWORD FAR* out) {
  if (out) *out = 0;
  if (!cell || cell->tag != 20 || n > 3) return GPERR_CORRUPT;
  BYTE bytes[16];
  std::memcpy(bytes, cell->value, sizeof cell->value);
  bytes[15] = cell->tag;
  DWORD word = 0;
  for (int i = 3; i >= 0; --i) word = (word << 8) | bytes[n * 4 + i];
  if (out) *out = word;
  return 0;
}
