// Moving and sizing windows by their frames: the cursor each part of the
// frame shows, and the modal loop that drags an outline (SC_MOVE, SC_SIZE).
#ifndef W16_SRC_USER_MOVESIZE_H
#define W16_SRC_USER_MOVESIZE_H

#include <windows.h>

namespace w16::user {

// DefWindowProc's WM_SETCURSOR for the window under the cursor: the class
// cursor over the client area, a size cursor over the sizing borders, the
// arrow elsewhere. True when it chose one.
bool DefaultSetCursor(HWND hwnd, int hitTest);

}  // namespace w16::user

#endif  // W16_SRC_USER_MOVESIZE_H
