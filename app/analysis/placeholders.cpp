// Entries of the overlay, threshold, measurement and calibration code that
// the workspace calls before that code exists. Each answers neutrally and
// goes when its owner lands.
#include "analysis.h"
#include "errors.h"
#include "image_record.h"
#include "state.h"
#include "task_modes.h"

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
}

extern "C" short SetAnnotationMode(BOOL fOn) {
  g_annotationMode = fOn ? TRUE : FALSE;
  return 0;
}

extern "C" void ResetZoomAndRepaint(HWND) {}
extern "C" short GetAnnotationPenSize(void) { return 0; }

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
