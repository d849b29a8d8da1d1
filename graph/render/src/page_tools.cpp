// The page window's current tool. Switching sets the default solid's shape
// for the rectangle and ellipse tools (quietly: the defaults page is not
// redrawn for it), takes the handles away and empties the selection.
#include <gp_render.h>

#include "testing_seams.h"

WORD GPSetTool(HWND hwnd, LPGPPAGEVIEW view, WORD tool) {
  lorva::testing::LogRenderCall("GPSetTool", static_cast<WORD>(hwnd), tool);
  if (tool < 1 || tool > 5) return GPERR_CORRUPT;
  if (!view || view->wTool == WORD(tool - 1)) return 0;
  if (view->hDefaultSolid && tool != 2 && tool != 5) {
    GPSETOBJECTATTRIBUTEDIRECT(view->hDefaultSolid, SOA_SHAPE, tool == 4 ? GPSHAPE_ELLIPSE : GPSHAPE_RECT);
    GPSETOBJECTATTRIBUTEDIRECT(view->hDefaultSolid, SOA_CLEARFLAGS, GPF_DIRTY);
  }
  if (HGLOBAL page = view->hPage) {
    HDC dc = GPGetPageViewDC(hwnd, page);
    GPDrawContext FAR* c = dc ? GPCreateDrawContext(dc, HDC()) : nullptr;
    if (c) {
      GPSetCallerWindow(c, hwnd);
      GPSETOBJECTATTRIBUTEDIRECT(page, SOA_DRAWHANDLES, reinterpret_cast<GPVALUE>(c));
      GPDestroyDrawContext(c);
    }
    if (dc) GPReleasePageViewDC(hwnd, dc);
    GPSETPAGEATTRIBUTEDIRECT(page, SPA_DESELECT, 0);
  }
  view->wTool = WORD(tool - 1);
  return 0;
}
