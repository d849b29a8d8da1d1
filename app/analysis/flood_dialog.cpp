// The "Flood Measurement Setup" dialog: the object measures, overlays and
// threshold rule of object-marking mode.
#include "measurement.h"

#include "state.h"
#include "task_modes.h"
#include "utilities.h"

#include <qz_box.h>

namespace {

// Fills the flood threshold controls from ManualMeasurementSet, keeps the mode buttons in step
// with the field being edited, and writes the choices back on OK. The columns, overlays and other
// commands go through the shared setup functions; only the threshold part is handled here. The set
// stays untouched until every check in OnOk has passed.
constexpr LPARAM kHelpTopic = 58370;
constexpr WPARAM kObjectMarkingMode = 6026;

// The numbers go in before the buttons: setting a field's text raises EN_CHANGE, which the dialog
// procedure answers by switching the mode. Filling the level last would leave manual chosen, so
// the final call restores the stored mode.
void LoadThreshold(HWND hDlg) {
  const MeasurementSet& s = *ManualMeasurementSet;
  SetDlgItemInt(hDlg, IDC_FLOOD_RANGE, UINT(WORD(s.rangePercent)), FALSE);
  SetDlgItemInt(hDlg, IDC_FLOOD_LEVEL, UINT(WORD(s.thresholdLevel)), FALSE);
  CheckRadioButton(hDlg, IDC_FLOOD_LIGHTER, IDC_FLOOD_DARKER,
                   s.darkerObjects == 1 ? IDC_FLOOD_DARKER : IDC_FLOOD_LIGHTER);
  CheckRadioButton(hDlg, IDC_FLOOD_MANUAL, IDC_FLOOD_AUTO,
                   s.manualThreshold == 1 ? IDC_FLOOD_MANUAL : IDC_FLOOD_AUTO);
}

void OnOk(HWND hDlg) {
  // The checks stop at the first failure, leaving the dialog open and nothing stored.
  if (!ValidateSetupColumns(hDlg) || !ValidateFloodThreshold(hDlg) || !ConfirmOverlayChoices(hDlg))
    return;
  ApplySetupSelections(hDlg);
  MeasurementSet& s = *ManualMeasurementSet;
  s.rangePercent = short(GetDlgItemInt(hDlg, IDC_FLOOD_RANGE, nullptr, FALSE));
  s.thresholdLevel = short(GetDlgItemInt(hDlg, IDC_FLOOD_LEVEL, nullptr, FALSE));
  s.darkerObjects = IsDlgButtonChecked(hDlg, IDC_FLOOD_DARKER) ? 1 : 0;
  s.manualThreshold = IsDlgButtonChecked(hDlg, IDC_FLOOD_MANUAL) ? 1 : 0;
  // Already in object marking, the handler is installed at once. Otherwise the mode change is
  // posted, so it waits in the frame's queue until this call has returned.
  if (GetTaskMode() == TASK_OBJECTMARKING)
    InstallMeasurementHandler(ManualMeasurementSet);
  else
    PostMessage(hWndFrame, WM_COMMAND, kObjectMarkingMode, 0);
  if (hWndDW && IsWindow(hWndDW)) InvalidateRect(hWndDW, nullptr, TRUE);
  EndDialog(hDlg, IDOK);
}

}  // namespace

extern "C" {

// Only the chosen mode's field is checked, so a bad number in the other one does not block OK.
BOOL ValidateFloodThreshold(HWND hDlg) {
  if (IsDlgButtonChecked(hDlg, IDC_FLOOD_MANUAL))
    return ValidateDlgIntRange(hDlg, IDC_FLOOD_LEVEL, 0, 255, IDS_BADTHRESHOLD);
  return ValidateDlgIntRange(hDlg, IDC_FLOOD_RANGE, 0, 100, IDS_BADPERCENT);
}

BOOL FLOODMEASSETUPDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG:
      LoadSetupDialog(hDlg);
      LoadThreshold(hDlg);
      return TRUE;
    case WM_COMMAND:
      // The notification code is in the high word of lParam, and wParam is the bare control id.
      // Typing a percentage selects automatic, typing a level selects manual.
      if (HIWORD(lParam) == EN_CHANGE && (wParam == IDC_FLOOD_RANGE || wParam == IDC_FLOOD_LEVEL)) {
        CheckRadioButton(hDlg, IDC_FLOOD_MANUAL, IDC_FLOOD_AUTO,
                         wParam == IDC_FLOOD_RANGE ? IDC_FLOOD_AUTO : IDC_FLOOD_MANUAL);
        return TRUE;
      }
      switch (wParam) {
        case IDOK:
          OnOk(hDlg);
          return TRUE;
        // Answered here so that it does not reach OnSetupCommand.
        case IDC_SETUP_MORE:
          return TRUE;
        case IDC_FLOOD_MANUAL:
        case IDC_FLOOD_AUTO:
          CheckRadioButton(hDlg, IDC_FLOOD_MANUAL, IDC_FLOOD_AUTO, int(wParam));
          return TRUE;
        case IDC_FLOOD_DARKER:
        case IDC_FLOOD_LIGHTER:
          CheckRadioButton(hDlg, IDC_FLOOD_LIGHTER, IDC_FLOOD_DARKER, int(wParam));
          return TRUE;
      }
      return OnSetupCommand(hDlg, wParam, lParam, kHelpTopic);
    case WM_DESTROY:
      QZReleaseHelpHook();
      break;
  }
  return FALSE;
}

}  // extern "C"
