// The annotation tools: one mouse handler for each, fed every mouse message
// of the image windows while the tool is chosen.
#include "annotation_internal.h"

#include <cstdlib>
#include <cstring>

#include "errors.h"
#include "image_windows.h"
#include "overlay_internal.h"
#include "resource.h"
#include "state.h"
#include "task_modes.h"

using namespace annotation;

namespace {

constexpr UINT kBeep = 0x40;

// A press in another window ends the figure in its own window first.
void EndFigureElsewhere(HWND hwnd) {
  HWND w = AnnotationFigureWindow();
  if (w && w != hwnd) AbandonAnnotationFigure(w);
}

// Opens the figure's overlay context at its first press; false when there
// is none to draw into (the reason has been shown).
bool OpenFigure() {
  // Later points of the same figure go on using the context its first press opened.
  if (Annotation.clickCount) return true;
  BeginOverlayDraw();
  return Annotation.overlayDC != HDC();
}

// A figure's commit: the figure ends, its extent grows by the pen and only
// the extent is repainted.
void Commit(HWND hwnd, short inflate) {
  // The figure is ended first, so the band is gone and the contexts are closed before the window
  // is repainted from the plane.
  EndAnnotationFigure();
  InflateOverlayExtent(Annotation.currentPlane, inflate);
  RepaintExtent(hwnd);
}

// The margin by which a stroke reaches past its points: a pen of width 1 gives 1, a width of 5
// gives 5 / 2 + 1 = 3.
short HalfPenPlusOne() { return short(Annotation.penWidth / 2 + 1); }

// Whether the active image's record can be locked, shown when not.
bool RecordLocks() {
  overlay::RecordLock rec(ActiveImageWindow);
  if (rec) return true;
  overlay::ShowRecordLockFailure();
  return false;
}

void MarkPlaneDrawn(HWND hwnd) {
  overlay::RecordLock rec(hwnd);
  if (rec && overlay::IsUserPlane(Annotation.currentPlane)) {
    rec->Ovl[Annotation.currentPlane].visible = 1;
    rec->Ovl[Annotation.currentPlane].modified = 1;
  }
  // With the flag cleared, EndOverlayDraw keeps the plane even if opening the context made it.
  Annotation.overlayCreated = 0;
}

// The plane's extent starts at the point (image pixels, y from the bottom).
void StartExtent(HWND hwnd, POINT pt) {
  const POINT b = BottomUp(hwnd, pt);
  SetOverlayExtent(Annotation.currentPlane, -1, -1, -1, -1);
  SetOverlayExtent(Annotation.currentPlane, short(b.x), short(b.x), short(b.y), short(b.y));
}

using AddPoint = void (*)(HWND, POINT, WPARAM);

// A press ends a figure in another window first; outside the image it only
// beeps. True when the press is on the image.
bool PressOnImage(HWND hwnd, POINT pt) {
  EndFigureElsewhere(hwnd);
  if (OnImage(hwnd, pt)) return true;
  MessageBeep(kBeep);
  return false;
}

// A move shows the pixel under the pointer and, during a figure, moves its
// rubber band to the (snapped) point.
short TrackMove(HWND hwnd, POINT pointer, POINT pt, WPARAM wParam, AddPoint track) {
  ShowPixelInfo(hwnd, pointer);
  if (Annotation.clickCount) track(hwnd, pt, wParam);
  return 0;
}

// A figure of two points, pressed at one and released at the other (or
// pressed at both): lines, rectangles and ellipses.
struct TwoPointFigure {
  // The add function takes both the first and the closing point and tells them apart by the click
  // count; track moves the band in between.
  AddPoint add, track;
  void (*started)(HWND hwnd, POINT pt);
  void (*finish)(HWND hwnd, POINT pt);
};

// `pointer` is where the mouse is, `pt` the figure's point for it.
short TwoPointHandler(HWND hwnd, UINT uMsg, WPARAM wParam, POINT pointer, POINT pt,
                      const TwoPointFigure& f) {
  switch (uMsg) {
    case WM_KEYDOWN:
    case WM_RBUTTONDOWN:
      return 0;
    case WM_MOUSEMOVE:
      return TrackMove(hwnd, pointer, pt, wParam, f.track);
    case WM_LBUTTONDOWN:
      // The real mouse position is tested, not the snapped point, which can lie elsewhere.
      if (!PressOnImage(hwnd, pointer)) return 0;
      if (!OpenFigure()) return 0;
      f.add(hwnd, pt, wParam);
      // The count left by add decides what follows: 1 waits for the other point, 0 means
      // StartFigure refused and has already cleaned up, and a higher count goes on to finish. For
      // a line the press takes the count from 0 to 1, and the release takes it to 2 and finishes.
      if (Annotation.clickCount == 1) {
        f.started(hwnd, pt);
        return 0;
      }
      if (!Annotation.clickCount) return 0;
      break;
    case WM_LBUTTONUP:
      // A release with no figure (its press beeped outside the image).
      if (!Annotation.clickCount) return 0;
      // The release is not tested against the image; StartFigure confined the cursor when the
      // figure began.
      f.add(hwnd, pt, wParam);
      break;
    default:
      return 1;
  }
  f.finish(hwnd, pt);
  return 0;
}

void FinishShape(HWND hwnd, POINT pt) {
  EndAnnotationFigure();
  const POINT b = BottomUp(hwnd, pt);
  // AddBoxPoint and AddEllipsePoint leave the extent alone, so the second corner is added here. It
  // must come before the inflation, or that corner would lack the pen's margin.
  ExtendOverlayExtent(Annotation.currentPlane, short(b.x), short(b.y));
  InflateOverlayExtent(Annotation.currentPlane, HalfPenPlusOne());
  RepaintExtent(hwnd);
}

// AddLinePoint keeps the extent itself, so the start only has to store the anchor that
// HVLineToolHandler snaps to, and the finish needs no further point.
const TwoPointFigure kLine = {
    &AddLinePoint, &TrackRubberLine,
    [](HWND, POINT pt) { Annotation.lineStart = FromPoint(pt); },
    [](HWND hwnd, POINT) { Commit(hwnd, HalfPenPlusOne()); }};
const TwoPointFigure kRectangle = {&AddBoxPoint, &TrackRubberBox, &StartExtent, &FinishShape};
const TwoPointFigure kEllipse = {&AddEllipsePoint, &TrackRubberEllipse, &StartExtent,
                                 &FinishShape};

}  // namespace

extern "C" short FreehandToolHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const POINT pt = PointOf(lParam);
  switch (uMsg) {
    case WM_KEYDOWN:
      return 0;
    case WM_MOUSEMOVE:
      ShowPixelInfo(hwnd, pt);
      if (!Annotation.clickCount) return 0;
      // With the button up, a move only swings the band from the last point. With it down, the
      // move is handled as a press and commits a segment, so the same tool draws both freehand
      // strokes and clicked polylines. The right button ends the figure.
      if (!(wParam & MK_LBUTTON)) {
        TrackRubberLine(hwnd, pt, wParam);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (!PressOnImage(hwnd, pt)) return 0;
      if (OpenFigure()) AddLinePoint(hwnd, pt, wParam);
      return 0;
    case WM_RBUTTONDOWN:
      ClipCursor(nullptr);
      if (!Annotation.clickCount) {
        EndOverlayDraw();
        return 0;
      }
      // Removes the band and zeroes the count but leaves the overlay context open, which
      // CloseAnnotationFigure still needs to draw into the plane. Commit closes it afterwards.
      EndRubberLine(hwnd, pt, wParam);
      // Shift joins the last point to the first. Both are already inside the extent, so the
      // closing segment does not extend it.
      if (wParam & MK_SHIFT) CloseAnnotationFigure(hwnd, pt, wParam);
      Commit(hwnd, Annotation.penWidth);
      return 0;
  }
  return 1;
}

extern "C" short HVLineToolHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const POINT raw = PointOf(lParam);
  // Before the first press lineStart still belongs to an earlier line, so the raw point is used
  // until a figure is in progress.
  const POINT pt =
      Annotation.clickCount ? SnapToAxis(ToPoint(Annotation.lineStart), raw) : raw;
  return TwoPointHandler(hwnd, uMsg, wParam, raw, pt, kLine);
}

extern "C" short RectangleToolHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const POINT pt = PointOf(lParam);
  return TwoPointHandler(hwnd, uMsg, wParam, pt, pt, kRectangle);
}

extern "C" short EllipseToolHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const POINT pt = PointOf(lParam);
  return TwoPointHandler(hwnd, uMsg, wParam, pt, pt, kEllipse);
}

extern "C" short ArrowToolHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const POINT pt = PointOf(lParam);
  switch (uMsg) {
    case WM_KEYDOWN:
    case WM_RBUTTONDOWN:
      return 0;
    case WM_MOUSEMOVE:
      return TrackMove(hwnd, pt, pt, wParam, &TrackRubberLine);
    case WM_LBUTTONDOWN:
      if (!PressOnImage(hwnd, pt)) return 0;
      if (!Annotation.clickCount) {
        if (!OpenFigure()) return 0;
        // Kept separately because AddLinePoint moves fromPoint on to the tip before the head is
        // drawn, and the head takes its direction from the tail.
        Annotation.arrowTail = FromPoint(pt);
      }
      AddLinePoint(hwnd, pt, wParam);
      return 0;
    case WM_LBUTTONUP: {
      if (!Annotation.clickCount) return 0;
      if (!RecordLocks()) {
        EndAnnotationFigure();
        return 0;
      }
      const POINT tail = ToPoint(Annotation.arrowTail);
      // Tail and tip on the same point give the head no direction.
      if (pt.x == tail.x && pt.y == tail.y) {
        // Must be read first: EndAnnotationFigure clears it.
        const bool made = FigureMadePlane();
        EndAnnotationFigure();
        // The press made the plane for this arrow alone.
        if (made) ResetOverlaySlot(Annotation.currentPlane);
        SHOW_ERROR(IDS_ZEROARROW, HWND(), 0);
        return 0;
      }
      AddLinePoint(hwnd, pt, wParam);
      // AddLinePoint has already drawn the shaft over the band, so this only frees the mouse and
      // zeroes the count. The overlay context stays open for the head.
      EndRubberLine(hwnd, pt, wParam);
      // On failure DrawArrowHead has ended the figure itself, so there is nothing left to release
      // here.
      if (DrawArrowHead(hwnd, tail, pt)) return -1;
      MarkPlaneDrawn(hwnd);
      Commit(hwnd, HalfPenPlusOne());
      return 0;
    }
  }
  return 1;
}

extern "C" short GridToolHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const POINT pt = PointOf(lParam);
  switch (uMsg) {
    case WM_KEYDOWN:
    case WM_RBUTTONDOWN:
      return 0;
    case WM_MOUSEMOVE:
      return TrackMove(hwnd, pt, pt, wParam, &TrackRubberBox);
    case WM_LBUTTONDOWN: {
      if (!PressOnImage(hwnd, pt)) return 0;
      if (!OpenFigure()) return -1;
      if (!RecordLocks()) {
        // The plane has not been marked as drawn yet, so closing the context also takes away a
        // plane that opening it made.
        EndOverlayDraw();
        return -1;
      }
      MarkPlaneDrawn(hwnd);
      // Used here for what its first point does: capture, cursor clipping and the start of the
      // figure. The moves that follow show a box instead of a line.
      AddLinePoint(hwnd, pt, wParam);
      if (!Annotation.clickCount) return -1;
      const POINT o = TopDown(hwnd, pt);
      // Stored in image pixels from the top row, the coordinates the plane is drawn in, so the
      // release can use it directly.
      Annotation.gridOrigin = FromPoint(o);
      ++Annotation.clickCount;
      return 0;
    }
    case WM_LBUTTONUP: {
      if (!Annotation.clickCount) return 0;
      short width = 0, height = 0;
      {
        overlay::RecordLock rec(ActiveImageWindow);
        if (!rec) {
          overlay::ShowRecordLockFailure();
          EndAnnotationFigure();
          return -1;
        }
        width = rec->width;
        height = rec->height;
      }
      const POINT r = TopDown(hwnd, pt), o = ToPoint(Annotation.gridOrigin);
      // The dragged box is one cell of the grid. From (50, 40) to (60, 55) the spacing is 10 by
      // 15, with verticals at 50, 60, 70 and so on, and at 40, 30 down to 0.
      const int dx = std::abs(o.x - r.x), dy = std::abs(o.y - r.y);
      // Cells must be at least 3 pixels each way. The test also keeps the steps above zero,
      // without which the loops below would not end.
      if (dx > 2 && dy > 2) {
        if (HDC hdc = Annotation.overlayDC) {
          HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
          HGDIOBJ old = pen ? SelectObject(hdc, pen) : HGDIOBJ();
          auto vertical = [&](int x) {
            MoveTo(hdc, x, 0);
            // LineTo leaves out its end point, so running to height still covers the last row,
            // height - 1.
            LineTo(hdc, x, height);
          };
          auto horizontal = [&](int y) {
            MoveTo(hdc, 0, y);
            LineTo(hdc, width, y);
          };
          // Each direction is drawn in two runs outward from the origin; its own line is drawn
          // twice, which changes nothing in solid white.
          for (int x = o.x; x <= width; x += dx) vertical(x);
          for (int x = o.x; x >= 0; x -= dx) vertical(x);
          for (int y = o.y; y <= height; y += dy) horizontal(y);
          for (int y = o.y; y >= 0; y -= dy) horizontal(y);
          if (pen) {
            SelectObject(hdc, old);
            DeleteObject(pen);
          }
        }
        EndAnnotationFigure();
        // The lines cross the whole image, so the stored extent would be too small an area to
        // repaint.
        RepaintWholePlane(hwnd);
        return 0;
      }
      EndAnnotationFigure();
      RepaintWholePlane(hwnd);
      SHOW_ERROR(IDS_GRIDSPACING, HWND(), 0);
      return -1;
    }
  }
  return 1;
}

extern "C" short TextToolHandler(HWND hwnd, UINT uMsg, WPARAM, LPARAM lParam) {
  const POINT pt = PointOf(lParam);
  switch (uMsg) {
    case WM_MOUSEMOVE:
      ShowPixelInfo(hwnd, pt);
      return 0;
    case WM_LBUTTONDOWN: {
      if (!PressOnImage(hwnd, pt)) return 0;
      // The pixel under the press, taken before a zoom reset moves the
      // image under the point.
      const POINT at = TopDown(hwnd, pt);
      AskAnnotationText();
      const short n = Annotation.currentPlane;
      bool resetZoom = false;
      {
        overlay::RecordLock rec(hwnd);
        if (!rec) {
          overlay::ShowRecordLockFailure();
          return 0;
        }
        // The plane is made and marked here, so BeginOverlayDraw below finds it in place and does
        // not flag it for removal when the context closes.
        if (!rec->Ovl[n].plane) {
          rec.Unlock();
          CreateOverlayPlane(n);
          if (!rec.Relock()) {
            overlay::ShowRecordLockFailure();
            return 0;
          }
        }
        if (!rec->Ovl[n].plane) {
          rec.Unlock();
          SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
          return -1;
        }
        rec->Ovl[n].visible = 1;
        rec->Ovl[n].modified = 1;
        Annotation.overlayCreated = 0;
        // The zoom is rounded to the nearest whole number: 1.4 counts as 1 and stays, while 1.5
        // becomes 2 and is reset. The reset waits until this block has let go of the record, since
        // ResetZoomAndRepaint locks it itself.
        resetZoom = int(rec->zoom + 0.5) != 1;
      }
      if (resetZoom) ResetZoomAndRepaint(hwnd);
      BeginOverlayDraw();
      if (HDC hdc = Annotation.overlayDC) {
        SetTextColor(hdc, RGB(255, 255, 255));
        // Keeps what is already drawn in the plane visible between the letters.
        SetBkMode(hdc, TRANSPARENT);
        // The text is drawn as it stands, never read as a format.
        TextOut(hdc, at.x, at.y, Annotation.text, int(std::strlen(Annotation.text)));
      }
      EndOverlayDraw();
      RepaintWholePlane(hwnd);
      return 0;
    }
  }
  return 1;
}

extern "C" short FillToolHandler(HWND hwnd, UINT uMsg, WPARAM, LPARAM lParam) {
  const POINT pt = PointOf(lParam);
  if (uMsg == WM_MOUSEMOVE) {
    ShowPixelInfo(hwnd, pt);
    return 1;
  }
  if (uMsg != WM_LBUTTONDOWN) return 1;
  const short tool = Annotation.tool;
  if (tool != 5 && tool != 8) {
    SHOW_ERROR(IDS_NODRAWMODE, HWND(), 0);
    return 1;
  }
  EndFigureElsewhere(hwnd);
  POINT pixel;
  if (!ClientToImagePixel(hwnd, pt, &pixel)) return tool == 5 ? 0 : 1;
  BeginOverlayDraw();
  // The last argument packs two values: the low word is 1 for tool 8 and 0 for tool 5, the high
  // word is the plane. Tool 8 on plane 2 gives 0x00020001.
  if (Annotation.overlayDC)
    FloodFillOverlay(hwnd, short(pixel.x), short(pixel.y),
                     MAKELONG(tool == 8 ? 1 : 0, Annotation.currentPlane));
  EndOverlayDraw();
  InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

extern "C" short EraserToolHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const POINT pt = PointOf(lParam);
  switch (uMsg) {
    case WM_KEYDOWN:
    case WM_RBUTTONDOWN:
      return 0;
    case WM_MOUSEMOVE:
      ShowPixelInfo(hwnd, pt);
      if (!Annotation.clickCount || !(wParam & MK_LBUTTON)) return 0;
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      // A drag falls through to this point too, but only a real press may end a figure in another
      // window.
      if (uMsg == WM_LBUTTONDOWN) EndFigureElsewhere(hwnd);
      // Stricter than the other tools' test: the point must also keep half a pen's width inside
      // the client area and the MDI area.
      if (!IsPointInDrawArea(hwnd, pt)) {
        MessageBeep(kBeep);
        return 1;
      }
      if (!Annotation.clickCount) {
        BeginDibDraw();
        if (!Annotation.dibDC) return 0;
        NoteFigure(hwnd, Rubber::None);
      }
      // Counted before the call because EraseAt takes a count of 1 as the start of the stroke and
      // clears a full square; from 2 on it draws a line from the previous point.
      ++Annotation.clickCount;
      EraseAt(hwnd, pt);
      return 0;
    case WM_LBUTTONUP: {
      if (!Annotation.clickCount) return 0;
      const bool inside = IsPointInDrawArea(hwnd, pt) != FALSE;
      if (inside) EraseAt(hwnd, pt);
      // Runs whether or not the release was inside, since the plane stays locked until the stroke
      // is ended.
      EndAnnotationFigure();
      return inside ? 0 : 1;
    }
  }
  return 1;
}
