// Placeholders for calls whose real implementations are being written in
// their own files. Each section goes when its implementation lands; the
// placeholders fail quietly, as a call with a bad handle would.
#include <windows.h>

extern "C" {

// --- caret ---------------------------------------------------------------

void CreateCaret(HWND, HBITMAP, int, int) {}
void DestroyCaret(void) {}
void HideCaret(HWND) {}
void ShowCaret(HWND) {}
void SetCaretPos(int, int) {}
void GetCaretPos(LPPOINT lppt) {
  if (lppt) lppt->x = lppt->y = 0;
}
void SetCaretBlinkTime(UINT) {}
UINT GetCaretBlinkTime(void) { return 530; }

// --- end of caret --------------------------------------------------------


}  // extern "C"
