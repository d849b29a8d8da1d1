// The "Overlay Math" dialog: planes, function and operation chosen with
// radios, the plane numbers painted in the planes' colours, Apply.
#include <qz_box.h>

#include "errors.h"
#include "overlay_dialogs.h"
#include "overlay_math.h"
#include "resource.h"
#include "state.h"
#include "utilities.h"
#include "workspace.h"

namespace {

// Handled as a command id at the end of the dialog procedure's chain, which is where the digits
// get drawn.
constexpr WPARAM kPaintDigits = overlay::kPaintPlaneDigits;
// Each constant is the first id of a run of consecutive radios, four for the planes and functions,
// three for the operations. A radio's offset from its base is the value stored in the settings: id
// 407 is 405 + 2, so source 2 becomes plane 2. Renumbering the template breaks this.
constexpr int kSource1 = 401, kSource2 = 405, kDest = 409, kFunction = 418, kOperation = 425;

void EnableRow(HWND hDlg, int label, int first, BOOL enable) {
  EnableWindow(GetDlgItem(hDlg, label), enable);
  for (int i = 0; i < 4; ++i) EnableWindow(GetDlgItem(hDlg, first + i), enable);
}

void EnableFunctions(HWND hDlg, BOOL enable) {
  for (int i = 0; i < 4; ++i) EnableWindow(GetDlgItem(hDlg, kFunction + i), enable);
}

// The digits over their radio columns, at (90 + 21 i, 18).
void PaintDigits(HWND hDlg) {
  RECT patches[4];
  POINT at[4];
  for (int i = 0; i < 4; ++i) {
    at[i] = POINT{90 + 21 * i, 18};
    // For i = 2 the digit stands at x = 132 and its patch spans x 130 to 142, y 17 to 33. Patches
    // are 12 wide at a pitch of 21, so neighbours do not overlap.
    patches[i] = RECT{at[i].x - 2, at[i].y - 1, at[i].x + 10, at[i].y + 15};
  }
  overlay::PaintPlaneDigits(hDlg, patches, at);
}

}  // namespace

extern "C" void UpdateMathControls(HWND hDlg) {
  // Everything is greyed first and each operation enables only what it reads, so Clear needs no
  // branch. The destination row is not touched, because every operation acts on that plane.
  EnableFunctions(hDlg, FALSE);
  EnableRow(hDlg, 413, kSource1, FALSE);
  EnableRow(hDlg, 414, kSource2, FALSE);
  const MathSettings& m = OverlayMathSettings;
  if (m.operation == MATH_FUNCTION) {
    EnableFunctions(hDlg, TRUE);
    EnableRow(hDlg, 413, kSource1, TRUE);
    EnableRow(hDlg, 414, kSource2, m.function != MATH_NOT);
  } else if (m.operation == MATH_COPY) {
    EnableRow(hDlg, 413, kSource1, TRUE);
  }
}

extern "C" BOOL BINMATHDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  // A reference, so each click changes the kept settings at once and closing with Cancel does not
  // undo it.
  MathSettings& m = OverlayMathSettings;
  BOOL answer = FALSE;
  if (overlay::HandleDialogFrame(hDlg, uMsg, wParam, &answer)) return answer;
  switch (uMsg) {
    case WM_INITDIALOG:
      ActivateLastImageWindow();
      // The masks and remainders keep the checked id inside its group; the stored value itself is
      // not corrected.
      CheckRadioButton(hDlg, kFunction, kFunction + 3, kFunction + (m.function & 3));
      CheckRadioButton(hDlg, kOperation, kOperation + 2, kOperation + (m.operation % 3));
      CheckRadioButton(hDlg, kSource1, kSource1 + 3, kSource1 + (m.source1 & 3));
      CheckRadioButton(hDlg, kSource2, kSource2 + 3, kSource2 + (m.source2 & 3));
      CheckRadioButton(hDlg, kDest, kDest + 3, kDest + (m.destination & 3));
      UpdateMathControls(hDlg);
      PlaceDialogBesideImage(hDlg);
      QZInstallHelpHook(hInst, hDlg, 422);
      return TRUE;
    case WM_COMMAND:
      break;
    default:
      return FALSE;
  }
  // The high word is not stripped, so a notification with a non-zero code there matches no control
  // id and goes unhandled.
  const int id = int(wParam);
  if (id >= kSource1 && id < kSource1 + 4) m.source1 = WORD(id - kSource1);
  else if (id >= kSource2 && id < kSource2 + 4) m.source2 = WORD(id - kSource2);
  else if (id >= kDest && id < kDest + 4) m.destination = WORD(id - kDest);
  else if (id >= kFunction && id < kFunction + 3) {
    EnableRow(hDlg, 413, kSource1, TRUE);
    EnableRow(hDlg, 414, kSource2, TRUE);
    m.function = WORD(id - kFunction);
  } else if (id == kFunction + 3) {
    EnableRow(hDlg, 413, kSource1, TRUE);
    EnableRow(hDlg, 414, kSource2, FALSE);
    m.function = MATH_NOT;
  } else if (id == kOperation) {
    m.operation = MATH_FUNCTION;
    // Must follow the assignment, since it reads the operation; a remembered NOT then keeps source
    // 2 grey.
    UpdateMathControls(hDlg);
  } else if (id == kOperation + 1) {
    EnableRow(hDlg, 413, kSource1, TRUE);
    EnableRow(hDlg, 414, kSource2, FALSE);
    EnableFunctions(hDlg, FALSE);
    m.operation = MATH_COPY;
  } else if (id == kOperation + 2) {
    EnableFunctions(hDlg, FALSE);
    EnableRow(hDlg, 413, kSource1, FALSE);
    EnableRow(hDlg, 414, kSource2, FALSE);
    m.operation = MATH_CLEAR;
  } else if (id == 999) {
    // The dialog stays open whatever the result, so several operations can be applied in turn.
    ApplyOverlayMath(hDlg);
  } else if (id == 422) {
    SendMessage(hWndFrame, 1044, 0, 57348);
  } else if (id == IDCANCEL) {
    EndDialog(hDlg, 2);
  } else if (id == int(kPaintDigits)) {
    PaintDigits(hDlg);
  } else {
    return FALSE;
  }
  return TRUE;
}
