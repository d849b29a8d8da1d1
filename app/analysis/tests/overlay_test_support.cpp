/*
 * Counts a plane's set pixels, closes image windows, and cancels a long operation from inside its
 * own message loop. The cancelling needs no timer: the progress box disables its owner, the owner
 * posts itself a message, and the box's loop delivers it. The window goes before its class, since
 * a class with live windows cannot be unregistered.
 */
#include "overlay_test_support.h"

#include <pixor.h>

#include "image_record.h"
#include "state.h"

int CountBits(HGLOBAL plane) {
  BITMAPINFOHEADER bi{};
  if (!plane || !DIBINFO(plane, &bi)) return -1;
  int n = 0;
  for (LONG y = 0; y < bi.biHeight; ++y)
    for (LONG x = 0; x < bi.biWidth; ++x) n += GETDIBPIXEL(plane, x, y) == 1;
  return n;
}

void CloseImages() {
  while (HWND w = ActiveImageWindow) {
    if (LPIMAGEPRIVDATA p = LockImageRecord(w)) {
      for (OverlaySlot& s : p->Ovl) s.modified = 0;
      p->modified = 0;
      UnlockImageRecord(w);
    }
    SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(w)), 0);
  }
}

namespace {

constexpr char kOwnerClass[] = "CancellingOwner";

LRESULT CALLBACK CancellingOwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  constexpr UINT kPress = WM_USER + 7;
  // Posted rather than sent: the box may not be up yet while its owner is being disabled, and the
  // post waits for the pump.
  if (msg == WM_ENABLE && !wParam) PostMessage(hwnd, kPress, 0, 0);
  if (msg == kPress) {
    HWND box = GetLastActivePopup(hwnd);
    if (box && box != hwnd) SendMessage(box, WM_COMMAND, IDCANCEL, 0);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

CancellingOwner::CancellingOwner() {
  WNDCLASS wc{};
  wc.lpfnWndProc = &CancellingOwnerProc;
  wc.hInstance = hInst;
  wc.lpszClassName = kOwnerClass;
  RegisterClass(&wc);
  hwnd_ = CreateWindow(kOwnerClass, "", WS_OVERLAPPED, 0, 0, 50, 50, HWND(), HMENU(), hInst,
                       nullptr);
}

CancellingOwner::~CancellingOwner() {
  DestroyWindow(hwnd_);
  UnregisterClass(kOwnerClass, hInst);
}
