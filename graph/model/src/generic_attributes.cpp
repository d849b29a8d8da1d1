// Attribute ids 0x00..0xFF, which every object accepts: the shared Get and
// Set that every type's protocol falls back to for the common header.
#include <gp_model.h>
#include <gp_render.h>
#include <qz_diag.h>

namespace {

// Numbers leave the library zero-extended from their 32 bits; 16-bit edges
// are sign-extended to 32 bits first.
inline GPVALUE Number(DWORD x) { return static_cast<GPVALUE>(x); }
// An edge of -5 leaves as 0xFFFFFFFB, so a caller that reads 32 bits gets -5 back and not 65531.
inline GPVALUE Edge(short x) { return Number(static_cast<DWORD>(static_cast<LONG>(x))); }

// Left goes into the low word, top into the high word.
DWORD PackPosition(const RECT16& r) { return MAKELONG(WORD(r.left), WORD(r.top)); }
// The y axis points up, so the height is top minus bottom: left 10, top 200, right 110 and bottom
// 50 give 100 by 150.
DWORD PackSize(const RECT16& r) {
  return MAKELONG(WORD(short(r.right - r.left)), WORD(short(r.top - r.bottom)));
}

HGLOBAL Self(LPGPOBJECT rec) { return GPHandle(rec->hEgo); }

// Validation goes through the type's own Set, so that the type recomputes
// what it derives (its extent above all) before it is read.
void ValidateIf(LPGPOBJECT rec, WORD mask) {
  // The mask lets each reader choose which flags make validation worthwhile. The type's Set may
  // change the record, so callers read the extent only afterwards.
  if (rec->wFlags & mask) GPSETOBJECTATTRIBUTEDIRECT(Self(rec), SOA_VALIDATE, 0);
}

// The area that hit tests use, as the type's own Get gives it.
RECT16 HitExtent(LPGPOBJECT rec) {
  // Filled beforehand, so a type that leaves the buffer alone still gives a usable area.
  RECT16 hit = rec->rcExtent;
  GPGETOBJECTATTRIBUTEDIRECT(Self(rec), SOA_HITEXTENT, &hit);
  return hit;
}

BOOL HitBy(LPGPOBJECT rec, POINT16 pt) {
  RECT16 hit = HitExtent(rec);
  if (!GPPtInRectNormalized(&hit, pt)) return FALSE;
  // The rectangle is a quick first test; polygons then need the point inside their outline too.
  if (rec->wShape == GPSHAPE_POLYGON || rec->wShape == GPSHAPE_POLYGONFILLED)
    return GPPtInConvexPolygon(pt, GPHandle(rec->hPolygon));
  return TRUE;
}

// Works on copies, because normalizing must not alter the caller's rectangles. Touching edges
// count as inside.
BOOL Inside(RECT16 inner, RECT16 outer) {
  GPNormalizeRect(&inner);
  GPNormalizeRect(&outer);
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

// Top is the largest y and bottom the smallest, so a higher point raises top and a lower one drops
// bottom.
void Grow(RECT16& r, POINT16 p) {
  if (p.x < r.left) r.left = p.x;
  if (p.x > r.right) r.right = p.x;
  if (p.y > r.top) r.top = p.y;
  if (p.y < r.bottom) r.bottom = p.y;
}

void Offset(RECT16& r, short dx, short dy) {
  r.left = short(r.left + dx);
  r.right = short(r.right + dx);
  r.top = short(r.top + dy);
  r.bottom = short(r.bottom + dy);
}

// The header over another live object of the same type (a copy being made),
// which gets its own handle back and its own copy of the polygon; the polygon
// it had is its own and is freed. Over an object of another type the header
// would retype a record laid out for its own type, so nothing is written.
void CopyHeaderOnto(LPGPOBJECT rec, WORD target) {
  // A copy onto itself would free and duplicate the polygon it is reading from.
  if (target == rec->hEgo || GPGETOBJECTTYPE(GPHandle(target)) != rec->type) return;
  GPObjectLock other(target);
  if (!other) return;
  // Has to happen before the header is overwritten, as the old handle is lost then. If both
  // already name the same polygon, freeing it would take it from the source.
  if (other->hPolygon && other->hPolygon != rec->hPolygon) GlobalFree(GPHandle(other->hPolygon));
  *other.get() = *rec;
  // The structure copy has just put the source's handle here.
  other->hEgo = target;
  // Until this call both headers name one polygon; the copy must get its own, or deleting one
  // object would break the other.
  GPCopyPointList(&other->hPolygon, GPHandle(rec->hPolygon));
}

// The old owner hears of the change first, then the field changes, then the
// new owner hears; 0 and 0xFFFF are nobody.
void ChangeOwner(LPGPOBJECT rec, WORD owner) {
  WORD old = rec->hOwner;
  // With the same owner nobody is told, so a child is not removed and added again for nothing.
  if (owner == old) return;
  if (old && old != 0xFFFF)
    GPSETOBJECTATTRIBUTEDIRECT(GPHandle(old), SOA_REMOVECHILD, GPVALUE(rec->hEgo));
  rec->hOwner = owner;
  if (owner && owner != 0xFFFF)
    GPSETOBJECTATTRIBUTEDIRECT(GPHandle(owner), SOA_ADDCHILD, GPVALUE(rec->hEgo));
}

void Drag(RECT16& r, WORD grab, POINT16 d) {
  bool left = false, right = false, top = false, bottom = false;
  // The mask drops two bits that play no part in choosing the edges. An unknown code moves
  // nothing.
  switch (grab & 0xE7FF) {
    case GPH_MOVE:
      left = right = top = bottom = true;
      break;
    case GPH_TOP:
      top = true;
      break;
    case GPH_BOTTOM:
      bottom = true;
      break;
    case GPH_LEFT:
      left = true;
      break;
    case GPH_RIGHT:
      right = true;
      break;
    case GPH_TOPLEFT:
      left = top = true;
      break;
    case GPH_TOPRIGHT:
      right = top = true;
      break;
    case GPH_BOTTOMLEFT:
      left = bottom = true;
      break;
    case GPH_BOTTOMRIGHT:
      right = bottom = true;
      break;
    default:
      break;
  }
  // Each edge moves alone and may pass the opposite one; the rectangle is not put in order here.
  if (left) r.left = short(r.left + d.x);
  if (right) r.right = short(r.right + d.x);
  if (top) r.top = short(r.top + d.y);
  if (bottom) r.bottom = short(r.bottom + d.y);
}

WORD Validate(LPGPOBJECT rec) {
  // Calls the type's validator directly. Going through Set again, as ValidateIf does, could lead
  // straight back here.
  const GPTypeEntry* entry = GPTypeEntryOf(rec->type);
  return entry && entry->validate ? entry->validate(rec) : GPCheckObject(rec);
}

template <class T>
T FAR* Pointer(GPVALUE value) {
  return reinterpret_cast<T FAR*>(value);
}

}  // namespace

GPVALUE GPGetGenericAttribute(LPGPOBJECT rec, WORD wAttr, LPVOID lpArg) {
  // The buffer's meaning depends on the id; these are views of it that count only in the cases
  // that use them.
  auto point = static_cast<const POINT16 FAR*>(lpArg);
  auto rect = static_cast<const RECT16 FAR*>(lpArg);
  switch (wAttr) {
    case SOA_POSITION:
      ValidateIf(rec, GPF_NEEDSVALIDATION);
      return Number(PackPosition(rec->rcExtent));
    case SOA_SIZE:
      ValidateIf(rec, GPF_NEEDSVALIDATION);
      return Number(PackSize(rec->rcExtent));
    case SOA_SHAPE:
      return Number(rec->wShape);
    case SOA_COLOR:
      return Number(rec->crColor);
    case SOA_LEFT:
    case SOA_TOP:
    case SOA_RIGHT:
    case SOA_BOTTOM: {
      // Single edges validate on a different flag than position and size do.
      ValidateIf(rec, GPF_DIRTY);
      const RECT16& r = rec->rcExtent;
      // Indexed by the distance from SOA_LEFT, so the four ids must follow each other in this
      // order.
      short edges[] = {r.left, r.top, r.right, r.bottom};
      return Edge(edges[wAttr - SOA_LEFT]);
    }
    case SOA_EXTENT:
    case SOA_HITEXTENT:
      // Without a buffer only the size is answered, and nothing is validated.
      if (lpArg) {
        ValidateIf(rec, GPF_NEEDSVALIDATION);
        *static_cast<RECT16 FAR*>(lpArg) = rec->rcExtent;
      }
      return sizeof(RECT16);
    case SOA_HITTEST:
      // A hit answers with the object's own handle, so the caller learns which object was hit; a
      // miss or a null point gives 0.
      return point && HitBy(rec, *point) ? Number(rec->hEgo) : 0;
    case SOA_TYPE:
      return Number(rec->type);
    case SOA_INRECT:
      return rect && Inside(HitExtent(rec), *rect) ? Number(rec->hEgo) : 0;
    case SOA_AREA:
      ValidateIf(rec, GPF_NEEDSVALIDATION);
      switch (rec->wShape) {
        case GPSHAPE_RECT:
        case GPSHAPE_ELLIPSE:
        case GPSHAPE_POLYGONFILLED:
          // The figure comes from the extent rectangle for all three shapes.
          return Number(GPRectArea(&rec->rcExtent));
        default:
          return 0;
      }
    // Unlike the hit test above, this looks at the rectangle only and ignores a polygon's outline.
    case SOA_POINTIN: {
      if (!point) return 0;
      RECT16 hit = HitExtent(rec);
      return GPPtInRectNormalized(&hit, *point) ? Number(rec->hEgo) : 0;
    }
    case SOA_USERDATA:
      return rec->dwUser;
    case SOA_VALIDATE:
      GPSETOBJECTATTRIBUTEDIRECT(Self(rec), SOA_VALIDATE, 0);
      return 0;
    case SOA_OWNER:
      return Number(rec->hOwner);
    case SOA_PAGE:
      return Number(rec->hPage);
    case SOA_GRABHANDLE:
      return reinterpret_cast<GPVALUE>(lpArg);
    case SOA_SELECTED:
      return Number(rec->wFlags & GPF_SELECTED);
    case SOA_HANDLEAT: {
      // A size, then the point.
      auto words = static_cast<const short FAR*>(lpArg);
      if (!words) return 0;
      ValidateIf(rec, GPF_NEEDSVALIDATION);
      POINT16 pt = {words[1], words[2]};
      // The first short is the handle size, the next two are the point.
      short code = GPHitTestRectHandles(&rec->rcExtent, pt, rec->wHandles, words[0]);
      if (code != -1) return Edge(code);
      // Off the handles, 0 means inside the extent and -1 outside.
      return GPPtInRectNormalized(&rec->rcExtent, pt) ? 0 : Edge(-1);
    }
    case SOA_SELECTEDHANDLE:
      return rec->wFlags & GPF_SELECTED ? Number(rec->hEgo) : 0;
    case SOA_FLAGS:
      return Number(rec->wFlags);
    case 197:
    case 198:
      return 0;
    default:
      GPReportError(reinterpret_cast<LONG_PTR>(rec), wAttr, GPERR_UNFINISHED, GPOP_GET | GPOT_CORE);
      return 0;
  }
}

GPVALUE GPGetGenericAttributeDirect(HGLOBAL h, WORD wAttr, LPVOID lpArg) {
  GPObjectLock rec(h);
  return rec ? GPGetGenericAttribute(rec.get(), wAttr, lpArg) : 0;
}

GPVALUE GPSetGenericAttribute(LPGPOBJECT rec, WORD wAttr, GPVALUE value, WORD FAR* request) {
  // Stands in when the caller passes no request, so the cases below can write to it without a
  // test.
  WORD ignored = GPF_DIRTY;
  WORD& dirty = request ? *request : ignored;
  RECT16& r = rec->rcExtent;
  const WORD low = LOWORD(static_cast<DWORD>(value));
  const WORD high = HIWORD(static_cast<DWORD>(value));
  auto point = Pointer<const POINT16>(value);
  auto rect = Pointer<const RECT16>(value);
  auto context = Pointer<GPDrawContext>(value);

  // Ids that keep the dirty request break out of the switch; the others
  // return with it cleared.
  GPVALUE result = 0;
  switch (wAttr) {
    case SOA_POSITION: {
      // Setting answers with the old position. Moving left from 10 to 30 shifts both vertical
      // edges by 20, so the size is kept.
      result = Number(PackPosition(r));
      short left = short(low), top = short(high);
      Offset(r, short(left - r.left), short(top - r.top));
      break;
    }
    case SOA_SIZE:
      result = Number(PackSize(r));
      // The upper left corner stays put: left 10, top 200 and a size of 100 by 150 give right 110
      // and bottom 50, the reverse of PackSize.
      r.right = short(r.left + short(low));
      r.bottom = short(r.top - short(high));
      break;
    case SOA_SHAPE:
      result = Number(rec->wShape);
      rec->wShape = low;
      break;
    case SOA_COLOR:
      result = Number(rec->crColor);
      rec->crColor = static_cast<DWORD>(value);
      break;
    case 5:
      dirty = 0;
      return 0;
    case SOA_COPYHEADER:
    case 188:
      CopyHeaderOnto(rec, low);
      dirty = 0;
      return 0;
    case SOA_LEFT:
      r.left = short(low);
      break;
    case SOA_TOP:
      r.top = short(low);
      break;
    case SOA_RIGHT:
      r.right = short(low);
      break;
    case SOA_BOTTOM:
      r.bottom = short(low);
      break;
    case SOA_EXTENT:
    case SOA_HITEXTENT:
      // A null pointer leaves the extent alone, yet the size is still answered and the request
      // stays.
      if (rect) r = *rect;
      AUXprintf(0, "Object %04x type %d gets extent l%d t%d r%d b%d", rec->hEgo, rec->type,
                r.left, r.top, r.right, r.bottom);
      result = sizeof(RECT16);
      break;
    case SOA_OFFSET:
      if (point) Offset(r, point->x, point->y);
      break;
    case SOA_ALIGNLEFT:
    case SOA_ALIGNCENTER:
    case SOA_ALIGNRIGHT:
    case SOA_ALIGNTOP:
    case SOA_ALIGNMIDDLE:
    case SOA_ALIGNBOTTOM:
      if (rect) GPAlignRect(&r, rect, wAttr);
      break;
    case SOA_USERDATA:
      rec->dwUser = value;
      dirty = 0;
      return 0;
    case SOA_VALIDATE:
      Validate(rec);
      dirty = 0;
      return 0;
    case SOA_MARK:
      // A value of 0 means the dirty flag. In contrast to SOA_SETFLAGS, the dirty request is kept.
      rec->wFlags |= low ? low : WORD(GPF_DIRTY);
      break;
    case SOA_OWNER:
      ChangeOwner(rec, low);
      dirty = 0;
      return 0;
    case SOA_PAGE:
      rec->hPage = low;
      dirty = 0;
      return 0;
    case SOA_SETPOINT:
      if (point) {
        // Shrinks the extent to one point, from which SOA_SETCORNER can then pull the opposite
        // corner.
        r.left = r.right = point->x;
        r.top = r.bottom = point->y;
      }
      dirty = 0;
      return 0;
    case SOA_SETCORNER:
      if (point) {
        r.right = point->x;
        r.bottom = point->y;
      }
      dirty = 0;
      return 0;
    case SOA_DRAWOUTLINE:
      if (context) GPDrawXorOutline(context, rec);
      dirty = 0;
      return 0;
    case SOA_EMPTYEXTENT:
      // An inside-out rectangle, so that the first point grown into it sets all four edges: after
      // (5, 7), left and right are 5, top and bottom 7.
      r = {0x7FFF, short(0x8001), short(0x8001), 0x7FFF};
      dirty = 0;
      return 0;
    case SOA_GROWPOINT:
      if (point) Grow(r, *point);
      dirty = 0;
      return 0;
    case SOA_GROWRECT:
      if (rect) {
        // Two opposite corners are enough, because Grow compares each one with all four edges.
        Grow(r, {rect->left, rect->top});
        Grow(r, {rect->right, rect->bottom});
      }
      dirty = 0;
      return 0;
    case SOA_DRAWHANDLES:
    case SOA_FILLHANDLES:
      if (context) GPDrawRectHandles(context, &r, rec->wHandles, wAttr == SOA_FILLHANDLES);
      dirty = 0;
      return 0;
    case SOA_GRABHANDLE:
      // Remembered for SOA_DRAG, which moves the edges that this code names.
      rec->wGrab = low;
      dirty = 0;
      return 0;
    case SOA_DRAG:
      if (point) Drag(r, rec->wGrab, *point);
      break;
    case SOA_ADDTOEXTENT:
      if (low) {
        // The extent is brought up to date first, so the receiver does not grow by an old one.
        if (GPNeedsWork(rec)) GPSETOBJECTATTRIBUTEDIRECT(Self(rec), SOA_VALIDATE, 0);
        // A copy, so the receiver gets an address that does not point into this record.
        RECT16 extent = rec->rcExtent;
        GPSETOBJECTATTRIBUTEDIRECT(GPHandle(low), SOA_GROWRECT, reinterpret_cast<GPVALUE>(&extent));
      }
      dirty = 0;
      return 0;
    case SOA_SELECTED:
      if (value)
        rec->wFlags |= GPF_SELECTED;
      else
        rec->wFlags &= WORD(~GPF_SELECTED);
      dirty = 0;
      return 0;
    case SOA_DRAWSHAPE:
      if (context) GPDrawXorShape(context, rec);
      dirty = 0;
      return 0;
    case SOA_JOINBAG:
      dirty = 0;
      if (!low) return 0;
      // The object passes its own handle to the one named by the value; 1 reports that the request
      // was sent, not how it went.
      GPSETOBJECTATTRIBUTEDIRECT(GPHandle(low), SBA_APPEND, GPVALUE(rec->hEgo));
      return 1;
    case SOA_NOTIFY:
      result = GPNotifyPageSubscribersByHandle(GPHandle(rec->hPage), GPN_OBJECTREQUEST, rec->hEgo,
                                               value);
      // Only the answer 3 keeps the dirty request; any other leaves the object unmarked.
      if (result != 3) dirty = 0;
      return result;
    case SOA_DELETABLE:
      dirty = 0;
      return 1;
    case 194:
      dirty = 0;
      return 0;
    case SOA_SETFLAGS:
      // Changes the bits and nothing more: setting flags this way does not ask for the object to
      // be marked dirty.
      rec->wFlags |= low;
      dirty = 0;
      return 0;
    case SOA_CLEARFLAGS:
      rec->wFlags &= WORD(~low);
      dirty = 0;
      return 0;
    default:
      GPReportError(reinterpret_cast<LONG_PTR>(rec), wAttr, GPERR_UNFINISHED, GPOP_SET | GPOT_CORE);
      return 0;
  }
  return result;
}

GPVALUE GPSetGenericAttributeMarked(LPGPOBJECT rec, WORD wAttr, GPVALUE value) {
  // Starts by asking for the dirty mark, which the attribute's case may withdraw; the flag is set
  // only if the request survives.
  WORD request = GPF_DIRTY;
  GPVALUE result = GPSetGenericAttribute(rec, wAttr, value, &request);
  if (request && !(rec->wFlags & GPF_DIRTY)) rec->wFlags |= GPF_DIRTY;
  return result;
}
