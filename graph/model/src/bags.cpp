// Bags (type 12): the members of a bag are moved, aligned, resized, drawn
// and deleted with it; a cursor lets callers walk and replace members.
#include <gp_model.h>
#include <gp_render.h>

#include <vector>

#include "list_keys.h"

namespace {

// Gives bags their behaviour through the hooks gathered in kGPBagType. Sets arrive in BagSet,
// which handles moving, aligning and membership here and passes drawing, and ids from 0x100 up
// that have no case of their own, to the members through GPSetOnList. Drags and alignments both
// end in BagDrag, which changes the bag's own extent first and then makes the members follow. The
// member list and the cursor, a list node with its index, are shared state in the record, so code
// that frees or rebuilds the list must reset the cursor too. Members put or appended pass
// CheckMember first.
LPGPBAG Bag(LPGPOBJECT rec) { return reinterpret_cast<LPGPBAG>(rec); }
HGLOBAL H(WORD w) { return GPHandle(w); }

WORD InitDefaults(LPGPOBJECT rec) {
  rec->wHandles = 0xFFFB;
  return 0;
}

// A copy's members are copies of the template's; the copy keeps those made
// before a failure. The cursor starts on the first member.
WORD CopyMembers(LPGPOBJECT copy, HGLOBAL hPage) {
  LPGPBAG bag = Bag(copy);
  bag->hCursor = HLOCAL();
  // The result is not looked at and 0 goes back, so a copy with only some of its members still
  // counts as made.
  GPCopyChildListPartly(copy, &bag->hMembers, hPage);
  bag->hCursor = bag->hMembers;
  bag->wCursorIndex = 0;
  return 0;
}

WORD DeleteMembers(LPGPOBJECT rec) {
  // The cursor points at a node of the list about to be freed, so it is cleared first.
  Bag(rec)->hCursor = HLOCAL();
  return GPDeleteChildList(&Bag(rec)->hMembers);
}

HLOCAL FAR* Members(LPGPOBJECT rec) { return &Bag(rec)->hMembers; }

// Looks at direct members only; Holds covers the deeper levels.
bool IsMember(LPGPBAG bag, WORD h) {
  for (WORD member : GPListKeys(bag->hMembers))
    if (member == h) return true;
  return false;
}

// Whether the bag holds h at any depth.
bool Holds(WORD bag, WORD h, int depth = 0) {
  // The limit also ends the recursion should the nesting ever loop.
  if (depth > 64) return true;  // deeper than any real nesting: refuse it
  GPObjectLock rec(bag);
  if (!rec || GPGETOBJECTTYPE(H(bag)) != GPOT_BAG) return false;
  for (WORD member : GPListKeys(Bag(rec.get())->hMembers))
    if (member == h || (GPGETOBJECTTYPE(H(member)) == GPOT_BAG && Holds(member, h, depth + 1)))
      return true;
  return false;
}

// No dead members and no cycles, so that deleting a bag always ends and
// deletes every member once.
WORD CheckMember(LPGPBAG bag, WORD h) {
  WORD type = GPGETOBJECTTYPE(H(h));
  if (!GPIsObjectType(type)) return GPERR_BADTYPE;
  // A direct duplicate is refused too, so putting the member already under the cursor gives
  // GPERR_BADVALUE and does not advance.
  if (type == GPOT_PAGE || h == bag->header.hEgo || IsMember(bag, h)) return GPERR_BADVALUE;
  // Held deeper already, it would be deleted twice.
  for (WORD member : GPListKeys(bag->hMembers))
    if (GPGETOBJECTTYPE(H(member)) == GPOT_BAG && Holds(member, h)) return GPERR_BADVALUE;
  // If bag A holds bag B, putting A into B is refused here, since each would then contain the
  // other.
  if (type == GPOT_BAG && Holds(h, bag->header.hEgo)) return GPERR_BADVALUE;
  return 0;
}

// The point's place in the new extent, scaled from its place in the old.
short MapCoordinate(short v, short oldLow, short oldSpan, short newLow, short newSpan) {
  // An extent without width or height has no scale: the point lands on the new low edge and no
  // division by zero happens.
  if (oldSpan == 0) return newLow;
  // Multiplying before dividing keeps the fraction. With v 30, old low 10, old span 40, new low 10
  // and new span 80, 20 * 80 / 40 gives 40 and the result is 50; 20 / 40 first would give 0.
  LONG offset = LONG(v - oldLow) * LONG(newSpan) / LONG(oldSpan);
  return short(newLow + offset);
}

void DragBy(WORD member, WORD code, POINT16 from, POINT16 to) {
  POINT16 delta = {short(to.x - from.x), short(to.y - from.y)};
  // The handle must be set before the delta, since a drag acts on the handle grabbed at that
  // moment. The delta is a local, valid only during the call.
  GPSETOBJECTATTRIBUTEDIRECT(H(member), SOA_GRABHANDLE, code);
  GPSETOBJECTATTRIBUTEDIRECT(H(member), SOA_DRAG, reinterpret_cast<GPVALUE>(&delta));
}

// The bag moves by its grabbed handle; a whole move moves every member by
// the same delta, a resize maps each member's points into the new extent.
GPVALUE BagDrag(LPGPOBJECT rec, const POINT16 FAR* delta) {
  if (!delta) return 0;
  // Copied before the generic Set changes rcExtent; members are mapped from this extent to the one
  // found afterwards.
  const RECT16 old = rec->rcExtent;
  GPSetGenericAttributeMarked(rec, SOA_DRAG, reinterpret_cast<GPVALUE>(delta));
  const RECT16 now = rec->rcExtent;
  const short oldW = short(old.right - old.left), oldH = short(old.top - old.bottom);
  const short newW = short(now.right - now.left), newH = short(now.top - now.bottom);
  auto map = [&](POINT16 p) {
    return POINT16{MapCoordinate(p.x, old.left, oldW, now.left, newW),
                   MapCoordinate(p.y, old.bottom, oldH, now.bottom, newH)};
  };
  POINT16 step = *delta;
  for (WORD member : GPListKeys(Bag(rec)->hMembers)) {
    if (rec->wGrab == GPH_MOVE) {
      GPSETOBJECTATTRIBUTEDIRECT(H(member), SOA_GRABHANDLE, GPH_MOVE);
      GPSETOBJECTATTRIBUTEDIRECT(H(member), SOA_DRAG, reinterpret_cast<GPVALUE>(&step));
      continue;
    }
    switch (GPGETOBJECTTYPE(H(member))) {
      case GPOT_GRAPH:
      case GPOT_SOLID:
      case GPOT_BAG: {
        RECT16 e = {};
        GPGETOBJECTATTRIBUTEDIRECT(H(member), SOA_EXTENT, &e);
        // Both corners come from the extent read before the first drag. A nested bag rescales its
        // own members on each of the two corner drags.
        POINT16 p1 = {e.left, e.top}, p2 = {e.right, e.bottom};
        DragBy(member, GPH_TOPLEFT, p1, map(p1));
        DragBy(member, GPH_BOTTOMRIGHT, p2, map(p2));
        break;
      }
      case GPOT_LINE: {
        POINT16 p1 = {}, p2 = {};
        GPGETOBJECTATTRIBUTEDIRECT(H(member), 0x60B, &p1);
        GPGETOBJECTATTRIBUTEDIRECT(H(member), 0x60C, &p2);
        DragBy(member, GPH_LINESTART, p1, map(p1));
        DragBy(member, GPH_LINEEND, p2, map(p2));
        break;
      }
      case GPOT_TEXT: {
        // A text moves with the place of its absolute tack point.
        POINT16 p = {};
        GPGETOBJECTATTRIBUTEDIRECT(H(member), 0x513, &p);
        DragBy(member, GPH_MOVE, p, map(p));
        break;
      }
      // Other member types stay where they are on a resize; only a whole move reaches them.
      default:
        break;
    }
  }
  return 0;
}

GPVALUE Align(LPGPOBJECT rec, WORD wAttr, const RECT16 FAR* reference) {
  if (!reference) return 0;
  RECT16 aligned = rec->rcExtent;
  GPVALUE result = GPAlignRect(&aligned, reference, wAttr);
  POINT16 delta = {short(aligned.left - rec->rcExtent.left),
                   short(aligned.bottom - rec->rcExtent.bottom)};
  // A handle left over from an earlier resize would make BagDrag scale the members, so the whole
  // move is forced here.
  rec->wGrab = GPH_MOVE;
  BagDrag(rec, &delta);
  return result;
}

GPVALUE PutMember(LPGPBAG bag, WORD h, bool advance) {
  if (WORD refused = CheckMember(bag, h)) return refused;
  // Past the last member there is no node to overwrite: an acceptable h changes nothing and gives
  // 0.
  if (!bag->hCursor) return 0;
  // Only the key in the node changes. The former member leaves the bag but is not deleted here.
  ListSetKey(bag->hCursor, h);
  if (advance) {
    HLOCAL next = HLOCAL();
    ListGetNext(bag->hCursor, &next);
    bag->hCursor = next;
    ++bag->wCursorIndex;
  }
  return 0;
}

// Counts from 0 at the head and stops at the end of the list: seeking 5 in a bag of three leaves a
// null cursor and index 3.
void Seek(LPGPBAG bag, DWORD n) {
  bag->hCursor = bag->hMembers;
  bag->wCursorIndex = 0;
  while (bag->wCursorIndex < n && bag->hCursor) {
    HLOCAL next = HLOCAL();
    ListGetNext(bag->hCursor, &next);
    bag->hCursor = next;
    ++bag->wCursorIndex;
  }
}

// Frees the list alone; SBA_DELETEMEMBERS deletes the member objects before calling this,
// SBA_EMPTY leaves them in being.
void Empty(LPGPBAG bag) {
  ListFreeAll(&bag->hMembers);
  bag->hCursor = HLOCAL();
  bag->wCursorIndex = 0;
}

BOOL BagGet(LPGPOBJECT rec, WORD wAttr, LPVOID, GPVALUE FAR* result) {
  switch (wAttr) {
    case SBA_FLAGS:
      *result = GPVALUE(Bag(rec)->dwFlags);
      return TRUE;
    case SBA_SEEK:
    case SBA_PUTNEXT:
    case 0xC04:
      *result = 0;
      return TRUE;
    case SBA_MEMBERS:
      *result = static_cast<WORD>(Bag(rec)->hMembers);
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL BagSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request) {
  LPGPBAG bag = Bag(rec);
  const WORD low = LOWORD(static_cast<DWORD>(value));
  *result = 0;
  switch (wAttr) {
    case SOA_ALIGNLEFT:
    case SOA_ALIGNCENTER:
    case SOA_ALIGNRIGHT:
    case SOA_ALIGNTOP:
    case SOA_ALIGNMIDDLE:
    case SOA_ALIGNBOTTOM:
      *result = Align(rec, wAttr, reinterpret_cast<const RECT16 FAR*>(value));
      return TRUE;
    case SOA_VALIDATE:
      GPValidateBag(rec);
      *request = 0;
      return TRUE;
    case SOA_DRAWOUTLINE:
    case SOA_RENDER:
    case SOA_DRAWSHAPE:
      GPSetOnList(bag->hMembers, wAttr, value);
      return TRUE;
    case SOA_DRAG:
      *result = BagDrag(rec, reinterpret_cast<const POINT16 FAR*>(value));
      *request = 0;
      return TRUE;
    // Members joining or leaving are the bag's own business.
    case SOA_ADDCHILD:
    case SOA_REMOVECHILD:
      *request = 0;
      return TRUE;
    case SBA_FLAGS:
      bag->dwFlags = static_cast<DWORD>(value);
      return TRUE;
    case SBA_SEEK:
      Seek(bag, static_cast<DWORD>(value));
      return TRUE;
    case SBA_PUTNEXT:
    case SBA_PUT:
      *result = PutMember(bag, low, wAttr == SBA_PUTNEXT);
      *request = 0;
      return TRUE;
    case 0xC04:
      return TRUE;
    case SBA_REWIND:
      Seek(bag, 0);
      return TRUE;
    // Appending does not move the cursor. In a bag that was empty it stays null until SBA_REWIND
    // or SBA_SEEK places it.
    case SBA_APPEND:
      if (WORD refused = CheckMember(bag, low)) {
        *result = refused;
      } else if (!AppendListElement(&bag->hMembers, low, 0)) {
        *result = GPReportError(reinterpret_cast<LONG_PTR>(rec), wAttr, GPERR_NOMEMORY,
                                GPOP_SET | GPOT_BAG);
      }
      return TRUE;
    // The member list is stored by the walk the writer makes of kind-1 rows.
    case SBA_MEMBERS:
    case SBA_ENUMMEMBERS:
      *result = GPCallChildListProc(bag->hMembers, reinterpret_cast<GPCHILDLISTPROC>(value),
                                    rec->dwUser);
      return TRUE;
    case SBA_EMPTY:
      Empty(bag);
      *request = 0;
      return TRUE;
    case SBA_DELETEMEMBERS:
      for (WORD member : GPListKeys(bag->hMembers))
        if (GPDELETEOBJECTDIRECT(H(member))) break;
      Empty(bag);
      *request = 0;
      return TRUE;
    default:
      // FALSE leaves the lower ids to the caller. From 0x100 up the members get the Set, and
      // *result stays 0 whatever they answer.
      if (wAttr < 0x100) return FALSE;
      GPSetOnList(bag->hMembers, wAttr, value);
      return TRUE;
  }
}

constexpr GPAttributeDescriptor kBagTable[] = {
    {SBA_FLAGS, GPVK_FLAGS, GPDF_PERSISTENT},
    {SBA_MEMBERS, GPVK_CHILDLIST, GPDF_PERSISTENT},
};

}  // namespace

// tableRows is written by hand and must equal the number of rows in kBagTable, because the
// descriptor walk reads that many.
const GPTypeEntry kGPBagType = {
    .type = GPOT_BAG,
    .recordSize = sizeof(GPBagRecord),
    .reportAllocFailure = TRUE,
    .initDefaults = InitDefaults,
    .copyParts = CopyMembers,
    .ownGet = BagGet,
    .ownSet = BagSet,
    .table = kBagTable,
    .tableRows = 2,
    .deleteParts = DeleteMembers,
    .onPartFailure = GPDEL_FREE,
    .returnsPartFailure = TRUE,
    .childList = Members,
    .validate = GPValidateBag,
    .neverInvalidates = TRUE,
};

HGLOBAL GPCreateBag(HGLOBAL hParent) { return GPCreateTypedObject(hParent, GPOT_BAG, HGLOBAL(), 0); }

GPVALUE GPGetBagAttributeDirect(HGLOBAL hBag, WORD wAttr, LPVOID lpArg) {
  return GPGetTypedAttribute(hBag, GPOT_BAG, wAttr, lpArg, BagGet);
}

GPVALUE GPSetBagAttributeDirect(HGLOBAL hBag, WORD wAttr, GPVALUE value) {
  return GPSetTypedAttribute(hBag, GPOT_BAG, wAttr, value, BagSet, FALSE);
}
