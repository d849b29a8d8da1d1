// A three-dimensional frame and a pen select/restore pair.
#include "errors.h"
#include "utilities.h"

// Draws a raised or sunken frame inside a window's client area, and lends a DC a new pen until it
// is given back. SelectNewPen keeps both pens in the PenPair, and RestorePen needs that same pair,
// with its DC still valid, to undo the change.
extern "C" void Draw3DFrame(HWND hwnd, BOOL fErase, BOOL fRaised, int nPenWidth, int nInsetX,
                            int nInsetY) {
  if (!IsWindow(hwnd)) return;
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (fErase == 1) FillRect(dc, &rc, HBRUSH(GetClassWord(hwnd, GCW_HBRBACKGROUND)));
  const int oldRop = SetROP2(dc, R2_COPYPEN);
  const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const COLORREF white = GetNearestColor(dc, RGB(255, 255, 255));
  const COLORREF black = GetNearestColor(dc, RGB(0, 0, 0));
  HPEN light = CreatePen(PS_INSIDEFRAME, nPenWidth, fRaised ? white : black);
  HPEN dark = CreatePen(PS_INSIDEFRAME, nPenWidth, fRaised ? black : white);
  const int left = rc.left + nInsetX, top = rc.top + nInsetY;
  // The client rectangle's right and bottom edges are exclusive: a width of 100 with an inset of 2
  // gives left 2 and right 97.
  const int right = rc.right - nInsetX - 1, bottom = rc.bottom - nInsetY - 1;
  const HGDIOBJ oldPen = SelectObject(dc, light);
  MoveTo(dc, left, bottom);
  LineTo(dc, left, top);
  LineTo(dc, right, top);
  SelectObject(dc, dark);
  // The dark pen carries on from the top right corner, where the light lines ended.
  LineTo(dc, right, bottom);
  LineTo(dc, left, bottom);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  SetROP2(dc, oldRop);
  DeleteObject(light);
  DeleteObject(dark);
  ReleaseDC(hwnd, dc);
}

extern "C" short SelectNewPen(PenPair FAR* lpPair, int nStyle, int nWidth, COLORREF color) {
  HPEN pen = CreatePen(nStyle, nWidth, color);
  HPEN old = pen ? HPEN(SelectObject(lpPair->hdc, pen)) : HPEN();
  // On failure the pair keeps its old pens, so RestorePen must not follow.
  if (!old) {
    if (pen) DeleteObject(pen);
    SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    return -1;
  }
  lpPair->hpenNew = pen;
  lpPair->hpenOld = old;
  return 0;
}

extern "C" short RestorePen(PenPair FAR* lpPair) {
  // The old pen goes back first, because a pen still selected in a DC cannot be deleted.
  if (!SelectObject(lpPair->hdc, lpPair->hpenOld) || !DeleteObject(lpPair->hpenNew)) {
    SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    return -1;
  }
  lpPair->hpenNew = HPEN();
  return 0;
}
