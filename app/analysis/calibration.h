// Intensity and spatial calibration: the calibration block's file image,
// the calibration file beside each image, the solve and methods of the
// spatial calibration, the intensity tables, the conversions the measurement
// code and the status bar apply, and the two calibration dialogs.
#ifndef PEXAL_ANALYSIS_CALIBRATION_H
#define PEXAL_ANALYSIS_CALIBRATION_H

#include <windows.h>

#include "analysis.h"
#include "calibration_ids.h"

struct tagImagePrivData;

// The block's size on disk, and the offsets of the fields a reader must
// know about (the unit texts carry a forced terminator in their last byte).
#define CALIBRATION_FILE_BYTES 2461
#define CALIB_OFS_LENGTHUNIT 291
#define CALIB_OFS_AREAUNIT 331
#define CALIB_OFS_INTENSITYUNIT 2421
#define CALIB_UNIT_BYTES 40

// The spatial methods: the ids of their radio buttons.
#define CALIB_METHOD_RAW 159
#define CALIB_METHOD_ONEPOINT 160
#define CALIB_METHOD_TWOPOINT 161
#define CALIB_METHOD_THREEPOINT 162

// The intensity methods: the ids of their radio buttons.
#define CALIB_INTEN_NONE 128
#define CALIB_INTEN_TWOPOINT 129
#define CALIB_INTEN_MULTIPOINT 130

// Names built in a path buffer of this size.
#define CALIB_PATH_CHARS 260

// One row of the multi-point intensity table: the uncalibrated grey level
// and its user value.
typedef struct tagIntensityRow {
  double pixel;
  double user;
} IntensityRow;

// The spatial dialog's working copy of the calibration.
typedef struct tagSpatialWorkingCopy {
  short flag;
  short method;
  double matrix[6];
  CalibrationPoint pixel[3][3];
  CalibrationUserPoint user[3][3];
  double aspectRatio;
  double fallbackAspect;
  char lengthUnit[40];
  char areaUnit[40];
  // Values of the dialog only.
  double oldX, oldY;
  double oldDistance, newDistance;
} SpatialWorkingCopy;

extern "C" {

// The identification text every calibration file begins with.
extern const char CalibrationIdent[24];

// "Internal Error: %s" with the id's text; returns the id.
WORD ShowCalibrationInternalError(WORD id);

// The dialogs' numbers: a real formatted with a C format into a buffer of
// CALIB_NUMBER_CHARS, and a real read from at most nMax characters of a
// text with "." as decimal point (0.0 for a text that is no number).
#define CALIB_NUMBER_CHARS 64
void FormatCalibrationReal(LPSTR lpszOut, LPCSTR lpszFormat, double value);
double ReadCalibrationReal(LPCSTR lpszText, int nMax);

// The block as the file's bytes, and back. Every field is packed
// little-endian at its offset; unpacking takes the bytes as they stand.
void PackCalibration(const CalibrationData FAR* lpCal, BYTE FAR* lpBytes);
void UnpackCalibration(const BYTE FAR* lpBytes, CalibrationData FAR* lpCal);

// The load's checks on the bytes of a calibration file: 0 with the block
// filled (the unit texts terminated), 22503 for fewer than 2461 bytes,
// 22502 for a wrong identification. Nothing is shown.
WORD CheckCalibrationBytes(const BYTE FAR* lpBytes, DWORD dwCount, CalibrationData FAR* lpCal);

// The path with the file name's extension replaced by ext (a "." put in
// front when ext has none), in a CALIB_PATH_CHARS buffer. FALSE, with the
// buffer emptied, when the result would not fit.
BOOL ReplaceExtension(LPCSTR lpszPath, LPCSTR lpszExt, LPSTR lpszOut);

// Creates or truncates the file and writes the bytes: 0, 22501 or 16150,
// each error shown with the file name.
WORD WriteBlockFile(LPCSTR lpszFile, const void FAR* lpBuffer, WORD wCount);
// Reads wCount bytes: 0, 16140 (no file) or 16160; errors shown with the
// file name only when fReport is set.
WORD ReadBlockFile(LPCSTR lpszFile, void FAR* lpBuffer, WORD wCount, BOOL fReport);

// The affine map from the three pixel points of set 2 to their user points,
// without messages: 0, 22655 or 22656. The aspect ratio is written only on
// success.
WORD SolveAffine(const CalibrationPoint pixel[3][3], const CalibrationUserPoint user[3][3],
                 double FAR* lpMatrix, double FAR* lpAspect);
// The solve on the working copy: the working flag is set on success and
// cleared otherwise, the aspect ratio taken; with fShow a failure is shown
// in a warning box.
WORD SolveSpatialCalibration(double FAR* lpMatrix, CalibrationPoint pixel[3][3],
                             CalibrationUserPoint user[3][3], BOOL fShow);
// The same on a working copy, the aspect ratio and flag updated.
WORD SolveWorkingCopy(SpatialWorkingCopy FAR* lpWork, double FAR* lpMatrix, BOOL fShow);
// Applies the working copy's method (the solves show their messages).
// 0 or the id of the error shown.
WORD ApplySpatialMethod(SpatialWorkingCopy FAR* lpWork);
// Resets the pixel and user points of the three sets to the defaults.
void ResetCalibrationPoints(CalibrationPoint pixel[3][3], CalibrationUserPoint user[3][3]);

// The conversions.
WORD PixelToCalibratedPoint(const CalibrationPoint FAR* lpPixel, double FAR* lpUser,
                            short fCalibrated, const double FAR* lpMatrix);
WORD CalibratedPointOfPixel(struct tagImagePrivData FAR* lpImage, short x, short y,
                            double FAR* lpPoint);
WORD CalibratedStepLength(struct tagImagePrivData FAR* lpImage, short h, short v, short d,
                          double FAR* lpLength);
WORD CalibratedSlopeAngle(struct tagImagePrivData FAR* lpImage, short dx, short dy,
                          double FAR* lpAngle);

// The intensity conversion. The core form shows nothing and returns 22642
// for a value outside 0..255; CalibratedIntensity shows that error and
// returns 0 without writing the result.
WORD CalibratedIntensityCore(double value, double FAR* lpResult,
                             const CalibrationData FAR* lpCal);
WORD CalibratedIntensity(double value, double FAR* lpResult, const CalibrationData FAR* lpCal);

// The line through (x0, y0) and (x1, y1) at x; 22643 shown and 0.0 when
// x1 equals x0.
double InterpolateLinear(double x0, double y0, double x1, double y1, double x);
// Fills the entries between and beyond the given ones: 0 or 22642 (shown).
WORD BuildPiecewiseTable(double FAR* lpTable, short* pGiven);
// The straight-line table through two points.
void BuildTwoPointTable(double FAR* lpTable, WORD wPixel1, WORD wPixel2, double user1,
                        double user2);
// The table from rows (in worksheet order): 0, or 22642 (shown) when the
// rows give fewer than two table indices.
WORD BuildMultiPointTable(double FAR* lpTable, const IntensityRow* pRows, int nRows);
// How many distinct table indices the rows give.
int CountIntensityIndices(const IntensityRow* pRows, int nRows);

// The record's calibration as the calibration file holds it.
WORD SaveCalibrationFile(HWND hwnd);
WORD LoadCalibrationFile(LPCSTR lpszPath, HWND hwnd);
WORD CopyCalibration(HWND hwndFrom, HWND hwndTo);

// The calibration dialogs and the box of calibration mode.
BOOL CALIBINTENDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL CALIBMORPHDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL CALMODEDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The spatial dialog's working copy, kept for the whole run.
extern SpatialWorkingCopy SpatialWork;

// Calibration mode: points taken by clicking on the active image. Each
// calibration hands in its mouse handler, its prompt, what the mode box's
// OK and Cancel do, how it ends, and the command that reopens its dialog.
typedef struct tagCalibrationClickClient {
  short(FAR* handler)(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  void (*prompt)(POINT pixel);
  void (*accept)(void);
  void (*drop)(void);
  void (*finish)(void);
  WORD reopenCommand;
} CalibrationClickClient;

// FALSE (reported) when the mode could not start; nothing is then greyed.
BOOL EnterCalibrationClickMode(const CalibrationClickClient* lpClient);
// Puts everything back and posts the client's reopening command.
void EndCalibrationClickMode(void);
// The mode box while calibration mode lasts; 0 otherwise.
HWND CalibrationModeBox(void);

}  // extern "C"

#endif  // PEXAL_ANALYSIS_CALIBRATION_H
