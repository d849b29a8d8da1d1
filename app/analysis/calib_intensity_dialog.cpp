// The "Intensity Calibration" dialog: no calibration, a straight line
// through two points, or a piecewise line through points read from two
// worksheet columns, with uncalibrated intensities taken by clicking.
#include "calibration.h"

#include "commands.h"
#include "errors.h"
#include "image_record.h"
#include "image_windows.h"
#include "state.h"
#include "status.h"
#include "utilities.h"
#include "worksheet_glue.h"

#include <pixor.h>
#include <qz_box.h>
#include <tabrin.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Calibrates the grey levels of the active image through a dialog and a click mode that take
// turns. The shared state g carries method, points and columns between them: the Image button
// stores the fields and closes the dialog, OpenIntensityCalibration then enters click mode, and
// FinishClicks marks the next opening as a return. OK validates the controls first, then copies
// them into g, and from g builds the table in the image's calibration block. Cancel puts back the
// points saved at the first opening, not those of a return.
constexpr int kRealChars = 17;  // what a user-value field holds at most
constexpr int kUnitChars = 17;
constexpr WORD kHelpTopic = 58377;
constexpr WORD kReopenCommand = 6021;
constexpr int kMaxClicks = 256;

// The dialog's state for the whole run, not per image.
struct IntensityState {
  // Holds the control id of the checked radio button, so it passes unchanged between wParam, this
  // field and CheckRadioButton.
  short method = CALIB_INTEN_TWOPOINT;
  WORD pixel1 = 0, pixel2 = 0;
  double user1 = 0.0, user2 = 0.0;
  // The points as they were before the dialog was first opened; a return from click mode leaves
  // them alone.
  WORD cancelPixel1 = 0, cancelPixel2 = 0;
  double cancelUser1 = 0.0, cancelUser2 = 0.0;
  WORD uncalColumn = 1, calColumn = 2;  // 1-based
  short count = 0;
  short values[kMaxClicks] = {};
  BOOL reopening = FALSE;
  // Set by any EN_CHANGE, even if the text ends up as it began.
  BOOL edited = FALSE;
} g;

// A warning of this dialog: captioned "Calibration", owned by the image,
// then the focus on the field to mend.
void Warn(HWND hDlg, int idFocus, LPCSTR text) {
  MessageBox(ActiveImageWindow, text, LoadStringRotating(IDS_CALCAPTION),
             MB_OK | MB_ICONEXCLAMATION);
  if (idFocus) SetFocus(GetDlgItem(hDlg, idFocus));
}

void WarnId(HWND hDlg, int idFocus, WORD id) { Warn(hDlg, idFocus, LoadStringRotating(id)); }

// The arguments must match the placeholders of the string resource. Text beyond 511 characters is
// cut off.
template <class... A>
std::string Format(WORD id, A... args) {
  char text[512];
  std::snprintf(text, sizeof text, LoadStringRotating(id), args...);
  return text;
}

// An unsigned integer as typed, before it is made 16 bits: a value that does
// not fit is kept large so that the range check refuses it.
bool ReadUnsigned(HWND hDlg, int id, long* out) {
  char text[64] = "";
  GetDlgItemText(hDlg, id, text, sizeof text);
  const char* p = text;
  while (*p == ' ') ++p;
  // An empty field or a sign is refused here, so "-5" is no number.
  if (*p < '0' || *p > '9') return false;
  unsigned long long v = 0;
  // Once v has passed LONG_MAX it stops growing, so it cannot wrap round to a small value, while
  // the loop still consumes the digits. Typing 99999999999 therefore yields LONG_MAX.
  for (; *p >= '0' && *p <= '9'; ++p) v = v > LONG_MAX ? v : v * 10 + unsigned(*p - '0');
  while (*p == ' ') ++p;
  // Anything but blanks after the digits refuses the field, as in "12.5" or "12a".
  if (*p) return false;
  *out = v > LONG_MAX ? LONG_MAX : long(v);
  return true;
}

double ReadReal(HWND hDlg, int id) {
  char text[CALIB_NUMBER_CHARS] = "";
  GetDlgItemText(hDlg, id, text, sizeof text);
  return ReadCalibrationReal(text, kRealChars);
}

void SetReal(HWND hDlg, int id, double v) {
  char text[CALIB_NUMBER_CHARS];
  FormatCalibrationReal(text, "%-9.3lf", v);
  SetDlgItemText(hDlg, id, text);
}

HDW WorksheetHandle() {
  return hWndDW && IsWindow(hWndDW) ? HDW(SendMessage(hWndDW, 0x0D00, 120, 0)) : HDW();
}

// Takes a column counted from 0. Without a worksheet the size is 0, which ValidateMultiplePoints
// treats as too few points and OnImage as nothing to ask about.
WORD ColumnSize(WORD column0) {
  const HDW hdw = WorksheetHandle();
  return hdw ? DWGETCOLUMNSIZE(hdw, column0) : 0;
}

void ShowMethod(HWND hDlg) {
  CheckRadioButton(hDlg, CALIB_INTEN_NONE, CALIB_INTEN_MULTIPOINT, g.method);
  // With no calibration there are no points to take from the image.
  EnableWindow(GetDlgItem(hDlg, IDC_INTEN_IMAGE), g.method != CALIB_INTEN_NONE);
}

// The dialog into the state; the unit goes straight into the image's block.
void ReadDialog(HWND hDlg, CalibrationData FAR* lpCal) {
  g.user1 = ReadReal(hDlg, IDC_INTEN_USER1);
  g.user2 = ReadReal(hDlg, IDC_INTEN_USER2);
  // GetDlgItemInt gives 0 for text it cannot read. OnOk has validated the fields of its method by
  // now; OnImage stores the point fields as they stand.
  g.pixel1 = WORD(GetDlgItemInt(hDlg, IDC_INTEN_PIXEL1, nullptr, FALSE));
  g.pixel2 = WORD(GetDlgItemInt(hDlg, IDC_INTEN_PIXEL2, nullptr, FALSE));
  g.calColumn = WORD(GetDlgItemInt(hDlg, IDC_INTEN_CALCOLUMN, nullptr, FALSE));
  g.uncalColumn = WORD(GetDlgItemInt(hDlg, IDC_INTEN_UNCALCOLUMN, nullptr, FALSE));
  // Null when OnImage could not lock the record: the numbers are still kept, the unit is not.
  if (lpCal) {
    char unit[kUnitChars + 1] = "";
    GetDlgItemText(hDlg, IDC_INTEN_UNIT, unit, sizeof unit);
    lstrcpyn(lpCal->intensityUnit, unit, CALIB_UNIT_BYTES);
  }
}

bool ValidateTwoPoints(HWND hDlg) {
  long v1 = 0, v2 = 0;
  // The comma operator shows the warning and then makes false the value returned; the other checks
  // use the same form.
  if (!ReadUnsigned(hDlg, IDC_INTEN_PIXEL1, &v1))
    return WarnId(hDlg, IDC_INTEN_PIXEL1, IDS_CALBADPIXELVALUE), false;
  if (!ReadUnsigned(hDlg, IDC_INTEN_PIXEL2, &v2))
    return WarnId(hDlg, IDC_INTEN_PIXEL2, IDS_CALBADPIXELVALUE), false;
  // Two points at one grey level define no slope. With 40 as 0.0 and 200 as 80.0 the line rises
  // 0.5 a level.
  if (v1 == v2) return WarnId(hDlg, IDC_INTEN_PIXEL1, IDS_CALSAMEPIXELS), false;
  // Equal user values would give a flat line, with the same result for every grey level.
  if (ReadReal(hDlg, IDC_INTEN_USER1) == ReadReal(hDlg, IDC_INTEN_USER2))
    return WarnId(hDlg, IDC_INTEN_USER1, IDS_CALSAMEUSERS), false;
  // The range is checked on the values as typed, before they are made
  // 16 bits, so that 65546 is not taken for 10.
  if (!IsLongInRange(v1, 0, 255, IDS_CALBADPIXELVALUE)) {
    SetFocus(GetDlgItem(hDlg, IDC_INTEN_PIXEL1));
    return false;
  }
  if (!IsLongInRange(v2, 0, 255, IDS_CALBADPIXELVALUE)) {
    SetFocus(GetDlgItem(hDlg, IDC_INTEN_PIXEL2));
    return false;
  }
  return true;
}

// The worksheet's rows from the top, up to the first row whose uncalibrated
// cell holds no number. FALSE (shown) when a calibrated cell holds none.
bool ReadRows(WORD uncal0, WORD cal0, std::vector<IntensityRow>* rows) {
  for (WORD r = 0;; ++r) {
    BOOL isNumber = FALSE;
    const long double pixel = QZRealToLongDouble(GetWorksheetNumber(r, uncal0, &isNumber));
    if (!isNumber) return true;
    const long double user = QZRealToLongDouble(GetWorksheetNumber(r, cal0, &isNumber));
    if (!isNumber) {
      ShowCalibrationInternalError(IDS_CALDATACHANGED);
      return false;
    }
    rows->push_back(IntensityRow{double(pixel), double(user)});
    // r has 16 bits and would go from 65535 back to 0, so a full column would be read over and
    // over without this stop.
    if (r == 0xFFFE) return true;
  }
}

bool ValidateMultiplePoints(HWND hDlg) {
  if (!ValidateColumnField(hDlg, IDC_INTEN_UNCALCOLUMN, IDS_CALBADPIXELCOLUMN)) return false;
  if (!ValidateColumnField(hDlg, IDC_INTEN_CALCOLUMN, IDS_CALBADUSERCOLUMN)) return false;
  const WORD uncal = WORD(GetDlgItemInt(hDlg, IDC_INTEN_UNCALCOLUMN, nullptr, FALSE));
  const WORD cal = WORD(GetDlgItemInt(hDlg, IDC_INTEN_CALCOLUMN, nullptr, FALSE));
  if (uncal == cal) return WarnId(hDlg, IDC_INTEN_CALCOLUMN, IDS_CALSAMECOLUMN), false;
  // Columns are typed from 1 but addressed from 0. The sizes must agree because each row is one
  // pair: five levels beside four user values leave one without a partner.
  const WORD size = ColumnSize(WORD(uncal - 1));
  if (size != ColumnSize(WORD(cal - 1)))
    return WarnId(hDlg, IDC_INTEN_CALCOLUMN, IDS_CALCOLUMNSIZES), false;
  // One row is a point, not a line. A missing worksheet also ends here, with size 0.
  if (size <= 1)
    return Warn(hDlg, IDC_INTEN_CALCOLUMN, Format(IDS_CALFEWPOINTS, int(uncal), int(cal)).c_str()),
           false;
  std::vector<IntensityRow> rows;
  for (WORD r = 0; r < size; ++r) {
    BOOL isNumber = FALSE;
    const double pixel = double(QZRealToLongDouble(GetWorksheetNumber(r, WORD(uncal - 1), &isNumber)));
    // Written as a negated range so that a NaN, which fails both comparisons, is refused as well.
    // Unlike in ReadRows, a cell without a number is an error here, not the end of the data.
    if (!isNumber || !(pixel >= 0.0 && pixel <= 255.0))
      return Warn(hDlg, IDC_INTEN_UNCALCOLUMN,
                  Format(IDS_CALBADPIXELCELL, int(r) + 1, int(uncal)).c_str()),
             false;
    const double user = double(QZRealToLongDouble(GetWorksheetNumber(r, WORD(cal - 1), &isNumber)));
    if (!isNumber)
      return Warn(hDlg, IDC_INTEN_CALCOLUMN, Format(IDS_CALBADUSERCELL, int(r) + 1, int(cal)).c_str()),
             false;
    rows.push_back(IntensityRow{pixel, user});
  }
  // A piecewise line needs two table indices: rows of one grey level, or
  // levels that truncate to one index (10.2 and 10.7), give none.
  if (CountIntensityIndices(rows.data(), int(rows.size())) < 2)
    return Warn(hDlg, IDC_INTEN_UNCALCOLUMN, Format(IDS_CALSAMEINTENSITIES, int(uncal)).c_str()),
           false;
  return true;
}

bool Validate(HWND hDlg) {
  // The method is already in g, stored when its radio button was clicked; the fields are still
  // read from the controls.
  switch (g.method) {
    case CALIB_INTEN_TWOPOINT:
      return ValidateTwoPoints(hDlg);
    case CALIB_INTEN_MULTIPOINT:
      return ValidateMultiplePoints(hDlg);
    default:
      return true;
  }
}

// The calibration the method asks for, into the image's block.
void ApplyMethod(CalibrationData FAR* c) {
  // Works from g alone, so ReadDialog must have run before it.
  switch (g.method) {
    case CALIB_INTEN_NONE:
      c->intensityFlag = 0;
      break;
    case CALIB_INTEN_TWOPOINT:
      BuildTwoPointTable(c->intensityTable, g.pixel1, g.pixel2, g.user1, g.user2);
      c->intensityFlag = 1;
      break;
    case CALIB_INTEN_MULTIPOINT: {
      std::vector<IntensityRow> rows;
      // The flag is raised only when the rows were read and the table was built; after a failure
      // it keeps its former value.
      if (!ReadRows(WORD(g.uncalColumn - 1), WORD(g.calColumn - 1), &rows)) break;
      if (BuildMultiPointTable(c->intensityTable, rows.data(), int(rows.size())) == 0)
        c->intensityFlag = 1;
      break;
    }
    default:
      ShowCalibrationInternalError(IDS_UNEXPECTED);
  }
}

bool SameIntensityCalibration(const CalibrationData& a, const CalibrationData& b) {
  // The unit is compared only up to its terminator, so leftover bytes behind it do not count as a
  // change.
  return a.intensityFlag == b.intensityFlag &&
         std::memcmp(a.intensityTable, b.intensityTable, sizeof a.intensityTable) == 0 &&
         std::strncmp(a.intensityUnit, b.intensityUnit, CALIB_UNIT_BYTES) == 0;
}

void OnOk(HWND hDlg) {
  // Comes before the record is locked, so a refused entry leaves both the image and g untouched
  // and the dialog open.
  if (!Validate(hDlg)) return;
  HWND image = ActiveImageWindow;
  LPIMAGEPRIVDATA p = LockImageRecord(image);
  if (!p) {
    ShowCalibrationInternalError(IDS_NOLOCKIMAGE);
    EndDialog(hDlg, IDCANCEL);
    return;
  }
  // Copied before ReadDialog, which writes the unit straight into the block; a later copy would
  // hide a changed unit.
  const CalibrationData before = p->calibration;
  ReadDialog(hDlg, &p->calibration);
  ApplyMethod(&p->calibration);
  // A change made only by switching the method must be offered for saving
  // too, or it is lost when the image closes.
  const bool changed = g.edited || !SameIntensityCalibration(before, p->calibration);
  if (changed) p->modified = 1;
  UnlockImageRecord(image);
  if (changed) SetMeasurementColumnTitles(image);
  EndDialog(hDlg, IDOK);
}

void OnImage(HWND hDlg) {
  if (g.method == CALIB_INTEN_MULTIPOINT) {
    if (!ValidateColumnField(hDlg, IDC_INTEN_UNCALCOLUMN, IDS_CALBADPIXELCOLUMN)) return;
    const WORD uncal = WORD(GetDlgItemInt(hDlg, IDC_INTEN_UNCALCOLUMN, nullptr, FALSE));
    // Clicked values will go into this column, so the user is asked first when it already holds
    // data. Declining returns to the field with nothing stored.
    if (ColumnSize(WORD(uncal - 1)) > 0) {
      const std::string text = Format(IDS_CALPIXELCOLUMNUSED, int(uncal));
      if (MessageBox(hDlg, text.c_str(), LoadStringRotating(IDS_CALCAPTION),
                     MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        SetFocus(GetDlgItem(hDlg, IDC_INTEN_UNCALCOLUMN));
        return;
      }
    }
  }
  LPIMAGEPRIVDATA p = LockImageRecord(ActiveImageWindow);
  ReadDialog(hDlg, p ? &p->calibration : nullptr);
  if (p) UnlockImageRecord(ActiveImageWindow);
  // Click mode needs the modal dialog gone. This result tells OpenIntensityCalibration to start
  // it.
  EndDialog(hDlg, IDC_INTEN_IMAGE);
}

BOOL OnInitDialog(HWND hDlg) {
  LPIMAGEPRIVDATA p = LockImageRecord(ActiveImageWindow);
  if (!p) {
    ShowCalibrationInternalError(IDS_NOLOCKIMAGE);
    EndDialog(hDlg, IDCANCEL);
    return TRUE;
  }
  if (!p->calibration.intensityFlag) g.method = CALIB_INTEN_NONE;
  PlaceDialogBesideImage(hDlg);
  ShowMethod(hDlg);
  SetReal(hDlg, IDC_INTEN_USER1, g.user1);
  SetReal(hDlg, IDC_INTEN_USER2, g.user2);
  SetDlgItemInt(hDlg, IDC_INTEN_PIXEL1, g.pixel1, FALSE);
  SetDlgItemInt(hDlg, IDC_INTEN_PIXEL2, g.pixel2, FALSE);
  SetDlgItemInt(hDlg, IDC_INTEN_UNCALCOLUMN, g.uncalColumn, FALSE);
  SetDlgItemInt(hDlg, IDC_INTEN_CALCOLUMN, g.calColumn, FALSE);
  // A copy of the unit lets the record be unlocked before the field is filled.
  char unit[CALIB_UNIT_BYTES];
  lstrcpyn(unit, p->calibration.intensityUnit, sizeof unit);
  UnlockImageRecord(ActiveImageWindow);
  SetDlgItemText(hDlg, IDC_INTEN_UNIT, unit);
  QZInstallHelpHook(hInst, hDlg, IDC_CAL_HELP);
  // Filling the fields is no edit.
  g.edited = FALSE;
  return TRUE;
}

// --- Calibration mode ---

void ShowClickPrompt(POINT) {
  char text[128];
  // Names the click to come: with none taken yet it shows 1. The position is not used.
  std::snprintf(text, sizeof text, LoadStringRotating(IDS_CALPROMPTCLICK), g.count + 1);
  SetStatusText("%s", text);
}

void AppendClicks() {
  AppendValuesToColumn(hWndDW, g.values, WORD(g.count), WORD(g.uncalColumn - 1));
}

short FAR IntensityClickHandler(HWND hwnd, UINT uMsg, WPARAM, LPARAM lParam) {
  if (hwnd != ActiveImageWindow) return 0;
  // The casts to short keep the sign, so a point left of or above the client area stays negative:
  // 0xFFFB is -5, not 65531.
  const POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
  if (uMsg == WM_MOUSEMOVE) {
    ShowClickPrompt(pt);
    return 0;
  }
  if (uMsg != WM_LBUTTONDOWN) return 1;
  POINT pixel;
  if (!ClientToImagePixel(hwnd, pt, &pixel)) return 1;
  const LONG v = GETDIBPIXEL(HGLOBAL(GetImageWindowInfo(hwnd, IWI_HBI)), pixel.x, pixel.y);
  // Keeps the store below inside g.values and refuses a negative pixel result.
  if (v < 0 || g.count >= kMaxClicks) return 1;
  g.values[g.count++] = short(v);
  // Two points are all this method needs, so the second click ends the mode without the box's OK.
  if (g.method == CALIB_INTEN_TWOPOINT && g.count == 2) {
    g.pixel1 = WORD(g.values[0]);
    g.pixel2 = WORD(g.values[1]);
    EndCalibrationClickMode();
  } else if (g.count >= kMaxClicks) {
    char text[512];
    std::snprintf(text, sizeof text, LoadStringRotating(IDS_CALMAXPOINTS), kMaxClicks,
                  int(g.uncalColumn));
    // Must come before the mode ends, because FinishClicks sets the count to 0 and nothing would
    // be appended. Any answer but OK discards the clicks.
    if (MessageBox(ActiveImageWindow, text, szCaption, MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
      AppendClicks();
    EndCalibrationClickMode();
  } else {
    ShowClickPrompt(pixel);
  }
  return 1;
}

void AcceptClicks() {
  // A single click replaces the first point and leaves the second as it was. A second click never
  // gets here, since the handler has then already ended the mode.
  if (g.method == CALIB_INTEN_TWOPOINT && g.count == 1) {
    g.pixel1 = WORD(g.values[0]);
  } else if (g.count > 0) {
    AppendClicks();
    char text[512];
    std::snprintf(text, sizeof text, LoadStringRotating(IDS_CALTRANSFERRED), int(g.count),
                  int(g.uncalColumn));
    MessageBox(ActiveImageWindow, text, LoadStringRotating(IDS_CALCAPTION),
               MB_OK | MB_ICONINFORMATION);
  }
}

// Nothing to undo: clicks stay in g.values until they are accepted, and FinishClicks resets their
// count.
void DropClicks() {}

// Called by EndCalibrationClickMode before it posts the reopen command, so the flag is set when
// the dialog is opened again.
void FinishClicks() {
  g.count = 0;
  g.reopening = TRUE;
}

// EnterCalibrationClickMode keeps only the address, so this has to outlive the mode.
const CalibrationClickClient kClient = {&IntensityClickHandler, &ShowClickPrompt, &AcceptClicks,
                                        &DropClicks, &FinishClicks, kReopenCommand};

}  // namespace

extern "C" {

void OpenIntensityCalibration(void) {
  HWND image = ActiveImageWindow;
  if (!image || !IsImageWindow(image)) {
    SHOW_ERROR(IDS_NOACTIVEIMAGE, HWND(), 0);
    return;
  }
  if (!FIS8BPPMONODIB(HGLOBAL(GetImageWindowInfo(image, IWI_HBI)))) {
    SHOW_ERROR(IDS_NEEDGREYIMAGE, HWND(), 0);
    return;
  }
  // Saving again on a return would make clicked values the ones Cancel restores. If pixel1 was 10
  // and a click made it 40, Cancel must still give 10.
  if (!g.reopening) {
    g.cancelPixel1 = g.pixel1;
    g.cancelPixel2 = g.pixel2;
    g.cancelUser1 = g.user1;
    g.cancelUser2 = g.user2;
  }
  g.reopening = FALSE;
  // FinishClicks leaves the count at 0, so clicks still held here mean the mode did not end
  // properly. They are reported and dropped.
  if (g.count) {
    SHOW_ERROR(IDS_CALERROR, HWND(), 0);
    g.count = 0;
  }
  const int result = RunModalDialog(hInst, "CALIB_INTEN", hWndMDIClient,
                                    reinterpret_cast<DLGPROC>(CALIBINTENDLGPROC), 0);
  if (result == IDC_INTEN_IMAGE) {
    g.count = 0;
    EnterCalibrationClickMode(&kClient);
  }
}

BOOL CALIBINTENDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG:
      return OnInitDialog(hDlg);
    case WM_COMMAND:
      // The notification code is taken from the high word of lParam and wParam is the bare control
      // id. Testing it first keeps edit changes out of the switch below.
      if (HIWORD(lParam) == EN_CHANGE) {
        g.edited = TRUE;
        return TRUE;
      }
      switch (wParam) {
        case CALIB_INTEN_NONE:
        case CALIB_INTEN_TWOPOINT:
        case CALIB_INTEN_MULTIPOINT:
          g.method = short(wParam);
          ShowMethod(hDlg);
          return TRUE;
        case IDC_CAL_HELP:
          SendMessage(hWndFrame, FRAME_HELP_MESSAGE, 0, kHelpTopic);
          return TRUE;
        case IDC_INTEN_IMAGE:
          OnImage(hDlg);
          return TRUE;
        case IDOK:
          OnOk(hDlg);
          return TRUE;
        case IDCANCEL:
          // Undoes typed and clicked points alike, since both are kept in these four fields.
          g.pixel1 = g.cancelPixel1;
          g.pixel2 = g.cancelPixel2;
          g.user1 = g.cancelUser1;
          g.user2 = g.cancelUser2;
          EndDialog(hDlg, IDCANCEL);
          return TRUE;
      }
      break;
    case WM_DESTROY:
      QZReleaseHelpHook();
      break;
  }
  return FALSE;
}

}  // extern "C"
