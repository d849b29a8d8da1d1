// The trace handler behind the two-point, three-point, open-trace and
// closed-outline handlers: it collects points while the mouse is captured
// and confined to the visible image, marks the segments in the source and
// scratch planes and on screen, and ends the measurement.
#include "measurement.h"

#include "copies.h"
#include "errors.h"
#include "image_record.h"
#include "image_windows.h"
#include "measurement_ids.h"
#include "overlay.h"
#include "settings.h"
#include "state.h"
#include "status.h"
#include "task_modes.h"

#include <pixor.h>

#include <algorithm>

// Runs a mouse-driven measurement from first click to end, with its state in the shared
// MeasurementWork. TraceMouseHandler starts a trace on the first left click, which backs up the
// source plane and holds both planes for drawing; each point then goes through AddTracePoint,
// which stores it, draws its segment and runs the point routines. EndMeasurement releases the
// mouse and planes, finishes or closes the trace as the wanted count asks, and resets the state. A
// pointCount of 0 means that no trace is open.
extern "C" WORD ShowCalibrationInternalError(WORD id);

namespace {

// Stays locked for the whole trace, since tracePixels points into it; the two are set and cleared
// together.
HGLOBAL TraceBlock = HGLOBAL();

// The casts to short keep the sign: with the mouse captured, a point left of the client area
// arrives as 0xFFFF and must become -1.
POINT ClientPoint(DWORD packed) { return POINT{short(LOWORD(packed)), short(HIWORD(packed))}; }

POINT PixelOf(HWND hwnd, DWORD packed) {
  POINT pixel{0, 0};
  ClientToImagePixel(hwnd, ClientPoint(packed), &pixel);
  return pixel;
}

void FreeTracePixels() {
  MeasurementWorkState& w = MeasurementWork;
  if (TraceBlock) {
    GlobalUnlock(TraceBlock);
    GlobalFree(TraceBlock);
  }
  TraceBlock = HGLOBAL();
  w.tracePixels = nullptr;
  w.traceLength = w.traceCapacity = 0;
}

void FreeSourceBackup() {
  if (MeasurementWork.sourceBackup) GlobalFree(MeasurementWork.sourceBackup);
  MeasurementWork.sourceBackup = HGLOBAL();
}

// The rubber line from the previous to the current point, inverted on the
// window; drawing it twice removes it.
void FlipRubberLine(HWND hwnd, bool want) {
  MeasurementWorkState& w = MeasurementWork;
  // rubberDrawn records whether the line is on screen. As erasing redraws the same line, it must
  // be flipped off before recentPoints[1] or [2] changes.
  if ((w.rubberDrawn != 0) == want) return;
  HDC dc = GetDC(hwnd);
  if (!dc) {
    SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
    return;
  }
  const int old = SetROP2(dc, R2_NOT);
  const POINT a = ClientPoint(w.recentPoints[1]), b = ClientPoint(w.recentPoints[2]);
  MoveToEx(dc, a.x, a.y, nullptr);
  LineTo(dc, b.x, b.y);
  SetROP2(dc, old);
  ReleaseDC(hwnd, dc);
  w.rubberDrawn = want ? 1 : 0;
}

// The cursor stays on the part of the image that can be seen.
void ConfineCursor(HWND hwnd) {
  RECT image{0, 0, short(GetImageWindowInfo(hwnd, IWI_WIDTH)),
             short(GetImageWindowInfo(hwnd, IWI_HEIGHT))};
  RECT shown{}, client{}, r{};
  ImageRectToClient(hwnd, &image, &shown);
  GetClientRect(hwnd, &client);
  IntersectRect(&r, &shown, &client);
  POINT tl{r.left, r.top}, br{r.right, r.bottom};
  ClientToScreen(hwnd, &tl);
  ClientToScreen(hwnd, &br);
  RECT screen{tl.x, tl.y, br.x, br.y};
  // An MDI child can reach beyond its parent's client area, so the rectangle is cut to that too,
  // in screen coordinates.
  if (hWndMDIClient) {
    RECT mdi{};
    GetClientRect(hWndMDIClient, &mdi);
    POINT a{mdi.left, mdi.top}, b{mdi.right, mdi.bottom};
    ClientToScreen(hWndMDIClient, &a);
    ClientToScreen(hWndMDIClient, &b);
    const RECT m{a.x, a.y, b.x, b.y};
    IntersectRect(&screen, &screen, &m);
  }
  ClipCursor(&screen);
}

void FreeCursor() {
  ReleaseCapture();
  ClipCursor(nullptr);
}

bool LineIntensitySelected() {
  const short e = FindMeasurementEntry(6);
  return e >= 0 && CurrentMeasurementSet->entries[e].selected;
}

// A segment into both held planes, in drawing rows, its end pixel set.
void MarkSegment(POINT a, POINT b) {
  MeasurementWorkState& w = MeasurementWork;
  const int h = w.imageHeight;
  for (HDC dc : {w.overlayDrawing.source, w.overlayDrawing.scratch}) {
    // Plane rows run opposite to image rows: with a height of 100, y = 0 is drawn at row 99.
    MoveToEx(dc, a.x, h - 1 - a.y, nullptr);
    LineTo(dc, b.x, h - 1 - b.y);
    // LineTo leaves out its end point, so the last pixel is set by hand.
    SetPixel(dc, b.x, h - 1 - b.y, RGB(255, 255, 255));
  }
}

// The segment on screen in the source plane's colour.
void ShowSegment(HWND hwnd, DWORD from, DWORD to) {
  COLORREF colour = RGB(255, 255, 255);
  GetOverlayColor(MeasurementSourceSlot(), &colour);
  const double* zoom = GetZoom(hwnd);
  double width = zoom ? *zoom : 1.0;
  if (LineIntensitySelected()) {
    const short lineWidth = GetWordSetting(SettingLineIntenWidth);
    width *= lineWidth < 1 ? 1 : lineWidth;
  }
  HDC dc = GetDC(hwnd);
  if (!dc) {
    SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
    return;
  }
  // At zoom 2 a line width of 3 gives a pen of 6; at zoom 0.5 a width of 1 truncates to 0 and is
  // raised to 1.
  HPEN pen = CreatePen(PS_SOLID, std::max(1, int(width)), colour);
  HGDIOBJ old = pen ? SelectObject(dc, pen) : HGDIOBJ();
  const POINT a = ClientPoint(from), b = ClientPoint(to);
  MoveToEx(dc, a.x, a.y, nullptr);
  LineTo(dc, b.x, b.y);
  if (old) SelectObject(dc, old);
  if (pen) DeleteObject(pen);
  ReleaseDC(hwnd, dc);
}

// Ends the measurement as its kind asks; the measurement's state is
// cleared on every path.
void EndMeasurement(HWND hwnd, short wanted) {
  MeasurementWorkState& w = MeasurementWork;
  FreeCursor();
  FlipRubberLine(hwnd, false);
  // While busy is set TraceMouseHandler ignores messages, so none that arrives during these steps
  // can add to or end the trace again.
  w.busy = 1;
  // A count of 0 or more only lets the planes go, -1 also finishes the trace, and anything lower
  // joins the last point to the first and closes the outline.
  if (wanted >= 0) {
    SetOverlayDrawing(hwnd, FALSE);
    FreeSourceBackup();
  } else if (wanted == -1) {
    BeginWaitCursor();
    SetOverlayDrawing(hwnd, FALSE);
    FinishTrace(hwnd);
    EndWaitCursor();
    FreeSourceBackup();
  } else {
    w.recentPoints[2] = w.startPoint;
    // Stays 0 while the point routines run for the closing segment and the finish, and is back at
    // 1 before CloseOutline.
    w.writeValues = 0;
    BeginWaitCursor();
    AddTracePoint(hwnd, w.startPoint, FALSE);
    SetOverlayDrawing(hwnd, FALSE);
    FinishTrace(hwnd);
    EndWaitCursor();
    w.writeValues = 1;
    if (CloseOutline(hwnd) == 0) {
      FreeSourceBackup();
    } else if (w.sourceBackup) {
      // A failed or cancelled measurement takes the outline away again.
      LPIMAGEPRIVDATA image = LockImageRecord(hwnd);
      if (image) {
        OverlaySlot& slot = image->Ovl[MeasurementSourceSlot()];
        if (slot.plane) GlobalFree(slot.plane);
        // The slot now owns the backup; clearing the handle keeps FreeSourceBackup from freeing a
        // plane in use. The held DCs were released earlier, before the old plane is freed.
        slot.plane = w.sourceBackup;
        w.sourceBackup = HGLOBAL();
        UnlockImageRecord(hwnd);
      }
      FreeSourceBackup();
      InvalidateRect(hwnd, nullptr, FALSE);
    }
  }
  w.pointCount = 0;
  FreeTracePixels();
  w.busy = 0;
}

// The first point of a trace: the source plane exists and is copied, the
// scratch plane starts empty and both are held for drawing.
bool StartTrace(HWND hwnd) {
  MeasurementWorkState& w = MeasurementWork;
  const short source = MeasurementSourceSlot();
  LPIMAGEPRIVDATA image = LockImageRecord(hwnd);
  if (!image) {
    ShowCalibrationInternalError(IDS_NOLOCKIMAGE);
    return false;
  }
  const bool missing = !image->Ovl[source].plane;
  UnlockImageRecord(hwnd);
  // The plane is created with the record unlocked, and the record is then locked afresh to read
  // the new handle.
  if (missing) CreateOverlayPlane(source);
  image = LockImageRecord(hwnd);
  if (!image) return false;
  FreeSourceBackup();
  w.sourceBackup = image->Ovl[source].plane ? DuplicateGlobalBlock(image->Ovl[source].plane)
                                            : HGLOBAL();
  w.imageIsGrey = ISDIBMONO(image->hbi) ? 1 : 0;
  w.imageHeight = image->height;
  UnlockImageRecord(hwnd);
  // Also reached when the source plane could not be created, as there is then nothing to copy.
  if (!w.sourceBackup) {
    SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    return false;
  }
  // Slot 4 is the scratch plane that SetOverlayDrawing holds next.
  ResetOverlaySlot(4);
  if (SetOverlayDrawing(hwnd, TRUE)) {
    FreeSourceBackup();
    return false;
  }
  return true;
}

}  // namespace

extern "C" {

// Takes both DCs and the pen or none of them: each failure gives back what was already taken.
// MeasurementSourceSlot is asked again on release, so the source slot must not change while the
// planes are held.
WORD SetOverlayDrawing(HWND hwnd, BOOL fOn) {
  auto& d = MeasurementWork.overlayDrawing;
  const short source = MeasurementSourceSlot();
  if (fOn) {
    if (d.held) return ShowCalibrationInternalError(IDS_OUTOFSYNCH);
    WORD error = 0;
    HDC src = GetOverlayDC(hwnd, source, &error);
    if (!src) return error;
    HDC scratch = GetOverlayDC(hwnd, 4, &error);
    if (!scratch) {
      ReleaseOverlayDC(hwnd, source, src);
      return error;
    }
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    if (!pen) {
      ReleaseOverlayDC(hwnd, 4, scratch);
      ReleaseOverlayDC(hwnd, source, src);
      return SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
    }
    d.source = src;
    d.scratch = scratch;
    d.pen = pen;
    d.oldSourcePen = HPEN(SelectObject(src, pen));
    d.oldScratchPen = HPEN(SelectObject(scratch, pen));
    d.held = 1;
    return 0;
  }
  // Letting go twice does no harm, so the ending paths need not check first.
  if (!d.held) return 0;
  // The old pens go back first, because a pen must not be deleted while selected into a DC.
  SelectObject(d.source, d.oldSourcePen);
  SelectObject(d.scratch, d.oldScratchPen);
  DeleteObject(d.pen);
  d.held = 0;
  const WORD a = ReleaseOverlayDC(hwnd, 4, d.scratch);
  const WORD b = ReleaseOverlayDC(hwnd, source, d.source);
  d.source = d.scratch = HDC();
  d.pen = HPEN();
  return a ? a : b;
}

WORD AddTracePoint(HWND hwnd, DWORD packed, BOOL fLineIntensity) {
  MeasurementWorkState& w = MeasurementWork;
  const POINT pixel = PixelOf(hwnd, packed);
  // The first point has no segment: it allocates the array, captures the mouse and fills all three
  // recent points with the same position.
  if (w.pointCount == 0) {
    FreeTracePixels();
    TraceBlock = GlobalAlloc(GMEM_MOVEABLE, 30 * sizeof(POINT));
    w.tracePixels = TraceBlock ? static_cast<POINT*>(GlobalLock(TraceBlock)) : nullptr;
    if (!w.tracePixels) {
      FreeTracePixels();
      return SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    }
    w.traceCapacity = 30;
    w.tracePixels[0] = pixel;
    w.traceLength = 1;
    SetCapture(hwnd);
    w.startPoint = w.recentPoints[0] = w.recentPoints[1] = w.recentPoints[2] = packed;
    RunPointRoutines(0, w.recentPoints, FALSE);
    w.pointCount = 1;
    return 0;
  }
  w.recentPoints[2] = packed;
  const POINT previous = PixelOf(hwnd, w.recentPoints[1]);
  // Grows with one place still free: at capacity 30 and length 29 it goes to 60.
  if (w.traceLength + 1u >= w.traceCapacity) {
    // The points taken so far stay when the array cannot grow.
    if (w.traceCapacity > 0xFFFF - 30) return SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    // Unlocked so that the block may move; tracePixels is stale until it is locked again below.
    GlobalUnlock(TraceBlock);
    HGLOBAL grown =
        GlobalReAlloc(TraceBlock, (w.traceCapacity + 30u) * sizeof(POINT), GMEM_MOVEABLE);
    if (grown) {
      TraceBlock = grown;
      w.traceCapacity += 30;
    }
    // A failed GlobalReAlloc leaves the old block valid, so it is relocked before the error is
    // returned.
    w.tracePixels = static_cast<POINT*>(GlobalLock(TraceBlock));
    if (!grown) return SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
  }
  w.tracePixels[w.traceLength++] = pixel;
  if (w.overlayDrawing.held) MarkSegment(previous, pixel);
  ShowSegment(hwnd, w.recentPoints[1], w.recentPoints[2]);
  TrackPixelBox(hwnd, nullptr);
  // The routines get the count before this point is added, so 1 for the second point.
  RunPointRoutines(w.pointCount, w.recentPoints, fLineIntensity);
  // Afterwards [0] holds the previous point and [1] and [2] the new one, where the next segment
  // and rubber line begin.
  w.recentPoints[0] = w.recentPoints[1];
  w.recentPoints[1] = w.recentPoints[2];
  w.recentPoints[2] = packed;
  ++w.pointCount;
  return 0;
}

void FinishTrace(HWND hwnd) {
  // The index -1 marks the end of the trace, where point calls pass 0 or more.
  RunPointRoutines(-1, MeasurementWork.recentPoints, FALSE);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Returns 0 for messages dealt with or ignored while busy, and 1 for those it leaves alone.
short FAR TraceMouseHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam, short wanted) {
  MeasurementWorkState& w = MeasurementWork;
  if (w.busy) return 0;
  const DWORD packed = DWORD(lParam);
  switch (uMsg) {
    case WM_LBUTTONDOWN: {
      POINT pixel{0, 0};
      if (!ClientToImagePixel(hwnd, ClientPoint(packed), &pixel)) {
        MessageBeep(MB_ICONASTERISK);
        return 0;
      }
      ++w.tally;
      ConfineCursor(hwnd);
      if (w.pointCount == 0 && !StartTrace(hwnd)) {
        FreeCursor();
        return 0;
      }
      FlipRubberLine(hwnd, false);
      // Read before AddTracePoint, which raises pointCount. A failure on a later point leaves the
      // trace open with the points it has.
      const bool starting = w.pointCount == 0;
      if (AddTracePoint(hwnd, packed, TRUE) && starting) {
        // Nothing was taken: the planes and the mouse are let go again.
        SetOverlayDrawing(hwnd, FALSE);
        FreeSourceBackup();
        FreeCursor();
      }
      return 0;
    }
    case WM_MOUSEMOVE: {
      // The mouse has not left the last point taken, so there is no segment to draw or add.
      if (packed == w.recentPoints[1]) return 0;
      const POINT pt = ClientPoint(packed);
      ShowPixelInfo(hwnd, pt);
      if (w.pointCount == 0) return 0;
      TrackPixelBox(hwnd, &pt);
      FlipRubberLine(hwnd, false);
      w.recentPoints[2] = packed;
      FlipRubberLine(hwnd, true);
      if (wanted < 0) {
        // With no fixed count, dragging with the left button down adds a point at each move, which
        // gives a freehand line.
        if (wParam & MK_LBUTTON) {
          FlipRubberLine(hwnd, false);
          AddTracePoint(hwnd, packed, TRUE);
        }
      } else if (w.pointCount >= wanted) {
        // With wanted at 2, the second click only adds its point; the next move to another
        // position ends the measurement.
        EndMeasurement(hwnd, wanted);
      }
      return 0;
    }
    case WM_RBUTTONDOWN:
      if (w.pointCount) EndMeasurement(hwnd, wanted);
      return 0;
  }
  return 1;
}

}  // extern "C"
