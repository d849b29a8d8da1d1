// WM_CHILDACTIVATE: a press that activates reaches the MDI child it falls in.
#ifndef W16_SRC_USER_CHILD_ACTIVATE_H
#define W16_SRC_USER_CHILD_ACTIVATE_H

#include <windows.h>

namespace w16::user {

// A press on `target` (or on a window inside it) activates: the MDI child
// it lies in hears WM_CHILDACTIVATE unless it is already the active one.
void ChildActivateOnPress(HWND target);

}  // namespace w16::user

#endif  // W16_SRC_USER_CHILD_ACTIVATE_H
