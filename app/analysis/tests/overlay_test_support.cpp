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
