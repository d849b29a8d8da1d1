// The Windows 3.1 non-client area as DefWindowProc draws it: borders,
// sizing and dialog frames, the caption bar with its system-menu box and
// minimise/maximise buttons, the menu-bar band and the size box.
#ifndef W16_SRC_USER_NC_PAINT_H
#define W16_SRC_USER_NC_PAINT_H

#include <windows.h>

namespace w16::user::nc {

// Draws the frame on a DC whose origin is the window's top-left corner.
void DrawFrame(HWND hwnd, HDC windowDc);
// Draws it now through a window DC (WM_NCPAINT, WM_NCACTIVATE).
void RedrawFrame(HWND hwnd);

// The parts other code draws into the frame, on the same window DC: the menu
// bar into its band (window coordinates), the window's scroll bars. Until
// set, the band is left in the menu colour and the bars are not drawn.
using MenuBarPainter = void (*)(HWND hwnd, HDC windowDc, const RECT& band);
using ScrollBarPainter = void (*)(HWND hwnd, HDC windowDc);
void SetMenuBarPainter(MenuBarPainter painter);
void SetScrollBarPainter(ScrollBarPainter painter);

}  // namespace w16::user::nc

#endif  // W16_SRC_USER_NC_PAINT_H
