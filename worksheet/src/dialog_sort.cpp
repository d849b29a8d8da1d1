// The Sort Selection dialog: sorts the selected cells by a key column.
#include "dialog_block.h"

#include <qz_box.h>
#include <qz_string.h>
#include <qz_window.h>

#include <string>

using namespace tabrin;

namespace {

// Runs a dialog whose Init and Ok steps are handed to KeptBlockDialogProc. Init ends it at once
// for a one-row selection and otherwise prepares the key field; Ok turns that field into a column
// and sends it with the direction to the window, which does the sorting. A bad key keeps the
// dialog open, while a failed sort is reported and still closes it.
constexpr int kAscending = 106, kDescending = 107, kKey = 109, kSelected = 110;
constexpr UINT kCaption = 304, kOneRow = 305, kBadKey = 2;

void Inform(HWND dialog, UINT style, UINT text, LPCSTR fill) {
  QZSetMessageBoxInstance(OwnInstance());
  QZMessageBox(dialog, QZ_TEXTID(kCaption), 0x00FF, style, QZ_HELP_QUERY, QZ_TEXTID(text), fill);
}

void Init(HWND dialog, const DWDialogParams& block) {
  HWND w = block.window;
  DWORD anchor = static_cast<DWORD>(Command(w, DWM_GETANCHORPOINT));
  DWORD select = static_cast<DWORD>(Command(w, DWM_GETSELECTPOINT));
  // Sorting one row changes nothing; say so instead of asking for a key.
  if (HIWORD(anchor) == HIWORD(select)) {
    Inform(dialog, MB_ICONINFORMATION, kOneRow, "");
    EndDialog(dialog, IDCANCEL);
    return;
  }
  QZPlaceWindow(dialog, w, 0x0044);
  AddWindowCaption(dialog, w);
  HWND selected = GetDlgItem(dialog, kSelected);
  SendMessage(selected, WM_SETFONT, WPARAM(WORD(HFONT(GetStockObject(ANSI_VAR_FONT)))), 0);
  Command(w, DWM_DESCRIBESELECT, MAKELONG(WORD(selected), 0));
  Command(w, 110, MAKELONG(WORD(GetDlgItem(dialog, kKey)), 0xFFFF));
  CheckRadioButton(dialog, kAscending, kDescending, kAscending);
}

void Ok(HWND dialog, const DWDialogParams& block) {
  HWND w = block.window;
  // Sent before the key is checked, so it also goes out for an entry that is then refused.
  NotifyOk(w, DWM_DLG_SORT);
  WORD key = 0;
  if (!ColumnOfField(dialog, kKey, w, key)) {
    Inform(dialog, MB_OK, kBadKey, ItemText(dialog, kKey).c_str());
    DWORD focus = static_cast<DWORD>(Command(w, DWM_GETFOCUSPOINT));
    HWND combo = GetDlgItem(dialog, kKey);
    // Columns count from 0 inside and from 1 on screen: a focus column of 4 puts 5 in the field as
    // a fresh proposal.
    SetDlgItemInt(dialog, kKey, unsigned{LOWORD(focus)} + 1, FALSE);
    SetFocus(combo);
    SendMessage(combo, CB_SETEDITSEL, 0, MAKELONG(0, 0x7FFF));
    return;
  }
  WORD descending = IsDlgButtonChecked(dialog, kDescending) ? 1 : 0;
  QZBeginWaitCursor(0, 0, 0);
  // The low word of the answer is the error code, 0 for none.
  const WORD error = LOWORD(Command(w, 109, MAKELONG(key, descending)));
  QZEndWaitCursor();
  if (error) {
    // A sort that could not finish (no memory, a cell that would not move)
    // says so; what it changed can be undone.
    char text[128] = "";
    DATAWSERRORSTRING(error, text, sizeof text);
    QZSetMessageBoxInstance(OwnInstance());
    // The text goes in as the argument of "%s", so a percent sign in it is not read as a format.
    QZMessageBox(dialog, QZ_TEXTID(kCaption), 0x00FF, MB_ICONSTOP, QZ_HELP_QUERY, "%s",
                 static_cast<LPCSTR>(text));
  }
  EndDialog(dialog, IDOK);
}

}  // namespace

extern "C" {

BOOL WINAPI DWSORTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return KeptBlockDialogProc(dialog, message, wParam, lParam, {Init, Ok});
}

int DWSORTDIALOG(HINSTANCE, HWND owner, HWND window, WORD, WORD, DWDialogParams FAR* block) {
  return RunKeptBlockDialog(owner, window, block, DWM_DLG_SORT, "DWSORT", DWSORTDLGPROC);
}

}  // extern "C"
