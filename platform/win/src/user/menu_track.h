// The modal loop that tracks a menu with the mouse and keyboard: the bar
// with the window's system menu to its left, popups opened from it, and
// TrackPopupMenu's free-standing popups.
#ifndef W16_SRC_USER_MENU_TRACK_H
#define W16_SRC_USER_MENU_TRACK_H

#include <windows.h>

namespace w16::user {

// DefWindowProc's SC_KEYMENU: key 0 selects the first bar item, a space
// opens the system menu, a letter the popup it names.
void TrackKeyMenu(HWND hwnd, char key);
// DefWindowProc's SC_MOUSEMENU: the press at pt (screen) on the bar or the
// system-menu box.
void TrackMouseMenu(HWND hwnd, POINT pt, bool sysBox);
bool TrackPopup(HMENU menu, UINT flags, int x, int y, HWND owner);
// True while a menu is being tracked.
bool InMenuLoop();

}  // namespace w16::user

#endif  // W16_SRC_USER_MENU_TRACK_H
