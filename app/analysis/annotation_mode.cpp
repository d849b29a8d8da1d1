// Annotation mode: entering and leaving it, the zoom it works at, and the
// areas of the image window the tools draw in.
#include "annotation_internal.h"

#include "commands.h"
#include "errors.h"
#include "image_windows.h"
#include "overlay_internal.h"
#include "state.h"
#include "task_modes.h"
#include "tools.h"

extern "C" short SetAnnotationMode(BOOL fOn) {
  short result = 0;
  if (fOn) {
    if (Annotation.modeOn) return 0;
    result = EnterAnnotationMode();
    if (!result) Annotation.modeOn = 1;
  } else {
    if (!Annotation.modeOn) return 0;
    result = LeaveAnnotationMode();
    if (!result) Annotation.modeOn = 0;
  }
  return result;
}

extern "C" short EnterAnnotationMode(void) {
  // A figure left open would keep the plane's surface lent and the mouse
  // captured past the change of mode.
  AbandonAnnotationFigure(HWND());
  ShowAnnotationToolbox(TRUE);
  ActivateLastImageWindow();
  HWND w = ActiveImageWindow;
  overlay::RecordLock rec(w);
  if (!rec) {
    overlay::ShowRecordLockFailure();
    return IDS_CANTLOCK;
  }
  Annotation.clickCount = 0;
  if (overlay::IsUserPlane(Annotation.currentPlane)) rec->Ovl[Annotation.currentPlane].annotated = 1;
  // The freehand button and handler, whatever tool is stored.
  SetAnnotationToolButton(203, TRUE);
  SetMouseHandler(&FreehandToolHandler);
  return 0;
}

extern "C" short LeaveAnnotationMode(void) {
  AbandonAnnotationFigure(HWND());
  ShowAnnotationToolbox(FALSE);
  return 0;
}

extern "C" void ResetZoomAndRepaint(HWND hwnd) {
  {
    overlay::RecordLock rec(hwnd);
    if (!rec) {
      overlay::ShowRecordLockFailure();
      return;
    }
    rec->zoom = 1.0;
  }
  SizeImageWindowToZoom(hwnd, TRUE);
  UpdateImageWindowTitle(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
}

extern "C" RECT FAR* WholePlaneRect(RECT FAR* lprc, HWND) {
  overlay::RecordLock rec(ActiveImageWindow);
  if (!rec) {
    overlay::ShowRecordLockFailure();
    *lprc = RECT{0, 0, 0, 0};
    return lprc;
  }
  *lprc = RECT{-1, -1, rec->width, rec->height};
  return lprc;
}

extern "C" BOOL IsPointInDrawArea(HWND hwnd, POINT pt) {
  const short h = short(Annotation.penWidth / 2);
  RECT client, mdi;
  GetClientRect(hwnd, &client);
  ShrinkRect(&client, h);
  if (!PtInRect(&client, pt)) return FALSE;
  POINT screen = pt;
  ClientToScreen(hwnd, &screen);
  GetWindowRect(hWndMDIClient, &mdi);
  ShrinkRect(&mdi, h);
  if (!PtInRect(&mdi, screen)) return FALSE;
  return annotation::OnImage(hwnd, pt) ? TRUE : FALSE;
}
