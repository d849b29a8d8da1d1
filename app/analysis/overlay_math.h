// Overlay arithmetic: Copy, NOT, AND, OR and XOR of planes into a
// destination plane, row by row with a progress box that can cancel, and
// Clear.
#ifndef PEXAL_ANALYSIS_OVERLAY_MATH_H
#define PEXAL_ANALYSIS_OVERLAY_MATH_H

#include <windows.h>

// The dialog's choices, kept for the whole run.
typedef struct tagMathSettings {
  WORD source1;      // plane 0 to 3
  WORD source2;
  WORD destination;
  WORD function;     // 0 AND, 1 OR, 2 XOR, 3 NOT
  WORD operation;    // 0 Function, 1 Copy, 2 Clear
} MathSettings;

#define MATH_AND 0
#define MATH_OR 1
#define MATH_XOR 2
#define MATH_NOT 3
#define MATH_FUNCTION 0
#define MATH_COPY 1
#define MATH_CLEAR 2

extern "C" {

extern MathSettings OverlayMathSettings;

// The dialog "Overlay Math" (template 400).
BOOL BINMATHDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Enables and greys the dialog's radios by operation and function.
void UpdateMathControls(HWND hDlg);
// Runs the chosen operation on the active image; the progress box is owned
// by hDlg. 0 or the id shown.
WORD ApplyOverlayMath(HWND hDlg);
WORD CopyOverlayPlane(short nSource, short nDest);
WORD NotOverlayPlane(short nSource, short nDest);
WORD AndOverlayPlanes(short nSource1, short nSource2, short nDest);
WORD OrOverlayPlanes(short nSource1, short nSource2, short nDest);
WORD XorOverlayPlanes(short nSource1, short nSource2, short nDest);

}  // extern "C"

#endif  // PEXAL_ANALYSIS_OVERLAY_MATH_H
