// Moving and sizing windows by their frames: the cursor each part of the
// frame shows, and the modal loop that drags an outline (SC_MOVE, SC_SIZE).
#ifndef W16_SRC_USER_MOVESIZE_H
#define W16_SRC_USER_MOVESIZE_H

#include <windows.h>

namespace w16::user {

// What the move and size loops keep between calls, in the USER object.
struct MoveSizeState {
  bool tracking = false;  // an outline is being dragged
  // A click on an icon waiting for the double-click time to pass before
  // its system menu opens.
  HWND clickedIcon;
  UINT clickTimer = 0;
};

// DefWindowProc's WM_SETCURSOR for the window under the cursor: the class
// cursor over the client area, a size cursor over the sizing borders, the
// arrow elsewhere. True when it chose one.
bool DefaultSetCursor(HWND hwnd, int hitTest);

// The SC_SIZE code of a sizing border (SC_SIZE + 1 for HTLEFT ... + 8 for
// HTBOTTOMRIGHT and the size box), 0 for any other hit-test code.
WPARAM SizeCommandFor(int hitTest);

// DefWindowProc's SC_MOVE and SC_SIZE: drags an XOR outline until the button
// is released, Enter is pressed or Esc cancels, then moves the window once.
// The command's low four bits say where the mouse took hold (HTCAPTION for
// a move, 1 to 8 for a border); 0 is the keyboard form, driven by the arrow
// keys. `pt` is the screen position of the press.
void MoveSize(HWND hwnd, WPARAM command, POINT pt);
// True while an outline is being dragged.
bool InMoveSizeLoop();

}  // namespace w16::user

#endif  // W16_SRC_USER_MOVESIZE_H
