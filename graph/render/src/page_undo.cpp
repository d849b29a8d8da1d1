// Single-level undo and redo of a page: a hidden copy of the page, saved
// before an edit, becomes the page's contents again, and the page as it was
// before that becomes the copy, so that undoing again redoes. One slot for
// the library, belonging to the page it was saved for.
#include <gp_render.h>
#include <qz_list.h>
#include <qz_string.h>

#include <cstdio>
#include <cstring>

#include "testing_seams.h"

namespace {

struct UndoSlot {
  HGLOBAL saved{};  // the hidden "Undo" or "Redo" page
  HGLOBAL page{};   // the page the copy was made of
  char text[48] = "";
  bool redo = false;
};
UndoSlot g_undo;

void Empty() {
  if (g_undo.saved) GPDeletePage(g_undo.saved);
  g_undo = {};
}

// What a copy of the page must hold again: its children and its label.
struct Contents {
  DWORD children = 0;
  bool label = false;
  bool operator==(const Contents&) const = default;
};

Contents ContentsOf(HGLOBAL page) {
  GPObjectLock rec(page);
  if (!rec || rec->type != GPOT_PAGE) return {};
  LPGPPAGE p = rec.as<GPPageRecord>();
  return {ListLength(p->hChildren), p->hLabel != 0};
}

// A hidden copy of the page with no deferred update of its own. Copying
// short of memory stops at the first child it cannot copy, or goes without
// the label: such a copy would bring back less than was saved, so there is
// none.
HGLOBAL Copy(HGLOBAL page, LPCSTR name) {
  HGLOBAL copy = GPNewPage(HWND(), name, page);
  if (!copy) return copy;
  GPCancelPageUpdate(copy);
  if (ContentsOf(copy) != ContentsOf(page)) {
    GPDeletePage(copy);
    return HGLOBAL();
  }
  return copy;
}

// The page's contents replaced by the template's; its windows, which the
// template (a page without windows) does not have, stay the page's.
BOOL Refill(HGLOBAL page, HGLOBAL from) {
  GPCLEANPAGE(page);
  GPObjectLock rec(page);
  if (!rec || rec->type != GPOT_PAGE) return FALSE;
  LPGPPAGE p = rec.as<GPPageRecord>();
  WORD windows[4];
  std::memcpy(windows, p->hWindows, sizeof windows);
  const WORD count = p->wWindowCount;
  const Contents wanted = ContentsOf(from);
  BOOL ok = GPInitPage(p, page, from);
  std::memcpy(p->hWindows, windows, sizeof windows);
  p->wWindowCount = count;
  // Filled only partly (short of memory) is not filled.
  return ok && wanted == Contents{ListLength(p->hChildren), p->hLabel != 0};
}

}  // namespace

WORD GPSaveUndo(HGLOBAL hPage, LPCSTR description) {
  lorva::testing::LogRenderCall("GPSaveUndo", GPWord(hPage));
  Empty();
  HGLOBAL copy = Copy(hPage, "Undo");
  if (!copy) return 0;
  g_undo.saved = copy;
  g_undo.page = hPage;
  // At most 47 characters are read: the description need not end.
  if (description) {
    size_t n = 0;
    while (n < sizeof g_undo.text - 1 && description[n]) ++n;
    std::memcpy(g_undo.text, description, n);
    g_undo.text[n] = 0;
  }
  return 0;
}

WORD GPUndoText(HGLOBAL hPage, LPSTR buffer, WORD size) {
  lorva::testing::LogRenderCall("GPUndoText", size);
  // Another page's copy is not this page's to undo: its text is empty.
  char text[64] = "";
  if (!g_undo.page || g_undo.page == hPage)
    std::snprintf(text, sizeof text, g_undo.redo ? "Redo %s" : "Undo %s", g_undo.text);
  const WORD length = WORD(std::strlen(text));
  if (buffer && size) {
    WORD n = length < size ? length : WORD(size - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
  }
  return WORD(length + 1);
}

WORD GPUndo(HGLOBAL hPage) {
  lorva::testing::LogRenderCall("GPUndo", GPWord(hPage));
  if (!g_undo.saved || g_undo.page != hPage) return GPERR_BUSY;
  HGLOBAL before = Copy(hPage, "Redo");
  if (!before) return 0;
  if (!Refill(hPage, g_undo.saved)) {
    // The page was emptied: it gets its contents back from the copy made a
    // moment ago, and the slot stays as it was.
    if (Refill(hPage, before)) {
      GPDeletePage(before);
    } else {
      // Even that failed: the copy of the page before the undo takes the
      // slot, so that undoing brings the objects back.
      GPDeletePage(g_undo.saved);
      g_undo.saved = before;
      g_undo.redo = false;
    }
    GPSETOBJECTATTRIBUTEDIRECT(hPage, SOA_MARK, 0);
    return GPERR_NOMEMORY;
  }
  GPDeletePage(g_undo.saved);
  g_undo.saved = before;
  g_undo.redo = !g_undo.redo;
  GPSETOBJECTATTRIBUTEDIRECT(hPage, SOA_MARK, 0);
  return 0;
}

void GPDiscardUndo(void) {
  lorva::testing::LogRenderCall("GPDiscardUndo", 0);
  Empty();
}

void GPForgetUndo(HGLOBAL hPage) {
  lorva::testing::LogRenderCall("GPForgetUndo", GPWord(hPage));
  if (g_undo.page == hPage) Empty();
}

namespace lorva::testing {
HGLOBAL UndoPage() { return g_undo.saved; }
}  // namespace lorva::testing
