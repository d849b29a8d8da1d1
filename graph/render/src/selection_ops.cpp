// Operations on a page window's selection: the handles erased, the page
// attribute applied, the handles drawn again; refreshing validates the
// selected objects and brings the page's picture up to date.
#include <gp_render.h>

#include "page_library.h"
#include "testing_seams.h"

void GPRefreshSelection(HWND hwnd, GPDrawContext FAR*, LPGPPAGEVIEW view) {
  lorva::testing::LogRenderCall("GPRefreshSelection", static_cast<WORD>(hwnd));
  if (view && view->hPage) GPSetOnSelectionByHandle(view->hPage, SOA_VALIDATE, 0);
  GPFlushPageUpdates();
}

GPVALUE GPSelectionOp(HWND hwnd, LPGPPAGEVIEW view, WORD wAttr, GPVALUE value, BOOL refresh) {
  lorva::testing::LogRenderCall("GPSelectionOp", static_cast<WORD>(hwnd), wAttr, value);
  if (!view || !view->hPage) return 0;
  HGLOBAL page = view->hPage;
  HDC dc = GPGetPageViewDC(hwnd, page);
  GPDrawContext FAR* c = dc ? GPCreateDrawContext(dc, HDC()) : nullptr;
  if (c) GPSetCallerWindow(c, hwnd);
  const GPVALUE handles = reinterpret_cast<GPVALUE>(c);
  // The updates run here tell the subscribers, who may close the window:
  // its record is then gone and is not read again.
  lorva::render::ViewHold hold(view);
  GPVALUE result = 0;
  if (refresh) GPRefreshSelection(hwnd, c, view);
  if (!hold.gone()) {
    if (c) GPSETOBJECTATTRIBUTEDIRECT(page, SOA_DRAWHANDLES, handles);
    result = GPSETPAGEATTRIBUTEDIRECT(page, wAttr, value);
    if (c) GPSETOBJECTATTRIBUTEDIRECT(page, SOA_DRAWHANDLES, handles);
    if (refresh && !hold.gone()) GPRefreshSelection(hwnd, c, view);
  }
  if (c) GPDestroyDrawContext(c);
  if (dc) GPReleasePageViewDC(hwnd, dc);
  GPCancelPageUpdate(page);
  return result;
}
