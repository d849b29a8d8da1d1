// How menus look: the bar in its band of the frame, and popups, in the menu
// colours with the highlighted item in the highlight colours.
#ifndef W16_SRC_USER_MENU_PAINT_H
#define W16_SRC_USER_MENU_PAINT_H

#include <windows.h>

namespace w16::user {

// Draws the window's bar into its band (window coordinates); the frame
// painter calls it.
void PaintMenuBar(HWND hwnd, HDC windowDc, const RECT& band);
// Draws the bar again at once, through a window DC.
void RedrawMenuBar(HWND hwnd);
// Draws a popup, laid out already, on a DC whose origin is its top-left.
void PaintPopupMenu(HMENU menu, HDC dc);

}  // namespace w16::user

#endif  // W16_SRC_USER_MENU_PAINT_H
