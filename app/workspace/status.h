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

}  // extern "C"

#endif  // PEXAL_WORKSPACE_STATUS_H
