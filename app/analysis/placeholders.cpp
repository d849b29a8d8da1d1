// Entries of the overlay, threshold, measurement and calibration code that
// the workspace calls before that code exists. Each answers neutrally and
// goes when its owner lands.
#include "analysis.h"
#include "errors.h"
#include "image_record.h"
#include "state.h"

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
}

extern "C" short SetAnnotationMode(BOOL fOn) {
  g_annotationMode = fOn ? TRUE : FALSE;
  return 0;
}

extern "C" void ResetZoomAndRepaint(HWND) {}
extern "C" short GetAnnotationPenSize(void) { return 0; }

// --- Dialogs and the data plot (replaced by their owners) ---

extern "C" BOOL MAKEBINARYDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL OVRLAYCONDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL MANMEASSETUPDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL FLOODMEASSETUPDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL AUTOMEASSETUPDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL CLASSIFYDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL PLOTSETUPDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

extern "C" void ShowDataPlot(BOOL) {}
