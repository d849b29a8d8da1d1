// The Go To Cell dialog and the Insert and Delete Columns and Rows dialogs:
// each reads the worksheet window's points, checks its typed fields and acts
// through the window's commands.
#include "dialog_common.h"

#include "../resource.h"

#include <qz_window.h>

#include <algorithm>

using namespace tabrin;

namespace {

// Control ids shared by the templates.
constexpr int kCount = 102;      // the count field of Insert and Delete
constexpr int kCountSpin = 103;  // its spin bar
constexpr int kPlace = 106;      // the column combo or row field
constexpr int kPlaceSpin = 107;  // the row field's spin bar
// These overlap the numbers above because each template has its own ids: 102 is the count in
// Insert and Delete but the column in Go To.
constexpr int kGotoColumn = 102, kGotoRow = 104, kGotoSpin = 105, kGotoStretch = 106;

// For commands that answer two values in one DWORD: the column in the low word, the row in the
// high word, both from 0.
DWORD Point(HWND window, WORD code) { return static_cast<DWORD>(Command(window, code)); }

// Rows of the selection, and columns, counted from anchor to select point.
WORD Span(WORD a, WORD b) { return static_cast<WORD>((a > b ? a - b : b - a) + 1); }

// Row number text less one, when the window takes it as a row.
bool RowOfField(HWND dialog, int id, HWND window, WORD& row) {
  WORD typed = 0;
  // Zero must be refused here, since less one it would go out as row 0xFFFF.
  if (!ReadUnsigned(ItemText(dialog, id), typed) || typed == 0) return false;
  // The window has the last word on the row, sent from 0 in the low word: a typed 12 asks about
  // 11. A nonzero high word in the answer means no.
  DWORD answer = static_cast<DWORD>(Command(window, 115, MAKELONG(typed - 1, 0)));
  if (HIWORD(answer) != 0) return false;
  row = static_cast<WORD>(typed - 1);
  return true;
}

// The upper limit is the one CountInit worked out, so this holds only after WM_INITDIALOG.
bool CountOfField(HWND dialog, WORD& count) {
  return ReadUnsigned(ItemText(dialog, kCount), count) && count >= 1 && count <= Dialog().available;
}

void LoadColumnCombo(HWND dialog, int id, HWND window) {
  Command(window, 110, MAKELONG(WORD(GetDlgItem(dialog, id)), 0xFFFF));
}

// The kinds of the four count dialogs.
struct CountKind {
  // Chooses which half of each packed point counts, low for columns and high for rows, and how the
  // place field is read.
  bool columns;
  bool insert;
  // String ids for a count out of range and for a command that cannot be done. In each kind they
  // follow the dialog's caption id: 272 is the caption, 273 and 274 the messages.
  UINT badCount, cannot;
  // Sent with the place, from 0, in the low word and the count in the high word.
  WORD command;
};
const CountKind kInsCol{true, true, 273, 274, 105};
const CountKind kInsRow{false, true, 289, 290, 106};
const CountKind kDelCol{true, false, 276, 277, 127};
const CountKind kDelRow{false, false, 292, 293, 128};

// Works out how many columns or rows the command may take, then fills the fields from the
// selection and the focus.
BOOL CountInit(HWND dialog, const CountKind& k) {
  DialogState& d = Dialog();
  HWND w = d.window;
  DWORD focus = Point(w, DWM_GETFOCUSPOINT), select = Point(w, DWM_GETSELECTPOINT),
        anchor = Point(w, 17), maxValid = Point(w, DWM_MAXVALIDCOLROW),
        maxUsed = Point(w, DWM_MAXUSEDCOLROW);
  d.focusColumn = LOWORD(focus);
  d.focusRow = HIWORD(focus);
  WORD maximum = k.columns ? LOWORD(maxValid) : HIWORD(maxValid);
  if (k.insert) {
    WORD used = k.columns ? std::max(d.focusColumn, LOWORD(maxUsed))
                          : std::max(d.focusRow, HIWORD(maxUsed));
    // Inserting pushes the used cells towards the end, so the room is what lies behind the last
    // used place or the focus, whichever is further. With a highest column of 255, used up to 9
    // and the focus on 3, 246 fit, which moves column 9 to 255.
    d.available = maximum > used ? static_cast<WORD>(maximum - used) : 0;
    if (d.available == 0) {
      DialogMessage(dialog, k.cannot, "");
      // Ending the dialog during WM_INITDIALOG closes it before it is ever shown, so the user sees
      // only the message.
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
  } else {
    // The highest index is one less than the number of columns or rows, so a delete leaves at
    // least one: 255 of 256.
    d.available = maximum;
  }
  PlaceBesideWindow(dialog, w);
  WORD selected =
      k.columns ? Span(LOWORD(anchor), LOWORD(select)) : Span(HIWORD(anchor), HIWORD(select));
  // A selection too large for the limit falls back to 1 rather than to the limit. The test for 0
  // also catches Span wrapping round, as from 0 to 65535.
  if (selected < 1 || selected > d.available) selected = 1;
  SetDlgItemInt(dialog, kCount, selected, FALSE);
  if (k.columns)
    LoadColumnCombo(dialog, kPlace, w);
  else
    SetDlgItemInt(dialog, kPlace, unsigned{d.focusRow} + 1, FALSE);
  return TRUE;
}

void CountOk(HWND dialog, const CountKind& k) {
  DialogState& d = Dialog();
  HWND w = d.window;
  // Sent before the fields are checked, so subscribers hear of each press of OK, even one that
  // ends in a message.
  NotifyOk(w, d.code);
  WORD place = 0, count = 0;
  if (k.columns) {
    if (!ColumnOfField(dialog, kPlace, w, place)) {
      DialogMessage(dialog, 2, ItemText(dialog, kPlace).c_str());
      // The focus column goes back as a number from 1, which ColumnOfField takes as well as a
      // title. The dialog stays open for another try.
      ResetField(dialog, kPlace, unsigned{d.focusColumn} + 1);
      return;
    }
  } else if (!RowOfField(dialog, kPlace, w, place)) {
    DialogMessage(dialog, 3, ItemText(dialog, kPlace).c_str());
    ResetField(dialog, kPlace, unsigned{d.focusRow} + 1);
    return;
  }
  if (!CountOfField(dialog, count)) {
    DialogMessage(dialog, k.badCount, ItemText(dialog, kCount).c_str());
    ResetField(dialog, kCount, 1);
    return;
  }
  QZBeginWaitCursor(0, 0, 0);
  // Place "4" and count 2 go out as 0x00020003. The wait cursor is ended before the answer is
  // looked at, so it does not stay up over the message box.
  LRESULT answer = Command(w, k.command, MAKELONG(place, count));
  QZEndWaitCursor();
  if (answer != 0) {
    DialogMessage(dialog, k.cannot, "");
    // A refused command closes the dialog as cancelled, unlike a bad field, which keeps it open.
    EndDialog(dialog, IDCANCEL);
    return;
  }
  EndDialog(dialog, IDOK);
}

BOOL CountProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, const CountKind& k) {
  switch (message) {
    case WM_INITDIALOG:
      return CountInit(dialog, k);
    case WM_VSCROLL: {
      // For a scroll bar control, this message layout carries the bar's window handle in the high
      // word of lParam.
      int id = GetDlgCtrlID(HWND(HIWORD(lParam)));
      if (id == kCountSpin) Spin(dialog, kCount, wParam, Dialog().available);
      if (id == kPlaceSpin)
        Spin(dialog, kPlace, wParam, HIWORD(Point(Dialog().window, DWM_MAXVALIDCOLROW)) + 1);
      return TRUE;
    }
    case WM_COMMAND:
      if (wParam == IDOK) {
        CountOk(dialog, k);
        return TRUE;
      }
      if (wParam == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

BOOL GotoInit(HWND dialog) {
  DialogState& d = Dialog();
  HWND w = d.window;
  PlaceBesideWindow(dialog, w);
  DWORD focus = Point(w, DWM_GETFOCUSPOINT);
  // Kept so that GotoOk can put the starting cell back into a field that was typed wrongly.
  d.focusColumn = LOWORD(focus);
  d.focusRow = HIWORD(focus);
  LoadColumnCombo(dialog, kGotoColumn, w);
  SetDlgItemInt(dialog, kGotoRow, unsigned{d.focusRow} + 1, FALSE);
  // With more than one cell selected the box starts checked, so OK extends that selection instead
  // of replacing it.
  CheckDlgButton(dialog, kGotoStretch, Command(w, DWM_ISSINGLESELECTION) ? 0 : 1);
  return TRUE;
}

void GotoOk(HWND dialog) {
  DialogState& d = Dialog();
  HWND w = d.window;
  NotifyOk(w, d.code);
  WORD column = 0, row = 0;
  if (!ColumnOfField(dialog, kGotoColumn, w, column)) {
    DialogMessage(dialog, 2, ItemText(dialog, kGotoColumn).c_str());
    ResetField(dialog, kGotoColumn, unsigned{d.focusColumn} + 1);
    return;
  }
  if (!RowOfField(dialog, kGotoRow, w, row)) {
    DialogMessage(dialog, 3, ItemText(dialog, kGotoRow).c_str());
    ResetField(dialog, kGotoRow, unsigned{d.focusRow} + 1);
    return;
  }
  // Column 3 and row 10 as typed go out as 2 and 9 under either command.
  WORD code = IsDlgButtonChecked(dialog, kGotoStretch) ? DWM_STRETCHSELECTION : DWM_SELECTCELL;
  Command(w, code, MAKELONG(column, row));
  EndDialog(dialog, IDOK);
}

}  // namespace

extern "C" {

BOOL WINAPI DWGOTODLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    switch (message) {
      case WM_INITDIALOG:
        return GotoInit(dialog);
      case WM_VSCROLL:
        if (GetDlgCtrlID(HWND(HIWORD(lParam))) == kGotoSpin)
          Spin(dialog, kGotoRow, wParam, HIWORD(Point(Dialog().window, DWM_MAXVALIDCOLROW)) + 1);
        return TRUE;
      case WM_COMMAND:
        if (wParam == IDOK) {
          GotoOk(dialog);
          return TRUE;
        }
        if (wParam == IDCANCEL) {
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        }
        return FALSE;
    }
  } catch (...) {
  }
  return FALSE;
}

// A dialog procedure has no parameter for the kind, so each kind gets an exported procedure of its
// own that passes it on and stops exceptions from reaching the system.
#define COUNT_PROC(NAME, KIND)                                                \
  BOOL WINAPI NAME(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) { \
    try {                                                                     \
      return CountProc(dialog, message, wParam, lParam, KIND);                \
    } catch (...) {                                                           \
      return FALSE;                                                           \
    }                                                                         \
  }
COUNT_PROC(DWINSCOLDLGPROC, kInsCol)
COUNT_PROC(DWINSROWDLGPROC, kInsRow)
COUNT_PROC(DWDELCOLDLGPROC, kDelCol)
COUNT_PROC(DWDELROWDLGPROC, kDelRow)
#undef COUNT_PROC

int DWGOTODIALOG(HINSTANCE, HWND owner, HWND window, WORD, WORD, DWDialogParams FAR* block) {
  // The caption id is needed here because GotoOk reports bad fields through DialogMessage, which
  // takes its title from it.
  return RunWorksheetDialog(owner, window, block, DWM_DLG_GOTO, 256, "DWGOTO", DWGOTODLGPROC);
}
int DWINSCOLDIALOG(HINSTANCE, HWND owner, HWND window, WORD, WORD, DWDialogParams FAR* block) {
  return RunWorksheetDialog(owner, window, block, DWM_DLG_INSERTCOL, 272, "DWINSCOL",
                            DWINSCOLDLGPROC);
}
int DWINSROWDIALOG(HINSTANCE, HWND owner, HWND window, WORD, WORD, DWDialogParams FAR* block) {
  return RunWorksheetDialog(owner, window, block, DWM_DLG_INSERTROW, 288, "DWINSROW",
                            DWINSROWDLGPROC);
}
int DWDELCOLDIALOG(HINSTANCE, HWND owner, HWND window, WORD, WORD, DWDialogParams FAR* block) {
  return RunWorksheetDialog(owner, window, block, DWM_DLG_DELETECOL, 275, "DWDELCOL",
                            DWDELCOLDLGPROC);
}
int DWDELROWDIALOG(HINSTANCE, HWND owner, HWND window, WORD, WORD, DWDialogParams FAR* block) {
  return RunWorksheetDialog(owner, window, block, DWM_DLG_DELETEROW, 291, "DWDELROW",
                            DWDELROWDLGPROC);
}

}  // extern "C"
