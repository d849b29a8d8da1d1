// What the import dialogs and entries share: the file check, the host's
// arguments, the whole portion shown, and the portion dialog's messages.
#include <dwfilter.h>
#include <qz_diag.h>

#include <algorithm>

#include "common_internal.h"

std::string DWLoadText(HINSTANCE hInstance, UINT id) {
  // Starts empty, so an id with no string gives "". Longer texts are cut at 255 characters.
  char text[256] = "";
  LoadString(hInstance, id, text, sizeof text);
  return text;
}

BOOL DWFileExists(LPCSTR lpszFile) {
  OFSTRUCT of{};
  // OF_EXIST opens the file and closes it again, so there is no handle to release.
  return OpenFile(lpszFile, &of, OF_EXIST) != HFILE_ERROR;
}

BOOL DWImportArgsOk(LPCSTR lpszEntry, HINSTANCE hHost, HWND hwndOwner, HWND hwndWorksheet,
                    LPCSTR lpszFile, LPCSTR lpszProfile, BOOL fNeedProfile) {
  // Pointers are tested before their first character is read. The profile counts only when
  // fNeedProfile is set.
  if (!hHost || !hwndOwner || !hwndWorksheet || !lpszFile || !*lpszFile ||
      (fNeedProfile && (!lpszProfile || !*lpszProfile))) {
    QZReportBadParameters(lpszEntry);
    return FALSE;
  }
  return TRUE;
}

BOOL DWPageArgsOk(HWND hwndOwner, HWND hwndPage, LPCSTR lpszFile) {
  // An empty file name passes here; only a null one is refused.
  if (!hwndOwner || !hwndPage || !lpszFile) {
    QZReportBadParameters("_ImportPage");
    return FALSE;
  }
  return TRUE;
}

void DWShowWholePortion(HWND hDlg) {
  const DWPORTIONLAYOUT& layout = DWPortionLayout();
  // Without a portion there are no bounds to show, and the fields stay as they are.
  if (!layout.portion) return;
  SetRowColDlgItemInt(hDlg, layout.idFirstRow, 1, FALSE);
  SetRowColDlgItemInt(hDlg, layout.idLastRow, layout.portion->lastRow, FALSE);
  SetRowColDlgItemInt(hDlg, layout.idFirstColumn, 1, FALSE);
  SetRowColDlgItemInt(hDlg, layout.idLastColumn, layout.portion->lastColumn, FALSE);
}

DWPORTIONFIELDS DWReadPortionFields(HWND hDlg) {
  const DWPORTIONLAYOUT& layout = DWPortionLayout();
  BOOL t = FALSE;
  auto field = [&](int id) { return GetRowColDlgItemInt(hDlg, id, &t, FALSE); };
  DWPORTIONFIELDS f;
  // First row and column are raised to at least 1, so 0 becomes 1. The last ones are returned as
  // read, and the order of the two is left to the caller.
  f.firstRow = std::max(field(layout.idFirstRow), 1);
  f.lastRow = field(layout.idLastRow);
  f.firstColumn = std::max(field(layout.idFirstColumn), 1);
  f.lastColumn = field(layout.idLastColumn);
  return f;
}

BOOL DWPortionDialogMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam,
                            BOOL (*onInit)(HWND), void (*onOk)(HWND)) {
  switch (msg) {
    case WM_INITDIALOG:
      // The callback's result goes back to the dialog manager, where TRUE lets it set the default
      // focus.
      return onInit(hDlg);
    case WM_VSCROLL:
      return DWPortionSpin(hDlg, wParam, lParam);
    case WM_COMMAND:
      if (wParam == IDOK) {
        // Unlike Cancel, OK does not end the dialog here; that is up to onOk, which can keep it
        // open.
        onOk(hDlg);
        return TRUE;
      }
      if (wParam == IDCANCEL) {
        EndDialog(hDlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}
