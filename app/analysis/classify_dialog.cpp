// The "Classify Objects" dialog: the training rows, feature columns, data
// rows and results column of a classification, checked and kept in the
// session. This version computes no classes.
#include "counting.h"

#include "commands.h"
#include "counting_ids.h"
#include "errors.h"
#include "settings.h"
#include "state.h"
#include "worksheet_glue.h"

#include <qz_box.h>

#include <cstdio>

namespace {

// Runs a modal form whose numbers and check boxes are loaded from the settings and written back
// when OK succeeds. On OK the fields are validated, gathered into a ClassifyRequest, and the
// worksheet cells that request names are tested for being numbers. The first failure keeps the
// dialog open and leaves the settings unchanged. Validation has to come before the request is
// built, because the request reads the fields without checking them. Zero marks an unused class or
// feature in the request, and the cell scan relies on that.
constexpr LPARAM kHelpTopic = 51212;

// The settings behind the numeric fields, in control order 101..108, then
// the features, the data rows and the results column.
struct Field {
  int control;
  int setting;
};
// Load looks settings up here by control and Save walks the whole table, so a new numeric field
// needs a row here. Controls 101 to 108 must stay consecutive start and end pairs, since other
// code computes them as 101 + 2 * k and 102 + 2 * k.
constexpr Field kFields[] = {
    {101, SettingClassTrainAStart},     {102, SettingClassTrainAEnd},
    {103, SettingClassTrainBStart},     {104, SettingClassTrainBEnd},
    {105, SettingClassTrainCStart},     {106, SettingClassTrainCEnd},
    {107, SettingClassTrainDStart},     {108, SettingClassTrainDEnd},
    {IDC_CLASS_FEATURE0, SettingClassFeature0}, {IDC_CLASS_FEATURE1, SettingClassFeature1},
    {IDC_CLASS_FEATURE2, SettingClassFeature2}, {IDC_CLASS_DATASTART, SettingClassDataStart},
    {IDC_CLASS_DATAEND, SettingClassDataEnd},   {IDC_CLASS_RESULTS, SettingClassResultsCol},
};

void SetNumber(HWND hDlg, int control, int setting) {
  // Going through WORD shows a setting stored as a negative short as its unsigned value: -25536
  // appears as 40000.
  SetDlgItemInt(hDlg, control, UINT(WORD(GetWordSetting(setting))), FALSE);
}

// A blank or unreadable field gives 0, and larger numbers keep their low 16 bits.
WORD Number(HWND hDlg, int control) { return WORD(GetDlgItemInt(hDlg, control, nullptr, FALSE)); }

void Load(HWND hDlg) {
  // These fields are filled in every case; the ones behind a check box are handled below.
  for (int c : {101, 102, 103, 104, IDC_CLASS_FEATURE0, IDC_CLASS_RESULTS, IDC_CLASS_DATASTART,
                IDC_CLASS_DATAEND})
    for (const Field& f : kFields)
      if (f.control == c) SetNumber(hDlg, c, f.setting);
  struct Optional {
    int check, setting, first, last;
  };
  const Optional optional[] = {
      {IDC_CLASS_USE3, SettingClassTrainCUsed, 105, 106},
      {IDC_CLASS_USE4, SettingClassTrainDUsed, 107, 108},
      {IDC_CLASS_USEFEAT1, SettingClassFeat1Used, IDC_CLASS_FEATURE1, IDC_CLASS_FEATURE1},
      {IDC_CLASS_USEFEAT2, SettingClassFeat2Used, IDC_CLASS_FEATURE2, IDC_CLASS_FEATURE2},
  };
  for (const Optional& o : optional) {
    // An option that is off leaves its box clear and its fields as the dialog template has them.
    if (!GetWordSetting(o.setting)) continue;
    CheckDlgButton(hDlg, o.check, 1);
    for (const Field& f : kFields)
      if (f.control == o.first || f.control == o.last) SetNumber(hDlg, f.control, f.setting);
  }
}

// When validation names a control in fix, that one gets the focus; otherwise the first field of
// the pair does.
bool Range(HWND hDlg, int first, int last) {
  int fix = 0;
  if (ValidateColumnRangeFields(hDlg, first, last, &fix, IDS_BADCOLUMNRANGE)) return true;
  SetFocus(GetDlgItem(hDlg, fix ? fix : first));
  return false;
}

bool Column(HWND hDlg, int control) {
  return ValidateColumnField(hDlg, control, IDS_BADCLASSCOLUMN) != FALSE;
}

bool Checked(HWND hDlg, int id) { return IsDlgButtonChecked(hDlg, id) != 0; }

// Stops at the first field that fails, so the user corrects one at a time. Fields behind a clear
// check box are not tested and may hold anything.
bool CheckFields(HWND hDlg) {
  if (!Range(hDlg, 101, 102) || !Range(hDlg, 103, 104)) return false;
  if (Checked(hDlg, IDC_CLASS_USE3) && !Range(hDlg, 105, 106)) return false;
  if (Checked(hDlg, IDC_CLASS_USE4) && !Range(hDlg, 107, 108)) return false;
  if (!Column(hDlg, IDC_CLASS_FEATURE0)) return false;
  if (Checked(hDlg, IDC_CLASS_USEFEAT1) && !Column(hDlg, IDC_CLASS_FEATURE1)) return false;
  if (Checked(hDlg, IDC_CLASS_USEFEAT2) && !Column(hDlg, IDC_CLASS_FEATURE2)) return false;
  return Range(hDlg, IDC_CLASS_DATASTART, IDC_CLASS_DATAEND) && Column(hDlg, IDC_CLASS_RESULTS);
}

ClassifyRequest Request(HWND hDlg) {
  ClassifyRequest r{};
  // Classes 0 and 1 are always used, 2 and 3 only with their boxes checked. For k = 2 the rows
  // come from controls 105 and 106, or are 0 when the box is clear.
  for (int k = 0; k < 4; ++k) {
    const bool used = k < 2 || Checked(hDlg, k == 2 ? IDC_CLASS_USE3 : IDC_CLASS_USE4);
    r.classStart[k] = used ? Number(hDlg, 101 + 2 * k) : 0;
    r.classEnd[k] = used ? Number(hDlg, 102 + 2 * k) : 0;
  }
  r.feature[0] = Number(hDlg, IDC_CLASS_FEATURE0);
  r.feature[1] = Checked(hDlg, IDC_CLASS_USEFEAT1) ? Number(hDlg, IDC_CLASS_FEATURE1) : 0;
  r.feature[2] = Checked(hDlg, IDC_CLASS_USEFEAT2) ? Number(hDlg, IDC_CLASS_FEATURE2) : 0;
  r.dataStart = Number(hDlg, IDC_CLASS_DATASTART);
  r.dataEnd = Number(hDlg, IDC_CLASS_DATAEND);
  r.resultsColumn = Number(hDlg, IDC_CLASS_RESULTS);
  return r;
}

// Requests count rows and columns from 1, the worksheet call from 0. A 0 here would wrap to 65535,
// which is why the scan skips unused features.
BOOL IsWorksheetNumber(WORD row, WORD column) {
  BOOL number = FALSE;
  GetWorksheetNumber(WORD(row - 1), WORD(column - 1), &number);
  return number;
}

void Save(HWND hDlg) {
  // Fields of unchecked options are saved too, a blank one as 0; the four flags below decide
  // whether they are shown next time.
  for (const Field& f : kFields) SetWordSetting(f.setting, short(Number(hDlg, f.control)));
  SetWordSetting(SettingClassTrainCUsed, Checked(hDlg, IDC_CLASS_USE3) ? 1 : 0);
  SetWordSetting(SettingClassTrainDUsed, Checked(hDlg, IDC_CLASS_USE4) ? 1 : 0);
  SetWordSetting(SettingClassFeat1Used, Checked(hDlg, IDC_CLASS_USEFEAT1) ? 1 : 0);
  SetWordSetting(SettingClassFeat2Used, Checked(hDlg, IDC_CLASS_USEFEAT2) ? 1 : 0);
}

void OnOk(HWND hDlg) {
  if (!CheckFields(hDlg)) return;
  const ClassifyRequest request = Request(hDlg);
  WORD row = 0, column = 0;
  int control = 0;
  if (FindInvalidFeatureCell(&request, &IsWorksheetNumber, &row, &column, &control)) {
    char text[256];
    std::snprintf(text, sizeof text, LoadStringRotating(IDS_BADFEATURECELL), int(row),
                  int(column));
    MessageBox(ActiveImageWindow, text, szCaption, MB_OK | MB_ICONEXCLAMATION);
    // The dialog stays open with the focus on the start field of the row range that holds the bad
    // cell.
    SetFocus(GetDlgItem(hDlg, control));
    return;
  }
  ClassifyObjects();
  // Saved only after all checks have passed, so neither a refused OK nor Cancel changes the
  // settings.
  Save(hDlg);
  EndDialog(hDlg, 1);
}

}  // namespace

extern "C" {

BOOL FindInvalidFeatureCell(const ClassifyRequest FAR* r, ClassifyCellReader isNumber,
                            WORD FAR* lpRow, WORD FAR* lpColumn, int FAR* lpControl) {
  auto scan = [&](WORD first, WORD last, int control) {
    // The counter is a DWORD because a WORD could never exceed a last row of 65535 and the loop
    // would not end. A range whose first row lies after its last is empty.
    for (DWORD row = first; row <= last; ++row)
      for (WORD column : r->feature) {
        if (!column || isNumber(WORD(row), column)) continue;
        *lpRow = WORD(row);
        *lpColumn = column;
        *lpControl = control;
        return true;
      }
    return false;
  };
  // The class ranges are searched before the data rows, and within a row the features go in order
  // 0 to 2. A bad cell of class 3 reports control 101 + 2 * 3 = 107.
  for (int k = 0; k < 4; ++k)
    if (r->classStart[k] && scan(r->classStart[k], r->classEnd[k], 101 + 2 * k)) return TRUE;
  return scan(r->dataStart, r->dataEnd, IDC_CLASS_DATASTART) ? TRUE : FALSE;
}

// The classification of the data rows is not part of this version: the
// results column is left as it is.
void ClassifyObjects(void) {}

BOOL CLASSIFYDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  switch (uMsg) {
    case WM_INITDIALOG:
      Load(hDlg);
      QZInstallHelpHook(hInst, hDlg, IDC_CLASS_HELP);
      return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          OnOk(hDlg);
          return TRUE;
        case IDCANCEL:
          EndDialog(hDlg, 2);
          return TRUE;
        case IDC_CLASS_HELP:
          SendMessage(hWndFrame, FRAME_HELP_MESSAGE, 0, kHelpTopic);
          return TRUE;
      }
      break;
    case WM_DESTROY:
      // Released on destruction rather than in the button handlers, so OK and Cancel both undo the
      // hook set at WM_INITDIALOG.
      QZReleaseHelpHook();
      break;
  }
  return FALSE;
}

}  // extern "C"
