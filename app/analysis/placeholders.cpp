// Entries of the overlay, threshold, measurement and calibration code that
// the workspace calls before that code exists. Each answers neutrally and
// goes when its owner lands.
#include "analysis.h"
#include "errors.h"
#include "image_record.h"
#include "image_windows.h"
#include "state.h"
#include "task_modes.h"
#include "tools.h"

// --- Calibration block (replaced by the calibration code) ---

// A new record is zero-filled, which is all the workspace relies on until
// the calibration code sets the real spatial defaults.
extern "C" void InitSpatialCalibration(CalibrationData FAR*) {}

// --- Measurement sets (replaced by the measurement code) ---

// No measurement set exists yet: nothing to write, nothing to read.
extern "C" WORD FormatMeasurementAssignments(LPSTR lpszText) {
  if (lpszText) lpszText[0] = '\0';
  return 0;
}

extern "C" WORD ParseMeasurementAssignments(LPCSTR) { return 0; }

// --- Overlay planes and files (replaced by the overlay code) ---
// No plane exists yet, so there is nothing to paint, merge, save or load.

extern "C" void PaintOverlays(HWND, HDC, const RECT FAR*) {}

extern "C" void AlignRectToGrid(RECT FAR* lprc, int n) {
  if (!lprc || n < 2) return;
  lprc->left &= -n;
  lprc->top &= -n;
  lprc->right = (lprc->right + n - 1) & -n;
  lprc->bottom = (lprc->bottom + n - 1) & -n;
}

extern "C" WORD MergeOverlaysIntoImage(HWND) { return 0; }

extern "C" void ClearOverlayPlane(short n) {
  if (n < 0 || n > 3) return;
  HWND w = ActiveImageWindow;
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  if (!p) return;
  OverlaySlot& slot = p->Ovl[n];
  if (slot.plane) GlobalFree(slot.plane);
  if (slot.OvlDD) GlobalFree(slot.OvlDD);
  const COLORREF color = slot.color;
  slot = OverlaySlot{};
  slot.color = color;
  slot.xMin = slot.xMax = slot.yMin = slot.yMax = -1;
  UnlockImageRecord(w);
  InvalidateRect(w, nullptr, TRUE);
}

extern "C" WORD ClearOverlays(HWND, short, BOOL) { return 0; }

extern "C" short CountOverlayPlanes(HWND hwnd) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) return -1;
  short n = 0;
  for (int i = 0; i < 4; ++i) n += p->Ovl[i].plane ? 1 : 0;
  UnlockImageRecord(hwnd);
  return n;
}

extern "C" void SaveOverlayFiles(HWND, BOOL, BOOL, BOOL, BOOL) {}
extern "C" WORD LoadOverlayFiles(LPCSTR, HWND, short FAR*) { return 0; }
extern "C" void DeleteOverlayFiles(LPCSTR) {}

extern "C" BOOL FileExists(LPCSTR lpszPath) {
  OFSTRUCT of{};
  return lpszPath && OpenFile(lpszPath, &of, OF_READ | OF_EXIST) != HFILE_ERROR;
}

// --- Calibration (replaced by the calibration code) ---

extern "C" WORD SaveCalibrationFile(HWND) { return 0; }
extern "C" WORD LoadCalibrationFile(LPCSTR, HWND) { return 16140; }

extern "C" WORD CopyCalibration(HWND hwndFrom, HWND hwndTo) {
  if (!IsImageWindow(hwndFrom) || !IsImageWindow(hwndTo)) return IDS_BADMEMHANDLE;
  LPIMAGEPRIVDATA from = LockImageRecord(hwndFrom);
  if (!from) return IDS_NOLOCKIMAGE;
  LPIMAGEPRIVDATA to = LockImageRecord(hwndTo);
  if (!to) {
    UnlockImageRecord(hwndFrom);
    return IDS_NOLOCKIMAGE;
  }
  to->calibration = from->calibration;
  if (to->calibration.spatialFlag || to->calibration.intensityFlag) to->modified = 1;
  UnlockImageRecord(hwndTo);
  UnlockImageRecord(hwndFrom);
  return 0;
}

namespace {
void NotYet() {
  char text[256] = "";
  LoadString(hInst, IDS_NOTIMPLEMENTED, text, sizeof text);
  MessageBox(GetLastActivePopup(hWndFrame), text, szCaption, MB_ICONINFORMATION);
}
}  // namespace

extern "C" void OpenMorphometricCalibration(void) { NotYet(); }
extern "C" void OpenIntensityCalibration(void) { NotYet(); }

// --- Measurement sets and handlers (replaced by the measurement code) ---

extern "C" {
MeasurementSet FAR* CurrentMeasurementSet;
short MeasurementPointCount;
short AnnotationDrawingCount;
}

extern "C" void MeasurementUnitText(HWND, short, LPSTR lpszText) {
  if (lpszText) lpszText[0] = '\0';
}

// --- Annotation (replaced by the annotation code) ---

extern "C" const short AnnotationPenWidths[3] = {1, 5, 9};

namespace {
BOOL g_annotationMode = FALSE;
short g_penSize;
}

extern "C" {
short AnnotationOverlay;
short DrawingToolCode;
short FigureClickCount;
}

// Entering shows the annotation tools with freehand drawing; leaving hides
// them.
extern "C" short SetAnnotationMode(BOOL fOn) {
  fOn = fOn ? TRUE : FALSE;
  if (fOn == g_annotationMode) return 0;
  g_annotationMode = fOn;
  if (fOn) {
    ShowAnnotationToolbox(TRUE);
    SetMouseHandler(&FreehandToolHandler);
  } else {
    ShowAnnotationToolbox(FALSE);
  }
  return 0;
}

extern "C" void ResetZoomAndRepaint(HWND hwnd) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOLOCKIMAGE), HWND(), 0);
    return;
  }
  p->zoom = 1.0;
  UnlockImageRecord(hwnd);
  SizeImageWindowToZoom(hwnd, TRUE);
  UpdateImageWindowTitle(hwnd);
  SetScrollPos(hwnd, SB_HORZ, 0, FALSE);
  SetScrollPos(hwnd, SB_VERT, 0, FALSE);
  UpdateScrollRanges(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
}

extern "C" short GetAnnotationPenSize(void) { return g_penSize; }

extern "C" short NextAnnotationPenSize(void) {
  g_penSize = short((g_penSize + 1) % 3);
  return g_penSize;
}

extern "C" short NextAnnotationOverlay(void) {
  LPIMAGEPRIVDATA p = LockImageRecord(ActiveImageWindow);
  if (!p) return -1;
  UnlockImageRecord(ActiveImageWindow);
  AnnotationOverlay = short((AnnotationOverlay + 1) % 4);
  return AnnotationOverlay;
}

// The drawing comes with the annotation code; until then the tools only
// let the mouse through.
extern "C" short FreehandToolHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
extern "C" short LineToolHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
extern "C" short ArrowToolHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
extern "C" short EllipseToolHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
extern "C" short RectangleToolHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
extern "C" short FillToolHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
extern "C" short TextToolHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
extern "C" short EraserToolHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
extern "C" short GridToolHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }

// --- Dialogs and the data plot (replaced by their owners) ---

extern "C" BOOL MAKEBINARYDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL BINMATHDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL BINFILTDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL OVRLAYCONDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL MANMEASSETUPDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL FLOODMEASSETUPDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL AUTOMEASSETUPDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL CLASSIFYDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL PLOTSETUPDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

extern "C" void ShowDataPlot(BOOL) {}

// --- Measurement set "Manual", sub-mode and calibration conversions
// (replaced by the calibration and measurement code) ---

namespace {

// MeasurementSet with room for the 24 entries of "Manual".
struct ManualSetStorage {
  char name[40];
  short entryCount;
  short orientation;
  short currentRow;
  short highestInputKind;
  MeasurementEntry entries[MANUAL_SET_ENTRIES];
};

// Tally, X,Y, Slope, Angle, Dist, Inten, Line Inten, then the object
// measures; only X,Y is collected at start.
ManualSetStorage g_manualSet = {
    "Manual", MANUAL_SET_ENTRIES, 0, 0, 0,
    {{1, 0, 0, 0, 1, 0},  {1, 1, 0, 1, 2, 0},  {2, 0, 0, 3, 1, 0},  {4, 0, 0, 4, 1, 0},
     {2, 0, 0, 5, 1, 0},  {1, 0, 0, 6, 1, 0},  {2, 0, 0, 7, 1, 0},  {16, 0, 0, 8, 1, 0},
     {16, 0, 0, 9, 1, 0}, {16, 0, 0, 10, 1, 0}, {16, 0, 0, 11, 1, 0}, {16, 0, 0, 12, 1, 0},
     {16, 0, 0, 13, 1, 0}, {16, 0, 0, 14, 1, 0}, {16, 0, 0, 15, 2, 0}, {16, 0, 0, 17, 2, 0},
     {16, 0, 0, 19, 1, 0}, {16, 0, 0, 20, 1, 0}, {16, 0, 0, 21, 4, 0}, {16, 0, 0, 25, 1, 0},
     {16, 0, 0, 26, 1, 0}, {16, 0, 0, 27, 4, 0}, {16, 0, 0, 31, 1, 0}, {16, 0, 0, 32, 1, 0}}};

}  // namespace

extern "C" {
MeasurementSet FAR* const ManualMeasurementSet = reinterpret_cast<MeasurementSet*>(&g_manualSet);
short MeasurementSubMode;
}

// The handlers come with the measurement code; only the sub-mode follows
// the task mode here.
extern "C" void InstallMeasurementHandler(MeasurementSet FAR* lpSet) {
  if (!lpSet) return;
  switch (GetTaskMode()) {
    case 1: MeasurementSubMode = 2; break;
    case 3: MeasurementSubMode = 3; break;
  }
}

extern "C" short CalibratedIntensity(double value, double FAR* lpOut,
                                     const CalibrationData FAR* lpCal) {
  if (!lpCal->intensityFlag) {
    *lpOut = value;
    return 1;
  }
  if (value >= 0.0 && value <= 255.0) {
    *lpOut = lpCal->intensityTable[int(value + 0.5)];
  } else {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_UNEXPECTED), HWND(), 0);
  }
  return 0;
}

extern "C" short PixelToCalibratedPoint(const short FAR* lpPixel, double FAR* lpOut,
                                        short fCalibrated, const double FAR* m) {
  const double x = lpPixel[0], y = lpPixel[1];
  if (fCalibrated) {
    lpOut[0] = m[0] * x + m[1] * y + m[2];
    lpOut[1] = m[3] * x + m[4] * y + m[5];
  } else {
    lpOut[0] = x;
    lpOut[1] = y;
  }
  return 0;
}
