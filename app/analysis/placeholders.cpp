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


// --- Dialogs and the data plot (replaced by their owners) ---

extern "C" BOOL MAKEBINARYDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL BINMATHDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL BINFILTDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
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
