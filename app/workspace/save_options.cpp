// The image save options: whether overlays go to files of their own or
// into the image, and which of them are saved.
#include "analysis.h"
#include "commands.h"
#include "errors.h"
#include "files.h"
#include "files_ids.h"
#include "settings.h"
#include "state.h"
#include "utilities.h"

#include <pixor.h>
#include <qz_box.h>

namespace {

// The dialog is modal: one request at a time.
SaveOptionsRequest* g_request;

// The four overlay boxes are addressed as this id plus 0 to 3, so their ids must stay consecutive
// and in the order of the Ovl slots.
const int kOverlayBoxes = IDD_SAVEOPTS_OVERLAY1;

// Fills the dialog from the image record, which stays locked while p is in use; each return after
// a successful lock must unlock it first.
void InitSaveOptions(HWND hDlg) {
  HWND w = g_request->hwndImage;
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  if (!p) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOLOCKIMAGE), HWND(), 0);
    return;
  }
  if (CountOverlayPlanes(w, nullptr) <= 0) {
    // Nothing to ask: the caller's choices stand.
    UnlockImageRecord(w);
    // Ends with 1, the OK result, but without passing through the IDOK case, so nothing is written
    // through the request's pointers.
    EndDialog(hDlg, 1);
    return;
  }
  char caption[300] = "";
  GetWindowText(hDlg, caption, 200);
  char name[IMAGE_PATH_CHARS + 1];
  lstrcpyn(name, FileNamePart(p->path), sizeof name);
  AnsiLower(name);
  lstrcat(caption, " - ");
  // The count includes the terminating zero and shrinks by what the caption already holds. A title
  // of 12 characters plus the separator makes 15, leaving 285; the longest title read, 199
  // characters, still leaves 98.
  lstrcpyn(caption + lstrlen(caption), name, int(sizeof caption) - lstrlen(caption));
  SetWindowText(hDlg, caption);
  for (int i = 0; i < 4; ++i) CheckDlgButton(hDlg, kOverlayBoxes + i, p->Ovl[i].plane ? 1 : 0);
  CheckDlgButton(hDlg, IDD_SAVEOPTS_LUT, p->lutSaveChoice ? 1 : 0);
  BOOL separately = *g_request->lpSeparately != 0;
  short error = 0;
  if (BITSPERPIXEL(p->hdib, &error) != 8) {
    // Only an 8-bit picture can take the overlays into its own pixels.
    if (GetWordSetting(SettingNoviceWarnings)) WarningBox(IDS_MUSTSAVESEPARATELY, szCaption);
    EnableWindow(GetDlgItem(hDlg, IDD_SAVEOPTS_MERGE), FALSE);
    // Overrides the caller's choice for this dialog; the caller's variable changes only on OK.
    separately = TRUE;
  }
  CheckRadioButton(hDlg, IDD_SAVEOPTS_MERGE, IDD_SAVEOPTS_SEPARATELY,
                   separately ? IDD_SAVEOPTS_SEPARATELY : IDD_SAVEOPTS_MERGE);
  EnableOverlayChoices(hDlg, p, separately);
  UnlockImageRecord(w);
  QZInstallHelpHook(hInst, hDlg, IDD_SAVEOPTS_HELP);
}

void SaveOptionsCommand(HWND hDlg, WPARAM id) {
  switch (id) {
    case IDD_SAVEOPTS_MERGE:
    case IDD_SAVEOPTS_SEPARATELY: {
      HWND w = g_request->hwndImage;
      LPIMAGEPRIVDATA p = LockImageRecord(w);
      if (!p) return;
      // Recomputed on each switch because the overlay and LUT boxes are usable only when saving
      // separately.
      EnableOverlayChoices(hDlg, p, IsDlgButtonChecked(hDlg, IDD_SAVEOPTS_SEPARATELY));
      UnlockImageRecord(w);
      return;
    }
    // Answers are written here alone, so Cancel leaves the caller's variables unchanged. Ticks
    // count even in disabled boxes: when merging, lpFlags still reports the planes ticked. lpFlags
    // needs room for four values; only lpLut may be null.
    case IDOK:
      *g_request->lpSeparately = short(IsDlgButtonChecked(hDlg, IDD_SAVEOPTS_SEPARATELY) ? 1 : 0);
      for (int i = 0; i < 4; ++i)
        g_request->lpFlags[i] = short(IsDlgButtonChecked(hDlg, kOverlayBoxes + i) ? 1 : 0);
      if (g_request->lpLut)
        *g_request->lpLut = short(IsDlgButtonChecked(hDlg, IDD_SAVEOPTS_LUT) ? 1 : 0);
      EndDialog(hDlg, 1);
      return;
    case IDCANCEL:
      EndDialog(hDlg, 0);
      return;
    case IDD_SAVEOPTS_HELP:
      SendMessage(hWndFrame, FRAME_HELP_MESSAGE, 0, HELP_SAVEOPTIONS);
      return;
  }
}

}  // namespace

// An overlay box is enabled only when saving separately and when its plane exists. A null lpImage
// is accepted and disables all four. Ticks are not touched, so switching to merge and back keeps
// the user's choices.
extern "C" void EnableOverlayChoices(HWND hDlg, LPIMAGEPRIVDATA lpImage, BOOL fSeparately) {
  for (int i = 0; i < 4; ++i)
    EnableWindow(GetDlgItem(hDlg, kOverlayBoxes + i),
                 fSeparately && lpImage && lpImage->Ovl[i].plane);
  EnableWindow(GetDlgItem(hDlg, IDD_SAVEOPTS_LUT), fSeparately);
  EnableWindow(GetDlgItem(hDlg, IDD_SAVEOPTS_TEXT), TRUE);
}

extern "C" BOOL SaveOptionsDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  switch (uMsg) {
    case WM_INITDIALOG:
      InitSaveOptions(hDlg);
      return TRUE;
    case WM_COMMAND:
      SaveOptionsCommand(hDlg, wParam);
      // Claims every command, including ids that SaveOptionsCommand ignores.
      return TRUE;
  }
  return FALSE;
}

// Runs the dialog and returns 0 when it ends with 1, otherwise IDS_CANCELED. The choices come back
// through the pointers, whose values on entry also matter: lpSeparately sets the initial radio
// button.
extern "C" WORD SaveOptionsDialog(HWND hwnd, short FAR* lpSeparately, short FAR* lpFlags,
                                  short FAR* lpLut) {
  SaveOptionsRequest request{hwnd, lpSeparately, lpFlags, lpLut};
  SaveOptionsRequest* outer = g_request;
  // Set before the dialog runs, because WM_INITDIALOG arrives inside the call and reads it. The
  // previous pointer is put back afterwards, since this request lives on the stack.
  g_request = &request;
  const int result = RunModalDialog(hInst, "SAVEOPTS", hWndFrame, SaveOptionsDlgProc,
                                    LPARAM(reinterpret_cast<uintptr_t>(&request)));
  g_request = outer;
  // A dialog that could not run has been reported; nothing is saved.
  return result == 1 ? 0 : IDS_CANCELED;
}
