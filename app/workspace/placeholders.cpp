// Entries of workspace parts that are not built yet, so that the parts that
// call them can. Each does nothing visible, answers neutrally and goes when
// the part that owns it lands.
#include "commands.h"
#include "errors.h"
#include "frame.h"
#include "image_record.h"
#include "image_windows.h"
#include "interim_counts.h"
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

// --- Image commands (replaced by the crop, duplicate and information code) ---

extern "C" void CropImage(HWND) { SHOW_ERROR(IDS_NOTIMPLEMENTED, HWND(), 0); }

extern "C" WORD DuplicateImage(HWND) {
  SHOW_ERROR(IDS_NOTIMPLEMENTED, HWND(), 0);
  return IDS_GENERALERROR;
}

extern "C" void ShowImageInformation(HWND) { SHOW_ERROR(IDS_NOTIMPLEMENTED, HWND(), 0); }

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

// --- Selection (replaced by the selection code) ---

extern "C" void SetSelectionMode(BOOL) {}

// --- Window placements (replaced by the settings' placement code) ---

extern "C" void RestoreWindowPlacements(void) {}
extern "C" void MaximizeRememberedWindow(void) {}

// --- Tool windows (replaced by the tool bar and tool box code) ---

extern "C" void SetToolbarModeButton(WORD) {}

namespace {
InterimToolCalls g_toolCalls;
}

InterimToolCalls& InterimToolWindowCalls() { return g_toolCalls; }

extern "C" void EnableToolbar(BOOL fEnable, BOOL) {
  ++g_toolCalls.toolbar;
  g_toolCalls.toolbarEnabled = fEnable;
}

extern "C" void EnableToolbox(BOOL fEnable, BOOL) {
  ++g_toolCalls.toolbox;
  g_toolCalls.toolboxEnabled = fEnable;
}

extern "C" void EnableAnnotationToolButtons(BOOL fEnable) {
  ++g_toolCalls.annotation;
  g_toolCalls.annotationEnabled = fEnable;
}

extern "C" void EnableToolWindows(BOOL fEnable) {
  ++g_toolCalls.toolWindows;
  g_toolCalls.toolWindowsEnabled = fEnable;
}

extern "C" void SetToolbarShown(BOOL) {}
extern "C" void SetToolboxShown(BOOL) {}
extern "C" BOOL IsToolbarShown(void) { return FALSE; }
extern "C" BOOL IsToolboxShown(void) { return FALSE; }
extern "C" void ShowAnnotationToolbox(BOOL) {}
extern "C" void LayoutToolbar(void) {}
extern "C" void EnableModeButtons(BOOL) {}

// --- Sessions and preferences (replaced by the settings code) ---

extern "C" LRESULT SessionCallback(HWND hwnd, UINT uMsg, WPARAM, LPARAM lParam) {
  SessionImageRecord FAR* r = reinterpret_cast<SessionImageRecord FAR*>(lParam);
  switch (uMsg) {
    case 1024:
      if (r) r->status = 19;
      return 1;
    case 1025:
      return SendMessage(hwnd, WM_COMMAND, 11004, 0);
    case 1026:
      if (r) r->status = 0;
      return 1;
    case 1027:
      if (r) r->status = 18;
      return 1;
  }
  SHOW_ERROR(IDS_SESSIONFAILURE, HWND(), 0);
  return 1;
}

extern "C" void PreferencesCommand(HWND hwnd, short nWhich) {
  RunModalDialog(hInst, nWhich == 1 ? "MS_PREFERENCES" : "SY_PREFERENCES", hwnd, nullptr, 0);
}

// --- W5: worksheet column titles (replaced by the worksheet glue) ---

extern "C" WORD SetMeasurementColumnTitles(HWND) { return 0; }

// --- W7: annotation tool box (replaced by the tool bar and tool box code) ---

extern "C" BOOL IsAnnotationToolboxOpen(void) { return FALSE; }
extern "C" BOOL SetAnnotationToolButton(WORD, BOOL) { return TRUE; }

// --- W9: image arithmetic, standard palettes, selection ---

extern "C" WORD RunImageMath(void) {
  SHOW_ERROR(IDS_NOTIMPLEMENTED, HWND(), 0);
  return IDS_NOTIMPLEMENTED;
}

extern "C" BOOL STANDARDPALETTEDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL IsSelectionShown(void) { return FALSE; }
extern "C" WORD HideSelection(HWND) { return 0; }
extern "C" void RedrawSelectionFrame(HWND, HDC, const RECT FAR*) {}

extern "C" WORD EditImageRegion(HWND, WPARAM) {
  SHOW_ERROR(IDS_NOTIMPLEMENTED, HWND(), 0);
  return IDS_NOTIMPLEMENTED;
}

// --- W10: clear field and splice ---

extern "C" BOOL CLEARFIELDDLG(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

extern "C" WORD RunSplice(void) {
  SHOW_ERROR(IDS_NOTIMPLEMENTED, HWND(), 0);
  return IDS_NOTIMPLEMENTED;
}
