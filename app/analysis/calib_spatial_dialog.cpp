// The "Spatial Calibration" dialog: raw pixels, a translation or a rescaling
// of the calibration in force, or a calibration from three reference points,
// with points taken by clicking on the image.
#include "calibration.h"

#include "commands.h"
#include "errors.h"
#include "image_record.h"
#include "image_windows.h"
#include "state.h"
#include "status.h"
#include "utilities.h"
#include "worksheet_glue.h"

#include <qz_box.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kRealChars = 18;  // what a real field holds at most
constexpr int kUnitChars = 18;
constexpr WORD kHelpTopic = 58376;
constexpr WORD kReopenCommand = 6020;

// Reference point i's controls: pixel x and y, user X and Y.
int PixelXId(int i) { return IDC_MORPH_REFFIRST + 4 * i; }
// The ids interleave pixel and user fields in steps of four, so point 1 has pixel x at
// IDC_MORPH_REFFIRST + 4, user X at + 5, pixel y at + 6 and user Y at + 7.
int UserXId(int i) { return IDC_MORPH_REFFIRST + 4 * i + 1; }
int PixelYId(int i) { return IDC_MORPH_REFFIRST + 4 * i + 2; }
int UserYId(int i) { return IDC_MORPH_REFFIRST + 4 * i + 3; }

// The parts of the dialog's state that are not the working copy.
struct SpatialState {
  // LoadWorkingCopy takes these copies from the image and RestoreCancelCopies puts them back.
  // Reopening after clicks does not retake them, so Cancel still returns to the image's values.
  CalibrationPoint cancelPixel[3][3];
  CalibrationUserPoint cancelUser[3][3];
  double cancelAspect, cancelFallback;
  char cancelLength[40], cancelArea[40];
  // Follows the selected method; 0 for raw pixels. One less than this is the method's set index in
  // the working copy's point arrays.
  short pointsToClick = 0;
  CalibrationPoint clicked[3] = {};
  // How many entries of clicked are filled, at most 3.
  short clickCount = 0;
  // Set when a round of clicks ends, so that the next opening keeps the working copy instead of
  // reloading it from the image.
  BOOL reopening = FALSE;
  BOOL filled = FALSE;
} g;

// Raw pixels and unknown methods both give 0, so a caller that must tell them apart has to test
// for CALIB_METHOD_RAW as well.
short PointsOfMethod(short method) {
  switch (method) {
    case CALIB_METHOD_ONEPOINT:
      return 1;
    case CALIB_METHOD_TWOPOINT:
      return 2;
    case CALIB_METHOD_THREEPOINT:
      return 3;
    default:
      return 0;
  }
}

// The formats used here keep three decimals, and ReadDialog reads the field back, so 1.23456 comes
// back as 1.235.
void SetReal(HWND hDlg, int id, const char* format, double v) {
  char text[CALIB_NUMBER_CHARS];
  FormatCalibrationReal(text, format, v);
  SetDlgItemText(hDlg, id, text);
}

double ReadReal(HWND hDlg, int id) {
  char text[CALIB_NUMBER_CHARS] = "";
  GetDlgItemText(hDlg, id, text, sizeof text);
  return ReadCalibrationReal(text, kRealChars);
}

// A signed 16-bit integer as typed; a value outside -32768..32767 is none.
bool ReadPixel(HWND hDlg, int id, short* out) {
  char text[64] = "";
  GetDlgItemText(hDlg, id, text, sizeof text);
  const char* p = text;
  while (*p == ' ') ++p;
  const bool negative = *p == '-';
  // One sign may stand directly before the digits. An empty field, a lone sign or "- 5" fails the
  // digit test that follows.
  if (*p == '-' || *p == '+') ++p;
  if (*p < '0' || *p > '9') return false;
  long v = 0;
  // Checking the limit at each digit keeps v from overflowing on long input. 32768 gets through
  // here because "-32768" is valid; without the minus sign the range test below rejects it.
  for (; *p >= '0' && *p <= '9'; ++p)
    if ((v = v * 10 + (*p - '0')) > 32768) return false;
  while (*p == ' ') ++p;
  if (*p) return false;
  if (negative) v = -v;
  if (v < -32768 || v > 32767) return false;
  *out = short(v);
  return true;
}

// Nothing is validated here: a pixel field that does not parse becomes 0. Point arrays are indexed
// by point, then by set: set 0 serves the one-point method, set 1 the two-point and set 2 the
// three reference points.
void ReadDialog(HWND hDlg) {
  SpatialWorkingCopy& w = SpatialWork;
  w.oldX = ReadReal(hDlg, IDC_MORPH_OLDX);
  w.oldY = ReadReal(hDlg, IDC_MORPH_OLDY);
  w.user[0][0].X = ReadReal(hDlg, IDC_MORPH_NEWX);
  w.user[0][0].Y = ReadReal(hDlg, IDC_MORPH_NEWY);
  w.oldDistance = ReadReal(hDlg, IDC_MORPH_OLDDISTANCE);
  w.newDistance = ReadReal(hDlg, IDC_MORPH_NEWDISTANCE);
  for (int i = 0; i < 3; ++i) {
    short v;
    w.pixel[i][2].x = ReadPixel(hDlg, PixelXId(i), &v) ? v : 0;
    w.pixel[i][2].y = ReadPixel(hDlg, PixelYId(i), &v) ? v : 0;
    w.user[i][2].X = ReadReal(hDlg, UserXId(i));
    w.user[i][2].Y = ReadReal(hDlg, UserYId(i));
  }
  // The count includes the terminator, so at most 18 characters are taken although the buffers
  // hold 40 bytes.
  GetDlgItemText(hDlg, IDC_MORPH_LENGTHUNIT, w.lengthUnit, kUnitChars + 1);
  GetDlgItemText(hDlg, IDC_MORPH_AREAUNIT, w.areaUnit, kUnitChars + 1);
}

// Checks the six user fields first, then the six pixel fields, and stops at the first failure.
// With idPixel 0 a bad pixel field fails without a message, which the preview needs while the user
// is still typing.
bool ReferenceFieldsPass(HWND hDlg, UINT idUser, UINT idPixel) {
  for (int i = 0; i < 3; ++i)
    for (int id : {UserXId(i), UserYId(i)})
      if (!CheckDlgNumber(hDlg, id, idUser)) return false;
  for (int i = 0; i < 3; ++i)
    for (int id : {PixelXId(i), PixelYId(i)}) {
      short v;
      if (!ReadPixel(hDlg, id, &v)) {
        if (idPixel) {
          WarningBox(idPixel, nullptr);
          SetFocus(GetDlgItem(hDlg, id));
        }
        return false;
      }
    }
  return true;
}

// Shows the aspect ratio the three reference points would give. The other methods do not derive
// one, so they get the "not applicable" text.
void RefreshPreview(HWND hDlg) {
  SpatialWorkingCopy& w = SpatialWork;
  if (w.method != CALIB_METHOD_THREEPOINT) {
    SetDlgItemText(hDlg, IDC_MORPH_ASPECT, LoadStringRotating(IDS_CALNOTAPPLICABLE));
    return;
  }
  if (!ReferenceFieldsPass(hDlg, 0, 0)) {
    SetDlgItemText(hDlg, IDC_MORPH_ASPECT, LoadStringRotating(IDS_CALUNKNOWNRATIO));
    return;
  }
  ReadDialog(hDlg);
  // The solve sets or clears the working flag. It is put back afterwards, and the matrix goes to
  // scratch, because the click handler converts points with the flag and matrix in force.
  const short flag = w.flag;
  double scratch[6];
  if (SolveSpatialCalibration(scratch, w.pixel, w.user, FALSE) == 0)
    SetReal(hDlg, IDC_MORPH_ASPECT, "%-9.3lf", w.aspectRatio);
  else
    SetDlgItemText(hDlg, IDC_MORPH_ASPECT, LoadStringRotating(IDS_CALUNKNOWNRATIO));
  w.flag = flag;
}

void SelectMethod(HWND hDlg, short method) {
  SpatialWork.method = method;
  g.pointsToClick = PointsOfMethod(method);
  // The method values are themselves the radio button ids, 159 to 162, so the range must stay
  // consecutive for the other buttons to be cleared.
  CheckRadioButton(hDlg, CALIB_METHOD_RAW, CALIB_METHOD_THREEPOINT, method);
  EnableWindow(GetDlgItem(hDlg, IDC_MORPH_IMAGE), method != CALIB_METHOD_RAW);
}

void FillDialog(HWND hDlg) {
  SpatialWorkingCopy& w = SpatialWork;
  // A zero ratio counts as not set. The fallback takes its place, and 1.06 if that is zero too, so
  // the field then shows 1.060.
  if (w.aspectRatio == 0.0) {
    if (w.fallbackAspect == 0.0) w.fallbackAspect = 1.06;
    w.aspectRatio = w.fallbackAspect;
  }
  SetReal(hDlg, IDC_MORPH_ASPECT, "%-9.3lf", w.aspectRatio);
  SelectMethod(hDlg, w.method);
  SetReal(hDlg, IDC_MORPH_OLDX, "%9.3lf", w.oldX);
  SetReal(hDlg, IDC_MORPH_OLDY, "%9.3lf", w.oldY);
  SetReal(hDlg, IDC_MORPH_NEWX, "%9.3lf", w.user[0][0].X);
  SetReal(hDlg, IDC_MORPH_NEWY, "%9.3lf", w.user[0][0].Y);
  SetReal(hDlg, IDC_MORPH_OLDDISTANCE, "%8.3lf", w.oldDistance);
  SetReal(hDlg, IDC_MORPH_NEWDISTANCE, "%8.3lf", w.newDistance);
  for (int i = 0; i < 3; ++i) {
    // The TRUE makes the value print as signed, so -5 shows as "-5" after its trip through UINT.
    SetDlgItemInt(hDlg, PixelXId(i), UINT(int(w.pixel[i][2].x)), TRUE);
    SetDlgItemInt(hDlg, PixelYId(i), UINT(int(w.pixel[i][2].y)), TRUE);
    SetReal(hDlg, UserXId(i), "%8.3lf", w.user[i][2].X);
    SetReal(hDlg, UserYId(i), "%8.3lf", w.user[i][2].Y);
  }
  SetDlgItemText(hDlg, IDC_MORPH_AREAUNIT, w.areaUnit);
  SetDlgItemText(hDlg, IDC_MORPH_LENGTHUNIT, w.lengthUnit);
}

// Tests the selected method's own fields, then the reference points, and ends with a solve that
// reports its failure. The solve writes to a scratch matrix, leaving the working matrix as it was.
bool Validate(HWND hDlg) {
  const short method = SpatialWork.method;
  if (method == CALIB_METHOD_ONEPOINT)
    for (int id : {IDC_MORPH_NEWX, IDC_MORPH_NEWY, IDC_MORPH_OLDX, IDC_MORPH_OLDY})
      if (!CheckDlgNumber(hDlg, id, IDS_CALBADUSERPOINT)) return false;
  if (method == CALIB_METHOD_TWOPOINT)
    for (int id : {IDC_MORPH_NEWDISTANCE, IDC_MORPH_OLDDISTANCE})
      if (!CheckDlgNumber(hDlg, id, IDS_CALBADDISTANCE)) return false;
  if (!ReferenceFieldsPass(hDlg, IDS_CALBADUSERPOINT, IDS_CALBADHARDWARE)) return false;
  double scratch[6];
  return SolveSpatialCalibration(scratch, SpatialWork.pixel, SpatialWork.user, TRUE) == 0;
}

// Copies the working copy into the active image's record while that is locked. The old and new
// positions and distances of the dialog have no place in the record, except the new position,
// which is user[0][0].
void StoreIntoImage() {
  HWND image = ActiveImageWindow;
  LPIMAGEPRIVDATA p = LockImageRecord(image);
  if (!p) {
    ShowCalibrationInternalError(IDS_NOLOCKIMAGE);
    return;
  }
  const SpatialWorkingCopy& w = SpatialWork;
  CalibrationData& c = p->calibration;
  c.spatialFlag = w.flag;
  c.spatialMethod = w.method;
  std::memcpy(c.matrix, w.matrix, sizeof c.matrix);
  std::memcpy(c.pixel, w.pixel, sizeof c.pixel);
  std::memcpy(c.user, w.user, sizeof c.user);
  c.reserved = 0.0;
  c.aspectRatio = w.aspectRatio;
  c.fallbackAspect = w.fallbackAspect;
  // lstrcpyn counts the terminator in its limit, so the stored unit always ends within its 40
  // bytes.
  lstrcpyn(c.lengthUnit, w.lengthUnit, CALIB_UNIT_BYTES);
  lstrcpyn(c.areaUnit, w.areaUnit, CALIB_UNIT_BYTES);
  p->modified = 1;
  UnlockImageRecord(image);
}

// Flag, method and matrix are not restored here; LoadWorkingCopy reads them from the image again
// at the next opening.
void RestoreCancelCopies() {
  SpatialWorkingCopy& w = SpatialWork;
  std::memcpy(w.pixel, g.cancelPixel, sizeof w.pixel);
  std::memcpy(w.user, g.cancelUser, sizeof w.user);
  w.aspectRatio = g.cancelAspect;
  w.fallbackAspect = g.cancelFallback;
  lstrcpyn(w.lengthUnit, g.cancelLength, sizeof w.lengthUnit);
  lstrcpyn(w.areaUnit, g.cancelArea, sizeof w.areaUnit);
}

// Which method an edited field belongs to; 0 for the unit fields.
short MethodOfField(int id) {
  if (id == IDC_MORPH_OLDDISTANCE || id == IDC_MORPH_NEWDISTANCE) return CALIB_METHOD_TWOPOINT;
  if (id >= IDC_MORPH_REFFIRST && id <= IDC_MORPH_REFLAST) return CALIB_METHOD_THREEPOINT;
  // The range tests depend on the numbering of the controls: a new control with an id inside a
  // range would select that range's method when edited.
  if (id >= IDC_MORPH_OLDX && id <= IDC_MORPH_NEWY) return CALIB_METHOD_ONEPOINT;
  return 0;
}

BOOL OnCommand(HWND hDlg, WPARAM id, LPARAM lParam) {
  if (HIWORD(lParam) == EN_CHANGE) {
    // Filling the fields raises EN_CHANGE too. Without this guard the reference fields, filled
    // after the one-point and two-point ones, would switch the dialog to the three-point method.
    if (!g.filled) return TRUE;
    RefreshPreview(hDlg);
    // Typing into a field selects the method it belongs to; the unit fields leave the choice
    // alone.
    if (const short method = MethodOfField(int(id))) SelectMethod(hDlg, method);
    return TRUE;
  }
  switch (id) {
    case CALIB_METHOD_RAW:
      SelectMethod(hDlg, CALIB_METHOD_RAW);
      SpatialWork.flag = 0;
      RefreshPreview(hDlg);
      return TRUE;
    case CALIB_METHOD_ONEPOINT:
    case CALIB_METHOD_TWOPOINT:
    case CALIB_METHOD_THREEPOINT:
      SelectMethod(hDlg, short(id));
      RefreshPreview(hDlg);
      return TRUE;
    case IDC_CAL_HELP:
      SendMessage(hWndFrame, FRAME_HELP_MESSAGE, 0, kHelpTopic);
      return TRUE;
    case IDC_MORPH_IMAGE:
      // The fields vanish with the dialog, so they are saved in the working copy, from which
      // FillDialog rebuilds them on reopening. Unfinished input is accepted at this point.
      ReadDialog(hDlg);
      EndDialog(hDlg, IDC_MORPH_IMAGE);
      return TRUE;
    case IDOK:
      // A failed check leaves the dialog open. After it the order matters: the method works on the
      // values just read, and the image receives its result.
      if (!Validate(hDlg)) return TRUE;
      ReadDialog(hDlg);
      ApplySpatialMethod(&SpatialWork);
      StoreIntoImage();
      EndDialog(hDlg, IDOK);
      SetMeasurementColumnTitles(ActiveImageWindow);
      return TRUE;
    case IDCANCEL:
      RestoreCancelCopies();
      EndDialog(hDlg, IDCANCEL);
      return TRUE;
  }
  return FALSE;
}

// --- Calibration mode ---

void ShowClickPrompt(POINT pixel) {
  const SpatialWorkingCopy& w = SpatialWork;
  // The prompt names the point to be clicked next, counted from 1: after one click it asks for
  // point 2.
  const int n = g.clickCount + 1;
  char text[256] = "";
  switch (w.method) {
    case CALIB_METHOD_ONEPOINT:
      // The resource texts serve as formats, so their placeholders must match these arguments in
      // type and order: here an int, two doubles and two ints.
      std::snprintf(text, sizeof text, LoadStringRotating(IDS_CALPROMPTONE), n, w.user[0][0].X,
                    w.user[0][0].Y, int(pixel.x), int(pixel.y));
      break;
    case CALIB_METHOD_TWOPOINT:
      std::snprintf(text, sizeof text, LoadStringRotating(IDS_CALPROMPTTWO), n, int(pixel.x),
                    int(pixel.y));
      break;
    case CALIB_METHOD_THREEPOINT: {
      // The typed user coordinates of the next point tell the user where to click. The index stays
      // at 2 once three clicks are in.
      const CalibrationUserPoint& u = w.user[g.clickCount < 3 ? g.clickCount : 2][2];
      std::snprintf(text, sizeof text, LoadStringRotating(IDS_CALPROMPTTHREE), n, u.X, u.Y,
                    int(pixel.x), int(pixel.y));
      break;
    }
  }
  SetStatusText("%s", text);
}

// The clicked pixels become the first pixel points of the method's set.
void TakeClickedPixels() {
  // One, two or three points go to set 0, 1 or 2. Raw pixels give -1 and store nothing.
  const int set = g.pointsToClick - 1;
  if (set < 0) return;
  // Points not yet clicked keep their earlier pixels, so accepting after one click of three
  // replaces point 0 alone.
  for (int i = 0; i < g.clickCount && i < 3; ++i) SpatialWork.pixel[i][set] = g.clicked[i];
}

short FAR SpatialClickHandler(HWND hwnd, UINT uMsg, WPARAM, LPARAM lParam) {
  if (hwnd != ActiveImageWindow) return 0;
  // The casts to short keep the sign of client coordinates: 0xFFFF becomes -1, not 65535.
  const POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
  POINT pixel{0, 0};
  if (uMsg == WM_MOUSEMOVE) {
    ClientToImagePixel(hwnd, pt, &pixel);
    ShowClickPrompt(pixel);
    return 0;
  }
  if (uMsg != WM_LBUTTONDOWN) return 1;
  // A click that does not map to an image pixel is not counted, and the limit of three protects
  // the clicked array.
  if (!ClientToImagePixel(hwnd, pt, &pixel) || g.clickCount >= 3) return 1;
  g.clicked[g.clickCount++] = CalibrationPoint{short(pixel.x), short(pixel.y)};
  if (g.clickCount < g.pointsToClick) {
    ShowClickPrompt(pixel);
    return 1;
  }
  TakeClickedPixels();
  SpatialWorkingCopy& w = SpatialWork;
  double a[2], b[2];
  // The old distance or position is measured in the calibration in force. Clicks that convert to
  // (1, 1) and (4, 5) give hypot(3, 4) = 5. Three points need no such step, since their pixels are
  // already in set 2.
  if (g.pointsToClick == 2) {
    PixelToCalibratedPoint(&g.clicked[0], a, w.flag, w.matrix);
    PixelToCalibratedPoint(&g.clicked[1], b, w.flag, w.matrix);
    w.oldDistance = std::hypot(b[0] - a[0], b[1] - a[1]);
  } else if (g.pointsToClick == 1) {
    PixelToCalibratedPoint(&g.clicked[0], a, w.flag, w.matrix);
    w.oldX = a[0];
    w.oldY = a[1];
  }
  // Comes last because it posts the command that reopens the dialog, which shows the values stored
  // above.
  EndCalibrationClickMode();
  return 1;
}

// Nothing to undo: clicks stay in g.clicked until TakeClickedPixels copies them, and FinishClicks
// resets the count.
void DropClicks() {}

void FinishClicks() {
  g.clickCount = 0;
  g.reopening = TRUE;
}

const CalibrationClickClient kClient = {&SpatialClickHandler, &ShowClickPrompt, &TakeClickedPixels,
                                        &DropClicks, &FinishClicks, kReopenCommand};

// The image's spatial calibration into the working copy, and the copies
// Cancel puts back.
bool LoadWorkingCopy(HWND image) {
  LPIMAGEPRIVDATA p = LockImageRecord(image);
  if (!p) {
    ShowCalibrationInternalError(IDS_NOLOCKIMAGE);
    return false;
  }
  const CalibrationData& c = p->calibration;
  SpatialWorkingCopy& w = SpatialWork;
  w.flag = c.spatialFlag;
  // A method outside the four comes from a damaged file: the dialog shows
  // raw pixels, and the image keeps its block unless OK is pressed.
  w.method = PointsOfMethod(c.spatialMethod) || c.spatialMethod == CALIB_METHOD_RAW
                 ? c.spatialMethod
                 : short(CALIB_METHOD_RAW);
  std::memcpy(w.matrix, c.matrix, sizeof w.matrix);
  std::memcpy(w.pixel, c.pixel, sizeof w.pixel);
  std::memcpy(w.user, c.user, sizeof w.user);
  w.aspectRatio = c.aspectRatio;
  w.fallbackAspect = c.fallbackAspect;
  lstrcpyn(w.lengthUnit, c.lengthUnit, sizeof w.lengthUnit);
  lstrcpyn(w.areaUnit, c.areaUnit, sizeof w.areaUnit);
  UnlockImageRecord(image);
  // Keeps the click count wanted in step with the method just loaded.
  g.pointsToClick = PointsOfMethod(w.method);
  // Taken before FillDialog can replace a zero aspect ratio, so Cancel brings back the image's own
  // values and not the defaults.
  std::memcpy(g.cancelPixel, w.pixel, sizeof g.cancelPixel);
  std::memcpy(g.cancelUser, w.user, sizeof g.cancelUser);
  g.cancelAspect = w.aspectRatio;
  g.cancelFallback = w.fallbackAspect;
  lstrcpyn(g.cancelLength, w.lengthUnit, sizeof g.cancelLength);
  lstrcpyn(g.cancelArea, w.areaUnit, sizeof g.cancelArea);
  return true;
}

}  // namespace

extern "C" {

void OpenMorphometricCalibration(void) {
  HWND image = ActiveImageWindow;
  if (!image || !IsImageWindow(image)) {
    SHOW_ERROR(IDS_NOACTIVEIMAGE, HWND(), 0);
    return;
  }
  // After clicks the working copy holds the typed fields and the new points; loading from the
  // image would lose them. The flag is cleared at once so that the next ordinary opening loads
  // afresh.
  if (!g.reopening && !LoadWorkingCopy(image)) return;
  g.reopening = FALSE;
  // FinishClicks zeroes the count, so clicks left over here belong to a round that did not finish.
  // The user is told and they are discarded.
  if (g.clickCount) {
    SHOW_ERROR(IDS_CALCANCELLED, HWND(), 0);
    g.clickCount = 0;
  }
  const int result = RunModalDialog(hInst, "CALIB_MORPH", hWndMDIClient,
                                    reinterpret_cast<DLGPROC>(CALIBMORPHDLGPROC), 0);
  // The dialog closed through its image button: the clicks start from zero, and the dialog comes
  // back through kReopenCommand when the mode ends.
  if (result == IDC_MORPH_IMAGE) {
    g.clickCount = 0;
    EnterCalibrationClickMode(&kClient);
  }
}

BOOL CALIBMORPHDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG:
      // The state outlives the dialog, so filled may still be TRUE from the last time and must be
      // cleared before the fields are written.
      g.filled = FALSE;
      PlaceDialogBesideImage(hDlg);
      FillDialog(hDlg);
      g.filled = TRUE;
      // Changes were ignored during the fill, so the aspect ratio display is brought up to date
      // explicitly.
      RefreshPreview(hDlg);
      QZInstallHelpHook(hInst, hDlg, IDC_CAL_HELP);
      return TRUE;
    case WM_COMMAND:
      return OnCommand(hDlg, wParam, lParam);
    case WM_DESTROY:
      // Pairs with the hook installed in WM_INITDIALOG, whichever way the dialog was closed.
      QZReleaseHelpHook();
      break;
  }
  return FALSE;
}

}  // extern "C"
