// The frame window's menus.
#ifndef PEXAL_WORKSPACE_FRAME_H
#define PEXAL_WORKSPACE_FRAME_H

#include <windows.h>

extern "C" {

// Greys or enables the image items by whether an image window is open.
void UpdateImageMenus(void);
// Greys or enables the data items by whether the worksheet window exists.
void UpdateDataMenus(void);
// Every top-level item of the window's menu; with fKeepLast the last item
// stays enabled while greying. fWarn says "not yet implemented" first.
void EnableMenuBar(HWND hwnd, BOOL fEnable, BOOL fKeepLast, BOOL fWarn);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_FRAME_H
