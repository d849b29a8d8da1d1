// The status bar and the keyboard mouse.
#ifndef PEXAL_WORKSPACE_STATUS_H
#define PEXAL_WORKSPACE_STATUS_H

#include <windows.h>

#define STATUS_TEXT_CHARS 400

extern "C" {

// The text shown in the status bar and kept for repainting.
extern char szStatusText[STATUS_TEXT_CHARS + 1];

// A new status text (printf conventions); a null or empty format clears it.
void SetStatusText(LPCSTR lpszFormat, ...);
// Enables or disables the keyboard-mouse dialog when it is open.
void EnableKeyboardMouse(BOOL fEnable);
// Opens or closes the keyboard-mouse dialog.
void ShowKeyboardMouse(BOOL fShow);
void SetStatusBarShown(BOOL fShow);
// Refreshes the image cursor for the task mode; with fSet the cursor-window
// half-size (0 to 9) is stored first. Returns the task mode.
short UpdateToolCursor(short nHalfSize, BOOL fSet);
// The default image cursor, for the image window class.
HCURSOR InitImageCursor(void);
LRESULT STATUSWNDPROC(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL KEYMOUSEDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_STATUS_H
