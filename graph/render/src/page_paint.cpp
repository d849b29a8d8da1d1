// Painting a page window: from the page's cached picture, brought up to
// date first, with the selection handles on top; or the page drawn at once.
#include <gp_render.h>

#include "page_library.h"

void GPPaintPageView(LPGPPAGEVIEW view, HWND hwnd, HDC hdc, WORD flags) {
  if (!view || !view->hwndWorksheet || !view->hPage || !hdc) return;
  RECT client;
  GetClientRect(hwnd, &client);
  POINT16 scroll{view->xScroll, view->yScroll};
  GPSetPageMapping(hdc, &client, &scroll, IsIconic(hwnd) ? short(-10) : view->zoom, view->hPage);
  static bool handlesSized = false;
  if (!handlesSized) {
    handlesSized = true;
    GPInitHandleSize(hdc);
  }
  if (flags & 4) {
    GPRenderPageDirect(view->hPage, hdc, hwnd);
  } else if (GPDrawContext FAR* c = GPCreateDrawContextForDC(hdc)) {
    GPSetCallerWindow(c, hwnd);
    GPPlayPagePicture(view->hPage, c);
    GPSETOBJECTATTRIBUTEDIRECT(view->hPage, SOA_DRAWHANDLES, reinterpret_cast<GPVALUE>(c));
    GPDestroyDrawContext(c);
  }
  GPCancelPageUpdate(view->hPage);
}

LRESULT GPPaintPageWindow(HWND hwnd, LPGPPAGEVIEW view, BOOL mdi) {
  const bool iconic = IsIconic(hwnd);
  PAINTSTRUCT ps;
  if (iconic) {
    HDC dc = BeginPaint(hwnd, &ps);
    if (mdi)
      DefMDIChildProc(hwnd, WM_ICONERASEBKGND, WPARAM(WORD(dc)), 0);
    else
      DefWindowProc(hwnd, WM_ICONERASEBKGND, WPARAM(WORD(dc)), 0);
    if (HICON icon = GPGetPageIcon()) DrawIcon(dc, 0, 0, icon);
    EndPaint(hwnd, &ps);
  }
  HGLOBAL page = view ? view->hPage : HGLOBAL();
  DWORD remembered = 0;
  if (iconic && page) remembered = GPSetPageFlagsQuietly(page, 0x801, true);
  {
    // The pending updates tell the subscribers, who may close this window:
    // its record is then gone and nothing is painted.
    lorva::render::ViewHold hold(view);
    GPFlushPageUpdates();
    if (view && hold.gone()) {
      if (iconic && page) GPSetPageFlagsQuietly(page, remembered, false);
      return 0;
    }
  }
  HDC dc = BeginPaint(hwnd, &ps);
  if (!iconic) GPPaintPageView(view, hwnd, dc, 0);
  EndPaint(hwnd, &ps);
  if (iconic && page) GPSetPageFlagsQuietly(page, remembered, false);
  return 0;
}
