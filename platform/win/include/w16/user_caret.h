// The caret: one for the whole system, owned by one window at a time.
#ifndef W16_USER_CARET_H
#define W16_USER_CARET_H

#include <w16/types.h>

#ifndef RC_INVOKED

extern "C" {

// hbmp 0: a solid caret; (HBITMAP)1: a grey one; else the bitmap's shape.
void CreateCaret(HWND hwnd, HBITMAP hbmp, int nWidth, int nHeight);
void DestroyCaret(void);
// Show and hide are counted: the caret shows when every HideCaret has been
// matched by a ShowCaret (it starts hidden once).
void HideCaret(HWND hwnd);
void ShowCaret(HWND hwnd);
void SetCaretPos(int x, int y);
void GetCaretPos(LPPOINT lppt);
void SetCaretBlinkTime(UINT uMSeconds);
UINT GetCaretBlinkTime(void);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_USER_CARET_H
