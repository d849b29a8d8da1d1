// Figures: the points of lines, rectangles and ellipses, their rubber
// bands on the window, what they leave in the plane, and eraser strokes.
#include "annotation_internal.h"

#include <algorithm>

#include "errors.h"
#include "image_windows.h"
#include "overlay_internal.h"
#include "resource.h"
#include "state.h"

using annotation::FromPoint;
using annotation::Rubber;
using annotation::ToPoint;

namespace annotation {

POINT TopDown(HWND hwnd, POINT pt) {
  POINT p{0, 0};
  ClientToImagePixelTopDown(hwnd, pt, &p);
  return p;
}

POINT BottomUp(HWND hwnd, POINT pt) {
  POINT p{0, 0};
  ClientToImagePixel(hwnd, pt, &p);
  return p;
}

bool OnImage(HWND hwnd, POINT pt) {
  POINT p;
  return ClientToImagePixel(hwnd, pt, &p) != FALSE;
}

namespace {

// The rectangle spanned by two corners, both corner pixels inside it.
RECT Spanned(POINT a, POINT b) {
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
              std::max(a.y, b.y) + 1};
}

void EllipseOutline(HDC hdc, POINT a, POINT b, bool twice) {
  const RECT r = Spanned(a, b);
  Arc(hdc, r.left, r.top, r.right, r.bottom, a.x, a.y, a.x, a.y);
  if (twice) Arc(hdc, r.left, r.top, r.right, r.bottom, b.x, b.y, b.x, b.y);
}

void Outline(HDC hdc, Rubber kind, POINT a, POINT b, bool committed) {
  switch (kind) {
    case Rubber::Line:
      MoveTo(hdc, a.x, a.y);
      LineTo(hdc, b.x, b.y);
      break;
    case Rubber::Box:
      MoveTo(hdc, a.x, a.y);
      LineTo(hdc, b.x, a.y);
      LineTo(hdc, b.x, b.y);
      LineTo(hdc, a.x, b.y);
      LineTo(hdc, a.x, a.y);
      break;
    case Rubber::Ellipse:
      // Drawn twice over itself in R2_NOT the rubber band would vanish.
      EllipseOutline(hdc, a, b, committed);
      break;
    case Rubber::None:
      break;
  }
}

COLORREF PlaneColour(HWND hwnd) {
  overlay::RecordLock rec(hwnd);
  return rec && overlay::IsUserPlane(Annotation.currentPlane)
             ? rec->Ovl[Annotation.currentPlane].color
             : RGB(255, 255, 255);
}

// Draws with a solid pen of the pen width selected, putting the old one
// back; false when the pen cannot be made.
bool WithPen(HDC hdc, COLORREF colour, const std::function<void(HDC)>& draw) {
  HPEN pen = CreatePen(PS_SOLID, Annotation.penWidth, colour);
  if (!pen) return false;
  HGDIOBJ old = SelectObject(hdc, pen);
  draw(hdc);
  SelectObject(hdc, old);
  DeleteObject(pen);
  return true;
}

// Moves the rubber band of the figure to the point.
void Track(HWND hwnd, Rubber kind, POINT pt) {
  if (!Annotation.clickCount) return;
  // The band is only feedback: without a DC it is left out.
  HDC hdc = GetDC(hwnd);
  if (!hdc) return;
  SetROP2(hdc, R2_NOT);
  const POINT from = ToPoint(Annotation.fromPoint);
  if (RubberShown()) Outline(hdc, kind, from, ToPoint(Annotation.toPoint), false);
  Annotation.toPoint = FromPoint(pt);
  Outline(hdc, kind, from, pt, false);
  SetRubberKind(kind);
  SetRubberShown(true);
  SetROP2(hdc, R2_COPYPEN);
  ReleaseDC(hwnd, hdc);
}

// What the first point of every figure does: the mouse is captured and the
// cursor kept where the pen stays on the image, and the plane exists,
// visible and marked changed. False when the figure could not start.
bool StartFigure(HWND hwnd, POINT pt, Rubber kind, bool setExtent) {
  SetCapture(hwnd);
  const RECT clip = GetAnnotationClipRect(hwnd, Annotation.penWidth);
  ClipCursor(&clip);
  Annotation.firstPoint = Annotation.fromPoint = Annotation.toPoint = FromPoint(pt);
  ++Annotation.clickCount;
  NoteFigure(hwnd, kind);
  const short n = Annotation.currentPlane;
  overlay::RecordLock rec(hwnd);
  if (!rec) {
    overlay::ShowRecordLockFailure();
    EndAnnotationFigure();
    return false;
  }
  if (!rec->Ovl[n].plane) {
    rec.Unlock();
    const bool made = CreateOverlayPlane(n) == 0;
    if (!rec.Relock() || !made || !rec->Ovl[n].plane) {
      rec.Unlock();
      SHOW_ERROR(IDS_NOMOREPLANES, HWND(), 0);
      // Not started: nothing stays captured, confined or counted.
      EndAnnotationFigure();
      return false;
    }
  }
  rec->Ovl[n].visible = 1;
  rec->Ovl[n].modified = 1;
  Annotation.overlayCreated = 0;
  if (setExtent) {
    const POINT b = BottomUp(hwnd, pt);
    overlay::SetExtent(*rec, n, -1, -1, -1, -1);
    overlay::SetExtent(*rec, n, short(b.x), short(b.x), short(b.y), short(b.y));
  }
  return true;
}

void ExtendWith(HWND hwnd, std::initializer_list<POINT> points) {
  overlay::RecordLock rec(hwnd);
  if (!rec) {
    overlay::ShowRecordLockFailure();
    return;
  }
  for (POINT p : points) {
    const POINT b = BottomUp(hwnd, p);
    overlay::ExtendExtent(*rec, Annotation.currentPlane, short(b.x), short(b.y));
  }
}

// A later point of a box or ellipse: its outline from the anchor to the
// point, on the window and in the plane.
void DrawOutline(HWND hwnd, Rubber kind, POINT pt) {
  const POINT from = ToPoint(Annotation.fromPoint);
  OnWindow(hwnd, [&](HDC hdc) { Outline(hdc, kind, from, pt, true); });
  SetRubberShown(false);
  const POINT a = TopDown(hwnd, from), b = TopDown(hwnd, pt);
  IntoPlane([&](HDC hdc) { Outline(hdc, kind, a, b, true); });
}

}  // namespace

void DrawShape(HDC hdc, Rubber kind, POINT a, POINT b) { Outline(hdc, kind, a, b, false); }

bool OnWindow(HWND hwnd, const std::function<void(HDC)>& draw) {
  const COLORREF colour = PlaneColour(hwnd);
  HDC hdc = GetDC(hwnd);
  bool ok = hdc && WithPen(hdc, colour, draw);
  if (hdc) ReleaseDC(hwnd, hdc);
  if (!ok) SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
  return ok;
}

bool IntoPlane(const std::function<void(HDC)>& draw) {
  // Without a context its failure has been shown when it was opened.
  if (!Annotation.overlayDC) return false;
  if (WithPen(Annotation.overlayDC, RGB(255, 255, 255), draw)) return true;
  SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
  return false;
}

}  // namespace annotation

using namespace annotation;

extern "C" void TrackRubberLine(HWND hwnd, POINT pt, WPARAM) { Track(hwnd, Rubber::Line, pt); }
extern "C" void TrackRubberBox(HWND hwnd, POINT pt, WPARAM) { Track(hwnd, Rubber::Box, pt); }
extern "C" void TrackRubberEllipse(HWND hwnd, POINT pt, WPARAM) {
  Track(hwnd, Rubber::Ellipse, pt);
}

extern "C" void AddLinePoint(HWND hwnd, POINT pt, WPARAM keys) {
  if (!Annotation.clickCount) {
    StartFigure(hwnd, pt, Rubber::Line, true);
    return;
  }
  TrackRubberLine(hwnd, pt, keys);
  const POINT from = ToPoint(Annotation.fromPoint);
  ExtendWith(hwnd, {pt, from});
  OnWindow(hwnd, [&](HDC hdc) {
    MoveTo(hdc, from.x, from.y);
    LineTo(hdc, pt.x, pt.y);
  });
  SetRubberShown(false);
  const POINT a = TopDown(hwnd, from), b = TopDown(hwnd, pt);
  IntoPlane([&](HDC hdc) {
    MoveTo(hdc, a.x, a.y);
    LineTo(hdc, b.x, b.y);
    // A line leaves its last pixel out; the segment has both ends.
    SetPixel(hdc, b.x, b.y, RGB(255, 255, 255));
  });
  Annotation.fromPoint = Annotation.toPoint = FromPoint(pt);
  ++Annotation.clickCount;
}

extern "C" void AddBoxPoint(HWND hwnd, POINT pt, WPARAM keys) {
  if (!Annotation.clickCount) {
    StartFigure(hwnd, pt, Rubber::Box, false);
    return;
  }
  TrackRubberBox(hwnd, pt, keys);
  DrawOutline(hwnd, Rubber::Box, pt);
  Annotation.fromPoint = Annotation.toPoint = FromPoint(pt);
  ++Annotation.clickCount;
}

extern "C" void AddEllipsePoint(HWND hwnd, POINT pt, WPARAM keys) {
  SnapPointToPixel(hwnd, &pt);
  if (!Annotation.clickCount) {
    StartFigure(hwnd, pt, Rubber::Ellipse, false);
    return;
  }
  TrackRubberEllipse(hwnd, pt, keys);
  DrawOutline(hwnd, Rubber::Ellipse, pt);
}

extern "C" void EndRubberLine(HWND hwnd, POINT, WPARAM) {
  if (RubberShown()) {
    if (HDC hdc = GetDC(hwnd)) {
      SetROP2(hdc, R2_NOT);
      DrawShape(hdc, Rubber::Line, ToPoint(Annotation.fromPoint), ToPoint(Annotation.toPoint));
      SetROP2(hdc, R2_COPYPEN);
      ReleaseDC(hwnd, hdc);
    }
    SetRubberShown(false);
  }
  ReleaseCapture();
  Annotation.clickCount = 0;
}

extern "C" void CloseAnnotationFigure(HWND hwnd, POINT, WPARAM) {
  const POINT from = ToPoint(Annotation.fromPoint), first = ToPoint(Annotation.firstPoint);
  OnWindow(hwnd, [&](HDC hdc) {
    MoveTo(hdc, from.x, from.y);
    LineTo(hdc, first.x, first.y);
  });
  const POINT a = TopDown(hwnd, from), b = TopDown(hwnd, first);
  IntoPlane([&](HDC hdc) {
    MoveTo(hdc, a.x, a.y);
    LineTo(hdc, b.x, b.y);
  });
  Annotation.clickCount = 0;
}

extern "C" short DrawArrowHead(HWND hwnd, POINT tail, POINT tip) {
  POINT barb[2];
  ArrowBarbs(tail, tip, barb);
  auto draw = [](HDC hdc, POINT from, const POINT* to) {
    for (int i = 0; i < 2; ++i) {
      MoveTo(hdc, from.x, from.y);
      LineTo(hdc, to[i].x, to[i].y);
    }
  };
  bool ok = OnWindow(hwnd, [&](HDC hdc) { draw(hdc, tip, barb); });
  if (ok && !Annotation.overlayDC) {
    SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
    ok = false;
  }
  if (ok) {
    const POINT t = TopDown(hwnd, tip);
    const POINT b[2] = {TopDown(hwnd, barb[0]), TopDown(hwnd, barb[1])};
    ok = IntoPlane([&](HDC hdc) { draw(hdc, t, b); });
  }
  if (!ok) {
    // The shaft stays; the figure must not hold the mouse or the plane.
    EndAnnotationFigure();
    return -1;
  }
  ExtendWith(hwnd, {barb[0], barb[1]});
  return 0;
}

extern "C" void EraseAt(HWND hwnd, POINT pt) {
  HDC hdc = Annotation.dibDC;
  if (!hdc) return;
  const short width = Annotation.penWidth, h = short(width / 2);
  const POINT cur = TopDown(hwnd, pt);
  POINT prev = cur;
  if (Annotation.clickCount == 1) {
    Annotation.firstPoint = Annotation.fromPoint = Annotation.toPoint = FromPoint(pt);
    MoveTo(hdc, cur.x, cur.y);
    // Even a press released at once clears a whole square of the pen.
    PatBlt(hdc, cur.x - h, cur.y - h, width, width, BLACKNESS);
  } else {
    prev = TopDown(hwnd, ToPoint(Annotation.fromPoint));
    LineTo(hdc, cur.x, cur.y);
  }
  // Only the segment's band is repainted.
  double zoom = 1.0;
  short height = 0;
  {
    overlay::RecordLock rec(hwnd);
    if (rec) {
      zoom = rec->zoom;
      height = rec->height;
    }
  }
  const POINT lo{std::min(prev.x, cur.x) - h, std::max(prev.y, cur.y) + h};
  const POINT hi{std::max(prev.x, cur.x) + h, std::min(prev.y, cur.y) - h};
  POINT a, b;
  ImagePixelToClient(hwnd, POINT{lo.x, height - 1 - lo.y}, &a);
  ImagePixelToClient(hwnd, POINT{hi.x, height - 1 - hi.y}, &b);
  const int z = int(zoom + 0.5);
  RECT rc{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + z,
          std::max(a.y, b.y) + z};
  InvalidateRect(hwnd, &rc, FALSE);
  UpdateWindow(hwnd);
  Annotation.fromPoint = FromPoint(pt);
  {
    overlay::RecordLock rec(Annotation.dibWindow);
    if (rec && overlay::IsUserPlane(Annotation.currentPlane))
      rec->Ovl[Annotation.currentPlane].modified = 1;
  }
  Annotation.dibCreated = 0;
}
