// Modal dialogs with the rest of the interface held still, and the main
// interface switched off and on around long work.
#include "errors.h"
#include "frame.h"
#include "state.h"
#include "status.h"
#include "tools.h"
#include "utilities.h"

namespace {

// Number of EnableMainWindows(FALSE) calls not yet matched by a TRUE one.
int g_disableCount = 0;
BOOL g_uiEnabled = TRUE;

}  // namespace

// Returns the dialog's own result, or -1 after a shown error.
extern "C" int RunModalDialog(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner,
                              DLGPROC lpProc, LPARAM lParam) {
  FARPROC thunk = MakeProcInstance(reinterpret_cast<FARPROC>(lpProc), hInstance);
  if (!thunk) {
    SHOW_ERROR(IDS_DIALOGFAILED, HWND(), 0);
    return -1;
  }
  EnableToolWindows(FALSE);
  const int result = DialogBoxParam(hInstance, lpszTemplate, hwndOwner,
                                    reinterpret_cast<DLGPROC>(thunk), lParam);
  if (result == -1) SHOW_ERROR(IDS_DIALOGFAILED, HWND(), 0);
  EnableToolWindows(TRUE);
  // The dialog may have opened or closed windows, so the menu states are worked out afresh.
  UpdateImageMenus();
  UpdateDataMenus();
  SetStatusText("");
  // Windows calls the dialog procedure through the thunk, so it must live until DialogBoxParam has
  // returned.
  FreeProcInstance(thunk);
  return result;
}

// Switches at once and leaves the nesting count alone.
extern "C" void SetMainWindowsEnabled(BOOL fEnable) {
  EnableToolbar(fEnable, TRUE);
  EnableToolbox(fEnable, FALSE);
  EnableAnnotationToolButtons(fEnable);
  if (hWndFrame) EnableMenuBar(hWndFrame, fEnable, FALSE, FALSE);
  if (hWndFrame) EnableWindow(hWndFrame, fEnable);
  if (hWndMDIClient) EnableWindow(hWndMDIClient, fEnable);
  g_uiEnabled = fEnable ? TRUE : FALSE;
}

// Calls nest: after two FALSE calls, only the second TRUE brings the interface back. A TRUE
// without a matching FALSE changes nothing.
extern "C" void EnableMainWindows(BOOL fEnable) {
  if (!fEnable) {
    if (g_disableCount == 0) SetMainWindowsEnabled(FALSE);
    ++g_disableCount;
    return;
  }
  if (g_disableCount == 1) SetMainWindowsEnabled(TRUE);
  if (g_disableCount > 0) --g_disableCount;
}

extern "C" BOOL IsUIEnabled(void) { return g_uiEnabled; }
