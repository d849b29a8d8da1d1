// Get and Set by handle: the dispatch on the object's type and the shared
// protocol that every type's Get and Set runs around its own ids.
#include <gp_model.h>
#include <gp_render.h>

namespace {

// The entry of a live object of a type whose whole record the block holds.
const GPTypeEntry* EntryOfLocked(HGLOBAL h, LPGPOBJECT rec) {
  if (!GPIsObjectType(rec->type)) return nullptr;
  const GPTypeEntry* entry = GPTypeEntryOf(rec->type);
  return entry && GlobalSize(h) >= entry->recordSize ? entry : nullptr;
}

GPVALUE RunGet(LPGPOBJECT rec, WORD type, WORD wAttr, LPVOID lpArg, GPOwnGetProc own) {
  GPVALUE result = 0;
  if (own && own(rec, wAttr, lpArg, &result)) return result;
  if (wAttr < 0x100) return GPGetGenericAttribute(rec, wAttr, lpArg);
  GPReportError(reinterpret_cast<LONG_PTR>(rec), wAttr, GPERR_UNFINISHED, GPOP_GET | type);
  return 0;
}

GPVALUE RunSet(LPGPOBJECT rec, WORD type, WORD wAttr, GPVALUE value, GPOwnSetProc own,
               bool invalidate) {
  WORD request = GPF_DIRTY;
  GPVALUE result = 0;
  if (!own || !own(rec, wAttr, value, &result, &request)) {
    if (wAttr < 0x100) {
      result = GPSetGenericAttribute(rec, wAttr, value, &request);
    } else {
      GPReportError(reinterpret_cast<LONG_PTR>(rec), wAttr, GPERR_UNFINISHED, GPOP_SET | type);
      result = 0;
    }
  }
  rec->wFlags |= request;
  if (invalidate && (request & GPF_NEEDSREDRAW)) GPInvalidateObjectExtent(rec);
  return result;
}

// A record of the expected type, or 0x8D02 reported with the operation on
// that type. Null and dead handles are answered silently.
template <class Run>
GPVALUE WithTypedRecord(HGLOBAL h, WORD type, WORD wAttr, WORD operation, Run run) {
  GPObjectLock rec(h);
  if (!rec) return 0;
  const GPTypeEntry* entry = EntryOfLocked(h, rec.get());
  if (!entry || rec->type != type) {
    GPReportError(reinterpret_cast<LONG_PTR>(rec.get()), wAttr, GPERR_BADTYPE, operation | type);
    return 0;
  }
  return run(rec.get(), entry);
}

}  // namespace

// A type's own routines read its record through their own layout: they run
// only on records whose registered type uses them. Another type registered
// under the same number keeps its own layout, and a page's update, say,
// would otherwise write a picture handle into the middle of its record.
GPVALUE GPGetTypedAttribute(HGLOBAL h, WORD type, WORD wAttr, LPVOID lpArg, GPOwnGetProc own) {
  return WithTypedRecord(h, type, wAttr, GPOP_GET, [&](LPGPOBJECT rec, const GPTypeEntry* entry) {
    return entry->ownGet == own ? RunGet(rec, type, wAttr, lpArg, own) : 0;
  });
}

GPVALUE GPSetTypedAttribute(HGLOBAL h, WORD type, WORD wAttr, GPVALUE value, GPOwnSetProc own,
                            BOOL invalidate) {
  return WithTypedRecord(h, type, wAttr, GPOP_SET, [&](LPGPOBJECT rec, const GPTypeEntry* entry) {
    return entry->ownSet == own ? RunSet(rec, type, wAttr, value, own, invalidate) : 0;
  });
}

// One lock per call: the type is read from the locked record and the type's
// protocol runs on it. Null, dead and unknown handles give 0 silently.
template <class Run>
GPVALUE WithLiveRecord(HGLOBAL h, Run run) {
  if (!h) return 0;
  GPObjectLock rec(h);
  if (!rec) return 0;
  const GPTypeEntry* entry = EntryOfLocked(h, rec.get());
  return entry ? run(rec.get(), entry) : 0;
}

extern "C" GPVALUE GPGETOBJECTATTRIBUTEDIRECT(HGLOBAL hObject, WORD wAttr, LPVOID lpArg) {
  return WithLiveRecord(hObject, [&](LPGPOBJECT rec, const GPTypeEntry* entry) {
    return RunGet(rec, entry->type, wAttr, lpArg, entry->ownGet);
  });
}

extern "C" GPVALUE GPSETOBJECTATTRIBUTEDIRECT(HGLOBAL hObject, WORD wAttr, GPVALUE value) {
  return WithLiveRecord(hObject, [&](LPGPOBJECT rec, const GPTypeEntry* entry) {
    return RunSet(rec, entry->type, wAttr, value, entry->ownSet, !entry->neverInvalidates);
  });
}

extern "C" GPVALUE GPGETOBJECTATTRIBUTE(HGLOBAL hPage, WORD wAttr, LPVOID lpArg) {
  return GPGETOBJECTATTRIBUTEDIRECT(GPResolveCurrent(hPage, GPOT_CORE), wAttr, lpArg);
}

extern "C" GPVALUE GPSETOBJECTATTRIBUTE(HGLOBAL hPage, WORD wAttr, GPVALUE value) {
  return GPSETOBJECTATTRIBUTEDIRECT(GPResolveCurrent(hPage, GPOT_CORE), wAttr, value);
}

// --- Flag operations on a locked record -------------------------------------

BOOL GPIsSelected(LPGPOBJECT rec) { return rec->wFlags & GPF_SELECTED; }

BOOL GPTestObjectFlags(LPGPOBJECT rec, WORD mask) {
  return (rec->wFlags & (mask ? mask : GPF_DIRTY)) != 0;
}

BOOL GPNeedsWork(LPGPOBJECT rec) { return GPTestObjectFlags(rec, 0); }

void GPSetObjectFlags(LPGPOBJECT rec, WORD mask) { rec->wFlags |= mask; }

void GPClearObjectFlags(LPGPOBJECT rec, WORD mask) { rec->wFlags &= WORD(~mask); }

void GPMarkObjectDirty(LPGPOBJECT rec) { GPSetObjectFlags(rec, GPF_DIRTY); }

GPVALUE GPSetTypedAttributeSignExtended(HGLOBAL h, WORD type, WORD wAttr, GPVALUE value,
                                        GPOwnSetProc own, BOOL invalidate) {
  {
    GPObjectLock rec(h);
    if (!rec) return 0;
    if (rec->type != type || !EntryOfLocked(h, rec.get())) {
      GPReportError(reinterpret_cast<LONG_PTR>(rec.get()), wAttr, GPERR_BADTYPE, GPOP_SET | type);
      return GPVALUE(DWORD(LONG(short(GPERR_BADTYPE))));
    }
  }
  return GPSetTypedAttribute(h, type, wAttr, value, own, invalidate);
}
