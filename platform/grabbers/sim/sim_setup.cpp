// The simulated board's own set-up dialog: where the frames come from, the
// kind of board, and the program's monitor and video settings, which it
// reads and writes through the messages the program's set-up dialog passes
// on to the frame.
#include "sim_board.h"
#include "sim_ids.h"

#include <fgdriver.h>

namespace {

// The program's settings messages and the indices of the two settings.
const UINT kGetWord = 1031, kSetWord = 1033, kGetText = 1034, kSetText = 1036;
const WPARAM kNumScreens = 55, kVideoStandard = 7;

// Enables the folder edit box just while the folder choice is checked. Init calls it last because
// CheckRadioButton sets the buttons without sending the WM_COMMAND that otherwise leads here.
void ShowFolderChoice(HWND hDlg) {
  EnableWindow(GetDlgItem(hDlg, SIM_FOLDEREDIT), IsDlgButtonChecked(hDlg, SIM_FOLDER) != 0);
}

void Init(HWND hDlg) {
  const std::string section = simgrab::ProfileSection();
  char text[260] = "";
  GetProfileString(section.c_str(), "Frames", "", text, sizeof text);
  SetDlgItemText(hDlg, SIM_FOLDEREDIT, text);
  // The choice has no entry of its own: a non-empty "Frames" means the folder, an empty or absent
  // one the pattern.
  CheckRadioButton(hDlg, SIM_PATTERN, SIM_FOLDER, text[0] ? SIM_FOLDER : SIM_PATTERN);
  char board[32] = "";
  GetProfileString(section.c_str(), "Board", "Both", board, sizeof board);
  const long cap = simgrab::CapabilityOf(board);
  CheckRadioButton(hDlg, SIM_BOTH, SIM_MONO, cap == FG_CAP_COLOUR ? SIM_COLOUR : cap == FG_CAP_MONO ? SIM_MONO : SIM_BOTH);
  HWND owner = GetWindow(hDlg, GW_OWNER);
  // Preset to one screen, so an owner that does not answer kGetWord still leaves a valid choice.
  // The answer comes back through the pointer, not as the result of SendMessage.
  short screens = 1;
  SendMessage(owner, kGetWord, kNumScreens, reinterpret_cast<LPARAM>(&screens));
  CheckRadioButton(hDlg, SIM_ONESCREEN, SIM_TWOSCREENS, screens == 2 ? SIM_TWOSCREENS : SIM_ONESCREEN);
  char standard[257] = "";
  SendMessage(owner, kGetText, kVideoStandard, reinterpret_cast<LPARAM>(standard));
  // Ends the text within the 257 bytes whatever the owner wrote.
  standard[256] = '\0';
  SetDlgItemText(hDlg, SIM_STANDARD, standard);
  ShowFolderChoice(hDlg);
}

// Writes the choices; false (the dialog stays) for a folder that is not there.
bool Save(HWND hDlg) {
  char folder[260] = "";
  // With the pattern chosen, folder stays empty. That skips the folder check and later clears
  // "Frames", which is how Init recognises the pattern.
  if (IsDlgButtonChecked(hDlg, SIM_FOLDER)) GetDlgItemText(hDlg, SIM_FOLDEREDIT, folder, sizeof folder);
  std::vector<std::string> files;
  // This check comes before the first write, so a refused folder leaves both the profile and the
  // owner's settings as they were.
  if (folder[0] && !simgrab::ListFrameFiles(folder, &files)) {
    MessageBox(hDlg, "The folder does not exist.", "Simulated Frame Grabber Setup", MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(hDlg, SIM_FOLDEREDIT));
    return false;
  }
  const std::string section = simgrab::ProfileSection();
  WriteProfileString(section.c_str(), "Frames", folder);
  WriteProfileString(section.c_str(), "Board",
                     IsDlgButtonChecked(hDlg, SIM_COLOUR) ? "Colour" : IsDlgButtonChecked(hDlg, SIM_MONO) ? "Mono" : "Both");
  HWND owner = GetWindow(hDlg, GW_OWNER);
  short screens = IsDlgButtonChecked(hDlg, SIM_TWOSCREENS) ? 2 : 1;
  SendMessage(owner, kSetWord, kNumScreens, reinterpret_cast<LPARAM>(&screens));
  char standard[257] = "";
  GetDlgItemText(hDlg, SIM_STANDARD, standard, 256);
  SendMessage(owner, kSetText, kVideoStandard, reinterpret_cast<LPARAM>(standard));
  return true;
}

}  // namespace

extern "C" BOOL SIMSETUPDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  switch (uMsg) {
    case WM_INITDIALOG:
      Init(hDlg);
      return TRUE;
    case WM_COMMAND:
      // wParam is compared whole, so it must carry the control's id and nothing else.
      switch (wParam) {
        case SIM_PATTERN:
        case SIM_FOLDER:
          ShowFolderChoice(hDlg);
          return TRUE;
        case IDOK:
          if (Save(hDlg)) EndDialog(hDlg, 0);
          return TRUE;
        case IDCANCEL:
          EndDialog(hDlg, 1);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

// Returns 0 when the choices were saved. Cancel gives 1, and so does a dialog that could not be
// created, since its -1 is also not 0.
extern "C" short FGSETUP(WORD, HWND hwndSetupDialog) {
  OutputDebugString(FG_MODULE_NAME ": FGSetup\n");
  const int r = DialogBoxParam(GetModuleHandle(FG_MODULE_NAME), "SIMSETUP", hwndSetupDialog,
                               reinterpret_cast<DLGPROC>(&SIMSETUPDLGPROC), 0);
  return r == 0 ? 0 : 1;
}
