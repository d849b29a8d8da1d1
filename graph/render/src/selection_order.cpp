// Drawing order of the selection: brought to the front (drawn last, in the
// order they had) or sent to the back (drawn first, in reversed order). The
// list nodes move; the selection and the current objects stay as they are.
// Each child's new node is made before its old one goes, so that a child
// whose node cannot be made stays where it was rather than leave the page.
#include <gp_render.h>
#include <qz_list.h>

#include <vector>

#include "testing_seams.h"

namespace {

std::vector<WORD> Selected(LPGPPAGE page) {
  std::vector<WORD> selected;
  for (LONG i = 0;; ++i) {
    WORD child = GPChildAt(page->hChildren, i);
    if (!child) break;
    if (GPGETOBJECTATTRIBUTEDIRECT(GPHandle(child), SOA_SELECTED, nullptr)) selected.push_back(child);
  }
  return selected;
}

}  // namespace

void GPBringSelectionToFront(LPGPPAGE page) {
  lorva::testing::LogRenderCall("GPBringSelectionToFront", page ? page->header.hEgo : 0);
  if (!page) return;
  // The old node is the first with the key: the new one is behind it.
  for (WORD child : Selected(page))
    if (AppendListElement(&page->hChildren, child, 0)) DeleteElement(&page->hChildren, child);
}

void GPSendSelectionToBack(LPGPPAGE page) {
  lorva::testing::LogRenderCall("GPSendSelectionToBack", page ? page->header.hEgo : 0);
  if (!page) return;
  for (WORD child : Selected(page)) {
    if (!ListPush(&page->hChildren, child, 0)) continue;
    // The old node is the first with the key behind the new head.
    HLOCAL head = page->hChildren;
    if (auto* node = static_cast<LPLISTNODE>(LocalLock(head))) {
      DeleteElement(&node->next, child);
      LocalUnlock(head);
    }
  }
}
