// Entries of workspace parts that are not built yet, so that the parts that
// call them can. Each does nothing visible, answers neutrally and goes when
// the part that owns it lands.
#include "commands.h"
#include "errors.h"
#include "frame.h"
#include "image_record.h"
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
extern "C" void WorksheetPreferencesCommand(void) {}

// --- Selection (replaced by the selection code) ---

extern "C" void SetSelectionMode(BOOL) {}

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

// --- W8: colour to mono, colour depth, look-up tables, contrast, histogram ---

extern "C" WORD ConvertColorToMono(HWND) {
  SHOW_ERROR(IDS_NOTIMPLEMENTED, HWND(), 0);
  return IDS_NOTIMPLEMENTED;
}

extern "C" WORD ConvertColorDepth(HWND) {
  SHOW_ERROR(IDS_NOTIMPLEMENTED, HWND(), 0);
  return IDS_NOTIMPLEMENTED;
}

extern "C" BOOL SETLUTDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL GRAYFILTERSDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL CONENHDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL HISTOGRAMDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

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
