// The measurement mouse handlers: single points, two- and three-point
// measurements, open traces and closed outlines.
#include "measurement.h"

#include "calibration.h"
#include "copies.h"
#include "measurement_ids.h"
#include "objects.h"
#include "status.h"

#include "errors.h"
#include "image_record.h"
#include "image_windows.h"
#include "overlay.h"
#include "settings.h"
#include "state.h"
#include "task_modes.h"

#include <pixor.h>

namespace {

// The point is marked in the source overlay, the window repainted over it
// and every selected point measure taken at the next free row.
void TakePoint(HWND hwnd, DWORD packed) {
  MeasurementWorkState& w = MeasurementWork;
  // When the routines run, elements 1 and 2 both hold the new point and element 0 the one before
  // it. PointMouseHandler compares a drag position with element 1, so a move message at the same
  // place adds no second point.
  w.recentPoints[0] = w.recentPoints[1];
  w.recentPoints[1] = w.recentPoints[2] = packed;
  const POINT pt{short(LOWORD(packed)), short(HIWORD(packed))};
  POINT pixel{0, 0};
  ClientToImagePixel(hwnd, pt, &pixel);
  SetOverlayPixel(short(pixel.x), short(pixel.y), MeasurementSourceSlot());
  TrackPixelBox(hwnd, nullptr);
  const double* zoom = GetZoom(hwnd);
  // Above zoom 1 an image pixel covers several client pixels, so the repaint reaches n to each
  // side: at zoom 4 it runs from x - 4 up to, but not including, x + 5. Otherwise one client pixel
  // is enough.
  const int n = zoom && *zoom > 1.0 ? int(*zoom) : 0;
  RECT r = n ? RECT{pt.x - n, pt.y - n, pt.x + n + 1, pt.y + n + 1}
             : RECT{pt.x, pt.y, pt.x + 1, pt.y + 1};
  InvalidateRect(hwnd, &r, FALSE);
  UpdateWindow(hwnd);
  // The routines get the count before this point, so a count of 0 means a first point. FALSE
  // leaves out the entries of type 6.
  RunPointRoutines(w.pointCount, w.recentPoints, FALSE);
  ++w.pointCount;
}

short OnPointClick(HWND hwnd, LPARAM lParam) {
  MeasurementWorkState& w = MeasurementWork;
  const POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
  POINT pixel{0, 0};
  // A click that maps to no image pixel only beeps: the tally, the button window and the recent
  // points stay as they were.
  if (!ClientToImagePixel(hwnd, pt, &pixel)) {
    MessageBeep(MB_ICONASTERISK);
    return 0;
  }
  // Raised before the routines run, so TallyRoutine writes a number that includes this click.
  // Object marking clicks count too.
  ++w.tally;
  // A drag goes on only in the window stored here, and the point routines measure in it.
  w.buttonWindow = hwnd;
  w.recentPoints[2] = DWORD(lParam);
  w.imageIsGrey = ISDIBMONO(HGLOBAL(GetImageWindowInfo(hwnd, IWI_HBI))) ? 1 : 0;
  if (w.subMode == MEASURE_SUBMODE_OBJECTMARKING) {
    ObjectSeedAction(hwnd, short(pixel.x), short(pixel.y));
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    return 0;
  }
  if (GetWordSetting(SettingNoviceWarnings) &&
      !AnyMeasurementSelected(CurrentMeasurementSet, 0, 23))
    SHOW_ERROR(IDS_NOMEASURES, HWND(), 0);
  TakePoint(hwnd, DWORD(lParam));
  return 0;
}

}  // namespace

extern "C" {

short MeasurementSourceSlot(void) {
  // A slot from the session file outside 0 to 3 counts as the default.
  const short n = GetWordSetting(SettingSourceOverlay);
  return n >= 0 && n <= 3 ? n : 0;
}

// Returns 0 for a message it used up and 1 for one it did not.
short FAR PointMouseHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  MeasurementWorkState& w = MeasurementWork;
  switch (uMsg) {
    case WM_MOUSEMOVE:
      ShowPixelInfo(hwnd, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
      // With "XYContinuous" a drag takes every new position as a click.
      if (DWORD(lParam) == w.recentPoints[1] || hwnd != w.buttonWindow ||
          !GetWordSetting(SettingXYContinuous) || !(wParam & MK_LBUTTON) ||
          w.subMode == MEASURE_SUBMODE_OBJECTMARKING)
        return 1;
      return OnPointClick(hwnd, lParam);
    case WM_LBUTTONDOWN:
      return OnPointClick(hwnd, lParam);
    case WM_LBUTTONUP:
      // Clearing the window ends the drag; from here the point routines fall back to the active
      // image window.
      w.buttonWindow = HWND();
      return 0;
  }
  return 1;
}
short FAR TwoPointHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return TraceMouseHandler(hwnd, uMsg, wParam, lParam, 2);
}
short FAR ThreePointHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return TraceMouseHandler(hwnd, uMsg, wParam, lParam, 3);
}
short FAR OpenTraceHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return TraceMouseHandler(hwnd, uMsg, wParam, lParam, -1);
}
short FAR ClosedOutlineHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return TraceMouseHandler(hwnd, uMsg, wParam, lParam, -2);
}

// Reports 0 rows and leaves the error word alone, so RunPointRoutines simply goes on to the next
// entry.
WORD EmptyMeasurementRoutine(short, short, const DWORD*, WORD FAR*) { return 0; }

}  // extern "C"
