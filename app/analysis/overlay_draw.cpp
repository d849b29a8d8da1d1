// Drawing into overlay planes through lent surfaces: lines, points, text and
// the flood fill of annotation.
#include "annotation.h"
#include "commands.h"
#include "errors.h"
#include "overlay_internal.h"
#include "resource.h"
#include "state.h"

namespace overlay {

void LineOnSurface(HDC hdc, short height, short x1, short y1, short x2, short y2) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ old = pen ? SelectObject(hdc, pen) : HGDIOBJ();
  const int from = height - 1 - y1, to = height - 1 - y2;
  MoveTo(hdc, x1, from);
  LineTo(hdc, x2, to);
  // A line leaves its last pixel out.
  SetPixel(hdc, x2, to, RGB(255, 255, 255));
  if (pen) {
    SelectObject(hdc, old);
    DeleteObject(pen);
  }
}

void TextOnSurface(HDC hdc, short height, short x, short y, LPCSTR text) {
  SetTextAlign(hdc, TA_TOP | TA_LEFT);
  TextOut(hdc, x, height - 1 - y, text, lstrlen(text));
}

}  // namespace overlay

using overlay::RecordLock;

namespace {

// Lends plane n of the active image, runs the drawing with the image
// height, gives the surface back and, when asked, marks the plane modified.
template <class Draw>
WORD DrawThroughSurface(short n, bool marks, Draw&& draw) {
  HWND w = ActiveImageWindow;
  WORD error = 0;
  HDC hdc = GetOverlayDC(w, n, &error);
  if (!hdc) return error;
  RecordLock rec(w);
  WORD failed = 0;
  if (!rec) {
    failed = overlay::ShowRecordLockFailure();
  } else if (!overlay::PlaneLock(rec->Ovl[n].plane).ok()) {
    failed = SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
  }
  if (failed) {
    ReleaseOverlayDC(w, n, hdc);
    return failed;
  }
  draw(hdc, rec->height);
  if (WORD released = ReleaseOverlayDC(w, n, hdc)) return released;
  if (marks) rec->Ovl[n].modified = 1;
  return 0;
}

}  // namespace

extern "C" WORD DrawOverlayLine(short n, short x1, short y1, short x2, short y2) {
  return DrawThroughSurface(n, true, [&](HDC hdc, short height) {
    overlay::LineOnSurface(hdc, height, x1, y1, x2, y2);
  });
}

extern "C" WORD DrawOverlayPoint(short n, short x, short y) {
  return DrawOverlayLine(n, x, y, x, y);
}

// Text is a label, not a change of the plane's content.
extern "C" WORD DrawOverlayText(short n, short x, short y, LPCSTR lpszText) {
  return DrawThroughSurface(n, false, [&](HDC hdc, short height) {
    overlay::TextOnSurface(hdc, height, x, y, lpszText ? lpszText : "");
  });
}

extern "C" WORD FloodFillOverlay(HWND hwnd, short x, short y, DWORD dwMode) {
  POINT point{x, y};
  if (WORD error = FlipOverlayPoint(hwnd, &point)) return error;
  HDC hdc = Annotation.overlayDC;
  if (!hdc) return SHOW_ERROR_TEXT(IDS_INTERNALERROR, "", HWND(), 0);
  const bool erase = LOWORD(dwMode) != 0;
  HBRUSH black = HBRUSH();
  HGDIOBJ previous = HGDIOBJ();
  if (erase) {
    black = CreateSolidBrush(RGB(0, 0, 0));
    if (!black) return SHOW_ERROR(IDS_FILLNOBRUSH, HWND(), 0);
    previous = SelectObject(hdc, black);
    if (!previous) {
      DeleteObject(black);
      return SHOW_ERROR(IDS_FILLNOSELECT, HWND(), 0);
    }
  }
  // Erasing turns the white region around the point black; filling paints
  // the black region enclosed by white with annotation's brush.
  const COLORREF border = erase ? RGB(0, 0, 0) : RGB(255, 255, 255);
  BeginWaitCursor();
  const BOOL filled = FloodFill(hdc, point.x, point.y, border);
  if (black) {
    SelectObject(hdc, previous);
    DeleteObject(black);
  }
  WORD result = IDS_FILLFAILED;
  if (filled) {
    const short plane = Annotation.currentPlane;
    RecordLock rec(ActiveImageWindow);
    if (!rec) {
      SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOLOCKIMAGE), HWND(), 0);
      result = WORD(-1);
    } else {
      if (overlay::IsUserPlane(plane)) {
        rec->Ovl[plane].visible = 1;
        rec->Ovl[plane].modified = 1;
      }
      // The plane now holds the user's work: it stays when the session ends.
      Annotation.overlayCreated = 0;
      rec.Unlock();
      SetOverlayModified(hwnd, short(HIWORD(dwMode)), 1);
      result = 0;
    }
  }
  EndWaitCursor();
  return result;
}
