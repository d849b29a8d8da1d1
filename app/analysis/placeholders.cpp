// Entries of the overlay, threshold, measurement and calibration code that
// the workspace calls before that code exists. Each answers neutrally and
// goes when its owner lands.
#include "analysis.h"
#include "errors.h"
#include "image_record.h"
#include "image_windows.h"
#include "state.h"
#include "task_modes.h"
#include "tools.h"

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
short g_penSize;
}

extern "C" {
short AnnotationOverlay;
short DrawingToolCode;
short FigureClickCount;
}

// Entering shows the annotation tools with freehand drawing; leaving hides
// them.
extern "C" short SetAnnotationMode(BOOL fOn) {
  fOn = fOn ? TRUE : FALSE;
  if (fOn == g_annotationMode) return 0;
  g_annotationMode = fOn;
  if (fOn) {
    ShowAnnotationToolbox(TRUE);
    SetMouseHandler(&FreehandToolHandler);
  } else {
    ShowAnnotationToolbox(FALSE);
  }
  return 0;
}

extern "C" void ResetZoomAndRepaint(HWND hwnd) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOLOCKIMAGE), HWND(), 0);
    return;
  }
  p->zoom = 1.0;
  UnlockImageRecord(hwnd);
  SizeImageWindowToZoom(hwnd, TRUE);
  UpdateImageWindowTitle(hwnd);
  SetScrollPos(hwnd, SB_HORZ, 0, FALSE);
  SetScrollPos(hwnd, SB_VERT, 0, FALSE);
  UpdateScrollRanges(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
}

extern "C" short GetAnnotationPenSize(void) { return g_penSize; }

extern "C" short NextAnnotationPenSize(void) {
  g_penSize = short((g_penSize + 1) % 3);
  return g_penSize;
}

extern "C" short NextAnnotationOverlay(void) {
  LPIMAGEPRIVDATA p = LockImageRecord(ActiveImageWindow);
  if (!p) return -1;
  UnlockImageRecord(ActiveImageWindow);
  AnnotationOverlay = short((AnnotationOverlay + 1) % 4);
  return AnnotationOverlay;
}

// The drawing comes with the annotation code; until then the tools only
// let the mouse through.
extern "C" short FreehandToolHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
extern "C" short LineToolHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
extern "C" short ArrowToolHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
extern "C" short EllipseToolHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
extern "C" short RectangleToolHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
extern "C" short FillToolHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
extern "C" short TextToolHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
extern "C" short EraserToolHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }
extern "C" short GridToolHandler(HWND, UINT, WPARAM, LPARAM) { return 1; }

// --- Dialogs and the data plot (replaced by their owners) ---

extern "C" BOOL MAKEBINARYDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL BINMATHDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL BINFILTDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL OVRLAYCONDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL FLOODMEASSETUPDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL AUTOMEASSETUPDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL CLASSIFYDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL PLOTSETUPDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

extern "C" void ShowDataPlot(BOOL) {}

// --- Threshold value sets (replaced by the threshold code) ---

namespace {
// Values outside 0..255 name no pixel value and are passed over.
template <class Bit>
void MarkPairs(DWORD FAR* lpSet, short nCount, const ThresholdPair FAR* lpPairs, Bit bit) {
  for (int w = 0; w < 8; ++w) lpSet[w] = 0;
  for (short i = 0; lpPairs && i < nCount; ++i)
    for (int v = lpPairs[i].first < 0 ? 0 : lpPairs[i].first; v <= lpPairs[i].last && v < 256;
         ++v) {
      const unsigned b = bit(v);
      if (b < 256) lpSet[b / 32] |= DWORD(1) << (b % 32);
    }
}
}  // namespace

extern "C" WORD RangesToValueSet(DWORD FAR* lpSet, short nCount, const ThresholdPair FAR* lpPairs) {
  MarkPairs(lpSet, nCount, lpPairs, [](int v) { return unsigned(v); });
  return 0;
}

extern "C" WORD RangesToMappedValueSet(DWORD FAR* lpSet, short nCount,
                                       const ThresholdPair FAR* lpPairs, const WORD FAR* lpMap) {
  MarkPairs(lpSet, nCount, lpPairs, [lpMap](int v) { return unsigned(lpMap[v]); });
  return 0;
}
