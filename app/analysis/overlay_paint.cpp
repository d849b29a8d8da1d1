// The visible planes painted over an image window: each plane stretched in
// two passes, the first blackening the pixels under its set bits, the
// second adding its colour into them.
#include <pixor.h>

#include "commands.h"
#include "errors.h"
#include "image_windows.h"
#include "overlay_internal.h"
#include "resource.h"
#include "threshold.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

struct Blit {
  int x, y, dx, dy;     // destination, client coordinates
  int sx, sy, sdx, sdy;  // source, image pixels with y from the bottom
};

// The zoomed destination and source of a paint over the rectangle (none:
// the client area); false when nothing of the image lies under it.
bool BlitFor(HWND hwnd, const RECT* rect, Blit* b) {
  if (ComputeImageBlitRects(hwnd, rect, &b->x, &b->y, &b->dx, &b->dy, &b->sx, &b->sy, &b->sdx,
                            &b->sdy) != 0)
    return false;
  return b->dx != 0 && b->dy != 0;
}

WORD PaintBlit(HGLOBAL plane, HDC hdc, const Blit& b) {
  return PaintOverlayPlane(plane, hdc, b.x, b.y, b.dx, b.dy, b.sx, b.sy, b.sdx, b.sdy);
}

}  // namespace

extern "C" WORD PaintOverlayPlane(HGLOBAL hPlane, HDC hdc, int xDst, int yDst, int dxDst,
                                  int dyDst, int xSrc, int ySrc, int dxSrc, int dySrc) {
  if (!hPlane) return 0;
  overlay::PlaneLock dib(hPlane);
  if (!dib.ok()) return SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.bits() - dib.layout().bitsOffset);
  const COLORREF color = dib.Entry(1);
  BeginWaitCursor();
  const int oldMode = GetStretchBltMode(hdc);
  if (color != kWhite) {
    // Set bits black, clear bits white: ANDed in, they blacken only what
    // the plane covers.
    dib.SetEntry(0, kWhite);
    dib.SetEntry(1, kBlack);
    SetStretchBltMode(hdc, BLACKONWHITE);
    StretchDIBits(hdc, xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc, dib.bits(), info,
                  DIB_RGB_COLORS, SRCAND);
    dib.SetEntry(0, kBlack);
    dib.SetEntry(1, color);
  }
  if (color != kBlack) {
    // Clear bits add black, which changes nothing.
    SetStretchBltMode(hdc, WHITEONBLACK);
    StretchDIBits(hdc, xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc, dib.bits(), info,
                  DIB_RGB_COLORS, SRCPAINT);
  }
  SetStretchBltMode(hdc, oldMode);
  EndWaitCursor();
  return 0;
}

extern "C" WORD PaintOverlays(HWND hwnd, HDC hdc, const RECT FAR* lprcUpdate) {
  overlay::RecordLock rec(hwnd);
  if (!rec) {
    overlay::ShowRecordLockFailure();
    return IDS_INTERNALERROR;
  }
  if (rec->overlayDisplayCount == 0) return 0;
  Blit b{};
  if (!BlitFor(hwnd, lprcUpdate, &b)) return 0;
  TrackPixelBox(hwnd, nullptr);
  // Later planes are painted over earlier ones.
  for (int i = 0; i < OVERLAY_USER_PLANES; ++i) {
    const OverlaySlot& slot = rec->Ovl[i];
    if (slot.visible != 1) continue;
    if (WORD result = PaintBlit(slot.plane, hdc, b)) return result;
  }
  return 0;
}

extern "C" WORD PaintOverlayPlaneIn(HWND hwnd, short n, DWORD dwLeftTop, DWORD dwRightBottom) {
  if (!overlay::IsSlot(n)) return WORD(OVERLAY_BAD_SLOT);
  overlay::RecordLock rec(hwnd);
  if (!rec) {
    overlay::ShowRecordLockFailure();
    return IDS_INTERNALERROR;
  }
  if (rec->overlayDisplayCount == 0 || rec->Ovl[n].visible != 1) return 0;
  HDC hdc = GetDC(hwnd);
  if (!hdc) return SHOW_ERROR(IDS_OVERLAYNODC, HWND(), 0);
  RECT rect{short(LOWORD(dwLeftTop)), short(HIWORD(dwLeftTop)), short(LOWORD(dwRightBottom)),
            short(HIWORD(dwRightBottom))};
  const bool whole = dwLeftTop == 0 && dwRightBottom == 0;
  Blit b{};
  WORD result = 0;
  if (BlitFor(hwnd, whole ? nullptr : &rect, &b)) {
    TrackPixelBox(hwnd, nullptr);
    result = PaintBlit(rec->Ovl[n].plane, hdc, b);
  }
  ReleaseDC(hwnd, hdc);
  return result;
}

extern "C" WORD PaintOverlayPlaneWhole(HWND hwnd, short n) { return PaintOverlayPlaneIn(hwnd, n, 0, 0); }

extern "C" WORD RepaintOverlays(HWND hwnd) {
  HDC hdc = GetDC(hwnd);
  if (!hdc) return SHOW_ERROR(IDS_OVERLAYNODC, HWND(), 0);
  WORD result = PaintOverlays(hwnd, hdc, nullptr);
  ReleaseDC(hwnd, hdc);
  return result;
}

extern "C" void AlignRectToGrid(RECT FAR* lprc, int n) {
  if (!lprc || unsigned(n) < 2) return;
  const int mask = -n;
  lprc->left &= mask;
  lprc->top &= mask;
  lprc->right = (lprc->right + n - 1) & mask;
  lprc->bottom = (lprc->bottom + n - 1) & mask;
}

extern "C" WORD GenOverlayPalette(void) {
  return SHOW_ERROR_TEXT(IDS_INTERNALERROR,
                         "The function GenOverlayPalette is obsolete - please remove all calls.",
                         HWND(), 0);
}
