// Group and ungroup: the selected children become the members of a new bag
// that takes their place on the page, or the selected bags give their
// members back to the page and go.
#include <gp_render.h>

#include <vector>

#include "testing_seams.h"

namespace {

std::vector<WORD> Keys(HLOCAL list) {
  std::vector<WORD> keys;
  for (LONG i = 0;; ++i) {
    WORD k = GPChildAt(list, i);
    if (!k) break;
    keys.push_back(k);
  }
  return keys;
}

bool Selected(WORD child) {
  return GPGETOBJECTATTRIBUTEDIRECT(GPHandle(child), SOA_SELECTED, nullptr) != 0;
}

GPVALUE SetPage(LPGPPAGE page, WORD wAttr, WORD value) {
  return GPSETPAGEATTRIBUTEDIRECT(GPHandle(page->header.hEgo), wAttr, GPVALUE(value));
}

}  // namespace

// With nothing selected there is nothing to group: no empty bag is made.
void GPGroupSelection(LPGPPAGE page) {
  lorva::testing::LogRenderCall("GPGroupSelection", page ? page->header.hEgo : 0);
  if (!page) return;
  std::vector<WORD> selected;
  for (WORD child : Keys(page->hChildren))
    if (Selected(child)) selected.push_back(child);
  if (selected.empty()) return;
  HGLOBAL bag = GPCreateBag(GPHandle(page->header.hEgo));
  if (!bag) return;
  for (WORD child : selected) GPSETOBJECTATTRIBUTEDIRECT(GPHandle(child), SOA_JOINBAG, GPWord(bag));
  std::vector<WORD> members;
  {
    GPObjectLock rec(bag);
    if (rec) members = Keys(rec.as<GPBagRecord>()->hMembers);
  }
  GPSETOBJECTATTRIBUTEDIRECT(bag, SOA_OWNER, page->header.hEgo);
  GPSETOBJECTATTRIBUTEDIRECT(bag, SOA_SELECTED, 1);
  GPSETOBJECTATTRIBUTEDIRECT(bag, SOA_VALIDATE, 0);
  // The bag goes on the page before its members leave it: a bag the page
  // cannot take would otherwise carry them off the page with it.
  if (SetPage(page, SPA_ADDCHILD, GPWord(bag)) && GPIndexOfChild(page->hChildren, GPWord(bag)) < 0) {
    GPSETOBJECTATTRIBUTEDIRECT(bag, SBA_EMPTY, 0);
    GPDELETEOBJECTDIRECT(bag);
    return;
  }
  // Taken out of the page's list, kept alive: the bag holds them now.
  for (WORD member : members) SetPage(page, SPA_REMOVECHILD, member);
  SetPage(page, SPA_SELECTION, GPWord(bag));
}

void GPUngroupSelection(LPGPPAGE page) {
  lorva::testing::LogRenderCall("GPUngroupSelection", page ? page->header.hEgo : 0);
  if (!page) return;
  std::vector<WORD> bags;
  for (WORD child : Keys(page->hChildren))
    if (Selected(child) && GPGETOBJECTTYPE(GPHandle(child)) == GPOT_BAG) bags.push_back(child);
  for (WORD bag : bags) {
    SetPage(page, SPA_REMOVECHILD, bag);
    std::vector<WORD> members;
    {
      GPObjectLock rec(GPHandle(bag));
      if (rec) members = Keys(rec.as<GPBagRecord>()->hMembers);
    }
    for (WORD member : members) {
      SetPage(page, SPA_ADDCHILD, member);
      SetPage(page, SPA_SELECTION, member);
    }
    // The members are the page's again: the bag goes without them.
    GPSETOBJECTATTRIBUTEDIRECT(GPHandle(bag), SBA_EMPTY, 0);
    GPDELETEOBJECTDIRECT(GPHandle(bag));
  }
}
