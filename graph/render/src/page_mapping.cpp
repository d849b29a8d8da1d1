// The page mapping: page units (1/1000 inch, y upward) onto a window's
// client area, the page centred, at a zoom or fitted with a tenth to spare.
#include <gp_render.h>

namespace {

LONG AtLeastOne(LONG v) { return v == 0 ? 1 : v; }

}  // namespace

void GPSetPageMapping(HDC hdc, const RECT FAR* client, const POINT16 FAR* scroll, short zoom,
                      HGLOBAL hPage) {
  if (!hdc || !client || !hPage) return;
  SetMapMode(hdc, MM_ANISOTROPIC);
  const LONG cw = client->right - client->left, ch = client->bottom - client->top;
  const DWORD flags = static_cast<DWORD>(GPGETPAGEATTRIBUTEDIRECT(hPage, SPA_FLAGS, nullptr));
  const bool currentGraphOnly = (flags & 0x10000) != 0;
  if (currentGraphOnly) zoom = 0;
  RECT16 e{};
  GPGETOBJECTATTRIBUTEDIRECT(hPage, SOA_EXTENT, &e);
  LONG wx, wy;
  if (zoom > 0) {
    LONG dpiX = AtLeastOne(GetDeviceCaps(hdc, LOGPIXELSX));
    LONG dpiY = AtLeastOne(GetDeviceCaps(hdc, LOGPIXELSY));
    wx = (cw * 1000 / dpiX) * 10 / zoom;
    wy = (ch * 1000 / dpiY) * 10 / zoom;
  } else {
    LONG f = zoom < 0 ? -LONG(zoom) : 10;
    LONG w = LONG(e.right) - e.left, h = LONG(e.top) - e.bottom;
    wx = (w + w / 10) * 10 / f;
    wy = (h + h / 10) * 10 / f;
  }
  // An empty client or a page of no size would leave no mapping at all.
  SetWindowExtEx(hdc, int(AtLeastOne(wx)), int(AtLeastOne(wy)), nullptr);
  if (currentGraphOnly)
    SetWindowOrgEx(hdc, (LONG(e.left) + e.right) / 2, (LONG(e.top) + e.bottom) / 2, nullptr);
  else
    SetWindowOrgEx(hdc, 0, 0, nullptr);
  SetViewportExtEx(hdc, int(AtLeastOne(cw)), int(-AtLeastOne(ch)), nullptr);
  SetViewportOrgEx(hdc, cw / 2, ch / 2, nullptr);
  if (scroll && !currentGraphOnly) {
    POINT s[2] = {{0, 0}, {scroll->x, scroll->y}};
    LPtoDP(hdc, s, 2);
    SetViewportOrgEx(hdc, cw / 2 - (s[1].x - s[0].x), ch / 2 - (s[1].y - s[0].y), nullptr);
  }
}

HDC GPGetPageViewDC(HWND hwnd, HGLOBAL hPage) {
  HDC hdc = GetDC(hwnd);
  if (!hdc || !hPage) return hdc;
  RECT client;
  GetClientRect(hwnd, &client);
  LPGPPAGEVIEW view = GPGetPageViewRecord(hwnd);
  POINT16 scroll = view ? POINT16{view->xScroll, view->yScroll} : POINT16{0, 0};
  GPSetPageMapping(hdc, &client, &scroll, view ? view->zoom : 0, hPage);
  return hdc;
}

BOOL GPReleasePageViewDC(HWND hwnd, HDC hdc) { return ReleaseDC(hwnd, hdc) != 0; }
