// The Insert Cells and Delete Cells dialogs: four ways to shift, a picture
// beside the chosen one, and one command to the worksheet window.
#include "dialog_common.h"

using namespace tabrin;

namespace {

// Runs both dialogs through one procedure, with a flag that picks the insert or the delete
// command. A click moves the radio check, and both the picture and the shape sent on OK are then
// read from the checks, so no choice is stored elsewhere. The worksheet window comes from the
// Dialog() state that RunWorksheetDialog fills before the box opens.
constexpr int kFirstChoice = 101;  // right, down, rows, columns
constexpr int kDown = 102;
constexpr int kFirstPicture = 105;
// In the order of the radio buttons, as are the pictures: button 103 is index 2, shows picture 107
// and sends 0xC0000000.
constexpr DWORD kShapes[4] = {0x00000000UL, 0x80000000UL, 0xC0000000UL, 0x40000000UL};

void ShowPicture(HWND dialog) {
  for (int i = 0; i < 4; ++i)
    ShowWindow(GetDlgItem(dialog, kFirstPicture + i),
               IsDlgButtonChecked(dialog, kFirstChoice + i) ? SW_SHOW : SW_HIDE);
}

BOOL CellsProc(HWND dialog, UINT message, WPARAM wParam, bool insert) {
  switch (message) {
    case WM_INITDIALOG:
      PlaceBesideWindow(dialog, Dialog().window);
      CheckRadioButton(dialog, kFirstChoice, kFirstChoice + 3, kDown);
      ShowPicture(dialog);
      return TRUE;
    case WM_COMMAND: {
      const int id = static_cast<int>(wParam);
      if (id >= kFirstChoice && id < kFirstChoice + 4) {
        CheckRadioButton(dialog, kFirstChoice, kFirstChoice + 3, id);
        ShowPicture(dialog);
        EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
        return TRUE;
      }
      if (id == IDOK) {
        HWND w = Dialog().window;
        // Subscribers hear of OK before the command runs, so also when the window then refuses it.
        NotifyOk(w, Dialog().code);
        DWORD shape = kShapes[1];
        for (int i = 0; i < 4; ++i)
          if (IsDlgButtonChecked(dialog, kFirstChoice + i)) shape = kShapes[i];
        // Both buttons go dead while the command runs, so that a second press cannot start or
        // cancel anything before the answer is in.
        EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
        EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
        LRESULT answer = Command(w, insert ? 126 : 129, static_cast<LPARAM>(shape));
        // Zero means done; any other answer ends the dialog as if cancelled, with no message from
        // here.
        EndDialog(dialog, answer == 0 ? IDOK : IDCANCEL);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

}  // namespace

extern "C" {

BOOL WINAPI DWINSCELLDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  try {
    return CellsProc(dialog, message, wParam, true);
  } catch (...) {
    return FALSE;
  }
}

BOOL WINAPI DWDELCELLDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  try {
    return CellsProc(dialog, message, wParam, false);
  } catch (...) {
    return FALSE;
  }
}

int DWINSCELLDIALOG(HINSTANCE, HWND owner, HWND window, WORD, WORD, DWDialogParams FAR* block) {
  return RunWorksheetDialog(owner, window, block, DWM_DLG_INSERTSELECT, 0, "DWINSCEL",
                            DWINSCELLDLGPROC);
}

int DWDELCELLDIALOG(HINSTANCE, HWND owner, HWND window, WORD, WORD, DWDialogParams FAR* block) {
  return RunWorksheetDialog(owner, window, block, DWM_DLG_DELETESELECT, 0, "DWDELCEL",
                            DWDELCELLDLGPROC);
}

}  // extern "C"
