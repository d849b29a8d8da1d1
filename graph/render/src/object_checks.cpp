// Validation of lines and solids: what they derive from their fields before
// they are drawn, hit or measured.
#include <gp_render.h>
#include <qz_diag.h>

#include <cstring>
#include <utility>

#include "hit_band.h"
#include "testing_seams.h"

namespace {
HGLOBAL Self(LPGPOBJECT rec) { return GPHandle(rec->hEgo); }
short Sign(int v) { return short(v > 0 ? 1 : v < 0 ? -1 : 0); }

// The owner types an object of each type may have (bit n: type n).
constexpr WORD Bit(WORD type) { return WORD(1u << type); }
constexpr WORD kAnyOwner = 0x1FFE;
WORD AllowedOwners(WORD type) {
  switch (type) {
    case GPOT_PAGE:
    case GPOT_GRAPH:
      return Bit(GPOT_PAGE);
    case GPOT_PLOT:
    case GPOT_AXIS:
      return Bit(GPOT_GRAPH);
    case GPOT_TEXT:
    case GPOT_LINE:
    case GPOT_SOLID:
    case GPOT_EXTERNAL:
      return kAnyOwner;
    case GPOT_SYMBOL:
    case GPOT_TUPLE:
      return Bit(GPOT_PLOT);
    case GPOT_FUNCTION:
      return Bit(GPOT_PLOT) | Bit(GPOT_TUPLE) | Bit(GPOT_FUNCTION);
    case GPOT_BAG:
      return Bit(GPOT_PAGE) | Bit(GPOT_BAG);
    default:
      return 0;
  }
}
}  // namespace

// The consistency check that ends every validation: findings go to the
// debug output only; the extent is put in order and the mark cleared.
WORD GPCheckObject(LPGPOBJECT rec) {
  lorva::testing::LogRenderCall("GPCheckObject", rec ? rec->hEgo : 0);
  if (!rec || !(rec->wFlags & GPF_NEEDSVALIDATION)) return 1;
  bool found = false;
  auto finding = [&](LPCSTR text) {
    AUXprintf(0, "%s", text);
    found = true;
  };
  if (rec->type == 0 || rec->type > GPOT_LAST) finding("Object doesn't have valid type");
  if (!rec->hEgo) finding("Object doesn't have hEgo set");
  RECT16& r = rec->rcExtent;
  if (rec->type != GPOT_TEXT && r.left == r.right && r.top == r.bottom)
    finding("Object has empty extent.");
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.top < r.bottom) std::swap(r.top, r.bottom);
  rec->wFlags &= WORD(~GPF_NEEDSVALIDATION);
  if (!rec->hPage) finding("Object doesn't know page owner");
  WORD ownerType = 0;
  if (rec->hOwner) {
    ownerType = GPGETOBJECTTYPE(GPHandle(rec->hOwner));
    // An owner that is no object passes.
    if (ownerType != 0xFFFF && (ownerType > 15 || !(AllowedOwners(rec->type) & Bit(ownerType))))
      finding("Object is not owned by the correct type.");
  } else {
    finding("Object doesn't know it's owner");
  }
  if (found) {
    const bool owned = rec->hOwner && ownerType != 0xFFFF;
    AUXprintf(0, "details: lpObj %08lx hEgo %04x type %u(%s) hPage %04x hOwner %04x(%u:%s)",
              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(rec) & 0xFFFFFFFFu), rec->hEgo,
              unsigned(rec->type), GPObjectTypeName(rec->type), rec->hPage, rec->hOwner,
              owned ? unsigned(ownerType) : 0u, owned ? GPObjectTypeName(ownerType) : "?");
    AUXprintf(0, "     (%d,%d)-(%d,%d)", r.left, r.top, r.right, r.bottom);
  }
  return 0;
}

namespace {
constexpr short kBand = 150;  // page units on each side of a line
}  // namespace

// The band's four corners, both at the end and then both at the start, go
// round it one way. The block is made once and kept; without memory the
// previous hit region stays.
void lorva::render::HitBand(LPGPOBJECT rec, POINT16 a, POINT16 b) {
  const int dx = int(b.x) - a.x, dy = int(b.y) - a.y;
  if (dx != 0 && dy != 0) {
    POINT16 corners[4];
    GPArrowPoints(a, b, kBand, 900, &corners[0], &corners[1]);
    // The start's corners lie opposite: the same offsets the other way, as
    // the offset routine gives them from the start, without its trigonometry
    // a second time. Near the edge of the page coordinates, where a corner
    // may have been held back, the routine is asked again.
    auto inside = [](long v) { return v > -32768L && v < 32767L; };
    bool mirrored = true;
    for (int i = 0; i < 2; ++i) {
      const long x = long(a.x) - (long(corners[i].x) - b.x), y = long(a.y) - (long(corners[i].y) - b.y);
      mirrored = mirrored && inside(corners[i].x) && inside(corners[i].y) && inside(x) && inside(y);
      corners[2 + i] = {short(x), short(y)};
    }
    if (!mirrored) GPArrowPoints(b, a, kBand, 900, &corners[2], &corners[3]);
    const DWORD bytes = sizeof(WORD) + sizeof corners;
    HGLOBAL block = GPHandle(rec->hPolygon);
    if (!block || GlobalSize(block) < bytes) {
      HGLOBAL fresh = GlobalAlloc(GMEM_MOVEABLE, bytes);
      if (!fresh) return;
      if (block) GlobalFree(block);
      block = fresh;
      rec->hPolygon = GPWord(block);
    }
    auto* p = static_cast<BYTE FAR*>(GlobalLock(block));
    if (!p) return;
    const WORD count = 4;
    std::memcpy(p, &count, sizeof count);
    std::memcpy(p + sizeof count, corners, sizeof corners);
    GlobalUnlock(block);
    rec->wShape = 4;
    return;
  }
  if (rec->hPolygon) GlobalFree(GPHandle(rec->hPolygon));
  rec->hPolygon = 0;
  rec->wShape = 1;
  GPInflateSigned(&rec->rcExtent, dx == 0 ? kBand : 0, dy == 0 ? kBand : 0);
}

// The extent from the two points, the orientation class, the effective
// values (186 with 0), then the common check. The hit band around a sloped
// line comes with the line's drawing.
WORD GPValidateLine(LPGPOBJECT rec) {
  if (!rec) return 1;
  auto* line = reinterpret_cast<LPGPLINE>(rec);
  HGLOBAL self = Self(rec);
  POINT16 a = line->startPoint;
  POINT16 b = line->endPoint;
  GPSETOBJECTATTRIBUTEDIRECT(self, SOA_EMPTYEXTENT, 0);
  GPSETOBJECTATTRIBUTEDIRECT(self, SOA_GROWPOINT, reinterpret_cast<GPVALUE>(&a));
  GPSETOBJECTATTRIBUTEDIRECT(self, SOA_GROWPOINT, reinterpret_cast<GPVALUE>(&b));
  int dx = int(b.x) - a.x;
  int dy = int(b.y) - a.y;
  line->orientationClass = dx == 0 ? short(-2) : short(Sign(dy) * Sign(dx));
  lorva::render::HitBand(rec, a, b);
  GPSETOBJECTATTRIBUTEDIRECT(self, SOA_SETCURVE, 0);
  return GPCheckObject(rec);
}

// Index back to 0 and the effective values recomputed, then the common
// check, when the symbol or solid is marked for validation.
WORD GPValidateSymbol(LPGPOBJECT rec) {
  if (!rec || !(rec->wFlags & GPF_NEEDSVALIDATION)) return 1;
  GPSETOBJECTATTRIBUTEDIRECT(Self(rec), SOA_SETCURVE, 0);
  return GPCheckObject(rec);
}

WORD GPValidateSolid(LPGPOBJECT rec) { return GPValidateSymbol(rec); }
