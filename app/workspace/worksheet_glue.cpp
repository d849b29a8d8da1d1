// The program's one data worksheet window: opening and placing it, keeping
// it alive, its preferences, footers and column titles, single cells and
// whole columns, checks of column numbers typed into dialogs, its files and
// the transform editor.
#include "worksheet_glue.h"

#include "analysis.h"
#include "commands.h"
#include "errors.h"
#include "files.h"
#include "files_ids.h"
#include "frame.h"
#include "settings.h"
#include "state.h"
#include "tools.h"
#include "utilities.h"

#include <formiq.h>
#include <tabrin.h>
#include <tabrio.h>

namespace {

// The matrix behind hWndDW, fetched when the window opens and 0 again once it is closed. Cell
// calls take this handle, window commands take hWndDW.
HDW g_worksheet;
// Column limits for the dialog checks. The last column and the last row are starting values,
// replaced by the library's own when a window opens.
WORD g_firstColumn = 1, g_lastColumn = 16300;
WORD g_lastRow = 65500;  // rows are valid from 1
// The window procedure DWPROC passes messages on to; null while nothing is subclassed.
WNDPROC g_previousProc;
FARPROC g_subclassThunk;
FARPROC g_footerThunk;
// 0 means no context is open.
short g_transformContext;

constexpr UINT kDisplayWorksheet = 7000;

// Every request to a worksheet window is the one message DWM_DATAWS, with the request code in
// wParam.
LRESULT Command(HWND hwnd, WPARAM code, LPARAM lParam = 0) {
  return SendMessage(hwnd, DWM_DATAWS, code, lParam);
}

void CheckDisplayItem(BOOL fOn) {
  CheckMenuItem(hMainMenu, kDisplayWorksheet, MF_BYCOMMAND | (fOn ? MF_CHECKED : MF_UNCHECKED));
}

// The worksheet window's place beside the active image window, or the
// default place (all 0x8000) without one.
void WorksheetPlacement(short& x, short& y, short& cx, short& cy) {
  x = y = cx = cy = short(0x8000);
  // Must come before ActiveImageWindow is read, as it may change which window that is.
  ActivateLastImageWindow();
  HWND image = ActiveImageWindow;
  if (!image || !IsImageWindow(image)) return;
  RECT r;
  GetWindowRect(image, &r);
  // The image's top right corner, turned into client coordinates of the MDI window, is where the
  // worksheet starts.
  POINT corner{r.right, r.top};
  ScreenToClient(hWndMDIClient, &corner);
  RECT client;
  GetClientRect(hWndMDIClient, &client);
  int px = corner.x < 0 ? 0 : corner.x;
  int py = corner.y < 0 ? 0 : corner.y;
  // Nine tenths of the room to the right and below. With a client area of 1000 by 700 and the
  // corner at 400, 50 the worksheet gets 540 by 585.
  const int width = (client.right - corner.x) * 9 / 10;
  const int height = (client.bottom - py) * 9 / 10;
  const int screenX = GetSystemMetrics(SM_CXSCREEN), screenY = GetSystemMetrics(SM_CYSCREEN);
  if (px + width > screenX) px = screenX - width;
  if (py + height > screenY) py = screenY - height;
  x = short(px);
  y = short(py);
  cx = short(width);
  cy = short(height);
}

// Returns the message number, which callers pass on as their own error result.
WORD NoWorksheet() {
  SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOWORKSHEET), HWND(), 0);
  return IDS_NOWORKSHEET;
}

// One message for a refused write; the caller stops its output.
WORD ReportWriteError(WORD e) {
  char text[256] = "";
  // The mask drops the top bit and the low byte, leaving the error family: 0x8A07 gives 0x0A00.
  if ((e & 0x7F00) == 0x0A00) {
    if (e == 0x8A07) return SHOW_ERROR(IDS_DISKFULL, HWND(), 0), IDS_WORKSHEETERROR;
    using ErrorTextProc = WORD (*)(WORD, LPSTR, WORD);
    // The store library is looked up only if it is already loaded, and its text function is found
    // by ordinal. Without either, the text stays empty.
    HMODULE store = GetModuleHandle("VORTA");
    auto errorText =
        store ? reinterpret_cast<ErrorTextProc>(GetProcAddress(store, MAKEINTRESOURCE(27))) : nullptr;
    if (errorText) errorText(e, text, sizeof text);
    SHOW_ERROR_TEXT(IDS_TEXTONLY, text, HWND(), 0);
  } else if ((e & 0x7F00) == 0x0D00) {
    DATAWSERRORSTRING(e, text, sizeof text);
    SHOW_ERROR_TEXT(IDS_TEXTONLY, text, HWND(), 0);
  } else {
    // An error of neither family is shown as its hexadecimal code.
    wsprintf(text, "%x", e);
    SHOW_ERROR_TEXT(IDS_WORKSHEETERROR, text, HWND(), 0);
  }
  // The same result whichever message was shown, so callers need only test for nonzero.
  return IDS_WORKSHEETERROR;
}

// The part of a request that opening and saving share. A null name becomes empty, and a long one
// is cut to the size of the field.
void FillFileRequest(DataWorksheetFileRequest& r, LPCSTR lpszName, BOOL fDialog) {
  lstrcpyn(r.fileName, lpszName ? lpszName : "", sizeof r.fileName);
  r.showDialog = WORD(fDialog ? 1 : 0);
  r.reportErrors = 1;
  r.owner = hWndMDIClient;
  r.worksheetWindow = hWndDW;
  r.startupDir = szStartupDir;
  r.profileName = ProgramProfileFileName();
}

// Keeps the setting and the title in step; SaveWorksheetIfChanged later takes the name from the
// setting.
void TakeWorksheetFile(LPCSTR lpszName) {
  SetTextSetting(SettingDataWorksheetFile, lpszName);
  SetWorksheetTitle(hWndDW, lpszName);
}

}  // namespace

// --- The window ---

extern "C" BOOL OpenDataWorksheetWindow(void) {
  // A living window is only shown. Its contents, title and subclassing stay untouched.
  if (hWndDW && IsWindow(hWndDW)) {
    ShowWindow(hWndDW, SW_SHOW);
    return TRUE;
  }
  short x, y, cx, cy;
  WorksheetPlacement(x, y, cx, cy);
  hWndDW = OPENDATAWSWINDOW(hWndMDIClient, "", x, y, cx, cy, hWndFrame);
  if (!hWndDW) {
    SHOW_ERROR(IDS_CANTOPENWORKSHEET, HWND(), 0);
    return FALSE;
  }
  SetTextSetting(SettingDataWorksheetFile, "");
  SetWorksheetTitle(hWndDW, LoadStringRotating(IDS_UNTITLED));
  // Cell and title calls need this handle, so it is fetched as soon as the window exists.
  g_worksheet = HDW(Command(hWndDW, DWM_MATRIXHANDLE));
  // Both limits come packed in one value, the column in the low word and the row in the high word.
  const DWORD ranges = DWORD(Command(hWndDW, DWM_MAXVALIDCOLROW));
  g_lastColumn = LOWORD(ranges);
  g_lastRow = HIWORD(ranges);
  // Made once and used again for a window opened later.
  if (!g_footerThunk)
    g_footerThunk = MakeProcInstance(reinterpret_cast<FARPROC>(&DATAWSFOOTERFUNC), hInst);
  Command(hWndDW, DWM_SETFOOTERFUNC, LPARAM(reinterpret_cast<uintptr_t>(g_footerThunk)));
  ApplyWorksheetPreferences(hWndDW);
  SubclassWorksheetWindow(hWndDW);
  UpdateDataMenus();
  UpdateImageMenus();
  CheckDisplayItem(TRUE);
  return TRUE;
}

// Unlike OpenDataWorksheetWindow, this does not show a window that already exists.
extern "C" BOOL EnsureDataWorksheet(void) {
  if (hWndDW && IsWindow(hWndDW)) return TRUE;
  return OpenDataWorksheetWindow();
}

// The library gets the whole name, the title bar only its file part. A null or empty name changes
// nothing.
extern "C" void SetWorksheetTitle(HWND hwnd, LPCSTR lpszName) {
  if (!hwnd || !lpszName || !*lpszName) return;
  Command(hwnd, DWM_SETWORKSHTNAME, LPARAM(reinterpret_cast<uintptr_t>(lpszName)));
  char title[300];
  wsprintf(title, LoadStringRotating(IDS_WORKSHEETTITLE), FileNamePart(lpszName));
  SetWindowText(hwnd, title);
}

// Goes through WM_SYSCOMMAND rather than ShowWindow so that DWPROC sees it and sets the menu's
// check mark.
extern "C" void ShowDataWorksheet(BOOL fRestore) {
  if (hWndDW && IsWindow(hWndDW))
    SendMessage(hWndDW, WM_SYSCOMMAND, fRestore ? SC_RESTORE : SC_MINIMIZE, 0);
}

extern "C" BOOL IsDataWorksheetRestored(void) {
  return hWndDW && IsWindow(hWndDW) && !IsIconic(hWndDW);
}

extern "C" LRESULT DWPROC(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_SYSCOMMAND) {
    // Windows uses the low four bits of wParam itself, so they are masked off before the
    // comparison.
    switch (wParam & 0xFFF0) {
      case SC_MINIMIZE:
        CheckDisplayItem(FALSE);
        break;
      case SC_RESTORE:
        CheckDisplayItem(TRUE);
        break;
      // ShowDataWorksheet sends SC_MINIMIZE back through this procedure, which clears the check
      // mark. Returning 0 here keeps the close from the library's procedure.
      case SC_CLOSE:
        // The program keeps its one worksheet: closing only puts it away.
        ShowDataWorksheet(FALSE);
        return 0;
    }
  }
  return CallWindowProc(g_previousProc, hwnd, uMsg, wParam, lParam);
}

extern "C" WORD SubclassWorksheetWindow(HWND hwnd) {
  g_subclassThunk = MakeProcInstance(reinterpret_cast<FARPROC>(&DWPROC), hInst);
  if (!g_subclassThunk) return SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
  // The procedure that was replaced must be kept, as DWPROC hands nearly everything to it.
  g_previousProc = reinterpret_cast<WNDPROC>(
      SetWindowLong(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_subclassThunk)));
  return 0;
}

// The old procedure goes back before the thunk is freed; the other way round the window would call
// into freed memory. If the window is already gone, only the stored pointers are cleared.
extern "C" void UnsubclassWorksheetWindow(HWND hwnd) {
  if (g_previousProc && hwnd && IsWindow(hwnd))
    SetWindowLong(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_previousProc));
  g_previousProc = nullptr;
  if (g_subclassThunk) FreeProcInstance(g_subclassThunk);
  g_subclassThunk = nullptr;
}

// Unsubclassing needs the window handle, so it comes before hWndDW is cleared, and the library is
// shut down last.
extern "C" void CloseDataWorksheetWindow(void) {
  UnsubclassWorksheetWindow(hWndDW);
  hWndDW = HWND();
  g_worksheet = 0;
  SHUTDOWNDATAWS(hInst);
}

// --- Preferences ---

extern "C" void ApplyWorksheetPreferences(HWND hwnd) {
  if (!hwnd) return;
  Command(hwnd, DWM_SETCOLUMNWIDTH, GetWordSetting(SettingDWSigDigs));
  // Fraction digits go in the low word and the format in the high word, the order in which
  // WorksheetPreferencesCommand reads them back.
  Command(hwnd, DWM_SETCOLUMNFORMAT,
          MAKELPARAM(GetWordSetting(SettingDWFracDigs), GetWordSetting(SettingDWFormat)));
  const short font = GetWordSetting(SettingDWFont);
  // 1 is the variable ANSI font and 2 the system font. With any other value the window keeps the
  // font it has.
  if (font == 1 || font == 2)
    Command(hwnd, DWM_SETFONT,
            LPARAM(WORD(GetStockObject(font == 1 ? ANSI_VAR_FONT : SYSTEM_FONT))));
}

extern "C" void WorksheetPreferencesCommand(void) {
  if (!hWndDW) return;
  DWDialogParams request{};
  request.size = DWDIALOGPARAMS_SIZE;
  request.value = 1;
  request.helpTopic = 0x0000D00CL;
  Command(hWndDW, DWM_DLG_PREFERENCES, LPARAM(reinterpret_cast<uintptr_t>(&request)));
  // The dialog's result is not looked at: the settings are read back from the window, whatever it
  // now holds.
  SetWordSetting(SettingDWSigDigs, short(Command(hWndDW, DWM_GETCOLUMNWIDTH)));
  const DWORD format = DWORD(Command(hWndDW, DWM_GETCOLUMNFORMAT));
  SetWordSetting(SettingDWFracDigs, short(LOWORD(format)));
  SetWordSetting(SettingDWFormat, short(HIWORD(format)));
  const WORD font = WORD(Command(hWndDW, DWM_GETFONT));
  SetWordSetting(SettingDWFont, font == WORD(GetStockObject(ANSI_VAR_FONT))  ? short(1)
                                : font == WORD(GetStockObject(SYSTEM_FONT)) ? short(2)
                                                                            : short(0));
  // The statistics window follows the worksheet's new preferences at once.
  ApplyWorksheetPreferences(hWndStats);
}

// --- Footers and titles ---

extern "C" WORD CALLBACK DATAWSFOOTERFUNC(HWND hwndWs, WORD wColumn, LPSTR lpszBuffer,
                                          WORD wSize) {
  // The library calls this for the footer text of a column. Without a measurement set, or without
  // a usable buffer, its default footer is used.
  const MeasurementSet FAR* set = CurrentMeasurementSet;
  if (set && wSize >= 1 && lpszBuffer) {
    for (short i = 0; i < set->count; ++i) {
      const MeasurementEntry& e = set->entries[i];
      // Only the first column of a measurement matches, and the first selected entry wins.
      if (!e.selected || WORD(e.column) != wColumn) continue;
      lstrcpyn(lpszBuffer, LoadStringRotating(UINT(e.titleId)), wSize);
      return 0;
    }
  }
  return DATAWSDEFAULTFOOTER(hwndWs, wColumn, lpszBuffer, wSize);
}

// All titles are wiped before new ones are written, so a measurement no longer selected leaves
// none behind.
extern "C" WORD SetMeasurementColumnTitles(HWND hwnd) {
  if (!hWndDW || !g_worksheet) return 0;
  // Column 0 is cleared on its own because the walk below starts after it.
  DWSETCOLUMNTITLE(g_worksheet, 0, "");
  WORD column = 0;
  while (DWGETNEXTCOLUMN(g_worksheet, column, &column) == 0 && column != 0xFFFF)
    DWSETCOLUMNTITLE(g_worksheet, column, "");
  const MeasurementSet FAR* set = CurrentMeasurementSet;
  // A null window therefore only clears the titles.
  if (!hwnd || !set) return 0;
  for (short i = 0; i < set->count; ++i) {
    const MeasurementEntry& e = set->entries[i];
    if (!e.selected) continue;
    char unit[100] = "";
    MeasurementUnitText(hwnd, e.type, unit);
    char title[110] = "";
    if (unit[0]) wsprintf(title, "(%s)", unit);
    // A measurement of several values heads each of its columns: column 3 with 2 values puts the
    // unit over 3 and 4.
    for (short k = 0; k < e.valueCount; ++k) DWSETCOLUMNTITLE(g_worksheet, WORD(e.column + k), title);
  }
  return 0;
}

extern "C" WORD FindFreeWorksheetColumn(HWND hwndWs) {
  if (!hwndWs) {
    SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    return 0;
  }
  const HDW hdw = HDW(Command(hwndWs, DWM_MATRIXHANDLE));
  WORD column = 0;
  // Steps from column to column until one is empty or the library has no further one, in which
  // case the next number is taken.
  while (DWGETCOLUMNSIZE(hdw, column) > 0) {
    WORD next = column;
    // Requiring a larger number also keeps the walk from going round for ever.
    if (DWGETNEXTCOLUMN(hdw, column, &next) != 0 || next == 0xFFFF || next <= column)
      return WORD(column + 1);
    column = next;
  }
  return column;
}

// --- Cells ---

extern "C" QZREAL GetWorksheetNumber(WORD wRow, WORD wColumn, BOOL FAR* lpfIsNumber) {
  QZREAL value = QZRealFromLongDouble(0.0L);
  if (lpfIsNumber) *lpfIsNumber = FALSE;
  if (!hWndDW) {
    NoWorksheet();
    return value;
  }
  DWCell cell;
  QZREAL read{};
  // The tests run in this order because the cell means nothing until DWGETN has succeeded.
  if (DWGETN(g_worksheet, &cell, wColumn, wRow, 1) != 0 || DWDATATYPE(&cell) != DWT_NUMBER ||
      !DWGETNUMERIC(&cell, &read))
    return value;
  if (lpfIsNumber) *lpfIsNumber = TRUE;
  return read;
}

// A NaN is stored as text, so GetWorksheetNumber later reports that cell as not a number.
extern "C" WORD PutWorksheetNumber(WORD wRow, WORD wColumn, QZREAL value) {
  if (!hWndDW) return NoWorksheet();
  DWCell cell;
  // A NaN has no number cell; infinities do.
  if (QZIsRealNaN(value)) DWBUILDTEXT(&cell, "Undefined");
  else DWBUILDNUMERIC(&cell, &value);
  const WORD e = DWPUTN(g_worksheet, &cell, wColumn, wRow, 1);
  return e ? ReportWriteError(e) : WORD(0);
}

extern "C" WORD PutWorksheetText(WORD wRow, WORD wColumn, LPCSTR lpszText) {
  if (!hWndDW) return NoWorksheet();
  DWCell cell;
  DWBUILDTEXT(&cell, lpszText ? lpszText : "");
  const WORD e = DWPUTN(g_worksheet, &cell, wColumn, wRow, 1);
  if (!e) return 0;
  char code[16];
  wsprintf(code, "%x", e);
  return SHOW_ERROR_TEXT(IDS_WORKSHEETERROR, code, HWND(), 0);
}

// Adds below what the column already holds. Room is checked for the whole block first, so a column
// too full gets nothing at all.
extern "C" BOOL WriteColumnValues(WORD wColumn, const QZREAL FAR* lpValues, WORD wCount,
                                  LPCSTR lpszTitle) {
  if (!EnsureDataWorksheet()) {
    NoWorksheet();
    return FALSE;
  }
  WORD start = DWGETCOLUMNSIZE(g_worksheet, wColumn);
  const DWORD needed = DWORD(wCount) + (lpszTitle ? 1 : 0);
  // Signed arithmetic, since the difference may fall below zero. With a last row of 65500 and a
  // size of 65495, 5 rows are left, and 10 values with a title need 11.
  const LONG left = LONG(g_lastRow) - LONG(start);
  if (left < LONG(needed)) {
    char text[200];
    wsprintf(text, LoadStringRotating(IDS_NOROOMINCOLUMN), UINT(left < 0 ? 0 : left), UINT(wColumn),
             UINT(wCount));
    SHOW_ERROR_TEXT(IDS_NOTE, text, HWND(), 0);
    return FALSE;
  }
  if (lpszTitle) {
    if (PutWorksheetText(start, wColumn, lpszTitle)) return FALSE;
    // The title takes the first row, so the values begin one further down.
    ++start;
  }
  for (WORD i = 0; i < wCount; ++i)
    if (PutWorksheetNumber(WORD(start + i), wColumn, lpValues[i])) return FALSE;
  return TRUE;
}

// Stops at the first refused write. PutWorksheetNumber has already shown that error, so the user
// sees one message and not one for each value.
extern "C" WORD AppendValuesToColumn(HWND hwndWs, const short* lpValues, WORD wCount,
                                     WORD wColumn) {
  const HDW hdw = HDW(Command(hwndWs, DWM_MATRIXHANDLE));
  const WORD start = DWGETCOLUMNSIZE(hdw, wColumn);
  for (WORD i = 0; i < wCount; ++i)
    if (PutWorksheetNumber(WORD(start + i), wColumn,
                           QZRealFromLongDouble(static_cast<long double>(lpValues[i]))))
      break;
  return 0;
}

extern "C" WORD GetWorksheetColumnLimit(void) { return g_lastColumn; }

// --- Checking dialog input ---

extern "C" BOOL IsValidWorksheetColumn(LONG lColumn, UINT idMessage) {
  return IsLongInRange(lColumn, g_firstColumn, g_lastColumn, idMessage);
}

// lpBad receives the number to blame. For a pair in the wrong order that is the last one: 5 and 3
// give 3, while 5 and 5 pass.
extern "C" BOOL CheckColumnPair(LONG lFirst, LONG lLast, LONG FAR* lpBad, UINT idMessage) {
  if (!IsValidWorksheetColumn(lFirst, idMessage)) {
    if (lpBad) *lpBad = lFirst;
    return FALSE;
  }
  if (!IsValidWorksheetColumn(lLast, idMessage)) {
    if (lpBad) *lpBad = lLast;
    return FALSE;
  }
  if (lLast < lFirst) {
    if (lpBad) *lpBad = lLast;
    WarningBox(idMessage, nullptr);
    return FALSE;
  }
  return TRUE;
}

namespace {

// The field's unsigned number, or FALSE after the warning.
BOOL ColumnField(HWND hDlg, int idControl, UINT idMessage, LONG& value) {
  // The field is read as unsigned, so an empty field or a minus sign counts as no number.
  BOOL translated = FALSE;
  value = LONG(GetDlgItemInt(hDlg, idControl, &translated, FALSE));
  if (!translated) WarningBox(idMessage, nullptr);
  return translated;
}

}  // namespace

extern "C" BOOL ValidateColumnField(HWND hDlg, int idControl, UINT idMessage) {
  LONG value = 0;
  if (ColumnField(hDlg, idControl, idMessage, value) && IsValidWorksheetColumn(value, idMessage))
    return TRUE;
  // Puts the user back in the field that was refused.
  SetFocus(GetDlgItem(hDlg, idControl));
  return FALSE;
}

// Leaves the focus alone and names the field to correct through lpidFix. A range in the wrong
// order blames the last field.
extern "C" BOOL ValidateColumnRangeFields(HWND hDlg, int idFirst, int idLast, int FAR* lpidFix,
                                          UINT idMessage) {
  LONG first = 0, last = 0;
  if (!ColumnField(hDlg, idFirst, idMessage, first) || !IsValidWorksheetColumn(first, idMessage)) {
    if (lpidFix) *lpidFix = idFirst;
    return FALSE;
  }
  if (!ColumnField(hDlg, idLast, idMessage, last) || !IsValidWorksheetColumn(last, idMessage)) {
    if (lpidFix) *lpidFix = idLast;
    return FALSE;
  }
  if (last < first) {
    if (lpidFix) *lpidFix = idLast;
    WarningBox(idMessage, nullptr);
    return FALSE;
  }
  return TRUE;
}

// --- Files ---

extern "C" WORD SaveWorksheetIfChanged(void) {
  if (!hWndDW || !Command(hWndDW, DWM_SHOULDSAVE)) return 0;
  LPCSTR file = GetTextSetting(SettingDataWorksheetFile);
  char text[600];
  wsprintf(text, LoadStringRotating(IDS_WORKSHEETCHANGED),
           file && *file ? file : LoadStringRotating(IDS_UNTITLED));
  switch (MessageBox(hWndFrame, text, szCaption, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: {
      // A copy, because a successful save rewrites the setting the name came from.
      char name[PEXAL_PATH_CHARS];
      lstrcpyn(name, file ? file : "", sizeof name);
      return SaveWorksheetFile(TRUE, name, nullptr, nullptr);
    }
    case IDNO:
      return 0;
  }
  // Reached for Cancel, and also when the message box gives neither Yes nor No.
  return IDS_CANCELED;
}

extern "C" WORD OpenWorksheetFile(LPCSTR lpszName, BOOL fDialog) {
  if (SaveWorksheetIfChanged() == IDS_CANCELED) return IDS_CANCELED;
  DataWorksheetFileRequest request{};
  FillFileRequest(request, lpszName, fDialog);
  // The tool bar buttons are greyed while the library is at work and come back before the result
  // is tested, so no early return can leave them grey.
  EnableToolbar(FALSE, TRUE);
  const WORD result = OPENDATAWORKSHEETFILE(&request);
  EnableToolbar(TRUE, TRUE);
  UpdateDataMenus();
  UpdateImageMenus();
  // These two results are treated as the user backing out, not as an error.
  if (result == 12 || result == 13) return IDS_CANCELED;
  // The library and its plug-ins have told the user what went wrong; its
  // result numbers are not the program's messages.
  if (result != 0) return IDS_GENERALERROR;
  // Taken from the request and not from lpszName, since the user may have picked another file in
  // the dialog.
  TakeWorksheetFile(request.fileName);
  return 0;
}

extern "C" WORD SaveWorksheetFile(BOOL fDialog, LPCSTR lpszName, LPCSTR lpszFilter,
                                  LPCSTR lpszThird) {
  if (!hWndDW) return NoWorksheet();
  DataWorksheetFileRequest request{};
  FillFileRequest(request, lpszName, fDialog);
  lstrcpyn(request.filterDll, lpszFilter ? lpszFilter : "", sizeof request.filterDll);
  lstrcpyn(request.exportType, lpszThird ? lpszThird : "", sizeof request.exportType);
  request.worksheet = g_worksheet;
  // The request carries the extent of the data as well as the matrix.
  WORD lastColumn = 0, lastRow = 0;
  DWLASTCOLUMNANDROW(g_worksheet, &lastColumn, &lastRow);
  request.lastColumn = lastColumn;
  request.lastRow = lastRow;
  EnableToolbar(FALSE, TRUE);
  const WORD result = SAVEDATAWORKSHEETFILE(&request);
  EnableToolbar(TRUE, TRUE);
  if (result != 0) return IDS_GENERALERROR;
  TakeWorksheetFile(request.fileName);
  // Cleared only after a successful save, so a failed one leaves the worksheet marked as changed.
  DWSETWORKSHEETFLAGS(g_worksheet, DWF_CHANGED, FALSE);
  return 0;
}

// The comparison ignores case, so KWB counts as well.
extern "C" BOOL IsInterchangeFile(LPCSTR lpszName) {
  char extension[8];
  return lstrcmpi(GetFileExtension(lpszName, extension), "kwb") == 0;
}

// --- Transforms ---

extern "C" WORD TransformsCommand(void) {
  // The context is opened on first use and kept for later calls, until CloseTransformContext.
  if (!g_transformContext) {
    const WORD opened = EVOPENTFCONTEXT(&g_transformContext, WORD(hInst), 1);
    if (opened) {
      // Back to 0, so the next call tries to open it again.
      g_transformContext = 0;
      return opened;
    }
  }
  return EVTFEDITDIALOG(WORD(g_transformContext), hWndDW, hWndDW, 51255, 0, 0);
}

extern "C" void CloseTransformContext(void) {
  if (g_transformContext) EVCLOSETFCONTEXT(WORD(g_transformContext), 0);
  g_transformContext = 0;
}
