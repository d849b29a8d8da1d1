// What the measurement set-up dialogs share: loading the set into the check
// boxes and column fields, proposing and shifting columns, checking the
// choice and the overlays, and applying it to the set.
#include "measurement.h"

#include "commands.h"
#include "errors.h"
#include "overlay.h"
#include "settings.h"
#include "state.h"
#include "utilities.h"
#include "worksheet_glue.h"

#include <qz_box.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// An index into the set's entries and the matching SetupField array. The Line Width field is
// checked and stored only when this entry is chosen.
constexpr int kLineIntenEntry = 6;

const MeasurementSet& Set() { return *ManualMeasurementSet; }

// The last column is inclusive and in the same base as first: an entry of 2 values starting at 5
// ends at 6.
long LastColumn(const MeasurementEntry& e, long first) { return first + e.valueCount - 1; }

// Accepts blanks, one sign and digits, and nothing else: " 12 " reads as 12, while "12a" and an
// empty field fail. On failure the caller's value is left as it was.
bool ReadNumber(HWND hDlg, int id, long* out) {
  char text[32] = "";
  GetDlgItemText(hDlg, id, text, sizeof text);
  const char* p = text;
  while (*p == ' ') ++p;
  if (*p == '-' || *p == '+') ++p;
  // strtol returns 0 when it finds no digits, so a digit is demanded first to tell an empty field
  // from a typed 0.
  if (*p < '0' || *p > '9') return false;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  while (*end == ' ') ++end;
  if (*end) return false;
  *out = v;
  return true;
}

BOOL AskYesNo(WORD id) {
  return MessageBox(GetActiveWindow(), LoadStringRotating(id), szCaption,
                    MB_YESNO | MB_ICONQUESTION) == IDYES;
}

BOOL AskOkCancel(WORD id) {
  return MessageBox(GetActiveWindow(), LoadStringRotating(id), szCaption,
                    MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

// A control of 0 leaves the focus where it is.
void Warn(HWND hDlg, WORD id, int control) {
  MessageBox(hDlg, LoadStringRotating(id), szCaption, MB_OK | MB_ICONEXCLAMATION);
  if (control) SetFocus(GetDlgItem(hDlg, control));
}

// The combo box's selection; -1, after saying so, when it has none.
short ComboChoice(HWND hDlg, int id) {
  const LRESULT r = SendDlgItemMessage(hDlg, id, CB_GETCURSEL, 0, 0);
  if (r == CB_ERR) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOSELECTION), HWND(), 0);
    return -1;
  }
  return short(r);
}

// A slot from the session file outside 0 to 3 picks nothing in the list.
void FillOverlayCombo(HWND hDlg, int id, short selected) {
  HWND combo = GetDlgItem(hDlg, id);
  if (!combo) return;
  // Emptied first, so filling the box again does not list the names twice.
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  for (short k = 0; k < 4; ++k) SendMessage(combo, CB_ADDSTRING, 0, LPARAM(OverlayNames(k)));
  // A slot outside 0 to 3 selects the first name, matching the default of MeasurementSourceSlot.
  SendMessage(combo, CB_SETCURSEL, WPARAM(selected >= 0 && selected < 4 ? selected : 0), 0);
}

}  // namespace

extern "C" {

// Entries without a check mark or a number do not count, so an empty choice proposes column 1. A
// checked entry of 2 values at column 3 ends at 4 and gives 5.
long ProposeSetupColumn(const MeasurementSet FAR* s, const SetupField* f) {
  long highest = 0;
  for (int i = 0; i < s->count && i < MEASUREMENT_ENTRIES; ++i)
    if (f[i].present && f[i].checked && f[i].hasNumber)
      highest = std::max(highest, LastColumn(s->entries[i], f[i].number));
  return highest + 1;
}

WORD PlanColumnShift(const MeasurementSet FAR* s, const SetupField* f, BOOL fRight, WORD wLimit,
                     long* lpDelta) {
  // Starting from the opposite extremes lets the first counted entry set both ends; a low that
  // never moved means nothing was counted.
  long low = LONG_MAX, high = LONG_MIN;
  for (int i = 0; i < s->count && i < MEASUREMENT_ENTRIES; ++i) {
    if (!f[i].present || !f[i].checked || !f[i].hasNumber) continue;
    low = std::min(low, f[i].number);
    high = std::max(high, LastColumn(s->entries[i], f[i].number));
  }
  if (low == LONG_MAX) return IDS_NOTHINGTOSHIFT;
  // The block moves by its own full width, so it lands right beside its old place. Columns 3 to 5
  // move right to 6 to 8 if the limit is at least 8, but cannot move left, as 3 - 3 is below 1.
  // The caller's delta is written only when the move is allowed.
  const long width = high - low + 1;
  if (fRight && high + width > long(wLimit)) return IDS_NOSHIFTRIGHT;
  if (!fRight && low - width < 1) return IDS_NOSHIFTLEFT;
  *lpDelta = fRight ? width : -width;
  return 0;
}

// Stops at the first refusal, so the order of the tests decides which message the user sees. The
// result names the control to correct, or 0 when a question was declined.
SetupVerdict CheckSetupColumns(const MeasurementSet FAR* s, const SetupField* f, WORD wLimit,
                               BOOL fNovice, BOOL fLineWidthPresent, BOOL fLineWidthIsNumber,
                               long lineWidth, SetupQuestion ask) {
  struct Used {
    long column;
    int entry;
  };
  // firsts holds the starting column of each checked entry, further the remaining columns of
  // entries with several values. Both are 0-based, unlike the numbers in the fields.
  std::vector<Used> firsts, further;
  bool objectChosen = false;
  for (int i = 0; i < s->count && i < MEASUREMENT_ENTRIES; ++i) {
    if (!f[i].present || !f[i].checked) continue;
    const MeasurementEntry& e = s->entries[i];
    if (!f[i].hasNumber || f[i].number < 1 || f[i].number > long(wLimit))
      return {IDS_BADDESTCOLUMN, e.columnId};
    const long first = f[i].number - 1;
    firsts.push_back({first, i});
    for (long c = first + 1; c <= first + e.valueCount - 1; ++c) further.push_back({c, i});
    if (e.inputKind == MEASURE_OBJECT) objectChosen = true;
  }
  // When two entries start in the same column, the later one in the set is the one reported.
  for (size_t a = 0; a < firsts.size(); ++a)
    for (size_t b = a + 1; b < firsts.size(); ++b)
      if (firsts[a].column == firsts[b].column)
        return {IDS_SAMEDESTCOLUMN, s->entries[firsts[b].entry].columnId};
  if (firsts.empty() && fNovice && !ask(IDS_NOMEASURESOK)) return {IDS_NOMEASURESOK, 0};
  // Two blocks that overlap without sharing a start must have one start inside the other, so
  // testing further against firsts finds every remaining overlap. An entry of 2 values at column 2
  // also takes 3, so another entry at 3 is refused.
  for (const Used& u : further)
    for (const Used& first : firsts)
      if (u.column == first.column)
        return {IDS_INSIDEVALUECOLUMNS, s->entries[first.entry].columnId};
  if (fLineWidthPresent && f[kLineIntenEntry].present && f[kLineIntenEntry].checked) {
    // Only odd widths have a middle pixel: a swath of 5 reaches 2 pixels to each side of the line.
    if (!fLineWidthIsNumber || lineWidth < 1 || lineWidth % 2 == 0)
      return {IDS_BADLINEWIDTH, IDC_SETUP_LINEWIDTH};
    if (lineWidth > 1 && objectChosen && fNovice && !ask(IDS_WIDELINEWITHAREA))
      return {IDS_WIDELINEWITHAREA, 0};
  }
  return {0, 0};
}

// A slot matters only when its drawing is switched on. Each question answered OK lets the next one
// come up, and the first Cancel ends the check with that question's id.
WORD CheckOverlayChoices(short source, short labeling, short axes, BOOL fNumbers, BOOL fAxes,
                         SetupQuestion ask) {
  if (fNumbers && labeling < source && !ask(IDS_LABELUNDERSOURCE)) return IDS_LABELUNDERSOURCE;
  if (fAxes && axes < source && !ask(IDS_AXESUNDERSOURCE)) return IDS_AXESUNDERSOURCE;
  if (fNumbers && labeling == source && !ask(IDS_LABELISSOURCE)) return IDS_LABELISSOURCE;
  if (fAxes && axes == source && !ask(IDS_AXESISSOURCE)) return IDS_AXESISSOURCE;
  return 0;
}

// Writes MEASUREMENT_ENTRIES elements whatever the set's count, so the caller's array must be that
// long. Entries whose controls are not both in the template stay all zero.
void ReadSetupFields(HWND hDlg, SetupField* f) {
  const MeasurementSet& s = Set();
  for (int i = 0; i < MEASUREMENT_ENTRIES; ++i) {
    const MeasurementEntry& e = s.entries[i];
    f[i] = SetupField{};
    f[i].present = GetDlgItem(hDlg, e.checkId) && GetDlgItem(hDlg, e.columnId);
    if (!f[i].present) continue;
    f[i].checked = IsDlgButtonChecked(hDlg, e.checkId) ? TRUE : FALSE;
    long n = 0;
    // A negative value counts as no number. Zero does pass as one here, and CheckSetupColumns
    // refuses it as a column below 1.
    if (ReadNumber(hDlg, e.columnId, &n) && n >= 0) {
      f[i].hasNumber = TRUE;
      f[i].number = n;
    }
  }
}

void LoadOverlayChoices(HWND hDlg) {
  FillOverlayCombo(hDlg, IDC_SETUP_SOURCE, GetWordSetting(SettingSourceOverlay));
  FillOverlayCombo(hDlg, IDC_SETUP_AXESOVERLAY, GetWordSetting(SettingMajMinLabelOverlay));
  FillOverlayCombo(hDlg, IDC_SETUP_NUMBERSOVERLAY, GetWordSetting(SettingLabelingOverlay));
  CheckDlgButton(hDlg, IDC_SETUP_AXES, GetWordSetting(SettingDrawMajMinAxes) ? 1 : 0);
  CheckDlgButton(hDlg, IDC_SETUP_NUMBERS, GetWordSetting(SettingDrawObjNumbers) ? 1 : 0);
}

void LoadSetupDialog(HWND hDlg) {
  PlaceDialogBesideImage(hDlg);
  const MeasurementSet& s = Set();
  for (int i = 0; i < MEASUREMENT_ENTRIES; ++i) {
    const MeasurementEntry& e = s.entries[i];
    if (!GetDlgItem(hDlg, e.checkId) || !GetDlgItem(hDlg, e.columnId)) continue;
    if (e.selected) {
      // The set stores 0-based columns, while the field shows them from 1.
      SetDlgItemInt(hDlg, e.columnId, UINT(e.column + 1), FALSE);
      CheckDlgButton(hDlg, e.checkId, 1);
    } else {
      CheckDlgButton(hDlg, e.checkId, 0);
    }
  }
  if (GetDlgItem(hDlg, IDC_SETUP_LINEWIDTH))
    SetDlgItemInt(hDlg, IDC_SETUP_LINEWIDTH, UINT(GetWordSetting(SettingLineIntenWidth)), TRUE);
  LoadOverlayChoices(hDlg);
  // The dialog procedure must release this hook again, as MANMEASSETUPDLGPROC does at WM_DESTROY.
  QZInstallHelpHook(hInst, hDlg, IDC_SETUP_HELP);
}

// Keeps each check box and its column field in agreement: ticking proposes a column, clearing
// empties the field, and typing sets or clears the tick. Returns FALSE for a control that belongs
// to no entry.
BOOL OnSetupControl(HWND hDlg, WPARAM wId, LPARAM lParam) {
  const MeasurementSet& s = Set();
  for (int i = 0; i < MEASUREMENT_ENTRIES; ++i) {
    const MeasurementEntry& e = s.entries[i];
    if (!GetDlgItem(hDlg, e.checkId) || !GetDlgItem(hDlg, e.columnId)) continue;
    // The notification code is taken from the high word of lParam and the whole of wParam is the
    // control's id, which is the 16-bit WM_COMMAND layout.
    if (wId == WPARAM(e.checkId) && HIWORD(lParam) == BN_CLICKED) {
      if (IsDlgButtonChecked(hDlg, e.checkId)) {
        SetupField f[MEASUREMENT_ENTRIES];
        ReadSetupFields(hDlg, f);
        // The clicked box already reads as checked, so its own old number is left out; otherwise
        // it would push its own proposal to the right.
        f[i].checked = FALSE;
        SetDlgItemInt(hDlg, e.columnId, UINT(ProposeSetupColumn(&s, f)), FALSE);
      } else {
        SetDlgItemText(hDlg, e.columnId, "");
      }
      return TRUE;
    }
    if (wId == WPARAM(e.columnId) && HIWORD(lParam) == EN_CHANGE) {
      char text[8] = "";
      GetDlgItemText(hDlg, e.columnId, text, sizeof text);
      // Any text at all ticks the box, even if it is no number; that is judged later by
      // ValidateSetupColumns. Changes made by the program arrive here too, so emptying a field
      // also clears its box.
      CheckDlgButton(hDlg, e.checkId, text[0] ? 1 : 0);
      return TRUE;
    }
  }
  return FALSE;
}

void SelectAllEntries(HWND hDlg, BOOL fSelect) {
  const MeasurementSet& s = Set();
  for (int i = 0; i < MEASUREMENT_ENTRIES; ++i) {
    const MeasurementEntry& e = s.entries[i];
    if (!GetDlgItem(hDlg, e.checkId) || !GetDlgItem(hDlg, e.columnId)) continue;
    if (!fSelect) {
      CheckDlgButton(hDlg, e.checkId, 0);
      SetDlgItemText(hDlg, e.columnId, "");
      continue;
    }
    CheckDlgButton(hDlg, e.checkId, 1);
    char text[8] = "";
    GetDlgItemText(hDlg, e.columnId, text, sizeof text);
    // A column the user already entered is kept.
    if (text[0]) continue;
    SetupField f[MEASUREMENT_ENTRIES];
    // Read again for every entry, so each proposal counts the columns filled in just before. The
    // current entry is checked but has no number yet and does not affect its own proposal.
    ReadSetupFields(hDlg, f);
    SetDlgItemInt(hDlg, e.columnId, UINT(ProposeSetupColumn(&s, f)), FALSE);
  }
}

void ShiftColumnBlock(HWND hDlg, BOOL fRight) {
  // The choice must be valid before it moves, since the plan takes the checked numbers as they
  // are.
  if (!ValidateSetupColumns(hDlg)) return;
  const MeasurementSet& s = Set();
  SetupField f[MEASUREMENT_ENTRIES];
  ReadSetupFields(hDlg, f);
  long delta = 0;
  if (const WORD refused = PlanColumnShift(&s, f, fRight, GetWorksheetColumnLimit(), &delta)) {
    SHOW_ERROR(refused, HWND(), 0);
    return;
  }
  for (int i = 0; i < MEASUREMENT_ENTRIES; ++i) {
    if (!f[i].present || !f[i].checked || !f[i].hasNumber) continue;
    const long moved = f[i].number + delta;
    if (moved < 1) SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    SetDlgItemInt(hDlg, s.entries[i].columnId, UINT(int(moved)), TRUE);
  }
}

BOOL ValidateSetupColumns(HWND hDlg) {
  SetupField f[MEASUREMENT_ENTRIES];
  ReadSetupFields(hDlg, f);
  long width = 0;
  const bool widthPresent = GetDlgItem(hDlg, IDC_SETUP_LINEWIDTH) != HWND();
  // The width stays 0 when the field is absent or holds no number; the two flags tell the check
  // which case it is.
  const bool widthNumber = widthPresent && ReadNumber(hDlg, IDC_SETUP_LINEWIDTH, &width);
  const SetupVerdict v =
      CheckSetupColumns(&Set(), f, GetWorksheetColumnLimit(), GetWordSetting(SettingNoviceWarnings),
                        widthPresent, widthNumber, width, &AskYesNo);
  if (!v.id) return TRUE;
  // The questions were asked already; the others are warnings.
  if (v.id != IDS_NOMEASURESOK && v.id != IDS_WIDELINEWITHAREA) Warn(hDlg, v.id, v.control);
  return FALSE;
}

BOOL ConfirmOverlayChoices(HWND hDlg) {
  const short source = ComboChoice(hDlg, IDC_SETUP_SOURCE);
  // A dialog without this list passes -1 and no error is shown, because ComboChoice is not called
  // for it.
  const short labeling =
      GetDlgItem(hDlg, IDC_SETUP_NUMBERSOVERLAY) ? ComboChoice(hDlg, IDC_SETUP_NUMBERSOVERLAY) : -1;
  const short axes =
      GetDlgItem(hDlg, IDC_SETUP_AXESOVERLAY) ? ComboChoice(hDlg, IDC_SETUP_AXESOVERLAY) : -1;
  const BOOL numbers = IsDlgButtonChecked(hDlg, IDC_SETUP_NUMBERS) ? TRUE : FALSE;
  const BOOL axesDrawn = IsDlgButtonChecked(hDlg, IDC_SETUP_AXES) ? TRUE : FALSE;
  if (!CheckOverlayChoices(source, labeling, axes, numbers, axesDrawn, &AskOkCancel)) return TRUE;
  SetFocus(GetDlgItem(hDlg, IDC_SETUP_SOURCE));
  return FALSE;
}

// Each setting is written only when its control is in the template, so a dialog with fewer
// controls leaves the other settings alone.
void SaveOverlayChoices(HWND hDlg) {
  if (GetDlgItem(hDlg, IDC_SETUP_SOURCE))
    SetWordSetting(SettingSourceOverlay, ComboChoice(hDlg, IDC_SETUP_SOURCE));
  if (GetDlgItem(hDlg, IDC_SETUP_AXESOVERLAY))
    SetWordSetting(SettingMajMinLabelOverlay, ComboChoice(hDlg, IDC_SETUP_AXESOVERLAY));
  if (GetDlgItem(hDlg, IDC_SETUP_NUMBERSOVERLAY))
    SetWordSetting(SettingLabelingOverlay, ComboChoice(hDlg, IDC_SETUP_NUMBERSOVERLAY));
  if (GetDlgItem(hDlg, IDC_SETUP_AXES))
    SetWordSetting(SettingDrawMajMinAxes, IsDlgButtonChecked(hDlg, IDC_SETUP_AXES) ? 1 : 0);
  if (GetDlgItem(hDlg, IDC_SETUP_NUMBERS))
    SetWordSetting(SettingDrawObjNumbers, IsDlgButtonChecked(hDlg, IDC_SETUP_NUMBERS) ? 1 : 0);
}

// OK is not handled here, so each dialog procedure must take it first. Whatever is not listed goes
// to OnSetupControl, whose FALSE means the command was not used.
BOOL OnSetupCommand(HWND hDlg, WPARAM wId, LPARAM lParam, LPARAM lHelpTopic) {
  switch (wId) {
    case IDCANCEL:
      EndDialog(hDlg, IDCANCEL);
      return TRUE;
    case IDC_SETUP_HELP:
      SendMessage(hWndFrame, FRAME_HELP_MESSAGE, 0, lHelpTopic);
      return TRUE;
    case IDC_SETUP_SELECTALL:
    case IDC_SETUP_CLEARALL:
      SelectAllEntries(hDlg, wId == IDC_SETUP_SELECTALL);
      return TRUE;
    case IDC_SETUP_SHIFTLEFT:
    case IDC_SETUP_SHIFTRIGHT:
      ShiftColumnBlock(hDlg, wId == IDC_SETUP_SHIFTRIGHT);
      return TRUE;
  }
  return OnSetupControl(hDlg, wId, lParam);
}

// Expects columns that passed ValidateSetupColumns. All fields are read before the set changes,
// and an entry without a usable number is switched off along with the unchecked ones.
void ApplySetupSelections(HWND hDlg) {
  MeasurementSet& s = *ManualMeasurementSet;
  SetupField f[MEASUREMENT_ENTRIES];
  ReadSetupFields(hDlg, f);
  for (int i = 0; i < MEASUREMENT_ENTRIES; ++i) {
    MeasurementEntry& e = s.entries[i];
    if (f[i].present && f[i].checked && f[i].hasNumber) {
      // A column taken by this entry is no longer another's.
      for (MeasurementEntry& other : s.entries)
        if (other.column + 1 == f[i].number) other.selected = 0;
      // Set only after the loop above, which also visits this entry and clears it when its column
      // is unchanged.
      e.selected = 1;
      e.column = short(f[i].number - 1);
    } else {
      e.selected = 0;
    }
    SetMeasurementColumnTitles(ActiveImageWindow);
  }
  long width = 0;
  // The stored width changes only when the entry is chosen and the field holds a number; otherwise
  // the earlier setting remains.
  if (s.entries[kLineIntenEntry].selected && GetDlgItem(hDlg, IDC_SETUP_LINEWIDTH) &&
      ReadNumber(hDlg, IDC_SETUP_LINEWIDTH, &width))
    SetWordSetting(SettingLineIntenWidth, short(width));
  SaveOverlayChoices(hDlg);
}

}  // extern "C"
