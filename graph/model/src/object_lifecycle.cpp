// Creating objects (empty or as a copy of a template) and deleting them by
// type, with the child-list copies and deletions the owners share.
#include <gp_model.h>

#include <cstring>

#include "list_keys.h"

namespace {

WORD CollectKey(LPLISTNODE node, LONG_PTR keys) {
  reinterpret_cast<std::vector<WORD>*>(keys)->push_back(node->key);
  return 0;
}

void FreePolygon(LPGPOBJECT rec) {
  if (rec->hPolygon) GlobalFree(GPHandle(rec->hPolygon));
  rec->hPolygon = 0;
}

bool InitNew(const GPTypeEntry* entry, LPGPOBJECT rec, HGLOBAL h, HGLOBAL hPage) {
  rec->type = entry->type;
  rec->hEgo = GPWord(h);
  rec->wShape = GPSHAPE_RECT;
  rec->hPage = GPWord(hPage);
  return !entry->initDefaults || entry->initDefaults(rec) == 0;
}

// The steps of a copy. A failure leaves nothing behind: the new record
// shares the template's polygon and lists only until the copy has its own,
// and those are never freed here.
bool InitFromTemplate(const GPTypeEntry* entry, LPGPOBJECT rec, HGLOBAL h, HGLOBAL hPage,
                      HGLOBAL hTemplate) {
  {
    GPObjectLock templ(hTemplate);
    if (!templ || templ->type != entry->type || GlobalSize(hTemplate) < entry->recordSize)
      return false;
    std::memcpy(rec, templ.get(), entry->recordSize);
  }
  rec->hOwner = 0;
  rec->hPolygon = 0;
  if (entry->restoreFields) entry->restoreFields(rec);

  // The template gives the copy its header, its own handle and its own
  // polygon block.
  GPSETOBJECTATTRIBUTEDIRECT(hTemplate, SOA_COPYHEADER, GPVALUE(GPWord(h)));
  if (rec->hEgo != GPWord(h)) return false;
  // The header copy brought the template's owner back; a new object is
  // nobody's child until its caller links it.
  rec->hOwner = 0;
  rec->hPage = GPWord(hPage);

  if (entry->copyParts && entry->copyParts(rec, hPage) != 0) {
    FreePolygon(rec);
    return false;
  }
  return true;
}

// The common steps after the type's own row, by the type's policy.
WORD DeleteWithEntry(HGLOBAL h, const GPTypeEntry* entry) {
  WORD result = 0;
  {
    GPObjectLock rec(h);
    if (!rec) return GPERR_CORRUPT;
    if (entry->deleteParts) result = entry->deleteParts(rec.get());
    if (result && entry->onPartFailure == GPDEL_KEEPMARKED) {
      rec->type = GPOT_DELETED;
      return result;
    }
    if (result && entry->onPartFailure == GPDEL_UNTOUCHED) return result;
    FreePolygon(rec.get());
    rec->type = GPOT_DELETED;
  }
  GlobalFree(h);
  return entry->returnsPartFailure ? result : 0;
}

}  // namespace

std::vector<WORD> GPListKeys(HLOCAL first) {
  std::vector<WORD> keys;
  ListEnum(first, CollectKey, reinterpret_cast<LONG_PTR>(&keys));
  return keys;
}

// --- Creation ---------------------------------------------------------------

HGLOBAL GPCreateRecord(const GPTypeEntry* entry, HGLOBAL hPage, HGLOBAL hTemplate) {
  if (!entry) return HGLOBAL();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, entry->recordSize);
  if (!h) {
    if (entry->reportAllocFailure) GPReportError(0, 0, GPERR_NOMEMORY, GPOP_CREATE | entry->type);
    return HGLOBAL();
  }
  bool made;
  {
    GPObjectLock rec(h);
    made = rec && (hTemplate ? InitFromTemplate(entry, rec.get(), h, hPage, hTemplate)
                             : InitNew(entry, rec.get(), h, hPage));
  }
  if (!made) {
    GlobalFree(h);
    return HGLOBAL();
  }
  return h;
}

HGLOBAL GPCreateTypedObject(HGLOBAL hPage, WORD type, HGLOBAL hTemplate, LONG_PTR) {
  // Pages are made by their own creator, never as a page's object.
  if (type <= GPOT_PAGE || type > GPOT_LAST) return HGLOBAL();
  const GPTypeEntry* entry = GPTypeEntryOf(type);
  if (!entry) return HGLOBAL();
  return entry->create ? entry->create(hPage, hTemplate) : GPCreateRecord(entry, hPage, hTemplate);
}

extern "C" HGLOBAL GPCREATEOBJECT(HGLOBAL hParent, WORD wType) {
  return GPCreateTypedObject(hParent, wType, HGLOBAL(), 0);
}

WORD GPCopyChildList(LPGPOBJECT copy, HLOCAL FAR* head, HGLOBAL hPage) {
  std::vector<WORD> children = GPListKeys(*head);
  // From here the head is the copy's own list.
  *head = HLOCAL();
  for (WORD child : children) {
    WORD type = GPGETOBJECTTYPE(GPHandle(child));
    HGLOBAL made =
        GPIsObjectType(type) ? GPCreateTypedObject(hPage, type, GPHandle(child), 0) : HGLOBAL();
    bool linked = made && AppendListElement(head, GPWord(made), 0);
    if (!linked) {
      if (made) GPDELETEOBJECTDIRECT(made);
      GPDeleteChildList(head);
      return GPReportError(reinterpret_cast<LONG_PTR>(copy), 0, GPERR_NOMEMORY,
                           GPOP_CREATE | copy->type);
    }
    GPSETOBJECTATTRIBUTEDIRECT(made, SOA_OWNER, GPVALUE(copy->hEgo));
  }
  return 0;
}

GPVALUE GPCallChildListProc(HLOCAL list, GPCHILDLISTPROC lpfn, LONG_PTR lOwnerUser) {
  if (!lpfn) return 0;
  for (WORD child : GPListKeys(list))
    if (GPVALUE r = lpfn(GPHandle(child), 0, 0, lOwnerUser)) return r;
  return 0;
}

// --- Deletion ---------------------------------------------------------------

WORD GPDeleteChildList(HLOCAL FAR* head) {
  WORD result = 0;
  for (WORD child : GPListKeys(*head)) {
    result = GPDELETEOBJECTDIRECT(GPHandle(child));
    if (result) break;
  }
  ListFreeAll(head);
  return result;
}

extern "C" WORD GPDELETEOBJECTDIRECT(HGLOBAL hObject) {
  WORD type = GPGETOBJECTTYPE(hObject);
  if (!GPIsObjectType(type)) return GPERR_CORRUPT;
  return DeleteWithEntry(hObject, GPTypeEntryOf(type));
}

WORD GPDeleteTypedObject(HGLOBAL h, WORD expectedType) {
  if (!h) return GPReportError(0, 0, GPERR_BADTYPE, GPOP_DESTROY | expectedType);
  const GPTypeEntry* entry = GPTypeEntryOf(expectedType);
  if (!entry || GPGETOBJECTTYPE(h) != expectedType) {
    if (entry && entry->reportsWrongType)
      return GPReportError(LONG_PTR(GPWord(h)), 0, GPERR_CORRUPT, GPOP_DESTROY | expectedType);
    return GPERR_CORRUPT;
  }
  return DeleteWithEntry(h, entry);
}

extern "C" WORD GPDELETEGRAPHDIRECT(HGLOBAL hGraph) { return GPDeleteTypedObject(hGraph, GPOT_GRAPH); }
extern "C" WORD GPDELETEPLOTDIRECT(HGLOBAL hPlot) { return GPDeleteTypedObject(hPlot, GPOT_PLOT); }
extern "C" WORD GPDELETEAXISDIRECT(HGLOBAL hAxis) { return GPDeleteTypedObject(hAxis, GPOT_AXIS); }
