// What the image workspace uses of the overlay, threshold, measurement and
// calibration code: the overlay slot and calibration block kept in every
// image record, and the operations the workspace calls.
#ifndef PEXAL_ANALYSIS_H
#define PEXAL_ANALYSIS_H

#include <windows.h>

#include "overlay.h"

// The image's intensity and spatial calibration, in the field order of the
// calibration file. Only the file code packs it into the file's bytes; every
// other reader uses the fields.
typedef struct tagCalibrationPoint {
  short x, y;
} CalibrationPoint;

typedef struct tagCalibrationUserPoint {
  double X, Y;
} CalibrationUserPoint;

typedef struct tagCalibrationData {
  char ident[35];
  short spatialFlag;
  short spatialMethod;
  double matrix[6];
  CalibrationPoint pixel[3][3];      // [point][set]
  CalibrationUserPoint user[3][3];   // [point][set]
  double reserved;
  double aspectRatio;
  double fallbackAspect;
  char lengthUnit[40];
  char areaUnit[40];
  short intensityFlag;
  double intensityTable[256];
  char intensityUnit[40];
} CalibrationData;

extern "C" {

// Sets the spatial part of a calibration block to its defaults.
void InitSpatialCalibration(CalibrationData FAR* lpCal);

// The "Manual" measurement set's column assignments as text ("%u," per
// selected entry, "x," per other one), and read back. 0 or an error id.
WORD FormatMeasurementAssignments(LPSTR lpszText);
WORD ParseMeasurementAssignments(LPCSTR lpszText);

// Overlay planes.
void PaintOverlays(HWND hwnd, HDC hdc, const RECT FAR* lprcUpdate);
// Widens the rectangle to multiples of n (a power of two, 2 or more).
void AlignRectToGrid(RECT FAR* lprc, int n);
WORD MergeOverlaysIntoImage(HWND hwnd);
// Slots 0 to 3 that hold a plane; -1 when the record cannot be locked.
short CountOverlayPlanes(HWND hwnd);
void SaveOverlayFiles(HWND hwnd, BOOL f1, BOOL f2, BOOL f3, BOOL f4);
WORD LoadOverlayFiles(LPCSTR lpszPath, HWND hwnd, short FAR* lpValue);
void DeleteOverlayFiles(LPCSTR lpszPath);
BOOL FileExists(LPCSTR lpszPath);

// Calibration.
WORD SaveCalibrationFile(HWND hwnd);
WORD LoadCalibrationFile(LPCSTR lpszPath, HWND hwnd);
WORD CopyCalibration(HWND hwndFrom, HWND hwndTo);
void OpenMorphometricCalibration(void);
void OpenIntensityCalibration(void);

// Measurement.
typedef struct tagMeasurementEntry {
  short inputKind;  // 1 point, 2 two points, 4 three points, 8 open trace, 16 object
  short selected;
  short titleId;
  short column;      // the first worksheet column, 0-based
  short valueCount;  // adjacent columns: 1, 2 or 4
  short type;        // for MeasurementUnitText
} MeasurementEntry;

typedef struct tagMeasurementSet {
  char name[40];
  short entryCount;
  short orientation;
  short currentRow;
  short highestInputKind;
  MeasurementEntry entries[1];  // entryCount of them
} MeasurementSet;

// The static set "Manual": 24 entries, only X,Y selected at start.
#define MANUAL_SET_ENTRIES 24
extern MeasurementSet FAR* const ManualMeasurementSet;
// 0 manual measurement, 2 object marking, 3 automatic measurement.
extern short MeasurementSubMode;
// Installs the mouse handler of the task mode for the set; null does nothing.
void InstallMeasurementHandler(MeasurementSet FAR* lpSet);

// The value through the block's intensity calibration: 1 when the block
// has none (out = value), else 0.
short CalibratedIntensity(double value, double FAR* lpOut, const CalibrationData FAR* lpCal);
// The pixel (x, y) in calibrated units when fCalibrated is set; 0.
short PixelToCalibratedPoint(const short FAR* lpPixel, double FAR* lpOut, short fCalibrated,
                             const double FAR* lpMatrix);

// No set is current until the measurement code exists.
extern MeasurementSet FAR* CurrentMeasurementSet;
extern short MeasurementPointCount;
extern short AnnotationDrawingCount;

void MeasurementUnitText(HWND hwnd, short nType, LPSTR lpszText);

// Annotation.
extern const short AnnotationPenWidths[3];
short SetAnnotationMode(BOOL fOn);
void ResetZoomAndRepaint(HWND hwnd);
short GetAnnotationPenSize(void);

// Dialogs of the overlay, measurement and plot commands.
BOOL MAKEBINARYDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL BINMATHDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL BINFILTDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL OVRLAYCONDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL MANMEASSETUPDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL FLOODMEASSETUPDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL AUTOMEASSETUPDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL CLASSIFYDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL PLOTSETUPDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The data plot: 1 opens it, 0 closes it.
void ShowDataPlot(BOOL fShow);

}  // extern "C"

#endif  // PEXAL_ANALYSIS_H
