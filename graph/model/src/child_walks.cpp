// Walks of child lists and the Sets applied to many children at once. The
// walks visit the children a list held when the walk began: a callback may
// add, remove or delete children, and a deleted one is then answered as an
// invalid handle.
#include <gp_model.h>

#include "list_keys.h"

namespace {

// The head of the record's child list, when its type has one.
HLOCAL ChildListOf(LPGPOBJECT rec) {
  const GPTypeEntry* entry = GPTypeEntryOf(rec->type);
  if (!entry || !entry->childList) return HLOCAL();
  HLOCAL FAR* head = entry->childList(rec);
  return head ? *head : HLOCAL();
}

// The children of a page by handle; none for a null or unlockable page.
std::vector<WORD> ChildrenOf(HGLOBAL hPage) {
  if (!hPage) return {};
  GPObjectLock page(hPage);
  return page ? GPListKeys(ChildListOf(page.get())) : std::vector<WORD>();
}

bool Selected(WORD child) {
  return GPGETOBJECTATTRIBUTEDIRECT(GPHandle(child), SOA_SELECTED, nullptr) != 0;
}

WORD Walk(const std::vector<WORD>& children, bool selectedOnly, GPCHILDPROC lpfn, LONG_PTR lUser,
          LONG_PTR lSecond) {
  if (!lpfn) return 0;
  for (WORD child : children) {
    if (selectedOnly && !Selected(child)) continue;
    if (WORD r = lpfn(GPHandle(child), lUser, lSecond)) return r;
  }
  return 0;
}

// Children that do not know the id stay silent while the Sets run.
class WarningOff {
 public:
  WarningOff() : previous_(GPSetUnfinishedWarning(FALSE)) {}
  ~WarningOff() { GPSetUnfinishedWarning(previous_); }
  WarningOff(const WarningOff&) = delete;
  WarningOff& operator=(const WarningOff&) = delete;

 private:
  BOOL previous_;
};

GPVALUE SetOn(const std::vector<WORD>& children, bool selectedOnly, WORD wAttr, GPVALUE value) {
  GPVALUE last = 0;
  for (WORD child : children)
    if (!selectedOnly || Selected(child)) last = GPSETOBJECTATTRIBUTEDIRECT(GPHandle(child), wAttr, value);
  return last;
}

GPVALUE PageBulkSet(LPGPOBJECT page, bool selectedOnly, WORD wAttr, GPVALUE value) {
  if (!page) return 0;
  WarningOff quiet;
  return SetOn(GPListKeys(ChildListOf(page)), selectedOnly, wAttr, value);
}

GPVALUE PageBulkSetByHandle(HGLOBAL hPage, bool selectedOnly, WORD wAttr, GPVALUE value) {
  std::vector<WORD> children = ChildrenOf(hPage);
  WarningOff quiet;
  return SetOn(children, selectedOnly, wAttr, value);
}

}  // namespace

WORD GPWalkList(HLOCAL list, GPCHILDPROC lpfn, LONG_PTR lUser, LONG_PTR lSecond) {
  return Walk(GPListKeys(list), false, lpfn, lUser, lSecond);
}

WORD GPWalkSelected(HLOCAL list, GPCHILDPROC lpfn, LONG_PTR lUser, LONG_PTR lSecond) {
  return Walk(GPListKeys(list), true, lpfn, lUser, lSecond);
}

WORD GPWalkChildren(HGLOBAL hPage, GPCHILDPROC lpfn, LONG_PTR lUser, LONG_PTR lSecond) {
  return Walk(ChildrenOf(hPage), false, lpfn, lUser, lSecond);
}

WORD GPWalkSelectedChildren(HGLOBAL hPage, GPCHILDPROC lpfn, LONG_PTR lUser, LONG_PTR lSecond) {
  return Walk(ChildrenOf(hPage), true, lpfn, lUser, lSecond);
}

WORD GPFindChildOfType(HGLOBAL hPage, WORD type) {
  if (!hPage) return GPERR_BADTYPE;
  for (WORD child : ChildrenOf(hPage))
    if (GPGETOBJECTTYPE(GPHandle(child)) == type) return child;
  return 0;
}

WORD GPFirstSelectedChild(HGLOBAL hPage) {
  for (WORD child : ChildrenOf(hPage))
    if (Selected(child)) return child;
  return 0;
}

WORD GPCountSelectedChildren(HLOCAL list) {
  WORD n = 0;
  for (WORD child : GPListKeys(list))
    if (Selected(child)) ++n;
  return n;
}

GPVALUE GPFirstNonzeroGet(HLOCAL list, WORD wAttr, LPVOID lpArg) {
  for (WORD child : GPListKeys(list))
    if (GPVALUE r = GPGETOBJECTATTRIBUTEDIRECT(GPHandle(child), wAttr, lpArg)) return r;
  return 0;
}

GPVALUE GPSetOnSelection(LPGPOBJECT page, WORD wAttr, GPVALUE value) {
  return PageBulkSet(page, true, wAttr, value);
}

GPVALUE GPSetOnSelectionByHandle(HGLOBAL hPage, WORD wAttr, GPVALUE value) {
  return PageBulkSetByHandle(hPage, true, wAttr, value);
}

GPVALUE GPSetOnAllChildren(LPGPOBJECT page, WORD wAttr, GPVALUE value) {
  return PageBulkSet(page, false, wAttr, value);
}

GPVALUE GPSetOnAllChildrenByHandle(HGLOBAL hPage, WORD wAttr, GPVALUE value) {
  return PageBulkSetByHandle(hPage, false, wAttr, value);
}

GPVALUE GPSetOnList(HLOCAL list, WORD wAttr, GPVALUE value) {
  return SetOn(GPListKeys(list), false, wAttr, value);
}
