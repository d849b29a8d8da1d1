// What the mouse input asks of activation and cursors beyond the window
// it routes to: WM_CHILDACTIVATE for the MDI child a press falls in, and the
// cursor over the bare desktop.
#ifndef W16_SRC_USER_CHILD_ACTIVATE_H
#define W16_SRC_USER_CHILD_ACTIVATE_H

#include <windows.h>

namespace w16::user {

// A press on `target` (or on a window inside it) activates: the MDI child
// it lies in hears WM_CHILDACTIVATE unless it is already the active one.
void ChildActivateOnPress(HWND target);

// The mouse is over no window but the desktop: the arrow shows.
void ShowDesktopCursor();

}  // namespace w16::user

#endif  // W16_SRC_USER_CHILD_ACTIVATE_H
