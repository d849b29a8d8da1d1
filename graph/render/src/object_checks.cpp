// Validation of lines and solids: what they derive from their fields before
// they are drawn, hit or measured.
#include <gp_render.h>

namespace {
HGLOBAL Self(LPGPOBJECT rec) { return GPHandle(rec->hEgo); }
short Sign(int v) { return short(v > 0 ? 1 : v < 0 ? -1 : 0); }
}  // namespace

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
