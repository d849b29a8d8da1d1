// Image windows: their window procedure and closing them all.
#ifndef PEXAL_WORKSPACE_IMAGE_WINDOWS_H
#define PEXAL_WORKSPACE_IMAGE_WINDOWS_H

#include <windows.h>

extern "C" {

LRESULT ImageWindowProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Asks to save every modified image; FALSE when the user cancels.
BOOL QueryCloseAllImages(void);
// Destroys every MDI child except icon titles and the worksheet window.
void CloseAllChildWindows(void);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_IMAGE_WINDOWS_H
