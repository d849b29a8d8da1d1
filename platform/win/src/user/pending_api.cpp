// Placeholders for calls whose real implementations are being written in
// their own files. Each section goes when its implementation lands; the
// placeholders fail quietly, as a call with a bad handle would.
#include <windows.h>

extern "C" {

// --- scroll bars ---------------------------------------------------------

int SetScrollPos(HWND, int, int, BOOL) { return 0; }
int GetScrollPos(HWND, int) { return 0; }
void SetScrollRange(HWND, int, int, int, BOOL) {}
void GetScrollRange(HWND, int, LPINT lpnMin, LPINT lpnMax) {
  if (lpnMin) *lpnMin = 0;
  if (lpnMax) *lpnMax = 0;
}
void ShowScrollBar(HWND, int, BOOL) {}
BOOL EnableScrollBar(HWND, UINT, UINT) { return FALSE; }

// --- end of scroll bars --------------------------------------------------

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

// --- clipboard -----------------------------------------------------------

BOOL OpenClipboard(HWND) { return FALSE; }
BOOL CloseClipboard(void) { return FALSE; }
BOOL EmptyClipboard(void) { return FALSE; }
HWND GetClipboardOwner(void) { return nullptr; }
HWND GetOpenClipboardWindow(void) { return nullptr; }
HANDLE SetClipboardData(UINT, HANDLE) { return nullptr; }
HANDLE GetClipboardData(UINT) { return nullptr; }
BOOL IsClipboardFormatAvailable(UINT) { return FALSE; }
int CountClipboardFormats(void) { return 0; }
UINT EnumClipboardFormats(UINT) { return 0; }
int GetPriorityClipboardFormat(UINT*, int cEntries) { return cEntries > 0 ? -1 : 0; }
UINT RegisterClipboardFormat(LPCSTR) { return 0; }
int GetClipboardFormatName(UINT, LPSTR, int) { return 0; }
HWND SetClipboardViewer(HWND) { return nullptr; }
HWND GetClipboardViewer(void) { return nullptr; }
BOOL ChangeClipboardChain(HWND, HWND) { return FALSE; }

// --- end of clipboard ----------------------------------------------------

}  // extern "C"
