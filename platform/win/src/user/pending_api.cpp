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

// --- cursors and icons ---------------------------------------------------

HCURSOR LoadCursor(HINSTANCE, LPCSTR) { return nullptr; }
HICON LoadIcon(HINSTANCE, LPCSTR) { return nullptr; }
HCURSOR CreateCursor(HINSTANCE, int, int, int, int, const void*, const void*) {
  return nullptr;
}
HICON CreateIcon(HINSTANCE, int, int, BYTE, BYTE, const void*, const void*) {
  return nullptr;
}
BOOL DestroyCursor(HCURSOR) { return FALSE; }
BOOL DestroyIcon(HICON) { return FALSE; }
HCURSOR SetCursor(HCURSOR) { return nullptr; }
HCURSOR GetCursor(void) { return nullptr; }
BOOL DrawIcon(HDC, int, int, HICON) { return FALSE; }

// --- end of cursors and icons --------------------------------------------


}  // extern "C"
