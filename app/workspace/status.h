// The status bar, the image cursors and the keyboard mouse.
#ifndef PEXAL_WORKSPACE_STATUS_H
#define PEXAL_WORKSPACE_STATUS_H

#include <windows.h>

#include "resource.h"

#define STATUS_TEXT_CHARS 400


extern "C" {

// The text shown in the status bar and kept for repainting.
extern char szStatusText[STATUS_TEXT_CHARS + 1];

// Redraws the bar with a new text (printf conventions); a null or empty
// format clears it.
void SetStatusText(LPCSTR lpszFormat, ...);
// The pixel information: padded to the bar's width and drawn on grey at
// once, without the border.
void SetStatusInfoText(LPCSTR lpszFormat, ...);
LRESULT STATUSWNDPROC(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
void ShowStatusBar(void);
void HideStatusBar(void);
void SetStatusBarShown(BOOL fShow);

// The cursor window's half-size k: (2k + 1) x (2k + 1) pixels; -1 until the
// image window class is registered.
extern short CursorWindowHalfSize;
// The default image cursor, for the image window class; k becomes 0.
HCURSOR InitImageCursor(void);
// With fSet the half-size is stored first; sets the cursor of the task mode
// (and of the cursor window in manual measurement). Returns the mode.
short UpdateToolCursor(short nHalfSize, BOOL fSet);
// The named cursor becomes every image window's cursor.
void SetToolCursor(LPCSTR lpszName);
// Puts back the cursor the last SetToolCursor replaced.
void RestoreImageCursor(void);
// The hourglass, nested; the stack holds 50 cursors.
void BeginWaitCursor(void);
void EndWaitCursor(void);

// Enables or disables the keyboard-mouse dialog when it is open.
void EnableKeyboardMouse(BOOL fEnable);
// Opens or closes the keyboard-mouse dialog.
void ShowKeyboardMouse(BOOL fShow);
BOOL KEYMOUSEDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT EDITCONTROLPROC(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_STATUS_H
