// The Measurement and System preferences dialogs over the settings.
#include "commands.h"
#include "errors.h"
#include "settings.h"
#include "state.h"
#include "utilities.h"

#include <qz_box.h>

// Runs two preference dialogs through one dialog procedure. PreferencesCommand passes the dialog's
// number as the creation parameter, WM_INITDIALOG keeps it in DWL_USER, and Which reads it back
// wherever the two differ. Fill copies settings into the controls, and Store writes them back on
// OK only, so Cancel leaves the settings untouched.
#define IDC_PREF_HELP 117
#define PREF_MEASUREMENT 1
#define PREF_SYSTEM 2

namespace {

// Ties a check box to a word setting. Fill and Store both loop over the table of these, so a new
// row is loaded and saved without further code.
struct Check {
  int control;
  int setting;
};

// The system dialog's check boxes and their settings.
constexpr Check kSystemChecks[] = {
    {119, SettingRestoreSession},      {118, SettingKeepDW},
    {114, SettingNoviceWarnings},      {130, SettingConfirmModifications},
    {115, SettingTechSuppMode},        {116, SettingWindowAutoTile},
    {120, SettingOpenMultipleImages},  {127, SettingDisplayUnCal},
    {126, SettingZoomResize},          {113, SettingRetainCalibrations},
};

int Which(HWND hDlg) { return int(GetWindowLong(hDlg, DWL_USER)); }

void Fill(HWND hDlg) {
  if (Which(hDlg) == PREF_MEASUREMENT) {
    CheckRadioButton(hDlg, 107, 108, GetWordSetting(SettingAnglesInDegrees) == 1 ? 108 : 107);
    CheckRadioButton(hDlg, 109, 110, GetWordSetting(SettingXYContinuous) == 1 ? 110 : 109);
    // Store keeps the frequency as a short, where 40000 becomes -25536; the WORD cast turns that
    // back into 40000 for display.
    SetDlgItemInt(hDlg, 131, UINT(WORD(GetWordSetting(SettingAxisSampleFreq))), FALSE);
    return;
  }
  for (const Check& c : kSystemChecks)
    SendDlgItemMessage(hDlg, c.control, BM_SETCHECK, GetWordSetting(c.setting) ? 1 : 0, 0);
  CheckRadioButton(hDlg, 128, 129, GetWordSetting(SettingImageWindowBackground) == 0 ? 128 : 129);
}

void Store(HWND hDlg) {
  if (Which(hDlg) == PREF_MEASUREMENT) {
    SetWordSetting(SettingAnglesInDegrees, IsDlgButtonChecked(hDlg, 108) ? 1 : 0);
    SetWordSetting(SettingXYContinuous, IsDlgButtonChecked(hDlg, 110) ? 1 : 0);
    const UINT frequency = GetDlgItemInt(hDlg, 131, nullptr, FALSE);
    // GetDlgItemInt gives 0 for empty or unreadable text, and this raises it to 1, so a frequency
    // of 0 is not stored.
    SetWordSetting(SettingAxisSampleFreq, short(frequency < 2 ? 1 : frequency));
    return;
  }
  for (const Check& c : kSystemChecks)
    SetWordSetting(c.setting, IsDlgButtonChecked(hDlg, c.control) ? 1 : 0);
  // Stored as a grey level, 255 or 0; Fill and EditImageRegion test it only for zero.
  SetWordSetting(SettingImageWindowBackground, IsDlgButtonChecked(hDlg, 129) ? 255 : 0);
  // The error display and the window layout follow the new settings at once, so this comes after
  // the loop that stores them.
  TheErrorDisplay().SetTechnicalInfo(GetWordSetting(SettingTechSuppMode) != 0);
  if (GetWordSetting(SettingWindowAutoTile) && hWndMDIClient)
    SendMessage(hWndMDIClient, WM_MDITILE, 0, 0);
}

}  // namespace

extern "C" BOOL PREFERDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG:
      // Must come before Fill, which asks Which for the dialog's number.
      SetWindowLong(hDlg, DWL_USER, LONG(lParam));
      Fill(hDlg);
      QZInstallHelpHook(hInst, hDlg, IDC_PREF_HELP);
      return TRUE;
    case WM_DESTROY:
      // Released on destruction rather than in the button cases, so OK and Cancel both pass
      // through here.
      QZReleaseHelpHook();
      return FALSE;
    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          Store(hDlg);
          EndDialog(hDlg, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(hDlg, 2);
          return TRUE;
        case IDC_PREF_HELP:
          SendMessage(hWndFrame, FRAME_HELP_MESSAGE, 0,
                      Which(hDlg) == PREF_MEASUREMENT ? 53261L : 53259L);
          return TRUE;
      }
      break;
  }
  return FALSE;
}

extern "C" int PreferencesCommand(HWND, short nWhich) {
  // An unknown number gives 2, the same result as Cancel.
  if (nWhich != PREF_MEASUREMENT && nWhich != PREF_SYSTEM) return 2;
  return RunModalDialog(hInst, nWhich == PREF_MEASUREMENT ? "MS_PREFERENCES" : "SY_PREFERENCES",
                        hWndMDIClient, &PREFERDLGPROC, nWhich);
}
