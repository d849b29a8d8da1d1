// A second image window holding a copy of an image with its overlay planes
// and calibration.
#include "commands.h"
#include "copies.h"
#include "errors.h"
#include "files.h"
#include "image_ops.h"
#include "image_record.h"
#include "image_windows.h"
#include "pixel_passes.h"
#include "state.h"

#include <palette.h>

extern "C" WORD CopyOverlayPlanes(HWND hwndFrom, HWND hwndTo) {
  LPIMAGEPRIVDATA from = LockImageRecord(hwndFrom);
  LPIMAGEPRIVDATA to = from ? LockImageRecord(hwndTo) : nullptr;
  if (!from || !to) {
    if (from) UnlockImageRecord(hwndFrom);
    SHOW_ERROR(IDS_NOLOCKIMAGE, HWND(), 0);
    return IDS_NOLOCKIMAGE;
  }
  WORD result = 0;
  for (int i = 0; i < 4 && !result; ++i) {
    const OverlaySlot& s = from->Ovl[i];
    if (!s.plane) continue;
    HGLOBAL copy = DuplicateGlobalBlock(s.plane);
    if (!copy) {
      result = IDS_NOMEMORY;
      break;
    }
    OverlaySlot& d = to->Ovl[i];
    if (d.plane) GlobalFree(d.plane);
    d.plane = copy;
    d.visible = s.visible;
    d.color = s.color;
    d.modified = s.modified;
  }
  UnlockImageRecord(hwndTo);
  UnlockImageRecord(hwndFrom);
  InvalidateRect(hwndTo, nullptr, TRUE);
  return result;
}

extern "C" WORD DuplicateImage(HWND hwnd) {
  WaitCursor wait;
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) return IDS_GENERALERROR;
  HGLOBAL copy = DuplicateGlobalBlock(p->hdib);
  if (copy && PALTORGBCOLORS(copy, p->hpal) != 0) {
    GlobalFree(copy);
    copy = HGLOBAL();
  }
  UnlockImageRecord(hwnd);
  if (!copy) return IDS_GENERALERROR;
  char title[IMAGE_PATH_CHARS];
  NextImageTitle(title);
  HWND fresh = HWND();
  if (!CreateImageWindowFromDib(copy, 0, 1.0, nullptr, title, &fresh)) {
    GlobalFree(copy);
    return IDS_GENERALERROR;
  }
  SetImageWindowInfo(fresh, 0, IWI_TITLED);
  SetImageWindowInfo(fresh, 1, IWI_MODIFIED);
  // A duplicate without its planes would pass for a whole copy: the plane
  // copy has said why, and the window goes again.
  if (CopyOverlayPlanes(hwnd, fresh)) {
    SetImageWindowInfo(fresh, 0, IWI_MODIFIED);
    SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(fresh)), 0);
    return IDS_GENERALERROR;
  }
  // The whole calibration block goes with the picture.
  LPIMAGEPRIVDATA from = LockImageRecord(hwnd);
  LPIMAGEPRIVDATA to = from ? LockImageRecord(fresh) : nullptr;
  if (from && to) to->calibration = from->calibration;
  if (to) UnlockImageRecord(fresh);
  if (from) UnlockImageRecord(hwnd);
  return 0;
}
