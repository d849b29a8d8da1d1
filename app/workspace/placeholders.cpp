// Entries of workspace parts that are not built yet, so that the parts that
// call them can. Each does nothing visible, answers neutrally and goes when
// the part that owns it lands.
#include "commands.h"
#include "errors.h"
#include "frame.h"
#include "image_record.h"
#include "image_ops.h"
#include "image_windows.h"
#include "selection.h"
#include "settings.h"
#include "state.h"
#include "status.h"
#include "task_modes.h"
#include "tools.h"
#include "utilities.h"
#include "worksheet_glue.h"

#include <tabrin.h>

// --- Image windows (replaced by the image window code) ---


// --- Opening images, clipboard and printing (replaced by that code) ---

extern "C" BOOL OpenImageFile(LPCSTR, BOOL, BOOL, const RECT FAR*, double, DWORD) {
  return FALSE;
}
extern "C" LRESULT EditMenuInit(HWND, HMENU, LPARAM) { return 0; }
extern "C" LRESULT PasteCommand(HWND) { return 0; }
extern "C" WORD PrintCommand(HWND) { return 0; }
extern "C" WORD RebuildDisplayDib(HWND) { return 0; }
// As the dialog does for an image without overlay planes.
extern "C" WORD SaveOptionsDialog(HWND, short FAR*, short FAR*) { return 0; }

// --- W5: the untitled-image counter (replaced by the opening code) ---

extern "C" LPSTR NextImageTitle(LPSTR lpszBuffer) {
  static short counter;
  wsprintf(lpszBuffer, LoadStringRotating(IDS_UNTITLEDIMAGE), ++counter);
  return lpszBuffer;
}

// --- Worksheet glue (replaced by the worksheet glue) ---

extern "C" BOOL EnsureDataWorksheet(void) {
  if (hWndDW && IsWindow(hWndDW)) return TRUE;
  hWndDW = OPENDATAWSWINDOW(hWndMDIClient, "", short(0x8000), short(0x8000), short(0x8000),
                            short(0x8000), hWndFrame);
  return hWndDW ? TRUE : FALSE;
}

extern "C" void CloseDataWorksheetWindow(void) {
  hWndDW = HWND();
  SHUTDOWNDATAWS(hInst);
}

extern "C" WORD SaveWorksheetIfChanged(void) { return 0; }
extern "C" void CloseTransformContext(void) {}
extern "C" WORD OpenWorksheetFile(LPCSTR, BOOL) { return 0; }
extern "C" WORD SaveWorksheetFile(BOOL, LPCSTR, LPCSTR, LPCSTR) { return 0; }
extern "C" WORD TransformsCommand(void) { return 0; }

extern "C" void ShowDataWorksheet(BOOL fRestore) {
  if (hWndDW && IsWindow(hWndDW)) ShowWindow(hWndDW, fRestore ? SW_RESTORE : SW_MINIMIZE);
}

extern "C" BOOL IsDataWorksheetRestored(void) {
  return hWndDW && IsWindow(hWndDW) && !IsIconic(hWndDW);
}

extern "C" void ApplyWorksheetPreferences(HWND) {}

// --- W5: cell access and column checks (replaced by the worksheet glue) ---

namespace {
HDW InterimWorksheetHandle() {
  return hWndDW ? HDW(SendMessage(hWndDW, DWM_DATAWS, DWM_MATRIXHANDLE, 0)) : HDW();
}
}  // namespace

extern "C" QZREAL GetWorksheetNumber(WORD wRow, WORD wColumn, BOOL FAR* lpIsNumber) {
  QZREAL value = QZRealFromLongDouble(0.0L);
  if (lpIsNumber) *lpIsNumber = FALSE;
  if (!hWndDW) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOWORKSHEET), HWND(), 0);
    return value;
  }
  DWCell cell;
  if (DWGETN(InterimWorksheetHandle(), &cell, wColumn, wRow, 1) == 0 && DWDATATYPE(&cell) == 17 &&
      DWGETNUMERIC(&cell, &value)) {
    if (lpIsNumber) *lpIsNumber = TRUE;
    return value;
  }
  return QZRealFromLongDouble(0.0L);
}

extern "C" BOOL WriteColumnValues(WORD wColumn, const QZREAL FAR* lpValues, WORD wCount,
                                  LPCSTR lpszTitle) {
  if (!EnsureDataWorksheet()) return FALSE;
  const HDW hdw = InterimWorksheetHandle();
  WORD row = DWGETCOLUMNSIZE(hdw, wColumn);
  if (DWORD(row) + wCount + (lpszTitle ? 1 : 0) > 65500) return FALSE;
  DWCell cell;
  if (lpszTitle) {
    DWBUILDTEXT(&cell, lpszTitle);
    DWPUTN(hdw, &cell, wColumn, row++, 1);
  }
  for (WORD i = 0; i < wCount; ++i) {
    DWBUILDNUMERIC(&cell, &lpValues[i]);
    DWPUTN(hdw, &cell, wColumn, WORD(row + i), 1);
  }
  return TRUE;
}

extern "C" void WorksheetPreferencesCommand(void) {}

// --- W5: more worksheet cells (replaced by the worksheet glue) ---

extern "C" WORD AppendValuesToColumn(HWND, const short* pValues, WORD wCount, WORD wColumn) {
  const HDW hdw = InterimWorksheetHandle();
  if (!hdw) return 0;
  const WORD first = DWGETCOLUMNSIZE(hdw, wColumn);
  for (WORD i = 0; i < wCount; ++i) {
    DWCell cell;
    const QZREAL real = QZRealFromLongDouble(pValues[i]);
    DWBUILDNUMERIC(&cell, &real);
    DWPUTN(hdw, &cell, wColumn, WORD(first + i), 1);
  }
  return 0;
}

extern "C" WORD PutWorksheetNumber(WORD wRow, WORD wColumn, QZREAL value) {
  const HDW hdw = InterimWorksheetHandle();
  if (!hdw) return 22664;
  DWCell cell;
  if (QZIsRealNaN(value))
    DWBUILDTEXT(&cell, "Undefined");
  else
    DWBUILDNUMERIC(&cell, &value);
  return DWPUTN(hdw, &cell, wColumn, wRow, 1) ? 22812 : 0;
}

extern "C" WORD GetWorksheetColumnLimit(void) { return 16300; }

extern "C" BOOL ValidateColumnField(HWND hDlg, int idControl, UINT idMessage) {
  BOOL ok = FALSE;
  const UINT column = GetDlgItemInt(hDlg, idControl, &ok, FALSE);
  if (ok && column >= 1 && column <= GetWorksheetColumnLimit()) return TRUE;
  WarningBox(idMessage, nullptr);
  SetFocus(GetDlgItem(hDlg, idControl));
  return FALSE;
}

// --- W5: worksheet column titles, interchange files and session images
// (replaced by the worksheet glue and the image opening code) ---

// No file is a data worksheet file until the worksheet glue can tell.
extern "C" BOOL IsInterchangeFile(LPCSTR) { return FALSE; }

// Opens the record's image as the opening code will: its tag checked, its
// path opened without a dialog, status 19 when that fails.
extern "C" void OpenSessionImage(SessionImageRecord FAR* r) {
  r->status = 0;
  if (r->tag != SESSION_IMAGE_TAG) {
    r->status = 20;
    return;
  }
  const RECT place{r->left, r->top, r->right, r->bottom};
  char path[SESSION_PATH_CHARS + 1];
  lstrcpyn(path, r->path, sizeof path);
  if (!OpenImageFile(path, FALSE, r->reportErrors != 0, r->left != r->right ? &place : nullptr,
                     r->zoom64 / 64.0, r->flags))
    r->status = 19;
}

extern "C" WORD SetMeasurementColumnTitles(HWND) { return 0; }


// --- W10: clear field and splice ---

extern "C" BOOL CLEARFIELDDLG(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

extern "C" WORD RunSplice(void) {
  SHOW_ERROR(IDS_NOTIMPLEMENTED, HWND(), 0);
  return IDS_NOTIMPLEMENTED;
}
