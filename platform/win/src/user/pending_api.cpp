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
