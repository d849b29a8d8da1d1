// The calibration block of an image record: its defaults and its copy
// between two image windows.
#include "calibration.h"

#include "errors.h"
#include "image_record.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {

const char CalibrationIdent[24] = "Pexal Calibration Data\n";

WORD ShowCalibrationInternalError(WORD id) {
  SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(id), HWND(), 0);
  return id;
}

void FormatCalibrationReal(LPSTR lpszOut, LPCSTR lpszFormat, double value) {
  // A value from a file can need hundreds of digits; the field shows what
  // fits.
  std::snprintf(lpszOut, CALIB_NUMBER_CHARS, lpszFormat, value);
}

double ReadCalibrationReal(LPCSTR lpszText, int nMax) {
  char text[CALIB_NUMBER_CHARS];
  const int n = nMax < CALIB_NUMBER_CHARS - 1 ? nMax : CALIB_NUMBER_CHARS - 1;
  std::strncpy(text, lpszText, size_t(n));
  text[n] = '\0';
  // strtod reads "." as the program writes it (the C locale); a text that
  // is no number gives 0.0.
  return std::strtod(text, nullptr);
}

void ResetCalibrationPoints(CalibrationPoint pixel[3][3], CalibrationUserPoint user[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      pixel[i][j] = CalibrationPoint{0, 0};
      user[i][j] = CalibrationUserPoint{0.0, 0.0};
    }
  // Set 2 holds the three reference points the matrix is solved from; these
  // give the identity map.
  static constexpr short kRef[3][2] = {{0, 0}, {100, 0}, {100, 100}};
  for (int i = 0; i < 3; ++i) {
    pixel[i][2] = CalibrationPoint{kRef[i][0], kRef[i][1]};
    user[i][2] = CalibrationUserPoint{double(kRef[i][0]), double(kRef[i][1])};
  }
}

void InitSpatialCalibration(CalibrationData FAR* lpCal) {
  if (!lpCal) return;
  ResetCalibrationPoints(lpCal->pixel, lpCal->user);
  lpCal->spatialFlag = 0;
  lpCal->spatialMethod = CALIB_METHOD_RAW;
  lpCal->lengthUnit[0] = '\0';
  lpCal->areaUnit[0] = '\0';
}

WORD CopyCalibration(HWND hwndFrom, HWND hwndTo) {
  if (!hwndFrom || !hwndTo || !IsImageWindow(hwndFrom) || !IsImageWindow(hwndTo))
    return IDS_BADMEMHANDLE;
  LPIMAGEPRIVDATA from = LockImageRecord(hwndFrom);
  if (!from) return ShowCalibrationInternalError(IDS_NOLOCKIMAGE);
  LPIMAGEPRIVDATA to = LockImageRecord(hwndTo);
  if (!to) {
    UnlockImageRecord(hwndFrom);
    return ShowCalibrationInternalError(IDS_NOLOCKIMAGE);
  }
  if (to != from) to->calibration = from->calibration;
  // A calibration in force must be offered for saving with the image.
  if (to->calibration.spatialFlag || to->calibration.intensityFlag) to->modified = 1;
  UnlockImageRecord(hwndTo);
  UnlockImageRecord(hwndFrom);
  return 0;
}

}  // extern "C"
