// The frame window's menus.
#ifndef PEXAL_WORKSPACE_FRAME_H
#define PEXAL_WORKSPACE_FRAME_H

#include <windows.h>

#define IDC_MDICLIENT 3244
#define MDI_FIRSTCHILD 501
// The tool bar's height above the MDI client while it is shown.
#define TOOLBAR_HEIGHT 44

extern "C" {

// Twice the character height of the frame's font.
extern short StatusBarHeight;
// The system font's widest character and its external leading: the status
// text's indent.
extern short FrameTextIndent;

LRESULT MAINWNDPROC(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// The position of a menu-bar popup, -1 when it is not one of them.
int PopupMenuPosition(HMENU hPopup);
// The MDI client between the tool bar and the status bar.
void LayoutMDIClient(BOOL fToolbar, BOOL fStatusBar);

// Greys or enables the image items by whether an image window is open.
void UpdateImageMenus(void);
// Greys or enables the data items by whether the worksheet window exists.
void UpdateDataMenus(void);
// Every top-level item of the window's menu; with fKeepLast the last item
// stays enabled while greying. fWarn says "not yet implemented" first.
void EnableMenuBar(HWND hwnd, BOOL fEnable, BOOL fKeepLast, BOOL fWarn);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_FRAME_H
