// The Column Titles dialog: a walk over the selected columns, or over all
// of them, editing each column's title, and promoting a row of cells to the
// titles of the columns.
#include "dialog_common.h"

#include <qz_box.h>
#include <qz_string.h>
#include <qz_window.h>

#include <algorithm>
#include <string>

using namespace tabrin;

namespace {

constexpr int kTitle = 102, kPromote = 103, kDescription = 104, kOptions = 105;
constexpr int kPromoteRow = 107, kDeletePromoted = 108, kMarker = 110;
constexpr int kNext = 111, kPrev = 112;
constexpr UINT kCaption = 400, kInUse = 401, kNotPromoted = 402, kBadRow = 403, kInteger = 404;
constexpr UINT kClose = 20;
constexpr WORD kValidateRow = 115;

// The working values of the one Column Titles dialog that runs at a time.
struct TitlesState {
  WORD column = 0;           // the column shown
  WORD first = 0, last = 0;  // the columns walked
  bool several = false;      // several columns were selected at the start
  bool expanded = false;
  bool changed = false;                     // the title field was edited
  bool filling = false;                     // the field is being filled, not edited
  DWORD anchor = 0, select = 0, focus = 0;  // restored at the end
};
TitlesState g_titles;

HDW Worksheet() { return static_cast<HDW>(Command(Dialog().window, DWM_MATRIXHANDLE)); }

void FocusField(HWND dialog, int id) {
  HWND field = GetDlgItem(dialog, id);
  SetFocus(field);
  SendMessage(field, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
}

void TitleMessage(HWND dialog, UINT id, LPCSTR text = "") {
  QZSetMessageBoxInstance(OwnInstance());
  QZMessageBox(dialog, QZ_TEXTID(kCaption), 0x01FF, MB_OK | MB_ICONINFORMATION, QZ_HELP_QUERY,
               QZ_TEXTID(id), text);
}

void RenameCancel(HWND dialog) {
  char close[32] = "";
  LoadTabrinText(kClose, close, sizeof close);
  SetDlgItemText(dialog, IDCANCEL, close);
}

// Disables a button, first moving the focus off it so that the keyboard
// still reaches the dialog.
void EnableButton(HWND dialog, int id, bool enable) {
  HWND button = GetDlgItem(dialog, id);
  if (!enable && GetFocus() == button) FocusField(dialog, kTitle);
  EnableWindow(button, enable);
}

void SetExpanded(HWND dialog, bool expanded) {
  g_titles.expanded = expanded;
  QZExpandDialog(dialog, kMarker, TRUE, expanded);
  // The cut-off controls take no keyboard input while they are not seen.
  for (int id : {kPromote, kPromoteRow, kDeletePromoted}) EnableButton(dialog, id, expanded);
}

// Shows the current column: its title, the selection's description and
// the walk's ends. The window selects the column when asked to.
void ShowColumn(HWND dialog, bool select) {
  TitlesState& t = g_titles;
  HWND w = Dialog().window;
  char title[DWT_TEXTMAX + 1] = "";
  DWGETCOLUMNTITLE(Worksheet(), t.column, title);
  t.filling = true;
  SetDlgItemText(dialog, kTitle, title);
  t.filling = false;
  t.changed = false;
  if (select) Command(w, DWM_SELECTCOLUMN, MAKELONG(t.column, 0x8000));
  char description[160] = "";
  Command(w, DWM_DESCRIBESELECT, reinterpret_cast<LPARAM>(description));
  SetDlgItemText(dialog, kDescription, description);
  EnableButton(dialog, kPrev, t.column > t.first);
  EnableButton(dialog, kNext, t.column < t.last);
}

// Stores an edited title; false keeps the dialog on the column.
bool StoreTitle(HWND dialog) {
  TitlesState& t = g_titles;
  if (!t.changed) return true;
  char text[DWT_TEXTMAX + 1] = "";
  GetDlgItemText(dialog, kTitle, text, sizeof text);
  WORD answer = DWSETCOLUMNTITLE(Worksheet(), t.column, text);
  if (answer != 0) {
    if (answer == DWERR_BADARGUMENT) {
      TitleMessage(dialog, kInUse, text);
    } else if (answer == DWERR_WRONGTYPE) {
      TitleMessage(dialog, kInteger);
    } else {
      char error[128] = "";
      DATAWSERRORSTRING(answer, error, sizeof error);
      QZMessageBox(dialog, QZ_TEXTID(kCaption), 0x01FF, MB_OK | MB_ICONINFORMATION, QZ_HELP_QUERY,
                   "%s", static_cast<LPCSTR>(error));
    }
    FocusField(dialog, kTitle);
    return false;
  }
  t.changed = false;
  RenameCancel(dialog);
  return true;
}

void Step(HWND dialog, int by) {
  TitlesState& t = g_titles;
  if (!StoreTitle(dialog)) return;
  int next = int{t.column} + by;
  if (next < t.first || next > t.last) return;
  t.column = static_cast<WORD>(next);
  ShowColumn(dialog, true);
}

void Promote(HWND dialog) {
  TitlesState& t = g_titles;
  HWND w = Dialog().window;
  WORD typed = 0;
  if (!ReadUnsigned(ItemText(dialog, kPromoteRow), typed) || typed == 0 ||
      HIWORD(static_cast<DWORD>(Command(w, kValidateRow, MAKELONG(typed - 1, 0)))) != 0) {
    TitleMessage(dialog, kBadRow);
    FocusField(dialog, kPromoteRow);
    return;
  }
  const WORD row = static_cast<WORD>(typed - 1);
  const HDW hdw = Worksheet();
  WORD left = t.column, right = t.column;
  if (t.several) {
    left = t.first;
    right = std::min(t.last, DWLASTVORTACOLUMN(hdw));
  }
  bool all = left <= right;
  QZBeginWaitCursor(0, 0, 0);
  for (unsigned c = left; c <= right; ++c) {
    DWCell cell{};
    const WORD column = static_cast<WORD>(c);
    DWGETN(hdw, &cell, column, row, 1);
    char text[DWT_TEXTMAX + 1] = "";
    if (DWISTEXT(&cell)) {
      DWGETTEXT(&cell, text);
      if (DWSETCOLUMNTITLE(hdw, column, text) != 0) all = false;
    } else {
      DWSETCOLUMNTITLE(hdw, column, "");
      all = false;
    }
  }
  // The row has become the titles: it leaves the columns, the cells below
  // moving up.
  if (all && IsDlgButtonChecked(dialog, kDeletePromoted))
    DWDELETECELLS(hdw, left, row, right, row, TRUE);
  QZEndWaitCursor();
  if (!all) TitleMessage(dialog, kNotPromoted);
  RenameCancel(dialog);
  ShowColumn(dialog, false);
}

void EndTitles(HWND dialog, int code) {
  const TitlesState& t = g_titles;
  HWND w = Dialog().window;
  Command(w, DWM_SETANCHORPOINT, static_cast<LPARAM>(t.anchor));
  Command(w, DWM_SETSELECTPOINT, static_cast<LPARAM>(t.select));
  Command(w, DWM_SETFOCUSPOINT, static_cast<LPARAM>(t.focus));
  EndDialog(dialog, code);
}

BOOL TitlesInit(HWND dialog) {
  TitlesState& t = g_titles;
  HWND w = Dialog().window;
  PlaceBesideWindow(dialog, w);
  t = TitlesState{};
  t.anchor = static_cast<DWORD>(Command(w, DWM_GETANCHORPOINT));
  t.select = static_cast<DWORD>(Command(w, DWM_GETSELECTPOINT));
  t.focus = static_cast<DWORD>(Command(w, DWM_GETFOCUSPOINT));
  const WORD a = LOWORD(t.anchor), s = LOWORD(t.select);
  const WORD maxColumn = LOWORD(static_cast<DWORD>(Command(w, DWM_MAXVALIDCOLROW)));
  t.several = a != s;
  if (t.several) {
    // A selection can reach past the last column (0xFFFF stands for the
    // whole width); the walk stops at the last one.
    t.first = std::min<WORD>(std::min(a, s), maxColumn);
    t.last = std::min<WORD>(std::max(a, s), maxColumn);
  } else {
    t.first = 0;
    t.last = maxColumn;
  }
  t.column = std::clamp(LOWORD(t.focus), t.first, t.last);
  SendDlgItemMessage(dialog, kTitle, EM_LIMITTEXT, DWT_TEXTMAX, 0);
  SetDlgItemInt(dialog, kPromoteRow, unsigned{HIWORD(t.focus)} + 1, FALSE);
  CheckDlgButton(dialog, kDeletePromoted, 1);
  SetExpanded(dialog, t.several);
  // A walk over a selection keeps the selection showing until the first
  // step, so that promoting sees what it works on.
  ShowColumn(dialog, !t.expanded);
  return TRUE;
}

BOOL TitlesCommand(HWND dialog, WPARAM id, LPARAM lParam) {
  switch (id) {
    case kTitle:
      if (HIWORD(lParam) == EN_CHANGE && !g_titles.filling) g_titles.changed = true;
      return TRUE;
    case kNext:
      Step(dialog, 1);
      return TRUE;
    case kPrev:
      Step(dialog, -1);
      return TRUE;
    case kOptions:
      SetExpanded(dialog, !g_titles.expanded);
      return TRUE;
    case kPromote:
      Promote(dialog);
      return TRUE;
    case IDOK:
      NotifyOk(Dialog().window, Dialog().code);
      if (StoreTitle(dialog)) EndTitles(dialog, IDOK);
      return TRUE;
    case IDCANCEL:
      EndTitles(dialog, IDCANCEL);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

namespace tabrin {

int ColumnTitlesDialog(HWND owner, HWND window, const DWDialogParams* block) {
  TitlesState saved = g_titles;
  int result = RunWorksheetDialog(owner, window, block, DWM_DLG_COLUMNTITLES, kCaption, "DWCOLTIT",
                                  DWCOLUMNTITLEDLGPROC);
  g_titles = saved;
  return result;
}

}  // namespace tabrin

extern "C" {

BOOL WINAPI DWCOLUMNTITLEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    switch (message) {
      case WM_INITDIALOG:
        return TitlesInit(dialog);
      case WM_COMMAND:
        return TitlesCommand(dialog, wParam, lParam);
    }
  } catch (...) {
  }
  return FALSE;
}

}  // extern "C"
