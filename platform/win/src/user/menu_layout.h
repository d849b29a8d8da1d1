// Where menu items lie: the bar in a window's non-client area and popups,
// from the fixed metrics and the menu text measure. The item rectangles are
// kept in the items for hit testing and for the painter.
#ifndef W16_SRC_USER_MENU_LAYOUT_H
#define W16_SRC_USER_MENU_LAYOUT_H

#include <windows.h>

#include "user/menu_object.h"

namespace w16::user {

// Lays out the window's bar: item rectangles relative to the window's
// top-left corner. Returns the band in screen coordinates (empty without a
// bar).
RECT LayoutBar(HWND hwnd);
// Lays out a popup: item rectangles relative to its top-left; sets the
// menu's width and height.
void LayoutPopup(HMENU menu);
// Where a popup of this size goes when asked for (x, y): moved to stay on
// the screen.
POINT KeepOnScreen(int x, int y, int cx, int cy);
// The band of the window, screen coordinates, as the frame gives it.
RECT BarBand(HWND hwnd);
// How high the window's bar is when it is `width` wide: items that do not
// fit wrap into more rows of SM_CYMENU each.
int BarHeight(HWND hwnd, int width);

constexpr int kBarItemPad = 8;        // space left and right of a bar item's text
constexpr int kPopupCheckSpace = 16;  // the check mark's column
constexpr int kPopupRightSpace = 16;  // space after the text (and the sub-menu arrow)
constexpr int kTabGap = 16;           // between the text and its "\t" part
constexpr int kSeparatorHeight = 8;

}  // namespace w16::user

#endif  // W16_SRC_USER_MENU_LAYOUT_H
