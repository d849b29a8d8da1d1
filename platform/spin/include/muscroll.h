// The spin control of module MUSCROLL: while the module is loaded, windows
// of the global class "MicroScroll" can be made by any module, dialog
// templates included. A press on the upper half sends the parent
// WM_VSCROLL SB_LINEUP, on the lower half SB_LINEDOWN, with the control in
// the high word of lParam; holding repeats the step, and the release sends
// SB_ENDSCROLL.
#ifndef MUSCROLL_H
#define MUSCROLL_H

#include <windows.h>

#define MICROSCROLL_CLASS "MicroScroll"

// Delays of the repeat while a half is held.
#define MICROSCROLL_FIRST_DELAY 400
#define MICROSCROLL_REPEAT_DELAY 50

extern "C" LRESULT CALLBACK MICROSCROLLWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

#endif  // MUSCROLL_H
