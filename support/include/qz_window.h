// Window helpers. So far the one that needs no window: aligning rectangles.
#ifndef QZ_WINDOW_H
#define QZ_WINDOW_H

#include <windows.h>

extern "C" {

// Moves lprc against the reference lprcRef without changing its size: the
// high nibble of the code's low byte places it horizontally, the low nibble
// vertically (1 outside before, 2 centred on the near edge, 3 near edges
// equal, 4 centres equal, 5 far edges equal, 6 centred on the far edge,
// 7 outside after, 8 unchanged; 0 and 9 to 15 centre).
void QZAlignRect(LPRECT lprc, LPCRECT lprcRef, WORD wCode);

}  // extern "C"

#endif  // QZ_WINDOW_H
