// The two drawing contexts through which figures reach a plane, and the one
// way every figure ends.
#include "annotation_internal.h"

#include <dib_lock.h>

#include "errors.h"
#include "image_windows.h"
#include "overlay_internal.h"
#include "resource.h"
#include "state.h"

namespace {

// Set by NoteFigure and cleared by EndAnnotationFigure. While set, it decides which window owns
// the figure, ahead of the windows stored with the two contexts.
HWND g_figureWindow;
annotation::Rubber g_rubber = annotation::Rubber::None;
// The band is drawn in R2_NOT, so drawing the same shape a second time removes it. This flag tells
// whether that second draw is still due; a wrong value would leave a stray band on the window.
bool g_rubberShown;
// Opening this figure's overlay context made the plane; the drawing clears
// the created flag, but a refused figure must still take the plane away.
bool g_madePlane;
// The plane the open context belongs to, kept apart from Annotation.currentPlane, which may have
// moved on by the time the context is closed.
short g_overlayPlane;
short g_dibPlaneNumber;
HGLOBAL g_dibPlane;

// Empties the slot of a plane made only to get a context, in the window's
// own record: the figure's window need not be the active one any more.
void ResetMadePlane(HWND hwnd, short n) {
  overlay::RecordLock rec(hwnd);
  if (!rec) {
    overlay::ShowRecordLockFailure();
    return;
  }
  if (!overlay::IsUserPlane(n) || !rec->Ovl[n].plane) return;
  overlay::ResetSlot(rec->Ovl[n]);
  rec.Unlock();
  InvalidateRect(hwnd, nullptr, FALSE);
}

}  // namespace

namespace annotation {

void NoteFigure(HWND hwnd, Rubber kind) {
  g_figureWindow = hwnd;
  g_rubber = kind;
  g_rubberShown = false;
}

bool FigureMadePlane() { return g_madePlane; }
void SetRubberShown(bool shown) { g_rubberShown = shown; }
bool RubberShown() { return g_rubberShown; }
void SetRubberKind(Rubber kind) { g_rubber = kind; }

void RepaintExtent(HWND hwnd) {
  short x0 = -1, x1 = -1, y0 = -1, y1 = -1;
  {
    overlay::RecordLock rec(hwnd);
    if (!rec) {
      overlay::ShowRecordLockFailure();
      return;
    }
    overlay::GetExtent(*rec, Annotation.currentPlane, &x0, &x1, &y0, &y1);
  }
  const RECT image{x0, y0, x1, y1};
  RECT rc;
  if (!ImageRectToClient(hwnd, &image, &rc)) return;
  if (rc.left > rc.right) std::swap(rc.left, rc.right);
  if (rc.top > rc.bottom) std::swap(rc.top, rc.bottom);
  // The extent's last pixels are inside it.
  rc.right += 1;
  rc.bottom += 1;
  InvalidateRect(hwnd, &rc, FALSE);
  UpdateWindow(hwnd);
}

void RepaintWholePlane(HWND hwnd) {
  RECT rc;
  WholePlaneRect(&rc, hwnd);
  InvalidateRect(hwnd, &rc, FALSE);
  UpdateWindow(hwnd);
}

}  // namespace annotation

// A context is opened before StartFigure notes the window, so between the two steps the context's
// own window answers. The result is 0 when nothing is in progress.
extern "C" HWND AnnotationFigureWindow(void) {
  if (g_figureWindow) return g_figureWindow;
  if (Annotation.overlayDC) return Annotation.overlayWindow;
  if (Annotation.dibDC) return Annotation.dibWindow;
  return HWND();
}

// Success shows only in Annotation.overlayDC, which is set on the last line; callers test that
// field.
extern "C" void BeginOverlayDraw(void) {
  HWND w = ActiveImageWindow;
  const short n = Annotation.currentPlane;
  g_madePlane = false;
  overlay::RecordLock rec(w);
  if (!rec) {
    overlay::ShowRecordLockFailure();
    return;
  }
  if (!rec->Ovl[n].plane) {
    // Marks the plane as made for this context alone. StartFigure clears the flag once the figure
    // has begun; if it is still set, EndOverlayDraw empties the slot again.
    Annotation.overlayCreated = 1;
    rec.Unlock();
    g_madePlane = CreateOverlayPlane(n) == 0;
    if (!rec.Relock()) {
      overlay::ShowRecordLockFailure();
      return;
    }
  }
  if (!rec->Ovl[n].plane) {
    Annotation.overlayCreated = 0;
    rec.Unlock();
    SHOW_ERROR(IDS_NOOVERLAYALLOC, HWND(), 0);
    return;
  }
  rec.Unlock();
  Annotation.overlayWindow = w;
  g_overlayPlane = n;
  Annotation.overlayDC = GetOverlayDC(w, n, nullptr);
}

extern "C" void EndOverlayDraw(void) {
  if (!Annotation.overlayDC) return;
  HWND w = Annotation.overlayWindow;
  const short n = g_overlayPlane;
  ReleaseOverlayDC(w, n, Annotation.overlayDC);
  Annotation.overlayDC = HDC();
  // Nothing was drawn into a plane made only to get the context.
  if (Annotation.overlayCreated || Annotation.dibCreated) ResetMadePlane(w, n);
  Annotation.overlayCreated = 0;
}

extern "C" void BeginDibDraw(void) {
  HWND w = ActiveImageWindow;
  const short n = Annotation.currentPlane;
  overlay::RecordLock rec(w);
  if (!rec) {
    overlay::ShowRecordLockFailure();
    return;
  }
  if (!rec->Ovl[n].plane) {
    Annotation.dibCreated = 1;
    rec.Unlock();
    CreateOverlayPlane(n);
    if (!rec.Relock()) {
      overlay::ShowRecordLockFailure();
      return;
    }
  }
  HGLOBAL plane = rec->Ovl[n].plane;
  if (!plane) {
    Annotation.dibCreated = 0;
    SHOW_ERROR(IDS_NOOVERLAYALLOC, HWND(), 0);
    return;
  }
  // The context writes straight into the plane's bits, which stay locked
  // until the stroke ends.
  DibLock lock(plane);
  // A failed lock gives no context and a failed context gives no pen, so the single test of the
  // pen covers all three failures.
  HDC hdc = lock.ok() ? CreateDC("DIB", nullptr, nullptr, lock.bytes()) : HDC();
  // Figures go into a plane in white, so a black pen clears what it passes over.
  HPEN pen = hdc ? CreatePen(PS_SOLID, Annotation.penWidth, RGB(0, 0, 0)) : HPEN();
  if (!pen) {
    if (hdc) DeleteDC(hdc);
    SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
    return;
  }
  // Takes the lock over from the local object; EndDibDraw gives it back with GlobalUnlock.
  Annotation.dibPlane = lock.release();
  g_dibPlane = plane;
  g_dibPlaneNumber = n;
  Annotation.dibWindow = w;
  Annotation.dibDC = hdc;
  Annotation.dibOldPen = HPEN(SelectObject(hdc, pen));
}

extern "C" void EndDibDraw(void) {
  if (!Annotation.dibDC) return;
  HWND w = Annotation.dibWindow;
  HDC hdc = Annotation.dibDC;
  // SelectObject returns the eraser pen as the old one goes back, so the pen is out of the context
  // when it is deleted. The context must go before the unlock, because it draws straight into the
  // locked bits.
  DeleteObject(SelectObject(hdc, Annotation.dibOldPen));
  DeleteDC(hdc);
  GlobalUnlock(g_dibPlane);
  Annotation.dibDC = HDC();
  Annotation.dibPlane = nullptr;
  Annotation.dibOldPen = HPEN();
  g_dibPlane = HGLOBAL();
  if (Annotation.overlayCreated || Annotation.dibCreated) ResetMadePlane(w, g_dibPlaneNumber);
  Annotation.dibCreated = 0;
}

// The order matters: the band is erased while its end points, click count and window still hold,
// then the mouse is freed and the contexts are closed, and the bookkeeping is cleared last.
extern "C" void EndAnnotationFigure(void) {
  HWND w = AnnotationFigureWindow();
  if (Annotation.clickCount && g_rubberShown && w && IsWindow(w)) {
    if (HDC hdc = GetDC(w)) {
      SetROP2(hdc, R2_NOT);
      annotation::DrawShape(hdc, g_rubber, annotation::ToPoint(Annotation.fromPoint),
                            annotation::ToPoint(Annotation.toPoint));
      SetROP2(hdc, R2_COPYPEN);
      ReleaseDC(w, hdc);
    }
  }
  g_rubberShown = false;
  ReleaseCapture();
  ClipCursor(nullptr);
  Annotation.clickCount = 0;
  EndOverlayDraw();
  EndDibDraw();
  g_figureWindow = HWND();
  g_rubber = annotation::Rubber::None;
  g_madePlane = false;
}

extern "C" void AbandonAnnotationFigure(HWND hwnd) {
  // Read before EndAnnotationFigure clears it, because the repaint below still needs the window.
  HWND w = AnnotationFigureWindow();
  if (!w && !Annotation.clickCount) return;
  if (hwnd && w != hwnd) return;
  EndAnnotationFigure();
  if (w && IsWindow(w)) annotation::RepaintExtent(w);
}
