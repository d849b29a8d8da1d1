// What the image workspace uses of the overlay, threshold, measurement and
// calibration code: the overlay slot and calibration block kept in every
// image record, and the operations the workspace calls.
#ifndef PEXAL_ANALYSIS_H
#define PEXAL_ANALYSIS_H

#include <windows.h>

#include "overlay.h"
#include "overlay_files.h"
#include "threshold.h"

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

// Calibration.
WORD SaveCalibrationFile(HWND hwnd);
WORD LoadCalibrationFile(LPCSTR lpszPath, HWND hwnd);
WORD CopyCalibration(HWND hwndFrom, HWND hwndTo);
void OpenMorphometricCalibration(void);
void OpenIntensityCalibration(void);

// The click count of the annotation figure in progress.
extern short& AnnotationDrawingCount;

// Annotation.
extern const short AnnotationPenWidths[3];
short SetAnnotationMode(BOOL fOn);
void ResetZoomAndRepaint(HWND hwnd);
short GetAnnotationPenSize(void);
// Cycles the pen size (modulo 3) and returns the new index.
short NextAnnotationPenSize(void);
// Cycles the active image's annotation plane 0 to 3; -1 without an image.
short NextAnnotationOverlay(void);
// Views on the annotation state: the plane annotation draws into (0 to 3),
// the tool and the figure's click count.
extern short& AnnotationOverlay;
extern short& DrawingToolCode;
extern short& FigureClickCount;
// The annotation tools' mouse handlers.
short FreehandToolHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
short HVLineToolHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
short ArrowToolHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
short EllipseToolHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
short RectangleToolHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
short FillToolHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
short TextToolHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
short EraserToolHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
short GridToolHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
#define LineToolHandler HVLineToolHandler
// Ends the figure in progress when it belongs to the window (any window for
// 0), keeping what was drawn and repainting its extent.
void AbandonAnnotationFigure(HWND hwnd);

// Dialogs of the overlay, measurement and plot commands.
BOOL BINMATHDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL BINFILTDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL OVRLAYCONDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL MANMEASSETUPDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL FLOODMEASSETUPDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL AUTOMEASSETUPDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL CLASSIFYDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

}  // extern "C"

// The data plot and its setup dialog.
#include "dataplot.h"

// The measurement set and its output, and the calibration's conversions.
#include "measurement.h"
#include "calibration.h"

#endif  // PEXAL_ANALYSIS_H
