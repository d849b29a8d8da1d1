// Entries of the overlay, threshold, measurement and calibration code that
// the workspace calls before that code exists. Each answers neutrally and
// goes when its owner lands.
#include "analysis.h"
#include "errors.h"
#include "image_record.h"
#include "state.h"
#include "task_modes.h"

// --- Overlay planes and files (replaced by the overlay code) ---
// No plane exists yet, so there is nothing to paint, merge, save or load.

extern "C" void PaintOverlays(HWND, HDC, const RECT FAR*) {}

extern "C" void AlignRectToGrid(RECT FAR* lprc, int n) {
  if (!lprc || n < 2) return;
  lprc->left &= -n;
  lprc->top &= -n;
  lprc->right = (lprc->right + n - 1) & -n;
  lprc->bottom = (lprc->bottom + n - 1) & -n;
}

extern "C" WORD MergeOverlaysIntoImage(HWND) { return 0; }

extern "C" short CountOverlayPlanes(HWND hwnd) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) return -1;
  short n = 0;
  for (int i = 0; i < 4; ++i) n += p->Ovl[i].plane ? 1 : 0;
  UnlockImageRecord(hwnd);
  return n;
}

extern "C" void SaveOverlayFiles(HWND, BOOL, BOOL, BOOL, BOOL) {}
extern "C" WORD LoadOverlayFiles(LPCSTR, HWND, short FAR*) { return 0; }
extern "C" void DeleteOverlayFiles(LPCSTR) {}

extern "C" BOOL FileExists(LPCSTR lpszPath) {
  OFSTRUCT of{};
  return lpszPath && OpenFile(lpszPath, &of, OF_READ | OF_EXIST) != HFILE_ERROR;
}

// --- Annotation drawings (replaced by the annotation code) ---

extern "C" {
short AnnotationDrawingCount;
}

// --- Annotation (replaced by the annotation code) ---

extern "C" const short AnnotationPenWidths[3] = {1, 5, 9};

namespace {
BOOL g_annotationMode = FALSE;
}

extern "C" short SetAnnotationMode(BOOL fOn) {
  g_annotationMode = fOn ? TRUE : FALSE;
  return 0;
}

extern "C" void ResetZoomAndRepaint(HWND) {}
extern "C" short GetAnnotationPenSize(void) { return 0; }

// --- Dialogs and the data plot (replaced by their owners) ---

extern "C" BOOL MAKEBINARYDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL BINMATHDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL BINFILTDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL OVRLAYCONDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL AUTOMEASSETUPDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL CLASSIFYDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL PLOTSETUPDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

extern "C" void ShowDataPlot(BOOL) {}

