// The "Manual Measurement Setup" dialog: the measures of manual measurement
// mode and the worksheet column of each.
#include "measurement.h"

#include "state.h"
#include "task_modes.h"

#include <qz_box.h>

namespace {

constexpr LPARAM kHelpTopic = 58369;
constexpr WPARAM kManualMeasurementMode = 6025;

void OnOk(HWND hDlg) {
  // The overlay questions come only after the columns pass; a refusal by either leaves the dialog
  // open and the set unchanged.
  if (!ValidateSetupColumns(hDlg) || !ConfirmOverlayChoices(hDlg)) return;
  // EndDialog only marks the dialog for closing. Its controls live until the dialog procedure
  // returns, so the next call can still read them.
  EndDialog(hDlg, IDOK);
  ApplySetupSelections(hDlg);
  // In manual mode the handler is installed again to suit the new choice; otherwise the frame is
  // asked to enter that mode.
  if (GetTaskMode() == TASK_MANUALMEASURE)
    InstallMeasurementHandler(ManualMeasurementSet);
  else
    PostMessage(hWndFrame, WM_COMMAND, kManualMeasurementMode, 0);
  if (hWndDW && IsWindow(hWndDW)) InvalidateRect(hWndDW, nullptr, TRUE);
}

}  // namespace

extern "C" BOOL MANMEASSETUPDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG:
      LoadSetupDialog(hDlg);
      return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          OnOk(hDlg);
          return TRUE;
        case IDC_SETUP_RESETTALLY:
          ResetTally();
          return TRUE;
      }
      return OnSetupCommand(hDlg, wParam, lParam, kHelpTopic);
    case WM_DESTROY:
      QZReleaseHelpHook();
      break;
  }
  return FALSE;
}
